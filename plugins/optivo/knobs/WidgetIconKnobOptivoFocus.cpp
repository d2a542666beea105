/*
 * Turns user input into engine focus requests, and engine replies into gauge, icon and title
 * changes. Replies end in handleOwnReply; while m_changeDeviceProcess is set, the answer to one
 * read there sends the next, until the value reply ends the process. In the other direction a turn
 * stores m_knobValue, a 200 ms timer picks up the latest one and toEngine places it on the
 * camera's range. If the engine's current camera is a different one, m_deviceSwitchPending and
 * m_focusModeAfterSwitch hold the value or mode back until the selection is answered. m_focusMode
 * decides which icon, title and requests apply.
 */
#include "WidgetIconKnobOptivoFocus.h"

#include "ui_WidgetIconKnobOptivoFocus.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace OrvPluginOptivo {

namespace {

const QString kFocusIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_focus_icon.svg");
const QString kAutoIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_auto_icon.svg");
const QString kFixIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_focus_fix_icon.svg");

QString indented(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)); }

} // namespace

WidgetIconKnobOptivoFocus::WidgetIconKnobOptivoFocus(QWidget* parent)
    : OptivoKnobFace(parent), ui(std::make_unique<Ui_WidgetIconKnobOptivoFocus>())
{
    ui->setupUi(this);
    ui->base->setKnobIcon(kFocusIcon);
    ui->base->showIcon();
    // The positions match the mode numbers in m_focusModeIds (1 auto, 2 once), because
    // setHotkeyEnableState uses m_focusMode as the index. Position 0 doubles as the icon of the
    // disabled face.
    m_iconList = QStringList{kFocusIcon, kAutoIcon, kFixIcon};
    m_focusModeIds = {{QStringLiteral("manual"), 0}, {QStringLiteral("auto"), 1}, {QStringLiteral("once"), 2}};
    const QString focus = tr("Focus");
    m_titleList = {focus, focus, focus};
    if (g_OptivoConnector)
        qCDebug(lcOptivo) << "[MSG][ICON]init..set onDelayOpen-2.";
    startKnobFace(ui->base);
    connect(m_valueTimer, &QTimer::timeout, this, &WidgetIconKnobOptivoFocus::onTimerGetOptivoValue);
    m_modeTimer = new QTimer(this);
    connect(m_modeTimer, &QTimer::timeout, this, &WidgetIconKnobOptivoFocus::onTimerGetOptivoMode);
}

// Defaulted here and not in the header: the unique_ptr needs the complete Ui class to delete it,
// and the header only declares that class.
WidgetIconKnobOptivoFocus::~WidgetIconKnobOptivoFocus() = default;

bool WidgetIconKnobOptivoFocus::request(const QString& type, int local, QJsonObject params)
{
    // A lost connection is only logged here; callers that care about failure go by the returned
    // bool.
    if (!m_connected)
        qCDebug(lcOptivo) << "[MSG]Send CMD::[FAIL] websocket Disconnected!";
    params.insert(QStringLiteral("id"), m_deviceId);
    // The four reads go out through sendCameraRead and the rest through sendOptivoRequest.
    // handleOwnReply relies on readsInFlight for the mode read, so a new read belongs in this list
    // as well.
    switch (local) {
    case kGetSupportFocusMode:
    case kGetFocusMode:
    case kGetManualFocusRange:
    case kGetManualFocusValue:
        return sendCameraRead(type, local, params);
    default:
        return sendOptivoRequest(type, QString::number(local), params);
    }
}

// Absent fields read as 0: without "function" the face starts in manual mode, and without "value"
// the knob stands at 1 after the clamp. Until this has run, m_focusMode is -1 and none of the mode
// branches apply.
void WidgetIconKnobOptivoFocus::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    // A stored value comes from a profile file: kept within the knob's range.
    m_knobValue = std::clamp(payload.value(QStringLiteral("value")).toInt(), int(kMinimum), int(kMaximum));
    m_focusMode = payload.value(QStringLiteral("function")).toInt();
}

void WidgetIconKnobOptivoFocus::setKnobValue(int value)
{
    if (m_runState != Ready)
        return;
    // A turn beyond the knob's range shows and writes its nearest end.
    value = std::clamp(value, int(kMinimum), int(kMaximum));
    // In auto and fixed focus the turn moves only the gauge. m_knobValue keeps the last manual
    // position, which is shown again when the mode returns to 0.
    if (m_focusMode != 0) {
        showGaugeValue(value);
        return;
    }
    if (m_ledState == LedOn) {
        showGaugeValue(value);
        m_knobValue = value;
    } else if (m_ledState != LedKeep) {
        showGaugeValue(0);
    }
}

