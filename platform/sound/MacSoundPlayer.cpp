/*
 * Plays one sound file at a time: setFile decodes it into memory, and a SoundStream over the
 * samples is then handed to a SoundOutput. Decoding is asynchronous, so playback and volume calls
 * made meanwhile are queued and replayed in order by onDecoded. After that the state moves between
 * Idle, Playing and Paused. Without an m_sound those calls do nothing. When the output reports
 * that it has drained, the sound returns to Idle and finished is emitted.
 */
#include "MacSoundPlayer.h"

#include "SoundClip.h"
#include "SoundLog.h"
#include "SoundOutput.h"

#include "OrvClock.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtMultimedia/QAudioBuffer>
#include <QtMultimedia/QAudioDecoder>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSound, "orv.platform.sound")

namespace {

// The FFmpeg backend decodes WAV and MP3 here; it must be chosen before Qt
// Multimedia makes its backend, once per process.
void chooseMediaBackend()
{
    // A value already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
// Before anything in the process reaches Qt Multimedia.
Q_CONSTRUCTOR_FUNCTION(chooseMediaBackend)

// Whether the file starts like a WAV ("RIFF" ... "WAVE") or an MP3 file (an
// ID3 tag or an MPEG audio frame). The decoder does not report some files it
// cannot parse, so others are refused before it sees them.
bool looksLikeAudio(const QString& path)
{
    OrvRegularFile file;
    QByteArray head;
    if (!file.open(path, OrvRegularFile::kMaxCopyBytes) || !file.read(head, 12))
        return false;
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return true;
    if (head.startsWith("ID3"))
        return true;
    // An MPEG frame begins with eleven set bits: 0xFF and the top three bits of the next byte. FF
    // FB passes, since FB & E0 is E0; FF D8 gives C0 and is refused.
    return head.size() >= 2 && quint8(head.at(0)) == 0xFF && (quint8(head.at(1)) & 0xE0) == 0xE0;
}

} // namespace

// The decoder and timer exist during Loading and the stream only after it, so code that uses the
// stream has to rule out Loading first.
struct MacSoundPlayer::Sound
{
    enum class State { Loading, Idle, Playing, Paused };
    State state = State::Loading;
    QString path;
    QAudioDecoder* decoder = nullptr; // owned while loading
    QTimer* stall = nullptr;          // owned while loading
    std::shared_ptr<SoundClip> clip;
    std::shared_ptr<SoundStream> stream;
    // Calls made while loading, applied in order once it ends.
    std::vector<std::function<void()>> pending;

