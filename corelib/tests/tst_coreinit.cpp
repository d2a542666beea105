// The core device object: initialisation per model, caches, firmware version, teardown.

#include "HostAudioFixture.h"
#include "KxCore.h"
#include "KxCoreTestSeam.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"
#include "ZdSimInput.h"

#include <QtTest/QtTest>

using namespace TestSupport;
using KxSdk::KxCore;
using KxSdk::KxCorePrivate;
using Seam = KxSdk::KxCoreTestSeam;
using ZdSim::Bus;

namespace {
// Renders the head of a report as spaced lowercase hex, so a report starting 81 10 1e 01 becomes
// "81 10 1e 01". The report must hold at least two bytes, because both are indexed before the
// length is chosen.
QString headOf(const QByteArray& report)
{
    // The conditional binds looser than &&, so the length is 2 only when both bytes match,
    // otherwise 4. The quint8 casts matter where char is signed: 0x81 would otherwise compare as a
    // negative number.
    const int n = quint8(report[0]) == 0x81 && quint8(report[1]) == 0x01 ? 2 : 4;
    return QString::fromLatin1(report.left(n).toHex(' '));
}
} // namespace

// Drives the core object against simulated devices on the shared bus. A test plugs a device under
// its own serial, loads registers or faults, then runs init and checks the commands sent, the
// decoded caches or the return codes. Tests that need internal state build KxCorePrivate and read
// it through Seam; the others use the public KxCore.
class TestCoreInit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, and nothing here restores the scale, so it
    // holds for the whole run.
    void initTestCase() { OrvClock::setScale(0.001); }
    // Runs before every test function and every data row, which lets the rows of one test plug the
    // same serial again.
    void init() { Bus::instance().reset(); }

    void initSequence_data();
    void initSequence();
    void zd77CachesDecoded();
    void zd77g2CachesSeedWorkingCopies();
    void firmwareVersion_data();
    void firmwareVersion();
    void failedReadsKeepDefaults();
    void identity();
    void nullHandle();
    void teardownReleasesTheEventThread_data();
    void teardownReleasesTheEventThread();
    void secondInitReleasesTheFirstDevice();
};

void TestCoreInit::initSequence_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("modelLine");

    // The identity first (the versions, the serial number, the back light),
    // then the caches of the model's components.
    QStringList zd77 = {"81 01", "fe 00 05 b2", "81 a0 00 01", "81 0a 00 00", "81 10 1e 01", "81 10 20 01", "81 10 3d 01", "81 10 3c 01",
                        "81 10 22 01", "81 10 21 01", "81 10 27 07", "81 10 2e 07", "81 10 35 07",
                        "81 10 11 01", "81 10 12 01", "81 10 13 01"};
    QStringList zd77l = {"81 01", "81 a0 00 01", "81 0a 00 00", "81 10 1e 01"};
    // Adds twelve reads, grouped by k rather than by register block: k = 0 gives 40, 4e, 5c and k
    // = 3 gives 46, 54, 62. The zero-padded base 16 output is lowercase, as headOf produces it.
    for (int k = 0; k < 4; ++k) {
        zd77l << QStringLiteral("81 10 %1 02").arg(0x40 + 2 * k, 2, 16, QLatin1Char('0'))
              << QStringLiteral("81 10 %1 02").arg(0x4E + 2 * k, 2, 16, QLatin1Char('0'))
              << QStringLiteral("81 10 %1 02").arg(0x5C + 2 * k, 2, 16, QLatin1Char('0'));
    }
    // The fourth byte agrees with the block lengths loaded in zd77g2CachesSeedWorkingCopies: 0x36
    // is the 54 volume bytes, 08 the output volumes, 04 the microphone bytes.
    QStringList g2 = {"81 01", "81 a0 00 01", "81 0a 00 00", "81 10 1e 01", "81 11 01 01", "81 11 02 01", "81 11 03 09", "81 11 0c 36",
                      "81 11 42 01", "81 11 43 01", "81 11 44 08", "81 11 64 04"};
    QTest::newRow("zd77") << int(ZdSim::Model::ZD77) << zd77 << "[SDK] This is ZD77";
    QTest::newRow("zd77l") << int(ZdSim::Model::ZD77L) << zd77l << "[SDK] This is ZD77L";
    QTest::newRow("zd77g2") << int(ZdSim::Model::ZD77G2) << g2 << "[SDK] This is ZD77G2";
}

