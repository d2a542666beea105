// Microphone effects: the echo-and-reverb switch, the noise gate and compressor
// rules, and the equaliser's band frames checked against an independent design
// of the same filters.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>
#include <cmath>

using namespace SettingsTest;
using KxEffect::Equalizer;

namespace {

// Drives the effect chain of a KxCorePrivate and reads what it would send as queued frame texts,
// without a controller. Fixture sets the model and take() empties the queue, so each call returns
// just the frames queued since the one before; a test therefore has to take after each step it
// wants to judge alone. Frames are decoded by frameOf and le32. The equaliser's coefficients are
// compared with those of bilinear and design, which compute the same filters in long double
// without using the chain's code.
struct Fixture
{
    KxCorePrivate d;
    Fixture() { Seam::setModel(d, KxCore::MODEL_ZD77); }
    QStringList take() { return takeQueued(d); }
};

// The opcode and bytes of a queued frame text ("fe00..@0/0").
QByteArray frameOf(const QString& queued)
{
    // The part before the @ is the whole frame. In fe000685018c, byte 2 is the length 6, byte 3
    // the opcode 0x85, byte 4 the value, and the last byte the sum of those after fe: 06 + 85 + 01
    // = 8c.
    return QByteArray::fromHex(queued.section(QLatin1Char('@'), 0, 0).toLatin1());
}

// ---- an independent design: the analog prototype H(s) = (n2 s^2 + n1 s + n0) /
// (d2 s^2 + d1 s + d0), taken through the bilinear transform with prewarping
// K = tan(pi f / fs), in long double.
struct Biquad
{
    long double b[3];
    long double a[3];
};

// Puts s = (1 - z^-1) / (K (1 + z^-1)) into numerator and denominator and multiplies both by K^2
// (1 + z^-1)^2. That factor cancels in the quotient, so the lambda z can treat each polynomial by
// itself; out holds the coefficients of z^0, z^-1 and z^-2.
Biquad bilinear(long double K, const long double n[3], const long double dn[3])
{
    auto z = [K](const long double x[3], long double out[3]) {
        // x = {s^2 coefficient, s coefficient, constant}
        out[0] = x[0] + x[1] * K + x[2] * K * K;
        out[1] = 2 * (x[2] * K * K - x[0]);
        out[2] = x[0] - x[1] * K + x[2] * K * K;
    };
    Biquad q{};
    long double num[3], den[3];
    z(n, num);
    z(dn, den);
    for (int i = 0; i < 3; ++i) {
        // Dividing both by den[0] makes a[0] equal 1, which is why the frames need to carry five
        // coefficients only.
        q.b[i] = num[i] / den[0];
        q.a[i] = den[i] / den[0];
    }
    return q;
}

// Returns the reference filter for an equaliser type from 1 to 7; another type gives all zeros.
// Frequency is in Hz at a rate of 44100, gain in dB. The shelves do not use q, their slope is
// fixed by the square root of 2.
Biquad design(int type, int frequency, int gain, double q)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double K = tanl(pi * frequency / 44100.0L);
    // V comes from the size of the gain and is at least 1: +6 and -6 dB both give about 1.995. The
    // sign only decides which polynomial goes on top, so a cut is the exact inverse of the boost
    // of the same size.
    const long double V = powl(10.0L, fabsl(gain) / 20.0L);
    const long double Q = q;
    const long double r2 = sqrtl(2.0L), r2v = sqrtl(2.0L * V);
    const long double resonant[3] = {1, 1 / Q, 1};
    switch (type) {
    case 1: { const long double n[3] = {0, 0, 1}; return bilinear(K, n, resonant); }
    case 2: { const long double n[3] = {1, 0, 0}; return bilinear(K, n, resonant); }
    case 3: { const long double n[3] = {0, 1 / Q, 0}; return bilinear(K, n, resonant); }
    case 4: {
        // At s = 0 the shelf polynomial is V and the flat one 1, at high s both approach s^2: the
        // boost stays at the low end. The high shelf below has V on the s^2 term instead.
        const long double flat[3] = {1, r2, 1}, shelf[3] = {1, r2v, V};
        return gain >= 0 ? bilinear(K, shelf, flat) : bilinear(K, flat, shelf);
    }
    case 5: {
        const long double flat[3] = {1, r2, 1}, shelf[3] = {V, r2v, 1};
        return gain >= 0 ? bilinear(K, shelf, flat) : bilinear(K, flat, shelf);
    }
    case 6: {
        // At the centre, s = j, the s^2 term and the constant cancel, leaving V/Q over 1/Q, a gain
        // of V whatever Q is.
        const long double peak[3] = {1, V / Q, 1};
        return gain >= 0 ? bilinear(K, peak, resonant) : bilinear(K, resonant, peak);
    }
    case 7: { const long double n[3] = {1, 0, 1}; return bilinear(K, n, resonant); }
    }
    return Biquad{};
}

