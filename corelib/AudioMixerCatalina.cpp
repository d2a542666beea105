#include "AudioMixerCatalina.h"
#include "KxCoreCommon.h"

#include "AudioMixerBigSur.h"
#include "OrvClock.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <cmath>
#include <utility>

using namespace HostAudio;

namespace KxSdk {

namespace {
quint32 whole(double rate) { return quint32(std::trunc(rate)); }
const char* const kPlugInModel = "com.orvane.OrvAudioPlugIn";
}

const char* const AudioMixerCatalina::kVirtualNames[6] = {"Creator Mix", "Audience Mix", "Chat Mic",
                                                          "System", "Game", "Chat"};

AudioMixerCatalina::AudioMixerCatalina(QObject* parent, quint16 companionPort)
    : AudioMixer(parent), m_driverControl(companionPort)
{}

AudioMixerCatalina::~AudioMixerCatalina()
{
    // The owner calls destory(); this only makes sure nothing keeps running.
    QMutexLocker l(&m_opLock);
    m_closing = true;
    mixerOutputStreamStop();
    mixerInputStreamStop();
    l.unlock();
    removeListeners();
}

// ---------------------------------------------------------------- lookups

AudioStream AudioMixerCatalina::getDevice(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId,
                                          const QString& serial) const
{
    for (const AudioDevice& device : AudioDeviceList::getDeviceList(type)) {
        const QStringList uid = device.getDeviceUID().split(QLatin1Char(':'));
        const QStringList model = device.getModelUID().split(QLatin1Char(':'));
        if (uid.size() < 4 || model.size() < 3)
            continue;
        if (!serial.isEmpty() && uid.at(3) != serial)
            continue;
        if (uidHexPart(model, 1) == vendorId && uidHexPart(model, 2) == productId)
            return AudioStream(device);
    }
    return AudioStream(AudioDevice::TYPE_NONE, 0);
}

AudioStream AudioMixerCatalina::getVirtualDevice(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId,
                                                 const QString& serial, quint16 index) const
{
    for (const AudioDevice& device : AudioDeviceList::getDeviceList(type)) {
        if (!device.getModelUID().contains(QLatin1String(kPlugInModel)))
            continue;
        const QStringList uid = device.getDeviceUID().split(QLatin1Char(':'));
        if (uid.size() < 5)
            continue;
        if (uidHexPart(uid, 1) == vendorId && uidHexPart(uid, 2) == productId && uid.at(3) == serial
            && uidHexPart(uid, 4) == index)
            return AudioStream(device);
    }
    return AudioStream(AudioDevice::TYPE_NONE, 0);
}

bool AudioMixerCatalina::virtualDeviceReady() const
{
    for (quint16 i = 0; i < 6; ++i) {
        const auto type = i < 3 ? AudioDevice::TYPE_OUTPUT : AudioDevice::TYPE_INPUT;
        if (getVirtualDevice(type, m_vendorId, m_productId, m_serial, i).getType() == AudioDevice::TYPE_NONE)
            return false;
    }
    return true;
}

QString AudioMixerCatalina::virtualDeviceUid(int index) const
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(m_vendorId, 4, 16, QLatin1Char('0'))
        .arg(m_productId, 4, 16, QLatin1Char('0'))
        .arg(m_serial)
        .arg(index);
}

// ---------------------------------------------------------------- create and destroy

int AudioMixerCatalina::create(quint16 vendorId, quint16 productId, const QString& serial, bool flag)
{
    Q_UNUSED(flag);
    int result = 0;
    {
        QMutexLocker l(&m_opLock);
        m_closing = false;
        m_vendorId = vendorId;
        m_productId = productId;
        m_serial = serial;
    }
    if (createVirtualDevice() < 0) {
        qCDebug(lcCore).noquote() << "failed to create virtual device";
        result = KxResult::NoDevice;
    } else {
        QMutexLocker l(&m_opLock);
        result = initialAllDevice();
        if (result != 0)
            qCDebug(lcCore).noquote() << "failed to init all device";
    }
    if (result != 0)
        destory();
    m_driverVersion = getDriverVersionByCmd();
    return result;
}

