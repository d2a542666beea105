// The multi-action's payload reader and the two pushes it takes from the
// command server (new step ids, the support list). The input is a JSON object:
// "payload" is read at init, "list" and "support" arrive as the "params" of
// the pushes (for this multi-action when they name no other). Afterwards the
// step order and the step records agree (each id once, each with a record),
// and the payload the action writes reads back the same.

#include "FuzzSupport.h"

#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionModel.h"
#include "actions/multiaction/PluginMultiAction.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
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
    {
        PluginMultiAction action;
        QJsonObject written;
        QObject::connect(&action, &KXPlugin::eventSent, [&written](const QJsonObject& event) {
            written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
        });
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
        action.eventReceived(QJsonObject{{QStringLiteral("event"),
                                          QJsonObject{{QStringLiteral("type"),
                                                       QStringLiteral("orv.kx.plugin.event.update.settings")}}}},
                             reply);
        FuzzSupport::check(reply.value(QStringLiteral("success")).toBool(), "every event is answered");
        MultiActionModel again;
        again.read(written);
        checkAgree(again);
        FuzzSupport::check(again.write() == written, "a written payload reads back the same");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
