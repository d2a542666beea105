// The microphone effect chain: echo, reverb, noise gate, compressor and the
// eight-band equaliser, converted into the audio processor's fixed-point
// parameter frames and queued without delays. The stored records are what was
// last sent or given; nothing is read back from the device.

#include "KxCorePrivate.h"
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

namespace {

// The filter designs use this rate, and the noise gate's factor of 44.1 is the same rate per
// millisecond, so the two have to change together.
constexpr double kSampleRate = 44100.0;

// Keeps the low eight bits, so a value above 255 wraps instead of stopping at the top: 256 gives
// 0. Level conversions that scale by 255 reach exactly 255 at 0 dB.
quint8 byteOf(double v) { return quint8(trunc64(v) & 0xFF); }
// Clamps instead of wrapping. It serves the results of decay(), which fall below 0 once the power
// term is under 0.7 and pass 255 once it is over 0.98.
quint8 limitedByteOf(double v) { return quint8(std::clamp<qint64>(trunc64(v), 0, 255)); }

// Feedback byte of a decaying delay line.
double decay(double length, double time) { return (std::pow(10.0, -3.0 * length / (1000.0 * time)) - 0.7) / 0.28 * 255.0; }

// Converts milliseconds to samples: 10 gives 441.
qint64 gateAttack(const NoiseGate& g) { return trunc64(g.attackTime * 44.1); }
// Narrowed to 32 bits because that is the width of the release field, then widened again so that
// adding 1 to it cannot overflow.
qint64 gateRelease(const NoiseGate& g) { return qint32(trunc64(g.releaseTime * 44.1)); }

// The frame divides by (attack as signed 16-bit + 1) and (release + 1).
bool gateDivisorsOk(const NoiseGate& g)
{
    // The attack is tested as the frame sees it: a sample count whose low 16 bits are 0xFFFF reads
    // as -1 and is refused, although the full count is not -1.
    return qint16(gateAttack(g) & 0xFFFF) + 1 != 0 && gateRelease(g) + 1 != 0;
}

bool drcDivisorsOk(const DynamicRangeCompression& c)
{
    // Widening before the addition keeps the largest int from overflowing.
    return qint64(c.attackTime) + 1 != 0 && qint64(c.releaseTime) + 1 != 0;
}

} // namespace

qint32 KxCorePrivate::coefficientToFixed(double c)
{
    // NaN compares false against both limits below and would reach the integer cast, which is
    // undefined for it.
    if (std::isnan(c))
        return 0;
    // Adding half with the sign of the value and then cutting off the fraction rounds half away
    // from zero. An input of 0 becomes -0.5, which truncates back to 0, and 0.5 becomes
    // 1073741824.
    const double scaled = c * 2147483648.0 + (c > 0 ? 0.5 : -0.5);
    const double t = std::trunc(scaled);
    // The limits are tested while the value is still a double, because casting an out-of-range
    // double to qint32 is undefined. An input of 1.0 scales to 2147483648 and ends up here.
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(t);
}

// ---------------------------------------------------------------- frames

int KxCorePrivate::sendCoreFrame(quint8 opcode, const unsigned char* params, int count) const
{
    // Five framing bytes surround the parameters, so 59 of them make a frame of 64 bytes. Other
    // counts are refused before params is read.
    if (count < 0 || count > 59)
        return -9;
    FeatureData f{};
    // The length covers the whole frame, including the start byte and the checksum: one parameter
    // gives 6.
    const int length = count + 5;
    f[0] = 0xFE;
    f[1] = 0x00;
    f[2] = quint8(length);
    f[3] = opcode;
    for (int i = 0; i < count; ++i)
        f[size_t(4 + i)] = params[i];
    // The checksum is the sum modulo 256 of the bytes after 0xFE up to the last parameter. Opcode
    // 0x9A with value 1 gives 0x00 + 0x06 + 0x9A + 0x01 = 0xA1.
    quint8 sum = 0;
    for (int i = 1; i <= length - 2; ++i)
        sum = quint8(sum + f[size_t(i)]);
    f[size_t(length - 1)] = sum;
    return Report::async(this, f);
}

