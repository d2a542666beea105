/*
 * Joins the knob's face, its settings panel and the host's knob service around one stored payload.
 * Host messages arrive through the delegate and are handed to the handlers by name; a turn or
 * press goes on to the face, and what the face or panel reports back is written to the payload and
 * sent out whole as a settings event. m_knobValue is the position last agreed with the host and
 * m_payload.value the stored one, and they are brought together at registration, on a slider move
 * and on a value from the face. The init paths fill the payload first, then sync titles and
 * colour, then wire the widgets and show them the settings.
 */
#include "PluginKnobOptivoFocus.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "knobs/PluginKnobOptivoKey.h"
#include "knobs/WidgetIconKnobOptivoFocus.h"
#include "knobs/WidgetPropertyKnobOptivoFocus.h"

#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QColor>

namespace OrvPluginOptivo {

namespace {

const QStringList kTitles{QStringLiteral("Fix"), QStringLiteral("Auto"), QStringLiteral("Focus")};
const QString kColor = QStringLiteral("#0000ff");

// A missing or non-array value adds nothing. An entry that is not a string is added as an empty
// title, so the titles after it keep their places.
void appendTitles(QStringList& list, const QJsonValue& value)
{
    for (const QJsonValue& v : value.toArray())
        list.append(v.toString());
}

// Fills by position: a list holding only "A" becomes "A", "Auto", "Focus". A list that already has
// three or more titles is left as it is, so reading by index up to 2 is valid afterwards.
void completeTitles(QStringList& list)
{
    while (list.size() < kTitles.size())
        list.append(kTitles.at(list.size()));
}

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginKnobOptivoFocus::PayloadImpl::reset()
{
    // Assigns the list instead of appending, so a reset may run on a filled payload. Function 1 is
    // not manual, so the first turn after a reset switches the camera to manual; value 1 is the
    // knob's minimum.
    titleList = kTitles;
    color = kColor;
    actionTitle = titleList.first();
    deviceId.clear();
    deviceName.clear();
    function = 1;
    value = 1;
}

QJsonObject PluginKnobOptivoFocus::PayloadImpl::toJson() const
{
    // The keys must stay those that setV1Payload reads, or a stored setting is lost on the next
    // load. The version is written but not read back there.
    return QJsonObject{{PluginKnobOptivoKey::k0, version},
                       {PluginKnobOptivoKey::k1, QJsonArray::fromStringList(titleList)},
                       {PluginKnobOptivoKey::k2, color},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {QStringLiteral("DeviceId"), deviceId},
                       {QStringLiteral("DeviceName"), deviceName},
                       {QStringLiteral("function"), function},
                       {QStringLiteral("value"), value}};
}

void PluginKnobOptivoFocus::PayloadImpl::setV1Payload(const QJsonObject& p)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][Payload]" << p;
    // The titles are added to whatever the list holds, so a caller that reuses a filled payload
    // has to clear it first, as saveProfile does.
    appendTitles(titleList, p.value(PluginKnobOptivoKey::k1));
    completeTitles(titleList);
    color = p.value(PluginKnobOptivoKey::k2).toString();
    // Without its own action title the payload's is the last title.
    actionTitle = p.contains(QStringLiteral("actionTitle")) ? p.value(QStringLiteral("actionTitle")).toString()
                                                            : titleList.last();
    // These four are overwritten even when their key is absent: the strings become empty and the
    // numbers 0. setPreset differs, as it keeps the present value for an absent key.
    deviceId = p.value(QStringLiteral("DeviceId")).toString();
    deviceName = p.value(QStringLiteral("DeviceName")).toString();
    function = p.value(QStringLiteral("function")).toInt();
    value = p.value(QStringLiteral("value")).toInt();
}

