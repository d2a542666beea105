/*
 * Keeps one knob on the command server in step with one system audio device, output or input as
 * m_direction says. Server messages enter through dispatch and change the device, a timer runs
 * poll to read the device and report differences to the key face and the server, and edits in the
 * property view change m_payload and leave as a settings event. These paths share m_chosenDevice,
 * m_knobValue, m_muted and m_deviceAvailable. Nothing runs until init has made the connections,
 * filled the handlers and started the timer.
 */
#include "actions/knob/PluginKnobAudio.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/knob/KnobAudioWidgets.h"
#include "actions/knob/MacVolumeControlApi.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QColor>

namespace {

const QString kTask = QStringLiteral("task");
const QString kParams = QStringLiteral("params");
const QString kPluginId = QStringLiteral("pluginId");
const QString kValue = QStringLiteral("value");
const QString kColor = QStringLiteral("color");
// Used when the action starts with neither preset nor payload, or with an empty payload.
const QString kDefaultColor = QStringLiteral("#0000ff");
// The four task names are matched exactly against the "task" of a message, so they must stay as
// the server sends them.
const QString kValueChanged = QStringLiteral("NotificationKnobPluginValueChanged");
const QString kClicked = QStringLiteral("NotificationKnobPluginClicked");
const QString kUpdateColor = QStringLiteral("NotificationKnobPluginUpdateColor");
const QString kUpdateIntrinsic = QStringLiteral("NotificationKnobPluginUpdateIntrinsicData");

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// ---------------------------------------------------------------- payload

void PluginKnobAudio::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    qCDebug(lcActions).noquote() << "setV1Payload" << compact(payload);
    // Titles are appended to those already in the list, and the views show the first one. A
    // missing or wrongly typed entry reads as an empty array and adds none.
    for (const QJsonValue& title : payload.value(PluginKnobAudioOutputKeyword::k1).toArray()) {
        qCDebug(lcActions).noquote() << "Insert title" << title.toString();
        titleList.append(title.toString());
    }
    color = payload.value(PluginKnobAudioOutputKeyword::k2).toString();
    // A missing key reads as an empty string, which stands for no device chosen.
    deviceName = payload.value(PluginKnobAudioOutputKeyword::k3).toString();
}

QJsonObject PluginKnobAudio::PayloadImpl::toJson() const
{
    // Uses the same keys for titles, colour and device as setV1Payload, so a saved payload can be
    // read back. The version is written too, though the reader does not look at it.
    return QJsonObject{{PluginKnobAudioOutputKeyword::k0, version},
                       {PluginKnobAudioOutputKeyword::k1, QJsonArray::fromStringList(titleList)},
                       {PluginKnobAudioOutputKeyword::k2, color},
                       {PluginKnobAudioOutputKeyword::k3, deviceName}};
}

// ---------------------------------------------------------------- construction

PluginKnobAudio::PluginKnobAudio(const Direction& direction, WidgetIconKnobAudio* face,
                                 WidgetPropertyKnobAudio* panel, QObject* parent)
    : KXPlugin(parent), m_direction(direction), m_face(face), m_panel(panel),
      m_delegate(new KxPluginKnobDelegate()), m_reconnect(new ActionReconnect(this))
{
    // The face gets the same range and starting value that sendRange later reports to the server,
    // so both work on one scale.
    m_face->setKnobMinimum(m_minimum);
    m_face->setKnobMaximum(m_maximum);
    m_face->setKnobValue(m_knobValue);
}

PluginKnobAudio::~PluginKnobAudio()
{
    // The delegate goes first: its connection closes before anything else.
    delete m_delegate;
    // Created without a parent, the delegate is not deleted by Qt, so the destructor has to do it.
    // The timer is a child of this object and goes with it.
    m_delegate = nullptr;
    // The views may have been put into a page; delete them only if still alive.
    delete m_face.data();
    // Both members are guarded pointers that turn null when a page has already deleted its view,
    // and deleting null does nothing.
    delete m_panel.data();
}

QWidget* PluginKnobAudio::pluginWidget() { return m_face; }
// The updateList methods at the end of the file cast this pointer back to the panel class of their
// direction.
QWidget* PluginKnobAudio::propertyWidget() { return m_panel; }

