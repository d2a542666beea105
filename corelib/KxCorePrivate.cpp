// Construction, initialisation and teardown of the private device object.

#include "KxCorePrivate.h"

#include "KxCommandEngine.h"
#include "KxDeviceControl.h"
#include "KxEffectChain.h"
#include "KxFirmwareUpdater.h"
#include "KxFrameSender.h"
#include "KxG2Registers.h"
#include "KxHostAudio.h"
#include "KxInputReader.h"
#include "KxKnobsLeds.h"
#include "KxLogSafe.h"
#include "KxMixer.h"
#include "UsbHidDriverHidapi.h"

#include <hidapi.h>

#include <QtCore/QList>
#include <QtCore/QMutex>

namespace KxSdk {

namespace {
// Every private object of the process, for beginClosingAll and
// beginClosingOf from any thread. The mutex guards the list and each
// object's device id and open time; an object leaves the list first thing in
// its destructor, so none is reached while it goes.
QMutex g_allLock;
QList<KxCorePrivate*> g_all;
} // namespace

int KxCorePrivate::beginClosing()
{
    m_hostAudio->stopCreating();
    return m_engine->beginClosing(m_left.load());
}

int KxCorePrivate::beginClosingAll()
{
    QMutexLocker lock(&g_allLock);
    int dropped = 0;
    for (KxCorePrivate* d : std::as_const(g_all))
        if (!d->m_firmware->isRunning())
            dropped += d->beginClosing();
    return dropped;
}

int KxCorePrivate::beginClosingOf(const QString& deviceId, std::chrono::steady_clock::time_point leftAt)
{
    QMutexLocker lock(&g_allLock);
    int closed = 0;
    int dropped = 0;
    for (KxCorePrivate* d : std::as_const(g_all)) {
        if (d->m_deviceId != deviceId || d->m_openedAt > leftAt || d->m_firmware->isRunning())
            continue;
        ++closed;
        d->m_left = true;
        dropped += d->beginClosing();
    }
    if (closed > 0)
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] closing: %1 left the bus").arg(LogSafe::deviceId(deviceId));
    return dropped;
}

KxCorePrivate::KxCorePrivate()
{
    qRegisterMetaType<KxSdk::MixerLevel>("KxSdk::MixerLevel");
    qRegisterMetaType<KxSdk::AudioFormat>("KxSdk::AudioFormat");

    m_hid = std::make_unique<UsbHidDriverHidapi>();
    m_engine = std::make_unique<KxCommandEngine>(*m_hid, m_model);
    m_ack = std::make_unique<KxFrameAck>();
    m_mixer = std::make_unique<KxMixer>(*m_engine);
    m_effects = std::make_unique<KxEffectChain>(*m_engine);
    m_knobs = std::make_unique<KxKnobsLeds>(*m_engine, m_model);
    m_g2 = std::make_unique<KxG2Registers>(*m_engine, m_model);
    m_device = std::make_unique<KxDeviceControl>(*m_engine, m_model);
    m_hostAudio = std::make_unique<KxHostAudio>();
    m_input = std::make_unique<KxInputReader>(*m_hid, m_model, *m_ack, *m_mixer, *m_knobs, *m_g2);
    KxInputReader* input = m_input.get();
    m_frames = std::make_unique<KxFrameSender>(*m_hid, *m_engine, *m_ack, [input] { return input->inputError(); });
    m_firmware = std::make_unique<KxFirmwareUpdater>(*m_engine, m_model, *m_device, *m_input, *m_hostAudio);

    // The components emit from the worker threads; this object emits in the
    // same threads (direct connections), as the facade expects.
    const auto direct = Qt::DirectConnection;
    connect(m_input.get(), &KxInputReader::functionKey, this, &KxCorePrivate::functionKey, direct);
    connect(m_input.get(), &KxInputReader::gestureEvent, this, &KxCorePrivate::gestureEvent, direct);
    connect(m_input.get(), &KxInputReader::touchEvent, this, &KxCorePrivate::touchEvent, direct);
    connect(m_input.get(), &KxInputReader::knobKey, this, &KxCorePrivate::knobKey, direct);
    connect(m_input.get(), &KxInputReader::knobValue, this, &KxCorePrivate::knobValue, direct);
    connect(m_input.get(), &KxInputReader::mixerLevel, this, &KxCorePrivate::mixerLevel, direct);
    connect(m_input.get(), &KxInputReader::knobPress, this, &KxCorePrivate::knobPress, direct);
    connect(m_input.get(), &KxInputReader::knobRotate, this, &KxCorePrivate::knobRotate, direct);
    connect(m_frames.get(), &KxFrameSender::renderStatus, this, &KxCorePrivate::renderStatus, direct);
    connect(m_firmware.get(), &KxFirmwareUpdater::upgradeProgress, this, &KxCorePrivate::upgradeProgress, direct);
    connect(m_firmware.get(), &KxFirmwareUpdater::upgradeStatus, this, &KxCorePrivate::upgradeStatus, direct);
    connect(m_hostAudio.get(), &KxHostAudio::audioFormatChanged, this, &KxCorePrivate::audioFormatChanged, direct);
    QMutexLocker lock(&g_allLock);
    g_all.append(this);
}