void PluginKnobOptivoFocus::PayloadImpl::setPreset(const QJsonObject& p)
{
    appendTitles(titleList, p.value(PluginKnobOptivoKey::k1));
    completeTitles(titleList);
    color = p.value(PluginKnobOptivoKey::k2).toString();
    actionTitle = titleList.last();
    // Presets spell their keys with spaces, unlike the stored payload, so the two readers cannot
    // take each other's objects.
    if (p.contains(QStringLiteral("device id")))
        deviceId = p.value(QStringLiteral("device id")).toString();
    if (p.contains(QStringLiteral("device name")))
        deviceName = p.value(QStringLiteral("device name")).toString();
    if (p.contains(QStringLiteral("knob function")))
        function = p.value(QStringLiteral("knob function")).toInt();
    if (p.contains(QStringLiteral("slider bar value")))
        value = p.value(QStringLiteral("slider bar value")).toInt();
}

// ---- the action -------------------------------------------------------------

PluginKnobOptivoFocus::PluginKnobOptivoFocus(QObject* parent)
    : KXPlugin(parent),
      m_face(new WidgetIconKnobOptivoFocus()),
      m_panel(new WidgetPropertyKnobOptivoFocus()),
      m_knobDelegate(new KxPluginKnobDelegate())
{
    // The face gets the range before the value, and all three come from the same members that are
    // later sent to the host, so both sides work with 1 to 100.
    m_face->setKnobMinimum(m_knobMinimum);
    m_face->setKnobMaximum(m_knobMaximum);
    m_face->setKnobValue(m_knobValue);
}

PluginKnobOptivoFocus::~PluginKnobOptivoFocus()
{
    // The delegate goes first because its messages run handlers that call the face and the panel.
    delete m_knobDelegate;
    delete m_panel;
    delete m_face;
}

bool PluginKnobOptivoFocus::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][init]" << settings;
    m_id = id;
    // The response connection and the handler table have to be in place before connectToServer,
    // since the answer to the registration is itself handled through them.
    connect(m_knobDelegate, &KxPluginKnobDelegate::response, this, &PluginKnobOptivoFocus::onHostMessage);
    initResponseHandlers();
    connect(m_panel, &WidgetPropertyKnobOptivoFocus::propertyParamChanged, this,
            &PluginKnobOptivoFocus::onPropertyParamChanged);
    connect(m_panel, &WidgetPropertyKnobOptivoFocus::settingButtonClicked, this,
            [this] { m_knobDelegate->launchHardwareSettingPage(); });
    m_knobDelegate->connectToServer();
    // A preset wins when the settings hold both. With neither, the defaults are used.
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload")))
        return initWithPayload(settings.value(QStringLiteral("payload")).toObject());
    return init(id);
}

bool PluginKnobOptivoFocus::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginKnobOptivoFocus::initWithDefault()
{
    m_payload.reset();
    onSyncUI();
    initVarConnect();
    return true;
}

bool PluginKnobOptivoFocus::initWithPayload(const QJsonObject& payload)
{
    // Read as a payload, an empty object would give function 0 and value 0, and 0 lies below the
    // knob's minimum of 1.
    if (payload.isEmpty())
        return initWithDefault();
    m_payload.setV1Payload(payload);
    onSyncUI();
    initVarConnect();
    return true;
}

bool PluginKnobOptivoFocus::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    onSyncUI();
    initVarConnect();
    return true;
}

int PluginKnobOptivoFocus::onSyncUI()
{
    m_face->setTitleList(m_payload.titleList);
    m_panel->setPluginTitleList(m_payload.titleList);
    m_panel->setKnobColor(QColor(m_payload.color));
    m_face->setKnobColor(QColor(m_payload.color));
    return 0;
}

// The widgets' object has its own keys: "deviceId" here is "DeviceId" in the payload's JSON. Key
// lookup is case-sensitive, so the two objects are not interchangeable.
void PluginKnobOptivoFocus::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
{
    out.insert(QStringLiteral("SDKVersion"), data.SDKVersion);
    out.insert(QStringLiteral("AppVersion"), data.AppVersion);
    out.insert(QStringLiteral("uuid"), data.uuid);
    out.insert(QStringLiteral("titleOn"), data.titleOn);
    out.insert(QStringLiteral("deviceId"), data.deviceId);
    out.insert(QStringLiteral("deviceName"), data.deviceName);
    out.insert(QStringLiteral("function"), data.function);
    out.insert(QStringLiteral("value"), data.value);
}

