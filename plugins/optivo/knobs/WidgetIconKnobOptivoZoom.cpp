/*
 * Keeps a zoom gauge and the camera's zoom in step, with the knob value used as the engine value
 * without conversion. A turn stores m_knobValue, a 200 ms timer sends the latest one through
 * sendZoom, and a camera that is not the engine's current one is selected first. Coming back,
 * handleOwnReply puts values read by getZoom on the gauge. Opening and a camera change take two
 * steps, a support reply the face makes itself and then one value read, which clears
 * m_changeDeviceProcess. Values pass through limited on their way in and out.
 */
#include "WidgetIconKnobOptivoZoom.h"
#include "engine/OptivoCameraSelection.h"

#include "ui_WidgetIconKnobOptivoZoom.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>

#include <algorithm>

namespace OrvPluginOptivo {

namespace {

const QString kZoomIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_zoom_icon.svg");

QString indented(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)); }

// The casts turn the enum constants into int, since std::clamp takes three arguments of one type.
int limited(int value)
{
    return std::clamp(value, int(WidgetIconKnobOptivoZoom::kMinimum), int(WidgetIconKnobOptivoZoom::kMaximum));
}

} // namespace

WidgetIconKnobOptivoZoom::WidgetIconKnobOptivoZoom(QWidget* parent)
    : OptivoKnobFace(parent), ui(std::make_unique<Ui_WidgetIconKnobOptivoZoom>())
{
    ui->setupUi(this);
    ui->base->setKnobIcon(kZoomIcon);
    ui->base->showIcon();
    m_iconList = QStringList{kZoomIcon};
    // Set before startKnobFace, so readyState depends on the device list alone from the start.
    m_zoomSupported = true;
    connect(this, &WidgetIconKnobOptivoZoom::updateSupportFunctionEx, this,
            &WidgetIconKnobOptivoZoom::onUpdateSupportFunctionEx);
    startKnobFace(ui->base);
    connect(m_valueTimer, &QTimer::timeout, this, &WidgetIconKnobOptivoZoom::onTimerGetOptivoValue);
}

// Defaulted where the Ui class is complete, as the unique_ptr has to delete it.
WidgetIconKnobOptivoZoom::~WidgetIconKnobOptivoZoom() = default;

void WidgetIconKnobOptivoZoom::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    // A stored value comes from a profile file: kept within the knob's range.
    m_knobValue = limited(payload.value(QStringLiteral("value")).toInt());
}

void WidgetIconKnobOptivoZoom::setKnobValue(int value)
{
    // A turn beyond the knob's range shows and writes its nearest end.
    value = limited(value);
    // The comparison follows the clamp, so turning further past an end the knob already stands on
    // does nothing.
    if (m_runState != Ready || value == m_knobValue)
        return;
    if (m_ledState == LedOn) {
        showGaugeValue(value);
        m_knobValue = value;
    } else if (m_ledState != LedKeep) {
        showGaugeValue(0);
    }
}

// Entry for values that come from the engine; they obey the same rules as a turn, including the
// Ready check.
void WidgetIconKnobOptivoZoom::setKnobValueFmService(int value) { setKnobValue(value); }

int WidgetIconKnobOptivoZoom::readyState() const
{
    return m_devices.contains(m_deviceId) && m_zoomSupported ? Ready : Missing;
}

void WidgetIconKnobOptivoZoom::setHotkeyEnableState()
{
    // Sets the state but leaves m_ledSent alone, so a following updateLED still sees the change
    // and acts on it.
    const bool enabled = m_runState == Ready;
    m_ledState = enabled ? LedOn : LedOff;
    emit cantFindPlayerDevice(!enabled);
    if (enabled) {
        hideIcon();
        showGaugeValue(m_knobValue);
        setGaugeColor(m_knobColor);
        hideDisable();
    } else {
        setKnobIcon(m_iconList.value(0));
        showIcon();
        showDisable();
        setGaugeColor(QColor(0, 0, 0));
        showGaugeValue(kMinimum);
    }
}

