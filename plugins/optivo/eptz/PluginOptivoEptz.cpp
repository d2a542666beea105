/*
 * Runs one ePTZ key from three inputs: its saved payload, the status flags set by the camera
 * service's messages, and the edits made in its panel. Start-up wires messages and panel signals
 * before it asks for the server connection, then loads a payload and copies it into both widgets.
 * isUsable() and isCurrentEnabled() combine the flags, and the display methods turn the result
 * into icon, title, warning text and live picture. A panel edit goes the other way: it changes the
 * payload first, then sends the whole payload out as a settings event. A trigger event sends a
 * switch request without touching the flags, so the "on" look follows from later messages.
 */
#include "PluginOptivoEptz.h"
#include "OptivoTimer.h"

#include "OptivoLog.h"
#include "engine/PluginOptivoWarnings.h"
#include "eptz/KxPluginDelegateOptivoEptz.h"
#include "eptz/WidgetOptivoEptzIcon.h"
#include "eptz/WidgetOptivoEptzProperty.h"

#include "OrvClock.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

namespace {

// Index 0 is the "off" look and index 1 the "on" look, here and in both payload lists;
// getIconWidgetCurrentIndex() returns an index of this kind.
const QString kOffIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_eptz_off.svg");
const QString kOnIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_eptz_on.svg");
const QString kOffTitle = QStringLiteral("ePTZ Off");
const QString kOnTitle = QStringLiteral("ePTZ");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoEptz::PayloadImpl::reset()
{
    // The order matters: "off" goes first in both lists, since the lists are read by the index 0
    // or 1 and not by name.
    iconList = {kOffIcon, kOnIcon};
    titleList = {kOffTitle, kOnTitle};
    // With no camera chosen, the next non-empty device list makes its first camera this key's
    // camera.
    deviceId.clear();
    deviceName.clear();
    mode = Optivo::ePTZ::Preset1;
    option = Optivo::ePTZ::Toggle;
    liveFeed = false;
}

// Uses the keys that read() looks up, so a saved payload loads again. The exception is the
// version, which read() does not take over: what goes out is this object's own number.
QJsonObject PluginOptivoEptz::PayloadImpl::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("titlelist"), QJsonArray::fromStringList(titleList)},
                       {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconList)},
                       {QStringLiteral("deviceId"), deviceId},
                       {QStringLiteral("deviceName"), deviceName},
                       {QStringLiteral("mode"), mode},
                       {QStringLiteral("option"), option},
                       {QStringLiteral("liveFeed"), liveFeed},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(viewAttribute)}};
}

