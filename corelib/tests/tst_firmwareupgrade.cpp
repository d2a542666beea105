// The firmware upgrade: image loaders, the run's order, progress, project
// version, error paths and teardown during a run.

#include "FirmwareTestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSemaphore>
#include <atomic>
#include <QtTest/QtTest>

using namespace FirmwareTest;
using namespace TestSupport;
using ZdSim::Bus;
using ZdSim::FirmwareSide;
using Action = ZdSim::FirmwareSide::Action;

namespace {
const QString kSerial = QStringLiteral("UPG0000000001");

bool waitStatus(Recorder& rec, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (rec.statusCount() == 0 && t.elapsed() < ms)
        QThread::msleep(2);
    return rec.statusCount() > 0;
}
} // namespace

class TestFirmwareUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { OrvClock::setScale(0.001); }
    void init() { Bus::instance().reset(); }

    void mainProcessorLoader_data();
    void mainProcessorLoader();
    void loadersSkipInstalledVersions();
    void mcuLoaderPadding_data();
    void mcuLoaderPadding();
    void badFilesRefused();
    void touchLoader();
    void facadeGates();

    void fullRunOrderAndProgress();
    void touchOnlyRunTotals();
    void secondUpgradeIgnored();
    void upgradeRightAfterTheStatusStartsAnewRun();
    void runErrors_data();
    void runErrors();
    void primarySerialRestored();
    void unconfirmedVersionIsAFailure();
    void otherModelWritesVersionOnce();
    void teardownDuringRunDoesNotHang();
};

void TestFirmwareUpgrade::mainProcessorLoader_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("240 bytes, no padding") << 240 << "main.bin" << 260 << QByteArray("\x23\x12\x19\x20", 4);
    QTest::newRow("241 bytes, padded") << 241 << "main.bin" << 516 << QByteArray("\x23\x12\x19\x20", 4);
    QTest::newRow("CTPM word") << 10 << "fw_CTPM_0A0B0C0D.bin" << 256 + 4 << QByteArray("\x0D\x0C\x0B\x0A", 4);
    QTest::newRow("CTPM not hex") << 10 << "fw_CTPM_zzzzzzzz.bin" << 260 << QByteArray("\x23\x12\x19\x20", 4);
}

void TestFirmwareUpgrade::mainProcessorLoader()
{
    QFETCH(int, size);
    QFETCH(QString, name);
    QFETCH(int, imageSize);
    QFETCH(QByteArray, word);
    QTemporaryDir dir;
    KxCorePrivate d;
    const QByteArray file = pattern(size);
    QCOMPARE(d.firmware().setN9h26UpgradeFile(writeFile(dir, name, file), false), 0);
    const QByteArray img = Seam::images(d.firmware()).n9h26;
    QCOMPARE(img.size(), imageSize);
    QCOMPARE(img.left(4), QByteArray("\x20\x54\x56\x4E", 4));
    QCOMPARE(img.mid(4, 4), word);
    QCOMPARE(img.mid(8, 4), QByteArray(1, char(size)) + QByteArray(3, '\0'));
    QCOMPARE(img.mid(12, 4), QByteArray("NVT "));
    QCOMPARE(img.mid(16, size), file);
    QCOMPARE(img.mid(16 + size, imageSize - 20 - size), QByteArray(imageSize - 20 - size, char(0xFF)));
    QCOMPARE(img.right(4), QByteArray("\x5A\xA5\x5A\xA5", 4));
}

void TestFirmwareUpgrade::loadersSkipInstalledVersions()
{
    QTemporaryDir dir;
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, kSerial);
    setVersions(d, c, {21, 4, 29, 18}, {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 0, 0, 1}, 0x21);
    const QString main = writeFile(dir, QStringLiteral("n9h26_21042918.bin"), pattern(300));
    const QString mcu = writeFile(dir, QStringLiteral("mcu_01020304.bin"), pattern(300));
    const QString xmos = writeFile(dir, QStringLiteral("xm_05060708.bin"), pattern(300));
    QCOMPARE(d.firmware().setN9h26UpgradeFile(main, false), 0);
    QCOMPARE(d.firmware().setNuc100UpgradeFile(mcu, false), 0);
    QCOMPARE(d.firmware().setXmosUpgradeFile(xmos, false), 0);
    QVERIFY(noImages(d));
    QCOMPARE(d.firmware().setN9h26UpgradeFile(main, true), 0);
    QCOMPARE(d.firmware().setNuc100UpgradeFile(mcu, true), 0);
    QCOMPARE(d.firmware().setXmosUpgradeFile(xmos, true), 0);
    QVERIFY(!Seam::images(d.firmware()).n9h26.isEmpty() && !Seam::images(d.firmware()).nuc100.isEmpty());
    QCOMPARE(Seam::images(d.firmware()).xmos, pattern(300));
    // A skipped part empties a buffer loaded before.
    QCOMPARE(d.firmware().setXmosUpgradeFile(xmos, false), 0);
    QVERIFY(Seam::images(d.firmware()).xmos.isEmpty());
}

