#include "PluginOptivoFilter.h"

#include "OptivoLog.h"
#include "keys/WidgetIconPluginOptivoFilter.h"
#include "keys/WidgetPropertyPluginOptivoFilter.h"

#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

const QString kOnTitle = QStringLiteral("Filter");
const QString kOffTitle = QStringLiteral("Filter Off");
const QString kOnIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_filter_on.svg");
const QString kOffIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_filter_off.svg");

const OptivoKeyAction::LogLines kLog{"[PluginOptivoFilter][Preset]", "[PluginOptivoFilter][Payload]",
                                     "[PluginOptivoFilter][Set Settings]",
                                     "[MSG][Filter][setIsConnectState] set connect.",
                                     "[MSG][Filter][setIsConnectState] set NOT CONNECT!"};

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoFilter::PayloadImpl::reset()
{
    titleList = {kOnTitle, kOffTitle};
    actionTitle = titleList.first();
    iconList = {kOnIcon, kOffIcon};
    deviceId.clear();
    deviceName.clear();
    hotkeyFunction = 1;
}

QJsonObject PluginOptivoFilter::PayloadImpl::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("TitleTextOn"), titleList.value(0)},
                       {QStringLiteral("TitleTextOff"), titleList.value(1)},
                       {QStringLiteral("ImageOnFilename"), iconList.value(0)},
                       {QStringLiteral("ImageOffFilename"), iconList.value(1)},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {QStringLiteral("DeviceId"), deviceId},
                       {QStringLiteral("DeviceName"), deviceName},
                       {QStringLiteral("HotkeyFun"), hotkeyFunction},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)}};
}

void PluginOptivoFilter::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    const QString on = payload.value(QStringLiteral("TitleTextOn")).toString();
    titleList = {on, payload.value(QStringLiteral("TitleTextOff")).toString()};
    iconList = {payload.value(QStringLiteral("ImageOnFilename")).toString(),
                payload.value(QStringLiteral("ImageOffFilename")).toString()};
    actionTitle = payload.contains(QStringLiteral("actionTitle")) ? payload.value(QStringLiteral("actionTitle")).toString()
                                                                  : on;
    deviceId = payload.value(QStringLiteral("DeviceId")).toString();
    deviceName = payload.value(QStringLiteral("DeviceName")).toString();
    hotkeyFunction = payload.value(QStringLiteral("HotkeyFun")).toInt();
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void PluginOptivoFilter::PayloadImpl::setPreset(const QJsonObject& preset)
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
    if (preset.contains(QStringLiteral("hotkey function")))
        hotkeyFunction = preset.value(QStringLiteral("hotkey function")).toInt();
}

// ---- the action -------------------------------------------------------------

PluginOptivoFilter::PluginOptivoFilter(QObject* parent)
    : OptivoKeyAction(kLog, parent),
       m_face(new WidgetIconPluginOptivoFilter()), m_panel(new WidgetPropertyPluginOptivoFilter())
{
}

PluginOptivoFilter::~PluginOptivoFilter()
{
    delete m_face;
    delete m_panel;
}

bool PluginOptivoFilter::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginOptivoFilter::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    return initWithDefault();
}

bool PluginOptivoFilter::initWithPayload(const QJsonObject& payload)
{
    m_payload.setV1Payload(payload);
    return initWithDefault();
}

void PluginOptivoFilter::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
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
    out.insert(QStringLiteral("iconFun"), data.iconFun);
}

bool PluginOptivoFilter::initWithDefault()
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
    return true;
}

QWidget* PluginOptivoFilter::pluginWidget()
{
    qCDebug(lcOptivo) << "pluginWidget" << "Return plugin widget";
    return m_face;
}

QWidget* PluginOptivoFilter::propertyWidget()
{
    qCDebug(lcOptivo) << "propertyWidget";
    return m_panel;
}

QString PluginOptivoFilter::actionTitle() const { return m_payload.actionTitle; }
QString PluginOptivoFilter::actionIconFilePath() const { return m_payload.iconList.value(0); }

QJsonObject PluginOptivoFilter::payloadJson() const { return m_payload.toJson(); }

void PluginOptivoFilter::linkStateChanged(int state) { m_panel->OptivoStateChanged(state); }

int PluginOptivoFilter::onKeyDownEvent(const QJsonObject&)
{
    return pressDown<true>(m_face, m_payload.titleList);
}

int PluginOptivoFilter::onKeyUpEvent(const QJsonObject&)
{
    return pressUp<true>(m_face, m_payload.iconList);
}

int PluginOptivoFilter::onAppTriggeredEvent(const QJsonObject&)
{
    if (m_isConnected)
        m_face->exeAction();
    return 0;
}

void PluginOptivoFilter::saveProfile(QJsonObject& settings)
{
    m_payload.setV1Payload(settings);
    report();
}

void PluginOptivoFilter::onDeviceIdChanged(QString id, QString name)
{
    m_payload.deviceId = id;
    m_payload.deviceName = name;
    report();
}

void PluginOptivoFilter::onIconButtonFunctionDidChanged(int function)
{
    m_payload.hotkeyFunction = function;
    report();
}

void PluginOptivoFilter::onImageDidChange(const QString& imagePath)
{
    m_payload.iconList[0] = imagePath;
    report();
}

void PluginOptivoFilter::onImageOffDidChange(const QString& imagePath)
{
    m_payload.iconList[1] = imagePath;
    report();
}

} // namespace OrvPluginOptivo
