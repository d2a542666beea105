// The ZD77G2 mixer: current and wanted values, updates that send only the
// differences, valid routes, refused ranges, and the ZD77 record converters.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>

using namespace SettingsTest;
using M = KxSdk::KxCore;
using ZdSim::Bus;

namespace {
// Channel settings: USB audio channel 0 carries mixer 0's output, the others are sources.
void channelZeroOutput(KxCorePrivate& d)
{
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 6; ++i)
            Seam::edit(d.g2(), [&](auto& s) { s.channelSetting[half][i] = i == 0 ? 1 : 0; });
}
} // namespace

class TestG2Mixer : public QObject
{
    Q_OBJECT

private slots:
    void init() { Bus::instance().reset(); }

    void volumeUpdateSendsWantedVolumeAndCurrentMute();
    void invalidRouteLeavesTheWantedValueOff();
    void updatesSendOnlyDifferences();
    void outputsAndChannelSettings();
    void failedWriteKeepsCurrent();
    void hostOnlySettings();
    void converters();
    void refusedRanges_data();
    void refusedRanges();
    void otherModels();
};

void TestG2Mixer::volumeUpdateSendsWantedVolumeAndCurrentMute()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G1"));
    channelZeroOutput(d);
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][0][4] = 0x80 | 10; }); // muted, volume 10
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[1][0][4] = 0x80 | 10; });

    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, 50), 0);
    QVERIFY(sentReports().isEmpty());
    unsigned char v = 0;
    QCOMPARE(d.g2().getG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, v), 0);
    QCOMPARE(int(v), 10); // still the current value

    QCOMPARE(d.g2().updateG2MixerVolume(), 0);
    const QList<QByteArray> writes = TestSupport::featureWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].left(4), QByteArray::fromHex("01110c36"));
    QCOMPARE(int(quint8(writes[0][4 + 24])), 0x80 | 50);
    QCOMPARE(c->registers(0x11, 0x0C + 24, 1), QByteArray(1, char(0x80 | 50)));
    QCOMPARE(d.g2().getG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, v), 0);
    QCOMPARE(int(v), 50);

    // The device's register block reads back as the current values.
    d.g2().loadFromDevice();
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][0][4]), 0x80 | 50);

    // A mute update keeps the current volumes.
    QCOMPARE(d.g2().setG2MixerMute(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, false), 0);
    Bus::instance().clearLog();
    QCOMPARE(d.g2().updateG2MixerMute(), 0);
    QCOMPARE(int(quint8(TestSupport::featureWrites().value(0)[4 + 24])), 50);
    bool mute = true;
    QCOMPARE(d.g2().getG2MixerMute(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, mute), 0);
    QVERIFY(!mute);
}

void TestG2Mixer::invalidRouteLeavesTheWantedValueOff()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G2"));
    channelZeroOutput(d);
    Seam::edit(d.g2(), [&](auto& s) { s.channelSetting[0][1] = 1; }); // USB audio channel 1 carries an output: channel 4 is no source
    QVERIFY(!d.g2().isG2ValidRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4));
    QVERIFY(d.g2().isG2ValidRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_2));
    QVERIFY(!d.g2().isG2ValidRouting(M::G2_MIXER_3, M::G2_MIXER_CHANNEL_2)); // mixer 3 has no output
    QVERIFY(d.g2().isG2ValidRouting(M::G2_MIXER(9), M::G2_MIXER_CHANNEL(12)));

    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, 50), 0);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[1][0][4]), 0);
    QCOMPARE(d.g2().updateG2MixerVolume(), 0);
    QVERIFY(sentReports().isEmpty()); // same as the current value

    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][0][4] = 30; });
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[1][0][4] = 30; });
    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, 50), 0);
    QCOMPARE(d.g2().updateG2MixerVolume(), 0);
    QCOMPARE(sentReports().size(), 1);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][0][4]), 0);

    QCOMPARE(d.g2().setG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, true), 0);
    QVERIFY(!Seam::state(d.g2()).routing[1][0][4]);
    QCOMPARE(d.g2().setG2MixerMute(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_4, true), 0);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[1][0][4] & 0x80), 0);
}