void TestFirmwareUpgrade::mcuLoaderPadding_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("imageSize");
    QTest::newRow("1") << 1 << 512;
    QTest::newRow("1000") << 1000 << 1024;
    QTest::newRow("whole pages stay") << 1024 << 1024;
    QTest::newRow("largest") << int(KxIspChannel::kMaxNuc100ImageSize) << int(KxIspChannel::kMaxNuc100ImageSize);
}

void TestFirmwareUpgrade::mcuLoaderPadding()
{
    QFETCH(int, size);
    QFETCH(int, imageSize);
    QTemporaryDir dir;
    KxCorePrivate d;
    QCOMPARE(d.firmware().setNuc100UpgradeFile(writeFile(dir, QStringLiteral("m.bin"), pattern(size)), false), 0);
    QCOMPARE(Seam::images(d.firmware()).nuc100.size(), imageSize);
    QCOMPARE(Seam::images(d.firmware()).nuc100.left(size), pattern(size));
    QCOMPARE(Seam::images(d.firmware()).nuc100.mid(size), QByteArray(imageSize - size, char(0xFF)));
}

void TestFirmwareUpgrade::badFilesRefused()
{
    QTemporaryDir dir;
    KxCorePrivate d;
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    const QString empty = writeFile(dir, QStringLiteral("empty.bin"), QByteArray());
    QCOMPARE(d.firmware().setN9h26UpgradeFile(missing, true), -9);
    QCOMPARE(d.firmware().setNuc100UpgradeFile(missing, true), -9);
    QCOMPARE(d.firmware().setXmosUpgradeFile(missing, true), -9);
    QCOMPARE(d.firmware().setTouchUpgradeFile(missing, true), -9);
    QCOMPARE(d.firmware().setN9h26UpgradeFile(empty, true), -9);
    QCOMPARE(d.firmware().setNuc100UpgradeFile(empty, true), -9);
    QCOMPARE(d.firmware().setNuc100UpgradeFile(writeFile(dir, QStringLiteral("big.bin"),
                                              QByteArray(int(KxIspChannel::kMaxNuc100ImageSize) + 1, 'x')), true), -9);
    QCOMPARE(d.firmware().setN9h26UpgradeFile(writeFile(dir, QStringLiteral("huge.bin"),
                                             QByteArray(int(KxIspChannel::kMaxN9h26ImageSize) - 19, 'x')), true), -9);
    QVERIFY(noImages(d));
}

void TestFirmwareUpgrade::touchLoader()
{
    QTemporaryDir dir;
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, kSerial);
    QByteArray file = pattern(0xF400, 4);
    file[0xF3FE] = char(0x21);
    const QString path = writeFile(dir, QStringLiteral("touch.bin"), file);
    const QString shortFile = writeFile(dir, QStringLiteral("short.bin"), file.left(0xF3FF));

    setVersions(d, c, {21, 4, 29, 17}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0x21);
    LogCapture capture;
    QCOMPARE(d.firmware().setTouchUpgradeFile(path, true), -11);
    QVERIFY(LogCapture::captured().contains(
        QStringLiteral("[SDK] Can not upgrade touch because N9H26 fw version less than 21042918")));
    QVERIFY(Seam::images(d.firmware()).touch.isEmpty());

    setVersions(d, c, {21, 4, 29, 18}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0x21);
    QCOMPARE(d.firmware().setTouchUpgradeFile(path, false), 0);
    QVERIFY(Seam::images(d.firmware()).touch.isEmpty()); // same version byte: skipped
    QCOMPARE(d.firmware().setTouchUpgradeFile(path, true), 0);
    QCOMPARE(Seam::images(d.firmware()).touch.size(), 55296);
    QCOMPARE(Seam::images(d.firmware()).touch, file.mid(0x1800, 48128) + file.mid(0xD800, 7168));
    QCOMPARE(d.firmware().setTouchUpgradeFile(shortFile, true), -9);
    QVERIFY(Seam::images(d.firmware()).touch.isEmpty());
}