namespace {
int shortFrame(const KxCorePrivate* d, quint8 opcode, quint8 value)
{
    return d->sendCoreFrame(opcode, &value, 1);
}

// Sends an effect stage's on/off frame from its cached flag.
int sendStageFlag(const KxCorePrivate* d, const bool& flag, quint8 opcode)
{
    bool on = false;
    {
        QMutexLocker l(&d->m_cacheMutex);
        // The reference points at the live member, so it is read only here under the lock; the
        // send below uses the local copy.
        on = flag;
    }
    return shortFrame(d, opcode, on ? 1 : 0);
}

// Caches an effect stage's flag: switching on sends the stage's whole frame,
// switching off only the off frame.
int switchStage(KxCorePrivate* d, bool& flag, bool enable, quint8 opcode, int (KxCorePrivate::*sendStage)() const)
{
    {
        QMutexLocker l(&d->m_cacheMutex);
        flag = enable;
    }
    // The lock has ended by now, which matters because both stage senders take m_cacheMutex
    // themselves. The new flag stays stored whatever the send returns.
    return enable ? (d->*sendStage)() : shortFrame(d, opcode, 0);
}
} // namespace

// Besides taking a preset number, this serves as the common switch for echo and reverb:
// setReverbEnable sends 1 before the first of them comes on and 0 when the last goes off.
int KxCorePrivate::setReverbPreset(quint8 preset) const { return shortFrame(this, 0x85, preset); }
// setEQEnable uses this and the bass and equaliser preset frames as on/off switches, with values 1
// and 0.
int KxCorePrivate::setTrebleLevel(quint8 level) const { return shortFrame(this, 0x87, level); }
int KxCorePrivate::setBassLevel(quint8 level) const { return shortFrame(this, 0x88, level); }
int KxCorePrivate::setEQPreset(quint8 preset) const { return shortFrame(this, 0x9C, preset); }
int KxCorePrivate::setVoiceChanger(const KxCore::VOICE_CHANGER& preset) { return shortFrame(this, 0x95, quint8(preset & 0xFF)); }
int KxCorePrivate::setSystemSoundPlay(const quint8& sound) { return shortFrame(this, 0x98, sound); }

// ---------------------------------------------------------------- echo and reverb

int KxCorePrivate::setReverb() const
{
    Echo e;
    Reverb v;
    quint8 enable = 0;
    {
        // The three records are copied under one lock, so the frame cannot mix values from before
        // and after another thread's change.
        QMutexLocker l(&m_cacheMutex);
        e = m_echo;
        v = m_reverb;
        enable = m_echoReverbEnable;
    }
    // Echo and reverb share this one frame, so a change to either sends the settings of both.
    unsigned char p[21] = {};
    // Decibels become a linear factor scaled to a byte: -12 gives 0.2512 * 255, which is sent as
    // 64.
    p[0] = byteOf(std::pow(10.0, e.gain / 20.0) * 255.0);
    p[1] = limitedByteOf(decay(v.roomSize, v.time));
    p[2] = byteOf(v.damp * 255.0);
    p[3] = byteOf(std::pow(10.0, v.gain / 20.0) * 255.0);
    p[4] = 0x40;
    p[5] = byteOf(std::pow(10.0, e.dryGain / 20.0) * 255.0);
    p[6] = byteOf(std::pow(10.0, v.wetGain / 20.0) * 128.0);
    // A delay of 272 with a time of 45 gives a power term of about 0.9591, and (0.9591 - 0.7) /
    // 0.28 * 255 is sent as 235.
    p[7] = limitedByteOf(decay(e.delay, e.time));
    p[8] = byteOf(v.diffusion * 255.0);
    p[9] = 0x10;
    // The mode acts as a factor on the diffusion, so mode 0 sends 0 here whatever the diffusion
    // is.
    p[10] = byteOf(v.diffusion * v.mode * 255.0);
    p[11] = 0x4E;
    p[12] = 0x04;
    p[13] = 0x40;
    p[14] = enable;
    // A longer delay gives a smaller position. 272, the maximum reported by getEchoMax, gives 3000
    // - 2998 = 2, while 273 would already go below zero. The product is formed in 64 bits before
    // the division.
    const qint64 delayPos = 3000 - (qint64(e.delay) * 11025) / 1000;
    p[15] = quint8(delayPos & 0xFF);
    p[16] = quint8((delayPos >> 8) & 0xFF);
    p[17] = byteOf(v.density * 255.0);
    // Larger rooms also move the position down: 11.3 gives 767, or 0x02FF, sent as 0xFF and then
    // 0x02.
    const qint64 sizePos = trunc64(v.roomSize * (-22050.0) / 340.0 + 1500.0);
    p[18] = quint8(sizePos & 0xFF);
    p[19] = quint8((sizePos >> 8) & 0xFF);
    p[20] = 0x10;
    return sendCoreFrame(0x94, p, 21);
}

