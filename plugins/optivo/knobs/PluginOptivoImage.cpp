#include "PluginOptivoImage.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"
#include "engine/OptivoClient.h"
#include "knobs/PluginOptivoImageKeyword.h"
#include "knobs/WidgetIconOptivoImage.h"
#include "knobs/WidgetPropertyOptivoImage.h"

#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QScopeGuard>
#include <QtGui/QColor>

namespace OrvPluginOptivo {

namespace Keyword = PluginOptivoImageKeyword;

namespace {

const QString kDefaultTitle = QStringLiteral("Video");
const QString kDefaultColor = QStringLiteral("#ff0000");
// The write the slider's moves are gathered into, at most one per period.
constexpr int kDelayedWriteMs = 300;

void appendTitles(QStringList& list, const QJsonValue& value, bool log)
{
    for (const QJsonValue& v : value.toArray()) {
        if (log)
            qCDebug(lcOptivo) << "[PluginOptivoImage][Payload] title" << v.toString();
        list.append(v.toString());
    }
}

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoImage::PayloadImpl::reset()
{
    titleList = {kDefaultTitle};
    color = kDefaultColor;
    deviceId = QLatin1String("");
    deviceName = QLatin1String("");
    propertyName = QString();
}

QJsonObject PluginOptivoImage::PayloadImpl::toJson() const
{
    return QJsonObject{{Keyword::k0, version},    {Keyword::k1, QJsonArray::fromStringList(titleList)},
                       {Keyword::k2, color},      {Keyword::k3, deviceId},
                       {Keyword::k4, deviceName}, {Keyword::k5, propertyName}};
}

void PluginOptivoImage::PayloadImpl::setV1Payload(const QJsonObject& p)
{
    appendTitles(titleList, p.value(Keyword::k1), true);
    color = p.value(Keyword::k2).toString();
    deviceId = p.value(Keyword::k3).toString();
    deviceName = p.value(Keyword::k4).toString();
    propertyName = p.value(Keyword::k5).toString();
}

void PluginOptivoImage::PayloadImpl::setPreset(const QJsonObject& p)
{
    appendTitles(titleList, p.value(Keyword::k1), false);
    color = p.value(Keyword::k2).toString();
    deviceId = p.value(Keyword::k3).toString();
    deviceName = p.value(Keyword::k4).toString();
    propertyName = p.value(Keyword::k5).toString();
}

// ---- the action -------------------------------------------------------------

PluginOptivoImage::PluginOptivoImage(QObject* parent)
    : KXPlugin(parent), m_pluginWidget(new WidgetIconOptivoImage()), m_propertyWidget(new WidgetPropertyOptivoImage()),
      m_knobDelegate(new KxPluginKnobDelegate())
{
    m_warnings = {tr("LAB_KNOB_OPTIVO_ERROR_LAUNCH"), tr("LAB_OPTIVO_SOFTWARE_UPDATE_CAM"),
                  tr("LAB_OPTIVO_ERROR_THIRD_PARTY"), tr("LAB_OPTIVO_ERROR_NOT_SUPPORT_AR"),
                  tr("LAB_KNOB_OPTIVO_ERROR_CHANGE")};
    m_basicProperties = {QStringLiteral("brightness"), QStringLiteral("contrast"), QStringLiteral("hue"),
                         QStringLiteral("saturation"), QStringLiteral("sharpness")};
    m_propertyTitles = {{QStringLiteral("brightness"), tr("LAB_KNOB_OPTIVO_BRIGHTNESS")},
                        {QStringLiteral("contrast"), tr("LAB_KNOB_OPTIVO_CONTRAST")},
                        {QStringLiteral("hue"), tr("LAB_KNOB_OPTIVO_HUE")},
                        {QStringLiteral("sharpness"), tr("LAB_KNOB_OPTIVO_SHARPNESS")},
                        {QStringLiteral("saturation"), tr("LAB_KNOB_OPTIVO_SATURATION")}};
    m_advanceOptions = {QStringLiteral("whiteBalance"), QStringLiteral("exposure")};
    m_pluginWidget->setKnobMinimum(0);
    m_pluginWidget->setKnobMaximum(100);
    m_pluginWidget->setKnobValue(50);
    m_connector = OptivoClient::getInstance()->getOptivoConnector();
    m_messageIdBase = quint32(m_connector->getObjId() * 1000);
}

PluginOptivoImage::~PluginOptivoImage()
{
    qCDebug(lcOptivo) << "[PluginOptivoImage]"
                      << "I'm done";
    OptivoCameraSelection::leave(this);
    delete m_knobDelegate;
    delete m_propertyWidget;
    delete m_pluginWidget;
    m_connector.reset();
}

bool PluginOptivoImage::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcOptivo) << "[PluginOptivoImage][init]" << settings;
    m_id = id;
    m_propertyWidget->setAdvanceOptions(m_advanceOptions);
    // Once: an action initialised again would otherwise take every host
    // message, panel edit and engine reply twice.
    if (!m_wired) {
        m_wired = true;
        connect(m_knobDelegate, &KxPluginKnobDelegate::response, this, &PluginOptivoImage::onHostMessage);
        connectWithPropertyWidget();
        connectWithOptivoSocket();
    }
    initResponseHandlers();
    m_knobDelegate->connectToServer();
    if (m_connector->bIsConnected()) {
        executeTask(GET_API_VERSION);
        warningOccurredDisplay();
        executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST);
    } else {
        warningOccurredDisplay();
        m_connector->ConnectToOptivo();
    }
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        qCDebug(lcOptivo) << "Init with Payload" << settings.value(QStringLiteral("payload"));
        return initWithPayload(settings.value(QStringLiteral("payload")).toObject());
    }
    return init(id);
}

