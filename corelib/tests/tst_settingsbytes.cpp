// The exact reports each device-setting command family sends: bytes, delays and
// order. Asynchronous commands are checked in the queue of a private object
// with no engine; synchronous ones on a virtual controller.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>

using namespace SettingsTest;
using KxSdk::LedControl;
using ZdSim::Bus;

namespace {
LedControl led(int group, int flashMode, int speed = 4)
{
    LedControl c;
    c.group = group;
    c.red = 1;
    c.green = 2;
    c.blue = 3;
    c.flashMode = flashMode;
    c.speed = speed;
    return c;
}

void setZd77LKnob(KxCorePrivate& d, int k, quint16 value, quint16 min, quint16 max, int mode = 0)
{
    Seam::edit(d.knobs(), [&](auto& s) { s.value[k] = value; });
    Seam::edit(d.knobs(), [&](auto& s) { s.min[k] = min; });
    Seam::edit(d.knobs(), [&](auto& s) { s.max[k] = max; });
    Seam::edit(d.knobs(), [&](auto& s) { s.mode[k] = mode; });
}

const char* kEchoOnFrame = "fe001a9440ff7fff407f80eb7f103f4e04400202000000001009";
} // namespace

class TestSettingsBytes : public QObject
{
    Q_OBJECT

private slots:
    void init() { Bus::instance().reset(); }

    void queuedCommands_data();
    void queuedCommands();
    void syncCommands_data();
    void syncCommands();
    void readBacksReturnWhatWasWritten();
    void failedReadsAreReported_data();
    void failedReadsAreReported();
    void pacing();
};

