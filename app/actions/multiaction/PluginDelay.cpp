/*
 * Keeps one title, one icon, a delay number and a unit, and carries them between JSON settings and
 * the property panel. Both init() overloads store the id and end in a default, preset or payload
 * reader; these start from fillDefaults() and finish with onSyncUI(), so the panel shows what was
 * just read. In the other direction payload() rebuilds the JSON from the same fields and
 * onSetSettingsEvent() emits it.
 */
#include "actions/multiaction/PluginDelay.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPayload.h"
#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

#include <QtCore/QJsonArray>

// The delay's panel: the usual panel, locked without state buttons in
// multi-action mode. Its edits are not connected.
class WidgetPropertyDelay : public ActionPropertyPanel
{
public:
    WidgetPropertyDelay()
        : ActionPropertyPanel(QStringLiteral("WidgetPropertyDelay"), ActionMode::HideButtonsAndLock)
    {
        startBase(true, true);
    }
};

PluginDelay::PluginDelay(QObject* parent)
    : KXPlugin(parent), m_face(new KeyFaceWidget(QStringLiteral("WidgetIconDelay"))), m_panel(new WidgetPropertyDelay())
{
    fillDefaults();
}

PluginDelay::~PluginDelay()
{
    // The widgets have no parent, so they are released here. deleteLater() leaves the deletion to
    // the event loop, which also holds when this destructor runs inside one of their own signals.
    m_face->deleteLater();
    m_panel->deleteLater();
}

QWidget* PluginDelay::pluginWidget()
{
    return m_face;
}

QWidget* PluginDelay::propertyWidget()
{
    return m_panel;
}

void PluginDelay::fillDefaults()
{
    m_version = 1;
    m_title = kDefaultTitle;
    m_icon = kDefaultIcon;
    m_delayMs = 0;
    m_unit = 0;
    // Must follow the m_title line, whose value it copies.
    m_actionTitle = m_title;
}

bool PluginDelay::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    // A preset wins when both keys are present.
    if (initObject.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = initObject.value(QStringLiteral("preset")).toObject();
        qCDebug(lcActions).noquote() << "[PluginDelay][Preset]" << ActionPayload::compact(preset);
        return initWithPreset(preset);
    }
    if (initObject.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = initObject.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << "[PluginDelay][Payload]" << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginDelay::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool PluginDelay::initWithDefault()
{
    fillDefaults();
    onSyncUI();
    return true;
}

bool PluginDelay::initWithPreset(const QJsonObject& preset)
{
    fillDefaults();
    m_title = ActionPayload::firstText(preset.value(QStringLiteral("titlelist")));
    m_icon = ActionPayload::firstText(preset.value(QStringLiteral("iconlist")));
    m_delayMs = 0;
    m_unit = 0;
    // The key's presence decides, not its text: an action title stored as empty stays empty
    // instead of falling back to the title.
    m_actionTitle = preset.contains(QStringLiteral("actionTitle")) ? preset.value(QStringLiteral("actionTitle")).toString()
                                                                   : m_title;
    onSyncUI();
    return true;
}

bool PluginDelay::initWithPayload(const QJsonObject& payload)
{
    // Without this exit an empty object would take the legacy branch below and end with an empty
    // title and icon instead of the defaults.
    if (payload.isEmpty())
        return initWithDefault();
    fillDefaults();
    if (ActionPayload::isVersioned(payload)) {
        m_title = ActionPayload::firstText(payload.value(QStringLiteral("titlelist")));
        m_icon = ActionPayload::firstText(payload.value(QStringLiteral("iconlist")));
        m_actionTitle = payload.contains(QStringLiteral("actionTitle"))
                            ? payload.value(QStringLiteral("actionTitle")).toString()
                            : m_title;
    } else {
        m_title = payload.value(QStringLiteral("offTitle")).toString();
        m_icon = payload.value(QStringLiteral("offImagePath")).toString();
        // The legacy form has no action title of its own, so it follows "offTitle".
        m_actionTitle = m_title;
    }
    m_delayMs = ActionPayload::number(payload, QStringLiteral("delayMs"));
    m_unit = ActionPayload::number(payload, QStringLiteral("unit"));
    onSyncUI();
    return true;
}

// The reply is left as the caller passed it; no "success" is added.
void PluginDelay::eventReceived(const QJsonObject&, QJsonObject&)
{
}

QJsonObject PluginDelay::payload() const
{
    // The list form is written whatever form was read, so a legacy record comes back with
    // "titlelist" and "iconlist" in place of "offTitle" and "offImagePath".
    return QJsonObject{{QStringLiteral("version"), m_version},
                       {QStringLiteral("titlelist"), QJsonArray{m_title}},
                       {QStringLiteral("iconlist"), QJsonArray{m_icon}},
                       {QStringLiteral("delayMs"), m_delayMs},
                       {QStringLiteral("unit"), m_unit},
                       {QStringLiteral("actionTitle"), m_actionTitle}};
}

int PluginDelay::onSetSettingsEvent(const QJsonObject&)
{
    // The argument is ignored; what goes out is the record built from the current fields.
    emit eventSent(ActionPayload::setSettingsEvent(m_id, payload(), ActionPayload::kReflashAppVersion));
    return 0;
}

int PluginDelay::onSyncUI()
{
    m_panel->setPluginTitle(m_title);
    m_panel->setPluginIconPath(m_icon);
    if (m_multiActionMode)
        m_panel->setActionModeState();
    return 1;
}