// Changes one effect's bit and sends what that transition needs. From 0, echo on sends the common
// switch and then a frame with enable 2; reverb on then sends only a frame with 3; echo off sends
// one with 1; reverb off leaves 0 and sends only the common off.
int KxCorePrivate::setReverbEnable(const bool& enable, const quint8& mask)
{
    bool masterOn = false;
    bool masterOff = false;
    {
        QMutexLocker l(&m_cacheMutex);
        if (enable) {
            // Has to be read before the bit is set, since afterwards the value is no longer 0 and
            // the first switch-on could not be recognised.
            masterOn = m_echoReverbEnable == 0;
            m_echoReverbEnable = quint8(m_echoReverbEnable | mask);
        } else {
            m_echoReverbEnable = quint8(m_echoReverbEnable & ~mask);
            // Tested after the bit is cleared. Switching off an effect when both are already off
            // therefore sends the common off frame again.
            masterOff = m_echoReverbEnable == 0;
        }
    }
    if (masterOn)
        setReverbPreset(1);
    if (masterOff)
        return setReverbPreset(0);
    return setReverb();
}

int KxCorePrivate::setEchoEnable(const bool& enable) { return setReverbEnable(enable, 0x02); }
int KxCorePrivate::setReverbEnable(const bool& enable) { return setReverbEnable(enable, 0x01); }

int KxCorePrivate::getEchoEnable(bool& enable) const
{
    QMutexLocker l(&m_cacheMutex);
    enable = (m_echoReverbEnable & 0x02) != 0;
    return 0;
}

int KxCorePrivate::getReverbEnable(bool& enable) const
{
    QMutexLocker l(&m_cacheMutex);
    enable = (m_echoReverbEnable & 0x01) != 0;
    return 0;
}

int KxCorePrivate::setEcho(const Echo& echo)
{
    {
        QMutexLocker l(&m_cacheMutex);
        m_echo = echo;
    }
    // Sent even while echo is off, unlike the gate and compressor setters, because the frame
    // carries the enable bits itself.
    return setReverb();
}

int KxCorePrivate::setReverb(const Reverb& reverb)
{
    {
        QMutexLocker l(&m_cacheMutex);
        m_reverb = reverb;
    }
    return setReverb();
}

int KxCorePrivate::getEcho(Echo& echo) const
{
    QMutexLocker l(&m_cacheMutex);
    echo = m_echo;
    return 0;
}

int KxCorePrivate::getReverb(Reverb& reverb) const
{
    QMutexLocker l(&m_cacheMutex);
    reverb = m_reverb;
    return 0;
}

int KxCorePrivate::getEchoMax(Echo& echo) const
{
    echo = Echo{92.98, 272, 0, 0};
    return 0;
}

int KxCorePrivate::getEchoMin(Echo& echo) const
{
    echo = Echo{1.99, 81, -96, -96};
    return 0;
}

int KxCorePrivate::getReverbMax(Reverb& reverb) const
{
    reverb = Reverb{23.28, 23.13, 1.0, 1.0, 1.0, 1.0, 0, 0};
    return 0;
}

