#include "actions/frame/ReflashActionFrame.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/frame/KeyFaceWidget.h"

#include "OrvClock.h"
#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxMixerPluginDelegate.h"

ReflashActionFrame::ReflashActionFrame(const QString& className, KeyFaceWidget* face, ActionPropertyPanel* panel,
                                       bool withDelegate, QObject* parent)
    : KXPlugin(parent), m_className(className), m_face(face), m_panel(panel)
{
    if (withDelegate) {
        m_delegate = std::make_unique<KxMixerPluginDelegate>();
        m_reconnect = new ActionReconnect(this);
    }
}

ReflashActionFrame::~ReflashActionFrame()
{
    m_face->deleteLater();
    m_panel->deleteLater();
}

QWidget* ReflashActionFrame::pluginWidget()
{
    return m_face;
}

QWidget* ReflashActionFrame::propertyWidget()
{
    return m_panel;
}

bool ReflashActionFrame::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = initObject.value(QStringLiteral("preset")).toObject();
        qCDebug(lcActions).noquote() << QStringLiteral("[%1][Preset]").arg(m_className)
                                     << ActionPayload::compact(preset);
        return initWithPreset(preset);
    }
    const QJsonObject payload = initObject.value(QStringLiteral("payload")).toObject();
    if (initObject.contains(QStringLiteral("payload")) && !payload.isEmpty()) {
        qCDebug(lcActions).noquote() << QStringLiteral("[%1][Payload]").arg(m_className)
                                     << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool ReflashActionFrame::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool ReflashActionFrame::initWithDefault()
{
    fillDefaults();
    initReflash();
    return true;
}

bool ReflashActionFrame::initWithPreset(const QJsonObject& preset)
{
    fillDefaults();
    if (!preset.value(QStringLiteral("titlelist")).toArray().isEmpty())
        m_record.titleList = QStringList{ActionPayload::firstText(preset.value(QStringLiteral("titlelist")))};
    if (!preset.value(QStringLiteral("iconlist")).toArray().isEmpty())
        m_record.iconList = QStringList{ActionPayload::firstText(preset.value(QStringLiteral("iconlist")))};
    readOwnKeys(preset);
    m_record.actionTitle = preset.contains(QStringLiteral("actionTitle"))
                               ? preset.value(QStringLiteral("actionTitle")).toString()
                               : m_record.title(0);
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        m_record.displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    initReflash();
    return true;
}

bool ReflashActionFrame::initWithPayload(const QJsonObject& payload)
{
    fillDefaults();
    if (ActionPayload::isVersioned(payload))
        readVersioned(payload);
    else
        readLegacy(payload);
    initReflash();
    return true;
}

void ReflashActionFrame::readVersioned(const QJsonObject& payload)
{
    m_record.titleList = QStringList{ActionPayload::firstText(payload.value(QStringLiteral("titlelist")))};
    m_record.iconList = QStringList{ActionPayload::firstText(payload.value(QStringLiteral("iconlist")))};
    readOwnKeys(payload);
    m_record.actionTitle = payload.contains(QStringLiteral("actionTitle"))
                               ? payload.value(QStringLiteral("actionTitle")).toString()
                               : m_record.title(0);
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        m_record.displayView =
            KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void ReflashActionFrame::readLegacy(const QJsonObject& payload)
{
    m_record.titleList = QStringList{payload.value(QStringLiteral("offTitle")).toString()};
    m_record.iconList = QStringList{payload.value(QStringLiteral("offImagePath")).toString()};
    readOwnKeys(payload);
    m_record.actionTitle = m_record.title(0);
}

void ReflashActionFrame::initReflash()
{
    onSyncUI();
    connect(m_panel, &ActionPropertyPanel::titleChanged, this, &ReflashActionFrame::onTitleChanged,
            Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::assetChanged, this, &ReflashActionFrame::onAssetChanged,
            Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::viewAttributeChanged, this, &ReflashActionFrame::onViewAttributeChanged,
            Qt::UniqueConnection);
    connectOwn();
    if (m_delegate) {
        KxMixerPluginDelegate* delegate = m_delegate.get();
        m_reconnect->watch(delegate, [delegate] { delegate->connectToServer(); });
        delegate->connectToServer();
    }
}

void ReflashActionFrame::eventReceived(const QJsonObject& event, QJsonObject&)
{
    using namespace OrvKxPluginEventType;
    if (!event.contains(kFieldEvent) || !acceptsEvents())
        return;
    const QString type = event.value(kFieldEvent).toObject().value(kFieldType).toString();
    if (type == kAppTriggeredEvent)
        onAppTriggeredEvent(QJsonObject());
    else if (type == kKeyUpEvent)
        onKeyUpEvent(QJsonObject());
    else if (type == kKeyDownEvent)
        onKeyDownEvent(QJsonObject());
    else if (type == kUpdateSettingsEvent && handlesUpdateSettings())
        onSetSettingsEvent(payload());
}

int ReflashActionFrame::onKeyDownEvent(const QJsonObject&)
{
    m_face->pressDown(m_record.title(0));
    return 0;
}

int ReflashActionFrame::onKeyUpEvent(const QJsonObject&)
{
    m_face->pressUp(m_record.icon(0));
    return 0;
}

int ReflashActionFrame::onAppTriggeredEvent(const QJsonObject&)
{
    return 0;
}

QJsonObject ReflashActionFrame::payload() const
{
    return m_record.build(ownKeys(), true);
}

int ReflashActionFrame::onSetSettingsEvent(const QJsonObject&)
{
    emit eventSent(ActionPayload::setSettingsEvent(m_id, payload(), ActionPayload::kReflashAppVersion));
    return 0;
}

void ReflashActionFrame::syncOwnUI()
{
    m_face->setTitle(m_record.title(0));
    m_face->setImage(m_record.icon(0));
    m_panel->setPluginTitle(m_record.title(0));
    m_panel->setPluginIconPath(m_record.icon(0));
}

int ReflashActionFrame::onSyncUI()
{
    syncOwnUI();
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_record.displayView);
    m_panel->adjustView(m_record.displayView);
    m_face->adjustView(m_record.displayView);
    return 0;
}

void ReflashActionFrame::onTitleChanged(int, const QString& title)
{
    if (m_record.titleList.isEmpty())
        m_record.titleList.append(title);
    else
        m_record.titleList[0] = title;
    if (titleEditSetsActionTitle())
        m_record.actionTitle = title;
    m_face->setTitle(title);
    onSetSettingsEvent(QJsonObject());
}

void ReflashActionFrame::onAssetChanged(int, const QString& path)
{
    if (m_record.iconList.isEmpty())
        m_record.iconList.append(path);
    else
        m_record.iconList[0] = path;
    m_face->setImage(path);
    assetDidChange();
    onSetSettingsEvent(QJsonObject());
}

void ReflashActionFrame::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    m_record.displayView = attribute;
    m_face->adjustView(attribute);
    m_panel->adjustView(attribute);
    onSetSettingsEvent(QJsonObject());
}

void ReflashActionFrame::requestKeyColourSoon()
{
    if (!m_delegate)
        return;
    // A timer the action owns, which goes with it; real time, as the light
    // follows the face on the controller.
    OrvClock::singleShotRealTime(100, this, [this] { m_delegate->updateFunctionKeyImageColor(m_id); });
}
