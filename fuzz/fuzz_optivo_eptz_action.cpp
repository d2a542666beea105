// The ePTZ key action with arbitrary input, one item a line: a line
// "!p <json>" is a stored payload, "!s <json>" a preset, "!e <json>" a host
// event, "!k" a key press (down, app triggered, up); any other line is a
// frame of the command server as the action's delegate hands it on (a text
// that is no object arrives as the delegate's broken-content object). Stored
// settings come from profile files users share, the frames from the camera
// service, which relays what the webcam engine reports. The title and icon
// lists always keep their two entries, also in every settings report.
//
// The action is made and initialised once (its panel takes far longer to
// build than an input to read); each input gives it the defaults again (the
// init without settings), with its panel's controls as made and no timer of
// the last input pending. What it learnt from the service before (the
// cameras, the ePTZ state) it keeps, as an action does that stays on a
// profile.

#include "ControlStates.h"
#include "FuzzSupport.h"

#include "eptz/PluginOptivoEptz.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

QJsonObject objectOf(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}};
    return doc.object();
}

void checkLists(const PluginOptivoEptz& action)
{
    FuzzSupport::check(action.payload().titleList.size() == 2, "two titles");
    FuzzSupport::check(action.payload().iconList.size() == 2, "two icons");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static PluginOptivoEptz action;
    static const ControlStates controls = [] {
        QObject::connect(&action, &KXPlugin::eventSent, [](const QJsonObject& sent) {
            const QJsonObject payload =
                sent.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
            FuzzSupport::check(payload.value(QStringLiteral("titlelist")).toArray().size() == 2, "reported titles");
            FuzzSupport::check(payload.value(QStringLiteral("iconlist")).toArray().size() == 2, "reported icons");
        });
        return ControlStates(action.propertyWidget());
    }();
    static const QList<QObject*> made = FuzzSupport::pendingBelow({&action});
    // The first init connects the action's handlers; the later ones take the
    // same defaults.
    static const bool connected = action.init(QStringLiteral("fuzz"), QJsonObject());
    Q_UNUSED(connected);
    FuzzSupport::dropPending({&action}, made);
    controls.restore();
    action.init(QStringLiteral("fuzz"));
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("!p ")) {
            action.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!s ")) {
            action.initWithPreset(objectOf(line.mid(3)));
        } else if (line.startsWith("!e ")) {
            QJsonObject reply;
            action.eventReceived(objectOf(line.mid(3)), reply);
            FuzzSupport::check(reply.value(QStringLiteral("success")).toBool(), "every event succeeds");
        } else if (line == "!k") {
            action.onKeyDownEvent({});
            action.onAppTriggeredEvent({});
            action.onKeyUpEvent({});
        } else {
            action.handleResponse(objectOf(line));
        }
        checkLists(action);
    }
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
