#pragma once
// Host audio mixer where the audio driver's server plug-in publishes the six
// virtual devices itself: finds them by their UIDs and keeps them at one rate.

#include "AudioDevice.h"
#include "AudioMixer.h"

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>
#include <atomic>
#include <optional>

namespace KxSdk {

// Reads CFBundleShortVersionString of a bundle's Contents/Info.plist under the
// host's audio plug-in folder; trimmed, empty when it cannot be read.
ZD77CORE_EXPORT QString audioPlugInVersion(const QString& bundleName);

// Splits a UID at every ":" (keeping empty parts) and reads part `index` as a
// hexadecimal 16-bit number; 0 when it is no such number.
ZD77CORE_EXPORT quint16 uidHexPart(const QStringList& parts, int index);

class ZD77CORE_EXPORT AudioMixerBigSur : public AudioMixer
{
    Q_OBJECT
public:
    // A rate change waits up to kSettleWaitMs at a time for the devices'
    // notifications; the whole change gives up with -15 after one such wait
    // per device and one more.
    static constexpr int kSettleWaitMs = 1000;

    explicit AudioMixerBigSur(QObject* parent = nullptr);
    ~AudioMixerBigSur() override;

    int create(quint16 vendorId, quint16 productId, const QString& serial, bool flag) override;
    void destory() override;
    int getDriverVersion(QString& version) const override;
    int getAudioFormats(QList<KxSdk::AudioFormat>& formats) const override;
    int getAudioFormat(KxSdk::AudioFormat& format) const override;
    int setAudioFormat(const KxSdk::AudioFormat& format) override;

    static QString getDriverVersionByCmd();
    static int streamFormatListener(HostAudio::ObjectId id, quint32 count, const HostAudio::Property* properties,
                                    void* clientData);
    int formatChangedById(HostAudio::ObjectId streamId);

    const QList<AudioDevice>& devices() const { return m_devices; }

private:
    void getDevices(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId, const QString& serial);
    // One pass: writes the first device that is not at the rate, and when
    // `ask` is set and true asks the driver of the server plug-in's devices
    // for it once (clearing it); a notification's pass (null) asks nothing of
    // those devices, which follow their driver by themselves.
    int setAudioFormat(const KxSdk::AudioFormat& format, bool& done, bool* ask);
    void removeListeners();

    QList<AudioDevice> m_devices;
    // The streams the listener was registered on, kept by id so that it can be
    // removed even from a device that has gone since.
    QList<HostAudio::ObjectId> m_listenedStreams;
    QString m_driverVersion;
    QWaitCondition m_formatSettled;
    QMutex m_formatLock;
    std::atomic<int> m_lastResult{0};
    // Guarded by m_formatLock: counts the notification passes that ended a
    // chain, settled or failed, so that a waiting setter can tell it was woken.
    quint64 m_chainsEnded = 0;
    // Guarded by m_formatLock: the format last reported. The passes of one
    // change can each end with every device at the rate (the setter's own
    // pass and a late notification, or the notices of several streams); the
    // change is reported once.
    std::optional<AudioFormat> m_reported;
};

AudioFormat audioFormatOf(const HostAudio::StreamFormat& f, int channelDivisor = 1);

// Appends the formats of `available` whose rate and depth are not listed yet.
void appendDistinctFormats(QList<AudioFormat>& formats, const HostAudio::StreamFormat* available, int count,
                           int channelDivisor = 1);

} // namespace KxSdk
