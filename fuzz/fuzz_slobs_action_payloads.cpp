// The Streamlabs stream, record and scene actions with arbitrary input: a
// stored payload and a preset, messages of the command server handed to each
// action's agent as they would arrive (the greeting, the authorisation state,
// status and scene-list pushes of any shape), messages of the property panel
// and a host event. Every settings report an action makes, the converted
// legacy layout included, says version 2 and holds the arrays "titlelist"
// and "iconlist"; every host event gets a reply.
//
// The input is a JSON object: "payload", "preset" (objects), "pushes" and
// "property" (arrays of objects) and "event" (an object); an input with none
// of these keys serves as the payload. Settings come from profile files users
// share; the pushes from the Streamlabs service, which relays what Streamlabs
// Desktop sends.

#include "FuzzSupport.h"

#include "BaseSlobsPropertyView.h"
#include "SlobsAgent.h"
#include "SlobsRecordWidget.h"
#include "SlobsSceneWidget.h"
#include "SlobsStreamWidget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

namespace {

const QString kEvent = QStringLiteral("event");
const QString kPayload = QStringLiteral("payload");
const QString kSetSettings = QStringLiteral("orv.kx.plugin.event.set.settings");

void checkReport(const QJsonObject& sent)
{
    const QJsonObject event = sent.value(kEvent).toObject();
    if (event.value(QStringLiteral("type")).toString() != kSetSettings)
        return;
    const QJsonObject payload = event.value(kPayload).toObject();
    FuzzSupport::check(payload.value(QStringLiteral("version")).toInt() == 2, "a settings report says version 2");
    FuzzSupport::check(payload.value(QStringLiteral("titlelist")).isArray(), "a settings report holds titlelist");
    FuzzSupport::check(payload.value(QStringLiteral("iconlist")).isArray(), "a settings report holds iconlist");
}

QList<QJsonObject> objectsOf(const QJsonValue& value)
{
    QList<QJsonObject> out;
    for (const QJsonValue& element : value.toArray())
        if (element.isObject())
            out.append(element.toObject());
    return out;
}

void run(const std::function<BaseSlobsWidget*()>& make, const QJsonObject& initObject, const QJsonObject& input)
{
    std::unique_ptr<BaseSlobsWidget> action(make());
    QObject::connect(action.get(), &KXPlugin::eventSent, &checkReport);
    FuzzSupport::check(action->init(QStringLiteral("fuzz"), initObject), "init returns true");

    // The greeting subscribes and asks for the state (sent nowhere: no
    // connection); then the pushes, each also as the authorised state.
    const auto deliver = [&](const QJsonObject& message) {
        action->agent().onTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    };
    deliver(QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.register.to.server")},
                        {QStringLiteral("success"), true}});
    deliver(SlobsAgent::toAuthState(true, true, 59650));
    for (const QJsonObject& push : objectsOf(input.value(QStringLiteral("pushes"))))
        deliver(push);
    if (auto* panel = action->propertyView()) {
        for (const QJsonObject& message : objectsOf(input.value(QStringLiteral("property"))))
            emit panel->sendToWidget(message);
    }
    QJsonObject reply;
    action->eventReceived(input.value(kEvent).toObject(), reply);
    FuzzSupport::check(reply.contains(QStringLiteral("success")) || reply.contains(QStringLiteral("error")),
                       "a host event gets a reply");
    for (const QString& type : {QStringLiteral("orv.kx.plugin.event.key.down"), QStringLiteral("orv.kx.plugin.event.key.up"),
                                QStringLiteral("orv.kx.plugin.event.app.triggered"),
                                QStringLiteral("orv.kx.plugin.event.update.settings")}) {
        QJsonObject out;
        action->eventReceived(QJsonObject{{kEvent, QJsonObject{{QStringLiteral("type"), type}}}}, out);
        FuzzSupport::check(out.value(QStringLiteral("success")).toBool(), "a handled event succeeds");
    }
    action.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    const bool shaped = input.contains(kPayload) || input.contains(QStringLiteral("preset"))
                        || input.contains(QStringLiteral("pushes")) || input.contains(QStringLiteral("property"))
                        || input.contains(kEvent);
    const QJsonObject payload = shaped ? input.value(kPayload).toObject() : input;
    const QJsonObject preset = input.value(QStringLiteral("preset")).toObject();
    const std::function<BaseSlobsWidget*()> makers[] = {
        [] { return new SlobsStreamWidget(); },
        [] { return new SlobsRecordWidget(); },
        [] { return new SlobsSceneWidget(); },
    };
    for (const auto& make : makers) {
        run(make, QJsonObject{{kPayload, payload}}, input);
        run(make, QJsonObject{{QStringLiteral("preset"), preset}}, input);
    }
    return 0;
}
