// ZD77 mixer caches and couplings, the microphone caches, and the ranges the
// setters refuse.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>

using namespace SettingsTest;
using M = KxSdk::KxCore;
using ZdSim::Bus;

namespace {
// Channel volume / mute of a mix in the caches (record position (c + 3) mod 6).
int vol(KxCorePrivate& d, int mix, int channel) { return Seam::state(d.mixer()).volume.value(mix).volume[(channel + 3) % 6]; }
// The same position rule as for volumes: channel 3 is record entry 0 and channel 0, the
// microphone, is entry 3.
bool muted(KxCorePrivate& d, int mix, int channel) { return Seam::state(d.mixer()).mute.value(mix).mute[(channel + 3) % 6]; }
} // namespace

// Most cases set just a model, prepare the caches through Seam and then look at the caches and the
// queued commands, so no controller is needed. The device is simulated only where registers are
// read back. The caches follow the coupling rules, while a single setter call writes the register
// of the one mix it names.
class TestMixerSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { Bus::instance().reset(); }

    void volumeCoupling_data();
    void volumeCoupling();
    void muteFollowsTheSameCoupling();
    void microphoneSyncCopiesMasterVolume();
    void deviceReadsMirrorIntoCaches();
    void refusedRanges_data();
    void refusedRanges();
    void microphoneCaches();
};

void TestMixerSettings::volumeCoupling_data()
{
    QTest::addColumn<bool>("both");
    QTest::addColumn<int>("sync");
    QTest::addColumn<int>("mix");
    QTest::addColumn<int>("channel");
    // The mixes whose cache takes the new volume; an empty list means the call succeeds but no
    // cache changes.
    QTest::addColumn<QList<int>>("cached");
    QTest::newRow("one mix") << false << 0 << 1 << 3 << QList<int>{1};
    // The both-mixers flag ties mixes 0 and 1 together in both directions and leaves mix 2 out.
    QTest::newRow("both mixers from 0") << true << 0 << 0 << 3 << QList<int>{0, 1};
    QTest::newRow("both mixers from 1") << true << 0 << 1 << 5 << QList<int>{0, 1};
    QTest::newRow("both mixers, mix 2 alone") << true << 0 << 2 << 1 << QList<int>{2};
    // Channel 0 is governed by the microphone coupling instead, so the both-mixers flag does not
    // spread it.
    QTest::newRow("microphone, no sync") << true << 0 << 1 << 0 << QList<int>{1};
    // Mix 2 is the master in each coupling. Value 1 takes mixes 0 and 1 along, 2 takes mix 0 and 3
    // takes mix 1. A write to a follower leaves the caches alone, and a mix outside the coupling
    // keeps its own volume.
    QTest::newRow("sync 1, master") << false << 1 << 2 << 0 << QList<int>{0, 1, 2};
    QTest::newRow("sync 1, follower") << false << 1 << 0 << 0 << QList<int>{};
    QTest::newRow("sync 2, master") << false << 2 << 2 << 0 << QList<int>{0, 2};
    QTest::newRow("sync 2, free mix") << false << 2 << 1 << 0 << QList<int>{1};
    QTest::newRow("sync 2, follower") << false << 2 << 0 << 0 << QList<int>{};
    QTest::newRow("sync 3, master") << false << 3 << 2 << 0 << QList<int>{1, 2};
    QTest::newRow("sync 3, free mix") << false << 3 << 0 << 0 << QList<int>{0};
    QTest::newRow("sync 3, follower") << false << 3 << 1 << 0 << QList<int>{};
    // A value outside the known couplings changes no cache, not even that of mix 2.
    QTest::newRow("unknown sync") << false << 5 << 2 << 0 << QList<int>{};
}