void TestG2Mixer::updatesSendOnlyDifferences()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G3"));
    channelZeroOutput(d);
    QCOMPARE(d.g2().setG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_1, true), 0);
    QCOMPARE(d.g2().setG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_8, true), 0);
    QCOMPARE(d.g2().updateG2MixerRouting(), 0);
    QCOMPARE(d.g2().updateG2MixerRouting(), 0);
    QCOMPARE(sentReports(), QStringList{"01110309000100000000000001"});
    bool on = false;
    QCOMPARE(d.g2().getG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_8, on), 0);
    QVERIFY(on);
    QCOMPARE(c->registers(0x11, 0x03, 9), QByteArray::fromHex("000100000000000001"));

    Bus::instance().clearLog();
    QCOMPARE(d.g2().updateG2MixerVolume(), 0);
    QCOMPARE(d.g2().updateG2MixerMute(), 0);
    QCOMPARE(d.g2().updateG2OutputVolume(), 0);
    QCOMPARE(d.g2().updateG2OutputMute(), 0);
    QCOMPARE(d.g2().updateG2ChannelSetting(), 0);
    QVERIFY(sentReports().isEmpty());
}

void TestG2Mixer::outputsAndChannelSettings()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G4"));
    channelZeroOutput(d);
    QCOMPARE(d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_7, 80), 0);
    QCOMPARE(d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_2, 80), 0);
    QCOMPARE(d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_0, 100), 0);
    QCOMPARE(d.g2().setG2OutputMute(M::G2_OUTPUT_VOLUME_6, true), 0);
    QCOMPARE(int(Seam::state(d.g2()).outputVolume[1][2]), 0); // USB audio channel 2 is a source
    QCOMPARE(d.g2().updateG2OutputVolume(), 0);
    QCOMPARE(sentReports(), QStringList{"01114408640000000000" "0050"});
    QCOMPARE(d.g2().updateG2OutputMute(), 0);
    QCOMPARE(sentReports().value(1), QStringLiteral("01114408640000000000" "8050"));
    unsigned char v = 0;
    bool mute = false;
    QCOMPARE(d.g2().getG2OutputVolume(M::G2_OUTPUT_VOLUME_7, v), 0);
    QCOMPARE(int(v), 80);
    QCOMPARE(d.g2().getG2OutputMute(M::G2_OUTPUT_VOLUME_6, mute), 0);
    QVERIFY(mute);

    Bus::instance().clearLog();
    QCOMPARE(d.g2().setG2ChannelSetting(M::UAC_CHANNEL_5, M::UAC_TYPE_OUTPUT), 0);
    M::UAC_TYPE type = M::UAC_TYPE_OUTPUT;
    QCOMPARE(d.g2().getG2ChannelSetting(M::UAC_CHANNEL_5, type), 0);
    QCOMPARE(int(type), 0); // not current before the update
    QCOMPARE(d.g2().updateG2ChannelSetting(), 0);
    QCOMPARE(sentReports(), QStringList{"0111010121"});
    QCOMPARE(d.g2().getG2ChannelSetting(M::UAC_CHANNEL_5, type), 0);
    QCOMPARE(int(type), 1);
    d.g2().loadFromDevice(); // reads back the same
    QCOMPARE(Seam::state(d.g2()).channelSetting[0][5], 1);

    QCOMPARE(d.g2().setG2MicMode(M::G2_MIC_MODE(2)), 0);
    M::G2_MIC_MODE mode = M::G2_MIC_MODE_0;
    QCOMPARE(d.g2().getG2MicMode(mode), 0);
    QCOMPARE(int(mode), 2);
    QCOMPARE(d.g2().setG2LineOutSource(M::G2_MIXER_3), 0);
    M::G2_MIXER src = M::G2_MIXER_0;
    QCOMPARE(d.g2().getG2LineOutSource(src), 0);
    QCOMPARE(int(src), 3);
    Seam::edit(d.g2(), [](auto& g) { g.lineOutSource = 0; });
    d.g2().loadFromDevice();
    QCOMPARE(Seam::state(d.g2()).lineOutSource, 3);
    QCOMPARE(d.g2().setG2PhoneOutSource(M::G2_MIXER_1), 0);
    QCOMPARE(d.g2().getG2PhoneOutSource(src), 0);
    QCOMPARE(int(src), 1);
}

void TestG2Mixer::failedWriteKeepsCurrent()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G5"));
    channelZeroOutput(d);
    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, 40), 0);
    c->injectFault(ZdSim::Fault::FeatureWriteError);
    QCOMPARE(d.g2().updateG2MixerVolume(), -8);
    unsigned char v = 1;
    QCOMPARE(d.g2().getG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, v), 0);
    QCOMPARE(int(v), 0);
    QCOMPARE(d.g2().updateG2MixerVolume(), 0); // sent again
    QCOMPARE(sentReports().size(), 2);
    QCOMPARE(d.g2().getG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, v), 0);
    QCOMPARE(int(v), 40);

    c->injectFault(ZdSim::Fault::FeatureWriteError);
    QCOMPARE(d.g2().setG2LineOutSource(M::G2_MIXER_4), -8);
    M::G2_MIXER src = M::G2_MIXER_4;
    QCOMPARE(d.g2().getG2LineOutSource(src), 0);
    QCOMPARE(int(src), 0);
}