// More than a repaint: if the face is on and its camera is not the current one, this starts a
// selection, and the answer to it sends m_knobValue as the zoom. A new caller should expect a
// write to the camera.
void WidgetIconKnobOptivoZoom::updateLED(bool force)
{
    if (!m_ledForce && m_ledState == m_ledSent && !force)
        return;
    m_ledForce = false;
    m_ledSent = m_ledState;
    // LedKeep counts as shown but leaves the gauge untouched.
    if (m_ledState == LedKeep)
        return;
    if (m_ledState == LedOn) {
        if (m_currentDeviceId != m_deviceId) {
            m_deviceSwitchPending = true;
            selectCameraInTurn(kSetCurrentDevice, [this] { return m_deviceSwitchPending; });
            return;
        }
        showGaugeValue(m_knobValue);
    } else {
        showGaugeValue(kMinimum);
    }
}

// Turns within 200 ms share one write. The value is taken when the timer fires, so the last turn
// counts.
void WidgetIconKnobOptivoZoom::sendRequestToSetValue()
{
    if (m_runState != Ready || m_ledState != LedOn || m_setValueScheduled)
        return;
    m_setValueScheduled = true;
    OptivoTimer::after(this, 200, [this] { onDelayUpdateOptivoAppData(); });
}

void WidgetIconKnobOptivoZoom::onDelayUpdateOptivoAppData()
{
    // Released before the early returns, or a turn made while the value waits or the camera is
    // switched could not schedule a write.
    m_setValueScheduled = false;
    // Kept for the camera's value, which is being read.
    if (writeWaitsForRead(m_knobValue))
        return;
    if (m_currentDeviceId != m_deviceId) {
        // m_knobValue stays where it is until the selection is answered; handleOwnReply then sends
        // it.
        m_deviceSwitchPending = true;
        selectCameraInTurn(kSetCurrentDevice, [this] { return m_deviceSwitchPending; });
        return;
    }
    sendZoom(m_knobValue);
}

void WidgetIconKnobOptivoZoom::sendZoom(int value)
{
    // Checked again here because the answer to a selection also calls this, and a value read may
    // have begun since the selection was requested.
    if (writeWaitsForRead(value))
        return;
    // The request names the camera by id. Only if it went out is cameraHas told the value, limited
    // in the same way as the one sent.
    if (sendOptivoRequest(QStringLiteral("setZoomValue"), QString::number(kSetZoomValue),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}, {QStringLiteral("value"), limited(value)}}))
        cameraHas(limited(value));
}

void WidgetIconKnobOptivoZoom::getZoom()
{
    sendCameraRead(QStringLiteral("getZoomValue"), kGetZoomValue, QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconKnobOptivoZoom::knobClicked()
{
    if (m_runState != Ready)
        return;
    // Only the gauge and the stored value depend on this test. A press at the minimum still emits
    // updateValue and still sends the zoom, which brings back a camera that was moved by other
    // means.
    if (m_knobValue != kMinimum) {
        if (m_ledState == LedOn) {
            showGaugeValue(kMinimum);
            m_knobValue = kMinimum;
        } else if (m_ledState != LedKeep) {
            showGaugeValue(0);
        }
    }
    emit updateValue(kMinimum);
    // While the camera's value is read the press waits for it, as a slider move does.
    if (valueBeingRead()) {
        sliderMoved(kMinimum);
        return;
    }
    // The camera is not made the engine's current one first.
    sendZoom(kMinimum);
}

void WidgetIconKnobOptivoZoom::requestToGetOptivoKnobValue()
{
    if (m_runState == Ready)
        getZoom();
}

void WidgetIconKnobOptivoZoom::onTimerGetOptivoValue() { requestToGetOptivoKnobValue(); }

void WidgetIconKnobOptivoZoom::sendSupportRequest() { onUpdateSupportFunctionEx(); }

// The engine has no zoom query: the face hands itself the reply the engine
// would give, so a listed camera is usable.
void WidgetIconKnobOptivoZoom::onUpdateSupportFunctionEx()
{
    // The message id is built as object id times 1000 plus the local number, so object 3 gives
    // 3000 + kSupportReply. Widening to qint64 comes before the multiplication, which keeps a
    // large id from overflowing int.
    const QString text = indented(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                              {QStringLiteral("message-id"), qint64(m_objId) * 1000 + kSupportReply},
                                              {QStringLiteral("request-type"), QStringLiteral("isSupportZoom")},
                                              {QStringLiteral("support"), true}});
    // Goes through the entry for engine messages, so the kSupportReply case handles it like a real
    // answer and carries on the chain.
    onMessage(text);
    qCDebug(lcOptivo) << "[WidgetIconKnobOptivoZoom][onUpdateSupportFunctionEx]" << text;
}

void WidgetIconKnobOptivoZoom::handleSupportFunctions(const QList<bool>&)
{
    // Whatever the flags say: the engine has no zoom flag.
    m_zoomSupported = true;
    emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                           {QStringLiteral("data"), true}}));
    // Same result as readyState, since m_zoomSupported has just been set to true: only the device
    // list decides.
    m_runState = m_devices.contains(m_deviceId) ? Ready : Missing;
    updateRunTimeUi();
}

