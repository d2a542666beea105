/*
 * Keeps the settings of an action in a record and shows a fixed tile and panel in its place. Each
 * init path ends in one of the three initWith methods, which overwrite the record behind
 * keptSettings() and then call onSyncUI(), which does nothing here. The settings never shape the
 * widgets, so no content can make init fail.
 */
#include "actions/unsupport/PluginUnsupport.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPayload.h"
#include "actions/unsupport/WidgetIconUnsupport.h"

PluginUnsupport::PluginUnsupport(QObject* parent)
    : KXPlugin(parent), m_face(new WidgetIconUnsupport()), m_panel(new WidgetPropertyUnsupport()),
      m_kept(new QJsonObject())
{
    qCDebug(lcActions) << "PluginUnsupport::PluginUnsupport(QObject *)"
                       << "Start to create instance";
}

// The plugin owns both widgets and the record; callers of pluginWidget() and propertyWidget() only
// borrow the pointers.
PluginUnsupport::~PluginUnsupport()
{
    delete m_kept;
    delete m_panel;
    delete m_face;
}

QWidget* PluginUnsupport::pluginWidget()
{
    return m_face;
}

QWidget* PluginUnsupport::propertyWidget()
{
    return m_panel;
}

bool PluginUnsupport::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcActions).noquote() << "[PluginUnsupport][init]" << id << ActionPayload::compact(settings);
    m_id = id;
    // A preset wins when both keys are present. A value that is not a JSON object converts to an
    // empty one, so it ends in an empty record instead of an error.
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << "[PluginUnsupport][Init with Payload]" << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginUnsupport::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool PluginUnsupport::initWithDefault()
{
    *m_kept = QJsonObject();
    onSyncUI();
    return true;
}

bool PluginUnsupport::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions).noquote() << "[PluginUnsupport][SetV1Payload]" << ActionPayload::compact(payload);
    *m_kept = payload;
    onSyncUI();
    return true;
}

bool PluginUnsupport::initWithPreset(const QJsonObject& preset)
{
    *m_kept = preset;
    onSyncUI();
    return true;
}

void PluginUnsupport::eventReceived(const QJsonObject&, QJsonObject& reply)
{
    reply.insert(QStringLiteral("success"), true);
}

// Wraps the payload in an event for m_id and emits it. The kept record is not touched, and none of
// the init methods calls this.
int PluginUnsupport::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event = ActionPayload::setSettingsEvent(m_id, payload, ActionPayload::kPayloadImplAppVersion);
    qCDebug(lcActions).noquote() << "virtual int PluginUnsupport::onSetSettingsEvent(const QJsonObject &)"
                                 << "[PluginUnsupport][Update Payload]" << ActionPayload::compact(event);
    emit eventSent(event);
    return 0;
}