void TestCoreInit::initSequence()
{
    QFETCH(int, model);
    QFETCH(QStringList, expected);
    QFETCH(QString, modelLine);

    // Must exist before init, since the version and model lines checked below are logged during
    // this test.
    LogCapture logs;
    Bus::instance().plug(ZdSim::Model(model), QStringLiteral("I1"));
    KxCore core;
    QCOMPARE(core.init(deviceIdOf(ZdSim::Model(model), QStringLiteral("I1")), openHandle(QStringLiteral("I1")), false), 0);

    QStringList sent;
    for (const QByteArray& r : featureWrites())
        sent << headOf(r);
    // The list comparison covers length and order, so an extra, missing or reordered command fails
    // the row.
    QCOMPARE(sent, expected);

    const QStringList lines = LogCapture::captured();
    // value() yields an empty string for a missing index, so too few log lines fail the comparison
    // instead of reading out of range.
    QCOMPARE(lines.value(0), QStringLiteral("[SDK]v3.0.14"));
    QCOMPARE(lines.value(1), modelLine);
    QCOMPARE(lines.value(2), QStringLiteral("[SDK] hidapi 0.13.1"));
}

void TestCoreInit::zd77CachesDecoded()
{
    // The registers are loaded before init because init is what reads them into the caches.
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("I2"));
    // Seven bytes match the length 07 in the expected command, but only the first six are channel
    // volumes checked below.
    c->setRegisters(0x10, 0x27, QByteArray::fromHex("01020304050600"));
    c->setRegisters(0x10, 0x2E, QByteArray::fromHex("0a0b0c0d0e0f00"));
    c->setRegisters(0x10, 0x11, QByteArray::fromHex("05"));     // channels 0 and 2 of mix 0
    c->setRegisters(0x10, 0x13, QByteArray::fromHex("38"));     // channels 3, 4, 5 of mix 2
    // The low nibble carries the mixer and the high nibble the sync value.
    c->setRegisters(0x10, 0x22, QByteArray::fromHex("12"));     // mic knob on mix 2, sync 1
    c->setRegisters(0x10, 0x21, QByteArray::fromHex("81"));     // knob mixer 1, both mixers
    c->setRegisters(0x10, 0x1E, QByteArray::fromHex("42"));
    c->setRegisters(0x10, 0x20, QByteArray::fromHex("06"));
    c->setRegisters(0x10, 0x3C, QByteArray::fromHex("11"));
    c->setRegisters(0x10, 0x3D, QByteArray::fromHex("12"));

    KxCorePrivate d;
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("I2")), openHandle(QStringLiteral("I2")), false), 0);
    const auto m = Seam::state(d.mixer());
    // Position p holds channel (p + 3) mod 6.
    const quint8 v0[6] = {4, 5, 6, 1, 2, 3};
    // Position 0 holds channel 3, whose byte is 0x0d = 13; position 3 wraps round to channel 0,
    // whose byte is 0x0a = 10.
    const quint8 v1[6] = {13, 14, 15, 10, 11, 12};
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(m.volume[0].volume[p], v0[p]);
        QCOMPARE(m.volume[1].volume[p], v1[p]);
        QCOMPARE(m.volume[2].volume[p], quint8(0));
    }
    // The mutes use the same rotation: 0x05 sets channels 0 and 2, which land at positions 3 and
    // 5. For mix 2, 0x38 sets channels 3 to 5, which land at positions 0 to 2.
    const bool m0[6] = {false, false, false, true, false, true};
    const bool m2[6] = {true, true, true, false, false, false};
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(m.mute[0].mute[p], m0[p]);
        QCOMPARE(m.mute[2].mute[p], m2[p]);
    }
    QCOMPARE(int(m.knobMicMixer), 2);
    QCOMPARE(int(m.knobMicSync), 1);
    QCOMPARE(int(m.knobMixer), 1);
    QCOMPARE(m.knobBothMixers, true);
    QCOMPARE(int(Seam::state(d.knobs()).configure1), 0x42);
    QCOMPARE(int(m.micConfig), 0x06);
    QCOMPARE(int(m.speakerVolume), 0x11);
    QCOMPARE(int(m.lineOutVolume), 0x12);
}