void WidgetIconKnobOptivoFocus::setTitleList(const QList<QString>& titles)
{
    m_titleList = titles;
    // Before a mode is known updateTitle would set nothing, so the manual title stands in.
    if (m_focusMode != -1)
        updateTitle();
    else
        setTitle(m_titleList.value(2));
}

// Titles: entry 0 fixed, 1 auto, 2 manual.
void WidgetIconKnobOptivoFocus::updateTitle()
{
    // The list runs opposite to the mode numbers: the entry is 2 minus the mode, so mode 2 takes
    // entry 0 and mode 0 takes entry 2. Any other mode leaves the title as it is.
    if (m_focusMode == 2)
        setTitle(m_titleList.value(0));
    else if (m_focusMode == 1)
        setTitle(m_titleList.value(1));
    else if (m_focusMode == 0)
        setTitle(m_titleList.value(2));
}

int WidgetIconKnobOptivoFocus::toEngine(int knob) const
{
    const int k = std::clamp(knob, int(kMinimum), int(kMaximum));
    // On a camera range of 0 … 255 the scale is 2.56, so knob 50 gives lround(49 * 2.56) = 125,
    // and knob 1 gives m_focusMin itself. Short ranges need the min in the return: 0 … 9 has scale
    // 0.1, and knob 100 would come to lround(9.9) = 10.
    const int e = m_focusMin + std::max(0, int(std::lround((k - 1) * m_focusScale)));
    return std::min(e, m_focusMax);
}

int WidgetIconKnobOptivoFocus::toKnob(int engine) const
{
    // std::clamp requires its lower bound first, so the two ends are sorted in case they were
    // reported the other way round.
    const int v = std::clamp(engine, std::min(m_focusMin, m_focusMax), std::max(m_focusMin, m_focusMax));
    // The scale is 0 when the maximum is one below the minimum; the division that follows must not
    // be reached then.
    if (m_focusScale == 0.0)
        return kMinimum;
    // On 0 … 255, engine value 125 gives lround(48.83) + 1 = 50. Engine value 255 gives
    // lround(99.6) + 1 = 101, which the clamp brings back to 100.
    const long k = std::lround((v - m_focusMin) / m_focusScale) + 1;
    return int(std::clamp(k, long(kMinimum), long(kMaximum)));
}

int WidgetIconKnobOptivoFocus::readyState() const
{
    // Both must hold: the camera is listed and it has reported at least one focus mode.
    // m_focusSupported starts false, so the face stays Missing until a support reply arrives.
    return m_devices.contains(m_deviceId) && m_focusSupported ? Ready : Missing;
}

void WidgetIconKnobOptivoFocus::setHotkeyEnableState()
{
    const bool enabled = m_runState == Ready;
    m_ledState = enabled ? LedOn : LedOff;
    emit cantFindPlayerDevice(!enabled);
    if (enabled) {
        if (m_focusMode == 2 || m_focusMode == 1) {
            setKnobIcon(m_iconList.value(m_focusMode));
            showIcon();
            showGaugeValue(kMaximum);
        } else if (m_focusMode == 0) {
            hideIcon();
            showGaugeValue(m_knobValue);
        }
        setGaugeColor(m_knobColor);
        hideDisable();
    } else {
        setKnobIcon(m_iconList.value(0));
        showIcon();
        showDisable();
        setGaugeColor(QColor(0, 0, 0));
        showGaugeValue(kMaximum);
    }
    // m_ledSent holds the state last shown, so this part runs only on a change of state or once
    // after m_ledForce was set. updateLED shares both fields and skips what has been shown here.
    if (m_ledForce || m_ledState != m_ledSent) {
        m_ledForce = false;
        m_ledSent = m_ledState;
        showGaugeValue(m_ledState == LedOn ? m_knobValue : kMaximum);
    }
}

void WidgetIconKnobOptivoFocus::updateLED(bool force)
{
    if (!m_ledForce && m_ledState == m_ledSent && !force)
        return;
    m_ledForce = false;
    m_ledSent = m_ledState;
    showGaugeValue(m_ledState == LedOn ? m_knobValue : kMaximum);
}