bool PluginKnobAudio::init(const QString& id, const QJsonObject& json)
{
    // Set before anything is connected: ownParams compares it with incoming messages and every
    // message to the server carries it.
    m_id = id;
    // Receiver and handlers are in place before connectToServer below, so the first answer finds
    // them. UniqueConnection keeps a second init from delivering each signal twice.
    connect(m_delegate, &KxPluginKnobDelegate::response, this, &PluginKnobAudio::dispatch, Qt::UniqueConnection);
    initResponseHandlers();
    connect(m_panel, &WidgetPropertyKnobAudio::propertyParamChanged, this, &PluginKnobAudio::onPropertyParamChanged,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPropertyKnobAudio::refreshButtonClicked, this, &PluginKnobAudio::showDeviceList,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPropertyKnobAudio::outputIndexChanged, this, &PluginKnobAudio::onDeviceChosen,
            Qt::UniqueConnection);
    // Created only once, so a second init does not poll twice as often. The first poll comes after
    // one full interval, not at once.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(int(OrvClock::scaled(kPollMs)));
        connect(m_timer, &QTimer::timeout, this, &PluginKnobAudio::poll);
        m_timer->start();
    }
    // A connection that closes is made again (with growing waits); the
    // greeting on the new one subscribes again and resends the colour.
    KxPluginKnobDelegate* delegate = m_delegate;
    // The watch starts before the first connect, so the loss of the first connection is noticed as
    // well. The lambda holds the bare delegate pointer, which stays valid until the destructor
    // deletes the delegate.
    m_reconnect->watch(delegate, [delegate] { delegate->connectToServer(); });
    m_delegate->connectToServer();

    // A preset wins over a payload when both are present; with neither, the defaults apply.
    if (json.contains(QStringLiteral("preset")))
        return initWithPreset(json.value(QStringLiteral("preset")).toObject());
    if (json.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = json.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << QStringLiteral("[%1]").arg(QLatin1String(m_direction.tag))
                                     << "Init with Payload" << compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginKnobAudio::init(const QString&)
{
    return initWithDefault();
}

// Events from the host are only logged. The answer is success whether or not an event was present.
void PluginKnobAudio::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    if (in.contains(QStringLiteral("event"))) {
        const QJsonObject event = in.value(QStringLiteral("event")).toObject();
        qCInfo(lcActions).noquote() << "eventReceived" << compact(event);
        qCInfo(lcActions).noquote() << "eventReceived" << event.value(QStringLiteral("type")).toString();
    }
    out.insert(QStringLiteral("success"), true);
}

// ---------------------------------------------------------------- payload readers

bool PluginKnobAudio::initWithDefault()
{
    // Titles are replaced here, not appended as in the two readers below.
    m_payload.titleList = QStringList{m_direction.defaultTitle};
    m_payload.color = kDefaultColor;
    onSyncUI();
    return true;
}

bool PluginKnobAudio::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions).noquote() << "Coming Payload" << compact(payload)
                                 << compact(QJsonObject{{"titlelist", payload.value("titlelist")}})
                                 << compact(QJsonObject{{"iconlist", payload.value("iconlist")}});
    m_payload.setV1Payload(payload);
    onSyncUI();
    return true;
}

bool PluginKnobAudio::initWithPreset(const QJsonObject& preset)
{
    // A preset brings titles and a colour but no device, so m_payload.deviceName stays as it was.
    for (const QJsonValue& title : preset.value(PluginKnobAudioOutputKeyword::k1).toArray())
        m_payload.titleList.append(title.toString());
    m_payload.color = preset.value(PluginKnobAudioOutputKeyword::k2).toString();
    onSyncUI();
    return true;
}

int PluginKnobAudio::onSyncUI()
{
    // value(0) gives an empty title for an empty list, where first() would be invalid.
    const QString title = m_payload.titleList.value(0);
    m_panel->setTitle(title);
    m_face->setTitle(title);
    const QColor color(m_payload.color);
    m_panel->setKnobColor(color);
    m_face->setKnobColor(color);
    // The saved name becomes the device that poll, turns and clicks act on. Before the first poll
    // m_deviceNames is still empty, so a saved "Speakers" is the one row in the list. Nothing goes
    // to the server from here; the colour follows with the greeting.
    m_chosenDevice = m_payload.deviceName;
    updateList(m_deviceNames, m_chosenDevice);
    return 0;
}