int KxCorePrivate::getReverbMin(Reverb& reverb) const
{
    reverb = Reverb{0.7, 12.15, 0.0, 0.0, 0.0, 0.0, -96, -96};
    return 0;
}

// ---------------------------------------------------------------- noise gate

int KxCorePrivate::setNoiseGate() const
{
    NoiseGate g;
    {
        QMutexLocker l(&m_cacheMutex);
        g = m_noiseGate;
    }
    // Tests the copy that is about to be used, since the two divisions further down rely on it.
    if (!gateDivisorsOk(g))
        return -9;
    FeatureData f{};
    const qint64 attack = gateAttack(g);
    const qint64 release = gateRelease(g);
    // Thresholds become linear 16-bit amplitudes: 0 dB gives 32767, while -96 dB gives about 0.52
    // and is sent as 0.
    Report::put16(f, 0, trunc64(std::pow(10.0, g.openThreshold / 20.0) * 32767.0));
    Report::put16(f, 2, trunc64(std::pow(10.0, g.closeThreshold / 20.0) * 32767.0));
    Report::put16(f, 4, attack);
    Report::put16(f, 6, trunc64(g.attackDebonce * 44.1));
    Report::put16(f, 8, trunc64(g.holdTime * 44.1));
    Report::put32(f, 10, release);
    Report::put16(f, 14, trunc64(g.wetRatio * 32767.0));
    // A per-sample step, the reciprocal of the attack: 882 samples give 32767 / 883 = 37, and an
    // attack of 0 gives the full 32767. The signed 16-bit reading must stay the same as in
    // gateDivisorsOk, or the check would no longer cover this divisor.
    Report::put16(f, 16, 32767 / (qint64(qint16(attack & 0xFFFF)) + 1));
    // The same reciprocal for the release, at 32-bit scale; a release of 0 gives 2147483647.
    Report::put32(f, 18, 2147483647LL / (release + 1));
    return sendCoreFrame(0x9E, f.data(), 22);
}

int KxCorePrivate::setNoiseGateEnable() const { return sendStageFlag(this, m_noiseGateEnable, 0x9A); }

int KxCorePrivate::setNoiseGateEnable(const bool& enable)
{
    // The type of switchStage's last parameter selects the const overload of setNoiseGate without
    // arguments, which builds the frame from the stored record.
    return switchStage(this, m_noiseGateEnable, enable, 0x9A, &KxCorePrivate::setNoiseGate);
}

int KxCorePrivate::setNoiseGate(const NoiseGate& gate)
{
    // Checked before storing, so a refused record leaves the previous one in place.
    if (!gateDivisorsOk(gate))
        return -9;
    bool on = false;
    {
        QMutexLocker l(&m_cacheMutex);
        m_noiseGate = gate;
        on = m_noiseGateEnable;
    }
    // While the gate is off the record is only kept; it goes out when the stage is next switched
    // on.
    return on ? setNoiseGate() : 0;
}

int KxCorePrivate::getNoiseGate(NoiseGate& gate) const
{
    QMutexLocker l(&m_cacheMutex);
    gate = m_noiseGate;
    return 0;
}

int KxCorePrivate::getNoiseGateEnable(bool& enable) const
{
    QMutexLocker l(&m_cacheMutex);
    enable = m_noiseGateEnable;
    return 0;
}

int KxCorePrivate::getNoiseGateMax(NoiseGate& gate) const
{
    gate = NoiseGate{0.0, 0.0, 20, 20, 200, 2000, 1.0};
    return 0;
}

int KxCorePrivate::getNoiseGateMin(NoiseGate& gate) const
{
    gate = NoiseGate{-96.0, -96.0, 0, 0, 0, 0, 0.0};
    return 0;
}

// ---------------------------------------------------------------- compressor

