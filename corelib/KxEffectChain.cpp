#include "KxEffectChain.h"

#include "KxCommandEngine.h"
#include "KxReport.h"

#include <QtCore/QDebug>
#include <algorithm>
#include <cmath>

namespace KxSdk {

using KxEffect::DynamicRangeCompression;
using KxEffect::Echo;
using KxEffect::Equalizer;
using KxEffect::NoiseGate;
using KxEffect::Reverb;
using Report::trunc64;
using namespace ZdProtocol;

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int kBands = 8;
constexpr int kEqTypes = 8;
constexpr quint8 kEchoBit = 0x02;
constexpr quint8 kReverbBit = 0x01;

quint8 byteOf(double v) { return quint8(trunc64(v) & 0xFF); }
quint8 limitedByteOf(double v) { return quint8(std::clamp<qint64>(trunc64(v), 0, 255)); }

// Feedback byte of a decaying delay line.
double decay(double length, double time) { return (std::pow(10.0, -3.0 * length / (1000.0 * time)) - 0.7) / 0.28 * 255.0; }

qint64 gateAttack(const NoiseGate& g) { return trunc64(g.attackTime * 44.1); }
qint64 gateRelease(const NoiseGate& g) { return qint32(trunc64(g.releaseTime * 44.1)); }

// The frame divides by (attack as signed 16-bit + 1) and (release + 1).
bool gateDivisorsOk(const NoiseGate& g)
{
    return qint16(gateAttack(g) & 0xFFFF) + 1 != 0 && gateRelease(g) + 1 != 0;
}

bool drcDivisorsOk(const DynamicRangeCompression& c)
{
    return qint64(c.attackTime) + 1 != 0 && qint64(c.releaseTime) + 1 != 0;
}

} // namespace

KxEffectChain::KxEffectChain(const KxCommandEngine& engine) : m_engine(engine) {}

qint32 KxEffectChain::coefficientToFixed(double c)
{
    if (std::isnan(c))
        return 0;
    const double scaled = c * 2147483648.0 + (c > 0 ? 0.5 : -0.5);
    const double t = std::trunc(scaled);
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(t);
}

// ---------------------------------------------------------------- frames

int KxEffectChain::shortFrame(quint8 opcode, quint8 value) const
{
    return m_engine.sendCoreFrame(opcode, &value, 1);
}

int KxEffectChain::sendSwitch(bool State::*flag, quint8 opcode) const
{
    bool on = false;
    {
        QMutexLocker l(&m_mutex);
        on = m_state.*flag;
    }
    return shortFrame(opcode, on ? 1 : 0);
}

template <class Store>
int KxEffectChain::storeThenSend(bool State::*flag, Store store, int (KxEffectChain::*sendStage)() const)
{
    bool on = false;
    {
        QMutexLocker l(&m_mutex);
        store(m_state);
        on = m_state.*flag;
    }
    return on ? (this->*sendStage)() : KxResult::Ok;
}

int KxEffectChain::switchStage(bool State::*flag, bool enable, quint8 opcode,
                               int (KxEffectChain::*sendStage)() const)
{
    {
        QMutexLocker l(&m_mutex);
        m_state.*flag = enable;
    }
    return enable ? (this->*sendStage)() : shortFrame(opcode, 0);
}

int KxEffectChain::setVoiceChanger(const KxCore::VOICE_CHANGER& preset) { return shortFrame(Core::VoiceChanger, quint8(preset & 0xFF)); }
int KxEffectChain::setSystemSoundPlay(const quint8& sound) { return shortFrame(Core::SystemSound, sound); }

// ---------------------------------------------------------------- echo and reverb

