/*
 * Moves audio in blocks between a device's unit and one ring per channel. Rings are bound first,
 * then startStream installs streamCallback, which passes an input stream's rendered channels to
 * storeProcess and has fetchProcess fill the channels of an output stream. The rings lock their
 * own bytes, so a producer and a consumer stream may share one across threads. A stream's list of
 * bound rings has no lock, so it must not change while the callback is running.
 */
#include "AudioStream.h"
#include "KxCoreCommon.h"

#include <QtCore/QDebug>
#include <cstdlib>
#include <cstring>

using namespace HostAudio;

namespace KxSdk {

// ---------------------------------------------------------------- ring

int AudioRingBuffer::store(const char* data, int length)
{
    QMutexLocker l(&m_mutex);
    if (length <= 0)
        return 0;
    // Full: the oldest bytes make room for the newest.
    if (m_bytes.size() >= m_capacity)
        m_bytes.remove(0, std::min<qsizetype>(length, m_bytes.size()));
    // Capacity is tested before the append, so the queue can pass it by less than one block: at a
    // capacity of 4096, 4000 queued bytes plus 512 make 4512.
    m_bytes.append(data, length);
    return length;
}

int AudioRingBuffer::fetch(char* out, int length)
{
    QMutexLocker l(&m_mutex);
    // All or nothing: with fewer than `length` bytes queued, neither `out` nor the queue is
    // touched.
    if (length <= 0 || m_bytes.size() < length)
        return 0;
    memcpy(out, m_bytes.constData(), size_t(length));
    m_bytes.remove(0, length);
    return length;
}

int AudioRingBuffer::currentSize() const
{
    QMutexLocker l(&m_mutex);
    return int(m_bytes.size());
}

// ---------------------------------------------------------------- stream

AudioStream& AudioStream::operator=(const AudioStream& other)
{
    // Copies the base part alone. If m_bufferList were copied too, both streams would free the
    // same list.
    AudioDevice::operator=(other);
    return *this;
}

AudioStream::~AudioStream()
{
    releaseBufferList(m_bufferList);
}

// Rounds down to whole blocks: 5000 bytes in blocks of 1000 make 5 blocks, half of that is 2, so
// the mark is 2000. A ring with room for fewer than two blocks gives 0, and an empty ring then
// counts as half full.
int AudioStream::halfMark(int capacity, int size)
{
    if (size <= 0)
        return 0;
    return ((capacity / size) / 2) * size;
}

int AudioStream::startStream()
{
    if (m_type != TYPE_INPUT && m_type != TYPE_OUTPUT) {
        qCDebug(lcCore).noquote() << "failed to get device type";
        return KxResult::StreamStartFailed;
    }
    // Must come before start(): the callback sizes its buffers and its one-frame corrections from
    // m_format.
    if (getFormat(m_format, m_type == TYPE_INPUT ? Scope::Output : Scope::Input) != 0) {
        qCDebug(lcCore).noquote() << "failed to get format";
        return KxResult::StreamStartFailed;
    }
    if (setRenderCallback(&AudioStream::streamCallback, this) != 0) {
        qCDebug(lcCore).noquote() << "failed to set stream callback";
        return KxResult::StreamStartFailed;
    }
    if (start() != 0) {
        qCDebug(lcCore).noquote() << "failed to start stream";
        return KxResult::StreamStartFailed;
    }
    return 0;
}

int AudioStream::stopStream()
{
    // On failure the buffers and rings stay as they are, since the callback may still be using
    // them.
    if (stop() != 0) {
        qCDebug(lcCore).noquote() << "failed to stop stream";
        return KxResult::StreamStopFailed;
    }
    if (m_type == TYPE_INPUT) {
        releaseBufferList(m_bufferList);
        m_bufferFrames = 0;
    }
    // Unbinds the rings without deleting them. They have to be bound again before the next start,
    // which also gives each a fresh `started` flag.
    m_rings.clear();
    return 0;
}

void AudioStream::bindRingBuffer(AudioRingBuffer* ring)
{
    // The order of binding decides the channel: the first ring bound serves buffer 0.
    m_rings << StreamBuffer{ring, QDateTime(), false};
}

void AudioStream::allocateBufferList(BufferList*& list, int count, int bytes)
{
    // Overwrites the pointer, so a previous list has to be released first, as streamCallback does.
    list = new BufferList;
    list->buffers.resize(size_t(std::max(count, 0)));
    for (Buffer& b : list->buffers) {
        b.channels = 1;
        b.byteSize = quint32(std::max(bytes, 0));
        b.data = bytes > 0 ? calloc(size_t(bytes), 1) : nullptr;
        if (bytes > 0 && !b.data) {
            qCDebug(lcCore).noquote() << "failed to allocate memory";
            b.byteSize = 0;
        }
    }
}

void AudioStream::releaseBufferList(BufferList*& list)
{
    if (!list)
        return;
    for (Buffer& b : list->buffers)
        free(b.data);
    delete list;
    list = nullptr;
}

int AudioStream::streamCallback(void* context, quint32* actionFlags, const TimeStamp* timeStamp, quint32 bus,
                                quint32 frames, BufferList* data)
{
    auto* self = static_cast<AudioStream*>(context);
    if (!self)
        return 0;
    if (self->m_type == TYPE_INPUT) {
        // The list is rebuilt when the block length changes; 512 frames of 4 bytes need 2048 bytes
        // per channel.
        if (frames != self->m_bufferFrames || !self->m_bufferList) {
            releaseBufferList(self->m_bufferList);
            allocateBufferList(self->m_bufferList, int(self->m_format.channelsPerFrame),
                               int(self->m_format.bytesPerFrame * frames));
            self->m_bufferFrames = frames;
        }
        const int status = self->m_unit ? self->m_unit->render(actionFlags, timeStamp, bus, frames, self->m_bufferList)
                                        : int(IllegalOperation);
        if (status != 0)
            return status;
        const auto& buffers = self->m_bufferList->buffers;
        for (size_t j = 0; j < buffers.size() && j < size_t(self->m_rings.size()); ++j)
            self->storeProcess(int(j), static_cast<const char*>(buffers[j].data), int(buffers[j].byteSize));
    } else if (data) {
        for (size_t j = 0; j < data->buffers.size() && j < size_t(self->m_rings.size()); ++j)
            self->fetchProcess(int(j), static_cast<char*>(data->buffers[j].data), int(data->buffers[j].byteSize));
    }
    return 0;
}

int AudioStream::storeProcess(int index, const char* data, int size)
{
    if (index < 0 || index >= m_rings.size() || size <= 0 || !data)
        return 0;
    StreamBuffer& r = m_rings[index];
    AudioRingBuffer* ring = r.ringBuffer;
    const int cur = ring->currentSize();
    const int mark = halfMark(ring->totalSize(), size);
    const QDateTime now = QDateTime::currentDateTime();
    // Drift is corrected by one frame at most per interval. With 4-byte frames, a 2048-byte block
    // goes in as 2044 bytes above the mark and as 2052 below it; the return value is 2048 either
    // way.
    if (r.started && r.lastAdjust.isValid() && r.lastAdjust.msecsTo(now) > kAdjustIntervalMs) {
        const int bpf = int(m_format.bytesPerFrame);
        if (cur > mark && size > bpf) {
            ring->store(data, size - bpf); // drop the last frame
        } else if (cur < mark && bpf > 0 && size >= bpf) {
            QByteArray block(data, size);
            block.append(data + size - bpf, bpf); // repeat the last frame
            ring->store(block.constData(), int(block.size()));
        } else {
            ring->store(data, size);
        }
        // Also set when the level was exactly on the mark, so the next check waits a full interval
        // again.
        r.lastAdjust = now;
        return size;
    }
    if (!r.started && cur >= mark) {
        r.started = true;
        r.lastAdjust = now;
    }
    ring->store(data, size);
    return size;
}

int AudioStream::fetchProcess(int index, char* data, int size)
{
    if (index < 0 || index >= m_rings.size() || size <= 0 || !data)
        return 0;
    StreamBuffer& r = m_rings[index];
    AudioRingBuffer* ring = r.ringBuffer;
    if (r.started)
        return ring->fetch(data, size);
    // The call that reaches the mark still plays silence; data flows from the next one. A later
    // shortage does not clear `started`, so the stream does not wait for half full again.
    if (ring->currentSize() >= halfMark(ring->totalSize(), size))
        r.started = true;
    memset(data, 0, size_t(size));
    return 0;
}

} // namespace KxSdk