// A key missing from the object does not keep the former value: the ids become empty, mode and
// option become 0 and liveFeed false. The lists are refilled from the defaults, and the view
// attribute alone survives when its key is absent.
void PluginOptivoEptz::PayloadImpl::read(const QJsonObject& object, bool logged)
{
    titleList.clear();
    iconList.clear();
    for (const QJsonValue& title : object.value(QStringLiteral("titlelist")).toArray()) {
        if (logged)
            qCDebug(lcOptivo) << "Insert title" << title;
        // Going through QVariant keeps entries that are not strings: a JSON number 5 becomes the
        // text "5", where QJsonValue::toString() would give an empty string.
        titleList.append(title.toVariant().toString());
    }
    for (const QJsonValue& icon : object.value(QStringLiteral("iconlist")).toArray()) {
        if (logged)
            qCDebug(lcOptivo) << "Insert asset" << icon;
        iconList.append(icon.toVariant().toString());
    }
    // The key has two looks, entries 0 and 1: a short list is completed from
    // the defaults, and entries beyond them are dropped.
    const QStringList titles{kOffTitle, kOnTitle};
    const QStringList icons{kOffIcon, kOnIcon};
    titleList = titleList.mid(0, 2);
    iconList = iconList.mid(0, 2);
    // The list's size is also the index of the entry still missing. With one title, "Desk", entry
    // 1 is added and the list becomes "Desk", "ePTZ"; an empty list gets "ePTZ Off" first and then
    // "ePTZ".
    while (titleList.size() < 2)
        titleList.append(titles.at(titleList.size()));
    while (iconList.size() < 2)
        iconList.append(icons.at(iconList.size()));
    deviceId = object.value(QStringLiteral("deviceId")).toString();
    deviceName = object.value(QStringLiteral("deviceName")).toString();
    mode = object.value(QStringLiteral("mode")).toInt();
    option = object.value(QStringLiteral("option")).toInt();
    liveFeed = object.value(QStringLiteral("liveFeed")).toBool();
    // Without this test, a payload that lacks the key would replace the current view attribute
    // with one built from an empty object.
    if (object.contains(KxDisplayViewAttribute::pluginPayloadKey))
        viewAttribute = KxDisplayViewAttribute::fromJson(object.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void PluginOptivoEptz::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    qCDebug(lcOptivo) << "void PluginOptivoEptz::PayloadImpl::setV1Payload(const QJsonObject &)" << payload;
    read(payload, true);
}

void PluginOptivoEptz::PayloadImpl::setPreset(const QJsonObject& preset)
{
    read(preset, false);
}

// ---- the action -------------------------------------------------------------

PluginOptivoEptz::PluginOptivoEptz(QObject* parent)
    : KXPlugin(parent),
      m_iconWidget(new WidgetOptivoEptzIcon()),
      m_propertyWidget(new WidgetOptivoEptzProperty()),
      m_delegate(new KxPluginDelegateOptivoEptz())
{
    // All flags are still false here, so the key starts with the invalid mark and the launch
    // warning, and keeps them until messages make isUsable() true.
    warningOccurredDisplay();
}

PluginOptivoEptz::~PluginOptivoEptz()
{
    // Has to run before the deletes, because the request goes out through m_delegate.
    unregisterOptivoEptzData();
    delete m_iconWidget;
    delete m_propertyWidget;
    delete m_delegate;
}

bool PluginOptivoEptz::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcOptivo) << "virtual bool PluginOptivoEptz::init(const QString &, const QJsonObject &)" << settings;
    m_id = id;
    // The signal connection and the handler table both have to stand before connectToServer(): a
    // message emitted with no receiver connected, or with no handler entered for its task, would
    // be dropped.
    connect(m_delegate, &KxPluginDelegateOptivoEptz::response, this, &PluginOptivoEptz::dispatchResponse);
    initResponseHandlers();
    propertyConnections();
    m_delegate->connectToServer();
    // A preset wins over a payload when the settings hold both. With neither, the one-argument
    // init() loads the defaults.
    if (settings.contains(QStringLiteral("preset"))) {
        initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    } else if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcOptivo) << "Init with Payload" << payload;
        initWithPayload(payload);
    } else {
        init(id);
    }
    return true;
}

// Routes an event by its type to the matching handler. An update-settings event does not load
// anything from the event: it answers by sending out the payload the action holds now.
void PluginOptivoEptz::eventReceived(const QJsonObject& input, QJsonObject& output)
{
    using namespace OrvKxPluginEventType;
    if (input.contains(QStringLiteral("event"))) {
        const QJsonObject event = input.value(QStringLiteral("event")).toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        if (type == kKeyUpEvent)
            onKeyUpEvent(event);
        else if (type == kKeyDownEvent)
            onKeyDownEvent(event);
        else if (type == kAppTriggeredEvent)
            onAppTriggeredEvent(event);
        else if (type == kUpdateSettingsEvent)
            onSetSettingsEvent(m_payload.toJson());
    }
    // Success means only that the event was taken. It is reported for an unknown type too, and for
    // a press that its handler refused with -1, since the return codes are not looked at here.
    output.insert(QStringLiteral("success"), true);
}

QWidget* PluginOptivoEptz::pluginWidget() { return m_iconWidget; }
QWidget* PluginOptivoEptz::propertyWidget() { return m_propertyWidget; }
QString PluginOptivoEptz::actionTitle() const { return QString(); }
QString PluginOptivoEptz::actionIconFilePath() const { return QString(); }

