#include "PluginOptivoRtxEffect.h"

#include "OptivoLog.h"
#include "keys/WidgetIconPluginOptivoRtxEffect.h"
#include "keys/WidgetPropertyPluginOptivoRtxEffect.h"

#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

const QString kOnTitle = QStringLiteral("RTX Effect");
const QString kOffTitle = QStringLiteral("RTX Off");
const QString kOnIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_rtx_effect_on.svg");
const QString kOffIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_rtx_effect_off.svg");

const OptivoKeyAction::LogLines kLog{"[PluginOptivoRtxEffect][Preset]", "[PluginOptivoRtxEffect][Payload]",
                                     "[PluginOptivoRtxEffect][Set Settings]",
                                     "[MSG][RtxEffect][setIsConnectState] set connect.",
                                     "[MSG][RtxEffect][setIsConnectState] set NOT CONNECT!"};

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoRtxEffect::PayloadImpl::reset()
{
    titleList = {kOnTitle, kOffTitle};
    actionTitle = titleList.first();
    iconList = {kOnIcon, kOffIcon};
    deviceId.clear();
    deviceName.clear();
    effectId = -1;
    effectName.clear();
    hotkeyFunction = 1;
}

QJsonObject PluginOptivoRtxEffect::PayloadImpl::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("TitleTextOn"), titleList.value(0)},
                       {QStringLiteral("TitleTextOff"), titleList.value(1)},
                       {QStringLiteral("ImageOnFilename"), iconList.value(0)},
                       {QStringLiteral("ImageOffFilename"), iconList.value(1)},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {QStringLiteral("DeviceId"), deviceId},
                       {QStringLiteral("DeviceName"), deviceName},
                       {QStringLiteral("RtxEffectId"), effectId},
                       {QStringLiteral("RtxEffectName"), effectName},
                       {QStringLiteral("HotkeyFun"), hotkeyFunction},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)}};
}

void PluginOptivoRtxEffect::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    const QString on = payload.value(QStringLiteral("TitleTextOn")).toString();
    titleList = {on, payload.value(QStringLiteral("TitleTextOff")).toString()};
    iconList = {payload.value(QStringLiteral("ImageOnFilename")).toString(),
                payload.value(QStringLiteral("ImageOffFilename")).toString()};
    actionTitle = payload.contains(QStringLiteral("actionTitle")) ? payload.value(QStringLiteral("actionTitle")).toString()
                                                                  : on;
    deviceId = payload.value(QStringLiteral("DeviceId")).toString();
    deviceName = payload.value(QStringLiteral("DeviceName")).toString();
    effectId = payload.value(QStringLiteral("RtxEffectId")).toInt();
    effectName = payload.value(QStringLiteral("RtxEffectName")).toString();
    hotkeyFunction = payload.value(QStringLiteral("HotkeyFun")).toInt();
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void PluginOptivoRtxEffect::PayloadImpl::setPreset(const QJsonObject& preset)
{
    titleList = optivoTextsOf(preset.value(QStringLiteral("title list")));
    if (!titleList.isEmpty())
        actionTitle = titleList.first();
    iconList = optivoTextsOf(preset.value(QStringLiteral("icon list")));
    // The key reads entries 0 and 1 of both lists.
    optivoCompleteTo(titleList, {kOnTitle, kOffTitle});
    optivoCompleteTo(iconList, {kOnIcon, kOffIcon});
    if (preset.contains(QStringLiteral("device id")))
        deviceId = preset.value(QStringLiteral("device id")).toString();
    if (preset.contains(QStringLiteral("device name")))
        deviceName = preset.value(QStringLiteral("device name")).toString();
    if (preset.contains(QStringLiteral("RtxEffect id")))
        effectId = preset.value(QStringLiteral("RtxEffect id")).toInt();
    if (preset.contains(QStringLiteral("RtxEffect name")))
        effectName = preset.value(QStringLiteral("RtxEffect name")).toString();
    if (preset.contains(QStringLiteral("hotkey function")))
        hotkeyFunction = preset.value(QStringLiteral("hotkey function")).toInt();
}

// ---- the action -------------------------------------------------------------

PluginOptivoRtxEffect::PluginOptivoRtxEffect(QObject* parent)
    : OptivoKeyAction(kLog, parent),
       m_face(new WidgetIconPluginOptivoRtxEffect()), m_panel(new WidgetPropertyPluginOptivoRtxEffect())
{
}

PluginOptivoRtxEffect::~PluginOptivoRtxEffect()
{
    delete m_face;
    delete m_panel;
}

bool PluginOptivoRtxEffect::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginOptivoRtxEffect::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    return initWithDefault();
}

bool PluginOptivoRtxEffect::initWithPayload(const QJsonObject& payload)
{
    m_payload.setV1Payload(payload);
    return initWithDefault();
}

