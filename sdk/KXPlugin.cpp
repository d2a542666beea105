#include "KXPlugin.h"

#include "constants/OrvKxPluginEventType.h"

KXPlugin::KXPlugin(QObject* parent)
    : QObject(parent)
{
}

KXPlugin::~KXPlugin() = default;

void KXPlugin::eventReceived(const QJsonObject& event, QJsonObject& reply, int source)
{
    Q_UNUSED(source);
    eventReceived(event, reply);
}

int KXPlugin::onKeyUpEvent(const QJsonObject&) { return -1; }
int KXPlugin::onKeyDownEvent(const QJsonObject&) { return -1; }
int KXPlugin::onAppTriggeredEvent(const QJsonObject&) { return -1; }
int KXPlugin::onSetSettingsEvent(const QJsonObject&) { return -1; }
int KXPlugin::onSyncUI() { return -1; }

bool KXPlugin::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool KXPlugin::initWithDefault() { return false; }
bool KXPlugin::initWithPayload(const QJsonObject&) { return false; }
bool KXPlugin::initWithPreset(const QJsonObject&) { return false; }

bool KXPlugin::initFromObject(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset")))
        return initWithPreset(initObject.value(QStringLiteral("preset")).toObject());
    const QJsonValue payload = initObject.value(OrvKxPluginEventType::kFieldPayload);
    if (payload.isObject())
        return initWithPayload(payload.toObject());
    return init(id);
}

int KXPlugin::dispatchEventType(const QJsonObject& event)
{
    const QString type = event.value(OrvKxPluginEventType::kFieldEvent).toObject()
                             .value(OrvKxPluginEventType::kFieldType).toString();
    if (type == OrvKxPluginEventType::kKeyUpEvent)
        return onKeyUpEvent(QJsonObject());
    if (type == OrvKxPluginEventType::kKeyDownEvent)
        return onKeyDownEvent(QJsonObject());
    if (type == OrvKxPluginEventType::kAppTriggeredEvent)
        return onAppTriggeredEvent(QJsonObject());
    if (type == OrvKxPluginEventType::kSetSettingsEvent)
        return onSetSettingsEvent(QJsonObject());
    return -1;
}
