#include "WidgetIconKnobOptivoFocus.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"

#include <QtCore/QJsonDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace OrvPluginOptivo {

namespace {

const QStringList kModeNames{QStringLiteral("manual"), QStringLiteral("auto"), QStringLiteral("once")};

QString indented(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)); }

} // namespace

WidgetIconKnobOptivoFocus::WidgetIconKnobOptivoFocus(QWidget* parent) : OptivoCameraKeyFace(parent)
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

WidgetIconKnobOptivoFocus::~WidgetIconKnobOptivoFocus() = default;

bool WidgetIconKnobOptivoFocus::request(const QString& type, int local, QJsonObject params)
{
    params.insert(QStringLiteral("id"), m_deviceId);
    return sendOptivoRequest(type, QString::number(local), params);
}

void WidgetIconKnobOptivoFocus::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    const int value = payload.value(QStringLiteral("value")).toInt();
    if (value >= kMinimum && value <= kMaximum)
        setKnobValue(value);
    updateRunTimeUi();
}

void WidgetIconKnobOptivoFocus::setKnobValue(int value)
{
    m_knobValue = std::clamp(value, int(kMinimum), int(kMaximum));
    m_gauge->setText(QString::number(m_knobValue));
}

void WidgetIconKnobOptivoFocus::setTitleList(const QStringList& titles)
{
    m_titles = titles;
    updateTitle();
}

QString WidgetIconKnobOptivoFocus::title() const { return m_title->text(); }

// Titles: entry 0 fixed, 1 auto, 2 manual.
void WidgetIconKnobOptivoFocus::updateTitle()
{
    const int entry = m_focusMode == 2 ? 0 : m_focusMode == 1 ? 1 : 2;
    m_title->setText(m_titles.value(entry));
}

void WidgetIconKnobOptivoFocus::setKnobColor(const QColor& color)
{
    m_color = color;
    if (color.isValid())
        m_gauge->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
}

int WidgetIconKnobOptivoFocus::toEngine(int knob) const
{
    const int e = m_focusMin + std::max(0, int(std::lround((knob - 1) * m_focusScale)));
    return std::min(e, m_focusMax);
}

int WidgetIconKnobOptivoFocus::toKnob(int engine) const
{
    const int v = std::clamp(engine, std::min(m_focusMin, m_focusMax), std::max(m_focusMin, m_focusMax));
    const int k = int(std::lround((v - m_focusMin) / m_focusScale)) + 1;
    return std::clamp(k, int(kMinimum), int(kMaximum));
}

int WidgetIconKnobOptivoFocus::readyState() const
{
    return m_devices.contains(m_deviceId) && m_focusSupported ? Ready : Missing;
}

void WidgetIconKnobOptivoFocus::showLook()
{
    updateTitle();
    if (m_runState != m_lastReported) {
        m_lastReported = m_runState;
        emit connectStateChange(m_runState);
        emit optivoStateChanged(m_runState);
    }
}

void WidgetIconKnobOptivoFocus::setUnavailableMark(bool unavailable) { setEnabled(!unavailable); }

void WidgetIconKnobOptivoFocus::sendRequestToSetValue()
{
    if (m_runState != Ready)
        return;
    if (m_focusMode != 0) {
        // A turn takes the camera to manual focus at once.
        m_focusMode = 0;
        updateTitle();
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusMode")},
                                               {QStringLiteral("data"), 0}}));
        emit focusModeChanged(0);
        setSubFunctionMode(0);
    }
    if (m_setValueScheduled)
        return;
    m_setValueScheduled = true;
    OptivoTimer::after(this, 200, [this] { onDelayUpdateOptivoAppData(); });
}

void WidgetIconKnobOptivoFocus::onDelayUpdateOptivoAppData()
{
    m_setValueScheduled = false;
    if (m_currentDeviceId != m_deviceId) {
        m_deviceSwitchPending = true;
        request(QStringLiteral("setCurrentDevice"), kSetCurrentDevice);
        return;
    }
    sendValue();
}

void WidgetIconKnobOptivoFocus::sendValue()
{
    // Nothing is written before the camera's range is known.
    if (!rangeKnown())
        return;
    const int value = toEngine(m_knobValue);
    qCDebug(lcOptivo) << "[WidgetIconKnobOptivoFocus] knob" << m_knobValue << "engine" << value;
    request(QStringLiteral("setManualFocusValue"), kSetManualFocusValue, QJsonObject{{QStringLiteral("value"), value}});
}

void WidgetIconKnobOptivoFocus::knobClicked()
{
    if (m_runState != Ready)
        return;
    m_focusMode = 1;
    updateTitle();
    updateRunTimeUi();
    emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusMode")},
                                           {QStringLiteral("data"), 1}}));
    emit focusModeChanged(1);
    setSubFunctionMode(1);
}

