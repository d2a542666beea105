#pragma once
// The microphone effect chain (ZD77): echo, reverb, noise gate, compressor and
// the eight-band equaliser, converted into the audio processor's fixed-point
// parameter frames and queued without delays. The stored records are what was
// last sent or given; nothing is read back from the device.

#include "KxCoreCommon.h"

#include <QtCore/QMap>
#include <QtCore/QMutex>

namespace KxSdk {

class KxCommandEngine;

class ZD77CORE_EXPORT KxEffectChain
{
public:
    explicit KxEffectChain(const KxCommandEngine& engine);

    [[nodiscard]] int setEchoEnable(const bool& enable);
    [[nodiscard]] int getEchoEnable(bool& enable) const;
    [[nodiscard]] int setEcho(const KxEffect::Echo& echo);
    [[nodiscard]] int getEcho(KxEffect::Echo& echo) const;
    [[nodiscard]] int getEchoMax(KxEffect::Echo& echo) const;
    [[nodiscard]] int getEchoMin(KxEffect::Echo& echo) const;
    [[nodiscard]] int setReverbEnable(const bool& enable);
    [[nodiscard]] int getReverbEnable(bool& enable) const;
    [[nodiscard]] int setReverb(const KxEffect::Reverb& reverb);
    [[nodiscard]] int getReverb(KxEffect::Reverb& reverb) const;
    [[nodiscard]] int getReverbMax(KxEffect::Reverb& reverb) const;
    [[nodiscard]] int getReverbMin(KxEffect::Reverb& reverb) const;

    [[nodiscard]] int setNoiseGateEnable(const bool& enable);
    // Sends the stage's on/off frame from its stored switch.
    [[nodiscard]] int setNoiseGateEnable() const;
    [[nodiscard]] int getNoiseGateEnable(bool& enable) const;
    [[nodiscard]] int setNoiseGate(const KxEffect::NoiseGate& gate);
    [[nodiscard]] int getNoiseGate(KxEffect::NoiseGate& gate) const;
    [[nodiscard]] int getNoiseGateMax(KxEffect::NoiseGate& gate) const;
    [[nodiscard]] int getNoiseGateMin(KxEffect::NoiseGate& gate) const;

    [[nodiscard]] int setDRCEnable(const bool& enable);
    [[nodiscard]] int setDRCEnable() const;
    [[nodiscard]] int getDRCEnable(bool& enable) const;
    [[nodiscard]] int setDRC(const KxEffect::DynamicRangeCompression& first, const KxEffect::DynamicRangeCompression& second,
               const int& gain);
    [[nodiscard]] int getDRC(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second, int& gain) const;
    [[nodiscard]] int getDRCMax(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    [[nodiscard]] int getDRCMin(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;

    [[nodiscard]] int setEQEnable(const bool& enable);
    [[nodiscard]] int getEQEnable(bool& enable) const;
    [[nodiscard]] int setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& eq, const bool& send);
    [[nodiscard]] int updateAllEQ();
    [[nodiscard]] int getEQ(const KxEffect::Equalizer::BAND& band, KxEffect::Equalizer& eq) const;
    [[nodiscard]] int getEQMax(KxEffect::Equalizer& eq) const;
    [[nodiscard]] int getEQMin(KxEffect::Equalizer& eq) const;
    // The band's biquad coefficients, scaled so that the largest magnitude lies
    // in [0.5, 1), with the scale's exponent.
    [[nodiscard]] int calculateFilterCoef(const KxEffect::Equalizer& eq, int& e, double& b0, double& b1, double& b2, double& a1,
                            double& a2) const;

    [[nodiscard]] int setVoiceChanger(const KxCore::VOICE_CHANGER& preset);
    [[nodiscard]] int setSystemSoundPlay(const quint8& sound);

    // A coefficient in [-1, 1) as a 32-bit fraction, rounded half away from zero
    // and saturated at the ends of the range.
    static qint32 coefficientToFixed(double c);

private:
    friend class KxCoreTestSeam;

    struct State
    {
        KxEffect::NoiseGate noiseGate{-96.0, -96.0, 0, 0, 0, 0, 0.0};
        bool noiseGateEnable = false;
        KxEffect::DynamicRangeCompression drcFirst{-20.5, 1.6, 10, 100};
        KxEffect::DynamicRangeCompression drcSecond{-6.5, 0.3, 50, 1000};
        qint32 drcGain = 0;
        bool drcEnable = false;
        KxEffect::Echo echo{45.0, 272, -12, -6};
        KxEffect::Reverb reverb{11.3, 23.13, 0.5, 0.5, 0.5, 0.0, 0, 0};
        quint8 echoReverbEnable = 0;  // bit 0 reverb, bit 1 echo
        quint8 echoReverbConst = 1;
        QMap<qint32, KxEffect::Equalizer> eq = [] {
            QMap<qint32, KxEffect::Equalizer> bands;
            for (qint32 b = 0; b < 8; ++b)
                bands.insert(b, KxEffect::Equalizer{0, 10, 0, 0.7});
            return bands;
        }();
        quint8 eqEnable = 0;
    };

    // Frames built from the stored records.
    [[nodiscard]] int sendReverb() const;
    [[nodiscard]] int sendNoiseGate() const;
    [[nodiscard]] int sendDrc() const;
    [[nodiscard]] int sendEqBand(const KxEffect::Equalizer::BAND& band);
    [[nodiscard]] int sendEqBands();
    [[nodiscard]] int setReverbEnable(const bool& enable, const quint8& mask);
    [[nodiscard]] int shortFrame(quint8 opcode, quint8 value) const;
    [[nodiscard]] int sendSwitch(bool State::*flag, quint8 opcode) const;
    // Stores a stage's on/off flag: switching on sends the stage's whole frame,
    // switching off only the off frame.
    [[nodiscard]] int switchStage(bool State::*flag, bool enable, quint8 opcode, int (KxEffectChain::*sendStage)() const);
    // Stores a stage's parameters; sends its frame when the stage is on.
    template <class Store>
    int storeThenSend(bool State::*flag, Store store, int (KxEffectChain::*sendStage)() const);

    const KxCommandEngine& m_engine;

    // Guards the stored records and switches. Frames are built from a copy taken
    // under it and queued after it is released.
    mutable QMutex m_mutex;
    State m_state;
};

} // namespace KxSdk