void TestCoreInit::zd77g2CachesSeedWorkingCopies()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77G2, QStringLiteral("I3"));
    // 0x29 is binary 101001, one bit per channel.
    c->setRegisters(0x11, 0x01, QByteArray::fromHex("29"));               // channels 0, 3, 5
    c->setRegisters(0x11, 0x03, QByteArray::fromHex("010203"));           // routing bytes of channels 0..2
    QByteArray volumes(54, '\0');
    // The device block is ordered by channel with six mixer bytes each, so channel 2, mixer 1 is
    // at index 13. Bit 7 is the mute and the low bits are the volume.
    volumes[6 * 2 + 1] = char(0x85);                                      // mixer 1, channel 2: muted, 5
    c->setRegisters(0x11, 0x0C, volumes);
    c->setRegisters(0x11, 0x44, QByteArray::fromHex("0102030405060708"));
    c->setRegisters(0x11, 0x64, QByteArray::fromHex("0a0b0c0d"));

    KxCorePrivate d;
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77G2, QStringLiteral("I3")), openHandle(QStringLiteral("I3")), false), 0);
    const auto g2 = Seam::state(d.g2());
    // Both halves must hold the same values after init, so the checks run on each.
    for (int half = 0; half < 2; ++half) {
        QCOMPARE(g2.channelSetting[half][0], 1);
        QCOMPARE(g2.channelSetting[half][1], 0);
        QCOMPARE(g2.channelSetting[half][3], 1);
        QCOMPARE(g2.channelSetting[half][5], 1);
        QCOMPARE(g2.routing[half][0][0], true);   // byte 0 bit 0
        QCOMPARE(g2.routing[half][1][1], true);   // byte 1 bit 1
        QCOMPARE(g2.routing[half][0][2], true);   // byte 2 bit 0
        QCOMPARE(g2.routing[half][1][2], true);   // byte 2 bit 1
        // Byte 2 is 0x03, so bit 2 is clear and mixer 2 does not receive channel 2.
        QCOMPARE(g2.routing[half][2][2], false);
        // The cache is indexed mixer first, the reverse of the device's order, and keeps the raw
        // byte with its mute bit.
        QCOMPARE(int(g2.mixerVolume[half][1][2]), 0x85);
        QCOMPARE(int(g2.outputVolume[half][7]), 8);
    }
    QCOMPARE(int(g2.micPower[3]), 0x0d);
}

void TestCoreInit::firmwareVersion_data()
{
    // Columns a, b and c are the expected version groups. The number of groups filled depends on
    // the model: three for zd77, two for zd77l, one for zd77g2; the rest must read as zero.
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("c");
    QTest::newRow("zd77") << int(ZdSim::Model::ZD77) << QByteArray::fromHex("01020304") << QByteArray::fromHex("05060708")
                          << QByteArray::fromHex("090a0b0c");
    QTest::newRow("zd77l") << int(ZdSim::Model::ZD77L) << QByteArray::fromHex("01020304") << QByteArray::fromHex("05060708")
                           << QByteArray(4, '\0');
    QTest::newRow("zd77g2") << int(ZdSim::Model::ZD77G2) << QByteArray::fromHex("01020304") << QByteArray(4, '\0')
                            << QByteArray(4, '\0');
}

void TestCoreInit::firmwareVersion()
{
    QFETCH(int, model);
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, c);

    auto vc = Bus::instance().plug(ZdSim::Model(model), QStringLiteral("I4"));
    QByteArray answer(64, '\0');
    // Writes 1 to 19 at offsets 2 to 20, so each value names its place: n sits at offset n + 1.
    // The project version 0d 0e 0f 10 therefore comes from offsets 14 to 17, and value 17 from
    // offset 18.
    for (int i = 0; i < 19; ++i)
        answer[2 + i] = char(i + 1);
    vc->setVersionAnswer(answer);

    KxCore core;
    QCOMPARE(core.init(deviceIdOf(ZdSim::Model(model), QStringLiteral("I4")), openHandle(QStringLiteral("I4")), false), 0);
    KxSdk::FirmwareVersion v;
    QCOMPARE(core.getFirmwareVersion(v), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(v.versionA), 4), a);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(v.versionB), 4), b);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(v.versionC), 4), c);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(v.projectVersion), 4), QByteArray::fromHex("0d0e0f10"));
    QCOMPARE(v.value, 17u);
    QCOMPARE(int(v.code[0]), 18);
    QCOMPARE(int(v.code[1]), 19);
    QCOMPARE(int(v.audioCoreVersion), 0);
}