void TestMixerSettings::volumeCoupling()
{
    QFETCH(bool, both);
    QFETCH(int, sync);
    QFETCH(int, mix);
    QFETCH(int, channel);
    QFETCH(QList<int>, cached);
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    Seam::edit(d.mixer(), [&](auto& s) { s.knobBothMixers = both; });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicSync = quint8(sync); });
    // Muted everywhere beforehand, so the unmuting that comes with a cached volume is visible for
    // each mix.
    for (int m = 0; m < 3; ++m)
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[m].mute[(channel + 3) % 6] = true; });

    QCOMPARE(d.mixer().setMixerVolume(M::MIXER(mix), M::MIXER_CHANNEL(channel), 12, true), 0);
    // One register write, to the given mix, whatever the coupling.
    const QStringList q = takeQueued(d);
    QCOMPARE(q.size(), 1);
    // Volume registers start at 0x27, seven per mix. Mix 1, channel 3 is 0x27 + 7 + 3 = 0x31; the
    // length 01 and the volume 12 as 0c follow.
    QCOMPARE(q[0], QStringLiteral("0110") + QString::number(0x27 + 7 * mix + channel, 16) + QStringLiteral("010c@100/0"));
    for (int m = 0; m < 3; ++m) {
        QCOMPARE(vol(d, m, channel), cached.contains(m) ? 12 : 0);
        QCOMPARE(muted(d, m, channel), !cached.contains(m)); // a cached volume unmutes
    }
}

void TestMixerSettings::muteFollowsTheSameCoupling()
{
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    Seam::edit(d.mixer(), [&](auto& s) { s.knobBothMixers = true; });
    Seam::edit(d.mixer(), [&](auto& s) { s.volume[0].volume[0] = 9; });
    // With the last argument false just the caches change, which is why the queue stays empty.
    QCOMPARE(d.mixer().setMixerMute(M::MIXER_0, M::MIXER_CHANNEL_3, true, false), 0);
    QVERIFY(takeQueued(d).isEmpty());
    QVERIFY(muted(d, 0, 3) && muted(d, 1, 3) && !muted(d, 2, 3));
    QCOMPARE(vol(d, 0, 3), 9); // volumes untouched

    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicSync = 3; });
    QCOMPARE(d.mixer().setMixerMute(M::MIXER_2, M::MIXER_CHANNEL_0, true, true), 0);
    // The mute register of mix 2 is 0x13, with one bit per channel, so channel 0 gives the mask
    // 01. The follower, mix 1, changes in the cache without a write of its own.
    QCOMPARE(takeQueued(d), QStringList{"0110130101@500/0"});
    QVERIFY(!muted(d, 0, 0) && muted(d, 1, 0) && muted(d, 2, 0));
}

void TestMixerSettings::microphoneSyncCopiesMasterVolume()
{
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    // Entry 3 is channel 0, the microphone, of the master mix.
    Seam::edit(d.mixer(), [&](auto& s) { s.volume[2].volume[3] = 17; });
    Seam::edit(d.mixer(), [&](auto& s) { s.mute[2].mute[3] = true; });
    // Turning on a coupling brings its followers level at once: value 2 copies the 17 to mix 0 and
    // leaves mix 1 at 0 until value 1 includes it.
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIXER_MIC_SYNC(2)), 0);
    QCOMPARE(vol(d, 0, 0), 17);
    QCOMPARE(vol(d, 1, 0), 0);
    QVERIFY(!muted(d, 0, 0)); // mutes are not copied
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIXER_MIC_SYNC(1)), 0);
    QCOMPARE(vol(d, 1, 0), 17);
    M::MIXER_MIC mic;
    M::MIXER_MIC_SYNC sync;
    QCOMPARE(d.mixer().getKnobControl(mic, sync), 0);
    QCOMPARE(int(mic), 2);
    QCOMPARE(int(sync), 1);

    // A coupling needs the microphone knob on mix 2.
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_MIC_1, M::MIXER_MIC_SYNC(2)), -9);
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_MIC_0, M::MIXER_MIC_SYNC(0)), 0);
    // One command for each of the three accepted calls; the refused one queued nothing.
    QCOMPARE(takeQueued(d).size(), 3);

    M::MIXER knobMixer;
    bool both = false;
    // This overload sets the mixer knob and the both-mixers flag, separately from the microphone
    // knob tested above.
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_1, false), 0);
    QCOMPARE(d.mixer().getKnobControl(knobMixer, both), 0);
    QCOMPARE(int(knobMixer), 1);
    QVERIFY(!both);
}