int KxCorePrivate::setDRC() const
{
    DynamicRangeCompression a;
    DynamicRangeCompression b;
    qint32 gain = 0;
    {
        // Both curves and the gain are copied together, so the frame holds one consistent set.
        QMutexLocker l(&m_cacheMutex);
        a = m_drcFirst;
        b = m_drcSecond;
        gain = m_drcGain;
    }
    if (!drcDivisorsOk(a) || !drcDivisorsOk(b))
        return -9;
    FeatureData f{};
    // Thresholds carry eight fraction bits: -20.5 becomes -5248.
    Report::put16(f, 0, trunc64(a.threshold * 256.0));
    // Ratios carry twelve fraction bits: 1.6 becomes 6553. The 7.9 reported by getDRCMax becomes
    // 32358, which still fits a signed 16-bit field; 8.0 would not.
    Report::put16(f, 2, trunc64(a.ratio * 4096.0));
    // Times are sent as rates by integer division: 10 gives 7430 / 11 = 675, 0 gives the full
    // 7430, and times of 7430 and above give 0.
    Report::put16(f, 4, 7430 / (qint64(a.attackTime) + 1));
    Report::put16(f, 6, 7430 / (qint64(a.releaseTime) + 1));
    Report::put16(f, 8, trunc64(b.threshold * 256.0));
    Report::put16(f, 10, trunc64(b.ratio * 4096.0));
    Report::put16(f, 12, 7430 / (qint64(b.attackTime) + 1));
    Report::put16(f, 14, 7430 / (qint64(b.releaseTime) + 1));
    // Four fraction bits: a gain of 0 dB is sent as 16 and 12 dB as 63. Dividing by 20.0 keeps the
    // integer gain from losing its fraction.
    f[16] = byteOf(std::pow(10.0, gain / 20.0) * 16.0);
    return sendCoreFrame(0x9F, f.data(), 17);
}

int KxCorePrivate::setDRCEnable() const { return sendStageFlag(this, m_drcEnable, 0x9B); }

int KxCorePrivate::setDRCEnable(const bool& enable)
{
    return switchStage(this, m_drcEnable, enable, 0x9B, &KxCorePrivate::setDRC);
}

int KxCorePrivate::setDRC(const DynamicRangeCompression& first, const DynamicRangeCompression& second,
                          const int& gain)
{
    // An attack or release time of -1 would make a frame field divide by zero.
    if (!drcDivisorsOk(first) || !drcDivisorsOk(second))
        return -9;
    bool on = false;
    {
        QMutexLocker l(&m_cacheMutex);
        m_drcFirst = first;
        m_drcSecond = second;
        m_drcGain = gain;
        on = m_drcEnable;
    }
    return on ? setDRC() : 0;
}

int KxCorePrivate::getDRC(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    QMutexLocker l(&m_cacheMutex);
    first = m_drcFirst;
    second = m_drcSecond;
    gain = m_drcGain;
    return 0;
}

int KxCorePrivate::getDRCMax(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    first = DynamicRangeCompression{-2.0, 7.9, 200, 1000};
    second = DynamicRangeCompression{0.0, 1.0, 200, 1000};
    gain = 12;
    return 0;
}

int KxCorePrivate::getDRCMin(DynamicRangeCompression& first, DynamicRangeCompression& second, int& gain) const
{
    first = DynamicRangeCompression{-96.0, 1.0, 1, 1};
    second = DynamicRangeCompression{-95.0, 0.0, 1, 1};
    gain = 0;
    return 0;
}

int KxCorePrivate::getDRCEnable(bool& enable) const
{
    QMutexLocker l(&m_cacheMutex);
    enable = m_drcEnable;
    return 0;
}

// ---------------------------------------------------------------- equaliser

int KxCorePrivate::setEQEnable(const bool& enable)
{
    {
        QMutexLocker l(&m_cacheMutex);
        m_eqEnable = enable ? 1 : 0;
    }
    const quint8 flag = enable ? 1 : 0;
    // Three switch frames go out in order, and the first failure ends the sequence with its code.
    // The bands follow only after these have succeeded, and only when switching on.
    int r = setTrebleLevel(flag);
    if (r == 0)
        r = setBassLevel(flag);
    if (r == 0)
        r = setEQPreset(flag);
    if (r != 0)
        return r;
    if (enable)
        setEQ();
    return 0;
}