int AudioMixerCatalina::createVirtualDevice()
{
    const AudioStream controller = getDevice(AudioDevice::TYPE_INPUT, m_vendorId, m_productId, m_serial);
    if (controller.getType() == AudioDevice::TYPE_NONE)
        return KxResult::Refused;
    const QString controllerName = controller.getDeviceName();
    for (quint16 i = 0; i < 6; ++i) {
        if (getVirtualDevice(AudioDevice::TYPE_OUTPUT, m_vendorId, m_productId, m_serial, i).getType()
            != AudioDevice::TYPE_NONE)
            continue;
        const QString name = QLatin1String(kVirtualNames[i]) + QLatin1String(" (") + controllerName
                             + QLatin1Char(')');
        m_driverControl.create(name, virtualDeviceUid(i));
    }
    for (int check = 0; check < kReadyChecks; ++check) {
        OrvClock::sleepMs(kReadyCheckIntervalMs);
        if (virtualDeviceReady()) {
            qCDebug(lcCore).noquote() << "Virtual device is ready";
            break;
        }
        qCDebug(lcCore).noquote() << QStringLiteral("Virtual device is not ready(%1)").arg(check);
    }
    return 0;
}

void AudioMixerCatalina::removeVirtualDevice()
{
    for (int i = 0; i < 6; ++i)
        m_driverControl.remove(virtualDeviceUid(i));
}

int AudioMixerCatalina::initialAllDevice()
{
    QMutexLocker l(&m_opLock);
    m_mixerInput = getDevice(AudioDevice::TYPE_INPUT, m_vendorId, m_productId, m_serial);
    if (m_mixerInput.getType() == AudioDevice::TYPE_NONE) {
        qCDebug(lcCore).noquote() << "failed to get mixer device";
        return KxResult::DeviceMissing;
    }
    listenTo(m_mixerInput);
    m_mixerOutput = getDevice(AudioDevice::TYPE_OUTPUT, m_vendorId, m_productId, m_serial);
    if (m_mixerOutput.getType() == AudioDevice::TYPE_NONE) {
        qCDebug(lcCore).noquote() << "failed to get mixer device";
        return KxResult::DeviceMissing;
    }
    auto collect = [this](AudioDevice::DEVICE_TYPE type, quint16 first, StreamList& into) {
        for (quint16 i = first; i < first + 3; ++i) {
            AudioStream s = getVirtualDevice(type, m_vendorId, m_productId, m_serial, i);
            if (s.getType() == AudioDevice::TYPE_NONE)
                break;
            listenTo(s);
            into.push_back(std::make_unique<AudioStream>(s));
        }
        return into.size() >= 3;
    };
    if (!collect(AudioDevice::TYPE_OUTPUT, 0, m_virtualOutputs)) {
        qCDebug(lcCore).noquote() << "failed to get virtual device";
        return KxResult::DeviceMissing;
    }
    if (!collect(AudioDevice::TYPE_INPUT, 3, m_virtualInputs)) {
        qCDebug(lcCore).noquote() << "failed to get input virtual device";
        return KxResult::DeviceMissing;
    }
    if (m_mixerInput.getStreamFormat(m_currentFormat) != 0)
        return KxResult::NoAudioDevice;
    formatChangeByIdLocked(m_mixerInput.getStreamId());
    return 0;
}

void AudioMixerCatalina::listenTo(const AudioStream& stream)
{
    const ObjectId id = stream.getStreamId();
    if (stream.addStreamFormatListener(&streamFormatListener, this) == 0)
        m_listenedStreams << id;
}

void AudioMixerCatalina::removeListeners()
{
    // Not under m_opLock: removing waits for a notification in progress, which
    // may itself be waiting for that lock.
    QList<ObjectId> streams;
    {
        QMutexLocker l(&m_opLock);
        streams = std::exchange(m_listenedStreams, {});
    }
    for (ObjectId stream : streams)
        System::instance().removeListener(stream, Property::PhysicalFormat, &streamFormatListener, this);
}