void TestG2Mixer::hostOnlySettings()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("G6"));
    M::G2_KNOB_CONTROL ctl = M::G2_KNOB_CONTROL(0);
    QCOMPARE(d.g2().getG2KnobControl(M::G2_KNOB_0, ctl), 0);
    QCOMPARE(int(ctl), 48); // nothing assigned at first
    QCOMPARE(d.g2().setG2KnobControl(M::G2_KNOB_0, M::G2_KNOB_CONTROL(16 + 3)), 0);
    QCOMPARE(d.g2().setG2KnobControl(M::G2_KNOB_0, M::G2_KNOB_CONTROL(49)), -9);
    QCOMPARE(d.g2().getG2KnobControl(M::G2_KNOB_0, ctl), 0);
    QCOMPARE(int(ctl), 48);
    QCOMPARE(d.g2().updateG2KnobControl(), 0);
    QCOMPARE(d.g2().getG2KnobControl(M::G2_KNOB_0, ctl), 0);
    QCOMPARE(int(ctl), 19);

    QCOMPARE(d.g2().setG2KnobGroupMainMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_5), 0);
    QCOMPARE(d.g2().setG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_2, true), 0);
    QCOMPARE(d.g2().setG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_4, true), 0);
    QCOMPARE(d.g2().setG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_2, false), 0);
    QCOMPARE(d.g2().updateG2KnobGroupMainMixer(), 0);
    QCOMPARE(d.g2().updateG2KnobGroupOtherMixer(), 0);
    M::G2_MIXER main = M::G2_MIXER_0;
    QCOMPARE(d.g2().getG2KnobGroupMainMixer(M::G2_MIXER_CHANNEL_8, main), 0);
    QCOMPARE(int(main), 5);
    bool in = true;
    QCOMPARE(d.g2().getG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_2, in), 0);
    QVERIFY(!in);
    QCOMPARE(d.g2().getG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL_8, M::G2_MIXER_4, in), 0);
    QVERIFY(in);
    QVERIFY(sentReports().isEmpty());
}

void TestG2Mixer::converters()
{
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77G2);
    const int channels[6] = {6, 7, 8, 0, 2, 1};
    for (int p = 0; p < 6; ++p)
        Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][2][channels[p]] = quint8((p % 2 ? 0x80 : 0) | (100 - 10 * p)); });
    const KxSdk::MixerVolume v = d.g2().convertG2VolumeToMixerVolume(M::G2_MIXER_2);
    const KxSdk::MixerMute m = d.g2().convertG2MuteToMixerMute(M::G2_MIXER_2);
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(int(v.volume[p]), (100 - 10 * p) / 5);
        QCOMPARE(m.mute[p], p % 2 == 1);
    }
    const KxSdk::MixerVolume none = d.g2().convertG2VolumeToMixerVolume(M::G2_MIXER(6));
    for (quint8 x : none.volume)
        QCOMPARE(int(x), 0);
    Seam::setModel(d, M::MODEL_ZD77);
    QCOMPARE(int(d.g2().convertG2VolumeToMixerVolume(M::G2_MIXER_2).volume[0]), 0);
    QVERIFY(!d.g2().convertG2MuteToMixerMute(M::G2_MIXER_2).mute[1]);
}