void PluginKnobOptivoFocus::initVarConnect()
{
    using Face = WidgetIconKnobOptivoFocus;
    using Panel = WidgetPropertyKnobOptivoFocus;
    // A second connect of the same pair would run the slot twice per signal, saving and sending
    // everything double. The settings below are still shown again on each run.
    if (!m_wired) {
        // Made once, also when a host runs an init path twice.
        m_wired = true;
        connect(m_face, &Face::connectStateChange, this, &PluginKnobOptivoFocus::setIsConnectState);
        connect(m_face, &Face::callbackToSaveProfile, this, &PluginKnobOptivoFocus::saveProfile);
        connect(m_face, &Face::optivoStateChanged, this, &PluginKnobOptivoFocus::onOptivoStateChanged);
        connect(m_face, &Face::updateCurrentDevice, m_panel, &Panel::onUpdateCurrentDevice);
        connect(m_face, &Face::deviceListChanged, m_panel, &Panel::onDeviceListChanged);
        connect(m_face, &Face::replyDeviceFunctions, m_panel, &Panel::onReplyDeviceFunctions);
        connect(m_face, &Face::replyRequest, m_panel, &Panel::onReplyRequest);
        connect(m_face, &Face::graphRunningChanged, m_panel, &Panel::onGraphRunningChanged);
        connect(m_face, &Face::supportModeChanged, m_panel, &Panel::onSupportModeChanged);
        connect(m_face, &Face::supportApiVersionChanged, m_panel, &Panel::onSupportApiVersionChanged);
        // Slots run in the order they were connected, so the payload and the host have the new
        // value before the panel's slider follows it.
        connect(m_face, &Face::updateValue, this, &PluginKnobOptivoFocus::onValueChanged);
        connect(m_face, &Face::updateValue, m_panel, &Panel::onValueChanged);
        connect(m_face, &Face::focusModeChanged, this, &PluginKnobOptivoFocus::onFocusModeChanged);
        connect(m_panel, &Panel::sendOptivoRequest, m_face, &Face::onSendOptivoRequest);
        connect(m_panel, &Panel::deviceIdChanged, m_face, &Face::onDeviceIdChanged);
        connect(m_panel, &Panel::deviceIdChanged, this, &PluginKnobOptivoFocus::onDeviceIdChanged);
        connect(m_panel, &Panel::requestUpdateSupportFuncions, m_face, &Face::onRequestUpdateSupportFuncions);
        // The face handles the new mode before the action stores it, so during the face's slot the
        // payload still holds the old function.
        connect(m_panel, &Panel::focusModeChanged, m_face, &Face::onFocusModeChanged);
        connect(m_panel, &Panel::focusModeChanged, this, &PluginKnobOptivoFocus::onFocusModeChanged);
        connect(m_panel, &Panel::refocusClicked, m_face, &Face::onRefocus);
    }
    // Built anew from the payload on each run and shown only after the connections are made, so a
    // signal that a widget emits while taking its settings is not lost.
    m_engineData = Data_Optivo();
    m_engineData.SDKVersion = QStringLiteral("1.0");
    m_engineData.AppVersion = QStringLiteral("1.0");
    m_engineData.uuid = m_id;
    m_engineData.deviceId = m_payload.deviceId;
    m_engineData.deviceName = m_payload.deviceName;
    m_engineData.function = m_payload.function;
    m_engineData.value = m_payload.value;
    QJsonObject object;
    BtnData2Jobj(m_engineData, object);
    m_face->showWidgetIconUi(object);
    m_panel->showWidgetUi(object);
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_face->setTitleList(m_payload.titleList);
}