void TestMixerSettings::deviceReadsMirrorIntoCaches()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77, QStringLiteral("M1"));
    // Mix 1: channels 0 and 4 muted; volumes of channels 0-5 = 1..6.
    c->setRegisters(0x10, 0x12, QByteArray(1, char(0x11)));
    c->setRegisters(0x10, 0x2E, QByteArray::fromHex("01020304050600"));
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicSync = 0; });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobBothMixers = true; });

    KxSdk::MixerMute mute;
    QCOMPARE(d.mixer().getMixerMute(M::MIXER_1, mute), 0);
    // Bits arrive in channel order and are stored by position, so channel 4 shows at index 1 and
    // channel 0 at index 3.
    const bool expectMute[6] = {false, true, false, true, false, false}; // positions: ch 3,4,5,0,1,2
    for (int p = 0; p < 6; ++p)
        QCOMPARE(mute.mute[p], expectMute[p]);
    // Unlike the volume read further down, a mute read also updates the cache, and it does so by
    // the same coupling rules as a setter.
    QVERIFY(muted(d, 1, 0) && muted(d, 1, 4));
    QVERIFY(muted(d, 0, 4));  // coupled through both-mixers
    QVERIFY(!muted(d, 0, 0)); // the microphone is not

    KxSdk::MixerVolume v;
    QCOMPARE(d.mixer().getMixerVolume(M::MIXER_1, v), 0);
    const quint8 expectVol[6] = {4, 5, 6, 1, 2, 3};
    for (int p = 0; p < 6; ++p)
        QCOMPARE(v.volume[p], expectVol[p]);
    QCOMPARE(vol(d, 1, 0), 0); // the cache is not changed by a read

    // A whole-mix write lands in the device registers, read back the same.
    Seam::edit(d.mixer(), [&](auto& s) { s.volume[0] = v; });
    QCOMPARE(d.mixer().updateMixerVolume(M::MIXER_0), 0);
    KxSdk::MixerVolume back;
    QCOMPARE(d.mixer().getMixerVolume(M::MIXER_0, back), 0);
    for (int p = 0; p < 6; ++p)
        QCOMPARE(back.volume[p], expectVol[p]);

    Seam::edit(d.mixer(), [&](auto& s) { s.mute[2] = mute; });
    QCOMPARE(d.mixer().updateMixerMute(), 0);
    KxSdk::MixerMute mute2;
    QCOMPARE(d.mixer().getMixerMute(M::MIXER_2, mute2), 0);
    for (int p = 0; p < 6; ++p)
        QCOMPARE(mute2.mute[p], expectMute[p]);
}

