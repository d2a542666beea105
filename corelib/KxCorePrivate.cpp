// Construction, initialisation and teardown of the private device object, and
// the firmware-version read.

#include "KxCorePrivate.h"

#include "AudioMixer.h"
#include "OrvClock.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <hidapi.h>

#include <QtCore/QDebug>
#include <cstring>

namespace KxSdk {

KxCorePrivate::KxCorePrivate()
{
    qRegisterMetaType<KxSdk::MixerLevel>("KxSdk::MixerLevel");
    qRegisterMetaType<KxSdk::AudioFormat>("KxSdk::AudioFormat");

    m_hid = new UsbHidDriverHidapi;
    m_eventThread = new Thread;
    m_renderThread = new Thread;
    m_upgradeThread = new Thread;
    for (int k = 0; k < 6; ++k) {
        m_knobMode[k] = 0;
        m_knobValue[k] = 0;
        m_knobStep[k] = 0;
        m_knobMin[k] = 0;
        m_knobMax[k] = 0;
        m_knobSync[k] = k;
    }
    m_stepTime = monotonicMs();
    m_lastCommandTime = m_stepTime;
}

void KxCorePrivate::stopWorkerThreads()
{
    // The upgrade thread goes first: its run needs the render thread to execute
    // its commands, and it ends at the next page, packet or wait once told to stop.
    for (Thread** t : {&m_upgradeThread, &m_renderThread, &m_eventThread}) {
        if (!*t)
            continue;
        (*t)->stop();
        (*t)->waitForStopped();
    }

    // Nothing executes the queue any more: release every waiting caller.
    QMutexLocker lock(&m_commandMutex);
    m_engineStopped = true;
    for (CommandData& c : m_commandQueue) {
        if (c.completion && !c.completion->done) {
            c.completion->done = true;
            c.completion->result = -8;
            c.completion->reply = c.data;
        }
    }
    m_commandQueue.clear();
    m_handlerState = Idle;
    m_commandDone.wakeAll();
    QDeadlineTimer bound(5000);
    while (m_waiters > 0 && !bound.hasExpired())
        m_waitersGone.wait(&m_commandMutex, bound);
}

KxCorePrivate::~KxCorePrivate()
{
    stopWorkerThreads();
    // The threads have stopped; they are deleted here rather than later so that
    // no thread object outlives the device object.
    delete m_renderThread;
    m_renderThread = nullptr;
    delete m_eventThread;
    m_eventThread = nullptr;
    delete m_upgradeThread;
    m_upgradeThread = nullptr;
    if (m_audioMixer) {
        m_audioMixer->destory();
        delete m_audioMixer;
        m_audioMixer = nullptr;
    }
    delete m_hid;
    m_hid = nullptr;
}

int KxCorePrivate::init(const QString& deviceId, void* hidHandle, bool flag)
{
    const hid_api_version* v = hid_version();
    qInfo().noquote() << QStringLiteral("[SDK] hidapi %1.%2.%3").arg(v ? v->major : 0).arg(v ? v->minor : 0)
                                                              .arg(v ? v->patch : 0);
    m_deviceId = deviceId;
    m_model = KxCore::modelOfDeviceId(deviceId);

    if (m_hid->init(static_cast<hid_device*>(hidHandle)) < 0)
        return -10;
    if (!m_renderThread || !m_upgradeThread)
        return -3;

    auto startThreads = [this] {
        m_renderThread->setCallback(&KxCorePrivate::renderCallback, this);
        m_eventThread->setCallback(&KxCorePrivate::eventCallback, this);
        m_renderThread->start(QThread::HighestPriority);
        m_eventThread->start(QThread::HighestPriority);
    };

    FirmwareVersion version;
    switch (m_model) {
    case KxCore::MODEL_ZD77: {
        m_audioMixer = AudioMixer::createForHost();
        if (m_audioMixer) {
            connect(m_audioMixer, &AudioMixer::audioFormatChanged, this, &KxCorePrivate::audioFormatChanged);
            for (int attempt = 1; attempt <= 10; ++attempt) {
                OrvClock::sleepMs(1000);
                if (m_audioMixer->create(quint16(ZD77_VENDOR_ID), 0x0310, QString(), flag) == 0)
                    break;
                qWarning().noquote() << QStringLiteral("[SDK] retry to create audio mixer(%1)").arg(attempt);
            }
        }
        startThreads();
        getFirmwareVersion(version);

        quint8 byte = 0;
        if (getConfigure1Internal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_configure1 = byte; }
        if (getMicConfigInternal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_micConfig = byte; }
        if (getLineOutVolumeInternal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_lineOutVolume = byte; }
        if (getSpeakerVolumeInternal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_speakerVolume = byte; }
        KxCore::MIXER_MIC micMixer = KxCore::MIXER_MIC_0;
        KxCore::MIXER_MIC_SYNC micSync = KxCore::MIXER_MIC_SYNC_NONE;
        if (getKnobControlInternal(micMixer, micSync) == 0) {
            QMutexLocker l(&m_cacheMutex);
            m_knobMicMixer = quint8(micMixer);
            m_knobMicSync = quint8(micSync);
        }
        KxCore::MIXER knobMixer = KxCore::MIXER_0;
        bool both = true;
        if (getKnobControlInternal(knobMixer, both) == 0) {
            QMutexLocker l(&m_cacheMutex);
            m_knobMixer = quint8(knobMixer);
            m_knobBothMixers = both;
        }
        for (int m = 0; m < 3; ++m) {
            MixerVolume volume;
            if (getMixerVolumeInternal(KxCore::MIXER(m), volume) != 0)
                volume = MixerVolume();
            QMutexLocker l(&m_cacheMutex);
            m_mixerVolume[m] = volume;
        }
        for (int m = 0; m < 3; ++m) {
            MixerMute mute;
            if (getMixerMuteInternal(KxCore::MIXER(m), mute) != 0)
                mute = MixerMute();
            QMutexLocker l(&m_cacheMutex);
            m_mixerMute[m] = mute;
        }
        break;
    }
    case KxCore::MODEL_ZD77G2: {
        startThreads();
        getFirmwareVersion(version);
        quint8 byte = 0;
        if (getConfigure1Internal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_configure1 = byte; }
        qint32 value = 0;
        getG2ChannelSettingInternal(6);
        getG2MicModeInternal(value);
        getG2MixerRoutingInternel(6, 9);
        getG2MixerVolumeInternel(6, 9);
        getG2PhoneOutSourceInternel(value);
        getG2LineOutSourceInternel(value);
        getG2OutputVolumeInternal(8);
        unsigned char power[4] = {};
        if (getPgaConfigInternal(power, 4) == 0) {
            QMutexLocker l(&m_cacheMutex);
            memcpy(m_g2.micPower, power, 4);
        }
        // The working copies start from what the device holds.
        QMutexLocker l(&m_cacheMutex);
        memcpy(m_g2.channelSetting[1], m_g2.channelSetting[0], sizeof(m_g2.channelSetting[0]));
        memcpy(m_g2.routing[1], m_g2.routing[0], sizeof(m_g2.routing[0]));
        memcpy(m_g2.mixerVolume[1], m_g2.mixerVolume[0], sizeof(m_g2.mixerVolume[0]));
        memcpy(m_g2.outputVolume[1], m_g2.outputVolume[0], sizeof(m_g2.outputVolume[0]));
        break;
    }
    case KxCore::MODEL_ZD77L: {
        startThreads();
        getFirmwareVersion(version);
        quint8 byte = 0;
        if (getConfigure1Internal(byte) == 0) { QMutexLocker l(&m_cacheMutex); m_configure1 = byte; }
        for (int k = 0; k < 4; ++k) {
            quint16 w = 0;
            if (getKnobValueInternal(KxCore::KNOB(k), w) == 0) { QMutexLocker l(&m_cacheMutex); m_knobValue[k] = w; }
            if (getKnobStepInternal(KxCore::KNOB(k), w) == 0) { QMutexLocker l(&m_cacheMutex); m_knobStep[k] = w; }
            if (getKnobMaxInternal(KxCore::KNOB(k), w) == 0) { QMutexLocker l(&m_cacheMutex); m_knobMax[k] = w; }
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

int KxCorePrivate::getFirmwareVersion(FirmwareVersion& version) const
{
    FeatureData reply{};
    reply[0] = 0x81;
    reply[1] = 0x01;
    int r = commandTransaction(reply.data(), 64, false, 0, 0);
    if (r != 0)
        return r;

    if (m_model == KxCore::MODEL_ZD77) {
        FeatureData query{};
        const unsigned char q[] = {0xFE, 0x00, 0x05, 0xB2, 0xB7};
        memcpy(query.data(), q, sizeof(q));
        r = commandTransaction(query.data(), 64, false, 0, 0);
        if (r != 0)
            return r;
    }
    // The audio core is never read back, so its own version is not known here.
    version.audioCoreVersion = 0;

    memcpy(version.versionA, reply.data() + 2, 4);
    switch (m_model) {
    case KxCore::MODEL_ZD77:
        memcpy(version.versionB, reply.data() + 6, 4);
        memcpy(version.versionC, reply.data() + 10, 4);
        break;
    case KxCore::MODEL_ZD77L:
        memcpy(version.versionB, reply.data() + 6, 4);
        memset(version.versionC, 0, 4);
        break;
    case KxCore::MODEL_ZD77G2:
        memset(version.versionB, 0, 4);
        memset(version.versionC, 0, 4);
        break;
    default:
        break;
    }
    memcpy(version.projectVersion, reply.data() + 14, 4);
    version.value = reply[18];
    version.code[0] = reply[19];
    version.code[1] = reply[20];

    QMutexLocker l(&m_versionMutex);
    m_firmwareVersion = version;
    return 0;
}

FirmwareVersion KxCorePrivate::cachedFirmwareVersion() const
{
    QMutexLocker l(&m_versionMutex);
    return m_firmwareVersion;
}

void KxCorePrivate::getDriverVersion(QString& version) const
{
    if (m_audioMixer)
        m_audioMixer->getDriverVersion(version);
}

} // namespace KxSdk
