/*
 * Builds the host audio mixer, retries its device search until one attempt succeeds or a stop
 * arrives, and passes format queries to it. Two locks split the work: one covers the mixer
 * pointer, the other the stop flag and the wait between attempts, so a stop request need not wait
 * for a format call.
 */
#include "KxHostAudio.h"

#include "AudioMixer.h"
#include "AudioMixerBigSur.h"
#include "OrvClock.h"

#include <QtCore/QDeadlineTimer>

namespace KxSdk {

namespace {
constexpr quint16 kAudioFunctionPid = ZdProtocol::Pid::AudioFunction;
} // namespace

KxHostAudio::KxHostAudio() = default;

KxHostAudio::~KxHostAudio()
{
    release();
}

void KxHostAudio::create(bool flag)
{
    release();
    AudioMixer* mixer = AudioMixer::createForHost();
    if (!mixer)
        return;
    // Connected before the first attempt, so a format change signalled during the search is passed
    // on too.
    connect(mixer, &AudioMixer::audioFormatChanged, this, &KxHostAudio::audioFormatChanged);
    {
        QMutexLocker l(&m_mutex);
        m_mixer = mixer;
    }
    for (int attempt = 1; attempt <= kCreateAttempts; ++attempt) {
        {
            QMutexLocker l(&m_createLock);
            // The deadline is fixed once per attempt, so an early wake-up resumes the same pause
            // instead of starting a new one. The pause also precedes attempt 1.
            const QDeadlineTimer pause = OrvClock::deadline(kCreatePauseMs);
            while (!m_createStopped && !pause.hasExpired())
                m_createWake.wait(&m_createLock, pause);
            if (m_createStopped) {
                qCInfo(lcCore).noquote() << QStringLiteral(
                    "[SDK] closing: the audio mixer's devices are not looked for");
                return;
            }
        }
        if (mixer->create(quint16(ZD77_VENDOR_ID), kAudioFunctionPid, QString(), flag) == KxResult::Ok)
            break;
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] retry to create audio mixer(%1)").arg(attempt);
    }
    // How many of the host's devices the mixer took (the plug-in's six when
    // its driver runs).
    if (const auto* bigSur = qobject_cast<const AudioMixerBigSur*>(mixer))
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] audio mixer devices: %1").arg(bigSur->devices().size());
}

void KxHostAudio::stopCreating()
{
    // Setting the flag under the lock keeps the wake-up from falling between create()'s test of it
    // and its wait.
    QMutexLocker l(&m_createLock);
    m_createStopped = true;
    m_createWake.wakeAll();
}

void KxHostAudio::stop()
{
    // The pointer stays set, so a later release() calls destory() on the same mixer again.
    QMutexLocker l(&m_mutex);
    if (m_mixer)
        m_mixer->destory();
}

void KxHostAudio::release()
{
    AudioMixer* mixer = nullptr;
    {
        // Taking the pointer out under the lock lets a running format call finish first; later
        // ones find null, as does a second release().
        QMutexLocker l(&m_mutex);
        mixer = m_mixer;
        m_mixer = nullptr;
    }
    if (!mixer)
        return;
    mixer->destory();
    delete mixer;
}

void KxHostAudio::getDriverVersion(QString& version) const
{
    QMutexLocker l(&m_mutex);
    if (m_mixer)
        static_cast<void>(m_mixer->getDriverVersion(version)); // leaves the text unchanged when unknown
}

// Without a mixer there is no host audio device.
int KxHostAudio::getAudioFormats(QList<AudioFormat>& formats) const
{
    QMutexLocker l(&m_mutex);
    return m_mixer ? m_mixer->getAudioFormats(formats) : KxResult::NoAudioDevice;
}

int KxHostAudio::getAudioFormat(AudioFormat& format) const
{
    QMutexLocker l(&m_mutex);
    return m_mixer ? m_mixer->getAudioFormat(format) : KxResult::NoAudioDevice;
}

int KxHostAudio::setAudioFormat(const AudioFormat& format)
{
    QMutexLocker l(&m_mutex);
    return m_mixer ? m_mixer->setAudioFormat(format) : KxResult::NoAudioDevice;
}

} // namespace KxSdk