void TestSettingsBytes::queuedCommands_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("queued");

    const int zd77 = KxCore::MODEL_ZD77, zd77l = KxCore::MODEL_ZD77L, g2 = KxCore::MODEL_ZD77G2;
    using M = KxCore;

    // ---- mixer and routing
    QTest::newRow("line-out volume") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setLineOutVolume(0x21); }) << 0
                                     << QStringList{"01103d0121@75/0"};
    QTest::newRow("speaker volume") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setSpeakerVolume(7); }) << 0
                                    << QStringList{"01103c0107@75/0"};
    QTest::newRow("knob mixer, both") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_1, true); })
                                      << 0 << QStringList{"0110210181@100/100"};
    QTest::newRow("knob mixer, one") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_2, false); })
                                     << 0 << QStringList{"0110210102@100/100"};
    QTest::newRow("microphone knob and sync")
        << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIXER_MIC_SYNC_1); }) << 0
        << QStringList{"0110220132@100/100"};
    QTest::newRow("knobs enabled") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().enableKnob(true); }) << 0
                                   << QStringList{"01101d01@0/0"};
    QTest::newRow("knobs disabled") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().enableKnob(false); }) << 0
                                    << QStringList{"01101d0101@0/0"};
    QTest::newRow("channel volume")
        << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerVolume(M::MIXER_1, M::MIXER_CHANNEL_4, 15, true); })
        << 0 << QStringList{"011032010f@100/0"};
    QTest::newRow("channel volume, cache only")
        << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerVolume(M::MIXER_0, M::MIXER_CHANNEL_3, 12, false); })
        << 0 << QStringList{};
    QTest::newRow("whole mix volume") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.volume[2] = KxSdk::MixerVolume{{1, 2, 3, 4, 5, 6}}; });
        return d.mixer().updateMixerVolume(M::MIXER_2);
    }) << 0 << QStringList{"01103507040506010203@100/0"};
    QTest::newRow("mute one channel") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[2].mute[3] = true; }); // channel 0
        return d.mixer().setMixerMute(M::MIXER_2, M::MIXER_CHANNEL_5, true, true);
    }) << 0 << QStringList{"0110130121@500/0"};
    QTest::newRow("unmute one channel") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[0].mute[3] = true; });
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[0].mute[4] = true; });
        return d.mixer().setMixerMute(M::MIXER_0, M::MIXER_CHANNEL_0, false, true);
    }) << 0 << QStringList{"0110110102@500/0"};
    QTest::newRow("mute update of one mix") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[1].mute[5] = true; }); // channel 2
        return d.mixer().updateMixerMute(M::MIXER_1);
    }) << 0 << QStringList{"0110120104@500/0"};
    QTest::newRow("mute update of all mixes") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[0].mute[4] = true; }); // channel 1
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[2].mute[2] = true; }); // channel 5
        return d.mixer().updateMixerMute();
    }) << 0 << QStringList{"01101103020020@500/0"};

    // ---- microphone
    QTest::newRow("microphone power on") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x10; });
        return d.setMicPower(M::MIC_0, M::MIC_POWER_1);
    }) << 0 << QStringList{"0110200111@0/0"};
    QTest::newRow("microphone power off") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x11; });
        return d.setMicPower(M::MIC_0, M::MIC_POWER_0);
    }) << 0 << QStringList{"0110200110@0/0"};
    QTest::newRow("preamp gain, top") << zd77 << Op([](KxCorePrivate& d) { return d.setPreampGain(M::MIC_0, 119); })
                                      << 0 << QStringList{"01101f0177@0/0"};
    QTest::newRow("preamp gain, sent even unchanged") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.preampGain = 5; });
        return d.setPreampGain(M::MIC_0, 5);
    }) << 0 << QStringList{"01101f0105@0/0"};
    QTest::newRow("attenuation gain, top") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setAttenuationPGAGain(8); })
                                           << 0 << QStringList{"0110230108@0/0"};
    QTest::newRow("attenuation gain, bottom") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setAttenuationPGAGain(0); })
                                              << 0 << QStringList{"01102301@0/0"};
    QTest::newRow("microphone table") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x01; });
        return d.mixer().setMicTable(M::MIC_TABLE_1);
    }) << 0 << QStringList{"0110200111@0/0"};
    QTest::newRow("microphone table unchanged") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x10; });
        return d.mixer().setMicTable(M::MIC_TABLE_1);
    }) << 0 << QStringList{};
    QTest::newRow("microphone mode of mix 2") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x17; });
        return d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIC_MODE_1);
    }) << 0 << QStringList{"011020011f@0/0"};
    QTest::newRow("microphone mode unchanged") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.mixer(), [&](auto& s) { s.micConfig = 0x08; });
        return d.mixer().setKnobControl(M::MIXER_MIC_2, M::MIC_MODE_1);
    }) << 0 << QStringList{};
    QTest::newRow("g2 microphone power 2") << g2 << Op([](KxCorePrivate& d) {
        const unsigned char block[4] = {0x02, 10, 0x00, 20};
        Seam::edit(d.g2(), [&](auto& s) { memcpy(s.micPower, block, 4); });
        return d.setMicPower(M::MIC_1, M::MIC_POWER_2);
    }) << 0 << QStringList{"01116404020a0414@0/0"};
    QTest::newRow("g2 microphone power already set") << g2 << Op([](KxCorePrivate& d) {
        Seam::edit(d.g2(), [&](auto& s) { s.micPower[0] = 0x04; });
        return d.setMicPower(M::MIC_0, M::MIC_POWER_2);
    }) << 0 << QStringList{};
    QTest::newRow("g2 microphone power off") << g2 << Op([](KxCorePrivate& d) {
        const unsigned char block[4] = {0x03, 10, 0x00, 20};
        Seam::edit(d.g2(), [&](auto& s) { memcpy(s.micPower, block, 4); });
        return d.setMicPower(M::MIC_0, M::MIC_POWER_0);
    }) << 0 << QStringList{"01116404010a0014@0/0"};
    QTest::newRow("g2 preamp gain, top") << g2 << Op([](KxCorePrivate& d) {
        const unsigned char block[4] = {0x02, 10, 0x00, 20};
        Seam::edit(d.g2(), [&](auto& s) { memcpy(s.micPower, block, 4); });
        return d.setPreampGain(M::MIC_1, 65);
    }) << 0 << QStringList{"01116404020a0041@0/0"};
    QTest::newRow("g2 preamp gain unchanged") << g2 << Op([](KxCorePrivate& d) {
        Seam::edit(d.g2(), [&](auto& s) { s.micPower[1] = 10; });
        return d.setPreampGain(M::MIC_0, 10);
    }) << 0 << QStringList{};

    // ---- LEDs
    QTest::newRow("all rings, no effect") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.knobs(), [&](auto& s) { s.configure1 = 0x0F; });
        return d.knobs().setLedControl(led(0, 0));
    }) << 0 << QStringList{"01101e0109@0/0", "0110c00a01c00a01020304000080@250/0"};
    QTest::newRow("ring of knob 4, effect 7") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.knobs(), [&](auto& s) { s.configure1 = 0x00; });
        return d.knobs().setLedControl(led(5, 7));
    }) << 0 << QStringList{"01101e010a@0/0", "0110c00a01040a01020304001f80@250/0"};
    QTest::newRow("ring of knob 2, effect 2") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.knobs(), [&](auto& s) { s.configure1 = 0x01; });
        return d.knobs().setLedControl(led(3, 2, 0x1FF));
    }) << 0 << QStringList{"01101e010d@0/0", "0110c00a01020a010203ff001780@250/0"};
    QTest::newRow("zd77l ring, effect 8") << zd77l << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(1, 8)); })
                                          << 0 << QStringList{"0110c00a01200a01020304001f80@250/0"};
    QTest::newRow("zd77l ring shows knob position") << zd77l << Op([](KxCorePrivate& d) {
        setZd77LKnob(d, 1, 55, 0, 100);
        return d.knobs().setLedControl(led(2, 0));
    }) << 0 << QStringList{"0110c00a01010501020304000080@250/0"};
    QTest::newRow("zd77l ring of an empty range") << zd77l << Op([](KxCorePrivate& d) {
        setZd77LKnob(d, 1, 7, 7, 7);
        return d.knobs().setLedControl(led(2, 0));
    }) << 0 << QStringList{"0110c00a01010a01020304000080@250/0"};
    QTest::newRow("zd77l ring of a relative knob") << zd77l << Op([](KxCorePrivate& d) {
        setZd77LKnob(d, 1, 0x7FFF, 0, 0xFFFF, 1);
        return d.knobs().setLedControl(led(2, 0));
    }) << 0 << QStringList{"0110c00a01010a01020304000080@250/0"};
    QTest::newRow("g2 ring shows its level") << g2 << Op([](KxCorePrivate& d) {
        Seam::edit(d.knobs(), [&](auto& s) { s.value[2] = 7; });
        Seam::edit(d.knobs(), [&](auto& s) { s.configure1 = 0; });
        return d.knobs().setLedControl(led(3, 0));
    }) << 0 << QStringList{"01101e01@0/0", "0110c00a01020701020304000080@0/0"};
    QTest::newRow("function keys") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(7, 8)); }) << 0
                                   << QStringList{"0110c00a003c0101020304004780@250/0",
                                                  "0110c00a003d0101020304004780@250/0",
                                                  "0110c00a003f0101020304004780@250/0",
                                                  "0110c00a003e0101020304004780@250/0"};
    QTest::newRow("one function key") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(10, 0)); }) << 0
                                      << QStringList{"0110c00a003f0101020304000080@250/0"};
    QTest::newRow("aura, no effect") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(12, 0)); }) << 0
                                     << QStringList{"0110e00a0134012004@250/0", "0110e00a0134012004@250/0"};
    QTest::newRow("aura, effect 4") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(12, 4)); }) << 0
                                    << QStringList{"0110e00a01280120040000010203@250/0",
                                                   "0110e00a01280120040000010203@250/0"};
    QTest::newRow("aura, effect 9") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(12, 9)); }) << 0
                                    << QStringList{"0110e00a01200120040000010203@250/0",
                                                   "0110e00a01200120040000010203@250/0"};
    QTest::newRow("group 13") << zd77 << Op([](KxCorePrivate& d) { return d.knobs().setLedControl(led(13, 0)); }) << -9
                              << QStringList{};

    // ---- effects
    QTest::newRow("voice changer") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setVoiceChanger(KxCore::VOICE_CHANGER(0x105)); })
                                   << 0 << QStringList{"fe00069505a0@0/0"};
    QTest::newRow("system sound") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setSystemSoundPlay(3); }) << 0
                                  << QStringList{"fe00069803a1@0/0"};
    QTest::newRow("echo on") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setEchoEnable(true); }) << 0
                             << QStringList{"fe000685018c@0/0", QString::fromLatin1(kEchoOnFrame) + "@0/0"};
    QTest::newRow("noise gate off") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setNoiseGateEnable(false); }) << 0
                                    << QStringList{"fe00069a00a0@0/0"};
    QTest::newRow("noise gate parameters") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.effects(), [&](auto& s) { s.noiseGateEnable = true; });
        return d.effects().setNoiseGate(KxEffect::NoiseGate{-40.0, -50.0, 5, 3, 100, 1000, 0.5});
    }) << 0 << QStringList{"fe001b9e47016700dc0084003a1144ac0000ff3f940036be0000c9@0/0"};
    QTest::newRow("noise gate stored while off") << zd77 << Op([](KxCorePrivate& d) {
        return d.effects().setNoiseGate(KxEffect::NoiseGate{-40.0, -50.0, 5, 3, 100, 1000, 0.5});
    }) << 0 << QStringList{};
    QTest::newRow("compressor off") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setDRCEnable(false); }) << 0
                                    << QStringList{"fe00069b00a1@0/0"};
    QTest::newRow("compressor on, initial values") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setDRCEnable(true); })
                                                   << 0 << QStringList{"fe00169f80eb9919a302490080f9cc049100070010b1@0/0"};
    QTest::newRow("compressor at its bounds") << zd77 << Op([](KxCorePrivate& d) {
        Seam::edit(d.effects(), [&](auto& s) { s.drcEnable = true; });
        return d.effects().setDRC({-96.0, 7.9, 1, 1000}, {-95.0, 1.0, 200, 1}, 12);
    }) << 0 << QStringList{"fe00169f00a0667e830e070000a100102400830e3f76@0/0"};
    QTest::newRow("equaliser off") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setEQEnable(false); }) << 0
                                   << QStringList{"fe000687008d@0/0", "fe000688008e@0/0", "fe00069c00a2@0/0"};
    QTest::newRow("equaliser on, all bypassed") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setEQEnable(true); }) << 0
                                                << QStringList{"fe000687018e@0/0", "fe000688018f@0/0", "fe00069c01a3@0/0"};
}