void TestG2Mixer::refusedRanges_data()
{
    QTest::addColumn<Op>("op");
    QTest::newRow("channel setting 6") << Op([](KxCorePrivate& d) { return d.g2().setG2ChannelSetting(M::UAC_CHANNEL(6), M::UAC_TYPE_SOURCE); });
    QTest::newRow("channel type 2") << Op([](KxCorePrivate& d) { return d.g2().setG2ChannelSetting(M::UAC_CHANNEL_0, M::UAC_TYPE(2)); });
    QTest::newRow("routing mixer 6") << Op([](KxCorePrivate& d) { return d.g2().setG2MixerRouting(M::G2_MIXER(6), M::G2_MIXER_CHANNEL_0, true); });
    QTest::newRow("routing channel 9") << Op([](KxCorePrivate& d) { return d.g2().setG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL(9), true); });
    QTest::newRow("routing read channel -1") << Op([](KxCorePrivate& d) { bool b; return d.g2().getG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL(-1), b); });
    QTest::newRow("volume 101") << Op([](KxCorePrivate& d) { return d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, 101); });
    QTest::newRow("volume of mixer 6") << Op([](KxCorePrivate& d) { return d.g2().setG2MixerVolume(M::G2_MIXER(6), M::G2_MIXER_CHANNEL_0, 1); });
    QTest::newRow("mute of channel 9") << Op([](KxCorePrivate& d) { return d.g2().setG2MixerMute(M::G2_MIXER_0, M::G2_MIXER_CHANNEL(9), true); });
    QTest::newRow("output 8") << Op([](KxCorePrivate& d) { return d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME(8), 1); });
    QTest::newRow("output volume 101") << Op([](KxCorePrivate& d) { return d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_7, 101); });
    QTest::newRow("output mute 8") << Op([](KxCorePrivate& d) { return d.g2().setG2OutputMute(M::G2_OUTPUT_VOLUME(8), true); });
    QTest::newRow("knob 6") << Op([](KxCorePrivate& d) { return d.g2().setG2KnobControl(M::G2_KNOB(6), M::G2_KNOB_CONTROL_NONE); });
    QTest::newRow("knob control 49") << Op([](KxCorePrivate& d) { return d.g2().setG2KnobControl(M::G2_KNOB_0, M::G2_KNOB_CONTROL(49)); });
    QTest::newRow("main mixer 6") << Op([](KxCorePrivate& d) { return d.g2().setG2KnobGroupMainMixer(M::G2_MIXER_CHANNEL_0, M::G2_MIXER(6)); });
    QTest::newRow("other mixers of channel 9") << Op([](KxCorePrivate& d) { return d.g2().setG2KnobGroupOtherMixer(M::G2_MIXER_CHANNEL(9), M::G2_MIXER_0, true); });
}

void TestG2Mixer::refusedRanges()
{
    QFETCH(Op, op);
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77G2);
    channelZeroOutput(d);
    const auto before = Seam::state(d.g2());
    QCOMPARE(op(d), -9);
    const auto after = Seam::state(d.g2());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after), sizeof(after)),
             QByteArray(reinterpret_cast<const char*>(&before), sizeof(before)));
    // The edges pass.
    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_5, M::G2_MIXER_CHANNEL_8, 100), 0);
    QCOMPARE(d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_7, 100), 0);
    QCOMPARE(d.g2().setG2KnobControl(M::G2_KNOB_5, M::G2_KNOB_CONTROL(48)), 0);
    QCOMPARE(d.g2().setG2ChannelSetting(M::UAC_CHANNEL_5, M::UAC_TYPE_OUTPUT), 0);
}

void TestG2Mixer::otherModels()
{
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    unsigned char v = 0;
    bool b = false;
    M::G2_MIXER src;
    QCOMPARE(d.g2().setG2ChannelSetting(M::UAC_CHANNEL_0, M::UAC_TYPE_OUTPUT), -11);
    QCOMPARE(d.g2().updateG2ChannelSetting(), -11);
    QCOMPARE(d.g2().setG2MicMode(M::G2_MIC_MODE_0), -11);
    QCOMPARE(d.g2().setG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, true), -11);
    QCOMPARE(d.g2().updateG2MixerRouting(), -11);
    QCOMPARE(d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, 1), -11);
    QCOMPARE(d.g2().updateG2MixerVolume(), -11);
    QCOMPARE(d.g2().getG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, v), -11);
    QCOMPARE(d.g2().setG2MixerMute(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, true), -11);
    QCOMPARE(d.g2().updateG2MixerMute(), -11);
    QCOMPARE(d.g2().setG2PhoneOutSource(M::G2_MIXER_0), -11);
    QCOMPARE(d.g2().getG2LineOutSource(src), -11);
    QCOMPARE(d.g2().setG2OutputVolume(M::G2_OUTPUT_VOLUME_7, 1), -11);
    QCOMPARE(d.g2().updateG2OutputMute(), -11);
    QCOMPARE(d.g2().setG2KnobControl(M::G2_KNOB_0, M::G2_KNOB_CONTROL_NONE), -11);
    QCOMPARE(d.g2().updateG2KnobGroupOtherMixer(), -11);
    QCOMPARE(d.g2().getG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, b), 0); // no model check
    QVERIFY(takeQueued(d).isEmpty());
}

QTEST_GUILESS_MAIN(TestG2Mixer)
#include "tst_g2mixer.moc"