void TestFirmwareUpgrade::facadeGates()
{
    QTemporaryDir dir;
    const QString f = writeFile(dir, QStringLiteral("x.bin"), pattern(10));
    KxCore core; // unknown model before init
    QCOMPARE(core.setXmosUpgradeFile(f, true), -11);
    QCOMPARE(core.setNuc100UpgradeFile(f, true), 0);
    QCOMPARE(core.setN9h26UpgradeFile(f, true), 0);
}

void TestFirmwareUpgrade::fullRunOrderAndProgress()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    auto c = arm(d, ZdSim::Model::ZD77, kSerial, true);
    auto side = FirmwareSide::of(kSerial);
    Seam::editImages(d.firmware(), [&](auto& i) { i.xmos = pattern(130, 1); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.touch = pattern(70, 2); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.n9h26 = pattern(300, 3); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.nuc100 = pattern(512, 4); });
    KxSdk::FirmwareVersion target;
    const quint8 pv[4] = {2, 0, 0, 9};
    memcpy(target.projectVersion, pv, 4);
    QCOMPARE(d.firmware().upgradeFirmware(target), 0);
    QVERIFY(waitStatus(rec));
    QCOMPARE(rec.lastStatus(), 0);

    // Order: level reports off, device control, secondary serial, then the audio
    // processor (USB), the touch controller, the main processor, the MCU, the
    // project version and the MCU's switch to its application.
    const QList<QByteArray> w = featureWrites();
    QCOMPARE(w[0], bytes({0x01, 0x03, 0x00}));
    QCOMPARE(w[1], bytes({0x01, 0x10, 0xCC, 0x01, 0x00}));
    QCOMPARE(w[2].left(4), bytes({0x81, 0xA1, 0x00, 0x01}, 4));
    auto firstIndex = [&](const QByteArray& head) {
        for (int i = 0; i < w.size(); ++i)
            if (w[i].left(head.size()) == head)
                return i;
        return -1;
    };
    const int touch = firstIndex(bytes({0x02, 0x41}, 2));
    const int main = firstIndex(bytes({0x02, 0x01, 0x02}, 3));
    const int mcu = firstIndex(bytes({0x02, 0x01, 0x03}, 3));
    const int version = firstIndex(bytes({0x01, 0xA0, 0x00, 0x02}, 4));
    QVERIFY(touch > 2 && touch < main && main < mcu && mcu < version);
    QCOMPARE(w.last(), bytes({0x02, 0x14, 0xC0}));
    QCOMPARE(side->dfuImage().left(130), pattern(130, 1));
    QCOMPARE(side->touchFlash().left(70), pattern(70, 2));
    QCOMPARE(side->mainFlash().left(300), pattern(300, 3));
    QCOMPARE(side->mcuFlash(), pattern(512, 4));
    QCOMPARE(side->projectVersion(), QByteArray(reinterpret_cast<const char*>(pv), 4));
    QCOMPARE(side->mcuBoot(), quint8(0xC0));

    const auto p = rec.progressCopy();
    const quint64 base = 130 + 70 + 300 + 512 + 3;
    const quint64 total = base + (base / 1200) * 120;
    QCOMPARE(p.last(), qMakePair(total, total));
    for (int i = 1; i < p.size(); ++i)
        QVERIFY(p[i].first >= p[i - 1].first);
    QVERIFY(noImages(d));
    // After a successful run the event thread stays stopped.
    QVERIFY(!Seam::eventThreadRunning(d));
}

void TestFirmwareUpgrade::touchOnlyRunTotals()
{
    QTemporaryDir dir;
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    auto c = arm(d, ZdSim::Model::ZD77, kSerial);
    setVersions(d, c, {21, 4, 29, 18}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, 0x21);
    QByteArray file = pattern(0xF400, 6);
    file[0xF3FE] = char(0x22);
    QCOMPARE(d.firmware().setTouchUpgradeFile(writeFile(dir, QStringLiteral("t.bin"), file), false), 0);
    KxSdk::FirmwareVersion target = d.device().cachedFirmwareVersion();
    QCOMPARE(d.firmware().upgradeFirmware(target), 0);
    QVERIFY(waitStatus(rec, 60000));
    QCOMPARE(rec.lastStatus(), 0);
    QCOMPARE(rec.progressCopy().last(), qMakePair(quint64(55299), quint64(55299)));
    QCOMPARE(FirmwareSide::of(kSerial)->touchVersion(), quint8(0x22));
}