int KxCorePrivate::getEQEnable(bool& enable) const
{
    QMutexLocker l(&m_cacheMutex);
    enable = m_eqEnable != 0;
    return 0;
}

int KxCorePrivate::setEQ(const Equalizer::BAND& band, const Equalizer& eq, const bool& send)
{
    // Only eight bands exist, and only the eight designs below.
    if (band < 0 || band > 7 || eq.type < 0 || eq.type > 7)
        return -9;
    bool doSend = false;
    {
        QMutexLocker l(&m_cacheMutex);
        // Read before the assignment below replaces it; a band with no record counts as type 0.
        const qint32 oldType = m_eq.contains(band) ? m_eq.value(band).type : 0;
        m_eq[band] = eq;
        // A band that was type 0 and stays so needs no frame. A change from another type to 0 is
        // still sent, because that frame switches the band off. With send false the record is only
        // stored, so several bands can be set first and sent together by updateAllEQ.
        doSend = (oldType != 0 || eq.type != 0) && m_eqEnable != 0 && send;
    }
    return doSend ? setEQ(band) : 0;
}

int KxCorePrivate::setEQ(const Equalizer::BAND& band)
{
    Equalizer eq;
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_eq.contains(band))
            return -9;
        eq = m_eq.value(band);
    }
    int e = 0;
    double c[5] = {};
    // Type 0 yields five zeros and exponent 0, which pass the range check and go out with the
    // band's on byte cleared.
    calculateFilterCoef(eq, e, c[0], c[1], c[2], c[3], c[4]);
    for (double v : c) {
        // NaN fails this test too.
        if (!(v >= -1.0 && v < 1.0)) {
            qDebug().noquote() << QStringLiteral("gain is too large");
            return -9;
        }
    }
    // The layout is band, on byte, exponent and five 32-bit coefficients in the order b0, b1, b2,
    // a1, a2: 3 + 5 * 4 = 23 bytes.
    FeatureData p{};
    p[0] = quint8(band);
    p[1] = eq.type != 0 ? 1 : 0;
    // The exponent may be negative and is sent as a two's complement byte: -1 becomes 0xFF.
    p[2] = quint8(qint8(e));
    for (int i = 0; i < 5; ++i)
        Report::put32(p, 3 + 4 * i, coefficientToFixed(c[i]));
    return sendCoreFrame(0xA3, p.data(), 23);
}

int KxCorePrivate::setEQ()
{
    // Only the keys are gathered under the lock, because setEQ(band) takes the same mutex. Each
    // call then reads its band afresh, so a change made in between is what gets sent. Bands of
    // type 0 are skipped.
    QList<qint32> bands;
    {
        QMutexLocker l(&m_cacheMutex);
        for (auto it = m_eq.cbegin(); it != m_eq.cend(); ++it)
            if (it.value().type != 0)
                bands << it.key();
    }
    for (qint32 b : bands)
        setEQ(Equalizer::BAND(b));
    return 0;
}

int KxCorePrivate::updateAllEQ()
{
    setEQ();
    return 0;
}

int KxCorePrivate::getEQ(const Equalizer::BAND& band, Equalizer& eq) const
{
    QMutexLocker l(&m_cacheMutex);
    if (m_eq.isEmpty() || !m_eq.contains(band))
        return -9;
    eq = m_eq.value(band);
    return 0;
}

int KxCorePrivate::getEQMax(Equalizer& eq) const
{
    // Only the three numeric limits are written; the type keeps the value the caller passed in.
    eq.frequency = 20000;
    eq.gain = 9;
    eq.q = 9.0;
    return 0;
}

int KxCorePrivate::getEQMin(Equalizer& eq) const
{
    eq.frequency = 10;
    eq.gain = -9;
    eq.q = 0.1;
    return 0;
}