void KxCorePrivate::stopWorkerThreads()
{
    // 1. The upgrade ends at its next page, packet or wait; its commands still
    //    run (the render thread executes them), and a failed run may restart
    //    the event thread, which is stopped after it.
    m_firmware->requestStop();
    static_cast<void>(m_firmware->waitForStopped()); // past the bound, logged by the thread
    // 2. No new command from here on; the render thread, the queue's only
    //    executor, stops.
    m_engine->stopAccepting();
    m_frames->requestStop();
    m_input->requestStop();
    static_cast<void>(m_frames->waitForStopped());
    // 3. Nothing executes the queue any more: every waiting caller gets -8,
    //    among them an event thread that waits on a command of its own.
    m_engine->close();
    static_cast<void>(m_input->waitForStopped());
    m_engine->waitForCallers();
}

KxCorePrivate::~KxCorePrivate()
{
    {
        QMutexLocker lock(&g_allLock);
        g_all.removeOne(this);
    }
    stopWorkerThreads();
    m_hostAudio->release();
    // The components go in the reverse order of their making; the driver, which
    // closes the device, after them.
}

void KxCorePrivate::startWorkerThreads()
{
    m_frames->start();
    m_input->start();
    m_engine->open();
}

int KxCorePrivate::init(const QString& deviceId, void* hidHandle, bool flag)
{
    const hid_api_version* v = hid_version();
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] hidapi %1.%2.%3").arg(v ? v->major : 0).arg(v ? v->minor : 0)
                                                                   .arg(v ? v->patch : 0);
    if (m_initialised) {
        // A second init: the first one's threads, host audio mixer and handle go
        // first, so that nothing of it is left running or open.
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] init again: the previous device is released");
        stopWorkerThreads();
        m_hostAudio->release();
    }
    m_initialised = true;
    {
        QMutexLocker lock(&g_allLock);
        m_deviceId = deviceId;
        m_openedAt = std::chrono::steady_clock::now();
    }
    m_model.set(KxCore::modelOfDeviceId(deviceId));

    if (m_hid->init(static_cast<hid_device*>(hidHandle)) < 0)
        return KxResult::DriverInitFailed;

    // The reads below are best effort: a failed read leaves the cache as it was.
    switch (m_model.get()) {
    case KxCore::MODEL_ZD77:
        m_hostAudio->create(flag);
        startWorkerThreads();
        m_device->loadIdentity();
        m_knobs->loadConfigure1();
        m_mixer->loadFromDevice();
        break;
    case KxCore::MODEL_ZD77G2:
        startWorkerThreads();
        m_device->loadIdentity();
        m_knobs->loadConfigure1();
        m_g2->loadFromDevice();
        break;
    case KxCore::MODEL_ZD77L:
        startWorkerThreads();
        m_device->loadIdentity();
        m_knobs->loadConfigure1();
        m_knobs->loadKnobRanges();
        break;
    default:
        // Nothing executes commands for an unknown model: they are refused.
        m_engine->stopAccepting();
        break;
    }
    return KxResult::Ok;
}

// ---------------------------------------------------------------- microphone

int KxCorePrivate::setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power)
{
    switch (model()) {
    case KxCore::MODEL_ZD77G2: return m_g2->setMicPower(mic, power);
    case KxCore::MODEL_ZD77: return m_mixer->setMicPower(mic, power);
    default: return KxResult::Unsupported;
    }
}

int KxCorePrivate::getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power)
{
    switch (model()) {
    case KxCore::MODEL_ZD77G2: return m_g2->getMicPower(mic, power);
    case KxCore::MODEL_ZD77: return m_mixer->getMicPower(mic, power);
    default: return KxResult::Unsupported;
    }
}

int KxCorePrivate::setPreampGain(const KxCore::MIC& mic, const int& gain)
{
    switch (model()) {
    case KxCore::MODEL_ZD77G2: return m_g2->setPreampGain(mic, gain);
    case KxCore::MODEL_ZD77: return m_mixer->setPreampGain(mic, gain);
    default: return KxResult::Unsupported;
    }
}

int KxCorePrivate::getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max)
{
    switch (model()) {
    case KxCore::MODEL_ZD77G2: return m_g2->getPreampGain(mic, gain, min, max);
    case KxCore::MODEL_ZD77: return m_mixer->getPreampGain(mic, gain, min, max);
    default: return KxResult::Unsupported;
    }
}

} // namespace KxSdk
