#include "AudioDevice.h"
#include "KxResult.h"

using namespace HostAudio;

namespace KxSdk {

namespace {
System& host() { return System::instance(); }
}

AudioDevice& AudioDevice::operator=(const AudioDevice& other)
{
    // Like a copy: the handle keeps its own unit (if any) untouched; only the
    // device it names changes.
    m_type = other.m_type;
    m_id = other.m_id;
    return *this;
}

HostAudio::ObjectId AudioDevice::getStreamId() const
{
    QList<ObjectId> streams;
    if (host().streamIds(m_id, direction(), streams) != Ok || streams.isEmpty())
        return 0;
    return streams.first();
}

QString AudioDevice::getDeviceName() const
{
    QByteArray name;
    if (host().deviceName(m_id, name) != Ok)
        return QString();
    const int nul = name.indexOf('\0');
    return QString::fromUtf8(nul >= 0 ? name.left(nul) : name);
}

QString AudioDevice::getUID(StringProperty selector) const
{
    QString out;
    if (host().stringProperty(m_id, selector, out) != Ok)
        return QString();
    return out;
}

QString AudioDevice::getDeviceUID() const { return getUID(StringProperty::DeviceUid); }
QString AudioDevice::getModelUID() const { return getUID(StringProperty::ModelUid); }

int AudioDevice::setRunLoop()
{
    return host().useOwnNotificationThread() == Ok ? 0 : -1;
}

int AudioDevice::addListener(PropertyListener listener, void* data) const
{
    return host().addListener(m_id, Property::DeviceIsAlive, listener, data) == Ok ? 0 : -1;
}

int AudioDevice::removeListener(PropertyListener listener, void* data) const
{
    return host().removeListener(m_id, Property::DeviceIsAlive, listener, data) == Ok ? 0 : -1;
}

int AudioDevice::addStreamFormatListener(PropertyListener listener, void* data) const
{
    return host().addListener(getStreamId(), Property::PhysicalFormat, listener, data) == Ok ? 0 : -1;
}

int AudioDevice::removeStreamFormatListener(PropertyListener listener, void* data) const
{
    return host().removeListener(getStreamId(), Property::PhysicalFormat, listener, data) == Ok ? 0 : -1;
}

int AudioDevice::isAlive(int& alive) const
{
    quint32 v = 0;
    if (host().isAlive(m_id, v) != Ok)
        return KxResult::Refused;
    alive = int(v);
    return 0;
}

int AudioDevice::getDeviceFrameSizeRange(int* minimum, int* maximum) const
{
    double lo = 0, hi = 0;
    if (host().bufferFrameSizeRange(m_id, lo, hi) != Ok)
        return KxResult::Refused;
    if (minimum)
        *minimum = int(lo);
    if (maximum)
        *maximum = int(hi);
    return 0;
}

quint32 AudioDevice::getDeviceFrameSize() const
{
    quint32 frames = 0;
    return host().bufferFrameSize(m_id, frames) == Ok ? frames : 0;
}

int AudioDevice::setDeviceFrameSize(quint32 frames)
{
    return host().setBufferFrameSize(m_id, frames) == Ok ? 0 : -1;
}

double AudioDevice::getDeviceSampleRate() const
{
    double rate = 0;
    return host().nominalSampleRate(m_id, rate) == Ok ? rate : -1.0;
}

bool AudioDevice::followsDriverRate() const
{
    return host().isServerPlugInObject(m_id);
}

int AudioDevice::setDeviceSampleRate(double rate)
{
    return host().setNominalSampleRate(m_id, rate) == Ok ? 0 : -1;
}

int AudioDevice::getFrameSizeRange(int* minimum, int* maximum) const
{
    if (!m_unit)
        return 0;
    double lo = 0, hi = 0;
    if (m_unit->bufferFrameSizeRange(lo, hi) != Ok)
        return KxResult::Refused;
    if (minimum)
        *minimum = int(lo);
    if (maximum)
        *maximum = int(hi);
    return 0;
}

quint32 AudioDevice::getFrameSize() const
{
    if (!m_unit)
        return 0;
    quint32 frames = 0;
    return m_unit->bufferFrameSize(frames) == Ok ? frames : 0;
}

int AudioDevice::setFrameSize(quint32 frames)
{
    if (!m_unit)
        return 0;
    return m_unit->setBufferFrameSize(frames) == Ok ? 0 : -1;
}

int AudioDevice::getFormat(StreamFormat& format, Scope scope) const
{
    if (!m_unit)
        return 0;
    return m_unit->streamFormat(scope, m_type == TYPE_INPUT ? 1 : 0, format) == Ok ? 0 : -1;
}

int AudioDevice::setFormat(const StreamFormat& format, Scope scope)
{
    if (!m_unit)
        return 0;
    return m_unit->setStreamFormat(scope, m_type == TYPE_INPUT ? 1 : 0, format) == Ok ? 0 : -1;
}

int AudioDevice::getStreamFormat(StreamFormat& format) const
{
    return host().physicalFormat(getStreamId(), format) == Ok ? 0 : -1;
}

int AudioDevice::setStreamFormat(const StreamFormat& format)
{
    return host().setPhysicalFormat(getStreamId(), format) == Ok ? 0 : -1;
}

int AudioDevice::getAvailableStreamFormat(StreamFormat*& formats, int& count) const
{
    QList<StreamFormat> list;
    if (host().availablePhysicalFormats(getStreamId(), list) != Ok)
        return KxResult::Refused;
    formats = new StreamFormat[size_t(std::max<qsizetype>(list.size(), 1))];
    for (int i = 0; i < list.size(); ++i)
        formats[i] = list.at(i);
    count = int(list.size());
    return 0;
}

int AudioDevice::setMute(bool mute)
{
    return host().setMute(m_id, direction(), mute) == Ok ? 0 : -1;
}

int AudioDevice::getMute(bool& mute) const
{
    return host().mute(m_id, direction(), mute) == Ok ? 0 : -1;
}

int AudioDevice::openDevice()
{
    if (m_unit)
        return 0; // already open: keep the unit rather than leaking it
    // 1. Notifications of the whole process come on the host's own thread.
    setRunLoop();
    // 2. A new output unit.
    auto* unit = new OutputUnit;
    auto fail = [&] {
        delete unit;
        m_unit = nullptr;
        return KxResult::Refused;
    };
    // 3. Input only.
    if (m_type == TYPE_INPUT) {
        if (unit->enableIo(Scope::Input, 1, true) != Ok)
            return fail();
        if (unit->enableIo(Scope::Output, 0, false) != Ok)
            return fail();
    }
    // 4. Bind the device; 5. initialise.
    if (unit->setCurrentDevice(m_id) != Ok)
        return fail();
    if (unit->initialize() != Ok)
        return fail();
    m_unit = unit;
    return 0;
}

int AudioDevice::closeDevice()
{
    if (!m_unit)
        return KxResult::Refused;
    if (m_unit->uninitialize() != Ok)
        return KxResult::Refused;
    delete m_unit;
    m_unit = nullptr;
    return 0;
}

int AudioDevice::start()
{
    if (!m_unit)
        return 0;
    return m_unit->start() == Ok ? 0 : -1;
}

int AudioDevice::stop()
{
    if (!m_unit)
        return 0;
    return m_unit->stop() == Ok ? 0 : -1;
}

int AudioDevice::setRenderCallback(RenderCallback callback, void* context)
{
    if (!m_unit)
        return KxResult::Refused;
    const int r = m_type == TYPE_INPUT ? m_unit->setInputCallback(callback, context)
                                       : m_unit->setRenderCallback(callback, context);
    return r == Ok ? 0 : -1;
}

QList<AudioDevice> AudioDeviceList::getDeviceList(AudioDevice::DEVICE_TYPE type)
{
    QList<AudioDevice> out;
    QList<ObjectId> ids;
    if (host().deviceIds(ids) != Ok)
        return out;
    const Direction dir = type == AudioDevice::TYPE_INPUT ? Direction::Input : Direction::Output;
    for (ObjectId id : ids) {
        QList<ObjectId> streams;
        if (host().streamIds(id, dir, streams) == Ok && !streams.isEmpty())
            out << AudioDevice(type, id);
    }
    return out;
}

} // namespace KxSdk
