#include "PluginKnobOptivoZoom.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "knobs/PluginKnobOptivoKey.h"
#include "knobs/WidgetIconKnobOptivoZoom.h"
#include "knobs/WidgetPropertyKnobOptivoZoom.h"

#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QColor>

namespace OrvPluginOptivo {

namespace {

const QString kTitle = QStringLiteral("Zoom");
const QString kColor = QStringLiteral("#0000ff");

void appendTitles(QStringList& list, const QJsonValue& value)
{
    for (const QJsonValue& v : value.toArray())
        list.append(v.toString());
}

void completeTitles(QStringList& list)
{
    while (list.size() < 2)
        list.append(kTitle);
}

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginKnobOptivoZoom::PayloadImpl::reset()
{
    titleList = {kTitle, kTitle};
    color = kColor;
    actionTitle = titleList.first();
    deviceId.clear();
    deviceName.clear();
    value = 100;
}

QJsonObject PluginKnobOptivoZoom::PayloadImpl::toJson() const
{
    return QJsonObject{{PluginKnobOptivoKey::k0, version},
                       {PluginKnobOptivoKey::k1, QJsonArray::fromStringList(titleList)},
                       {PluginKnobOptivoKey::k2, color},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {QStringLiteral("DeviceId"), deviceId},
                       {QStringLiteral("DeviceName"), deviceName},
                       {QStringLiteral("value"), value}};
}

void PluginKnobOptivoZoom::PayloadImpl::setV1Payload(const QJsonObject& p)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][Payload]" << p;
    appendTitles(titleList, p.value(PluginKnobOptivoKey::k1));
    completeTitles(titleList);
    color = p.value(PluginKnobOptivoKey::k2).toString();
    actionTitle = p.contains(QStringLiteral("actionTitle")) ? p.value(QStringLiteral("actionTitle")).toString()
                                                            : titleList.first();
    deviceId = p.value(QStringLiteral("DeviceId")).toString();
    deviceName = p.value(QStringLiteral("DeviceName")).toString();
    value = p.value(QStringLiteral("value")).toInt();
}

void PluginKnobOptivoZoom::PayloadImpl::setPreset(const QJsonObject& p)
{
    appendTitles(titleList, p.value(PluginKnobOptivoKey::k1));
    completeTitles(titleList);
    color = p.value(PluginKnobOptivoKey::k2).toString();
    actionTitle = titleList.first();
    if (p.contains(QStringLiteral("device id")))
        deviceId = p.value(QStringLiteral("device id")).toString();
    if (p.contains(QStringLiteral("device name")))
        deviceName = p.value(QStringLiteral("device name")).toString();
    if (p.contains(QStringLiteral("slider bar value")))
        value = p.value(QStringLiteral("slider bar value")).toInt();
}

// ---- the action -------------------------------------------------------------

PluginKnobOptivoZoom::PluginKnobOptivoZoom(QObject* parent)
    : KXPlugin(parent),
      m_face(new WidgetIconKnobOptivoZoom()),
      m_panel(new WidgetPropertyKnobOptivoZoom()),
      m_knobDelegate(new KxPluginKnobDelegate())
{
    m_face->setKnobMinimum(m_knobMinimum);
    m_face->setKnobMaximum(m_knobMaximum);
    m_face->setKnobValue(m_knobValue);
}

PluginKnobOptivoZoom::~PluginKnobOptivoZoom()
{
    delete m_knobDelegate;
    delete m_panel;
    delete m_face;
}

bool PluginKnobOptivoZoom::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][init]" << settings;
    m_id = id;
    connect(m_knobDelegate, &KxPluginKnobDelegate::response, this, &PluginKnobOptivoZoom::onHostMessage);
    initResponseHandlers();
    connect(m_panel, &WidgetPropertyKnobOptivoZoom::propertyParamChanged, this,
            &PluginKnobOptivoZoom::onPropertyParamChanged);
    connect(m_panel, &WidgetPropertyKnobOptivoZoom::settingButtonClicked, this,
            [this] { m_knobDelegate->launchHardwareSettingPage(); });
    m_knobDelegate->connectToServer();
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload")))
        return initWithPayload(settings.value(QStringLiteral("payload")).toObject());
    return init(id);
}

bool PluginKnobOptivoZoom::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginKnobOptivoZoom::initWithDefault()
{
    m_payload.reset();
    onSyncUI();
    initVarConnect();
    return true;
}

bool PluginKnobOptivoZoom::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    m_payload.setV1Payload(payload);
    onSyncUI();
    initVarConnect();
    return true;
}

bool PluginKnobOptivoZoom::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    onSyncUI();
    initVarConnect();
    return true;
}