void WidgetIconKnobOptivoFocus::sendRequestToSetValue()
{
    // The value is not captured here: the timer reads m_knobValue when it fires. Turns to 40, 43
    // and 47 within 200 ms therefore lead to one write of 47, as the flag turns the later calls
    // away.
    if (m_runState != Ready || m_focusMode != 0 || m_ledState != LedOn || m_setValueScheduled)
        return;
    m_setValueScheduled = true;
    OptivoTimer::after(this, 200, [this] { onDelayUpdateOptivoAppData(); });
}

void WidgetIconKnobOptivoFocus::onDelayUpdateOptivoAppData()
{
    // Cleared first, so that a turn made after this point schedules its own write whichever branch
    // is taken.
    m_setValueScheduled = false;
    if (m_currentDeviceId != m_deviceId) {
        // The value stays in m_knobValue; the answer to the selection writes it. The predicate
        // stays true while either a value or a mode still needs the switch.
        m_deviceSwitchPending = true;
        selectCameraInTurn(kSetCurrentDevice, [this] { return m_deviceSwitchPending || m_focusModeAfterSwitch; });
        qCDebug(lcOptivo) << "[MSG][sendRequestToSetValue] device is different.";
        return;
    }
    writeFocusValue();
    qCDebug(lcOptivo) << "[MSG][sendRequestToSetValue] device the same.";
}

void WidgetIconKnobOptivoFocus::writeFocusValue()
{
    // Nothing is written before the camera's range and value are known.
    if (!rangeKnown() || writeWaitsForRead(m_knobValue))
        return;
    // cameraHas is told the knob position, not the engine value, and only if the request went out.
    if (request(QStringLiteral("setManualFocusValue"), kSetManualFocusValue,
                QJsonObject{{QStringLiteral("value"), toEngine(m_knobValue)}}))
        cameraHas(m_knobValue);
}

