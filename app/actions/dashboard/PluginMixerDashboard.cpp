/*
 * Keeps a dashboard's face, property view, saved settings and the mixer's reported state in step.
 * Host events and server messages are looked up by name in one handler table, while edits in the
 * property view arrive as signals. Each of these paths can change m_settings, and most then redraw
 * and report the settings through onSetSettingsEvent(). With sync on, the mixer's own mix
 * overrides the stored one. The host has to call init() after construction, because that sets the
 * id, loads the settings and connects the property view.
 */
#include "actions/dashboard/PluginMixerDashboard.h"

#include "actions/ActionsLog.h"
#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "actions/dashboard/WidgetMixerDashboardProperty.h"

#include "PluginMultiLayout.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonDocument>

using OrvMixerDashboard::Knob;

namespace {

// Numbers other than 1 and 2, including 0 and negative ones, give the 5x3 layout.
PluginMultiLayout::PluginIconViewerLayout viewLayout(int layout)
{
    switch (layout) {
    case 1:
        return PluginMultiLayout::Layout1x3;
    case 2:
        return PluginMultiLayout::Layout3x3;
    default:
        return PluginMultiLayout::Layout5x3;
    }
}

} // namespace

PluginMixerDashboard::PluginMixerDashboard(int layout, QObject* parent)
    : KXPlugin(parent)
    , m_inputKnobs{Knob::Mic, Knob::LineIn, Knob::Console, Knob::System, Knob::Game, Knob::Chat}
{
    // The table is filled before the connection opens, so that the server's first message finds
    // its handler.
    initEventHandlers();
    connect(&m_delegate, &DelegateMixerDashboard::response, this, &PluginMixerDashboard::dispatchServerMessage);
    // This sets only the mix, to 0; the settings loader that init() runs later overwrites it.
    updateLockedKnob(Knob::Creator);
    // The subscription waits for the server's greeting.
    m_delegate.connectToServer();
    const PluginMultiLayout::PluginIconViewerLayout view = viewLayout(layout);
    m_face = new WidgetMixerDashboardIcon(view);
    m_property = new WidgetMixerDashboardProperty(view);
}

PluginMixerDashboard::~PluginMixerDashboard()
{
    // Neither widget was given a parent at construction, so they are deleted here. Deleting a null
    // pointer does nothing.
    delete m_face.data();
    delete m_property.data();
    m_handlers.clear();
    // The delegate (a member) aborts its socket after this.
}

// Both eventReceived() and dispatchServerMessage() search this table, so a name can have only one
// handler: a second insert would replace the first. The handlers capture this and must not outlive
// the object.
void PluginMixerDashboard::initEventHandlers()
{
    namespace Ev = OrvKxPluginEventType;
    namespace Rc = KxRemoteCommands;
    // The content of the incoming event is not read; the current settings are sent back as a
    // report.
    m_handlers.insert(Ev::kDidReceiveSettingsEvent, [this](const QJsonObject&) { onSetSettingsEvent({}); });
    m_handlers.insert(Ev::kAppTriggeredEvent, [this](const QJsonObject&) { onAppTriggeredEvent({}); });
    m_handlers.insert(Ev::kDeviceDidConnectEvent, [this](const QJsonObject&) { m_delegate.requestParams(); });
    m_handlers.insert(Rc::kRegisterToServer, [this](const QJsonObject&) {
        m_delegate.subscribeSubjects({KxRemoteSubjects::kSubjectAudioMixerParams});
        m_delegate.requestParams();
    });
    m_handlers.insert(Rc::kNotificationAudioMixerMode, [this](const QJsonObject& m) { onMixerModeChanged(m); });
    m_handlers.insert(Rc::kNotificationAudioMixerDeck, [this](const QJsonObject& m) { onMixerDeckChanged(m); });
    m_handlers.insert(Rc::kNotificationAudioMixerPeak, [this](const QJsonObject& m) { onMixerPeakUpdated(m); });
    m_handlers.insert(Rc::kNotificationAudioMixerVolume, [this](const QJsonObject& m) { onMixerVolumeChanged(m); });
    m_handlers.insert(Rc::kNotificationAudioMixerMuted, [this](const QJsonObject& m) { onMixerMuted(m); });
    m_handlers.insert(Rc::kUpdateMixerParams, [this](const QJsonObject& m) { onUpdateMixerParams(m); });
}

// ---- Entry points of the host -----------------------------------------------------