void TestMixerSettings::refusedRanges_data()
{
    QTest::addColumn<int>("model");
    // The call itself is a column, so one test body covers setters and getters of different
    // objects.
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("code");
    // The codes tell the causes apart: -9 for an argument out of range, -11 for a model that lacks
    // the feature and -14 for a missing audio mixer.
    const int zd77 = M::MODEL_ZD77, g2 = M::MODEL_ZD77G2, zd77l = M::MODEL_ZD77L;
    QTest::newRow("volume of mix 3") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerVolume(M::MIXER(3), M::MIXER_CHANNEL_0, 1, true); }) << -9;
    QTest::newRow("volume of channel 6") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerVolume(M::MIXER_0, M::MIXER_CHANNEL(6), 1, true); }) << -9;
    QTest::newRow("mute of mix 3") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerMute(M::MIXER(3), M::MIXER_CHANNEL_0, true, true); }) << -9;
    QTest::newRow("mute update of mix 3") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().updateMixerMute(M::MIXER(3)); }) << -9;
    QTest::newRow("volume update of mix 3") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().updateMixerVolume(M::MIXER(3)); }) << -9;
    QTest::newRow("volume read of mix 3") << zd77 << Op([](KxCorePrivate& d) { KxSdk::MixerVolume v; return d.mixer().getMixerVolume(M::MIXER(3), v); }) << -9;
    QTest::newRow("mute read of mix 3") << zd77 << Op([](KxCorePrivate& d) { KxSdk::MixerMute m; return d.mixer().getMixerMute(M::MIXER(3), m); }) << -9;
    QTest::newRow("sync without mix 2") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_MIC_1, M::MIXER_MIC_SYNC(2)); }) << -9;
    QTest::newRow("zd77 microphone 1") << zd77 << Op([](KxCorePrivate& d) { return d.setMicPower(M::MIC_1, M::MIC_POWER_0); }) << -9;
    // The limits depend on the model. Power 2 is refused here, while the ZD77G2 can report it, and
    // the preamp ends at 119 on the ZD77 but at 65 on the ZD77G2.
    QTest::newRow("zd77 power 2") << zd77 << Op([](KxCorePrivate& d) { return d.setMicPower(M::MIC_0, M::MIC_POWER_2); }) << -9;
    QTest::newRow("zd77 preamp 120") << zd77 << Op([](KxCorePrivate& d) { return d.setPreampGain(M::MIC_0, 120); }) << -9;
    QTest::newRow("zd77 preamp -1") << zd77 << Op([](KxCorePrivate& d) { return d.setPreampGain(M::MIC_0, -1); }) << -9;
    QTest::newRow("zd77 preamp of microphone 1") << zd77 << Op([](KxCorePrivate& d) { int g, mn, mx; return d.getPreampGain(M::MIC_1, g, mn, mx); }) << -9;
    QTest::newRow("g2 preamp 66") << g2 << Op([](KxCorePrivate& d) { return d.setPreampGain(M::MIC_1, 66); }) << -9;
    QTest::newRow("g2 microphone 2") << g2 << Op([](KxCorePrivate& d) { return d.setMicPower(M::MIC(2), M::MIC_POWER_1); }) << -9;
    QTest::newRow("g2 power of microphone 2") << g2 << Op([](KxCorePrivate& d) { M::MIC_POWER p; return d.getMicPower(M::MIC(2), p); }) << -9;
    QTest::newRow("zd77l microphone power") << zd77l << Op([](KxCorePrivate& d) { return d.setMicPower(M::MIC_0, M::MIC_POWER_1); }) << -11;
    QTest::newRow("zd77l preamp") << zd77l << Op([](KxCorePrivate& d) { return d.setPreampGain(M::MIC_0, 1); }) << -11;
    QTest::newRow("attenuation 9") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setAttenuationPGAGain(9); }) << -9;
    QTest::newRow("attenuation -1") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setAttenuationPGAGain(-1); }) << -9;
    QTest::newRow("microphone mode of mix 3") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_MIC(3), M::MIC_MODE_1); }) << -9;
    // Brightness runs from 1 to 100, so 0 is refused as well as 101.
    QTest::newRow("back light 0") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(0); }) << -9;
    QTest::newRow("back light 101") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(101); }) << -9;
    QTest::newRow("back light 0xAB") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(0xAB); }) << -9;
    QTest::newRow("no audio mixer") << zd77 << Op([](KxCorePrivate& d) { KxSdk::AudioFormat f; return d.hostAudio().getAudioFormat(f); }) << -14;
}

