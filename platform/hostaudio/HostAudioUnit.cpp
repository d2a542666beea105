// The output unit of the in-memory host.

#include "HostAudio.h"

#include <QtCore/QMutex>
#include <cstring>

namespace HostAudio {

struct OutputUnit::Impl
{
    mutable QMutex mutex;
    bool inputEnabled = false;
    bool outputEnabled = true;
    ObjectId device = kNoObject;
    bool initialized = false;
    bool running = false;
    bool inputClientSet = false;
    bool outputClientSet = false;
    StreamFormat inputClient;   // element 1, output scope
    StreamFormat outputClient;  // element 0, input scope
    RenderCallback renderCb = nullptr;
    void* renderCtx = nullptr;
    RenderCallback inputCb = nullptr;
    void* inputCtx = nullptr;
    std::vector<float> scratch;

    // The physical format of the device's first stream in a direction.
    static int deviceSide(ObjectId device, Direction dir, StreamFormat& out)
    {
        QList<ObjectId> streams;
        int r = System::instance().streamIds(device, dir, streams);
        if (r != Ok)
            return r;
        if (streams.isEmpty())
            return BadProperty;
        return System::instance().physicalFormat(streams.first(), out);
    }

    int clientFormat(bool inputSide, StreamFormat& out) const
    {
        if (inputSide && inputClientSet) {
            out = inputClient;
            return Ok;
        }
        if (!inputSide && outputClientSet) {
            out = outputClient;
            return Ok;
        }
        StreamFormat dev;
        const int r = deviceSide(device, inputSide ? Direction::Input : Direction::Output, dev);
        if (r != Ok)
            return r;
        out = StreamFormat::floatNonInterleaved(dev.sampleRate, dev.channelsPerFrame);
        return Ok;
    }
};

OutputUnit::OutputUnit() : d(new Impl)
{
    System::instance().registerUnit(this);
}

OutputUnit::~OutputUnit()
{
    System::instance().lockIo();
    {
        QMutexLocker l(&d->mutex);
        d->running = false;
    }
    System::instance().unregisterUnit(this);
    System::instance().unlockIo();
    delete d;
}

int OutputUnit::enableIo(Scope scope, quint32 element, bool enable)
{
    QMutexLocker l(&d->mutex);
    if (d->initialized)
        return IllegalOperation;
    if (scope == Scope::Input && element == 1)
        d->inputEnabled = enable;
    else if (scope == Scope::Output && element == 0)
        d->outputEnabled = enable;
    else
        return BadProperty;
    return Ok;
}

int OutputUnit::setCurrentDevice(ObjectId device)
{
    quint32 alive = 0;
    if (System::instance().isAlive(device, alive) != Ok)
        return BadObject;
    QMutexLocker l(&d->mutex);
    if (d->running)
        return IllegalOperation;
    d->device = device;
    d->inputClientSet = d->outputClientSet = false;
    return Ok;
}

ObjectId OutputUnit::currentDevice() const
{
    QMutexLocker l(&d->mutex);
    return d->device;
}

int OutputUnit::initialize()
{
    QMutexLocker l(&d->mutex);
    if (d->device == kNoObject)
        return IllegalOperation;
    quint32 alive = 0;
    if (System::instance().isAlive(d->device, alive) != Ok)
        return BadObject;
    d->initialized = true;
    return Ok;
}

int OutputUnit::uninitialize()
{
    stop();
    QMutexLocker l(&d->mutex);
    d->initialized = false;
    return Ok;
}

bool OutputUnit::initialized() const
{
    QMutexLocker l(&d->mutex);
    return d->initialized;
}

int OutputUnit::streamFormat(Scope scope, quint32 element, StreamFormat& out) const
{
    QMutexLocker l(&d->mutex);
    if (d->device == kNoObject)
        return IllegalOperation;
    if (element == 1 && scope == Scope::Input)
        return Impl::deviceSide(d->device, Direction::Input, out);
    if (element == 1 && scope == Scope::Output)
        return d->clientFormat(true, out);
    if (element == 0 && scope == Scope::Output)
        return Impl::deviceSide(d->device, Direction::Output, out);
    if (element == 0 && scope == Scope::Input)
        return d->clientFormat(false, out);
    return BadProperty;
}

int OutputUnit::setStreamFormat(Scope scope, quint32 element, const StreamFormat& format)
{
    QMutexLocker l(&d->mutex);
    if (d->device == kNoObject)
        return IllegalOperation;
    if (format.formatId != kFormatLinearPcm || format.channelsPerFrame == 0 || format.bytesPerFrame == 0
        || format.sampleRate <= 0.0)
        return Unsupported;
    const bool nonInterleaved = format.formatFlags & FlagNonInterleaved;
    const quint32 sampleBytes = nonInterleaved ? format.bytesPerFrame : format.bytesPerFrame / format.channelsPerFrame;
    if (sampleBytes != 4)
        return Unsupported;
    if (element == 1 && scope == Scope::Output) {
        d->inputClient = format;
        d->inputClientSet = true;
        return Ok;
    }
    if (element == 0 && scope == Scope::Input) {
        d->outputClient = format;
        d->outputClientSet = true;
        return Ok;
    }
    return Unsupported; // device sides follow the device
}

int OutputUnit::bufferFrameSize(quint32& frames) const
{
    const ObjectId dev = currentDevice();
    if (dev == kNoObject)
        return IllegalOperation;
    return System::instance().bufferFrameSize(dev, frames);
}

int OutputUnit::setBufferFrameSize(quint32 frames)
{
    const ObjectId dev = currentDevice();
    if (dev == kNoObject)
        return IllegalOperation;
    return System::instance().setBufferFrameSize(dev, frames);
}

int OutputUnit::bufferFrameSizeRange(double& minimum, double& maximum) const
{
    const ObjectId dev = currentDevice();
    if (dev == kNoObject)
        return IllegalOperation;
    return System::instance().bufferFrameSizeRange(dev, minimum, maximum);
}

int OutputUnit::setRenderCallback(RenderCallback callback, void* context)
{
    QMutexLocker l(&d->mutex);
    d->renderCb = callback;
    d->renderCtx = context;
    return Ok;
}

int OutputUnit::setInputCallback(RenderCallback callback, void* context)
{
    QMutexLocker l(&d->mutex);
    d->inputCb = callback;
    d->inputCtx = context;
    return Ok;
}

int OutputUnit::start()
{
    const ObjectId device = currentDevice();
    // The server plug-in's devices are controlled here; their audio takes
    // the ALSA road, not this host's I/O clock.
    if (device != kNoObject && System::instance().isServerPlugInObject(device))
        return IllegalOperation;
    QMutexLocker l(&d->mutex);
    if (!d->initialized)
        return IllegalOperation;
    d->running = true;
    return Ok;
}

int OutputUnit::stop()
{
    // Waits for a cycle in progress: no callback runs once stop() returns.
    System::instance().lockIo();
    {
        QMutexLocker l(&d->mutex);
        d->running = false;
    }
    System::instance().unlockIo();
    return Ok;
}

bool OutputUnit::running() const
{
    QMutexLocker l(&d->mutex);
    return d->running;
}

bool OutputUnit::isInput() const
{
    QMutexLocker l(&d->mutex);
    return d->inputEnabled;
}

int OutputUnit::render(quint32* actionFlags, const TimeStamp* timeStamp, quint32 bus, quint32 frames, BufferList* list)
{
    Q_UNUSED(actionFlags);
    Q_UNUSED(timeStamp);
    StreamFormat client;
    ObjectId dev;
    {
        QMutexLocker l(&d->mutex);
        if (!d->initialized || !d->inputEnabled || bus != 1)
            return IllegalOperation;
        if (!list)
            return Unsupported;
        dev = d->device;
        const int r = d->clientFormat(true, client);
        if (r != Ok)
            return r;
    }
    const bool nonInterleaved = client.formatFlags & FlagNonInterleaved;
    const size_t buffers = nonInterleaved ? client.channelsPerFrame : 1;
    if (list->buffers.size() != buffers)
        return Unsupported;
    for (const Buffer& b : list->buffers)
        if (b.byteSize < frames * client.bytesPerFrame)
            return Unsupported;
    return System::instance().renderInput(dev, client, frames, System::instance().inputFramePosition(dev), *list);
}

void OutputUnit::ioCycle(quint32 frames)
{
    if (!running())
        return;
    RenderCallback inputCb, renderCb;
    void *inputCtx, *renderCtx;
    bool in, out;
    ObjectId dev;
    {
        QMutexLocker l(&d->mutex);
        inputCb = d->inputCb;
        inputCtx = d->inputCtx;
        renderCb = d->renderCb;
        renderCtx = d->renderCtx;
        in = d->inputEnabled;
        out = d->outputEnabled;
        dev = d->device;
    }
    TimeStamp ts;
    ts.sampleTime = double(System::instance().inputFramePosition(dev));
    quint32 flags = 0;
    if (in && inputCb)
        inputCb(inputCtx, &flags, &ts, 1, frames, nullptr);
    if (out && renderCb) {
        StreamFormat client;
        {
            QMutexLocker l(&d->mutex);
            if (d->clientFormat(false, client) != Ok)
                return;
        }
        const bool nonInterleaved = client.formatFlags & FlagNonInterleaved;
        const quint32 buffers = nonInterleaved ? client.channelsPerFrame : 1;
        const quint32 bytes = frames * client.bytesPerFrame;
        std::vector<unsigned char> storage(size_t(buffers) * bytes, 0);
        BufferList list;
        list.buffers.resize(buffers);
        for (quint32 b = 0; b < buffers; ++b) {
            list.buffers[b].channels = nonInterleaved ? 1 : client.channelsPerFrame;
            list.buffers[b].byteSize = bytes;
            list.buffers[b].data = storage.data() + size_t(b) * bytes;
        }
        flags = 0;
        if (renderCb(renderCtx, &flags, &ts, 0, frames, &list) == Ok)
            System::instance().playOutput(dev, client, list, frames);
    }
}

} // namespace HostAudio