bool PluginMixerDashboard::init(const QString& id, const QJsonObject& json)
{
    m_id = id;
    // A "preset" key wins over a payload, even when its value is empty. {"preset": {}} gives
    // volume display with sync off, while {"payload": {}} falls through to the defaults with peak
    // display and sync on.
    if (json.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = json.value(QStringLiteral("preset")).toObject();
        qCDebug(lcActions) << "[PluginMixerDashboard][Preset]" << preset;
        return initWithPreset(preset);
    }
    const QJsonObject payload = json.value(QStringLiteral("payload")).toObject();
    if (!payload.isEmpty()) {
        qCDebug(lcActions) << "[PluginMixerDashboard][Payload]" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginMixerDashboard::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool PluginMixerDashboard::initWithDefault()
{
    m_settings.loadDefaults();
    // Connecting comes before syncing, because the sync step can make the view emit
    // startSyncWithMixer(), which has to find its receiver.
    connectWithPropertyWidget();
    onSyncPropertyInspectorParam();
    return true;
}

bool PluginMixerDashboard::initWithPayload(const QJsonObject& payload)
{
    m_settings.loadPayload(payload);
    connectWithPropertyWidget();
    onSyncPropertyInspectorParam();
    return true;
}

bool PluginMixerDashboard::initWithPreset(const QJsonObject& preset)
{
    m_settings.loadPreset(preset);
    connectWithPropertyWidget();
    onSyncPropertyInspectorParam();
    return true;
}

// The reply in out says only whether a handler was found; what the handler did or failed to do is
// not reported.
void PluginMixerDashboard::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    const QString name = in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type")).toString();
    const auto handler = m_handlers.constFind(name);
    if (handler == m_handlers.constEnd()) {
        out.insert(QStringLiteral("error"), QStringLiteral("Unsupported"));
        return;
    }
    (*handler)(in);
    out.insert(QStringLiteral("success"), true);
}

void PluginMixerDashboard::eventReceived(const QJsonObject& in, QJsonObject& out, int source)
{
    // Events from a source above 1 are dropped and leave out untouched, so the caller sees neither
    // success nor error.
    if (source <= 1)
        eventReceived(in, out);
}

void PluginMixerDashboard::dispatchServerMessage(const QJsonObject& message)
{
    QString name;
    // "task" is preferred when both keys are present. A message with neither, such as the
    // delegate's error object, keeps an empty name and is dropped without a reply, as are unknown
    // names.
    if (message.contains(QStringLiteral("task")))
        name = message.value(QStringLiteral("task")).toString();
    else if (message.contains(QStringLiteral("method")))
        name = message.value(QStringLiteral("method")).toString();
    const auto handler = m_handlers.constFind(name);
    if (handler != m_handlers.constEnd())
        (*handler)(message);
}

QWidget* PluginMixerDashboard::pluginWidget()
{
    return m_face;
}

QWidget* PluginMixerDashboard::propertyWidget()
{
    return m_property;
}

QString PluginMixerDashboard::actionTitle() const
{
    // The second entry wins if there is one. value(0) gives an empty string for an empty list,
    // where at(0) would assert.
    return m_settings.titleList.size() >= 2 ? m_settings.titleList.at(1) : m_settings.titleList.value(0);
}

QString PluginMixerDashboard::actionIconFilePath() const
{
    return m_settings.iconList.size() >= 2 ? m_settings.iconList.at(1) : m_settings.iconList.value(0);
}

// ---- Settings ----------------------------------------------------------------------

int PluginMixerDashboard::effectiveMix()
{
    // Reading the mix also writes it: with sync on, a stored 1 becomes 0 when m_mixerMix is 0.
    // Callers that need the user's choice have to use it before calling this.
    if (m_settings.sync)
        m_settings.mix = m_mixerMix;
    return m_settings.mix;
}

Knob PluginMixerDashboard::lockedKnob()
{
    return effectiveMix() == 1 ? Knob::Audience : Knob::Creator;
}

// Other knobs leave the mix alone. With sync on the value set here lasts only until the next
// effectiveMix() call, which takes the mixer's mix again.
void PluginMixerDashboard::updateLockedKnob(Knob knob)
{
    qCDebug(lcActions) << "[PluginMixerDashboard][updateLockedKnob][Start]" << int(knob);
    if (knob == Knob::Creator)
        m_settings.mix = 0;
    else if (knob == Knob::Audience)
        m_settings.mix = 1;
    else
        return;
    qCDebug(lcActions) << "[PluginMixerDashboard][updateLockedKnob][End]" << m_settings.mix;
}

void PluginMixerDashboard::setPluginTitle(const QString& title, bool toView)
{
    qCDebug(lcActions) << "PluginMixerDashboard::setPluginTitle" << title;
    if (m_settings.titleList.isEmpty())
        m_settings.titleList.append(title);
    else
        m_settings.titleList[0] = title;
    // Titles typed in the property view come with toView false, so the text is not written back
    // into the field being edited.
    if (toView && m_property)
        m_property->setPluginTitle(title);
}

// The argument is ignored. The report holds the settings as stored, without a call to
// effectiveMix(), so a caller that wants the mixer's mix saved has to fetch it first.
int PluginMixerDashboard::onSetSettingsEvent(const QJsonObject&)
{
    const QJsonObject payload = m_settings.toPayload();
    qCDebug(lcActions).noquote() << "[Dashboard][Set Settings]"
                                 << QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QJsonObject report{
        {QStringLiteral("target"), m_id},
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                              {QStringLiteral("payload"), payload}}}};
    qCDebug(lcActions) << "Update payload" << report;
    emit eventSent(report);
    return 0;
}