void TestCoreInit::failedReadsKeepDefaults()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("I5"));
    // Non-zero volumes on the device make the zeros expected below meaningful: they can only be
    // defaults.
    c->setRegisters(0x10, 0x27, QByteArray::fromHex("01020304050600"));
    c->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);

    KxCorePrivate d;
    // Failed cache reads do not make init fail; it still returns 0.
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("I5")), openHandle(QStringLiteral("I5")), false), 0);
    {
        const auto m = Seam::state(d.mixer());
        // Checked first because the loop indexes into volume, which must have its three entries
        // even when no read succeeded.
        QCOMPARE(m.volume.size(), 3);
        for (int p = 0; p < 6; ++p)
            QCOMPARE(int(m.volume[0].volume[p]), 0);
        QCOMPARE(m.knobBothMixers, true);
        QCOMPARE(int(m.lineOutSource), 1);
    }
    KxSdk::FirmwareVersion v;
    // A marker value: the failing call must return -8 and leave the caller's structure as it was.
    v.versionA[0] = 0x77;
    QCOMPARE(d.device().getFirmwareVersion(v), -8);
    QCOMPARE(int(v.versionA[0]), 0x77);
}

void TestCoreInit::identity()
{
    KxCore core;
    QCOMPARE(core.getPanelSize(), QSize(800, 480));
    QString sdk;
    core.getSdkVersion(sdk);
    QCOMPARE(sdk, QStringLiteral("v3.0.14"));
    // Starts from a known model so that the check proves getDeviceModel overwrites it with
    // MODEL_UNKNOWN before init.
    KxCore::DEVICE_MODEL m = KxCore::MODEL_ZD77;
    core.getDeviceModel(m);
    QCOMPARE(int(m), int(KxCore::MODEL_UNKNOWN));
    QString driver = QStringLiteral("unchanged");
    core.getDriverVersion(driver);
    QCOMPARE(driver, QStringLiteral("unchanged"));

    Bus::instance().plug(ZdSim::Model::ZD77L, QStringLiteral("I6"));
    QCOMPARE(core.init(deviceIdOf(ZdSim::Model::ZD77L, QStringLiteral("I6")), openHandle(QStringLiteral("I6")), false), 0);
    QCOMPARE(core.getPanelSize(), QSize(800, 480));
    core.getDriverVersion(driver);
    QCOMPARE(driver, QStringLiteral("unchanged"));

    // The field after the first colon decides the model, so swapping 1130 and 1310 swaps the
    // result. Further fields are ignored, and an id without colons is unknown.
    QCOMPARE(KxCore::modelOfDeviceId(QStringLiteral("3F1A:1130:1310")), KxCore::MODEL_ZD77L);
    QCOMPARE(KxCore::modelOfDeviceId(QStringLiteral("3F1A:1310:1130")), KxCore::MODEL_ZD77);
    QCOMPARE(KxCore::modelOfDeviceId(QStringLiteral("13101130")), KxCore::MODEL_UNKNOWN);
    QCOMPARE(KxCore::modelOfDeviceId(QStringLiteral("3F1A:0312:A:B")), KxCore::MODEL_ZD77G2);
}

void TestCoreInit::nullHandle()
{
    // A null handle initialises the driver (its transfers then fail); init
    // succeeds for an unknown model and starts nothing.
    KxCore core;
    // A return of 0 does not mean a usable device here; the failure shows up only in the
    // transfers.
    QCOMPARE(core.init(QStringLiteral("3F1A:7777:X"), nullptr, false), 0);
    unsigned char data[64] = {0x81, 0x01};
    QCOMPARE(core.setFeature(data, 64), -8);
    QCOMPARE(core.getFeature(data, 64), -8);
}