void AudioMixerCatalina::destory()
{
    {
        QMutexLocker l(&m_opLock);
        m_closing = true; // notifications still in flight change nothing now
        mixerOutputStreamStop();
        mixerInputStreamStop();
    }
    removeListeners();
    {
        QMutexLocker l(&m_opLock);
        m_virtualOutputs.clear();
        m_virtualInputs.clear();
        m_pendingStreams.clear();
    }
    removeVirtualDevice();
}

// ---------------------------------------------------------------- formats

int AudioMixerCatalina::getDriverVersion(QString& version) const
{
    version = m_driverVersion;
    return 0;
}

int AudioMixerCatalina::getAudioFormats(QList<AudioFormat>& formats) const
{
    QMutexLocker l(&m_opLock);
    StreamFormat* available = nullptr;
    int count = 0;
    if (m_mixerInput.getAvailableStreamFormat(available, count) != 0)
        return 0;
    appendDistinctFormats(formats, available, count, 3);
    delete[] available;
    return 0;
}

int AudioMixerCatalina::getAudioFormat(AudioFormat& format) const
{
    QMutexLocker l(&m_opLock);
    format = audioFormatOf(m_currentFormat, 3);
    return 0;
}

int AudioMixerCatalina::setAudioFormat(const AudioFormat& format)
{
    QMutexLocker l(&m_opLock);
    if (format.sampleRate == whole(m_currentFormat.sampleRate))
        return 0;
    const double previous = m_currentFormat.sampleRate;
    m_currentFormat.sampleRate = format.sampleRate;
    if (!m_pendingStreams.isEmpty())
        return 0; // taken up when the change in progress ends
    bool done = true;
    mixerOutputStreamStop();
    mixerInputStreamStop();
    const int result = setSampleRate(m_currentFormat.sampleRate, done, previous);
    if (done)
        restartStreams();
    return result;
}

// Brings every device to `rate`. When a device refuses it, or cannot be read,
// the devices go back to `fallback` (the rate they agreed on before), which
// becomes the chosen rate again: the devices never stay apart. Streams written
// to are entered in m_pendingStreams unconfirmed; done when there is none.
int AudioMixerCatalina::setSampleRate(double rate, bool& done, double fallback)
{
    const int result = writeSampleRate(rate, true);
    if (result != 0 && whole(fallback) != whole(rate)) {
        qCDebug(lcCore).noquote() << QStringLiteral("sample rate %1 refused, back to %2").arg(whole(rate)).arg(whole(fallback));
        m_currentFormat.sampleRate = whole(fallback);
        writeSampleRate(fallback, false);
    }
    done = !m_pendingStreams.values().contains(false);
    return result;
}

// Writes `rate` to every device not at it: the controller's input, then the
// virtual inputs, then the virtual outputs. -14 when a device cannot be read,
// -15 when one refuses the rate; with stopAtFailure the first failure ends it.
int AudioMixerCatalina::writeSampleRate(double rate, bool stopAtFailure)
{
    m_workFormat.sampleRate = whole(rate);
    auto bring = [this, rate](AudioStream& s) -> int {
        StreamFormat f;
        if (s.getStreamFormat(f) != 0)
            return KxResult::NoAudioDevice;
        m_workFormat = f;
        if (whole(f.sampleRate) != whole(rate)) {
            m_workFormat.sampleRate = whole(rate);
            if (s.setStreamFormat(m_workFormat) != 0)
                return KxResult::FormatWriteFailed;
            m_pendingStreams.insert(s.getStreamId(), false);
        }
        return 0;
    };
    QList<AudioStream*> devices{&m_mixerInput};
    for (auto& s : m_virtualInputs)
        devices << s.get();
    for (auto& s : m_virtualOutputs)
        devices << s.get();
    int result = 0;
    for (AudioStream* s : devices) {
        const int r = bring(*s);
        if (r != 0 && result == 0)
            result = r;
        if (r != 0 && stopAtFailure)
            break;
    }
    m_workFormat.sampleRate = whole(rate);
    return result;
}