qint32 le32(const QByteArray& f, int at)
{
    // Least significant byte first. Each byte goes through quint8 so that one above 0x7F is not
    // sign-extended over the others, and through quint32 so that the shift by 24 stays unsigned.
    return qint32(quint32(quint8(f[at])) | quint32(quint8(f[at + 1])) << 8 | quint32(quint8(f[at + 2])) << 16
                  | quint32(quint8(f[at + 3])) << 24);
}

} // namespace

class TestEffects : public QObject
{
    Q_OBJECT

private slots:
    void echoAndReverbShareOneSwitch();
    void reverbFrameWithoutTimeDoesNotFail();
    void noiseGateAndCompressorFollowTheirSwitch();
    void divisorsOfZeroAreRefused();
    void equaliserBandFrames_data();
    void equaliserBandFrames();
    void equaliserSendsOnlyWhatMatters();
    void equaliserRefusesBadBands();
    void coefficientsSaturate_data();
    void coefficientsSaturate();
    void boundsAndStoredValues();
};

void TestEffects::echoAndReverbShareOneSwitch()
{
    Fixture f;
    QCOMPARE(f.d.effects().setEchoEnable(true), 0);
    // Two frames: the switch both effects share, then the echo's parameters. Byte 18 tells which
    // effects are on, 0x02 for echo and 0x01 for reverb.
    QStringList q = f.take();
    QCOMPARE(q.size(), 2);
    QCOMPARE(q[0], QStringLiteral("fe000685018c@0/0"));
    QCOMPARE(int(frameOf(q[1])[18]), 0x02);

    QCOMPARE(f.d.effects().setReverbEnable(true), 0);
    q = f.take();
    // The switch is already on, so only the reverb's own frame follows, with both bits set.
    QCOMPARE(q.size(), 1);
    QCOMPARE(int(quint8(frameOf(q[0])[3])), 0x94);
    QCOMPARE(int(frameOf(q[0])[18]), 0x03);

    QCOMPARE(f.d.effects().setEchoEnable(false), 0);
    q = f.take();
    // Reverb still needs the switch, so turning echo off sends its parameter frame with the
    // remaining bit and no switch frame.
    QCOMPARE(q.size(), 1);
    QCOMPARE(int(frameOf(q[0])[18]), 0x01);
    bool on = true;
    QCOMPARE(f.d.effects().getEchoEnable(on), 0);
    QVERIFY(!on);

    QCOMPARE(f.d.effects().setReverbEnable(false), 0);
    // With the last of the two gone the shared switch goes off, and that single frame is enough.
    QCOMPARE(f.take(), QStringList{"fe000685008b@0/0"});

    // A new echo is sent even while both effects are off.
    QCOMPARE(f.d.effects().setEcho(KxEffect::Echo{92.98, 81, 0, -96}), 0);
    q = f.take();
    QCOMPARE(q.size(), 1);
    const QByteArray frame = frameOf(q[0]);
    QCOMPARE(frame.size(), 26);
    QCOMPARE(int(quint8(frame[4])), 255);                 // gain 0 dB
    QCOMPARE(int(quint8(frame[9])), 0);                   // dry gain -96 dB
    // The delay is sent as a distance from 3000, low byte first: 81 * 11025 / 1000 is 893 in whole
    // numbers, which leaves 2107, the bytes 3B 08.
    QCOMPARE(int(quint8(frame[19]) | quint8(frame[20]) << 8), 3000 - 81 * 11025 / 1000);
    QCOMPARE(int(quint8(frame[18])), 0);
}