int PluginOptivoEptz::onKeyDownEvent(const QJsonObject&)
{
    if (!isUsable())
        return -1;
    // The title is blanked while the key's view is grabbed, so that this text is not part of the
    // picture used for the pressed state, and it is put back right after.
    m_iconWidget->setIconTitle(QString());
    const QPixmap view = IconViewGrabber::getCurrentView(m_iconWidget);
    m_iconWidget->setIconTitle(m_payload.titleList.value(getIconWidgetCurrentIndex()));
    // The picture is forced to 100 x 72 whatever the shape of the view: a square view is stretched
    // sideways rather than given margins.
    m_iconWidget->setDownImage(view.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_iconWidget->keyDown();
    // The live picture would otherwise stay up during the press. Key-up calls
    // controlEptzImageDisplay(), which brings it back if it may still be shown.
    m_iconWidget->hideEptzImage();
    return 0;
}

int PluginOptivoEptz::onKeyUpEvent(const QJsonObject&)
{
    if (!isUsable())
        return -1;
    updateIconWidgetBasicDisplay();
    controlEptzImageDisplay();
    m_iconWidget->keyUp();
    return 0;
}

int PluginOptivoEptz::onAppTriggeredEvent(const QJsonObject&)
{
    qCDebug(lcOptivo) << "[PluginOptivoEptz][Support, Connect, DeviceExis, GraphRunning, armode]"
                      << boolText(m_supported) << boolText(m_connected) << boolText(m_deviceExist)
                      << boolText(m_graphRunning) << boolText(m_arMode);
    // The flags are tested again here, apart from the key-down and key-up tests, since they can
    // change between those events.
    if (!isUsable())
        return -1;
    // Sends the saved option and mode together with whether that mode is on right now, as last
    // reported by the service. No flag is changed here; the outcome comes back to
    // onSwitchOutcome().
    m_delegate->manipulateEptz(
        getEptzManipulatePayload(m_payload.deviceId, m_payload.option, m_payload.mode, isCurrentEnabled()));
    // The new picture is asked for a second later, on the process's time scale, and only if the
    // key may still show one by then.
    delayQueryEptzImage(1000);
    return 0;
}

// Wraps the payload in a settings event addressed to this action's id and emits it. Nothing is
// stored here, so the caller must have changed m_payload before.
int PluginOptivoEptz::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                            {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                            {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                            {QStringLiteral("payload"), payload}};
    emit eventSent(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("target"), m_id}});
    return 0;
}

// Copies the whole payload into the panel and the key face. Each way of loading settings ends
// here, so a new payload field that has a control needs its line here as well.
int PluginOptivoEptz::onSyncUI()
{
    m_propertyWidget->setPluginTitleList(m_payload.titleList);
    m_propertyWidget->setPluginIconList(m_payload.iconList);
    m_propertyWidget->setCurrentMode(m_payload.mode);
    m_propertyWidget->setCurrentSwitchOption(m_payload.option);
    m_propertyWidget->setLiveFeedChecked(m_payload.liveFeed);
    updateIconWidgetBasicDisplay();
    // The live picture belongs to a preset position, so the panel offers the option for preset
    // modes and hides it for the others.
    controlPropertyLiveOptionDisplay(Optivo::ePTZ::isPresetIndex(m_payload.mode));
    if (m_multiActionMode)
        m_propertyWidget->setActionModeState();
    m_propertyWidget->setViewAttribute(m_payload.viewAttribute);
    m_propertyWidget->adjustView(m_payload.viewAttribute);
    m_iconWidget->adjustView(m_payload.viewAttribute);
    // No device list has to have arrived yet, so the saved camera is listed on its own and the
    // panel can name it. onDeviceList() later replaces this one entry with the real list.
    if (!m_payload.deviceId.isEmpty()) {
        m_propertyWidget->refreshDeviceList({{m_payload.deviceId, m_payload.deviceName}});
        m_propertyWidget->setCurrentDevice(m_payload.deviceId, false);
    }
    return 0;
}

bool PluginOptivoEptz::init(const QString&)
{
    return initWithDefault();
}

bool PluginOptivoEptz::initWithDefault()
{
    m_payload.reset();
    onSyncUI();
    return true;
}

bool PluginOptivoEptz::initWithPayload(const QJsonObject& payload)
{
    // An empty payload counts as no settings at all and takes the same way as a new key.
    if (payload.isEmpty())
        return initWithDefault();
    m_payload.setV1Payload(payload);
    onSyncUI();
    return true;
}