void PluginOptivoRtxEffect::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
{
    out.insert(QStringLiteral("SDKVersion"), data.SDKVersion);
    out.insert(QStringLiteral("AppVersion"), data.AppVersion);
    out.insert(QStringLiteral("uuid"), data.uuid);
    out.insert(QStringLiteral("titleOn"), data.titleOn);
    out.insert(QStringLiteral("titleOff"), data.titleOff);
    out.insert(QStringLiteral("ImageOnFilename"), data.ImageOnFilename);
    out.insert(QStringLiteral("ImageOffFilename"), data.ImageOffFilename);
    out.insert(QStringLiteral("deviceId"), data.deviceId);
    out.insert(QStringLiteral("deviceName"), data.deviceName);
    out.insert(QStringLiteral("rtxEffectId"), data.effectId);
    out.insert(QStringLiteral("rtxEffectName"), data.effectName);
    out.insert(QStringLiteral("iconFun"), data.iconFun);
}

bool PluginOptivoRtxEffect::initWithDefault()
{
    m_engineData = Data_Optivo();
    m_engineData.SDKVersion = QStringLiteral("1.0");
    m_engineData.AppVersion = QStringLiteral("1.0");
    m_engineData.uuid = m_id;
    m_engineData.titleOn = m_payload.titleList.value(0);
    m_engineData.titleOff = m_payload.titleList.value(1);
    m_engineData.ImageOnFilename = m_payload.iconList.value(0);
    m_engineData.ImageOffFilename = m_payload.iconList.value(1);
    m_engineData.deviceId = m_payload.deviceId;
    m_engineData.deviceName = m_payload.deviceName;
    m_engineData.effectId = m_payload.effectId;
    m_engineData.effectName = m_payload.effectName;
    m_engineData.iconFun = m_payload.hotkeyFunction;
    QJsonObject object;
    BtnData2Jobj(m_engineData, object);
    if (!m_wired) {
        m_wired = true;
        wire();
    }
    m_face->showWidgetIconUi(object);
    m_panel->showWidgetUi(object);
    m_isConnected = false;
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload.displayView);
    m_panel->adjustView(m_payload.displayView);
    m_face->adjustView(m_payload.displayView);
    return true;
}

void PluginOptivoRtxEffect::wire()
{
    wireCameraKey(this, m_face, m_panel, m_payload);
    using Face = WidgetIconPluginOptivoRtxEffect;
    using Panel = WidgetPropertyPluginOptivoRtxEffect;
    connect(m_panel, &Panel::rtxEffectModeChanged, this, &PluginOptivoRtxEffect::onRtxEffectModeChanged);
    connect(m_panel, &Panel::rtxEffectModeChanged, m_face, &Face::onRtxEffectModeChanged);
}

QWidget* PluginOptivoRtxEffect::pluginWidget()
{
    qCDebug(lcOptivo) << "pluginWidget" << "Return plugin widget";
    return m_face;
}

QWidget* PluginOptivoRtxEffect::propertyWidget()
{
    qCDebug(lcOptivo) << "propertyWidget";
    return m_panel;
}

QString PluginOptivoRtxEffect::actionTitle() const { return m_payload.actionTitle; }
QString PluginOptivoRtxEffect::actionIconFilePath() const { return m_payload.iconList.value(0); }

QJsonObject PluginOptivoRtxEffect::payloadJson() const { return m_payload.toJson(); }

void PluginOptivoRtxEffect::linkStateChanged(int state) { m_panel->OptivoStateChanged(state); }

int PluginOptivoRtxEffect::onKeyDownEvent(const QJsonObject&)
{
    return pressDown<true>(m_face, m_payload.titleList);
}

int PluginOptivoRtxEffect::onKeyUpEvent(const QJsonObject&)
{
    return pressUp<true>(m_face, m_payload.iconList);
}

int PluginOptivoRtxEffect::onAppTriggeredEvent(const QJsonObject&)
{
    if (m_isConnected)
        m_face->exeAction();
    return 0;
}

void PluginOptivoRtxEffect::saveProfile(QJsonObject& settings)
{
    m_payload.setV1Payload(settings);
    report();
}

void PluginOptivoRtxEffect::onDeviceIdChanged(QString id, QString name)
{
    m_payload.deviceId = id;
    m_payload.deviceName = name;
    report();
}

void PluginOptivoRtxEffect::onRtxEffectModeChanged(QString mode)
{
    m_payload.effectName = mode;
    m_payload.effectId = 0;
    report();
}

void PluginOptivoRtxEffect::onIconButtonFunctionDidChanged(int function)
{
    m_payload.hotkeyFunction = function;
    report();
}

void PluginOptivoRtxEffect::onImageDidChange(const QString& imagePath)
{
    m_payload.iconList[0] = imagePath;
    report();
}

void PluginOptivoRtxEffect::onImageOffDidChange(const QString& imagePath)
{
    m_payload.iconList[1] = imagePath;
    report();
}

} // namespace OrvPluginOptivo