bool PluginOptivoImage::init(const QString&)
{
    return initWithDefault();
}

bool PluginOptivoImage::initWithDefault()
{
    m_payload.reset();
    onSyncUI();
    return true;
}

bool PluginOptivoImage::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcOptivo) << "Coming Payload" << payload << payload.value(Keyword::k1)
                      << payload.value(QStringLiteral("iconlist"));
    m_payload.setV1Payload(payload);
    onSyncUI();
    return true;
}

bool PluginOptivoImage::initWithPreset(const QJsonObject& preset)
{
    if (preset.isEmpty())
        return initWithDefault();
    m_payload.setPreset(preset);
    onSyncUI();
    return true;
}

int PluginOptivoImage::onSyncUI()
{
    m_propertyWidget->setKnobTitles(m_payload.titleList);
    m_pluginWidget->setTitle(m_payload.titleList.value(0));
    const QColor color(m_payload.color);
    m_propertyWidget->setKnobColor(color);
    m_pluginWidget->setKnobColor(color);
    return 0;
}

void PluginOptivoImage::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    // A change that waits for the camera's value is not made once the
    // controller whose knob made it has left.
    if (in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type"))
        == OrvKxPluginEventType::kDeviceDidDisconnectEvent)
        dropWaitingChanges("the controller left", false);
    out.insert(QStringLiteral("success"), true);
}

QWidget* PluginOptivoImage::pluginWidget()
{
    return m_pluginWidget;
}
QWidget* PluginOptivoImage::propertyWidget()
{
    return m_propertyWidget;
}
QString PluginOptivoImage::actionTitle() const
{
    return QString();
}
QString PluginOptivoImage::actionIconFilePath() const
{
    return QString();
}

int PluginOptivoImage::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject message{
        {QStringLiteral("target"), m_id},
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                              {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                              {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                              {QStringLiteral("payload"), payload}}}};
    qCDebug(lcOptivo) << "[PluginOptivoImage][Update Payload]" << message;
    emit eventSent(message);
    return 0;
}

// ---- host messages ----------------------------------------------------------