// Brings both widgets in line with m_settings after a load. The saved input type is not range
// checked, so a value other than 0 or 1 leaves the display type of both widgets as it was.
void PluginMixerDashboard::onSyncPropertyInspectorParam()
{
    m_property->setPluginTitle(m_settings.titleList.value(0));
    if (m_settings.inputType == 1)
        m_property->setInputPeakType();
    else if (m_settings.inputType == 0)
        m_property->setInputVolumeType();
    if (effectiveMix() == 1)
        m_property->setAudienceMix();
    else
        m_property->setCreatorMix();
    if (m_mixerMode == 1)
        m_property->setAdvancedMode();
    else
        m_property->setBasicMode();
    // Starting sync on an unchecked box comes back as startSyncWithMixer().
    if (m_settings.sync)
        m_property->startSyncMode();
    else
        m_property->stopSyncMode();
    m_face->setMixerMode(OrvMixerDashboard::Mode(m_mixerMode));
    if (m_settings.inputType == 0 || m_settings.inputType == 1)
        m_face->setKnobInputType(OrvMixerDashboard::Type(m_settings.inputType));
    m_face->lockKnob(lockedKnob());
}

// Toggles between the two mixes. With sync off and mix 0, the mix becomes 1 and the audience knob
// locks at once. With sync on and the mixer at 0, the audience command is sent, but lockedKnob()
// then reads m_mixerMix again and keeps the creator knob locked while that is still 0.
int PluginMixerDashboard::onAppTriggeredEvent(const QJsonObject&)
{
    if (effectiveMix() == 1) {
        updateLockedKnob(Knob::Creator);
        m_property->setCreatorMix();
        if (m_settings.sync) {
            m_settings.mix = 0;
            m_delegate.switchToCreatorMix();
        }
    } else {
        updateLockedKnob(Knob::Audience);
        m_property->setAudienceMix();
        if (m_settings.sync) {
            m_settings.mix = 1;
            m_delegate.switchToAudienceMix();
        }
    }
    // With sync on the mixer's mix holds until the mixer reports the switch.
    const Knob locked = lockedKnob();
    qCDebug(lcActions) << "[App Triggered][Current Locked Knob]" << int(locked);
    m_face->lockKnob(locked);
    onSyncParts();
    onSetSettingsEvent({});
    return 0;
}

void PluginMixerDashboard::connectWithPropertyWidget()
{
    // The init paths may run more than once, and Qt's unique connections do not work with lambdas.
    // Without this flag a second init would make each edit run its handler twice.
    if (m_propertyConnected)
        return;
    m_propertyConnected = true;
    WidgetMixerDashboardProperty* view = m_property;
    connect(view, &WidgetMixerDashboardProperty::pluginTitleChanged, this, [this](const QString& title) {
        setPluginTitle(title, false);
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::willSwitchToInputVolume, this, [this] {
        m_settings.inputType = 0;
        m_face->setKnobInputType(OrvMixerDashboard::Type::Volume);
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::willSwitchToInputPeak, this, [this] {
        m_settings.inputType = 1;
        m_face->setKnobInputType(OrvMixerDashboard::Type::Peak);
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::willSwitchToCreatorMix, this, [this] {
        // The mixer is told only while sync is on. The chosen knob is locked directly rather than
        // through lockedKnob(), so the face follows the click without waiting for the mixer.
        if (m_settings.sync)
            m_delegate.switchToCreatorMix();
        updateLockedKnob(Knob::Creator);
        m_face->lockKnob(Knob::Creator);
        onSyncParts();
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::willSwitchToAudienceMix, this, [this] {
        if (m_settings.sync)
            m_delegate.switchToAudienceMix();
        updateLockedKnob(Knob::Audience);
        m_face->lockKnob(Knob::Audience);
        onSyncParts();
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::startSyncWithMixer, this, [this] {
        m_settings.sync = true;
        // Starting sync gives up the dashboard's own mix: with a stored 1 and the mixer at 0, the
        // report sent below already carries 0.
        m_settings.mix = m_mixerMix;
        onSyncParts();
        onSetSettingsEvent({});
    });
    connect(view, &WidgetMixerDashboardProperty::stopSyncWithMixer, this, [this] {
        // The mix keeps its last value, which belongs to this dashboard alone from here on; later
        // mixer changes no longer replace it through effectiveMix().
        m_settings.sync = false;
        onSetSettingsEvent({});
    });
}
