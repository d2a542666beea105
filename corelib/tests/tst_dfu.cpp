// The audio processor's DFU client and download phase over the libusb subset
// of the virtual controller.

#include "FirmwareTestSupport.h"
#include "UsbXmosDfuDriverLibusb.h"

#include <libusb.h>

#include <QtTest/QtTest>

using namespace FirmwareTest;
using namespace TestSupport;
using ZdSim::Bus;
using ZdSim::FirmwareSide;

// Checks the DFU client in two layers: the bare driver on a libusb handle, then startXmosUpgrade
// on a KxCorePrivate that arm has bound to a virtual controller. A test plugs or arms a controller
// by serial number, fetches the FirmwareSide with the same serial, sets faults or modes on it, and
// only then runs the client. The result is read back from that side: the control requests it
// logged, the image it collected and the interfaces claimed. The tests share the one Bus, which is
// reset before each of them.
class TestDfu : public QObject
{
    Q_OBJECT
private slots:
    // The firmware code's pauses run at a thousandth of real time, so retry loops and the timed
    // progress finish quickly.
    void initTestCase() { OrvClock::setScale(0.001); }
    void init() { Bus::instance().reset(); }

    void lastDfuInterfaceWins();
    void failedStatusLeavesArguments();
    void driverWithoutHandle();
    void downloadBlocksAndProgress();
    void alreadyInDfuMode();
    void emptyImageDoesNothing();
    void faults_data();
    void faults();
};

void TestDfu::lastDfuInterfaceWins()
{
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("DFU0000000001"));
    auto side = FirmwareSide::of(QStringLiteral("DFU0000000001"));
    // Interfaces 0 and 2 both carry class 0xFE, subclass 0x01, the DFU pair; interface 1 does not.
    // The driver has to end on 2, so a search that stops at the first match fails here.
    side->setInterfaces(0x0310, {{0xFE, 0x01, {}, 64}, {1, 1, {}, 64}, {0xFE, 0x01, {}, 64}});
    libusb_device_handle* h = libusb_open_device_with_vid_pid(nullptr, ZdSim::vendorId(), 0x0310);
    QVERIFY(h);
    {
        UsbXmosDfuDriverLibusb driver;
        QCOMPARE(driver.init(h), 0);
        QCOMPARE(driver.dfuInterface(), quint16(2));
        QCOMPARE(side->claimedInterfaces(), QList<int>{2});
    }
    // The inner scope ends the driver's life before this check: its destructor has to release the
    // claim, or the interface would stay taken for the next user.
    QVERIFY(side->claimedInterfaces().isEmpty());
}

void TestDfu::failedStatusLeavesArguments()
{
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("DFU0000000002"));
    auto side = FirmwareSide::of(QStringLiteral("DFU0000000002"));
    side->setAudioMode(FirmwareSide::AudioMode::Dfu);
    side->failDfuStatusAt(0);
    UsbXmosDfuDriverLibusb driver;
    QCOMPARE(driver.init(libusb_open_device_with_vid_pid(nullptr, ZdSim::vendorId(), 0xFDF0)), 0);
    // Four different start values, so that an argument written in spite of the failure shows, and
    // also one written to the wrong place.
    unsigned char status = 7, state = 8, index = 9;
    unsigned int poll = 10;
    QVERIFY(driver.getStatus(&status, &poll, &state, &index) < 0);
    QCOMPARE(int(status), 7);
    QCOMPARE(poll, 10u);
    QCOMPARE(int(state), 8);
    QCOMPARE(int(index), 9);
    // Only request 0 was set to fail. The second call returns the number of bytes read, the 6 of a
    // DFU status reply, and now fills the arguments.
    QCOMPARE(driver.getStatus(&status, &poll, &state, &index), 6);
    QCOMPARE(poll, 5u);
    QCOMPARE(int(state), 5);
}