void TestMixerSettings::refusedRanges()
{
    QFETCH(int, model);
    QFETCH(Op, op);
    QFETCH(int, code);
    KxCorePrivate d;
    Seam::setModel(d, KxCore::DEVICE_MODEL(model));
    const KxSdk::MixerVolume before = Seam::state(d.mixer()).volume.value(0);
    QCOMPARE(op(d), code);
    // Besides the code, a refusal must leave no trace: nothing queued, and the cached microphone,
    // attenuation and volume values as they were.
    QVERIFY(takeQueued(d).isEmpty());
    QCOMPARE(Seam::state(d.mixer()).micConfig, quint8(0));
    QCOMPARE(Seam::state(d.mixer()).attenuationGain, quint8(0));
    QCOMPARE(Seam::state(d.mixer()).volume.value(0).volume[0], before.volume[0]);
}

void TestMixerSettings::microphoneCaches()
{
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    QCOMPARE(d.setMicPower(M::MIC_0, M::MIC_POWER_1), 0);
    M::MIC_POWER p = M::MIC_POWER_0;
    QCOMPARE(d.getMicPower(M::MIC_0, p), 0);
    QCOMPARE(int(p), 1);
    QCOMPARE(d.setPreampGain(M::MIC_0, 0), 0);
    // Zero is a valid gain, so the variables start at -1 to show that the getter really wrote
    // them.
    int gain = -1, min = -1, max = -1;
    QCOMPARE(d.getPreampGain(M::MIC_0, gain, min, max), 0);
    QCOMPARE(gain, 0);
    QCOMPARE(max, 119);
    QCOMPARE(d.mixer().setAttenuationPGAGain(4), 0);
    QCOMPARE(d.mixer().getAttenuationPGAGain(gain, min, max), 0);
    QCOMPARE(gain, 4);
    QCOMPARE(max, 8);
    QCOMPARE(d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIC_MODE_1), 0);
    // Power and mode share one byte, so a setter has to change its own bit and keep the others:
    // 0x01 from the power call plus 0x08 gives 0x09.
    QCOMPARE(Seam::state(d.mixer()).micConfig, quint8(0x09)); // bit 3 set, power bit kept
    M::MIC_MODE mode = M::MIC_MODE_0;
    QCOMPARE(d.mixer().getKnobControl(M::MIXER_MIC_2, mode), 0);
    QCOMPARE(int(mode), 1);
    // The mode is kept per mix; setting it for mix 2 must not show on mix 1.
    QCOMPARE(d.mixer().getKnobControl(M::MIXER_MIC_1, mode), 0);
    QCOMPARE(int(mode), 0);
    M::MIC_TABLE table = M::MIC_TABLE_1;
    QCOMPARE(d.mixer().getMicTable(table), 0);
    QCOMPARE(int(table), 0);

    KxCorePrivate g;
    Seam::setModel(g, M::MODEL_ZD77G2);
    // Two bytes per microphone, power bits and then gain. In 0x04 bit 2 is set, which reads as
    // power 2; in 0x06 bits 1 and 2 are both set.
    const unsigned char block[4] = {0x04, 33, 0x06, 12};
    Seam::edit(g.g2(), [&](auto& s) { memcpy(s.micPower, block, 4); });
    QCOMPARE(g.getMicPower(M::MIC_0, p), 0);
    QCOMPARE(int(p), 2);
    QCOMPARE(g.getMicPower(M::MIC_1, p), 0);
    QCOMPARE(int(p), 1); // bit 1 wins
    QCOMPARE(g.getPreampGain(M::MIC_1, gain, min, max), 0);
    QCOMPARE(gain, 12);
    QCOMPARE(max, 65);
    // The upper limit itself is accepted, and it lands in byte 1, the gain of microphone 0.
    QCOMPARE(g.setPreampGain(M::MIC_0, 65), 0);
    QCOMPARE(int(Seam::state(g.g2()).micPower[1]), 65);
}

QTEST_GUILESS_MAIN(TestMixerSettings)
#include "tst_mixersettings.moc"
