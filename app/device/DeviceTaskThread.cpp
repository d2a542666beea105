/*
 * Carries settings from the senders' threads to the core on one worker thread. taskReceived stores
 * a value under the mutex and wakes run(), which takes a copy of the mailbox and lets applyPass
 * send it with the mutex released. The equaliser is the one part with a retry: when its sending
 * step fails, the stored bands are marked in the mailbox again for a later pass. Stopping needs
 * the flag, the wake and the wait in that order, as deleteInstance does it.
 */
#include "device/DeviceTaskThread.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceTaskMailbox.h"
#include "OrvUserMark.h"

#include "KxCore.h"

#include <cmath>

using KxSdk::KxCore;
using KxSdk::KxSDKLogHelper;

DeviceTaskThread* DeviceTaskThread::m_pInstance = nullptr;

namespace {

void logCode(const char* tag, int code)
{
    // Called after each core call whatever the result, zero included.
    KxSDKLogHelper::printSDKErrorLog(QLatin1String(tag), code);
}

// The noise-gate threshold table, keys 6 down to -76.
QMap<int, double> thresholdTable()
{
    // The ranges join without a gap, since a missing key would fall back to the key itself and
    // make the curve jump. Examples: 3 gives -1.0, -18 gives -22.0, -53 gives -38.0 and -76 gives
    // -61.0.
    QMap<int, double> t;
    for (int key = 6; key >= 4; --key)
        t.insert(key, 0.0);
    for (int key = 3; key >= -18; --key)
        t.insert(key, key - 4.0);
    const double middle[] = {-22.5, -23.0, -24.0, -25.0, -25.5};
    for (int i = 0; i < 5; ++i)
        t.insert(-19 - i, middle[i]);
    // -26.0 keeps the steps of the neighbours (-25.5 at -23, -26.5 at -25).
    t.insert(-24, -26.0);
    t.insert(-25, -26.5);
    // The division by 2.0 keeps the half steps: -26 gives -27.0, -27 gives -27.5 and -42 gives
    // -35.0.
    for (int key = -26; key >= -42; --key)
        t.insert(key, (key - 28) / 2.0);
    const double low[] = {-35.25, -35.5, -35.75, -36.0, -36.166, -36.333, -36.5, -36.666, -36.833, -37.0};
    for (int i = 0; i < 10; ++i)
        t.insert(-43 - i, low[i]);
    for (int key = -53; key >= -76; --key)
        t.insert(key, key + 15.0);
    return t;
}

} // namespace

DeviceTaskThread* DeviceTaskThread::getInstance(KxCore* core, KxDeviceType type)
{
    if (!m_pInstance) {
        m_pInstance = new DeviceTaskThread(core, type);
        // Must be set before start(): run() ends after its first pass when it finds the flag
        // false.
        m_pInstance->m_running = true;
        m_pInstance->start(QThread::InheritPriority);
    }
    return m_pInstance;
}

DeviceTaskThread::DeviceTaskThread(KxCore* core, KxDeviceType type)
    : QThread(nullptr), m_core(core), m_type(type), m_mailbox(std::make_unique<DeviceTaskMailbox>())
{
}

