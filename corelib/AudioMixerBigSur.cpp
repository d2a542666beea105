#include "AudioMixerBigSur.h"
#include "KxResult.h"

#include "OrvClock.h"

#include <HostOs.h>

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <cmath>
#include <utility>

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

AudioMixerBigSur::~AudioMixerBigSur()
{
    // The owner normally calls destory() first; without it a notification
    // could still reach this object once it is gone.
    removeListeners();
}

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
    for (const AudioDevice& device : m_devices) {
        const ObjectId stream = device.getStreamId();
        if (device.addStreamFormatListener(&AudioMixerBigSur::streamFormatListener, this) == 0)
            m_listenedStreams << stream;
    }
    m_driverVersion = getDriverVersionByCmd();
    return 0;
}

void AudioMixerBigSur::destory()
{
    removeListeners();
}

void AudioMixerBigSur::removeListeners()
{
    // Removing waits for a notification in progress, so none runs afterwards.
    const QList<ObjectId> streams = std::exchange(m_listenedStreams, {});
    for (ObjectId stream : streams)
        System::instance().removeListener(stream, Property::PhysicalFormat, &AudioMixerBigSur::streamFormatListener,
                                          this);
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

int AudioMixerBigSur::setAudioFormat(const AudioFormat& format, bool& done, bool* ask)
{
    done = true;
    for (AudioDevice& device : m_devices) {
        StreamFormat f;
        if (device.getStreamFormat(f) != 0)
            return KxResult::FormatWriteFailed;
        const bool differs = quint32(std::trunc(f.sampleRate)) != format.sampleRate;
        if (device.followsDriverRate()) {
            // The driver's rate, which every device of it takes by itself:
            // asked for once, by the setter, through the first of them, also
            // when it shows the rate already (the driver may have moved on
            // since it took it). A notification never asks: the rate it read
            // may be one the driver has left, and asking for it again would
            // undo a change made since, in this process or another.
            if (ask && *ask) {
                *ask = false;
                f.sampleRate = format.sampleRate;
                if (device.setStreamFormat(f) != 0)
                    return KxResult::FormatWriteFailed;
            }
            done = done && !differs;
            continue;
        }
        if (differs) {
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
    const QDeadlineTimer bound = OrvClock::deadline(qint64(kSettleWaitMs) * (m_devices.size() + 1));
    bool ask = true;
    for (;;) {
        bool done = true;
        m_lastResult = setAudioFormat(format, done, &ask);
        if (done)
            break; // every device at the rate, or a device refused or went away
        // A confirmed change runs the next pass from the notification; this
        // caller sleeps until a chain ends, or passes again by itself after
        // the wait (a notification may be lost).
        if (bound.hasExpired()) {
            m_lastResult = -15; // a device took the write but never changed
            break;
        }
        const quint64 before = m_chainsEnded;
        QDeadlineTimer wait = OrvClock::deadline(kSettleWaitMs);
        if (bound.remainingTimeNSecs() < wait.remainingTimeNSecs())
            wait = bound;
        while (m_chainsEnded == before) {
            if (!m_formatSettled.wait(&m_formatLock, wait))
                break;
        }
        // A chain that failed ends the change; one that settled is checked
        // by the next pass, which finds every device at the rate unless the
        // chain settled on another rate. The driver's devices are not asked
        // again: settled elsewhere, they took a change asked for after this
        // one, which holds; this call then ends with -15 at the bound.
        if (m_chainsEnded != before && m_lastResult != 0)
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
    int result = 0;
    bool report = false;
    {
        // Taken so that a pass never overlaps the setter's and its wake cannot
        // be lost (the setter waits with the lock released).
        QMutexLocker lock(&m_formatLock);
        result = setAudioFormat(format, done, nullptr);
        m_lastResult = result;
        if (done) {
            ++m_chainsEnded;
            m_formatSettled.wakeOne();
        }
        // Reported only when every device is at the rate: a device that
        // refused the rate or went away leaves the devices apart, which is no
        // new format. A format already reported is not reported again.
        report = done && result == 0 && m_reported != format;
        if (report)
            m_reported = format;
    }
    if (report)
        emit audioFormatChanged(format);
    return result;
}

QString AudioMixerBigSur::getDriverVersionByCmd()
{
    return audioPlugInVersion(QStringLiteral("ZD77PlugIn.driver"));
}

} // namespace KxSdk