void TestSettingsBytes::queuedCommands()
{
    QFETCH(int, model);
    QFETCH(Op, op);
    QFETCH(int, result);
    QFETCH(QStringList, queued);
    KxCorePrivate d;
    Seam::setModel(d, KxCore::DEVICE_MODEL(model));
    QCOMPARE(op(d), result);
    QCOMPARE(takeQueued(d), queued);
}

void TestSettingsBytes::syncCommands_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("sent");

    const int zd77 = int(ZdSim::Model::ZD77), g2 = int(ZdSim::Model::ZD77G2);
    using M = KxCore;
    QTest::newRow("line-out source") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setLineOutSource(M::MIXER_2); })
                                     << QStringList{"0110140102"};
    QTest::newRow("speaker source") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setSpeakerSource(M::MIXER_1); })
                                    << QStringList{"0110150101"};
    QTest::newRow("microphone volume") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerMicVolumeInternal(M::MIXER_1, 9); })
                                       << QStringList{"01102e0109"};
    QTest::newRow("level reporting on") << zd77 << Op([](KxCorePrivate& d) { return d.device().setMixerLevelEnable(true); })
                                        << QStringList{"010301"};
    QTest::newRow("panel off") << zd77 << Op([](KxCorePrivate& d) { return d.device().turnOffPanel(); }) << QStringList{"010aff"};
    QTest::newRow("panel on") << zd77 << Op([](KxCorePrivate& d) { return d.device().turnOnPanel(); }) << QStringList{"010aaa"};
    QTest::newRow("back light 1") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(1); }) << QStringList{"010a01"};
    QTest::newRow("back light 100") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(100); }) << QStringList{"010a64"};
    QTest::newRow("back light as panel on") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(0xAA); })
                                            << QStringList{"010aaa"};
    QTest::newRow("back light as panel off") << zd77 << Op([](KxCorePrivate& d) { return d.device().setBackLight(0xFF); })
                                             << QStringList{"010aff"};
    QTest::newRow("opening screen") << zd77 << Op([](KxCorePrivate& d) { return d.device().showDeviceOpening(); })
                                    << QStringList{"010401"};
    QTest::newRow("power saving") << zd77 << Op([](KxCorePrivate& d) { return d.device().setPowerSaving(true, 30); })
                                  << QStringList{"01a00004" + QString(34, QLatin1Char('0')) + "011e"};
    QTest::newRow("power saving re-arms level reporting") << zd77 << Op([](KxCorePrivate& d) {
        Seam::setLevelReporting(d.device(), true);
        return d.device().setPowerSaving(false, 5);
    }) << QStringList{"01a00004" + QString(36, QLatin1Char('0')) + "05", "010301"};
    QTest::newRow("enter power saving") << zd77 << Op([](KxCorePrivate& d) { return d.device().startPowerSaving(); })
                                        << QStringList{"01090201"};
    QTest::newRow("leave power saving") << zd77 << Op([](KxCorePrivate& d) { return d.device().stopPowerSaving(); })
                                        << QStringList{"010902"};
    QTest::newRow("audio-processor check on") << zd77 << Op([](KxCorePrivate& d) { return d.device().setCheckXmosEnable(true); })
                                              << QStringList{"0110cc0120"};
    QTest::newRow("audio-processor check off") << zd77 << Op([](KxCorePrivate& d) { return d.device().setCheckXmosEnable(false); })
                                               << QStringList{"0110cc01"};
    QTest::newRow("device control") << zd77 << Op([](KxCorePrivate& d) { return d.device().setDeviceControlInternal(0x5A); })
                                    << QStringList{"0110cc015a"};
    QTest::newRow("power control") << zd77 << Op([](KxCorePrivate& d) { return d.device().setPowerControlInternal(0x33); })
                                   << QStringList{"0110cd0133"};
    QTest::newRow("main processor isp") << zd77 << Op([](KxCorePrivate& d) { return d.device().setMCoreIspEnable(true); })
                                        << QStringList{"0110ce0101"};
    QTest::newRow("g2 microphone mode") << g2 << Op([](KxCorePrivate& d) { return d.g2().setG2MicMode(KxCore::G2_MIC_MODE(3)); })
                                        << QStringList{"0111020103"};
    QTest::newRow("g2 phone-out source") << g2 << Op([](KxCorePrivate& d) { return d.g2().setG2PhoneOutSource(M::G2_MIXER_4); })
                                         << QStringList{"0111420104"};
    QTest::newRow("g2 line-out source") << g2 << Op([](KxCorePrivate& d) { return d.g2().setG2LineOutSource(M::G2_MIXER_5); })
                                        << QStringList{"0111430105"};
}