    ~Sound()
    {
        // Both are null once decoding has ended, as deletion is then left to the event loop;
        // otherwise this cancels a load still running.
        delete decoder;
        delete stall;
    }
};

MacSoundPlayer::MacSoundPlayer(std::unique_ptr<SoundOutput> output) : m_output(std::move(output))
{
    chooseMediaBackend();
    if (!m_output)
        m_output = makeQtSoundOutput();
    connect(m_output.get(), &SoundOutput::drained, this, &MacSoundPlayer::onDrained);
}

MacSoundPlayer::~MacSoundPlayer()
{
    qCDebug(lcSound) << "~MacSoundPlayer";
    stop();
    // While a sound is loading, stop() merely queues itself, so the output is stopped directly as
    // well.
    m_output->stop();
    m_sound.reset();
}

bool MacSoundPlayer::isLoading() const
{
    return m_sound && m_sound->state == Sound::State::Loading;
}

bool MacSoundPlayer::hasSound() const
{
    return m_sound && m_sound->state != Sound::State::Loading;
}

bool MacSoundPlayer::isPlaying() const
{
    return m_sound && m_sound->state == Sound::State::Playing;
}

void MacSoundPlayer::getDeviceList(QMap<QString, QString>& devices)
{
    m_output->appendDevices(devices);
}

// Requires an m_sound, which callers check first; the queued calls are discarded with it if
// loading fails or another file is set.
void MacSoundPlayer::whenLoaded(std::function<void()> call)
{
    m_sound->pending.push_back(std::move(call));
}

void MacSoundPlayer::setVolume(int volume)
{
    if (!m_sound)
        return;
    if (isLoading())
        return whenLoaded([this, volume] { setVolume(volume); });
    // Percent to gain: 50 gives 0.5, and 150 is clamped to 100 and gives 1.0.
    m_sound->stream->setGain(float(std::clamp(volume, 0, 100)) / 100.0f);
}

// A failed start leaves the state as it was, which is Idle for both callers.
void MacSoundPlayer::startOutput()
{
    if (m_output->start(m_sound->stream, m_outputUid))
        m_sound->state = Sound::State::Playing;
}

void MacSoundPlayer::play()
{
    if (!m_sound)
        return;
    if (isLoading())
        return whenLoaded([this] { play(); });
    switch (m_sound->state) {
    case Sound::State::Playing:
        return;
    case Sound::State::Paused:
        return resume();
    default:
        break;
    }
    // A sound that played to its end stays there, since onDrained does not rewind; without this a
    // second play() would have nothing left to read.
    if (m_sound->stream->atEnd())
        m_sound->stream->rewind();
    startOutput();
}

void MacSoundPlayer::pause()
{
    if (!m_sound)
        return;
    if (isLoading())
        return whenLoaded([this] { pause(); });
    if (m_sound->state != Sound::State::Playing)
        return;
    m_output->pause();
    m_sound->state = Sound::State::Paused;
}

void MacSoundPlayer::resume()
{
    if (!m_sound)
        return;
    if (isLoading())
        return whenLoaded([this] { resume(); });
    if (m_sound->state != Sound::State::Paused)
        return;
    m_output->resume();
    m_sound->state = Sound::State::Playing;
}

void MacSoundPlayer::stop()
{
    if (!m_sound)
        return;
    if (isLoading())
        return whenLoaded([this] { stop(); });
    // The output goes first, because it may be reading the stream on another thread while the
    // position is reset.
    m_output->stop();
    m_sound->stream->rewind();
    m_sound->state = Sound::State::Idle;
}

void MacSoundPlayer::setOutputDevice(const QString& deviceUid)
{
    // Kept even with no sound loaded, for the next startOutput().
    m_outputUid = deviceUid;
    if (!hasSound() || m_sound->state == Sound::State::Idle)
        return;
    // Playing or paused: go on from the same place on the new device.
    const bool paused = m_sound->state == Sound::State::Paused;
    // The stream is not rewound, which is what makes the sound continue from its present position.
    m_output->stop();
    m_sound->state = Sound::State::Idle;
    startOutput();
    // Starting an output sets it playing, so a paused sound is paused again; if the new device did
    // not start, the sound stays Idle.
    if (paused && m_sound->state == Sound::State::Playing) {
        m_output->pause();
        m_sound->state = Sound::State::Paused;
    }
}

void MacSoundPlayer::setFile(const QString& path)
{
    stop();
    m_output->stop();
    // Drops the old sound with its queued calls and, if it was loading, its decoder and timer, so
    // no late signal of theirs reaches the new one.
    m_sound.reset();
    if (!looksLikeAudio(path)) {
        qCDebug(lcSound) << "[MacSoundPlayer][setFile] not a sound file:" << path;
        return;
    }
    m_sound = std::make_unique<Sound>();
    m_sound->path = path;
    m_sound->clip = std::make_shared<SoundClip>();
    m_sound->decoder = new QAudioDecoder();
    m_sound->stall = new QTimer();
    m_sound->stall->setSingleShot(true);
    m_sound->stall->setInterval(int(OrvClock::scaled(kDecodeStallMs)));
    QAudioDecoder* decoder = m_sound->decoder;
    SoundClip* clip = m_sound->clip.get();
    QTimer* stall = m_sound->stall;
    connect(stall, &QTimer::timeout, this, [this] { onDecodeFailed(QStringLiteral("no data")); });
    connect(decoder, &QAudioDecoder::bufferReady, this, [decoder, clip, stall] {
        // Restarted at each buffer, so the limit applies to the gap between buffers and not to the
        // length of the whole decode.
        stall->start();
        const QAudioBuffer buffer = decoder->read();
        const QAudioFormat format = buffer.format();
        const int channels = format.channelCount();
        const int bytesPerSample = format.bytesPerSample();
        if (!buffer.isValid() || channels <= 0 || bytesPerSample <= 0)
            return;
        // The first valid buffer fixes the channel count and rate for the whole clip.
        if (clip->channels == 0) {
            clip->channels = channels;
            clip->sampleRate = format.sampleRate();
        }
        const auto* data = buffer.constData<char>();
        const qsizetype frames = buffer.frameCount();
        clip->samples.reserve(clip->samples.size() + size_t(frames) * size_t(clip->channels));
        for (qsizetype f = 0; f < frames; ++f)
            for (int c = 0; c < clip->channels; ++c) {
                // Fits a later buffer with another channel count: mono data in a stereo clip
                // repeats channel 0, as min(1, 0) is 0, and surplus channels are left out.
                const int from = std::min(c, channels - 1);
                clip->samples.push_back(format.normalizedSampleValue(data + (f * channels + from) * bytesPerSample));
            }
    });
    connect(decoder, &QAudioDecoder::finished, this, &MacSoundPlayer::onDecoded);
    connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            [this, decoder](QAudioDecoder::Error) { onDecodeFailed(decoder->errorString()); });
    decoder->setSource(QUrl::fromLocalFile(path));
    // Started before the decoder, so a decoder that never delivers anything also runs into the
    // limit.
    stall->start();
    decoder->start();
}