QJsonObject PluginOptivoImage::knobParams() const
{
    return QJsonObject{{QStringLiteral("pluginId"), m_id}};
}

void PluginOptivoImage::notifyDeviceCurrentValue()
{
    QJsonObject params = knobParams();
    m_hostKnobValue = m_videoProperties.value(m_payload.propertyName).value;
    params.insert(QStringLiteral("value"), m_hostKnobValue);
    m_knobDelegate->updateKnobValue(params);
}

void PluginOptivoImage::notifyDeviceKnobIntrinsicData()
{
    qCDebug(lcOptivo) << "Notify Device Knob Data" << m_knobMinimum << m_knobMaximum << m_knobValue << m_knobStep
                      << m_payload.propertyName;
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("minimum"), m_knobMinimum);
    params.insert(QStringLiteral("maximum"), m_knobMaximum);
    params.insert(QStringLiteral("value"), m_knobValue);
    params.insert(QStringLiteral("step"), m_knobStep);
    m_hostKnobValue = m_knobValue;
    m_knobDelegate->updateKnobIntrinsicData(params);
}

void PluginOptivoImage::notifyDeviceCurrentColor()
{
    QJsonObject params = knobParams();
    params.insert(QStringLiteral("color"), m_payload.color);
    m_knobDelegate->updateKnobColor(params);
}

void PluginOptivoImage::onHostMessage(const QJsonObject& message)
{
    PluginKnobOptivoKey::dispatch(m_responseHandlers, message);
}

bool PluginOptivoImage::addressedToMe(const QJsonObject& message) const
{
    return PluginKnobOptivoKey::addressedTo(message, m_id);
}

// ---- the panel --------------------------------------------------------------

void PluginOptivoImage::connectWithPropertyWidget()
{
    using Panel = WidgetPropertyOptivoImage;
    connect(m_propertyWidget, &Panel::propertyParamChanged, this, &PluginOptivoImage::onPropertyParamChanged);
    connect(m_propertyWidget, &Panel::settingButtonClicked, this,
            [this] { m_knobDelegate->launchHardwareSettingPage(); });
    connect(m_propertyWidget, &Panel::sliderValueChanged, this, &PluginOptivoImage::onSliderValueChanged);
    connect(m_propertyWidget, &Panel::autoStateChanged, this, &PluginOptivoImage::onAutoStateChanged);
}

void PluginOptivoImage::onPropertyParamChanged(const QString& name, const QVariant& value)
{
    if (name == Keyword::k1) {
        const QVariantList list = value.toList();
        if (list.size() < 2) {
            qCWarning(lcOptivo) << "The payload value should include more than 2 parameters" << value;
            return;
        }
        qCDebug(lcOptivo) << "Parameter TitleList Changed" << list.at(0).toInt() << list.at(1).toString();
        if (m_payload.titleList.isEmpty())
            m_payload.titleList.append(QString());
        m_payload.titleList[0] = list.at(1).toString();
        m_pluginWidget->setTitle(m_payload.titleList.first());
        onSetSettingsEvent(m_payload.toJson());
    } else if (name == Keyword::k2) {
        const QColor color = value.value<QColor>();
        m_pluginWidget->setKnobColor(color);
        m_payload.color = color.name();
        onSetSettingsEvent(m_payload.toJson());
        notifyDeviceCurrentColor();
    } else if (name == Keyword::k3) {
        const QVariantList list = value.toList();
        if (list.size() < 2) {
            qCWarning(lcOptivo) << "[PluginOptivoImage] a device choice needs its name and id" << value;
            return;
        }
        m_payload.deviceName = list.at(0).toString();
        m_payload.deviceId = list.at(1).toString();
        // The values of the table are the other camera's.
        m_valueKnown = false;
        dropWaitingChanges("another camera was picked");
        onSetSettingsEvent(m_payload.toJson());
        warningOccurredDisplay();
        m_syncState = SYNCING;
        executeTask(GET_SUPPORT_VIDEO_PROPERTY);
    } else if (name == Keyword::k5) {
        m_payload.propertyName = value.toString();
        m_valueKnown = false;
        dropWaitingChanges("another property was picked");
        m_syncState = SYNCING;
        m_propertyChangedByUser = true;
        executeTask(GET_VIDEO_PROPERTY);
        onSetSettingsEvent(m_payload.toJson());
    }
}

