#pragma once
// The ZD77's microphone effect chain (echo, reverb, noise gate, compressor,
// eight-band equaliser) and its headphone and line-out volumes. The setters
// keep the latest wanted value with a pending flag and start a 200 ms
// single-shot timer unless it runs; when it fires, every pending value leaves
// as one task of the device task thread (deviceTask), in a fixed order. So a
// slider drag reaches the device every 200 ms, and its last value at most
// 200 ms after the last step. The parameter bounds
// are read from the core once, at init. The voice changer and device sounds
// go to the core directly; the volume reads too, and readOutputVolumes reads
// both volumes on a thread of its own.
//
// While a firmware upgrade runs every setter refuses (false, or -1).

#include "device/EqItem.h"
#include "device/KxBasicPart.h"

#include "KxEffect.h"
#include "OrvUserMark.h"

#include <QtCore/QVariant>

#include <array>
#include <functional>

class QThread;
class QTimer;

class KxAudioEffectInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kSendDelayMs = 200;
    static constexpr int kBandCount = 8;

    KxAudioEffectInterface(KxSdk::KxCore* core, KxDeviceInterface* device);
    ~KxAudioEffectInterface() override;

    // Reads the ten bounds in a fixed order; the first failing read makes it
    // false and skips the rest.
    bool init();
    void uninit();

    bool setEchoEnable(const bool& enable);
    bool setEcho(const KxEffect::Echo& echo);
    bool setReverbEnable(const bool& enable);
    bool setReverb(const KxEffect::Reverb& reverb);
    bool setNoiseGateEnable(const bool& enable);
    // The wet ratio is always sent as 1.0.
    bool setNoiseGate(const KxEffect::NoiseGate& gate);
    bool setDRCEnable(const bool& enable);
    bool setDRC(const KxEffect::DynamicRangeCompression& stage1, const KxEffect::DynamicRangeCompression& stage2,
                const int& makeUpGain);
    bool setEQEnable(const bool& enable);
    // False, nothing stored, for a band outside 0-7. Values equal to the
    // band's last ones raise nothing.
    bool setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& values);
    // A percentage 0-100, sent as a volume step; 1 when taken, -1 refused.
    int setHeadphoneVolume(int percent);
    int setLineOutVolume(int percent);
    // The device's volume step; the core's code (0 on success). The step is
    // untouched unless the read succeeded; -1 while upgrading or without a core.
    int getHeadphoneVolume(quint8& step);
    int getLineOutVolume(quint8& step);

    // Both volume steps, each with the core's code (0 on success; the step
    // is 0 unless its read succeeded).
    struct OutputVolumes
    {
        int headphoneCode = -1;
        quint8 headphone = 0;
        int lineOutCode = -1;
        quint8 lineOut = 0;
    };
    enum class VolumeRead { Started, Busy, Refused };
    // Reads both volumes on a thread of its own, so that the two register
    // reads never hold this object's thread; `done` then runs on this
    // object's thread, unless this object went first. Busy while an earlier
    // pair is still being read (nothing more starts); Refused while
    // upgrading or without a core. The reads are the program's own commands
    // whoever asks.
    VolumeRead readOutputVolumes(std::function<void(const OutputVolumes&)> done);

    bool setVoiceChanger(int preset);
    bool setSystemSoundPlay(const quint8& sound);

    void getEchoRange(KxEffect::Echo& min, KxEffect::Echo& max) const;
    void getReverbRange(KxEffect::Reverb& min, KxEffect::Reverb& max) const;
    void getNoiseGateRange(KxEffect::NoiseGate& min, KxEffect::NoiseGate& max) const;
    void getEQRange(KxEffect::Equalizer& min, KxEffect::Equalizer& max) const;
    void getDRCRange(KxEffect::DynamicRangeCompression& stage1Min, KxEffect::DynamicRangeCompression& stage1Max,
                     KxEffect::DynamicRangeCompression& stage2Min, KxEffect::DynamicRangeCompression& stage2Max,
                     int& gainMin, int& gainMax) const;

    // The percentage as the device's volume step (0-20).
    static int volumeStep(int percent);

signals:
    void deviceTask(QObject* sender, int id, const QVariant& value);

public slots:
    void sentDeviceTask();

private:
    void armSendTimer();
    template <typename T>
    struct Pending
    {
        T value{};
        bool pending = false;
    };
    // Stores the value as pending and restarts the send timer; false while upgrading.
    template <typename T>
    bool keep(Pending<T>& slot, const T& value);
    int readVolume(quint8& step, bool headphone);
    void joinVolumeReader();
    bool direct(int code, const char* tag);

    KxEffect::Echo m_echoMin, m_echoMax;
    KxEffect::Reverb m_reverbMin, m_reverbMax;
    KxEffect::NoiseGate m_gateMin, m_gateMax;
    KxEffect::DynamicRangeCompression m_drc1Min, m_drc2Min, m_drc1Max, m_drc2Max;
    int m_gainMin = 0;
    int m_gainMax = 12;
    KxEffect::Equalizer m_eqMin, m_eqMax;

    QTimer* m_sendTimer = nullptr;
    QThread* m_volumeReader = nullptr; // owned; joined before the core may go
    OrvUserMark::Held m_sendMark; // the pending values are a user's

    Pending<bool> m_echoOn, m_reverbOn, m_gateOn, m_drcOn, m_eqOn;
    Pending<KxEffect::Echo> m_echo;
    Pending<KxEffect::Reverb> m_reverb;
    Pending<KxEffect::NoiseGate> m_gate;
    Pending<QVariantList> m_drc;
    std::array<EqItem, kBandCount> m_bands;
    Pending<int> m_lineOutVolume, m_headphoneVolume;
};