// Unlike initWithPayload(), there is no special case for an empty object: read() then fills in the
// default looks and leaves the camera empty.
bool PluginOptivoEptz::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    onSyncUI();
    return true;
}

// ---- derived conditions -----------------------------------------------------

bool PluginOptivoEptz::isUsable() const
{
    // Each condition is tested on its own because a handler sets just the flag it is about. After
    // the engine disconnects, m_supported and m_deviceExist can still be true from before.
    return m_connected && m_graphRunning && !m_arMode && m_deviceExist && m_supported;
}

bool PluginOptivoEptz::isOptivoQueryable() const
{
    // The engine's part of isUsable(), without the two conditions on the camera.
    return m_connected && m_graphRunning && !m_arMode;
}

bool PluginOptivoEptz::isCurrentEnabled() const
{
    // Both parts are needed. If the key is set to mode 2 and the camera reports mode 3 as enabled,
    // m_deviceEptzEnabled is true but m_modeMatched is false, and the key shows "off".
    return m_deviceEptzEnabled && m_modeMatched;
}

int PluginOptivoEptz::getIconWidgetCurrentIndex() const
{
    // The usable test keeps a stale "on" from showing: the ePTZ flags are not cleared when the
    // engine stops or the camera goes away.
    return isUsable() && isCurrentEnabled() ? 1 : 0;
}

int PluginOptivoEptz::getEptzIndex() const
{
    // The value -1 stands for a mode without a preset picture; onEptzImage() compares a message's
    // preset index with this result.
    return Optivo::ePTZ::isPresetIndex(m_payload.mode) ? m_payload.mode : -1;
}

bool PluginOptivoEptz::isEptzImageShowable() const
{
    // m_modeMatched is left out on purpose of the condition: a key for preset 1 may show its
    // picture while the camera stands at preset 2, as long as ePTZ is enabled on the device.
    return isUsable() && m_payload.liveFeed && Optivo::ePTZ::isPresetIndex(m_payload.mode) && m_deviceEptzEnabled;
}

// ---- displays ---------------------------------------------------------------

void PluginOptivoEptz::updateIconWidgetBasicDisplay()
{
    const int index = getIconWidgetCurrentIndex();
    // value() gives an empty string when the index is out of range, where at() would assert. That
    // matters before the first payload is loaded, when both lists are still empty.
    m_iconWidget->setIconTitle(m_payload.titleList.value(index));
    m_iconWidget->setIconAsset(m_payload.iconList.value(index));
}

// Picks the warning or the normal display and notes what a press would do. The note names the
// first failing condition on each side: a running engine without AR mode but with the camera gone
// reads "engine ready, camera missing".
void PluginOptivoEptz::controlEnabledDisplay()
{
    if (isUsable())
        recoverWarningDisplay();
    else
        warningOccurredDisplay();
    // Every change of the conditions of isUsable() comes through here.
    m_pressNote.note(lcOptivo(), this, m_id,
                     isUsable() ? QStringLiteral("a press acts")
                                : QStringLiteral("a press does nothing (engine %1, camera %2)")
                                      .arg(QLatin1String(!m_connected      ? "not connected"
                                                         : !m_graphRunning ? "not running"
                                                         : m_arMode        ? "in AR mode"
                                                                           : "ready"),
                                           QLatin1String(!m_deviceExist ? "missing"
                                                         : !m_supported ? "without ePTZ"
                                                                        : "ready")));
}

void PluginOptivoEptz::warningOccurredDisplay()
{
    using W = PluginOptivoWarnings;
    m_propertyWidget->disableOptions();
    m_iconWidget->showInvalid();
    // This first value stays only when the engine conditions hold and the camera is missing, the
    // last case of the chain below.
    W::WarningType type = W::WarningChange;
    bool deviceOptions = true;
    // The order sets which cause is shown when several apply. With no connection and no camera,
    // the text is the launch warning, because the later conditions cannot be judged without the
    // engine.
    if (!m_connected)
        type = W::WarningLaunch;
    else if (!m_graphRunning)
        type = W::WarningThirdParty;
    else if (m_arMode)
        type = W::WarningNotSupportAr;
    else if (m_deviceExist && !m_supported)
        type = W::WarningSupport;
    else if (m_deviceExist && m_supported)
        type = W::WarningNone;
    else
        deviceOptions = false;
    if (deviceOptions)
        m_propertyWidget->enableDeviceOptions();
    else
        m_propertyWidget->disableDeviceOptions();
    m_propertyWidget->setWarningText(W::getWarningText(type));
}

