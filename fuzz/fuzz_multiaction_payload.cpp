// The multi-action's payload reader and the two pushes it takes from the
// command server (new step ids, the support list). The input is a JSON object:
// "payload" is read at init, "list" and "support" arrive as the "params" of
// the pushes (for this multi-action when they name no other). Afterwards the
// step order and the step records agree (each id once, each with a record),
// and the payload the action writes reads back the same.
//
// The action is made once (its panel takes far longer to build than an input
// to read) and starts each input as a new one: a payload without steps and
// with the default text style empties its model, an empty support list
// leaves it with no supported kind, and its panel's controls are put back as
// made.

#include "ControlStates.h"
#include "FuzzSupport.h"

#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionModel.h"
#include "actions/multiaction/PluginMultiAction.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

void checkAgree(const MultiActionModel& model)
{
    const QStringList& order = model.order();
    FuzzSupport::check(int(QSet<QString>(order.begin(), order.end()).size()) == order.size(), "each id once");
    FuzzSupport::check(order.size() == model.stepCount(), "one record per id");
    for (const QString& id : order)
        FuzzSupport::check(model.step(id) != nullptr, "every id has its record");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject input =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    static QJsonObject written;
    static PluginMultiAction action;
    static const ControlStates made = [] {
        QObject::connect(&action, &KXPlugin::eventSent, [](const QJsonObject& event) {
            written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
        });
        return ControlStates(action.propertyWidget());
    }();
    static const QList<QObject*> madePending = FuzzSupport::pendingBelow({&action});
    {
        // As a new action: no steps, the default faces and text style, no
        // supported kind, the panel's controls as made, no timer of the last
        // input pending.
        action.initWithPayload(QJsonObject{
            {QStringLiteral("version"), 2},
            {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(KxDisplayViewAttribute())}});
        emit action.client()->response(
            QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.update.package.unsupport.list")},
                        {QStringLiteral("params"), QJsonObject{{QStringLiteral("supportList"), QJsonArray()}}}});
        made.restore();
        FuzzSupport::dropPending({&action}, madePending);
        written = QJsonObject();
        FuzzSupport::check(action.init(QStringLiteral("fuzz"), QJsonObject{{QStringLiteral("payload"),
                                                                            input.value(QStringLiteral("payload"))}}),
                           "init returns true");
        checkAgree(action.model());
        emit action.client()->response(
            QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.update.multiaction.list")},
                        {QStringLiteral("params"), input.value(QStringLiteral("list"))}});
        checkAgree(action.model());
        emit action.client()->response(
            QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.update.package.unsupport.list")},
                        {QStringLiteral("params"), input.value(QStringLiteral("support"))}});
        checkAgree(action.model());

        QJsonObject reply;
        action.eventReceived(
            QJsonObject{{QStringLiteral("event"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.update.settings")}}}},
            reply);
        FuzzSupport::check(reply.value(QStringLiteral("success")).toBool(), "every event is answered");
        MultiActionModel again;
        again.read(written);
        checkAgree(again);
        FuzzSupport::check(again.write() == written, "a written payload reads back the same");
    }
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