int PluginKnobOptivoZoom::onSyncUI()
{
    m_panel->setPluginTitleList(m_payload.titleList);
    m_face->setTitle(m_payload.titleList.value(0));
    m_panel->setKnobColor(QColor(m_payload.color));
    m_face->setKnobColor(QColor(m_payload.color));
    return 0;
}

void PluginKnobOptivoZoom::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
{
    out.insert(QStringLiteral("SDKVersion"), data.SDKVersion);
    out.insert(QStringLiteral("AppVersion"), data.AppVersion);
    out.insert(QStringLiteral("uuid"), data.uuid);
    out.insert(QStringLiteral("titleOn"), data.titleOn);
    out.insert(QStringLiteral("deviceId"), data.deviceId);
    out.insert(QStringLiteral("deviceName"), data.deviceName);
    out.insert(QStringLiteral("value"), data.value);
}

void PluginKnobOptivoZoom::initVarConnect()
{
    using Face = WidgetIconKnobOptivoZoom;
    using Panel = WidgetPropertyKnobOptivoZoom;
    if (!m_wired) {
        // Made once, also when a host runs an init path twice.
        m_wired = true;
        connect(m_face, &Face::connectStateChange, this, &PluginKnobOptivoZoom::setIsConnectState);
        connect(m_face, &Face::callbackToSaveProfile, this, &PluginKnobOptivoZoom::saveProfile);
        connect(m_face, &Face::optivoStateChanged, this, &PluginKnobOptivoZoom::onOptivoStateChanged);
        connect(m_face, &Face::updateCurrentDevice, m_panel, &Panel::onUpdateCurrentDevice);
        connect(m_face, &Face::deviceListChanged, m_panel, &Panel::onDeviceListChanged);
        connect(m_face, &Face::replyDeviceFunctions, m_panel, &Panel::onReplyDeviceFunctions);
        connect(m_face, &Face::replyRequest, m_panel, &Panel::onReplyRequest);
        connect(m_face, &Face::graphRunningChanged, m_panel, &Panel::onGraphRunningChanged);
        connect(m_face, &Face::supportModeChanged, m_panel, &Panel::onSupportModeChanged);
        connect(m_face, &Face::supportApiVersionChanged, m_panel, &Panel::onSupportApiVersionChanged);
        connect(m_face, &Face::updateValue, this, &PluginKnobOptivoZoom::onValueChanged);
        connect(m_face, &Face::updateValue, m_panel, &Panel::onValueChanged);
        connect(m_panel, &Panel::sendOptivoRequest, m_face, &Face::onSendOptivoRequest);
        connect(m_panel, &Panel::deviceIdChanged, m_face, &Face::onDeviceIdChanged);
        connect(m_panel, &Panel::deviceIdChanged, this, &PluginKnobOptivoZoom::onDeviceIdChanged);
        connect(m_panel, &Panel::requestUpdateSupportFuncions, m_face, &Face::onRequestUpdateSupportFuncions);
    }
    m_engineData = Data_Optivo();
    m_engineData.SDKVersion = QStringLiteral("1.0");
    m_engineData.AppVersion = QStringLiteral("1.0");
    m_engineData.uuid = m_id;
    m_engineData.deviceId = m_payload.deviceId;
    m_engineData.deviceName = m_payload.deviceName;
    m_engineData.value = m_payload.value;
    QJsonObject object;
    BtnData2Jobj(m_engineData, object);
    m_face->showWidgetIconUi(object);
    m_panel->showWidgetUi(object);
    if (m_multiActionMode)
        m_panel->setActionModeState();
}

void PluginKnobOptivoZoom::initResponseHandlers()
{
    m_responseHandlers.insert(QStringLiteral("remote.command.register.to.server"), [this](const QJsonObject&) {
        m_knobDelegate->subscribeSubjects({QStringLiteral("remote.subject.knob.events")});
        sendColor();
        m_knobValue = m_payload.value;
        notifyDeviceKnobIntrinsicData();
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginValueChanged"), [this](const QJsonObject& m) {
        qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][turn]" << QJsonDocument(m).toJson(QJsonDocument::Compact);
        if (!addressedToMe(m))
            return;
        if (m_optivoState == WidgetIconKnobOptivoZoom::Ready) {
            const int v = m.value(QStringLiteral("params")).toObject().value(QStringLiteral("value")).toInt();
            // The knob moved from where the host's knob stood.
            const int from = m_knobValue;
            m_knobValue = v;
            m_face->knobTurned(v, from);
            m_panel->setSliderValue(v);
        } else {
            QJsonObject params = knobParams();
            params.insert(QStringLiteral("value"), m_knobValue);
            m_knobDelegate->updateKnobValue(params);
        }
    });
    m_responseHandlers.insert(QStringLiteral("NotificationKnobPluginClicked"), [this](const QJsonObject& m) {
        qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][press]" << m;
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

void PluginKnobOptivoZoom::onHostMessage(const QJsonObject& message)
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][host]" << message;
    PluginKnobOptivoKey::dispatch(m_responseHandlers, message);
}