void WidgetIconKnobOptivoFocus::setSubFunctionMode(int mode)
{
    request(QStringLiteral("setFocusMode"), kSetFocusMode,
            QJsonObject{{QStringLiteral("mode"), mode >= 0 && mode <= 2 ? kModeNames.at(mode) : QString()}});
}

void WidgetIconKnobOptivoFocus::onFocusModeChanged(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    setSubFunctionMode(mode);
}

void WidgetIconKnobOptivoFocus::onRefocus()
{
    onFocusModeChanged(1);
    m_refocusPending = true;
}

void WidgetIconKnobOptivoFocus::sendSupportRequest()
{
    // Every open and camera change runs support, mode, range, value.
    m_changeDeviceProcess = true;
    request(QStringLiteral("getSupportFocusMode"), kGetSupportFocusMode);
}

void WidgetIconKnobOptivoFocus::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
    m_focusMin = m_focusMax = -1;
    m_focusScale = 1.0;
    OptivoTimer::after(this, 100, [this] { sendSupportRequest(); });
}

// The connector's notice of the engine's change event for this face's camera.
void WidgetIconKnobOptivoFocus::handleOwnNotice(const QString& type)
{
    if (type != QLatin1String("EventFocusParamChange") || m_focusEventPending)
        return;
    m_focusEventPending = true;
    if (!request(QStringLiteral("getFocusMode"), kGetFocusMode))
        m_focusEventPending = false;
}

void WidgetIconKnobOptivoFocus::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    switch (local) {
    case kSetCurrentDevice:
        if (ok && m_deviceSwitchPending) {
            m_deviceSwitchPending = false;
            sendValue();
        }
        break;
    case kGetSupportFocusMode: {
        if (!ok)
            break;
        const bool manual = reply.value(QStringLiteral("manual")).toBool();
        const bool automatic = reply.value(QStringLiteral("auto")).toBool();
        const bool once = reply.value(QStringLiteral("once")).toBool();
        m_focusSupported = manual || automatic || once;
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusSupport")},
                                               {QStringLiteral("dataSupportManual"), manual},
                                               {QStringLiteral("dataSupportAuto"), automatic},
                                               {QStringLiteral("dataSupportFix"), once},
                                               {QStringLiteral("dataIsSupport"), m_focusSupported}}));
        if (m_changeDeviceProcess)
            request(QStringLiteral("getFocusMode"), kGetFocusMode);
        else
            updateRunTimeUi();
        break;
    }
    case kGetFocusMode: {
        m_focusEventPending = false;
        if (!ok)
            break;
        const int m = int(kModeNames.indexOf(reply.value(QStringLiteral("mode")).toString()));
        if (m < 0)
            break;
        if (m_refocusPending && m == 2) {
            m_refocusPending = false;
            break;
        }
        if (m_refocusPending && m == 1) {
            onFocusModeChanged(2);
            break;
        }
        if (m != m_focusMode) {
            m_focusMode = m;
            updateTitle();
            emit replyRequest(indented(
                QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusMode")}, {QStringLiteral("data"), m}}));
            emit focusModeChanged(m);
        }
        if (m_changeDeviceProcess)
            request(QStringLiteral("getManualFocusRange"), kGetManualFocusRange);
        else
            request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
        break;
    }
    case kGetManualFocusRange:
        if (!ok)
            break;
        if (reply.contains(QStringLiteral("max")))
            m_focusMax = reply.value(QStringLiteral("max")).toInt();
        if (reply.contains(QStringLiteral("min")))
            m_focusMin = reply.value(QStringLiteral("min")).toInt();
        m_focusScale = (m_focusMax - m_focusMin + 1) / 100.0;
        if (m_focusScale <= 0)
            m_focusScale = 1.0;
        if (m_changeDeviceProcess)
            request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
        break;
    case kGetManualFocusValue: {
        if (ok && reply.contains(QStringLiteral("value")) && rangeKnown()) {
            const int k = toKnob(reply.value(QStringLiteral("value")).toInt());
            bool take = true;
            if (m_sliderbarPending) {
                take = k == m_sliderbarValue;
                if (take)
                    m_sliderbarPending = false;
            }
            if (take && k != m_knobValue) {
                setKnobValue(k);
                emit updateValue(k);
            }
        }
        if (m_changeDeviceProcess) {
            m_changeDeviceProcess = false;
            updateRunTimeUi();
        }
        break;
    }
    default:
        break;
    }
}

} // namespace OrvPluginOptivo