DeviceTaskThread::~DeviceTaskThread()
{
    // A QThread must not be destroyed while it runs, so the worker is stopped and waited for
    // first.
    if (isRunning())
        deleteInstance();
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void DeviceTaskThread::deleteInstance()
{
    {
        // Changing the flag under the mutex keeps it from slipping between the worker's check and
        // its sleep, where the wake would be lost.
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_wake.wakeAll();
    }
    if (m_pInstance == this)
        m_pInstance = nullptr;
    // Waits with the mutex released, because run() needs it once more to see the flag and leave.
    wait();
}

void DeviceTaskThread::taskReceived(QObject* sender, int id, const QVariant& value)
{
    Q_UNUSED(sender);
    if (!m_core)
        return;
    QMutexLocker lock(&m_mutex);
    m_mailbox->store(id, value);
    // Wakes the worker even when store() kept nothing; a sleeping worker then makes a pass with no
    // new values.
    m_wake.wakeAll();
}

void DeviceTaskThread::run()
{
    for (;;) {
        // Declared inside the loop so that the copy, and the user hold in it, is destroyed at the
        // end of each pass.
        DeviceTaskValues task;
        {
            // A wake sent during a pass is not remembered by the condition, so hasWork() is asked
            // before sleeping. The wait is not repeated in a loop: any wake leads to a pass, and
            // with nothing pending that pass does little.
            QMutexLocker lock(&m_mutex);
            // A stop request that came before this point must not be slept through.
            if (m_running && !m_mailbox->hasWork())
                m_wake.wait(&m_mutex);
            task = m_mailbox->take();
        }
        applyPass(task);
        // Tested only after the pass, so what was pending when the stop came is still sent.
        QMutexLocker lock(&m_mutex);
        if (!m_running)
            break;
    }
}

void DeviceTaskThread::applyPass(const DeviceTaskValues& task)
{
    if (!m_core)
        return;
    // Under the user's mark when a task of the pass was kept for a user.
    const OrvUserMark::Acting mark(task.user);
    KxCore* core = m_core;
    // The function-key group goes between the knobs and the surrounding LEDs.
    for (int entry = LED_ENTRY_KNOBS; entry < LED_ENTRY_COUNT; ++entry)
        if (task.ledPending[size_t(entry)])
            logCode("DeviceTaskThread_setLedControl", core->setLedControl(task.leds[size_t(entry)]));
    if (task.isPending(TASK_BACK_LIGHT))
        logCode("DeviceTaskThread_setBackLight", core->setBackLight(quint8(task.backLight & 0xFF)));
    // Other models get only the LED groups and the back light. Their remaining tasks end here, as
    // take() has already lowered the flags.
    if (m_type != DEVICE_ZD77)
        return;

    // From here on each effect's switch is sent before its values, whatever order the tasks
    // arrived in.
    if (task.isPending(TASK_HEADPHONE_SOURCE))
        logCode("DeviceTaskThread_setSpeakerSource", core->setSpeakerSource(KxCore::MIXER(task.headphoneSource)));
    if (task.isPending(TASK_LINE_OUT_SOURCE))
        logCode("DeviceTaskThread_setLineOutSource", core->setLineOutSource(KxCore::MIXER(task.lineOutSource)));
    if (task.isPending(TASK_HEADPHONE_VOLUME))
        logCode("DeviceTaskThread_setSpeakerVolume", core->setSpeakerVolume(quint8(task.headphoneVolume & 0xFF)));
    if (task.isPending(TASK_LINE_OUT_VOLUME))
        logCode("DeviceTaskThread_setLineOutVolume", core->setLineOutVolume(quint8(task.lineOutVolume & 0xFF)));
    if (task.isPending(TASK_MIC_GAINS)) {
        logCode("DeviceTaskThread_setAttenuationPGAGain", core->setAttenuationPGAGain(task.attenuationGain));
        logCode("DeviceTaskThread_setPreampGain", core->setPreampGain(KxCore::MIC_0, task.preampGain));
    }
    if (task.isPending(TASK_ECHO_ENABLE))
        logCode("DeviceTaskThread_setEchoEnable", core->setEchoEnable(task.echoOn));
    if (task.isPending(TASK_ECHO))
        logCode("DeviceTaskThread_setEcho", core->setEcho(task.echo));
    if (task.isPending(TASK_REVERB_ENABLE))
        logCode("DeviceTaskThread_setReverbEnable", core->setReverbEnable(task.reverbOn));
    if (task.isPending(TASK_REVERB)) {
        KxEffect::Reverb reverb = task.reverb;
        // The core gets the complement, so a kept diffusion of 0.3 is sent as 0.7. The change is
        // made on a local copy, as the task is read-only.
        reverb.diffusion = 1.0 - reverb.diffusion;
        logCode("DeviceTaskThread_setReverb", core->setReverb(reverb));
    }
    if (task.isPending(TASK_NOISE_GATE_ENABLE))
        logCode("DeviceTaskThread_setNoiseGateEnable", core->setNoiseGateEnable(task.noiseGateOn));
    if (task.isPending(TASK_NOISE_GATE)) {
        KxEffect::NoiseGate gate = task.noiseGate;
        gate.openThreshold = mappedThreshold(gate.openThreshold);
        gate.closeThreshold = mappedThreshold(gate.closeThreshold);
        // The device takes a new gate reliably only when it comes twice.
        logCode("DeviceTaskThread_setNoiseGate", core->setNoiseGate(gate));
        logCode("DeviceTaskThread_setNoiseGate", core->setNoiseGate(gate));
    }
    if (task.isPending(TASK_DRC_ENABLE))
        logCode("DeviceTaskThread_setDRCEnable", core->setDRCEnable(task.drcOn));
    if (task.isPending(TASK_DRC))
        logCode("DeviceTaskThread_setDRC", core->setDRC(task.drcStage1, task.drcStage2, task.makeUpGain));
    // Runs on every pass that gets this far, even with no equaliser task pending, so the core's
    // switch is brought in line with the kept one. After a failure every band stored so far is
    // marked, not just those of this pass, because nothing tells which ones arrived. The mutex is
    // needed again since a sender may be storing meanwhile.
    if (!applyEqualiser(task)) {
        QMutexLocker lock(&m_mutex);
        m_mailbox->markBandsForResend(m_mailbox->storedBands());
    }
    if (task.isPending(TASK_VOICE_CHANGER))
        logCode("DeviceTaskThread_setVoiceChanger",
                core->setVoiceChanger(KxCore::VOICE_CHANGER(task.voiceChanger)));
    if (task.isPending(TASK_SYSTEM_SOUND))
        logCode("DeviceTaskThread_setSystemSoundPlay", core->setSystemSoundPlay(task.systemSound));
}

// Hands the changed bands to the core without sending them, then sends them
// together: one updateAllEQ when the equaliser is on and stays on, else the
// switch (which sends every kept band when it switches on). False when the
// sending step failed.
bool DeviceTaskThread::applyEqualiser(const DeviceTaskValues& task)
{
    KxCore* core = m_core;
    bool handed = false;
    for (const EqItem& item : task.bands) {
        if (!item.isChanged())
            continue;
        logCode("DeviceTaskThread_setEQ", core->setEQ(item.getBand(), item.getEq(), false));
        handed = true;
    }
    // Starts as false, so if the call leaves it untouched the switch below is sent rather than a
    // bare update.
    bool coreOn = false;
    logCode("DeviceTaskThread_getEQEnable", core->getEQEnable(coreOn));
    int code = 0;
    // With both sides on and no band handed over there is nothing to send. In every other
    // combination the switch is sent, even when both sides are off.
    if (coreOn && task.eqOn) {
        if (!handed)
            return true;
        code = core->updateAllEQ();
        logCode("DeviceTaskThread_updateAllEQ", code);
    } else {
        code = core->setEQEnable(task.eqOn);
        logCode("DeviceTaskThread_setEQEnable", code);
    }
    return code == 0;
}

double DeviceTaskThread::mappedThreshold(double threshold)
{
    // A threshold that is no number at all is passed on as it is.
    if (!std::isfinite(threshold))
        return threshold;
    // Truncation drops the fraction toward zero: -20.7 becomes -14.7, then key -14, and the table
    // gives -18.0.
    const double shifted = std::trunc(threshold + 6.0);
    // Converting a double beyond the range of int is undefined, so such values return early. They
    // lie outside the table, where the key would be returned unchanged anyway.
    if (shifted > 1.0e6 || shifted < -1.0e6)
        return shifted;
    return getNoiseGateThresholdValue(int(shifted));
}

double DeviceTaskThread::getNoiseGateThresholdValue(int key)
{
    if (m_thresholds.isEmpty())
        m_thresholds = thresholdTable();
    // A threshold of 4 gives key 10, which the table lacks, so 10.0 is sent.
    return m_thresholds.value(key, double(key));
}