void PluginOptivoImage::onSliderValueChanged(int value)
{
    m_pluginWidget->setKnobValue(value);
    m_propertyWidget->setParameterValue(value);
    if (OptivoVideoProperty* p = selectedProperty())
        p->value = value;
    if (changeWaitsForValue() && m_valueRead.reading()) {
        // The value it sets, written once the camera's value is read.
        m_valueRead.set(value);
    } else if (!valueKnown()) {
        noteChangesDropped(true, "the camera's value cannot be read now");
    } else {
        setEchoGuard(value);
        if (!m_delayedUpdatePending) {
            m_delayedUpdatePending = true;
            OptivoTimer::after(this, kDelayedWriteMs, [this] { onDelayUpdateOptivoAppData(); });
        }
    }
    m_knobValue = value;
    notifyDeviceCurrentValue();
}

void PluginOptivoImage::onDelayUpdateOptivoAppData()
{
    m_delayedUpdatePending = false;
    writeSelectedProperty();
}

void PluginOptivoImage::onAutoStateChanged(bool automatic)
{
    OptivoVideoProperty* p = selectedProperty();
    if (!p || p->isAuto == automatic)
        return;
    p->isAuto = automatic;
    if (automatic)
        m_pluginWidget->showIcon();
    else
        m_pluginWidget->hideIcon();
    if (changeWaitsForValue() && m_valueRead.reading()) {
        m_autoWaiting = automatic;
        m_valueRead.keep();
    } else if (!valueKnown()) {
        noteChangesDropped(true, "the camera's value cannot be read now");
    } else {
        writeSelectedProperty();
    }
    m_propertyWidget->setAuto(automatic);
}

// ---- readiness ----------------------------------------------------------------

void PluginOptivoImage::warningOccurredDisplay()
{
    const auto noted = qScopeGuard([this] {
        if (!m_ready) {
            // The camera's value is read again once it can be.
            m_valueKnown = false;
            dropWaitingChanges("the engine or the camera is not ready");
        }
        noteTurnReadiness();
    });
    qCDebug(lcOptivo) << "Show warning strings";
    m_ready = false;
    if (!m_connector)
        return;
    int warning = -1;
    if (!m_connector->bIsConnected())
        warning = 0;
    else if (!m_apiVersionSupported)
        warning = 1;
    else if (!m_graphRunning)
        warning = 2;
    else if (!m_profileModeSupported)
        warning = 3;
    if (warning >= 0) {
        m_propertyWidget->disableOptions();
    } else if (m_devices.contains(m_payload.deviceId)) {
        m_propertyWidget->hideWarning();
        m_propertyWidget->enableOptions();
        executeTask(SYNC_CURRENT_PROPERTY);
        m_ready = true;
        return;
    } else {
        warning = 4;
        m_propertyWidget->enableOptionsPartial();
    }
    m_propertyWidget->showWarning(m_warnings.value(warning));
    m_pluginWidget->setKnobValue(0);
    m_pluginWidget->hideIcon();
}

void PluginOptivoImage::updateWidgetIconByDisableState(const OptivoVideoProperty& p)
{
    if (p.disabled) {
        m_pluginWidget->presetDisableIcon();
        m_pluginWidget->showIcon();
        m_pluginWidget->setKnobValue(100);
        m_pluginWidget->setKnobColor(QColor(QStringLiteral("#000000")));
    } else {
        m_pluginWidget->presetAutoIcon();
        m_pluginWidget->setKnobValue(p.value);
        m_pluginWidget->setKnobColor(QColor(m_payload.color));
    }
}

} // namespace OrvPluginOptivo