void TestEffects::reverbFrameWithoutTimeDoesNotFail()
{
    Fixture f;
    // A time of 0 lies below the minimum of 0.7 that getReverbMin reports, yet the setter takes it
    // and a full frame goes out.
    QCOMPARE(f.d.effects().setReverb(KxEffect::Reverb{0.0, 23.13, 1.0, 1.0, 1.0, 1.0, -96, -96}), 0);
    const QByteArray frame = frameOf(f.take().value(0));
    QCOMPARE(frame.size(), 26);
    QCOMPARE(int(quint8(frame[5])), 0);   // decay limited at 0
    QCOMPARE(int(quint8(frame[14])), 255); // diffusion x mode
}

void TestEffects::noiseGateAndCompressorFollowTheirSwitch()
{
    Fixture f;
    KxEffect::NoiseGate gate{-30.0, -40.0, 1, 2, 3, 4, 0.25};
    QCOMPARE(f.d.effects().setNoiseGate(gate), 0);
    // While the gate is off its values are only stored; switching it on sends them in one 0x9E
    // frame. The compressor below does the same with 0x9F.
    QVERIFY(f.take().isEmpty());
    QCOMPARE(f.d.effects().setNoiseGateEnable(true), 0);
    QStringList q = f.take();
    QCOMPARE(q.size(), 1);
    QCOMPARE(int(quint8(frameOf(q[0])[3])), 0x9E);
    // Called without an argument, the setter switches off.
    QCOMPARE(f.d.effects().setNoiseGateEnable(), 0);
    QCOMPARE(f.take(), QStringList{"fe00069a01a1@0/0"});

    KxEffect::DynamicRangeCompression a{-10.0, 2.0, 5, 50}, b{-3.0, 0.5, 20, 200};
    QCOMPARE(f.d.effects().setDRC(a, b, 6), 0);
    QVERIFY(f.take().isEmpty());
    QCOMPARE(f.d.effects().setDRCEnable(true), 0);
    q = f.take();
    QCOMPARE(q.size(), 1);
    QCOMPARE(int(quint8(frameOf(q[0])[3])), 0x9F);
    // Setting the same values again while the compressor is on queues a frame again; equal values
    // are not filtered out.
    QCOMPARE(f.d.effects().setDRC(a, b, 6), 0);
    QCOMPARE(f.take().size(), 1);
    QCOMPARE(f.d.effects().setDRCEnable(), 0);
    QCOMPARE(f.take(), QStringList{"fe00069b01a2@0/0"});
}

void TestEffects::divisorsOfZeroAreRefused()
{
    Fixture f;
    // Both switches are set directly in the state, which queues nothing. They are on so that a
    // refused value would be seen in the queue if it got through.
    Seam::edit(f.d.effects(), [](auto& e) {
        e.drcEnable = true;
        e.noiseGateEnable = true;
    });
    KxEffect::DynamicRangeCompression ok{-10.0, 2.0, 5, 50}, bad{-10.0, 2.0, -1, 50};
    // One bad stage is enough: the first call has a fine first stage and an attack of -1 in the
    // second, the next call a release of -1 in the first.
    QCOMPARE(f.d.effects().setDRC(ok, bad, 0), -9);
    QCOMPARE(f.d.effects().setDRC(KxEffect::DynamicRangeCompression{-10.0, 2.0, 5, -1}, ok, 0), -9);
    KxEffect::DynamicRangeCompression first, second;
    int gain = 1;
    QCOMPARE(f.d.effects().getDRC(first, second, gain), 0);
    QCOMPARE(first.attackTime, 10); // unchanged
    QCOMPARE(gain, 0);

    // An attack whose sample count reads as -1 in 16 bits.
    KxEffect::NoiseGate gate{-30.0, -40.0, 19319, 0, 0, 0, 0.0};
    // 19319 ms at 44100 Hz are 851967 samples, or 0xCFFFF; the low 16 bits are 0xFFFF, which is -1
    // when signed. A check of the milliseconds alone would let this value pass.
    QCOMPARE(f.d.effects().setNoiseGate(gate), -9);
    KxEffect::NoiseGate stored;
    QCOMPARE(f.d.effects().getNoiseGate(stored), 0);
    QCOMPARE(stored.attackTime, 0);
    QVERIFY(f.take().isEmpty());
}