// A driver that never saw init() has no handle; each call has to answer -1 instead of passing a
// null handle to libusb.
void TestDfu::driverWithoutHandle()
{
    UsbXmosDfuDriverLibusb driver;
    QCOMPARE(driver.download(0, 0, nullptr), -1);
    QCOMPARE(driver.claimInterface(0), -1);
    QCOMPARE(driver.setConfiguration(1), -1);
}

void TestDfu::downloadBlocksAndProgress()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, QStringLiteral("DFU0000000003"));
    auto side = FirmwareSide::of(QStringLiteral("DFU0000000003"));
    const QByteArray image = pattern(130, 9);
    // The total is set beforehand because the download adds its waiting time to it: 120000 grows
    // by the wait budget of 12000 to the 132000 checked below.
    Seam::editProgress(d.firmware(), [](auto& p) {
        p.total = 120000;
        p.current = 0;
    });
    // The count of open libusb contexts is compared before and after, so a context left open by
    // the upgrade shows even though it succeeded.
    const int before = ZdSim::libusbOpenContexts();
    QCOMPARE(d.firmware().startXmosUpgrade(image), 0);
    QCOMPARE(ZdSim::libusbOpenContexts(), before);
    const auto progress = Seam::progress(d.firmware());
    QCOMPARE(progress.waitStep, quint64(100));
    QCOMPARE(progress.waitBudget, quint64(12000));
    QCOMPARE(progress.total, quint64(132000));

    // Reset into DFU on the audio function; then blocks 0..2 of 64 bytes, each
    // followed by one status request; then the zero-length download.
    const QList<ZdSim::UsbControlRecord> log = side->usbLog();
    // Nine records: the reset at 0, downloads at 1, 3 and 5 with their status requests at 2, 4 and
    // 6, then the empty download at 7 and its status at 8.
    QCOMPARE(log.size(), 1 + 2 * 3 + 2);
    QCOMPARE(log[0].productId, quint16(0x0310));
    QCOMPARE(int(log[0].requestType), 0x21);
    QCOMPARE(int(log[0].request), 0xF2);
    QCOMPARE(log[0].index, quint16(3));
    for (int b = 0; b < 3; ++b) {
        const auto& dn = log[1 + 2 * b];
        QCOMPARE(dn.productId, quint16(0xFDF0));
        QCOMPARE(int(dn.request), 1);
        QCOMPARE(dn.value, quint16(b));
        QCOMPARE(dn.length, quint16(64));
        QCOMPARE(dn.index, quint16(0));
        QCOMPARE(int(log[2 + 2 * b].request), 3);
    }
    QCOMPARE(log[7].length, quint16(0));
    QCOMPARE(log[7].value, quint16(0));
    QCOMPARE(int(log[8].request), 3);
    QByteArray expected = image;
    // 130 bytes need three blocks of 64, which is 192, so the last block carries 2 image bytes and
    // 62 zeros.
    expected.append(QByteArray(62, '\0'));
    QCOMPARE(side->dfuImage(), expected);
    QVERIFY(side->dfuManifested());

    // Time-based progress in whole steps below the budget, then the budget, then bytes.
    const auto p = rec.progressCopy();
    QVERIFY(p.size() >= 4);
    // Finds the entry where the timed part ends. Entries before it must rise strictly in multiples
    // of 100; how many there are depends on timing and is left open.
    int jump = -1;
    for (int i = 0; i < p.size(); ++i) {
        QCOMPARE(p[i].second, quint64(132000));
        if (p[i].first == 12000) { jump = i; break; }
        QCOMPARE(p[i].first % 100, quint64(0));
        QVERIFY(p[i].first < 12000);
        if (i > 0)
            QVERIFY(p[i].first > p[i - 1].first);
    }
    QVERIFY(jump >= 0);
    // The budget entry and one more for each of the three blocks. The last stands at 12130:
    // progress counts the 130 image bytes and not the 62 of padding.
    QCOMPARE(p.mid(jump).size(), 4);
    QCOMPARE(p.last().first, quint64(12000 + 130));
}