void TestFirmwareUpgrade::secondUpgradeIgnored()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, kSerial);
    OrvClock::setScale(0.01); // the audio-processor waits keep the run going for a while
    Seam::editImages(d.firmware(), [&](auto& i) { i.xmos = pattern(64); });
    LogCapture capture;
    QCOMPARE(d.firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QCOMPARE(d.firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QVERIFY(LogCapture::captured().contains(QStringLiteral("[SDK] Upgrade firmware is running")));
    QVERIFY(waitStatus(rec));
    OrvClock::setScale(0.001);
    QThread::msleep(50);
    QCOMPARE(rec.statusCount(), 1);
    QCOMPARE(rec.lastStatus(), 0);
    QCOMPARE(FirmwareSide::of(kSerial)->dfuImage(), pattern(64));
}

void TestFirmwareUpgrade::upgradeRightAfterTheStatusStartsAnewRun()
{
    // A caller that starts the next run as soon as the last one reported (its
    // thread still finishing) gets a run and a status of its own.
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77L, kSerial);
    QSemaphore reported;
    std::atomic<bool> first{true};
    QObject::connect(&d, &KxCorePrivate::upgradeStatus, &d, [&](int) {
        if (first.exchange(false)) {
            reported.release();
            QThread::msleep(100); // the thread that reported has not ended yet
        }
    }, Qt::DirectConnection);
    QCOMPARE(d.firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QVERIFY(reported.tryAcquire(1, 20000));
    QCOMPARE(d.firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rec.statusCount(), 2, 20000);
    QCOMPARE(rec.lastStatus(), 0);
    QCOMPARE(FirmwareSide::of(kSerial)->projectVersionWrites(), 2);
}

void TestFirmwareUpgrade::runErrors_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    QTest::newRow("-2 no dfu device") << "dfu never" << -2;
    QTest::newRow("-8 dfu status") << "dfu status" << -8;
    QTest::newRow("-10 dfu driver") << "dfu config" << -10;
    QTest::newRow("-12 dfu download") << "dfu download" << -12;
    QTest::newRow("-30 reset refused") << "dfu refuse" << -30;
    QTest::newRow("-24 touch erase") << "touch erase" << -24;
    QTest::newRow("-25 touch boot") << "touch boot" << -25;
    QTest::newRow("-26 touch checksum") << "touch sum" << -26;
    QTest::newRow("-12 touch packet") << "touch packet" << -12;
    QTest::newRow("-12 main verify") << "main corrupt" << -12;
    QTest::newRow("-8 main refused") << "main refuse" << -8;
    QTest::newRow("-8 main unplugged") << "main unplug" << -8;
    QTest::newRow("-8 main timeout") << "main timeout" << -8;
    QTest::newRow("-20 mcu boot loader") << "mcu boot" << -20;
}

void TestFirmwareUpgrade::runErrors()
{
    QFETCH(QString, fault);
    QFETCH(int, error);
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, kSerial, true);
    auto side = FirmwareSide::of(kSerial);
    if (fault == QLatin1String("dfu never")) side->setDfuAppearAfterOpens(-1);
    if (fault == QLatin1String("dfu status")) side->failDfuStatusAt(0);
    if (fault == QLatin1String("dfu config")) side->setDfuConfigFails(true);
    if (fault == QLatin1String("dfu download")) side->failDfuDownloadAt(0);
    if (fault == QLatin1String("dfu refuse")) side->setRefuseResetIntoDfu(true);
    if (fault == QLatin1String("touch erase")) side->setTouchEraseNeverEnds(true);
    if (fault == QLatin1String("touch boot")) side->setTouchBootNeverReady(true);
    if (fault == QLatin1String("touch sum")) side->setTouchChecksumWrong(true);
    if (fault == QLatin1String("touch packet")) side->setTouchPacketStatusWrongAt(0);
    if (fault == QLatin1String("main corrupt")) side->setCorruptMainPage(0);
    if (fault == QLatin1String("main refuse")) side->failCommand(0x02, 0x23, 1, Action::Refuse);
    if (fault == QLatin1String("main unplug")) side->failCommand(0x02, 0x21, 2, Action::Unplug);
    if (fault == QLatin1String("main timeout")) side->failCommand(0x82, 0x21, 1, Action::NoAnswer);
    if (fault == QLatin1String("mcu boot")) side->setMcuRefusesBootLoader(true);
    Seam::editImages(d.firmware(), [&](auto& i) { i.xmos = pattern(64); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.touch = pattern(40); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.n9h26 = pattern(256); });
    Seam::editImages(d.firmware(), [&](auto& i) { i.nuc100 = pattern(512); });
    QVERIFY(Seam::eventThreadRunning(d));
    QCOMPARE(d.firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QVERIFY(waitStatus(rec));
    QCOMPARE(rec.lastStatus(), error);
    QCOMPARE(side->projectVersionWrites(), 0);
    QVERIFY(noImages(d));
    QTRY_VERIFY_WITH_TIMEOUT(Seam::eventThreadRunning(d), 2000);
    QVERIFY(!featureWrites().contains(bytes({0x02, 0x14, 0xC0})));
}

