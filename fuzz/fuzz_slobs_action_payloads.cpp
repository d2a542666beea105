// The Streamlabs stream, record and scene actions with arbitrary input: a
// stored payload and a preset, messages of the command server handed to each
// action's agent as they would arrive (the greeting, the authorisation state,
// status and scene-list pushes of any shape), messages of the property panel
// and a host event. Every settings report an action makes, the converted
// legacy layout included, says version 2 and holds the arrays "titlelist"
// and "iconlist"; every host event gets a reply.
//
// The input is a JSON object: "kind" (0 stream, 1 record, 2 scene; any
// other number counts modulo 3), "payload", "preset" (objects), "pushes" and
// "property" (arrays of objects) and "event" (an object); an input with none
// of the keys but "kind" serves as the payload. Settings come from profile
// files users share; the pushes from the Streamlabs service, which relays
// what Streamlabs Desktop sends.
//
// The two actions of each kind (one initialised with the payload, one with
// the preset) are made once, as their panels take far longer to build than
// an input to read, and start each input on empty title and icon lists and
// the default title style, as a new action does.

#include "FuzzSupport.h"

#include "BaseSlobsPropertyView.h"
#include "SlobsAgent.h"
#include "SlobsRecordWidget.h"
#include "SlobsSceneWidget.h"
#include "SlobsStreamWidget.h"

#include "widgets/KxDisplayViewAttribute.h"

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

// An action made once, with the record of a new one.
BaseSlobsWidget& reused(std::unique_ptr<BaseSlobsWidget>& slot, const std::function<BaseSlobsWidget*()>& make)
{
    if (!slot) {
        slot.reset(make());
        QObject::connect(slot.get(), &KXPlugin::eventSent, &checkReport);
    }
    slot->setTitleList({});
    slot->setIconList({});
    slot->changeFontAttribute(KxDisplayViewAttribute());
    return *slot;
}

void run(BaseSlobsWidget* action, const QJsonObject& initObject, const QJsonObject& input)
{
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
    for (const QString& type :
         {QStringLiteral("orv.kx.plugin.event.key.down"), QStringLiteral("orv.kx.plugin.event.key.up"),
          QStringLiteral("orv.kx.plugin.event.app.triggered"), QStringLiteral("orv.kx.plugin.event.update.settings")}) {
        QJsonObject out;
        action->eventReceived(QJsonObject{{kEvent, QJsonObject{{QStringLiteral("type"), type}}}}, out);
        FuzzSupport::check(out.value(QStringLiteral("success")).toBool(), "a handled event succeeds");
    }
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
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
    const int kind = int(std::abs(input.value(QStringLiteral("kind")).toInteger() % 3));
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
    static std::unique_ptr<BaseSlobsWidget> withPayload[3];
    static std::unique_ptr<BaseSlobsWidget> withPreset[3];
    run(&reused(withPayload[kind], makers[kind]), QJsonObject{{kPayload, payload}}, input);
    run(&reused(withPreset[kind], makers[kind]), QJsonObject{{QStringLiteral("preset"), preset}}, input);
    return 0;
}