void TestCoreInit::teardownReleasesTheEventThread_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("report");
    // A ZD44 knob synced to another: the reader writes the follower's value.
    QTest::newRow("zd44 synced knob") << int(ZdSim::Model::ZD77L) << ZdSim::InputReport().knobCount(0, 50).bytes();
    // A ZD77G2 knob on a mixer channel: the reader writes the mixer's volumes.
    QTest::newRow("zd77g2 knob turn") << int(ZdSim::Model::ZD77G2) << ZdSim::InputReport().knobTurn(0, true).bytes();
}

void TestCoreInit::teardownReleasesTheEventThread()
{
    // The event thread waits on a synchronous command of its own while the queue
    // stands still; deleting the object fails that command (-8) before it joins
    // the event thread, instead of waiting the command's full time out.
    QFETCH(int, model);
    QFETCH(QByteArray, report);
    auto c = Bus::instance().plug(ZdSim::Model(model), QStringLiteral("T1"));
    // Allocated on the heap so that the destructor runs at a chosen moment and can be timed.
    auto* d = new KxCorePrivate;
    Seam::arm(*d, openHandle(QStringLiteral("T1")), KxCore::modelOfDeviceId(deviceIdOf(ZdSim::Model(model), QStringLiteral("T1"))),
              Seam::EngineOpen | Seam::EventThread);
    // Links knob 2 to knob 0, the knob the first row's report moves. These edits come before the
    // input is injected, because the event thread acts on them.
    Seam::edit(d->knobs(), [](auto& k) { k.sync[2] = 0; });
    Seam::edit(d->g2(), [](auto& g) {
        for (int h = 0; h < 2; ++h) {
            g.channelSetting[h][0] = 1;
            g.routing[h][0][0] = true;
            g.knobControl[h][0] = KxCore::G2_KNOB_CONTROL_CHANNEL;
        }
    });
    c->injectInput(report);
    // Deleting before the command is queued would miss the case under test, where the event thread
    // is already blocked on it.
    QTRY_COMPARE_WITH_TIMEOUT(Seam::queuedCount(d->engine()), 1, 5000); // the reader's command waits
    QElapsedTimer t;
    t.start();
    delete d;
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestCoreInit::secondInitReleasesTheFirstDevice()
{
    using namespace HostAudioFixture;
    // init() resets only the bus, so the host audio devices are cleared here and again at the end.
    System::instance().removeAllDevices();
    publishPlugInDevices();
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("A1"));
    auto second = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("A2"));
    KxCorePrivate d;
    // Attached before both init calls, so a format signal emitted by either would also be counted.
    QSignalSpy formats(&d, &KxCorePrivate::audioFormatChanged);
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("A1")), openHandle(QStringLiteral("A1")), false), 0);
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("A2")), openHandle(QStringLiteral("A2")), false), 0);

    // The first handle is closed; the commands go to the second device.
    const QList<ZdSim::TransferRecord> closed = Bus::instance().log(ZdSim::TransferRecord::Close);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().serial, QStringLiteral("A1"));
    // Drops the commands both init calls sent; otherwise the wait below could be satisfied by them
    // instead of the panel command.
    Bus::instance().clearLog();
    QCOMPARE(d.device().turnOffPanel(), 0); // queued
    QTRY_VERIFY(!Bus::instance().log(ZdSim::TransferRecord::SetFeature).isEmpty());
    QCOMPARE(Bus::instance().log(ZdSim::TransferRecord::SetFeature).last().serial, QStringLiteral("A2"));

    // One host audio mixer follows the devices: one format change, one signal.
    QCOMPARE(d.hostAudio().setAudioFormat(KxSdk::AudioFormat{96000, 24, 2}), 0);
    QTRY_COMPARE(formats.size(), 1);
    // Waiting for one signal cannot show that no second one follows. Pending notifications and
    // queued events are delivered first, then the count is checked again.
    QVERIFY(System::instance().waitForNotifications());
    QCoreApplication::processEvents();
    QCOMPARE(formats.size(), 1);
    System::instance().removeAllDevices();
}

// Supplies a QCoreApplication without a GUI, enough for the event processing these tests use.
QTEST_GUILESS_MAIN(TestCoreInit)
#include "tst_coreinit.moc"