// The counterpart of warningOccurredDisplay(): whatever that method disables or marks has to be
// restored here, or it stays that way once the key is usable again.
void PluginOptivoEptz::recoverWarningDisplay()
{
    m_propertyWidget->setWarningText(PluginOptivoWarnings::getWarningText(PluginOptivoWarnings::WarningNone));
    m_propertyWidget->enableDeviceOptions();
    m_propertyWidget->enableOptions();
    m_iconWidget->hideInvalid();
}

// Only switches visibility. The picture itself is set by the handlers, so the key and the panel
// show the last one they were given.
void PluginOptivoEptz::controlEptzImageDisplay()
{
    if (isEptzImageShowable()) {
        m_iconWidget->showEptzImage();
        m_propertyWidget->showEptzImage();
    } else {
        m_iconWidget->hideEptzImage();
        m_propertyWidget->hideEptzImage();
    }
}

void PluginOptivoEptz::updateEptzImage(const QPixmap& pixmap)
{
    if (pixmap.isNull() || !m_payload.liveFeed) {
        m_iconWidget->hideEptzImage();
        m_propertyWidget->hideEptzImage();
        return;
    }
    m_iconWidget->setEptzImage(pixmap);
    m_propertyWidget->setEptzImage(pixmap);
}

void PluginOptivoEptz::controlPropertyLiveOptionDisplay(bool show)
{
    if (show)
        m_propertyWidget->showLiveFeedOption();
    else
        m_propertyWidget->hideLiveFeedOption();
}

void PluginOptivoEptz::delayQueryEptzImage(int delayMs)
{
    // A negative delay means no query at all.
    if (delayMs < 0)
        return;
    // The condition is tested when the wait ends, not when it begins. If live feed is switched off
    // or the camera goes away meanwhile, no request is sent.
    const auto query = [this] {
        if (isEptzImageShowable())
            queryEptztImage();
    };
    // Waits of a second and more follow the process's time scale.
    if (delayMs >= 1000)
        OptivoTimer::afterScaled(this, delayMs, query);
    else
        OptivoTimer::after(this, delayMs, query);
}

// Meant to run after isEptzImageShowable() has held, which implies a preset mode; otherwise
// presetIndex would go out as -1.
void PluginOptivoEptz::queryEptztImage()
{
    m_delegate->queryEptzImage(QJsonObject{{QStringLiteral("deviceId"), m_payload.deviceId},
                                           {QStringLiteral("presetIndex"), getEptzIndex()}});
}

QJsonObject PluginOptivoEptz::getEptzManipulatePayload(const QString& deviceId, int option, int mode,
                                                       bool currentEnabled) const
{
    return QJsonObject{{QStringLiteral("pluginId"), m_id},
                       {QStringLiteral("deviceId"), deviceId},
                       {QStringLiteral("option"), option},
                       {QStringLiteral("mode"), mode},
                       {QStringLiteral("currentEnabled"), currentEnabled}};
}

// Hands over the same fields a press would send. It has to be called again when the camera or the
// mode changes, so that the data held for this pluginId follows the payload.
void PluginOptivoEptz::updateOptivoEptzData()
{
    m_delegate->updateOptivoEptzRecordingData(
        getEptzManipulatePayload(m_payload.deviceId, m_payload.option, m_payload.mode, isCurrentEnabled()));
}

void PluginOptivoEptz::unregisterOptivoEptzData()
{
    m_delegate->updateOptivoEptzRecordingData(
        QJsonObject{{QStringLiteral("pluginId"), m_id}, {QStringLiteral("unregister"), true}});
}

// Called by the handlers after they set a flag. Each of the three displays works out its state
// from the flags, so the flag must be set before the call.
void PluginOptivoEptz::statusRefresh()
{
    updateIconWidgetBasicDisplay();
    controlEnabledDisplay();
    controlEptzImageDisplay();
}

