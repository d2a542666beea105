#include "WidgetIconKnobOptivoZoom.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"

#include <QtCore/QJsonDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace OrvPluginOptivo {

WidgetIconKnobOptivoZoom::WidgetIconKnobOptivoZoom(QWidget* parent) : OptivoCameraKeyFace(parent)
{
    m_requestsBlocked = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_gauge = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_gauge->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_gauge);
    setKnobValue(kMinimum);
    joinConnector();
}

WidgetIconKnobOptivoZoom::~WidgetIconKnobOptivoZoom() = default;

void WidgetIconKnobOptivoZoom::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    const int value = payload.value(QStringLiteral("value")).toInt();
    if (value >= m_knobMinimum && value <= m_knobMaximum)
        setKnobValue(value);
    updateRunTimeUi();
}

void WidgetIconKnobOptivoZoom::setKnobValue(int value)
{
    m_knobValue = value;
    m_gauge->setText(QString::number(value));
}

void WidgetIconKnobOptivoZoom::setTitle(const QString& title) { m_title->setText(title); }
QString WidgetIconKnobOptivoZoom::title() const { return m_title->text(); }

void WidgetIconKnobOptivoZoom::setKnobColor(const QColor& color)
{
    m_color = color;
    if (color.isValid())
        m_gauge->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
}

int WidgetIconKnobOptivoZoom::readyState() const
{
    return m_devices.contains(m_deviceId) && m_zoomSupported ? Ready : Missing;
}

void WidgetIconKnobOptivoZoom::showLook()
{
    if (m_runState != m_lastReported) {
        m_lastReported = m_runState;
        emit connectStateChange(m_runState);
        emit optivoStateChanged(m_runState);
    }
}

void WidgetIconKnobOptivoZoom::setUnavailableMark(bool unavailable) { setEnabled(!unavailable); }

void WidgetIconKnobOptivoZoom::sendRequestToSetValue()
{
    if (m_runState != Ready || m_setValueScheduled)
        return;
    m_setValueScheduled = true;
    OptivoTimer::after(this, 200, [this] { onDelayUpdateOptivoAppData(); });
}

void WidgetIconKnobOptivoZoom::onDelayUpdateOptivoAppData()
{
    m_setValueScheduled = false;
    if (m_currentDeviceId != m_deviceId) {
        m_deviceSwitchPending = true;
        sendOptivoRequest(QStringLiteral("setCurrentDevice"), QString::number(kSetCurrentDevice),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}});
        return;
    }
    sendZoom(m_knobValue);
}

void WidgetIconKnobOptivoZoom::sendZoom(int value)
{
    sendOptivoRequest(QStringLiteral("setZoomValue"), QString::number(kSetZoomValue),
                      QJsonObject{{QStringLiteral("id"), m_deviceId},
                                  {QStringLiteral("value"), std::clamp(value, int(kMinimum), int(kMaximum))}});
}

void WidgetIconKnobOptivoZoom::knobClicked()
{
    if (m_runState != Ready)
        return;
    setKnobValue(kMinimum);
    emit updateValue(kMinimum);
    sendZoom(kMinimum);
}

void WidgetIconKnobOptivoZoom::sendSupportReply(bool supported)
{
    QJsonObject reply{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("support"), supported}};
    handleOwnReply(kSupportReply, reply, true);
}

// The engine has no zoom query: the face answers itself with the reply the
// engine would give, so a listed camera is usable.
void WidgetIconKnobOptivoZoom::sendSupportRequest()
{
    emit updateSupportFunctionEx();
    sendSupportReply(true);
}

void WidgetIconKnobOptivoZoom::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
    m_changeDeviceProcess = true;
    OptivoTimer::after(this, 100, [this] { sendSupportRequest(); });
}

void WidgetIconKnobOptivoZoom::handleSupportFunctions(const QList<bool>&)
{
    m_zoomSupported = true;
    emit replyRequest(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                  {QStringLiteral("data"), true}})
            .toJson(QJsonDocument::Indented)));
    updateRunTimeUi();
}

// The connector's notice of the engine's change event for this face's camera.
void WidgetIconKnobOptivoZoom::handleOwnNotice(const QString& type)
{
    if (type == QLatin1String("EventZoomParamChange"))
        sendOptivoRequest(QStringLiteral("getZoomValue"), QString::number(kGetZoomValue),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconKnobOptivoZoom::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    switch (local) {
    case kSetCurrentDevice:
        if (ok && m_deviceSwitchPending) {
            m_deviceSwitchPending = false;
            setKnobValue(m_knobValue);
            sendZoom(m_knobValue);
        }
        break;
    case kSupportReply:
        m_zoomSupported = reply.value(QStringLiteral("support")).toBool();
        emit replyRequest(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                      {QStringLiteral("data"), m_zoomSupported}})
                .toJson(QJsonDocument::Indented)));
        if (m_changeDeviceProcess)
            sendOptivoRequest(QStringLiteral("getZoomValue"), QString::number(kGetZoomValue),
                              QJsonObject{{QStringLiteral("id"), m_deviceId}});
        else
            updateRunTimeUi();
        break;
    case kGetZoomValue: {
        m_changeDeviceProcess = false;
        if (!ok)
            break;
        const int value = reply.value(QStringLiteral("value")).toInt(-1);
        if (value < kMinimum || value > kMaximum)
            break;
        // A value the user just set wins over the engine's older one.
        if (m_userValue >= 0 && m_userValue != value && m_setValueScheduled)
            break;
        m_userValue = -1;
        setKnobValue(value);
        emit updateValue(value);
        updateRunTimeUi();
        break;
    }
    default:
        break;
    }
}

} // namespace OrvPluginOptivo
