#include "AudioMixerBigSur.h"
#include "KxResult.h"

#include "OrvClock.h"

#include <HostOs.h>

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <cmath>

using namespace HostAudio;

namespace KxSdk {

AudioFormat audioFormatOf(const StreamFormat& f, int channelDivisor)
{
    AudioFormat a;
    a.sampleRate = quint32(std::trunc(f.sampleRate));
    a.bitsPerChannel = quint8(f.bitsPerChannel);
    a.channelsPerFrame = quint8(f.channelsPerFrame / quint32(channelDivisor));
    return a;
}

void appendDistinctFormats(QList<AudioFormat>& formats, const StreamFormat* available, int count, int channelDivisor)
{
    for (int i = 0; i < count; ++i) {
        const AudioFormat f = audioFormatOf(available[i], channelDivisor);
        bool seen = false;
        for (const AudioFormat& g : formats)
            seen = seen || (g.sampleRate == f.sampleRate && g.bitsPerChannel == f.bitsPerChannel);
        if (!seen)
            formats << f;
    }
}

QString audioPlugInVersion(const QString& bundleName)
{
    const QString path = QDir(HostOs::audioPlugInFolder()).filePath(bundleName + QLatin1String("/Contents/Info.plist"));
    QString value;
    if (!readPlistValue(path, QStringLiteral("CFBundleShortVersionString"), value))
        return QString();
    return value.trimmed();
}

quint16 uidHexPart(const QStringList& parts, int index)
{
    if (index < 0 || index >= parts.size())
        return 0;
    bool ok = false;
    const uint v = parts.at(index).toUInt(&ok, 16);
    return ok && v <= 0xFFFF ? quint16(v) : 0;
}

AudioMixerBigSur::AudioMixerBigSur(QObject* parent) : AudioMixer(parent) {}

AudioMixerBigSur::~AudioMixerBigSur() = default;

void AudioMixerBigSur::getDevices(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId,
                                  const QString& serial)
{
    for (const AudioDevice& device : AudioDeviceList::getDeviceList(type)) {
        const QStringList uid = device.getDeviceUID().split(QLatin1Char(':'));
        const QStringList model = device.getModelUID().split(QLatin1Char(':'));
        if (uid.size() < 4 || model.size() < 3)
            continue;
        const quint16 vendor = uidHexPart(model, 1);
        const quint16 product = uidHexPart(model, 2);
        if (!serial.isEmpty() && uid.at(3) != serial)
            continue;
        if (vendor == vendorId && product == productId)
            m_devices << device;
    }
}

int AudioMixerBigSur::create(quint16 vendorId, quint16 productId, const QString& serial, bool flag)
{
    Q_UNUSED(flag);
    getDevices(AudioDevice::TYPE_OUTPUT, vendorId, productId, serial);
    getDevices(AudioDevice::TYPE_INPUT, vendorId, productId, serial);
    for (const AudioDevice& device : m_devices)
        device.addStreamFormatListener(&AudioMixerBigSur::streamFormatListener, this);
    m_driverVersion = getDriverVersionByCmd();
    return 0;
}

void AudioMixerBigSur::destory()
{
    for (const AudioDevice& device : m_devices)
        device.removeStreamFormatListener(&AudioMixerBigSur::streamFormatListener, this);
}

int AudioMixerBigSur::getDriverVersion(QString& version) const
{
    version = m_driverVersion;
    return 0;
}

int AudioMixerBigSur::getAudioFormats(QList<AudioFormat>& formats) const
{
    if (m_devices.isEmpty())
        return KxResult::NoAudioDevice;
    StreamFormat* available = nullptr;
    int count = 0;
    if (m_devices.first().getAvailableStreamFormat(available, count) == 0) {
        appendDistinctFormats(formats, available, count);
        delete[] available;
    }
    return 0;
}

int AudioMixerBigSur::getAudioFormat(AudioFormat& format) const
{
    if (m_devices.isEmpty())
        return KxResult::NoAudioDevice;
    StreamFormat f;
    if (m_devices.first().getStreamFormat(f) != 0)
        return KxResult::NoAudioDevice;
    format = audioFormatOf(f);
    return 0;
}

int AudioMixerBigSur::setAudioFormat(const AudioFormat& format, bool& done)
{
    done = true;
    for (AudioDevice& device : m_devices) {
        StreamFormat f;
        if (device.getStreamFormat(f) != 0)
            return KxResult::FormatWriteFailed;
        if (quint32(std::trunc(f.sampleRate)) != format.sampleRate) {
            f.sampleRate = format.sampleRate;
            if (device.setStreamFormat(f) != 0)
                return KxResult::FormatWriteFailed;
            done = false;
            return 0;
        }
    }
    return 0;
}

int AudioMixerBigSur::setAudioFormat(const AudioFormat& format)
{
    if (m_devices.isEmpty()) {
        m_lastResult = KxResult::NoAudioDevice;
        return KxResult::NoAudioDevice;
    }
    QMutexLocker lock(&m_formatLock);
    for (;;) {
        bool done = true;
        m_lastResult = setAudioFormat(format, done);
        if (done)
            break;
        // A confirmed change runs the next pass from the notification; this
        // caller sleeps until a pass finds every device at the rate, or retries
        // by itself after the wait.
        const quint64 before = m_settledCount;
        QDeadlineTimer deadline = OrvClock::deadline(kSettleWaitMs);
        bool woken = false;
        while (!woken) {
            if (!m_formatSettled.wait(&m_formatLock, deadline))
                break;
            woken = m_settledCount != before;
        }
        if (woken)
            break;
    }
    return m_lastResult;
}

int AudioMixerBigSur::streamFormatListener(ObjectId id, quint32 count, const Property* properties, void* clientData)
{
    if (!clientData || count == 0)
        return 0;
    for (quint32 i = 0; i < count; ++i) {
        if (properties[i] == Property::PhysicalFormat) {
            static_cast<AudioMixerBigSur*>(clientData)->formatChangedById(id);
            break;
        }
    }
    return 0;
}

int AudioMixerBigSur::formatChangedById(ObjectId streamId)
{
    const AudioDevice* device = nullptr;
    for (const AudioDevice& d : m_devices)
        if (d.getStreamId() == streamId) {
            device = &d;
            break;
        }
    if (!device)
        return m_lastResult;
    StreamFormat f;
    if (device->getStreamFormat(f) != 0)
        return m_lastResult; // unreadable now: nothing to carry on
    const AudioFormat format = audioFormatOf(f);
    bool done = true;
    {
        // Taken so that a pass never overlaps the setter's and its wake cannot
        // be lost (the setter waits with the lock released).
        QMutexLocker lock(&m_formatLock);
        m_lastResult = setAudioFormat(format, done);
        if (done) {
            ++m_settledCount;
            m_formatSettled.wakeOne();
        }
    }
    if (done)
        emit audioFormatChanged(format);
    return m_lastResult;
}

QString AudioMixerBigSur::getDriverVersionByCmd()
{
    return audioPlugInVersion(QStringLiteral("ZD77PlugIn.driver"));
}

} // namespace KxSdk