void TestDfu::alreadyInDfuMode()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("DFU0000000004"));
    auto side = FirmwareSide::of(QStringLiteral("DFU0000000004"));
    side->setAudioMode(FirmwareSide::AudioMode::Dfu);
    LogCapture capture;
    QCOMPARE(d.firmware().startXmosUpgrade(pattern(64)), 0);
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] retry to switch to DFU mode")).size(), 1);
    // No record may carry the audio function's product id, which means no reset was sent to a
    // processor that already was in DFU mode. The 64-byte image fills one block exactly and gets
    // no padding.
    for (const auto& r : side->usbLog())
        QCOMPARE(r.productId, quint16(0xFDF0));
    QCOMPARE(side->dfuImage(), pattern(64));
}

void TestDfu::emptyImageDoesNothing()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("DFU0000000005"));
    Seam::editProgress(d.firmware(), [](auto& p) { p.total = 5000; });
    QCOMPARE(d.firmware().startXmosUpgrade(QByteArray()), 0);
    // An empty image returns before the wait budget is added, so the total is untouched as well as
    // the bus.
    QCOMPARE(Seam::progress(d.firmware()).total, quint64(5000));
    QVERIFY(FirmwareSide::of(QStringLiteral("DFU0000000005"))->usbLog().isEmpty());
}

void TestDfu::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    QTest::newRow("reset refused") << "refuse" << -30;
    QTest::newRow("dfu mode never shows") << "never" << -2;
    QTest::newRow("dfu mode shows late") << "late" << 0;
    QTest::newRow("download fails") << "download" << -12;
    QTest::newRow("status fails") << "status" << -8;
    QTest::newRow("dfu driver cannot init") << "config" << -10;
    QTest::newRow("unplugged during download") << "unplug" << -12;
    QTest::newRow("claim fails is only logged") << "claim" << 0;
}

void TestDfu::faults()
{
    // Each row arms one fault before the upgrade starts. The 200 bytes make four blocks, so a
    // fault at index 1 strikes while the download is still running.
    QFETCH(QString, fault);
    QFETCH(int, error);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("DFU0000000006"));
    auto side = FirmwareSide::of(QStringLiteral("DFU0000000006"));
    if (fault == QLatin1String("refuse")) side->setRefuseResetIntoDfu(true);
    if (fault == QLatin1String("never")) side->setDfuAppearAfterOpens(-1);
    if (fault == QLatin1String("late")) side->setDfuAppearAfterOpens(3);
    if (fault == QLatin1String("download")) side->failDfuDownloadAt(1);
    if (fault == QLatin1String("status")) side->failDfuStatusAt(1);
    if (fault == QLatin1String("config")) side->setDfuConfigFails(true);
    if (fault == QLatin1String("unplug")) side->unplugDfuAt(1);
    if (fault == QLatin1String("claim")) side->setClaimFails(true);
    const int before = ZdSim::libusbOpenContexts();
    LogCapture capture;
    QCOMPARE(d.firmware().startXmosUpgrade(pattern(200)), error);
    // The contexts have to balance on the failing paths too, whichever step gave up.
    QCOMPARE(ZdSim::libusbOpenContexts(), before);
    if (fault == QLatin1String("refuse")) {
        QVERIFY(LogCapture::captured().contains(QStringLiteral("[SDK] failed to reset into dfu")));
        QVERIFY(featureWrites().contains(bytes({0x01, 0x10, 0xCF, 0x01, 0x40})));
    }
    // With the DFU device never showing, the retries are bounded: eleven log lines, then -2.
    if (fault == QLatin1String("never"))
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] retry to switch to DFU mode(")).size(), 11);
    if (fault == QLatin1String("claim"))
        QVERIFY(LogCapture::captured().contains(QStringLiteral("[SDK] failed to claim interface")));
}

QTEST_GUILESS_MAIN(TestDfu)
#include "tst_dfu.moc"