void PluginKnobOptivoFocus::initResponseHandlers()
{
    // The registration answer is handled without an id check, unlike the four knob notifications
    // below. It takes the stored value as the knob's position before the range is sent, so the
    // host's knob starts where the saved setting stands.
    m_responseHandlers.insert(QStringLiteral("remote.command.register.to.server"), [this](const QJsonObject&) {
        m_knobDelegate->subscribeSubjects({QStringLiteral("remote.subject.knob.events")});
        sendColor();
        m_knobValue = m_payload.value;
        notifyDeviceKnobIntrinsicData();
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginValueChanged"), [this](const QJsonObject& m) {
        qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][turn]" << QJsonDocument(m).toJson(QJsonDocument::Compact);
        if (!addressedToMe(m))
            return;
        if (m_optivoState == WidgetIconKnobOptivoFocus::Ready) {
            // A turn in auto or fixed focus first takes the camera to manual.
            if (m_payload.function != 0)
                m_face->forceToSwitchManualMode();
            const int v = m.value(QStringLiteral("params")).toObject().value(QStringLiteral("value")).toInt();
            // The knob moved from where the host's knob stood.
            const int from = m_knobValue;
            // The old position is kept in a local because the face needs both ends: from 40 to 45
            // it gets 45 and 40. The payload is not written here; that happens in onValueChanged
            // when the face reports a value. The panel's slider moves without reporting, so the
            // turn does not come back as a slider change.
            m_knobValue = v;
            m_face->knobTurned(v, from);
            m_panel->setSliderValue(v);
        } else {
            // While the engine is not ready the turn is taken back. With the knob at 40 and turned
            // to 45, m_knobValue stays 40 and 40 is sent to the host.
            QJsonObject params = knobParams();
            params.insert(QStringLiteral("value"), m_knobValue);
            m_knobDelegate->updateKnobValue(params);
        }
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginClicked"), [this](const QJsonObject& m) {
        qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][press]" << m;
        // The face reports the switch to auto through focusModeChanged.
        if (addressedToMe(m) && m.value(QStringLiteral("params")).toObject().contains(QStringLiteral("clicked")))
            m_face->knobClicked();
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginUpdateColor"), [this](const QJsonObject& m) {
        if (addressedToMe(m))
            sendColor();
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginUpdateIntrinsicData"),
                              [this](const QJsonObject& m) {
                                  if (addressedToMe(m))
                                      notifyDeviceKnobIntrinsicData();
                              });
}

void PluginKnobOptivoFocus::onHostMessage(const QJsonObject& message)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][host]" << message;
    PluginKnobOptivoKey::dispatch(m_responseHandlers, message);
}

bool PluginKnobOptivoFocus::addressedToMe(const QJsonObject& message) const
{
    return PluginKnobOptivoKey::addressedTo(message, m_id);
}

void PluginKnobOptivoFocus::sendColor()
{
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("color"), m_payload.color);
    m_knobDelegate->updateKnobColor(params);
}

// Sends the range, step and position together, so the host can set up its knob from this one
// message.
void PluginKnobOptivoFocus::notifyDeviceKnobIntrinsicData()
{
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("minimum"), m_knobMinimum);
    params.insert(QStringLiteral("maximum"), m_knobMaximum);
    params.insert(QStringLiteral("value"), m_knobValue);
    params.insert(QStringLiteral("step"), m_knobStep);
    m_knobDelegate->updateKnobIntrinsicData(params);
}

void PluginKnobOptivoFocus::knobClicked() { m_face->knobClicked(); }

void PluginKnobOptivoFocus::forceToSwitchManualMode()
{
    // With function 0 stored the camera is already taken to be in manual mode and no request is
    // made.
    if (m_payload.function != 0)
        m_face->forceToSwitchManualMode();
}

void PluginKnobOptivoFocus::onPropertyParamChanged(const QString& key, const QVariant& value)
{
    if (key == PluginKnobOptivoKey::k1) {
        m_payload.titleList = value.toStringList();
        // The list is completed before it is stored and shown, so the payload and the face hold
        // the same titles even when the panel sends fewer than three.
        completeTitles(m_payload.titleList);
        onSetSettingsEvent(m_payload.toJson());
        m_face->setTitleList(m_payload.titleList);
    } else if (key == PluginKnobOptivoKey::k2) {
        const QColor color = value.value<QColor>();
        m_face->setKnobColor(color);
        // The colour is stored as "#rrggbb", without alpha. sendColor reads the payload, so it has
        // to follow this assignment.
        m_payload.color = color.name();
        onSetSettingsEvent(m_payload.toJson());
        sendColor();
    } else if (key == PluginKnobOptivoKey::kSlider) {
        const int v = value.toInt();
        // The slider reports its final value once more on release. After a drag to 60 the second
        // 60 equals m_knobValue and stops here, which spares a second write and save.
        if (v < m_knobMinimum || v > m_knobMaximum || v == m_knobValue)
            return;
        m_knobValue = v;
        m_face->sliderMoved(v);
        m_payload.value = v;
        onSetSettingsEvent(m_payload.toJson());
        // The host learns the new position so that the next turn starts from the slider's value
        // and not from where the knob stood before.
        QJsonObject params = knobParams();
        params.insert(QStringLiteral("value"), v);
        m_knobDelegate->updateKnobValue(params);
    }
}

