/*
 * Holds the user's changes back while the camera's value is being read, and remembers what the
 * gauge shows beside the widget that draws it. knobTurned() and sliderMoved() write at once, or
 * leave the change in m_valueRead while m_changeDeviceProcess is set; the value reply then goes
 * through endValueRead() and writeWaitedValue(). A camera switch, a closed link or a timed-out
 * read drops what waits and shows an earlier value again. Reads are counted per request to tell
 * the previous camera's replies apart. startKnobFace() must run before the drawing calls, since
 * m_base is null until then.
 */
#include "OptivoKnobFace.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxPluginKnobDelegate.h"
#include "widgets/BaseKnobIconWidget.h"

#include <QtCore/QTimer>

#include <utility>

namespace OrvPluginOptivo {

OptivoKnobFace::OptivoKnobFace(QWidget* parent) : OptivoCameraKeyFace(parent)
{
    m_knobFace = true;
    m_requestsBlocked = true;
}

OptivoKnobFace::~OptivoKnobFace()
{
    // Null if startKnobFace() never ran. The timer is a child of this object, so Qt deletes it.
    if (m_valueTimer)
        m_valueTimer->stop();
    // Closes its socket with code 1000.
    delete m_knobDelegate;
}

void OptivoKnobFace::startKnobFace(BaseKnobIconWidget* base)
{
    m_base = base;
    // Has no parent, so the destructor must delete it.
    m_knobDelegate = new KxPluginKnobDelegate();
    // Connected before connectToServer(), so that no early message is missed.
    connect(m_knobDelegate, &KxPluginKnobDelegate::response, this, &OptivoKnobFace::onKnobHostMessage);
    m_requestsBlocked = true;
    m_knobDelegate->connectToServer();
    m_runState = NoLink;
    m_ledForce = true;
    m_ledState = LedOff;
    m_ledSent = -1;
    m_base->setKnobMaximum(100);
    m_base->setKnobMinimum(1);
    joinConnector();
    m_knobValue = 0;
    m_lastRunState = -1;
    m_valueTimer = new QTimer(this);
}

void OptivoKnobFace::onKnobHostMessage(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_knobDelegate->subscribeSubjects({KxRemoteSubjects::kSubjectKnobEvents});
        updateRunTimeUi();
    } else if (task == KxRemoteCommands::kQueryFunctionkeySlot) {
        updateRunTimeUi();
    }
}

void OptivoKnobFace::setKnobIcon(const QString& path)
{
    m_shownIconPath = path;
    m_base->setKnobIcon(path);
}

void OptivoKnobFace::showIcon()
{
    m_iconShown = true;
    m_base->showIcon();
}

void OptivoKnobFace::hideIcon()
{
    m_iconShown = false;
    m_base->hideIcon();
}

void OptivoKnobFace::setKnobMaximum(int value) { m_base->setKnobMaximum(value); }
void OptivoKnobFace::setKnobMinimum(int value) { m_base->setKnobMinimum(value); }

void OptivoKnobFace::setTitle(const QString& title)
{
    m_shownTitle = title;
    m_base->setTitle(title);
}

void OptivoKnobFace::showTitle() { m_base->showTitle(); }
void OptivoKnobFace::hideTitle() { m_base->hideTitle(); }

void OptivoKnobFace::showDisable()
{
    m_disabledShown = true;
    m_base->showDisable();
}

void OptivoKnobFace::hideDisable()
{
    m_disabledShown = false;
    m_base->hideDisable();
}

void OptivoKnobFace::setKnobColor(const QColor& color)
{
    m_knobColor = color;
    setGaugeColor(color);
}

void OptivoKnobFace::showGaugeValue(int value)
{
    m_shownValue = value;
    m_base->setKnobValue(value);
}

void OptivoKnobFace::setGaugeColor(const QColor& color)
{
    m_shownColor = color;
    m_base->setKnobColor(color);
}