void TestSettingsBytes::syncCommands()
{
    QFETCH(int, model);
    QFETCH(Op, op);
    QFETCH(QStringList, sent);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model(model), QStringLiteral("B1"));
    QCOMPARE(op(d), 0);
    // What is sent, whether the caller waits for it (a register switch of
    // the whole controller) or it is queued (the sources, the panel, power
    // and level-reporting switches).
    QTRY_COMPARE(sentReports(), sent);
}

void TestSettingsBytes::readBacksReturnWhatWasWritten()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77, QStringLiteral("B2"));

    QCOMPARE(d.device().setBackLight(42), 0);
    quint8 level = 0, min = 0, max = 0;
    QCOMPARE(d.device().getBackLight(level, min, max), 0);
    QCOMPARE(int(level), 42);
    QCOMPARE(int(min), 1);
    QCOMPARE(int(max), 100);

    // The panel and power switches are queued: the controller has them
    // once the queue sent them.
    QCOMPARE(d.device().turnOffPanel(), 0);
    QTRY_VERIFY(!ZdSim::deviceSettings(*c).panelOn);
    QCOMPARE(d.device().setBackLight(0xAA), 0);
    QTRY_VERIFY(ZdSim::deviceSettings(*c).panelOn);
    QCOMPARE(d.device().showDeviceOpening(), 0);
    QTRY_COMPARE(ZdSim::deviceSettings(*c).openingScreens, 1);

    QCOMPARE(d.device().setPowerSaving(true, 30), 0);
    bool enable = false;
    quint8 timeout = 0;
    QCOMPARE(d.device().getPowerSaving(enable, timeout), 0);
    QVERIFY(enable);
    QCOMPARE(int(timeout), 30);
    QCOMPARE(d.device().startPowerSaving(), 0);
    QTRY_VERIFY(ZdSim::deviceSettings(*c).powerSavingActive);
    QCOMPARE(d.device().stopPowerSaving(), 0);
    QTRY_VERIFY(!ZdSim::deviceSettings(*c).powerSavingActive);

    QCOMPARE(d.device().setCheckXmosEnable(true), 0);
    bool check = false;
    QCOMPARE(d.device().getCheckXmosEnable(check), 0);
    QVERIFY(check);
    QCOMPARE(d.device().setMCoreIspEnable(true), 0);
    bool isp = false;
    QCOMPARE(d.device().getMCoreIspEnable(isp), 0);
    QVERIFY(isp);

    // Output volumes are queued; the getters read the device back.
    QCOMPARE(d.mixer().setLineOutVolume(17), 0);
    QCOMPARE(int(Seam::state(d.mixer()).lineOutVolume), 17); // cached before the command runs
    QCOMPARE(d.mixer().setSpeakerVolume(9), 0);
    quint8 v = 0;
    QCOMPARE(d.mixer().getLineOutVolume(v), 0);
    QCOMPARE(int(v), 17);
    QCOMPARE(d.mixer().getSpeakerVolume(v), 0);
    QCOMPARE(int(v), 9);

    // Level meters: each value is the mean of its two big-endian words.
    c->setRegisters(0x10, 0x94, QByteArray::fromHex("000a0014" "00010002" "ffffffff" "00000000" "01000300" "00640064"));
    KxSdk::MixerLevel levels;
    QCOMPARE(d.mixer().getMixerLevel(levels), 0);
    const quint16 expected[6] = {15, 1, 65535, 0, 512, 100};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(levels.level[i], expected[i]);
    QCOMPARE(int(quint8(c->registers(0x10, 0x3F, 1)[0])), 0x40);
    QCOMPARE(d.device().setMixerLevelEnable(true), 0);
    QTRY_VERIFY(ZdSim::deviceSettings(*c).levelReporting);
    QCOMPARE(ZdSim::deviceSettings(*c).badCoreFrames, 0);
}

