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

    int setEchoEnable(const bool& enable);
    int getEchoEnable(bool& enable) const;
    int setEcho(const KxEffect::Echo& echo);
    int getEcho(KxEffect::Echo& echo) const;
    int getEchoMax(KxEffect::Echo& echo) const;
    int getEchoMin(KxEffect::Echo& echo) const;
    int setReverbEnable(const bool& enable);
    int getReverbEnable(bool& enable) const;
    int setReverb(const KxEffect::Reverb& reverb);
    int getReverb(KxEffect::Reverb& reverb) const;
    int getReverbMax(KxEffect::Reverb& reverb) const;
    int getReverbMin(KxEffect::Reverb& reverb) const;

    int setNoiseGateEnable(const bool& enable);
    // Sends the stage's on/off frame from its stored switch.
    int setNoiseGateEnable() const;
    int getNoiseGateEnable(bool& enable) const;
    int setNoiseGate(const KxEffect::NoiseGate& gate);
    int getNoiseGate(KxEffect::NoiseGate& gate) const;
    int getNoiseGateMax(KxEffect::NoiseGate& gate) const;
    int getNoiseGateMin(KxEffect::NoiseGate& gate) const;

    int setDRCEnable(const bool& enable);
    int setDRCEnable() const;
    int getDRCEnable(bool& enable) const;
    int setDRC(const KxEffect::DynamicRangeCompression& first, const KxEffect::DynamicRangeCompression& second,
               const int& gain);
    int getDRC(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second, int& gain) const;
    int getDRCMax(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    int getDRCMin(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;

    int setEQEnable(const bool& enable);
    int getEQEnable(bool& enable) const;
    int setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& eq, const bool& send);
    int updateAllEQ();
    int getEQ(const KxEffect::Equalizer::BAND& band, KxEffect::Equalizer& eq) const;
    int getEQMax(KxEffect::Equalizer& eq) const;
    int getEQMin(KxEffect::Equalizer& eq) const;
    // The band's biquad coefficients, scaled so that the largest magnitude lies
    // in [0.5, 1), with the scale's exponent.
    int calculateFilterCoef(const KxEffect::Equalizer& eq, int& e, double& b0, double& b1, double& b2, double& a1,
                            double& a2) const;

    int setVoiceChanger(const KxCore::VOICE_CHANGER& preset);
    int setSystemSoundPlay(const quint8& sound);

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
    int sendReverb() const;
    int sendNoiseGate() const;
    int sendDrc() const;
    int sendEqBand(const KxEffect::Equalizer::BAND& band);
    int sendEqBands();
    int setReverbEnable(const bool& enable, const quint8& mask);
    int shortFrame(quint8 opcode, quint8 value) const;
    int sendSwitch(bool State::*flag, quint8 opcode) const;
    // Stores a stage's on/off flag: switching on sends the stage's whole frame,
    // switching off only the off frame.
    int switchStage(bool State::*flag, bool enable, quint8 opcode, int (KxEffectChain::*sendStage)() const);

    const KxCommandEngine& m_engine;

    // Guards the stored records and switches. Frames are built from a copy taken
    // under it and queued after it is released.
    mutable QMutex m_mutex;
    State m_state;
};

} // namespace KxSdk