int AudioMixerCatalina::streamFormatListener(ObjectId id, quint32 count, const Property* properties, void* clientData)
{
    if (!clientData || count == 0)
        return 0;
    for (quint32 i = 0; i < count; ++i)
        if (properties[i] == Property::PhysicalFormat) {
            static_cast<AudioMixerCatalina*>(clientData)->formatChangeById(id);
            break;
        }
    return 0;
}

int AudioMixerCatalina::formatChangeById(ObjectId streamId)
{
    QMutexLocker l(&m_opLock);
    if (m_closing)
        return 0;
    return formatChangeByIdLocked(streamId);
}

int AudioMixerCatalina::formatChangeByIdLocked(ObjectId streamId)
{
    StreamFormat p;
    if (System::instance().physicalFormat(streamId, p) != Ok)
        return KxResult::NoAudioDevice;
    bool done = true;
    bool outside = m_pendingStreams.isEmpty();
    if (!outside) {
        if (whole(p.sampleRate) != whole(m_workFormat.sampleRate)) {
            // Changed again meanwhile: bring it back to the rate of the change.
            // Its own format is written with that rate (the scratch may hold
            // another device's layout).
            StreamFormat back = p;
            back.sampleRate = whole(m_workFormat.sampleRate);
            if (System::instance().setPhysicalFormat(streamId, back) == Ok) {
                done = true;
            } else {
                // It will not go back: its rate is carried to the others as
                // a change from outside would be.
                m_pendingStreams.clear();
                outside = true;
            }
        } else {
            m_pendingStreams.insert(streamId, true);
            for (bool confirmed : std::as_const(m_pendingStreams))
                done = done && confirmed;
        }
    }
    if (outside) {
        mixerOutputStreamStop();
        mixerInputStreamStop();
        done = true;
        setSampleRate(p.sampleRate, done, m_currentFormat.sampleRate);
    }
    if (!done)
        return 0;
    if (whole(m_currentFormat.sampleRate) != whole(m_workFormat.sampleRate)) {
        setSampleRate(m_currentFormat.sampleRate, done, m_workFormat.sampleRate);
        if (!done)
            return 0;
    }
    restartStreams();
    m_pendingStreams.clear();
    AudioFormat f;
    getAudioFormat(f);
    emit audioFormatChanged(f);
    return 0;
}

// ---------------------------------------------------------------- streams

namespace {
// Opens a unit and sets its client side to the device's channels: the mixer
// input (device side Input) also takes the device's rate over the format the
// unit holds, a virtual output keeps the rate of the format given.
int prepareUnit(AudioStream& stream, StreamFormat* format, Scope deviceSide, const char* openFailure)
{
    const bool input = deviceSide == Scope::Input;
    const Scope clientSide = input ? Scope::Output : Scope::Input;
    if (!format) {
        qCDebug(lcCore).noquote() << "invalid format";
        return KxResult::BadArgument;
    }
    if (stream.openDevice() != 0) {
        qCDebug(lcCore).noquote() << openFailure;
        return KxResult::AudioUnitFailed;
    }
    StreamFormat device;
    if (stream.getFormat(device, deviceSide) != 0 || (input && stream.getFormat(*format, clientSide) != 0)) {
        qCDebug(lcCore).noquote() << "failed to get format";
        return KxResult::TransferFailed;
    }
    format->channelsPerFrame = device.channelsPerFrame;
    if (input)
        format->sampleRate = device.sampleRate;
    if (stream.setFormat(*format, clientSide) != 0) {
        qCDebug(lcCore).noquote() << "failed to set format";
        return KxResult::TransferFailed;
    }
    if (stream.setDeviceFrameSize(AudioMixerCatalina::kFrameSize) != 0
        || stream.setFrameSize(AudioMixerCatalina::kFrameSize) != 0) {
        qCDebug(lcCore).noquote() << "failed to set frame size";
        return KxResult::TransferFailed;
    }
    return 0;
}
} // namespace

int AudioMixerCatalina::initialInputDevice(AudioStream& stream, StreamFormat* format)
{
    return prepareUnit(stream, format, Scope::Input, "failed to open mixer device");
}

int AudioMixerCatalina::initialOutputDevice(AudioStream& stream, StreamFormat* format)
{
    return prepareUnit(stream, format, Scope::Output, "failed to open virtual device");
}