void TestEffects::equaliserBandFrames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    QTest::addColumn<double>("q");
    // Columns are type, frequency, gain and q. The rows go to the ends, 10 Hz and 20 kHz, q 0.1
    // and 9, and take shelves and peak with both signs, since a cut swaps numerator and
    // denominator.
    QTest::newRow("low-pass 1 kHz") << 1 << 1000 << 0 << 0.7;
    QTest::newRow("low-pass 20 kHz, q 0.1") << 1 << 20000 << 0 << 0.1;
    QTest::newRow("high-pass 80 Hz") << 2 << 80 << 0 << 0.7;
    QTest::newRow("high-pass 10 Hz, q 9") << 2 << 10 << 0 << 9.0;
    QTest::newRow("band-pass 2 kHz") << 3 << 2000 << 0 << 2.0;
    QTest::newRow("low shelf +6") << 4 << 200 << 6 << 0.7;
    QTest::newRow("low shelf -6") << 4 << 200 << -6 << 0.7;
    QTest::newRow("low shelf +9 at 20 kHz") << 4 << 20000 << 9 << 0.7;
    QTest::newRow("high shelf +9") << 5 << 8000 << 9 << 0.7;
    QTest::newRow("high shelf -9") << 5 << 8000 << -9 << 0.7;
    QTest::newRow("high shelf -9 at 10 Hz") << 5 << 10 << -9 << 0.7;
    QTest::newRow("peak +9, q 0.1") << 6 << 1000 << 9 << 0.1;
    QTest::newRow("peak -9, q 9") << 6 << 1000 << -9 << 9.0;
    QTest::newRow("peak +3 at 10 Hz") << 6 << 10 << 3 << 0.7;
    QTest::newRow("peak -3 at 20 kHz") << 6 << 20000 << -3 << 0.7;
    QTest::newRow("peak 0 dB") << 6 << 440 << 0 << 1.0;
    QTest::newRow("notch 60 Hz") << 7 << 60 << 0 << 9.0;
    QTest::newRow("notch 15 kHz") << 7 << 15000 << 0 << 0.5;
}

void TestEffects::equaliserBandFrames()
{
    QFETCH(int, type);
    QFETCH(int, frequency);
    QFETCH(int, gain);
    QFETCH(double, q);

    Fixture f;
    // Setting the flag in the state instead of calling setEQEnable keeps the switch frames out of
    // the queue, so the band's frame is the only one.
    Seam::edit(f.d.effects(), [](auto& e) { e.eqEnable = 1; });
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_5, Equalizer{type, frequency, gain, q}, true), 0);
    const QStringList queued = f.take();
    QCOMPARE(queued.size(), 1);
    const QByteArray frame = frameOf(queued[0]);
    QCOMPARE(frame.size(), 28);
    // The layout checked from here on: four header bytes, the band, the enabled flag, a signed
    // exponent, five coefficients of four bytes from byte 7, and the checksum in byte 27.
    QCOMPARE(frame.left(4), QByteArray::fromHex("fe001ca3"));
    QCOMPARE(int(frame[4]), 5);
    QCOMPARE(int(frame[5]), 1);
    quint8 sum = 0;
    // The sum leaves out the leading fe and wraps at 256.
    for (int i = 1; i <= 26; ++i)
        sum = quint8(sum + quint8(frame[i]));
    QCOMPARE(quint8(frame[27]), sum);

    const Biquad ref = design(type, frequency, gain, q);
    // The order in the frame is b0, b1, b2, a1, a2, with a1 and a2 keeping the sign they have in
    // the denominator.
    const long double c[5] = {ref.b[0], ref.b[1], ref.b[2], ref.a[1], ref.a[2]};
    long double m = 0;
    for (long double v : c)
        m = std::max(m, fabsl(v));
    // One exponent serves all five, taken from the largest so that none overflows. With 1.9 as the
    // largest, e is 1 and the values are scaled by 2^30; the clamp catches a value that rounds up
    // to 2^31.
    int e = 0;
    frexpl(m, &e); // m = x * 2^e with x in [0.5, 1)
    QCOMPARE(int(qint8(frame[6])), e);
    for (int i = 0; i < 5; ++i) {
        const long double scaled = ldexpl(c[i], 31 - e);
        const long long expected = std::clamp<long long>(llroundl(scaled), -2147483648LL, 2147483647LL);
        const qint32 actual = le32(frame, 7 + 4 * i);
        // One unit of difference is allowed for the rounding of two separate calculations.
        QVERIFY2(std::llabs(expected - actual) <= 1,
                 qPrintable(QStringLiteral("coefficient %1: %2 expected %3").arg(i).arg(actual).arg(expected)));
    }
}

