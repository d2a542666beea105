#pragma once
// Host audio mixer for hosts whose audio driver publishes the controller as one
// multi-channel device: the companion plug-in creates the six virtual devices,
// and this mixer moves the audio between them and the controller through output
// units and rings, holding every device at one chosen rate.

#include "AudioMixer.h"
#include "AudioStream.h"
#include "VirtualDriverControl.h"

#include <QtCore/QMap>
#include <QtCore/QRecursiveMutex>
#include <memory>
#include <vector>

namespace KxSdk {

class ZD77CORE_EXPORT AudioMixerCatalina : public AudioMixer
{
    Q_OBJECT
public:
    static constexpr quint32 kFrameSize = 512;
    static constexpr int kReadyChecks = 10;
    static constexpr int kReadyCheckIntervalMs = 100;
    static const char* const kVirtualNames[6];

    // `companionPort`: the companion plug-in's port on the loopback interface.
    explicit AudioMixerCatalina(QObject* parent = nullptr, quint16 companionPort = VirtualDriverControl::kPort);
    ~AudioMixerCatalina() override;

    int create(quint16 vendorId, quint16 productId, const QString& serial, bool flag) override;
    void destory() override;
    int getDriverVersion(QString& version) const override;
    int getAudioFormats(QList<KxSdk::AudioFormat>& formats) const override;
    int getAudioFormat(KxSdk::AudioFormat& format) const override;
    int setAudioFormat(const KxSdk::AudioFormat& format) override;

    AudioStream getDevice(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId,
                          const QString& serial) const;
    AudioStream getVirtualDevice(AudioDevice::DEVICE_TYPE type, quint16 vendorId, quint16 productId,
                                 const QString& serial, quint16 index) const;
    bool virtualDeviceReady() const;
    QString virtualDeviceUid(int index) const;

    static QString getDriverVersionByCmd();
    static int streamFormatListener(HostAudio::ObjectId id, quint32 count, const HostAudio::Property* properties,
                                    void* clientData);
    int formatChangeById(HostAudio::ObjectId streamId);

    // For inspection.
    int inputRingCount() const;
    int outputRingCount() const;
    bool changePending() const;

private:
    int createVirtualDevice();
    int initialAllDevice();
    void removeVirtualDevice();
    int initialInputDevice(AudioStream& stream, HostAudio::StreamFormat* format);
    int initialOutputDevice(AudioStream& stream, HostAudio::StreamFormat* format);
    int mixerInputStreamStart();
    int mixerOutputStreamStart();
    void mixerInputStreamStop();
    void mixerOutputStreamStop();
    int setSampleRate(double rate, bool& done, double fallback);
    int writeSampleRate(double rate, bool stopAtFailure);
    void restartStreams();
    int formatChangeByIdLocked(HostAudio::ObjectId streamId);
    static void allocateRingBuffer(QList<AudioRingBuffer*>& list, int count, int size);
    static void releaseRingBuffer(QList<AudioRingBuffer*>& list);
    void listenTo(const AudioStream& stream);
    void removeListeners();

    using StreamList = std::vector<std::unique_ptr<AudioStream>>;

    VirtualDriverControl m_driverControl;
    AudioStream m_mixerInput;
    StreamList m_virtualOutputs;
    QList<AudioRingBuffer*> m_inputRings;
    AudioStream m_mixerOutput;
    StreamList m_virtualInputs;
    QList<AudioRingBuffer*> m_outputRings;
    QMap<quint32, bool> m_pendingStreams;
    HostAudio::StreamFormat m_currentFormat;
    HostAudio::StreamFormat m_workFormat;
    quint16 m_vendorId = 0;
    quint16 m_productId = 0;
    QString m_serial;
    QString m_driverVersion;

    // Serialises rate changes, notifications, set-up and teardown.
    mutable QRecursiveMutex m_opLock;
    bool m_closing = false;
    // The streams the listener was registered on, kept by id so that it can be
    // removed even from a device that has gone since.
    QList<HostAudio::ObjectId> m_listenedStreams;
};

} // namespace KxSdk
