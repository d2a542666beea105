#include "PluginOptivoEffect.h"

#include "OptivoLog.h"
#include "keys/WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetPropertyPluginOptivoEffect.h"

#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

const QString kOnTitle = QStringLiteral("Effect");
const QString kOffTitle = QStringLiteral("Effect Off");
const QString kOnIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_effect_on.svg");
const QString kOffIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_effect_off.svg");

const OptivoKeyAction::LogLines kLog{"[PluginOptivoEffect][Preset]", "[PluginOptivoEffect][Payload]",
                                     "[PluginOptivoEffect][Set Settings]",
                                     "[MSG][Effect][setIsConnectState] set connect.",
                                     "[MSG][Effect][setIsConnectState] set NOT CONNECT!"};

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoEffect::PayloadImpl::reset()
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

QJsonObject PluginOptivoEffect::PayloadImpl::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("TitleTextOn"), titleList.value(0)},
                       {QStringLiteral("TitleTextOff"), titleList.value(1)},
                       {QStringLiteral("ImageOnFilename"), iconList.value(0)},
                       {QStringLiteral("ImageOffFilename"), iconList.value(1)},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {QStringLiteral("DeviceId"), deviceId},
                       {QStringLiteral("DeviceName"), deviceName},
                       {QStringLiteral("EffectId"), effectId},
                       {QStringLiteral("EffectName"), effectName},
                       {QStringLiteral("HotkeyFun"), hotkeyFunction},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)}};
}

void PluginOptivoEffect::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    const QString on = payload.value(QStringLiteral("TitleTextOn")).toString();
    titleList = {on, payload.value(QStringLiteral("TitleTextOff")).toString()};
    iconList = {payload.value(QStringLiteral("ImageOnFilename")).toString(),
                payload.value(QStringLiteral("ImageOffFilename")).toString()};
    actionTitle = payload.contains(QStringLiteral("actionTitle")) ? payload.value(QStringLiteral("actionTitle")).toString()
                                                                  : on;
    deviceId = payload.value(QStringLiteral("DeviceId")).toString();
    deviceName = payload.value(QStringLiteral("DeviceName")).toString();
    effectId = payload.value(QStringLiteral("EffectId")).toInt();
    effectName = payload.value(QStringLiteral("EffectName")).toString();
    hotkeyFunction = payload.value(QStringLiteral("HotkeyFun")).toInt();
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void PluginOptivoEffect::PayloadImpl::setPreset(const QJsonObject& preset)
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
    if (preset.contains(QStringLiteral("Effect id")))
        effectId = preset.value(QStringLiteral("Effect id")).toInt();
    if (preset.contains(QStringLiteral("Effect name")))
        effectName = preset.value(QStringLiteral("Effect name")).toString();
    if (preset.contains(QStringLiteral("hotkey function")))
        hotkeyFunction = preset.value(QStringLiteral("hotkey function")).toInt();
}

// ---- the action -------------------------------------------------------------

PluginOptivoEffect::PluginOptivoEffect(QObject* parent)
    : OptivoKeyAction(kLog, parent),
       m_face(new WidgetIconPluginOptivoEffect()), m_panel(new WidgetPropertyPluginOptivoEffect())
{
}

PluginOptivoEffect::~PluginOptivoEffect()
{
    delete m_face;
    delete m_panel;
}

bool PluginOptivoEffect::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginOptivoEffect::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    return initWithDefault();
}

bool PluginOptivoEffect::initWithPayload(const QJsonObject& payload)
{
    m_payload.setV1Payload(payload);
    return initWithDefault();
}

void PluginOptivoEffect::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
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
    out.insert(QStringLiteral("effectId"), data.effectId);
    out.insert(QStringLiteral("effectName"), data.effectName);
    out.insert(QStringLiteral("iconFun"), data.iconFun);
}

bool PluginOptivoEffect::initWithDefault()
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
    m_face->showWidgetIconUi(object);
    m_panel->showWidgetUi(object);
    m_isConnected = false;
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload.displayView);
    m_panel->adjustView(m_payload.displayView);
    m_face->adjustView(m_payload.displayView);
    if (m_wired)
        return true;
    m_wired = true;

    wireCameraKey(this, m_face, m_panel, m_payload);
    using Face = WidgetIconPluginOptivoEffect;
    using Panel = WidgetPropertyPluginOptivoEffect;
    connect(m_panel, &Panel::faceEffectTypeChanged, this, &PluginOptivoEffect::onFaceEffectTypeChanged);
    connect(m_panel, &Panel::faceEffectTypeChanged, m_face, &Face::onFaceEffectTypeChanged);
    return true;
}

QWidget* PluginOptivoEffect::pluginWidget()
{
    qCDebug(lcOptivo) << "pluginWidget" << "Return plugin widget";
    return m_face;
}

QWidget* PluginOptivoEffect::propertyWidget()
{
    qCDebug(lcOptivo) << "propertyWidget";
    return m_panel;
}

QString PluginOptivoEffect::actionTitle() const { return m_payload.actionTitle; }
QString PluginOptivoEffect::actionIconFilePath() const { return m_payload.iconList.value(0); }

QJsonObject PluginOptivoEffect::payloadJson() const { return m_payload.toJson(); }

void PluginOptivoEffect::linkStateChanged(int state) { m_panel->OptivoStateChanged(state); }

int PluginOptivoEffect::onKeyDownEvent(const QJsonObject&)
{
    return pressDown<true>(m_face, m_payload.titleList);
}

int PluginOptivoEffect::onKeyUpEvent(const QJsonObject&)
{
    return pressUp<true>(m_face, m_payload.iconList);
}

int PluginOptivoEffect::onAppTriggeredEvent(const QJsonObject&)
{
    if (m_isConnected)
        m_face->exeAction();
    return 0;
}

void PluginOptivoEffect::saveProfile(QJsonObject& settings)
{
    m_payload.setV1Payload(settings);
    report();
}

void PluginOptivoEffect::onDeviceIdChanged(QString id, QString name)
{
    m_payload.deviceId = id;
    m_payload.deviceName = name;
    report();
}

void PluginOptivoEffect::onFaceEffectTypeChanged(QString name, int id)
{
    m_payload.effectName = name;
    m_payload.effectId = id;
    report();
}

void PluginOptivoEffect::onIconButtonFunctionDidChanged(int function)
{
    m_payload.hotkeyFunction = function;
    report();
}

void PluginOptivoEffect::onImageDidChange(const QString& imagePath)
{
    m_payload.iconList[0] = imagePath;
    report();
}

void PluginOptivoEffect::onImageOffDidChange(const QString& imagePath)
{
    m_payload.iconList[1] = imagePath;
    report();
}

} // namespace OrvPluginOptivo