void OptivoKnobFace::afterRunTimeUi()
{
    if (m_runState != m_lastRunState) {
        // Stored before the signal, so that a slot leading back here does not announce the same
        // state twice.
        m_lastRunState = m_runState;
        emit optivoStateChanged(m_runState);
    }
}

void OptivoKnobFace::onLinkClosed()
{
    if (m_valueTimer && m_valueTimer->isActive())
        m_valueTimer->stop();
    dropWaitedValue("the link to the engine closed");
    // A closed link answers nothing more.
    m_readsInFlight.clear();
    // Counts kept from this link would make replies on the next one pass for an earlier camera's.
    m_oldCameraReads.clear();
}

void OptivoKnobFace::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    // Must be set before beginValueRead(): showCameraValueAgain() compares the camera of
    // m_cameraValue with this id, and so does not show the previous camera's reading as the new
    // one's.
    m_deviceId = id;
    m_deviceName = name;
    beginValueRead(true);
    // What the reads still unanswered bring back is the previous camera's.
    m_oldCameraReads = m_readsInFlight;
    OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
}

// More than a test: after a timeout m_changeDeviceProcess is still set while nothing is being
// read, so the user's next change is what starts another read.
bool OptivoKnobFace::changeWaitsForRead()
{
    if (!m_changeDeviceProcess)
        return false;
    // A read that was not answered in time is asked again.
    if (!m_valueRead.reading()) {
        beginValueRead(false);
        readValueAgain();
    }
    return true;
}

// With the host's knob at 40, a turn to 45 is kept as +5 and 45 is shown meanwhile; if the camera
// then reports 60, 65 is written.
void OptivoKnobFace::knobTurned(int value, int from)
{
    if (!changeWaitsForRead()) {
        writeKnobValue(value);
        return;
    }
    // Taken for the first waiting change only, and before turn() and setKnobValue() alter what is
    // tested and copied here.
    if (!m_valueRead.waiting())
        m_shownBeforeWait = m_knobValue;
    m_valueRead.turn(value - from);
    setKnobValue(value);
    qCDebug(lcOptivo).noquote() << QStringLiteral("[%1] %2: a turn by %3 waits for the camera's value")
                                       .arg(QLatin1String(metaObject()->className()), m_deviceId)
                                       .arg(value - from);
}

void OptivoKnobFace::sliderMoved(int value)
{
    if (!changeWaitsForRead()) {
        writeKnobValue(value);
        return;
    }
    if (!m_valueRead.waiting())
        m_shownBeforeWait = m_knobValue;
    // An absolute value: a slider set to 70 is written as 70 even if the camera reports 60.
    m_valueRead.set(value);
    setKnobValue(value);
}

void OptivoKnobFace::writeKnobValue(int value)
{
    setKnobValue(value);
    saveSliderbarOperationMode(value);
    sendRequestToSetValue();
}

void OptivoKnobFace::beginValueRead(bool anotherCamera)
{
    m_changeDeviceProcess = true;
    if (anotherCamera) {
        // What the user did and wrote was for the other camera.
        dropWaitedValue("another camera was picked");
        m_sliderbarPending = false;
    } else if (!m_valueRead.waiting() && (m_setValueScheduled || m_deviceSwitchPending)) {
        // The write waits for the value: no report of the engine can carry
        // it before it is sent.
        m_valueRead.set(m_knobValue);
        m_shownBeforeWait.reset();
        m_sliderbarPending = false;
    }
    // A timeout leaves m_changeDeviceProcess set, so writes stay held until a later read is
    // answered.
    if (!m_valueRead.reading())
        m_valueRead.start(this, [this](bool dropped) {
            if (!dropped)
                return;
            qCWarning(lcOptivo).noquote()
                << QStringLiteral("[%1] %2: a change not done (the camera's value was not read in time)")
                       .arg(QLatin1String(metaObject()->className()), m_deviceId);
            showCameraValueAgain();
        });
}