void PluginKnobOptivoFocus::onValueChanged(int value)
{
    // The face is not called back from here, so a value it reports cannot circle between the two.
    m_payload.value = value;
    onSetSettingsEvent(m_payload.toJson());
    m_knobValue = value;
    notifyDeviceKnobIntrinsicData();
}

// The panel's or the press's focus mode becomes the stored function.
void PluginKnobOptivoFocus::onFocusModeChanged(int mode)
{
    // The turn handler tests this value: once mode 0 is stored, further turns no longer ask for
    // the switch to manual.
    m_payload.function = mode;
    onSetSettingsEvent(m_payload.toJson());
}

void PluginKnobOptivoFocus::onDeviceIdChanged(QString id, QString name)
{
    m_payload.deviceId = id;
    m_payload.deviceName = name;
    onSetSettingsEvent(m_payload.toJson());
}

void PluginKnobOptivoFocus::setIsConnectState(int state)
{
    // The state is shared with onOptivoStateChanged, so a state already reported through that slot
    // is dropped here. That slot itself has no such test and passes every report on, repeated ones
    // included.
    if (state == m_optivoState)
        return;
    m_optivoState = state;
    m_panel->OptivoStateChanged(state);
}

void PluginKnobOptivoFocus::onOptivoStateChanged(int state)
{
    m_optivoState = state;
    m_panel->OptivoStateChanged(state);
}

void PluginKnobOptivoFocus::saveProfile(QJsonObject& settings)
{
    // Without the clear, three saved titles would be appended to the three present ones and the
    // old ones would stay in front.
    m_payload.titleList.clear();
    m_payload.setV1Payload(settings);
    onSetSettingsEvent(m_payload.toJson());
}

// Every save goes through here and carries the complete payload, so callers change m_payload first
// and pass its JSON. The target id tells the host which action the settings belong to.
int PluginKnobOptivoFocus::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject message{{QStringLiteral("event"),
                               QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                           {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                           {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                           {QStringLiteral("payload"), payload}}},
                              {QStringLiteral("target"), m_id}};
    qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][Set Settings]" << message;
    emit eventSent(message);
    return 0;
}

void PluginKnobOptivoFocus::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    // A change that waits for the camera's value is not made once the
    // controller whose knob made it has left.
    if (in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type"))
        == OrvKxPluginEventType::kDeviceDidDisconnectEvent)
        m_face->controllerLeft();
    if (in.contains(QStringLiteral("event"))) {
        const QJsonObject event = in.value(QStringLiteral("event")).toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        qCDebug(lcOptivo) << "[PluginKnobOptivoFocus][event]" << event << type;
        // The received settings are not read into the payload; the action answers by saving its
        // own. The payload is read when the 500 ms are over, so a change made in between is
        // included.
        if (type == OrvKxPluginEventType::kDidReceiveSettingsEvent)
            OptivoTimer::after(this, 500, [this] { onBackupCfg(); });
    }
    // Success is reported for every event, also for types that are not handled here.
    out.insert(QStringLiteral("success"), true);
}

void PluginKnobOptivoFocus::onBackupCfg() { onSetSettingsEvent(m_payload.toJson()); }

// Both widgets stay owned by the action, which deletes them in its destructor, so a caller must
// not keep these pointers longer than the action lives.
QWidget* PluginKnobOptivoFocus::pluginWidget() { return m_face; }
QWidget* PluginKnobOptivoFocus::propertyWidget() { return m_panel; }
QString PluginKnobOptivoFocus::actionTitle() const { return QString(); }
QString PluginKnobOptivoFocus::actionIconFilePath() const { return QString(); }

} // namespace OrvPluginOptivo
