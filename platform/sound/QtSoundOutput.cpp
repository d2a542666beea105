// The program's backing of SoundOutput: Qt Multimedia's audio outputs.
//
// QMediaPlayer is not used: on the FFmpeg backend of Qt 6.4 it ends the
// process when the machine has no audio device.

#include "SoundClip.h"
#include "SoundLog.h"
#include "SoundOutput.h"

#include <QtCore/QIODevice>
#include <QtCore/QPointer>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QMediaDevices>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// What the sink pulls: the stream in the sink's sample format.
class StreamFeed : public QIODevice
{
public:
    StreamFeed(std::shared_ptr<SoundStream> stream, const QAudioFormat& format)
        : m_stream(std::move(stream)), m_format(format)
    {
        // The device has to be open before the sink can read from it.
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_stream->atEnd(); }
    // A fixed 4096 until the stream ends, then 0: it says that there is more to pull, not how many
    // bytes are left.
    qint64 bytesAvailable() const override { return m_stream->atEnd() ? 0 : 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int channels = std::max(m_format.channelCount(), 1);
        const int bytesPerFrame = m_format.bytesPerFrame();
        // Only whole frames are delivered. Stereo float has 8 bytes a frame, so a request for 1001
        // bytes gives 125 frames, 1000 bytes. A format without a frame size gives 0 frames instead
        // of a division by zero.
        const qint64 frames = bytesPerFrame > 0 ? maxSize / bytesPerFrame : 0;
        if (frames <= 0)
            return 0;
        m_scratch.resize(size_t(frames) * size_t(channels));
        const qint64 n = m_stream->read(m_scratch.data(), frames);
        // The stream delivers floats, which go out unchanged to a Float sink. The other branch can
        // assume 16-bit integers, because start() picks no third format.
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::memcpy(data, m_scratch.data(), size_t(n * bytesPerFrame));
        } else {
            auto* out = reinterpret_cast<qint16*>(data);
            // Clamped before scaling, since a sample beyond 1.0 would not fit into 16 bits: 0.5
            // becomes 16383, 1.2 becomes 32767.
            for (qint64 i = 0; i < n * channels; ++i)
                out[i] = qint16(std::clamp(m_scratch[size_t(i)], -1.0f, 1.0f) * 32767.0f);
        }
        return n * bytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<SoundStream> m_stream;
    QAudioFormat m_format;
    std::vector<float> m_scratch;
};

class QtSoundOutput : public SoundOutput
{
public:
    // The sink and the feed have no parent object, so stop() is what releases them.
    ~QtSoundOutput() override { stop(); }

    void appendDevices(QMap<QString, QString>& devices) const override
    {
        for (const QAudioDevice& device : QMediaDevices::audioOutputs())
            devices.insert(QString::fromUtf8(device.id()), device.description());
    }

    bool start(std::shared_ptr<SoundStream> stream, const QString& deviceUid) override
    {
        // A second start replaces the first playback, which then ends without drained().
        stop();
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        for (const QAudioDevice& candidate : QMediaDevices::audioOutputs())
            if (!deviceUid.isEmpty() && QString::fromUtf8(candidate.id()) == deviceUid)
                device = candidate;
        if (device.isNull()) {
            qCWarning(lcSound) << "[SoundOutput][start] no audio output device: the sound stays silent";
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(stream->clip().sampleRate);
        format.setChannelCount(stream->clip().channels);
        format.setSampleFormat(QAudioFormat::Float);
        // Int16 is the second choice, with the clip's rate and channel count unchanged: nothing
        // here resamples or remixes, so a device that takes neither format is refused.
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            qCWarning(lcSound) << "[SoundOutput][start]" << device.description() << "cannot play" << format;
            return false;
        }
        m_feed = new StreamFeed(std::move(stream), format);
        m_sink = new QAudioSink(device, format);
        QAudioSink* sink = m_sink;
        connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            // Once stop() or a new start() has run, m_sink no longer equals the captured sink, and
            // a late state change of the old one is ignored.
            if (sink != m_sink)
                return;
            // A sink also goes idle when it merely runs short of data, so idle counts as drained
            // only with the stream at its end.
            if (state == QAudio::IdleState && m_feed->atEnd())
                emit drained();
            else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                qCWarning(lcSound) << "[SoundOutput] playback stopped:" << sink->error();
        });
        // The sink pulls from the feed but does not own it; the feed has to stay alive until the
        // sink is stopped.
        sink->start(m_feed);
        return true;
    }

    void stop() override
    {
        // Possibly from inside the sink's own signal: deleted later.
        if (m_sink) {
            // Disconnected first, because stopping changes the sink's state and would otherwise
            // call the handler in the middle of this function.
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink->deleteLater();
        }
        // Queued after the sink's deletion, so the sink goes first and is never left with a
        // dangling feed.
        if (m_feed)
            m_feed->deleteLater();
        m_sink = nullptr;
        m_feed = nullptr;
    }

    void pause() override
    {
        if (m_sink)
            m_sink->suspend();
    }

    void resume() override
    {
        if (m_sink)
            m_sink->resume();
    }

private:
    QPointer<QAudioSink> m_sink;
    StreamFeed* m_feed = nullptr;
};

} // namespace

std::unique_ptr<SoundOutput> makeQtSoundOutput()
{
    return std::make_unique<QtSoundOutput>();
}