void TestEffects::equaliserSendsOnlyWhatMatters()
{
    Fixture f;
    const Equalizer peak{6, 1000, 3, 1.0};
    // Stored while the equaliser is off; sent when it is switched on.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_2, peak, true), 0);
    QVERIFY(f.take().isEmpty());
    QCOMPARE(f.d.effects().setEQEnable(true), 0);
    QStringList q = f.take();
    // Three switch frames and then band 2 alone: the other bands are still bypassed, type 0, and
    // are skipped.
    QCOMPARE(q.size(), 4);
    QCOMPARE(q[0], QStringLiteral("fe000687018e@0/0"));
    QCOMPARE(q[1], QStringLiteral("fe000688018f@0/0"));
    QCOMPARE(q[2], QStringLiteral("fe00069c01a3@0/0"));
    QCOMPARE(int(frameOf(q[3])[4]), 2);

    // Not sent when asked not to; a band that stays bypassed is never sent.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_3, Equalizer{3, 500, 0, 1.0}, false), 0);
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_4, Equalizer{0, 500, 0, 1.0}, true), 0);
    QVERIFY(f.take().isEmpty());

    // Band 3 from band-pass to bypass: one frame, disabled, all zero.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_3, Equalizer{0, 500, 0, 1.0}, true), 0);
    q = f.take();
    QCOMPARE(q.size(), 1);
    const QByteArray off = frameOf(q[0]);
    QCOMPARE(int(off[4]), 3);
    // The 22 bytes are the enabled flag, the exponent and the 20 coefficient bytes.
    QCOMPARE(off.mid(5, 22), QByteArray(22, '\0'));

    // Re-sending every band skips the bypassed ones.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_7, Equalizer{7, 60, 0, 2.0}, false), 0);
    QCOMPARE(f.d.effects().updateAllEQ(), 0);
    q = f.take();
    QCOMPARE(q.size(), 2);
    QCOMPARE(int(frameOf(q[0])[4]), 2);
    QCOMPARE(int(frameOf(q[1])[4]), 7);
}

void TestEffects::equaliserRefusesBadBands()
{
    TestSupport::LogCapture logs;
    Fixture f;
    Seam::edit(f.d.effects(), [](auto& e) { e.eqEnable = 1; });
    Equalizer out;
    QCOMPARE(f.d.effects().getEQ(Equalizer::BAND(8), out), -9);
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND(8), Equalizer{6, 1000, 3, 1.0}, true), -9);
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND(-1), Equalizer{6, 1000, 3, 1.0}, true), -9);
    // Type 8 is one past the last type and is refused before anything is stored, so the band still
    // reads as type 0 below.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_1, Equalizer{8, 1000, 3, 1.0}, true), -9);
    QCOMPARE(f.d.effects().getEQ(Equalizer::BAND_1, out), 0);
    QCOMPARE(out.type, 0);

    // A zero Q has no finite design: refused, logged, nothing sent, kept stored.
    QCOMPARE(f.d.effects().setEQ(Equalizer::BAND_1, Equalizer{6, 1000, 3, 0.0}, true), -9);
    QVERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("gain is too large")));
    QVERIFY(f.take().isEmpty());
    QCOMPARE(f.d.effects().getEQ(Equalizer::BAND_1, out), 0);
    QCOMPARE(out.q, 0.0);
    // With the list of bands emptied even band 0 has no entry, and the getter has to check the
    // actual size.
    Seam::edit(f.d.effects(), [](auto& e) { e.eq.clear(); });
    QCOMPARE(f.d.effects().getEQ(Equalizer::BAND_0, out), -9);
}