// Goes out twice: as JSON text for listeners of replyRequest and as the typed signal
// focusModeChanged.
void WidgetIconKnobOptivoFocus::reportMode(int mode)
{
    emit replyRequest(indented(
        QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusMode")}, {QStringLiteral("data"), mode}}));
    emit focusModeChanged(mode);
}

void WidgetIconKnobOptivoFocus::knobClicked()
{
    if (m_runState != Ready)
        return;
    // The face switches before the engine confirms. When the mode reply later says "auto" it
    // equals m_focusMode, so handleModeReply does not report it a second time; a differing reply
    // puts the face right.
    m_focusMode = 1;
    updateTitle();
    updateRunTimeUi();
    reportMode(1);
    // The camera is not made the engine's current one first.
    setSubFunctionMode(1);
}

void WidgetIconKnobOptivoFocus::forceToSwitchManualMode()
{
    if (m_runState != Ready)
        return;
    // As for a press, the local mode is set first. From here on setKnobValue stores turns and
    // sendRequestToSetValue lets them through, since both depend on mode 0.
    m_focusMode = 0;
    updateTitle();
    updateRunTimeUi();
    reportMode(0);
    setSubFunctionMode(0);
}

// Sends the request only. m_focusMode is left alone, so callers either set it beforehand or wait
// for a mode reply to bring the new mode in.
void WidgetIconKnobOptivoFocus::setSubFunctionMode(int mode)
{
    const QString name = mode == 2 ? QStringLiteral("once")
                         : mode == 1 ? QStringLiteral("auto")
                         : mode == 0 ? QStringLiteral("manual")
                                     : QString();
    request(QStringLiteral("setFocusMode"), kSetFocusMode, QJsonObject{{QStringLiteral("mode"), name}});
}

void WidgetIconKnobOptivoFocus::onFocusModeChanged(int mode)
{
    if (m_runState != Ready || mode == m_focusMode)
        return;
    if (m_currentDeviceId == m_deviceId) {
        setSubFunctionMode(mode);
        return;
    }
    // There is one slot for the waiting mode, so a second change before the selection is answered
    // replaces the first.
    m_pendingFocusMode = mode;
    m_focusModeAfterSwitch = true;
    selectCameraInTurn(kSetCurrentDevice, [this] { return m_deviceSwitchPending || m_focusModeAfterSwitch; });
    qCDebug(lcOptivo) << "[MSG][onFocusModeChanged] device is different.";
}

void WidgetIconKnobOptivoFocus::onRefocus()
{
    // Starts a sequence that handleModeReply carries on. From manual: "auto" is requested here,
    // the reply "auto" requests mode 2, and the reply "once" clears m_refocusPending.
    onFocusModeChanged(1);
    m_refocusPending = true;
}

void WidgetIconKnobOptivoFocus::requestToGetOptivoKnobValue()
{
    // The position is polled only in manual mode.
    if (m_runState == Ready && m_focusMode == 0)
        request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
}

void WidgetIconKnobOptivoFocus::onTimerGetOptivoValue() { requestToGetOptivoKnobValue(); }

void WidgetIconKnobOptivoFocus::onTimerGetOptivoMode()
{
    // During a camera change the chain asks for the mode itself.
    if (m_runState == Ready && !m_changeDeviceProcess)
        request(QStringLiteral("getFocusMode"), kGetFocusMode);
}

void WidgetIconKnobOptivoFocus::sendSupportRequest()
{
    request(QStringLiteral("getSupportFocusMode"), kGetSupportFocusMode);
}

void WidgetIconKnobOptivoFocus::onSendOptivoRequest(int n)
{
    if (n != kGetSupportFocusMode)
        return;
    // The value read is opened before the first request of the chain, so that input arriving from
    // now on can wait for the camera's value; endValueRead or dropWaitedValue closes it.
    beginValueRead(false);
    sendSupportRequest();
}

// The connector's notice of the engine's focus event for this face's camera:
// one "getFocusMode" outstanding at a time.
void WidgetIconKnobOptivoFocus::handleOwnNotice(const QString& type)
{
    if (type != QLatin1String("EventFocusParamChange") || m_focusEventPending)
        return;
    qCDebug(lcOptivo) << "[MSG][onReplyRequest][EventFocusParamChange] ENTRY";
    m_focusEventPending = true;
    // A request that cannot go out would otherwise block every later event.
    if (!request(QStringLiteral("getFocusMode"), kGetFocusMode))
        m_focusEventPending = false;
}

void WidgetIconKnobOptivoFocus::handleModeReply(const QJsonObject& reply)
{
    const QString name = reply.value(QStringLiteral("mode")).toString();
    // A mode name outside the table is entered with 0 and from then on counts as manual.
    if (!m_focusModeIds.contains(name))
        m_focusModeIds.insert(name, 0);
    const int m = m_focusModeIds.value(name);
    if (m != m_focusMode) {
        m_focusMode = m;
        // Both refocus steps return early, so they are not passed on through reportMode. They also
        // clear m_focusEventPending, which the end of this method would otherwise do; left set, it
        // would block later focus events.
        if (m == 2 && m_refocusPending) {
            // The refocus has ended.
            m_focusEventPending = false;
            m_refocusPending = false;
            return;
        }
        if (m == 1 && m_refocusPending) {
            m_focusEventPending = false;
            onFocusModeChanged(2);
            return;
        }
        reportMode(m);
        // The position is read here only if neither block below will lead to it: a camera change
        // gets there through the range, a focus event asks for it directly.
        if (m == 0 && !m_changeDeviceProcess && !m_focusEventPending) {
            qCDebug(lcOptivo) << "[MSG][onMessage][getFocusMode] NOT m_bChangeDeviceProcess!";
            request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
        }
        updateTitle();
        updateRunTimeUi();
    }
    // Runs even if the mode did not change. The mode may have come from the stored payload and
    // equal the camera's, yet the range still has to be read.
    if (m_changeDeviceProcess) {
        request(QStringLiteral("getManualFocusRange"), kGetManualFocusRange);
        updateTitle();
    }
    if (m_focusEventPending) {
        request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
        m_focusEventPending = false;
    }
}

void WidgetIconKnobOptivoFocus::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    // Checked before the status, so neither success nor failure of a reply for the previous camera
    // can alter the new one's state.
    if (isOldCameraReply(local)) {
        // The old camera's mode no longer answers a focus event unless a
        // mode read of the new camera is still out.
        if (local == kGetFocusMode && readsInFlight(kGetFocusMode) == 0)
            m_focusEventPending = false;
        return;
    }
    if (!ok) {
        // A failed mode query must not block the next focus events.
        if (local == kGetFocusMode)
            m_focusEventPending = false;
        // A refused selection ends its turn.
        if (local == kSetCurrentDevice && OptivoCameraSelection::holds(this)) {
            m_deviceSwitchPending = m_focusModeAfterSwitch = false;
            OptivoCameraSelection::give(this);
        }
        return;
    }
    switch (local) {
    case kSetCurrentDevice:
        if (!OptivoCameraSelection::holds(this))
            break;
        // The focus requests name their camera: the selection's turn ends
        // with its answer.
        OptivoCameraSelection::give(this);
        // A value and a mode may both have waited for this one answer; the value is written first,
        // then the mode.
        if (m_deviceSwitchPending) {
            showGaugeValue(m_knobValue);
            writeFocusValue();
            qCDebug(lcOptivo) << "[MSG][sendRequestToSetValue] onMessage().";
            m_deviceSwitchPending = false;
        }
        if (m_focusModeAfterSwitch) {
            m_focusModeAfterSwitch = false;
            setSubFunctionMode(m_pendingFocusMode);
        }
        break;
    case kGetSupportFocusMode: {
        const bool manual = reply.value(QStringLiteral("manual")).toBool();
        const bool automatic = reply.value(QStringLiteral("auto")).toBool();
        const bool once = reply.value(QStringLiteral("once")).toBool();
        m_focusModeSupport = {manual, automatic, once};
        // One supported mode is enough to make the knob usable; a flag absent from the reply
        // counts as false.
        m_focusSupported = manual || automatic || once;
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFocusSupport")},
                                               {QStringLiteral("dataSupportManual"), manual},
                                               {QStringLiteral("dataSupportAuto"), automatic},
                                               {QStringLiteral("dataSupportFix"), once},
                                               {QStringLiteral("dataIsSupportFocus"), m_focusSupported}}));
        if (m_changeDeviceProcess)
            request(QStringLiteral("getFocusMode"), kGetFocusMode);
        else
            updateRunTimeUi();
        break;
    }
    case kGetFocusMode:
        handleModeReply(reply);
        break;
    case kGetManualFocusRange:
        // Each end is taken separately and keeps its earlier value if absent. rangeKnown turns
        // true only once both have been received.
        if (reply.contains(QStringLiteral("max"))) {
            m_focusMax = reply.value(QStringLiteral("max")).toInt();
            m_maxKnown = true;
        }
        if (reply.contains(QStringLiteral("min"))) {
            m_focusMin = reply.value(QStringLiteral("min")).toInt();
            m_minKnown = true;
        }
        // Engine steps per knob position, counting both ends: 0 … 255 gives 256 / 100 = 2.56.
        // toEngine and toKnob both depend on it, so it is recomputed with each range reply.
        m_focusScale = (m_focusMax - m_focusMin + 1) / 100.0;
        if (m_changeDeviceProcess)
            request(QStringLiteral("getManualFocusValue"), kGetManualFocusValue);
        break;
    case kGetManualFocusValue: {
        // Before the range is known a value cannot be placed on the knob.
        std::optional<int> waited;
        bool read = false;
        if (reply.contains(QStringLiteral("value")) && rangeKnown()) {
            const int k = toKnob(reply.value(QStringLiteral("value")).toInt());
            // While a slider value is pending, a reading at another knob position is discarded;
            // the one that matches ends the wait.
            if (m_sliderbarPending) {
                if (k != m_sliderbarValue)
                    break;
                m_sliderbarPending = false;
            }
            read = true;
            cameraHas(k);
            // What the user did while the value was read is applied to it.
            waited = m_changeDeviceProcess ? endValueRead(k) : std::nullopt;
            if (!waited && k != m_knobValue) {
                // Stored directly as well, because setKnobValue returns early unless the face is
                // Ready and stores nothing outside manual mode.
                m_knobValue = k;
                setKnobValue(k);
                emit updateValue(k);
            }
        }
        if (m_changeDeviceProcess) {
            // The chain ends even without a usable value, so the face does not stay in the
            // changing state; input that waited is given up.
            if (!read)
                dropWaitedValue("the camera's focus position was not read");
            m_changeDeviceProcess = false;
            updateRunTimeUi();
        }
        // Written last, after the change process has ended and the face was refreshed. In this
        // case k was not put on the knob above, so the user's value is not overwritten by the
        // camera's.
        if (waited)
            writeWaitedValue(std::clamp(*waited, int(kMinimum), int(kMaximum)));
        break;
    }
    default:
        break;
    }
}

} // namespace OrvPluginOptivo