int KxEffectChain::sendReverb() const
{
    Echo e;
    Reverb v;
    quint8 enable = 0;
    {
        QMutexLocker l(&m_mutex);
        e = m_state.echo;
        v = m_state.reverb;
        enable = m_state.echoReverbEnable;
    }
    unsigned char p[21] = {};
    p[0] = byteOf(std::pow(10.0, e.gain / 20.0) * 255.0);
    p[1] = limitedByteOf(decay(v.roomSize, v.time));
    p[2] = byteOf(v.damp * 255.0);
    p[3] = byteOf(std::pow(10.0, v.gain / 20.0) * 255.0);
    p[4] = 0x40;
    p[5] = byteOf(std::pow(10.0, e.dryGain / 20.0) * 255.0);
    p[6] = byteOf(std::pow(10.0, v.wetGain / 20.0) * 128.0);
    p[7] = limitedByteOf(decay(e.delay, e.time));
    p[8] = byteOf(v.diffusion * 255.0);
    p[9] = 0x10;
    p[10] = byteOf(v.diffusion * v.mode * 255.0);
    p[11] = 0x4E;
    p[12] = 0x04;
    p[13] = 0x40;
    p[14] = enable;
    const qint64 delayPos = 3000 - (qint64(e.delay) * 11025) / 1000;
    p[15] = quint8(delayPos & 0xFF);
    p[16] = quint8((delayPos >> 8) & 0xFF);
    p[17] = byteOf(v.density * 255.0);
    const qint64 sizePos = trunc64(v.roomSize * (-22050.0) / 340.0 + 1500.0);
    p[18] = quint8(sizePos & 0xFF);
    p[19] = quint8((sizePos >> 8) & 0xFF);
    p[20] = 0x10;
    return m_engine.sendCoreFrame(Core::Reverb, p, 21);
}

int KxEffectChain::setReverbEnable(const bool& enable, const quint8& mask)
{
    bool masterOn = false;
    bool masterOff = false;
    {
        QMutexLocker l(&m_mutex);
        if (enable) {
            masterOn = m_state.echoReverbEnable == 0;
            m_state.echoReverbEnable = quint8(m_state.echoReverbEnable | mask);
        } else {
            m_state.echoReverbEnable = quint8(m_state.echoReverbEnable & ~mask);
            masterOff = m_state.echoReverbEnable == 0;
        }
    }
    // Switching the stage on: the preset frame goes first; the parameter frame
    // that follows it in the queue reports the result.
    if (masterOn)
        static_cast<void>(shortFrame(Core::ReverbPreset, 1));
    if (masterOff)
        return shortFrame(Core::ReverbPreset, 0);
    return sendReverb();
}

int KxEffectChain::setEchoEnable(const bool& enable) { return setReverbEnable(enable, kEchoBit); }
int KxEffectChain::setReverbEnable(const bool& enable) { return setReverbEnable(enable, kReverbBit); }

int KxEffectChain::getEchoEnable(bool& enable) const
{
    QMutexLocker l(&m_mutex);
    enable = (m_state.echoReverbEnable & kEchoBit) != 0;
    return KxResult::Ok;
}

int KxEffectChain::getReverbEnable(bool& enable) const
{
    QMutexLocker l(&m_mutex);
    enable = (m_state.echoReverbEnable & kReverbBit) != 0;
    return KxResult::Ok;
}

int KxEffectChain::setEcho(const Echo& echo)
{
    {
        QMutexLocker l(&m_mutex);
        m_state.echo = echo;
    }
    return sendReverb();
}

int KxEffectChain::setReverb(const Reverb& reverb)
{
    {
        QMutexLocker l(&m_mutex);
        m_state.reverb = reverb;
    }
    return sendReverb();
}

int KxEffectChain::getEcho(Echo& echo) const
{
    QMutexLocker l(&m_mutex);
    echo = m_state.echo;
    return KxResult::Ok;
}

int KxEffectChain::getReverb(Reverb& reverb) const
{
    QMutexLocker l(&m_mutex);
    reverb = m_state.reverb;
    return KxResult::Ok;
}

int KxEffectChain::getEchoMax(Echo& echo) const
{
    echo = Echo{92.98, 272, 0, 0};
    return KxResult::Ok;
}

int KxEffectChain::getEchoMin(Echo& echo) const
{
    echo = Echo{1.99, 81, -96, -96};
    return KxResult::Ok;
}

int KxEffectChain::getReverbMax(Reverb& reverb) const
{
    reverb = Reverb{23.28, 23.13, 1.0, 1.0, 1.0, 1.0, 0, 0};
    return KxResult::Ok;
}

int KxEffectChain::getReverbMin(Reverb& reverb) const
{
    reverb = Reverb{0.7, 12.15, 0.0, 0.0, 0.0, 0.0, -96, -96};
    return KxResult::Ok;
}

// ---------------------------------------------------------------- noise gate