void TestFirmwareUpgrade::primarySerialRestored()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, kSerial);
    auto side = FirmwareSide::of(kSerial);
    side->setWipePrimarySerialOnVersionWrite(true);
    Seam::editImages(d.firmware(), [&](auto& i) { i.n9h26 = pattern(256); });
    KxSdk::FirmwareVersion target;
    target.projectVersion[3] = 5;
    QCOMPARE(d.firmware().upgradeFirmware(target), 0);
    QVERIFY(waitStatus(rec));
    QCOMPARE(rec.lastStatus(), 0);
    QCOMPARE(side->primarySerial(), kSerial.toUtf8());
    QCOMPARE(side->projectVersionWrites(), 2);
    QCOMPARE(rec.progressCopy().last(), qMakePair(quint64(259), quint64(259)));
}

void TestFirmwareUpgrade::unconfirmedVersionIsAFailure()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, kSerial);
    auto side = FirmwareSide::of(kSerial);
    side->setProjectVersionIgnored(true);
    KxSdk::FirmwareVersion target;
    target.projectVersion[0] = 3;
    QCOMPARE(d.firmware().upgradeFirmware(target), 0);
    QVERIFY(waitStatus(rec));
    QCOMPARE(rec.lastStatus(), -12);
    QCOMPARE(side->projectVersionWrites(), 4);
    QCOMPARE(rec.progressCopy().last(), qMakePair(quint64(3), quint64(3)));
}

void TestFirmwareUpgrade::otherModelWritesVersionOnce()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77L, kSerial);
    auto side = FirmwareSide::of(kSerial);
    Seam::editImages(d.firmware(), [&](auto& i) { i.nuc100 = pattern(512); });
    KxSdk::FirmwareVersion target;
    target.projectVersion[1] = 7;
    QCOMPARE(d.firmware().upgradeFirmware(target), 0);
    QVERIFY(waitStatus(rec));
    QCOMPARE(rec.lastStatus(), 0);
    QCOMPARE(side->projectVersionWrites(), 1);
    QByteArray expected(64, '\0');
    expected[0] = 0x01;
    expected[1] = char(0xA0);
    expected[3] = 0x02;
    expected[18] = 7;
    const QList<QByteArray> w = featureWrites();
    QVERIFY(w.contains(expected));
    for (const QByteArray& r : w)
        QVERIFY(quint8(r[1]) != 0xA1 && !(r[1] == 0x10 && quint8(r[2]) == 0xCC));
    QCOMPARE(w.last(), bytes({0x02, 0x14, 0xC0}));
    QCOMPARE(rec.progressCopy().last(), qMakePair(quint64(512), quint64(512)));
}

void TestFirmwareUpgrade::teardownDuringRunDoesNotHang()
{
    Recorder rec;
    auto* d = new KxCorePrivate;
    rec.attach(*d);
    arm(*d, ZdSim::Model::ZD77, kSerial, true);
    OrvClock::setScale(1.0); // ten real seconds of waiting in the audio-processor phase
    Seam::editImages(d->firmware(), [&](auto& i) { i.xmos = pattern(64); });
    Seam::editImages(d->firmware(), [&](auto& i) { i.n9h26 = pattern(2560); });
    QCOMPARE(d->firmware().upgradeFirmware(KxSdk::FirmwareVersion()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rec.progressCopy().isEmpty() || Seam::progress(d->firmware()).waitStep == 0, 3000);
    QThread::msleep(200);
    QElapsedTimer t;
    t.start();
    delete d;
    OrvClock::setScale(0.001);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(rec.statusCount(), 1);
    QCOMPARE(rec.lastStatus(), -1);
}

QTEST_GUILESS_MAIN(TestFirmwareUpgrade)
#include "tst_firmwareupgrade.moc"
