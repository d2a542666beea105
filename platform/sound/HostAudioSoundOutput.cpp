// The tests' backing of SoundOutput: the in-memory host audio.

#include "SoundClip.h"
#include "SoundLog.h"
#include "SoundOutput.h"

#include "HostAudio.h"

#include <atomic>

namespace {

using namespace HostAudio;

// A failed query counts as having no output stream, so such a device is passed over.
bool hasOutputStream(ObjectId device)
{
    QList<ObjectId> streams;
    return System::instance().streamIds(device, Direction::Output, streams) == Ok && !streams.isEmpty();
}

QString uidOf(ObjectId device)
{
    QString uid;
    if (System::instance().stringProperty(device, StringProperty::DeviceUid, uid) != Ok)
        return QString();
    return uid;
}

// Plays one stream at a time through an OutputUnit whose render callback may run on another
// thread. That callback reads m_stream without a lock, so the stream is set before the unit exists
// and released after the unit is gone.
class HostAudioSoundOutput : public SoundOutput
{
public:
    // Members are destroyed in reverse order, which would release m_stream while m_unit still
    // exists; stop() takes the unit down first.
    ~HostAudioSoundOutput() override { stop(); }

    void appendDevices(QMap<QString, QString>& devices) const override
    {
        QList<ObjectId> ids;
        if (System::instance().deviceIds(ids) != Ok)
            return;
        for (ObjectId id : std::as_const(ids)) {
            if (!hasOutputStream(id))
                continue;
            QByteArray name;
            // A device whose name cannot be read is still listed, under an empty name.
            if (System::instance().deviceName(id, name) != Ok)
                name.clear();
            devices.insert(uidOf(id), QString::fromUtf8(name));
        }
    }

    bool start(std::shared_ptr<SoundStream> stream, const QString& deviceUid) override
    {
        // Ends the previous unit before m_stream is replaced below.
        stop();
        const ObjectId device = pickDevice(deviceUid);
        if (device == kNoObject) {
            qCWarning(lcSound) << "[SoundOutput][start] no audio output device: the sound stays silent";
            return false;
        }
        const SoundClip& clip = stream->clip();
        StreamFormat format;
        format.sampleRate = clip.sampleRate;
        format.formatId = kFormatLinearPcm;
        format.formatFlags = FlagFloat | FlagPacked;
        // Samples are 4-byte floats and a packet is one frame, so both sizes agree: 8 bytes for
        // stereo.
        format.bytesPerPacket = format.bytesPerFrame = quint32(4 * clip.channels);
        format.framesPerPacket = 1;
        format.channelsPerFrame = quint32(clip.channels);
        format.bitsPerChannel = 32;
        m_stream = std::move(stream);
        m_drainPosted = false;
        ++m_generation;
        m_unit = std::make_unique<OutputUnit>();
        // Evaluated left to right and cut short at the first failure: device, format and callback
        // are in place before the unit is initialized and started.
        if (m_unit->setCurrentDevice(device) != Ok || m_unit->setStreamFormat(Scope::Input, 0, format) != Ok
            || m_unit->setRenderCallback(&HostAudioSoundOutput::render, this) != Ok || m_unit->initialize() != Ok
            || m_unit->start() != Ok) {
            qCWarning(lcSound) << "[SoundOutput][start] the output unit did not start";
            stop();
            return false;
        }
        return true;
    }

    void stop() override
    {
        // Deleting the unit waits for a cycle in progress.
        m_unit.reset();
        m_stream.reset();
        ++m_generation;
    }

    void pause() override
    {
        // Unit and stream are kept, so resume() goes on from the stream's current position.
        if (m_unit)
            m_unit->stop();
    }

    void resume() override
    {
        if (m_unit)
            m_unit->start();
    }

private:
    static ObjectId pickDevice(const QString& uid)
    {
        QList<ObjectId> ids;
        if (System::instance().deviceIds(ids) != Ok)
            return kNoObject;
        ObjectId first = kNoObject;
        for (ObjectId id : std::as_const(ids)) {
            if (!hasOutputStream(id))
                continue;
            // A matching device wins at once; an empty or unknown uid falls back to the first
            // device with an output stream.
            if (!uid.isEmpty() && uidOf(id) == uid)
                return id;
            if (first == kNoObject)
                first = id;
        }
        return first;
    }

    // On the host's I/O thread (or whoever runs the cycle).
    static int render(void* context, quint32*, const TimeStamp*, quint32, quint32 frames, BufferList* data)
    {
        auto* self = static_cast<HostAudioSoundOutput*>(context);
        if (!data || data->buffers.empty() || !self->m_stream)
            return Ok;
        Buffer& buffer = data->buffers.front();
        const int channels = std::max(self->m_stream->clip().channels, 1);
        // Frames that fit the buffer: 4096 bytes in stereo give 4096 / 8 = 512, and the smaller of
        // this and the requested count is read.
        const qint64 room = qint64(buffer.byteSize) / (4 * channels);
        self->m_stream->read(static_cast<float*>(buffer.data), std::min<qint64>(frames, room));
        // The callback keeps running after the end, so the exchange lets just the first such cycle
        // post the notice.
        if (self->m_stream->atEnd() && !self->m_drainPosted.exchange(true)) {
            const int generation = self->m_generation.load();
            QMetaObject::invokeMethod(
                self,
                [self, generation] {
                    // start() and stop() both raise the generation, so a notice queued for an
                    // earlier sound no longer matches and is dropped.
                    if (generation == self->m_generation.load() && self->m_unit)
                        emit self->drained();
                },
                Qt::QueuedConnection);
        }
        return Ok;
    }

    std::unique_ptr<OutputUnit> m_unit;
    std::shared_ptr<SoundStream> m_stream;
    std::atomic<bool> m_drainPosted{false};
    std::atomic<int> m_generation{0};
};

} // namespace

std::unique_ptr<SoundOutput> makeHostAudioSoundOutput()
{
    return std::make_unique<HostAudioSoundOutput>();
}