// Sends the whole payload and not just the edited field, so m_payload must be updated before the
// call. The argument is not used.
int PluginKnobAudio::onSetSettingsEvent(const QJsonObject&)
{
    const QJsonObject event{
        {QStringLiteral("event"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.set.settings")},
                     {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                     {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                     {QStringLiteral("payload"), m_payload.toJson()}}},
        {QStringLiteral("target"), m_id}};
    qCDebug(lcActions).noquote() << "onSetSettingsEvent"
                                 << QStringLiteral("[%1][Update Payload]").arg(QLatin1String(m_direction.tag))
                                 << compact(event);
    emit eventSent(event);
    return 0;
}

// ---------------------------------------------------------------- device operations

MacVolumeControlApi* PluginKnobAudio::control()
{
    // Made at the first device access and then kept.
    if (!m_control)
        m_control = std::make_unique<MacVolumeControlApi>();
    return m_control.get();
}

// The name is what is saved, and the id is looked up afresh for every operation. A device that was
// unplugged and returns under the same name is therefore found again, even with another id. An
// unknown name gives kNoDevice.
unsigned int PluginKnobAudio::deviceId(const QString& name)
{
    return m_direction.output ? control()->getOutputDeviceIdByName(name) : control()->getInputDeviceIdByName(name);
}

// A volume that cannot be read comes through as the API's marker value, which poll compares with
// kStateUnavailable.
int PluginKnobAudio::deviceVolume(const QString& name)
{
    const unsigned int id = deviceId(name);
    return m_direction.output ? control()->getOutputVolume(id) : control()->getInputVolume(id);
}

void PluginKnobAudio::setDeviceVolume(const QString& name, int volume)
{
    const unsigned int id = deviceId(name);
    if (m_direction.output)
        control()->setOutputVolume(id, volume);
    else
        control()->setInputVolume(id, volume);
}

bool PluginKnobAudio::deviceMute(const QString& name)
{
    const unsigned int id = deviceId(name);
    return m_direction.output ? control()->getOutputMute(id) : control()->getInputMute(id);
}

void PluginKnobAudio::setDeviceMute(const QString& name, bool mute)
{
    const unsigned int id = deviceId(name);
    if (m_direction.output)
        control()->setOutputMute(id, mute);
    else
        control()->setInputMute(id, mute);
}

void PluginKnobAudio::queryDeviceList() {}

int PluginKnobAudio::updateDeviceCount()
{
    // The API leaves count alone when the device list cannot be read, so that case counts as 0.
    // With three devices before, poll then sees 0 against 3 and reads the names again.
    int count = 0;
    if (m_direction.output)
        control()->getOutputDeviceCount(count);
    else
        control()->getInputDeviceCount(count);
    m_deviceCount = count;
    return count;
}

// ---------------------------------------------------------------- messages

void PluginKnobAudio::initResponseHandlers()
{
    // Each entry is keyed by task name, so inserting again in a second init replaces it and adds
    // no duplicate.
    m_handlers.insert(KxRemoteCommands::kRegisterToServer, [this](const QJsonObject& m) { onGreeting(m); });
    m_handlers.insert(kValueChanged, [this](const QJsonObject& m) { onTurn(m); });
    m_handlers.insert(kClicked, [this](const QJsonObject& m) { onClick(m); });
    m_handlers.insert(kUpdateColor, [this](const QJsonObject& m) { onColourRequest(m); });
    m_handlers.insert(kUpdateIntrinsic, [this](const QJsonObject& m) { onRangeRequest(m); });
}

void PluginKnobAudio::dispatch(const QJsonObject& message)
{
    qCDebug(lcActions).noquote() << QStringLiteral("[%1][dispatch]").arg(QLatin1String(m_direction.tag))
                                 << "Response received" << compact(message);
    // Messages without a task, or with one that has no handler, are logged above and then dropped.
    if (!message.contains(kTask))
        return;
    const auto it = m_handlers.constFind(message.value(kTask).toString());
    if (it != m_handlers.constEnd())
        (*it)(message);
}

// An empty result means that the message is not for this knob. That is unambiguous, since
// parameters that match hold at least the plugin id. Callers must test for it before they touch
// the device.
QJsonObject PluginKnobAudio::ownParams(const QJsonObject& message) const
{
    const QJsonObject params = message.value(kParams).toObject();
    if (params.isEmpty() || !params.contains(kPluginId) || params.value(kPluginId).toString() != m_id)
        return QJsonObject();
    return params;
}

void PluginKnobAudio::onGreeting(const QJsonObject&)
{
    // A subscription belongs to one connection, so it is made again at each greeting.
    m_delegate->subscribeSubjects({kKnobSubject});
    updateList(m_deviceNames, m_chosenDevice);
    // On a new connection (after a reconnect, or one made after the first
    // polls) the knob gets its range and the colour of the state the poll
    // last saw: the requests the device side published while this action was
    // not connected (as at start-up, before the command server accepted it)
    // never reached it.
    sendRange();
    // Black stands for a muted or unavailable device; the user's colour in m_payload is not
    // touched by it.
    sendColor(!m_muted && m_deviceAvailable ? m_payload.color : kBlack);
}

void PluginKnobAudio::onTurn(const QJsonObject& message)
{
    const QJsonObject params = ownParams(message);
    if (params.isEmpty())
        return;
    // Kept before the flag is cleared below, as it decides whether the colour has to be sent
    // again.
    const bool wasMuted = m_muted;
    // Any turn lifts the mute, so the new volume is heard at once.
    setDeviceMute(m_chosenDevice, false);
    m_muted = false;
    // A value that is missing or not a whole number reads as 0.
    const int value = params.value(kValue).toInt(0);
    setDeviceVolume(m_chosenDevice, value);
    // m_knobValue is left alone on purpose of the next poll: with 40 stored and a turn to 45, the
    // poll reads 45, sees the difference, reports 45 to the server and hides the mute icon.
    m_face->setKnobValue(value);
    // The knob was black while muted; it takes its colour again at once.
    if (wasMuted && m_deviceAvailable)
        sendColor(m_payload.color);
}

void PluginKnobAudio::onClick(const QJsonObject& message)
{
    const QJsonObject params = ownParams(message);
    // Only the presence of "clicked" counts, not its value.
    if (params.isEmpty() || !params.contains(QStringLiteral("clicked")))
        return;
    // The flag itself follows on the next poll.
    setDeviceMute(m_chosenDevice, !m_muted);
}

// Answers with the colour of the last known state and does not read the device, as the greeting
// does.
void PluginKnobAudio::onColourRequest(const QJsonObject& message)
{
    if (ownParams(message).isEmpty())
        return;
    sendColor(!m_muted && m_deviceAvailable ? m_payload.color : kBlack);
}

void PluginKnobAudio::onRangeRequest(const QJsonObject& message)
{
    if (ownParams(message).isEmpty())
        return;
    sendRange();
}

void PluginKnobAudio::sendRange()
{
    // Before the first poll after a device change the state is not known yet.
    const int value = m_knobValue == kStateUnknown ? kStateUnavailable : m_knobValue;
    m_delegate->updateKnobIntrinsicData(QJsonObject{{kPluginId, m_id},
                                                    {QStringLiteral("minimum"), m_minimum},
                                                    {QStringLiteral("maximum"), m_maximum},
                                                    {kValue, value},
                                                    {QStringLiteral("step"), m_step}});
}

// Changes the knob on the server only. The key face gets its colour through setKnobColor and keeps
// it while the knob is black.
void PluginKnobAudio::sendColor(const QString& color)
{
    m_delegate->updateKnobColor(QJsonObject{{kPluginId, m_id}, {kColor, color}});
}

void PluginKnobAudio::sendValue(int value)
{
    m_delegate->updateKnobValue(QJsonObject{{kPluginId, m_id}, {kValue, value}});
}

// ---------------------------------------------------------------- poll

void PluginKnobAudio::poll()
{
    const int count = updateDeviceCount();
    // A changed count means that devices came or went: the names are read again and this round
    // ends. The state of the chosen device is read on the next tick.
    if (count != m_rememberedCount) {
        m_deviceNames.clear();
        QList<QString> names;
        if (m_direction.output)
            control()->getOutputDeviceList(names);
        else
            control()->getInputDeviceList(names);
        m_deviceNames = names;
        m_rememberedCount = count;
        updateList(m_deviceNames, m_chosenDevice);
        return;
    }
    const bool muted = deviceMute(m_chosenDevice);
    const int volume = deviceVolume(m_chosenDevice);
    // Unavailable is tested before muted, because the mute of a device that cannot be read comes
    // back as false. With volume 30, an unmuted device gives 30 and a muted one kStateMuted.
    const int state = volume == kStateUnavailable ? kStateUnavailable : muted ? kStateMuted : volume;
    // An unchanged state ends the round, so an idle device causes no messages to the server.
    if (state == m_knobValue)
        return;
    m_knobValue = state;
    if (state == kStateMuted) {
        // A muted device still has a readable volume, so it counts as available. The face shows 0
        // with the mute icon, and the server gets the black colour but no new value.
        m_muted = true;
        m_deviceAvailable = true;
        m_face->setKnobValue(0);
        m_face->setKnobIcon(kMuteIcon);
        m_face->showIcon();
        sendColor(kBlack);
    } else if (state == kStateUnavailable) {
        // m_muted keeps its last value here; this flag alone is enough to have the colour sent
        // again when the device returns.
        m_deviceAvailable = false;
        m_face->setKnobValue(0);
        sendColor(kBlack);
        sendValue(0);
    } else {
        m_face->setKnobValue(state);
        m_face->hideIcon();
        // Must come before the flags are reset below. From muted to 25 the colour is sent and then
        // the value; from 25 to 26 only the value.
        if (m_muted || !m_deviceAvailable)
            sendColor(m_payload.color);
        sendValue(state);
        m_muted = false;
        m_deviceAvailable = true;
    }
}

// ---------------------------------------------------------------- property view

void PluginKnobAudio::onPropertyParamChanged(const QString& payloadKey, const QVariant& payloadValue)
{
    if (payloadKey == PluginKnobAudioOutputKeyword::k1) {
        // Index 0 exists only when the list has an entry, so an empty list gets its first one.
        // Further titles are kept as they are.
        if (m_payload.titleList.isEmpty())
            m_payload.titleList.append(payloadValue.toString());
        else
            m_payload.titleList[0] = payloadValue.toString();
        m_face->setTitle(m_payload.titleList.first());
        onSetSettingsEvent(QJsonObject());
    } else if (payloadKey == PluginKnobAudioOutputKeyword::k3) {
        // The panel does not emit this key itself; onDeviceChosen calls in here directly to save
        // the choice.
        m_payload.deviceName = payloadValue.toString();
        onSetSettingsEvent(QJsonObject());
    } else if (payloadKey == PluginKnobAudioOutputKeyword::k2) {
        const QColor color = payloadValue.canConvert<QColor>() ? payloadValue.value<QColor>()
                                                               : QColor(payloadValue.toString());
        m_face->setKnobColor(color);
        // Stored as #rrggbb, so pure red becomes "#ff0000" and any transparency is dropped.
        m_payload.color = color.name(QColor::HexRgb);
        onSetSettingsEvent(QJsonObject());
        // While the knob is black the new colour is only saved. A later turn or poll that brings
        // the knob back sends it.
        if (!m_muted && m_deviceAvailable)
            sendColor(m_payload.color);
    }
}

// Shows the names already held; the system is asked for new ones in poll.
void PluginKnobAudio::showDeviceList()
{
    updateList(m_deviceNames, m_chosenDevice);
}

void PluginKnobAudio::onDeviceChosen(const QString& name)
{
    // Set before updateList, which selects the row by this name. The refill also removes a
    // previously chosen device that is not plugged in: with "USB" absent, choosing "Built-in"
    // makes its extra row disappear. It emits nothing, so this method is not entered again.
    m_chosenDevice = name;
    updateList(m_deviceNames, m_chosenDevice);
    // The new device's state is compared with nothing: the next poll reports it in full.
    m_knobValue = kStateUnknown;
    // Goes through the same path as the other edits, so the choice is stored in the payload and
    // sent with the settings.
    onPropertyParamChanged(PluginKnobAudioOutputKeyword::k3, name);
}

// ---------------------------------------------------------------- the two directions

PluginKnobAudioOutput::PluginKnobAudioOutput(QObject* parent)
    : PluginKnobAudio({true, "PluginKnobAudioOutput", QStringLiteral("Output")}, new WidgetIconKnobAudioOutput(),
                      new WidgetPropertyKnobAudioOutput(), parent)
{}

// The cast holds because the constructor above creates the panel as exactly this class; the two
// must change together. A call from the base constructor would not reach this method, so the list
// is first filled during init.
void PluginKnobAudioOutput::updateList(const QList<QString>& names, const QString& current)
{
    static_cast<WidgetPropertyKnobAudioOutput*>(propertyWidget())->updateOutputList(names, current);
}

// The braces give the direction flag, the tag used in the log and the default title. Both views
// are created without a parent and are deleted by the base destructor if no page has done so.
PluginKnobAudioInput::PluginKnobAudioInput(QObject* parent)
    : PluginKnobAudio({false, "PluginKnobAudioInput", QStringLiteral("Input")}, new WidgetIconKnobAudioInput(),
                      new WidgetPropertyKnobAudioInput(), parent)
{}

// Relies in the same way on the panel class created in the input constructor.
void PluginKnobAudioInput::updateList(const QList<QString>& names, const QString& current)
{
    static_cast<WidgetPropertyKnobAudioInput*>(propertyWidget())->updateInputList(names, current);
}