bool PluginKnobOptivoZoom::addressedToMe(const QJsonObject& message) const
{
    return PluginKnobOptivoKey::addressedTo(message, m_id);
}

void PluginKnobOptivoZoom::sendColor()
{
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("color"), m_payload.color);
    m_knobDelegate->updateKnobColor(params);
}

void PluginKnobOptivoZoom::notifyDeviceKnobIntrinsicData()
{
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("minimum"), m_knobMinimum);
    params.insert(QStringLiteral("maximum"), m_knobMaximum);
    params.insert(QStringLiteral("value"), m_knobValue);
    params.insert(QStringLiteral("step"), m_knobStep);
    m_knobDelegate->updateKnobIntrinsicData(params);
}

void PluginKnobOptivoZoom::knobClicked() { m_face->knobClicked(); }

void PluginKnobOptivoZoom::onPropertyParamChanged(const QString& key, const QVariant& value)
{
    if (key == PluginKnobOptivoKey::k1) {
        if (m_payload.titleList.isEmpty())
            m_payload.titleList.append(QString());
        m_payload.titleList[0] = value.toString();
        m_face->setTitle(m_payload.titleList.first());
        onSetSettingsEvent(m_payload.toJson());
    } else if (key == PluginKnobOptivoKey::k2) {
        const QColor color = value.value<QColor>();
        m_face->setKnobColor(color);
        m_payload.color = color.name();
        onSetSettingsEvent(m_payload.toJson());
        sendColor();
    } else if (key == PluginKnobOptivoKey::kSlider) {
        const int v = value.toInt();
        if (v < m_knobMinimum || v > m_knobMaximum || v == m_knobValue)
            return;
        m_knobValue = v;
        m_face->sliderMoved(v);
        m_payload.value = v;
        onSetSettingsEvent(m_payload.toJson());
        QJsonObject params = knobParams();
        params.insert(QStringLiteral("value"), v);
        m_knobDelegate->updateKnobValue(params);
    }
}

void PluginKnobOptivoZoom::onValueChanged(int value)
{
    m_payload.value = value;
    onSetSettingsEvent(m_payload.toJson());
    m_knobValue = value;
    notifyDeviceKnobIntrinsicData();
}

void PluginKnobOptivoZoom::onDeviceIdChanged(QString id, QString name)
{
    m_payload.deviceId = id;
    m_payload.deviceName = name;
    onSetSettingsEvent(m_payload.toJson());
}

void PluginKnobOptivoZoom::setIsConnectState(int state)
{
    if (state == m_optivoState)
        return;
    m_optivoState = state;
    m_panel->OptivoStateChanged(state);
}

void PluginKnobOptivoZoom::onOptivoStateChanged(int state)
{
    m_optivoState = state;
    m_panel->OptivoStateChanged(state);
}

void PluginKnobOptivoZoom::saveProfile(QJsonObject& settings)
{
    m_payload.titleList.clear();
    m_payload.setV1Payload(settings);
    onSetSettingsEvent(m_payload.toJson());
}

int PluginKnobOptivoZoom::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject message{{QStringLiteral("event"),
                               QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                           {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                           {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                           {QStringLiteral("payload"), payload}}},
                              {QStringLiteral("target"), m_id}};
    qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][Set Settings]" << message;
    emit eventSent(message);
    return 0;
}

void PluginKnobOptivoZoom::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    // A change that waits for the camera's value is not made once the
    // controller whose knob made it has left.
    if (in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type"))
        == OrvKxPluginEventType::kDeviceDidDisconnectEvent)
        m_face->controllerLeft();
    if (in.contains(QStringLiteral("event"))) {
        const QJsonObject event = in.value(QStringLiteral("event")).toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][event]" << event << type;
        if (type == OrvKxPluginEventType::kDidReceiveSettingsEvent)
            OptivoTimer::after(this, 500, [this] { onBackupCfg(); });
    }
    out.insert(QStringLiteral("success"), true);
}

void PluginKnobOptivoZoom::onBackupCfg()
{
    qCDebug(lcOptivo) << "[PluginKnobOptivoZoom][onBackupCfg]";
    onSetSettingsEvent(m_payload.toJson());
}

QWidget* PluginKnobOptivoZoom::pluginWidget() { return m_face; }
QWidget* PluginKnobOptivoZoom::propertyWidget() { return m_panel; }
QString PluginKnobOptivoZoom::actionTitle() const { return QString(); }
QString PluginKnobOptivoZoom::actionIconFilePath() const { return QString(); }

} // namespace OrvPluginOptivo