// Computes a biquad normalised so that a0 is 1, then scales the five results by a common power of
// two. The true coefficient is the returned one times 2^e.
int KxCorePrivate::calculateFilterCoef(const Equalizer& eq, int& e, double& b0, double& b1, double& b2, double& a1,
                                       double& a2) const
{
    e = 0;
    b0 = b1 = b2 = a1 = a2 = 0.0;
    if (eq.type == 0)
        return 0;

    const double Q = eq.q;
    // The tangent is the bilinear transform's frequency prewarping, which puts the design's corner
    // or centre at the requested frequency. At 11025 Hz, a quarter of the sample rate, K is 1.
    const double K = std::tan(M_PI * eq.frequency / kSampleRate);
    const double K2 = K * K;
    // Taken from the absolute gain, so V is at least 1. The direction is held in boost, and the
    // cut branches swap numerator and denominator, which makes a cut the exact inverse of a boost
    // of the same size.
    const double V = std::pow(10.0, std::abs(eq.gain) / 20.0);
    // The reciprocal of a0 for the designs that use Q. The two shelves use S and T instead, so Q
    // has no effect on them.
    const double N = 1.0 / (1.0 + K / Q + K2);
    const double S = std::sqrt(2.0) * K;
    const double T = std::sqrt(2.0 * V) * K;
    const bool boost = eq.gain >= 0;

    switch (eq.type) {
    // Low-pass with unity gain at DC. With K = 1 and Q = 1, N is 1/3, giving b = 1/3, 2/3, 1/3, a1
    // = 0 and a2 = 1/3; both sums are 4/3.
    case 1:
        b0 = K2 * N;
        b1 = 2.0 * b0;
        b2 = b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    // High-pass: the three b values add up to 0, so DC is blocked.
    case 2:
        b0 = N;
        b1 = -2.0 * b0;
        b2 = b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    // Band-pass with unity gain at the centre and zeros at DC and half the sample rate.
    case 3:
        b0 = (K / Q) * N;
        b1 = 0.0;
        b2 = -b0;
        a1 = 2.0 * (K2 - 1.0) * N;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    // Low shelf: the gain at DC is V for a boost and 1/V for a cut, and it returns to 1 at half
    // the sample rate.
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
    // High shelf, the mirror of the low one: the gain is 1 at DC and V or 1/V at half the sample
    // rate.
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
    // Peaking filter: the gain is V or 1/V at the centre and 1 at both ends of the spectrum. The
    // middle terms of numerator and denominator are equal, so a1 repeats b1.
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
    // Notch: the numerator has no K / Q term, which puts its zeros on the unit circle and removes
    // the centre frequency.
    case 7:
        b0 = (1.0 + K2) * N;
        b1 = 2.0 * (K2 - 1.0) * N;
        b2 = b0;
        a1 = b1;
        a2 = (1.0 - K / Q + K2) * N;
        break;
    default:
        // No design exists for other types.
        return -9;
    }

    // Scale so that the largest magnitude lies in [0.5, 1). A coefficient that
    // is not finite (a zero Q, a frequency at half the sample rate) is left as
    // it is and refused by the caller.
    double m = std::max({std::abs(b0), std::abs(b1), std::abs(b2), std::abs(a1), std::abs(a2)});
    // Without this exit the loops below would not end: halving infinity leaves infinity, and
    // doubling 0 leaves 0.
    if (!std::isfinite(m) || m == 0.0)
        return 0;
    // Each halving raises the exponent: 2.0 goes through 1.0 to 0.5 and leaves e at 2.
    while (m >= 1.0) {
        m /= 2.0;
        ++e;
    }
    // Small sets are scaled up to use the full fixed-point precision: 0.2 goes through 0.4 to 0.8
    // and leaves e at -2.
    while (m < 0.5) {
        m *= 2.0;
        --e;
    }
    // One factor for all five keeps their proportions, and a power of two changes only the
    // floating-point exponent, so normal values lose no precision.
    const double scale = std::ldexp(1.0, -e);
    b0 *= scale;
    b1 *= scale;
    b2 *= scale;
    a1 *= scale;
    a2 *= scale;
    return 0;
}

} // namespace KxSdk
