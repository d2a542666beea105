#pragma once
// An audio device whose output unit is driven by a callback: an input stream
// renders the device's input and stores each channel into a ring; an output
// stream fills each output channel from a ring. A ring is the byte FIFO between
// one producer stream and one consumer stream; the producer keeps it near half
// full by dropping or repeating one frame now and then, the consumer plays
// silence until it is half full.

#include "AudioDevice.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMutex>

namespace KxSdk {

class ZD77CORE_EXPORT AudioRingBuffer
{
public:
    explicit AudioRingBuffer(int capacity) : m_capacity(capacity) {}

    int store(const char* data, int length);
    int fetch(char* out, int length);
    int totalSize() const { return m_capacity; }
    int currentSize() const;

private:
    mutable QMutex m_mutex;
    int m_capacity = 0;
    QByteArray m_bytes;
};

class ZD77CORE_EXPORT AudioStream : public AudioDevice
{
public:
    struct StreamBuffer
    {
        AudioRingBuffer* ringBuffer = nullptr;
        QDateTime lastAdjust;
        bool started = false;
    };

    AudioStream() = default;
    explicit AudioStream(const AudioDevice& device) : AudioDevice(device) {}
    AudioStream(DEVICE_TYPE type, HostAudio::ObjectId id) : AudioDevice(type, id) {}
    // Copies carry type and id only (streams are copied before they are opened).
    AudioStream(const AudioStream& other) : AudioDevice(other) {}
    AudioStream& operator=(const AudioStream& other);
    ~AudioStream() override;

    int startStream();
    int stopStream();
    void bindRingBuffer(AudioRingBuffer* ring);
    int storeProcess(int index, const char* data, int size);
    int fetchProcess(int index, char* data, int size);
    static void allocateBufferList(HostAudio::BufferList*& list, int count, int bytes);
    static void releaseBufferList(HostAudio::BufferList*& list);

    static int streamCallback(void* context, quint32* actionFlags, const HostAudio::TimeStamp* timeStamp,
                              quint32 bus, quint32 frames, HostAudio::BufferList* data);

    // The half-full mark of a ring of `capacity` bytes for callbacks of `size` bytes.
    static int halfMark(int capacity, int size);

    const HostAudio::StreamFormat& format() const { return m_format; }
    const QList<StreamBuffer>& rings() const { return m_rings; }
    // Milliseconds between drift adjustments (201 or more apart).
    static constexpr qint64 kAdjustIntervalMs = 200;

private:
    HostAudio::StreamFormat m_format;
    HostAudio::BufferList* m_bufferList = nullptr;
    QList<StreamBuffer> m_rings;
    quint32 m_bufferFrames = 0;
};

} // namespace KxSdk