int KxEffectChain::sendNoiseGate() const
{
    NoiseGate g;
    {
        QMutexLocker l(&m_mutex);
        g = m_state.noiseGate;
    }
    if (!gateDivisorsOk(g))
        return KxResult::BadArgument;
    FeatureData f{};
    const qint64 attack = gateAttack(g);
    const qint64 release = gateRelease(g);
    Report::put16(f, 0, trunc64(std::pow(10.0, g.openThreshold / 20.0) * 32767.0));
    Report::put16(f, 2, trunc64(std::pow(10.0, g.closeThreshold / 20.0) * 32767.0));
    Report::put16(f, 4, attack);
    Report::put16(f, 6, trunc64(g.attackDebonce * 44.1));
    Report::put16(f, 8, trunc64(g.holdTime * 44.1));
    Report::put32(f, 10, release);
    Report::put16(f, 14, trunc64(g.wetRatio * 32767.0));
    Report::put16(f, 16, 32767 / (qint64(qint16(attack & 0xFFFF)) + 1));
    Report::put32(f, 18, 2147483647LL / (release + 1));
    return m_engine.sendCoreFrame(Core::NoiseGate, f.data(), 22);
}

int KxEffectChain::setNoiseGateEnable() const { return sendSwitch(&State::noiseGateEnable, Core::NoiseGateEnable); }

int KxEffectChain::setNoiseGateEnable(const bool& enable)
{
    return switchStage(&State::noiseGateEnable, enable, Core::NoiseGateEnable, &KxEffectChain::sendNoiseGate);
}

int KxEffectChain::setNoiseGate(const NoiseGate& gate)
{
    if (!gateDivisorsOk(gate))
        return KxResult::BadArgument;
    return storeThenSend(&State::noiseGateEnable, [&](State& s) { s.noiseGate = gate; }, &KxEffectChain::sendNoiseGate);
}

int KxEffectChain::getNoiseGate(NoiseGate& gate) const
{
    QMutexLocker l(&m_mutex);
    gate = m_state.noiseGate;
    return KxResult::Ok;
}

int KxEffectChain::getNoiseGateEnable(bool& enable) const
{
    QMutexLocker l(&m_mutex);
    enable = m_state.noiseGateEnable;
    return KxResult::Ok;
}

int KxEffectChain::getNoiseGateMax(NoiseGate& gate) const
{
    gate = NoiseGate{0.0, 0.0, 20, 20, 200, 2000, 1.0};
    return KxResult::Ok;
}

int KxEffectChain::getNoiseGateMin(NoiseGate& gate) const
{
    gate = NoiseGate{-96.0, -96.0, 0, 0, 0, 0, 0.0};
    return KxResult::Ok;
}

// ---------------------------------------------------------------- compressor

int KxEffectChain::sendDrc() const
{
    DynamicRangeCompression a;
    DynamicRangeCompression b;
    qint32 gain = 0;
    {
        QMutexLocker l(&m_mutex);
        a = m_state.drcFirst;
        b = m_state.drcSecond;
        gain = m_state.drcGain;
    }
    if (!drcDivisorsOk(a) || !drcDivisorsOk(b))
        return KxResult::BadArgument;
    FeatureData f{};
    Report::put16(f, 0, trunc64(a.threshold * 256.0));
    Report::put16(f, 2, trunc64(a.ratio * 4096.0));
    Report::put16(f, 4, 7430 / (qint64(a.attackTime) + 1));
    Report::put16(f, 6, 7430 / (qint64(a.releaseTime) + 1));
    Report::put16(f, 8, trunc64(b.threshold * 256.0));
    Report::put16(f, 10, trunc64(b.ratio * 4096.0));
    Report::put16(f, 12, 7430 / (qint64(b.attackTime) + 1));
    Report::put16(f, 14, 7430 / (qint64(b.releaseTime) + 1));
    f[16] = byteOf(std::pow(10.0, gain / 20.0) * 16.0);
    return m_engine.sendCoreFrame(Core::Drc, f.data(), 17);
}

int KxEffectChain::setDRCEnable() const { return sendSwitch(&State::drcEnable, Core::DrcEnable); }

int KxEffectChain::setDRCEnable(const bool& enable)
{
    return switchStage(&State::drcEnable, enable, Core::DrcEnable, &KxEffectChain::sendDrc);
}

int KxEffectChain::setDRC(const DynamicRangeCompression& first, const DynamicRangeCompression& second,
                          const int& gain)
{
    // An attack or release time of -1 would make a frame field divide by zero.
    if (!drcDivisorsOk(first) || !drcDivisorsOk(second))
        return KxResult::BadArgument;
    return storeThenSend(&State::drcEnable, [&](State& s) {
        s.drcFirst = first;
        s.drcSecond = second;
        s.drcGain = gain;
    }, &KxEffectChain::sendDrc);
}

int KxEffectChain::getDRC(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    QMutexLocker l(&m_mutex);
    first = m_state.drcFirst;
    second = m_state.drcSecond;
    gain = m_state.drcGain;
    return KxResult::Ok;
}