void TestSettingsBytes::failedReadsAreReported_data()
{
    QTest::addColumn<Op>("op");
    QTest::newRow("line-out volume") << Op([](KxCorePrivate& d) {
        quint8 v = 99;
        const int r = d.mixer().getLineOutVolume(v);
        return (v == 99 && Seam::state(d.mixer()).lineOutVolume == 3) ? r : 1;
    });
    QTest::newRow("speaker volume") << Op([](KxCorePrivate& d) {
        quint8 v = 99;
        const int r = d.mixer().getSpeakerVolume(v);
        return (v == 99 && Seam::state(d.mixer()).speakerVolume == 4) ? r : 1;
    });
    QTest::newRow("mixer volume") << Op([](KxCorePrivate& d) {
        KxSdk::MixerVolume v{{7, 7, 7, 7, 7, 7}};
        const int r = d.mixer().getMixerVolume(KxCore::MIXER_0, v);
        return v.volume[0] == 7 ? r : 1;
    });
    QTest::newRow("mixer mute") << Op([](KxCorePrivate& d) {
        KxSdk::MixerMute m;
        m.mute[0] = true;
        const int r = d.mixer().getMixerMute(KxCore::MIXER_1, m);
        return m.mute[0] && !Seam::state(d.mixer()).mute.contains(1) ? r : 1;
    });
    QTest::newRow("mixer level") << Op([](KxCorePrivate& d) {
        KxSdk::MixerLevel l;
        l.level[0] = 5;
        const int r = d.mixer().getMixerLevel(l);
        return l.level[0] == 5 ? r : 1;
    });
    QTest::newRow("back light") << Op([](KxCorePrivate& d) {
        quint8 level = 42, min = 0, max = 0;
        const int r = d.device().getBackLight(level, min, max);
        return level == 42 && min == 0 && max == 0 ? r : 1;
    });
    QTest::newRow("power saving") << Op([](KxCorePrivate& d) {
        bool enable = true;
        quint8 timeout = 77;
        const int r = d.device().getPowerSaving(enable, timeout);
        return enable && timeout == 77 ? r : 1;
    });
    QTest::newRow("audio-processor check") << Op([](KxCorePrivate& d) {
        bool v = true;
        const int r = d.device().getCheckXmosEnable(v);
        return v ? r : 1;
    });
}