void MacSoundPlayer::onDecoded()
{
    if (!isLoading())
        return;
    // Still in Loading here, which onDecodeFailed requires in order to act.
    if (m_sound->clip->frames() == 0 || m_sound->clip->sampleRate <= 0)
        return onDecodeFailed(QStringLiteral("no samples"));
    // This slot runs inside the decoder's own signal, so deletion waits for the event loop.
    m_sound->decoder->deleteLater();
    m_sound->decoder = nullptr;
    m_sound->stall->deleteLater();
    m_sound->stall = nullptr;
    m_sound->stream = std::make_shared<SoundStream>(m_sound->clip);
    // Set before the queued calls run; while Loading they would queue themselves again.
    m_sound->state = Sound::State::Idle;
    std::vector<std::function<void()>> pending;
    // Taken out of m_sound so that the loop does not depend on it. A queued play() and pause() run
    // in that order and end in Paused.
    pending.swap(m_sound->pending);
    for (const std::function<void()>& call : pending)
        call();
}

void MacSoundPlayer::onDecodeFailed(const QString& why)
{
    if (!isLoading())
        return;
    qCWarning(lcSound).noquote() << "[MacSoundPlayer][setFile] cannot decode" << m_sound->path << ":" << why;
    // The decoder or the timer may be in the middle of emitting.
    m_sound->decoder->disconnect(this);
    m_sound->decoder->deleteLater();
    // Cleared so that ~Sound does not delete the object a second time, at once.
    m_sound->decoder = nullptr;
    m_sound->stall->disconnect(this);
    m_sound->stall->deleteLater();
    m_sound->stall = nullptr;
    m_sound.reset();
}

void MacSoundPlayer::onDrained()
{
    if (!hasSound() || m_sound->state != Sound::State::Playing)
        return;
    m_output->stop();
    // Idle before the signal, so a connected slot can call play() and have the sound start again
    // from the beginning.
    m_sound->state = Sound::State::Idle;
    emit finished();
}