void TestEffects::coefficientsSaturate_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<qint64>("fixed");
    // Scaled by 2^31 this falls only about 0.002 short of 2147483648 and rounds up to it, one more
    // than a qint32 holds. The limit therefore has to apply after rounding.
    QTest::newRow("just below one") << (1.0 - 1e-12) << qint64(2147483647);
    QTest::newRow("one") << 1.0 << qint64(2147483647);
    // Minus one fits exactly, since the negative range reaches one unit further than the positive
    // one.
    QTest::newRow("minus one") << -1.0 << qint64(-2147483648LL);
    QTest::newRow("below minus one") << -1.5 << qint64(-2147483648LL);
    QTest::newRow("half") << 0.5 << qint64(1073741824);
    QTest::newRow("minus a quarter") << -0.25 << qint64(-536870912);
    QTest::newRow("half a unit rounds away") << (0.5 / 2147483648.0) << qint64(1);
    QTest::newRow("minus half a unit") << (-0.5 / 2147483648.0) << qint64(-1);
    QTest::newRow("zero") << 0.0 << qint64(0);
    // Converting a NaN to an integer is undefined in C++, so it needs a case of its own and
    // becomes 0.
    QTest::newRow("not a number") << std::nan("") << qint64(0);
}

void TestEffects::coefficientsSaturate()
{
    QFETCH(double, c);
    QFETCH(qint64, fixed);
    QCOMPARE(qint64(KxSdk::KxEffectChain::coefficientToFixed(c)), fixed);
}

// The plain getters give the values a new chain starts with, the Max and Min getters the limits.
// The structs are reused from call to call, so each check after the first also shows that the
// getter overwrote the field.
void TestEffects::boundsAndStoredValues()
{
    Fixture f;
    KxEffect::Echo echo;
    QCOMPARE(f.d.effects().getEcho(echo), 0);
    QCOMPARE(echo.time, 45.0);
    QCOMPARE(echo.delay, 272);
    QCOMPARE(f.d.effects().getEchoMax(echo), 0);
    QCOMPARE(echo.time, 92.98);
    QCOMPARE(f.d.effects().getEchoMin(echo), 0);
    QCOMPARE(echo.delay, 81);
    KxEffect::Reverb reverb;
    QCOMPARE(f.d.effects().getReverb(reverb), 0);
    QCOMPARE(reverb.roomSize, 23.13);
    QCOMPARE(f.d.effects().getReverbMin(reverb), 0);
    QCOMPARE(reverb.time, 0.7);
    KxEffect::NoiseGate gate;
    QCOMPARE(f.d.effects().getNoiseGate(gate), 0);
    QCOMPARE(gate.openThreshold, -96.0);
    QCOMPARE(f.d.effects().getNoiseGateMax(gate), 0);
    QCOMPARE(gate.releaseTime, 2000);
    KxEffect::DynamicRangeCompression a, b;
    int gain = 0;
    QCOMPARE(f.d.effects().getDRCMax(a, b, gain), 0);
    QCOMPARE(a.ratio, 7.9);
    QCOMPARE(gain, 12);
    QCOMPARE(f.d.effects().getDRCMin(a, b, gain), 0);
    QCOMPARE(b.threshold, -95.0);
    // Type 3 is put in beforehand because the limits have no type of their own: getEQMax fills in
    // the frequency but leaves the type alone.
    Equalizer eq{3, 0, 0, 0.0};
    QCOMPARE(f.d.effects().getEQMax(eq), 0);
    QCOMPARE(eq.frequency, 20000);
    QCOMPARE(eq.type, 3);
    QCOMPARE(f.d.effects().getEQMin(eq), 0);
    QCOMPARE(eq.q, 0.1);
    // A band's stored values replace the limits: an untouched band starts at 10 Hz with a Q of
    // 0.7.
    QCOMPARE(f.d.effects().getEQ(Equalizer::BAND_7, eq), 0);
    QCOMPARE(eq.frequency, 10);
    QCOMPARE(eq.q, 0.7);
}

QTEST_GUILESS_MAIN(TestEffects)
#include "tst_effects.moc"