// Empty when nothing waited. It neither writes nor clears m_changeDeviceProcess; both are left to
// the caller.
std::optional<int> OptivoKnobFace::endValueRead(int knobValue)
{
    return m_valueRead.answer(knobValue).write;
}

void OptivoKnobFace::writeWaitedValue(int value)
{
    if (!canAct()) {
        qCWarning(lcOptivo).noquote() << QStringLiteral("[%1] %2: a change not done (the knob cannot act now)")
                                             .arg(QLatin1String(metaObject()->className()), m_deviceId);
        showCameraValueAgain();
        return;
    }
    writeKnobValue(value);
    // The panel and the host still show the provisional value, which can differ from the one
    // written.
    emit updateValue(m_knobValue);
}

void OptivoKnobFace::dropWaitedValue(const char* why, bool showAgain)
{
    if (!m_valueRead.drop())
        return;
    qCWarning(lcOptivo).noquote() << QStringLiteral("[%1] %2: a change not done (%3)")
                                         .arg(QLatin1String(metaObject()->className()), m_deviceId,
                                              QLatin1String(why));
    if (showAgain)
        showCameraValueAgain();
    else
        m_shownBeforeWait.reset();
}

// Sends nothing to the engine. A reading of the current camera wins over the value saved before
// the wait; with neither, the knob stays as it is.
void OptivoKnobFace::showCameraValueAgain()
{
    std::optional<int> shown = std::exchange(m_shownBeforeWait, std::nullopt);
    if (m_cameraValue && m_cameraValue->camera == m_deviceId)
        shown = m_cameraValue->value;
    if (!shown || *shown == m_knobValue)
        return;
    m_knobValue = *shown;
    if (m_ledState == LedOn)
        showGaugeValue(m_knobValue);
    emit updateValue(m_knobValue);
}

bool OptivoKnobFace::writeWaitsForRead(int value) const
{
    if (!m_changeDeviceProcess)
        return false;
    qCDebug(lcOptivo).noquote() << QStringLiteral("[%1] %2: no write of %3 before the camera's value is read")
                                       .arg(QLatin1String(metaObject()->className()), m_deviceId)
                                       .arg(value);
    return true;
}

bool OptivoKnobFace::sendCameraRead(const QString& type, int local, const QJsonObject& params)
{
    const bool sent = sendOptivoRequest(type, QString::number(local), params);
    // A read counted but never answered would, after a switch, make a reply of the new camera be
    // thrown away as old.
    if (sent && !requestsBlocked())
        ++m_readsInFlight[local];
    return sent;
}

// Call it exactly once per reply. With two reads out at a switch and one sent after it, the counts
// are 3 in flight and 2 old: the first two replies return true, the third false.
bool OptivoKnobFace::isOldCameraReply(int local)
{
    auto inFlight = m_readsInFlight.find(local);
    if (inFlight == m_readsInFlight.end())
        return false;
    if (--inFlight.value() == 0)
        m_readsInFlight.erase(inFlight);
    auto old = m_oldCameraReads.find(local);
    if (old == m_oldCameraReads.end())
        return false;
    if (--old.value() == 0)
        m_oldCameraReads.erase(old);
    return true;
}

void OptivoKnobFace::handleDeviceList()
{
    if (m_ledState == LedOff) {
        // The camera is the same, so a change already waiting is kept.
        beginValueRead(false);
        OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
    } else {
        updateRunTimeUi();
    }
}

void OptivoKnobFace::onGraphRunningChanged(bool running)
{
    if (!m_connected) {
        // Without a link m_graphRunning keeps its last value; only the run state changes.
        m_runState = NoLink;
        if (graphChangeNeedsLink())
            return;
    } else if (running != m_graphRunning) {
        m_graphRunning = running;
        m_runState = running ? 2 : NotUsable;
    }
    // Also reached when `running` is not new, so the face is evaluated and the signal sent again.
    updateRunTimeUi();
    emit graphRunningChanged(running);
}

} // namespace OrvPluginOptivo