void PluginOptivoEptz::setSettings()
{
    onSetSettingsEvent(m_payload.toJson());
}

// The pluginId lets passesPlugin() tell the answer to this action's query from an answer meant for
// another key.
QJsonObject PluginOptivoEptz::pluginParams() const
{
    return QJsonObject{{QStringLiteral("pluginId"), m_id}};
}

QJsonObject PluginOptivoEptz::deviceParams() const
{
    return QJsonObject{{QStringLiteral("pluginId"), m_id}, {QStringLiteral("deviceId"), m_payload.deviceId}};
}

// ---- the panel's signals ----------------------------------------------------

void PluginOptivoEptz::propertyConnections()
{
    WidgetOptivoEptzProperty* panel = m_propertyWidget;
    connect(panel, &WidgetOptivoEptzProperty::onTitleChanged, this, [this](int index, const QString& title) {
        // With the two entries each list has after loading, only the indexes 0 and 1 pass; any
        // other would write outside the list.
        if (index < 0 || index >= m_payload.titleList.size())
            return;
        m_payload.titleList[index] = title;
        updateIconWidgetBasicDisplay();
        setSettings();
    });
    connect(panel, &WidgetOptivoEptzProperty::onAssetChanged, this, [this](int index, const QString& asset) {
        m_delegate->updateFunctionKeyImageColor(m_id);
        if (index < 0 || index >= m_payload.iconList.size())
            return;
        m_payload.iconList[index] = asset;
        updateIconWidgetBasicDisplay();
        setSettings();
    });
    connect(panel, &WidgetOptivoEptzProperty::onDeviceChanged, this, [this](const QString& id, const QString& name) {
        qCDebug(lcOptivo) << "PluginOptivoEptz onDeviceChanged [id, name]" << id << name;
        m_payload.deviceId = id;
        m_payload.deviceName = name;
        setSettings();
        // The new camera counts as missing until the device list confirms it, so a press does
        // nothing in between. The list's answer then goes on to ask for support and ePTZ state.
        m_deviceExist = false;
        m_delegate->queryDeviceList(pluginParams());
        updateOptivoEptzData();
        delayQueryEptzImage(5);
    });
    connect(panel, &WidgetOptivoEptzProperty::onModeChanged, this, [this](Optivo::ePTZ::Mode mode) {
        qCDebug(lcOptivo) << "PluginOptivoEptz onModeChanged" << int(mode);
        m_payload.mode = mode;
        setSettings();
        // The enabled state is reported per mode, so a new mode needs a new answer before
        // m_modeMatched is right again. Without known support the query is left out;
        // onEptzSupport() sends it once support is reported.
        if (m_supported)
            m_delegate->queryDeviceEptzEnable(deviceParams());
        updateOptivoEptzData();
        delayQueryEptzImage(5);
        controlEptzImageDisplay();
        controlPropertyLiveOptionDisplay(Optivo::ePTZ::isPresetIndex(mode));
    });
    connect(panel, &WidgetOptivoEptzProperty::onSwitchOptionChanged, this, [this](Optivo::ePTZ::SwitchOption option) {
        qCDebug(lcOptivo) << "PluginOptivoEptz onSwitchOptionChanged" << int(option);
        m_payload.option = option;
        setSettings();
    });
    connect(panel, &WidgetOptivoEptzProperty::onLiveFeedStateChanged, this, [this](bool checked) {
        qCDebug(lcOptivo) << "PluginOptivoEptz onLiveFeedStateChanged" << boolText(checked);
        m_payload.liveFeed = checked;
        setSettings();
        updateIconWidgetBasicDisplay();
        // When the box was just unticked, this query ends without a request, since liveFeed is
        // false by the time it runs. The call below hides the picture at once, without waiting for
        // the service.
        delayQueryEptzImage(5);
        controlEptzImageDisplay();
    });
    connect(panel, &WidgetOptivoEptzProperty::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                // The attribute is applied straight to both widgets instead of through onSyncUI(),
                // which would also reset the panel's other controls and its device list.
                m_payload.viewAttribute = attribute;
                m_iconWidget->adjustView(attribute);
                m_propertyWidget->adjustView(attribute);
                setSettings();
            });
}