int KxEffectChain::getDRCMax(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    first = DynamicRangeCompression{-2.0, 7.9, 200, 1000};
    second = DynamicRangeCompression{0.0, 1.0, 200, 1000};
    gain = 12;
    return KxResult::Ok;
}

int KxEffectChain::getDRCMin(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    first = DynamicRangeCompression{-96.0, 1.0, 1, 1};
    second = DynamicRangeCompression{-95.0, 0.0, 1, 1};
    gain = 0;
    return KxResult::Ok;
}

int KxEffectChain::getDRCEnable(bool& enable) const
{
    QMutexLocker l(&m_mutex);
    enable = m_state.drcEnable;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- equaliser

int KxEffectChain::setEQEnable(const bool& enable)
{
    {
        QMutexLocker l(&m_mutex);
        m_state.eqEnable = enable ? 1 : 0;
    }
    const quint8 flag = enable ? 1 : 0;
    int r = shortFrame(Core::Treble, flag);
    if (r == KxResult::Ok)
        r = shortFrame(Core::Bass, flag);
    if (r == KxResult::Ok)
        r = shortFrame(Core::EqPreset, flag);
    if (r != KxResult::Ok)
        return r;
    if (enable)
        static_cast<void>(sendEqBands()); // a band the device cannot take is logged and skipped
    return KxResult::Ok;
}

int KxEffectChain::getEQEnable(bool& enable) const
{
    QMutexLocker l(&m_mutex);
    enable = m_state.eqEnable != 0;
    return KxResult::Ok;
}

int KxEffectChain::setEQ(const Equalizer::BAND& band, const Equalizer& eq, const bool& send)
{
    // Only eight bands exist, and only the eight designs below.
    if (band < 0 || band >= kBands || eq.type < 0 || eq.type >= kEqTypes)
        return KxResult::BadArgument;
    bool doSend = false;
    {
        QMutexLocker l(&m_mutex);
        const qint32 oldType = m_state.eq.contains(band) ? m_state.eq.value(band).type : 0;
        m_state.eq[band] = eq;
        doSend = (oldType != 0 || eq.type != 0) && m_state.eqEnable != 0 && send;
    }
    return doSend ? sendEqBand(band) : KxResult::Ok;
}

int KxEffectChain::sendEqBand(const Equalizer::BAND& band)
{
    Equalizer eq;
    {
        QMutexLocker l(&m_mutex);
        if (!m_state.eq.contains(band))
            return KxResult::BadArgument;
        eq = m_state.eq.value(band);
    }
    int e = 0;
    double c[5] = {};
    // Every stored band has a design (setEQ checks the type); the coefficients'
    // range is what decides below.
    static_cast<void>(calculateFilterCoef(eq, e, c[0], c[1], c[2], c[3], c[4]));
    for (double v : c) {
        // NaN fails this test too.
        if (!(v >= -1.0 && v < 1.0)) {
            qCDebug(lcCore).noquote() << QStringLiteral("gain is too large");
            return KxResult::BadArgument;
        }
    }
    FeatureData p{};
    p[0] = quint8(band);
    p[1] = eq.type != 0 ? 1 : 0;
    p[2] = quint8(qint8(e));
    for (int i = 0; i < 5; ++i)
        Report::put32(p, 3 + 4 * i, coefficientToFixed(c[i]));
    return m_engine.sendCoreFrame(Core::EqBand, p.data(), 23);
}

int KxEffectChain::sendEqBands()
{
    QList<qint32> bands;
    {
        QMutexLocker l(&m_mutex);
        for (auto it = m_state.eq.cbegin(); it != m_state.eq.cend(); ++it)
            if (it.value().type != 0)
                bands << it.key();
    }
    // Each band stands alone: one the device cannot take does not hold back the others.
    for (qint32 b : bands)
        static_cast<void>(sendEqBand(Equalizer::BAND(b)));
    return KxResult::Ok;
}

int KxEffectChain::updateAllEQ()
{
    return sendEqBands();
}

int KxEffectChain::getEQ(const Equalizer::BAND& band, Equalizer& eq) const
{
    QMutexLocker l(&m_mutex);
    if (m_state.eq.isEmpty() || !m_state.eq.contains(band))
        return KxResult::BadArgument;
    eq = m_state.eq.value(band);
    return KxResult::Ok;
}

int KxEffectChain::getEQMax(Equalizer& eq) const
{
    eq.frequency = 20000;
    eq.gain = 9;
    eq.q = 9.0;
    return KxResult::Ok;
}

int KxEffectChain::getEQMin(Equalizer& eq) const
{
    eq.frequency = 10;
    eq.gain = -9;
    eq.q = 0.1;
    return KxResult::Ok;
}

int KxEffectChain::calculateFilterCoef(const Equalizer& eq, int& e, double& b0, double& b1, double& b2, double& a1,
                                       double& a2) const
{
    e = 0;
    b0 = b1 = b2 = a1 = a2 = 0.0;
    if (eq.type == 0)
        return KxResult::Ok;

    const double Q = eq.q;
    const double K = std::tan(M_PI * eq.frequency / kSampleRate);
    const double K2 = K * K;
    const double V = std::pow(10.0, std::abs(eq.gain) / 20.0);
    const double N = 1.0 / (1.0 + K / Q + K2);
    const double S = std::sqrt(2.0) * K;
    const double T = std::sqrt(2.0 * V) * K;
    const bool boost = eq.gain >= 0;

    switch (eq.type) {
    case 1:
        b0 = K2 * N;
        b1 = 2.0 * b0;
        b2 = b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    case 2:
        b0 = N;
        b1 = -2.0 * b0;
        b2 = b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    case 3:
        b0 = (K / Q) * N;
        b1 = 0.0;
        b2 = -b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    case 4:
        if (boost) {
            const double M = 1.0 / (1.0 + S + K2);
            b0 = (1.0 + T + V * K2) * M;
            b1 = 2.0 * (V * K2 - 1.0) * M;
            b2 = (1.0 - T + V * K2) * M;
            a1 = 2.0 * (K2 - 1.0) * M;
            a2 = (1.0 - S + K2) * M;
        } else {
            const double M = 1.0 / (1.0 + T + V * K2);
            b0 = (1.0 + S + K2) * M;
            b1 = 2.0 * (K2 - 1.0) * M;
            b2 = (1.0 - S + K2) * M;
            a1 = 2.0 * (V * K2 - 1.0) * M;
            a2 = (1.0 - T + V * K2) * M;
        }
        break;
    case 5:
        if (boost) {
            const double M = 1.0 / (1.0 + S + K2);
            b0 = (V + T + K2) * M;
            b1 = 2.0 * (K2 - V) * M;
            b2 = (V - T + K2) * M;
            a1 = 2.0 * (K2 - 1.0) * M;
            a2 = (1.0 - S + K2) * M;
        } else {
            const double M = 1.0 / (V + T + K2);
            b0 = (1.0 + S + K2) * M;
            b1 = 2.0 * (K2 - 1.0) * M;
            b2 = (1.0 - S + K2) * M;
            a1 = 2.0 * (K2 - V) * M;
            a2 = (V - T + K2) * M;
        }
        break;
    case 6:
        if (boost) {
            b0 = (1.0 + V * K / Q + K2) * N;
            b1 = 2.0 * (K2 - 1.0) * N;
            b2 = (1.0 - V * K / Q + K2) * N;
            a1 = b1;
            a2 = (1.0 - K / Q + K2) * N;
        } else {
            const double M = 1.0 / (1.0 + V * K / Q + K2);
            b0 = (1.0 + K / Q + K2) * M;
            b1 = 2.0 * (K2 - 1.0) * M;
            b2 = (1.0 - K / Q + K2) * M;
            a1 = b1;
            a2 = (1.0 - V * K / Q + K2) * M;
        }
        break;
    case 7:
        b0 = (1.0 + K2) * N;
        b1 = 2.0 * (K2 - 1.0) * N;
        b2 = b0;
        a1 = b1;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    default:
        // No design exists for other types.
        return KxResult::BadArgument;
    }

    // Scale so that the largest magnitude lies in [0.5, 1). A coefficient that
    // is not finite (a zero Q, a frequency at half the sample rate) is left as
    // it is and refused by the caller.
    double m = std::max({std::abs(b0), std::abs(b1), std::abs(b2), std::abs(a1), std::abs(a2)});
    if (!std::isfinite(m) || m == 0.0)
        return KxResult::Ok;
    while (m >= 1.0) {
        m /= 2.0;
        ++e;
    }
    while (m < 0.5) {
        m *= 2.0;
        --e;
    }
    const double scale = std::ldexp(1.0, -e);
    b0 *= scale;
    b1 *= scale;
    b2 *= scale;
    a1 *= scale;
    a2 *= scale;
    return KxResult::Ok;
}

} // namespace KxSdk