// Streams start once per change: whatever still runs is stopped (and its rings
// freed) first, so a start never adds a second set of rings.
void AudioMixerCatalina::restartStreams()
{
    mixerOutputStreamStop();
    mixerInputStreamStop();
    mixerInputStreamStart();
    mixerOutputStreamStart();
}

int AudioMixerCatalina::mixerInputStreamStart()
{
    StreamFormat f;
    int r = initialInputDevice(m_mixerInput, &f);
    if (r != 0)
        return r;
    const int n = int(f.channelsPerFrame);
    const int frames = int(m_mixerInput.getFrameSize());
    allocateRingBuffer(m_inputRings, n, frames * int(f.bytesPerFrame));
    for (auto& s : m_virtualOutputs)
        if (initialOutputDevice(*s, &f) != 0)
            break;
    const int c = std::max<int>(int(f.channelsPerFrame), 1);
    for (int i = 0; i < m_inputRings.size(); ++i) {
        m_mixerInput.bindRingBuffer(m_inputRings.at(i));
        const size_t k = size_t(i / c);
        if (k < m_virtualOutputs.size())
            m_virtualOutputs[k]->bindRingBuffer(m_inputRings.at(i));
    }
    r = m_mixerInput.startStream();
    if (r != 0)
        return r;
    for (auto& s : m_virtualOutputs)
        if (s->startStream() != 0)
            break;
    return 0;
}

int AudioMixerCatalina::mixerOutputStreamStart()
{
    StreamFormat f;
    for (auto& s : m_virtualInputs)
        if (initialInputDevice(*s, &f) != 0)
            break;
    if (initialOutputDevice(m_mixerOutput, &f) != 0)
        return 0;
    const int n = int(f.channelsPerFrame);
    const int frames = int(m_mixerOutput.getFrameSize());
    allocateRingBuffer(m_outputRings, n, frames * int(f.bytesPerFrame));
    const int size = int(m_virtualInputs.size());
    for (int i = 0; i < m_outputRings.size(); ++i) {
        m_mixerOutput.bindRingBuffer(m_outputRings.at(i));
        const int k = n > 0 ? (size * i) / n : size;
        if (k < size)
            m_virtualInputs[size_t(k)]->bindRingBuffer(m_outputRings.at(i));
    }
    for (auto& s : m_virtualInputs)
        if (s->startStream() != 0)
            break;
    m_mixerOutput.startStream();
    return 0;
}

void AudioMixerCatalina::mixerInputStreamStop()
{
    for (auto& s : m_virtualOutputs) {
        s->stopStream();
        s->closeDevice();
    }
    m_mixerInput.stopStream();
    m_mixerInput.closeDevice();
    releaseRingBuffer(m_inputRings);
}

void AudioMixerCatalina::mixerOutputStreamStop()
{
    m_mixerOutput.stopStream();
    m_mixerOutput.closeDevice();
    for (auto& s : m_virtualInputs) {
        s->stopStream();
        s->closeDevice();
    }
    releaseRingBuffer(m_outputRings);
}

void AudioMixerCatalina::allocateRingBuffer(QList<AudioRingBuffer*>& list, int count, int size)
{
    for (int i = 0; i < count; ++i)
        list << new AudioRingBuffer(size * 10);
}

void AudioMixerCatalina::releaseRingBuffer(QList<AudioRingBuffer*>& list)
{
    qDeleteAll(list);
    list.clear();
}

int AudioMixerCatalina::inputRingCount() const
{
    QMutexLocker l(&m_opLock);
    return int(m_inputRings.size());
}

int AudioMixerCatalina::outputRingCount() const
{
    QMutexLocker l(&m_opLock);
    return int(m_outputRings.size());
}

bool AudioMixerCatalina::changePending() const
{
    QMutexLocker l(&m_opLock);
    return !m_pendingStreams.isEmpty();
}

QString AudioMixerCatalina::getDriverVersionByCmd()
{
    return audioPlugInVersion(QStringLiteral("OrvAudioMixerPlugIn.driver"));
}

} // namespace KxSdk