// The connector's notice of the engine's zoom event for this face's camera.
void WidgetIconKnobOptivoZoom::handleOwnNotice(const QString& type)
{
    if (type == QLatin1String("EventZoomParamChange"))
        getZoom();
}

void WidgetIconKnobOptivoZoom::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    // The zoom names its camera: the selection's turn ends with its answer.
    if (local == kSetCurrentDevice && !ok && OptivoCameraSelection::holds(this)) {
        m_deviceSwitchPending = false;
        OptivoCameraSelection::give(this);
    }
    // Comes after the refused selection is dealt with, so the turn is given back even if the reply
    // counts as the old camera's. Below this point only successful replies for the present camera
    // are handled.
    if (isOldCameraReply(local) || !ok)
        return;
    switch (local) {
    case kSetCurrentDevice:
        // A selection may also be answered when no value is waiting or another face holds the
        // turn; then nothing is written.
        if (m_deviceSwitchPending && OptivoCameraSelection::holds(this)) {
            showGaugeValue(m_knobValue);
            sendZoom(m_knobValue);
            m_deviceSwitchPending = false;
            OptivoCameraSelection::give(this);
        }
        break;
    case kGetZoomValue: {
        if (!reply.contains(QStringLiteral("value")))
            break;
        const int v = limited(reply.value(QStringLiteral("value")).toInt());
        if (m_sliderbarPending) {
            // Until the engine reports the value last written, older values
            // are its way there.
            if (v != m_sliderbarValue)
                break;
            m_sliderbarPending = false;
        }
        cameraHas(v);
        // What the user did while the value was read is applied to it.
        const std::optional<int> waited = m_changeDeviceProcess ? endValueRead(v) : std::nullopt;
        // If user input waited for this read it takes precedence, and the camera's value is
        // neither shown nor announced.
        if (!waited && v != m_knobValue) {
            setKnobValueFmService(v);
            emit updateValue(v);
        }
        // The value is the last step of a camera change, so the face leaves the changing state
        // here and is redrawn with its final position.
        if (m_changeDeviceProcess) {
            m_changeDeviceProcess = false;
            updateRunTimeUi();
        }
        // Sent only after the change process is over, and limited again because endValueRead
        // supplied it.
        if (waited)
            writeWaitedValue(limited(*waited));
        break;
    }
    case kSupportReply:
        m_zoomSupported = reply.value(QStringLiteral("support")).toBool();
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                               {QStringLiteral("data"), m_zoomSupported}}));
        // During a camera change the redraw is left to the value reply; otherwise nothing more is
        // coming and the face is updated at once.
        if (m_changeDeviceProcess)
            getZoom();
        else
            updateRunTimeUi();
        break;
    default:
        break;
    }
}

} // namespace OrvPluginOptivo