void TestSettingsBytes::failedReadsAreReported()
{
    QFETCH(Op, op);
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77, QStringLiteral("B3"));
    Seam::edit(d.mixer(), [&](auto& s) { s.lineOutVolume = 3; });
    Seam::edit(d.mixer(), [&](auto& s) { s.speakerVolume = 4; });
    c->setRegisters(0x10, 0x3C, QByteArray::fromHex("0b0c"));
    c->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);
    QCOMPARE(op(d), -8);
}

void TestSettingsBytes::pacing()
{
    // The delays the queue carries are honoured on the wire: the knob-control
    // write waits 100 ms before and after, the line-out volume 75 ms before.
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("B4"));
    KxSdk::FeatureData first{};
    first[0] = 0x01; first[1] = 0x10; first[2] = 0x14; first[3] = 0x01;
    QCOMPARE(d.engine().commandTransaction(first.data(), 64, false, 0, 0), 0);
    QCOMPARE(d.mixer().setKnobControl(KxCore::MIXER_1, true), 0);
    QCOMPARE(d.mixer().setLineOutVolume(5), 0);
    QCOMPARE(d.mixer().setMixerVolume(KxCore::MIXER_0, KxCore::MIXER_CHANNEL_1, 3, true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(ZdSim::TransferRecord::SetFeature).size(), 4, 3000);
    const auto log = Bus::instance().log(ZdSim::TransferRecord::SetFeature);
    auto gap = [&](int a, int b) { return (log[b].timeNs - log[a].timeNs) / 1000000; };
    QVERIFY2(gap(0, 1) >= 99, qPrintable(QString::number(gap(0, 1))));          // pre 100
    QVERIFY2(gap(1, 2) >= 100 + 75 - 1, qPrintable(QString::number(gap(1, 2)))); // post 100, pre 75
    QVERIFY2(gap(2, 3) >= 99, qPrintable(QString::number(gap(2, 3))));          // pre 100
}

QTEST_GUILESS_MAIN(TestSettingsBytes)
#include "tst_settingsbytes.moc"
