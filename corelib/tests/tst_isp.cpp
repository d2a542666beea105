// In-system programming of the main processor, the MCU and the touch controller.

#include "FirmwareTestSupport.h"

#include <QtTest/QtTest>

using namespace FirmwareTest;
using namespace TestSupport;
using ZdSim::Bus;
using ZdSim::FirmwareSide;
using Action = ZdSim::FirmwareSide::Action;

class TestIsp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { OrvClock::setScale(0.001); }
    void init() { Bus::instance().reset(); }

    void selectChipRules();
    void mcuBootCommands();
    void eraseBlockCount_data();
    void eraseBlockCount();
    void mainProcessorPagesAndVerify();
    void mcuBanksAndProgramCommands();
    void mcuAlreadyInBootLoaderSendsNoSwitch();
    void oversizeImageRefusedBeforeTraffic_data();
    void oversizeImageRefusedBeforeTraffic();
    void phaseFaults_data();
    void phaseFaults();
    void touchSmallImage();
    void touchPrimitives();
    void touchFaults_data();
    void touchFaults();
    void ftsTransferLimits();
};

void TestIsp::selectChipRules()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000001"));
    QCOMPARE(d.firmware().isp().ispSelectChip(KxIspChannel::ISP_CHIP_XMOS), 0);
    QCOMPARE(d.firmware().isp().ispSelectChip(KxIspChannel::ISP_CHIP_NONE), -9);
    QCOMPARE(d.firmware().isp().ispSelectChip(KxIspChannel::ISP_CHIP_1), -11);
    QVERIFY(featureWrites().isEmpty());
    QCOMPARE(d.firmware().isp().ispSelectChip(KxIspChannel::ISP_CHIP_N9H26), 0);
    QCOMPARE(featureWrites(), QList<QByteArray>{bytes({0x02, 0x01, 0x02})});
    d.firmware().isp().setChip(KxIspChannel::ISP_CHIP_1);
    unsigned char buf[4] = {1, 2, 3, 4};
    QCOMPARE(d.firmware().isp().ispWriteBuffer(0, buf, 4), -11);
    QCOMPARE(d.firmware().isp().ispWriteFlash(0), -11);
    QCOMPARE(d.firmware().isp().ispReadFlash(0), -11);
    QCOMPARE(d.firmware().isp().ispEraseFlash(10), -11);
    d.firmware().isp().setChip(KxIspChannel::ISP_CHIP_FTS);
    QCOMPARE(d.firmware().isp().ispWriteBuffer(0, buf, 4), -1);
    QCOMPARE(d.firmware().isp().ispWriteFlash(0), -1);
    QCOMPARE(d.firmware().isp().ispWriteBuffer(0, nullptr, 4), -9);
    QCOMPARE(d.firmware().isp().ispWriteBuffer(0, buf, 0), -9);
}

void TestIsp::mcuBootCommands()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000002"));
    QCOMPARE(d.firmware().isp().ispNuc100Boot(4), 0);
    QCOMPARE(d.firmware().isp().ispNuc100Boot(0xC0), 0);
    QCOMPARE(d.firmware().isp().resetNuc100(), 0);
    QCOMPARE(featureWrites(), (QList<QByteArray>{bytes({0x02, 0x14, 0x00, 0x04}), bytes({0x02, 0x14, 0xC0}),
                                                 bytes({0x01, 0x10, 0xCF, 0x01, 0x40})}));
    QString ldrom;
    QCOMPARE(d.firmware().isp().ispNuc100LDROMVersion(ldrom), 0);
    QCOMPARE(ldrom, QStringLiteral("L1.2"));
}

void TestIsp::eraseBlockCount_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    QTest::newRow("516") << 516 << 1;
    QTest::newRow("65536") << 65536 << 1;
    QTest::newRow("65537") << 65537 << 2;
}

void TestIsp::eraseBlockCount()
{
    QFETCH(int, size);
    QFETCH(int, blocks);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000003"));
    d.firmware().isp().setChip(KxIspChannel::ISP_CHIP_N9H26);
    QCOMPARE(d.firmware().isp().ispEraseFlash(size), 0);
    QCOMPARE(featureWrites(), QList<QByteArray>{bytes({0x02, 0x20, 0x00, blocks})});
}

void TestIsp::mainProcessorPagesAndVerify()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000004"));
    const QByteArray image = pattern(516);
    QCOMPARE(d.firmware().isp().startUpgrade(KxIspChannel::ISP_CHIP_N9H26, image), 0);

    QList<quint64> steps;
    for (const auto& p : rec.progressCopy())
        steps << p.first;
    QCOMPARE(steps, (QList<quint64>{256, 512, 516}));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000004"));
    QCOMPARE(side->mainEraseBlocks(), 1);
    QCOMPARE(side->mainFlash().left(516), image);

    // The exact traffic of the first page and of the short last page.
    const QList<QByteArray> w = ispWrites();
    QCOMPARE(w[0], bytes({0x02, 0x01, 0x02}));
    QCOMPARE(w[1], bytes({0x02, 0x20, 0x00, 0x01}));
    for (int chunk = 0; chunk < 5; ++chunk) {
        const int n = chunk < 4 ? 60 : 16;
        QByteArray expected = bytes({0x02, 0x21, chunk * 60, n});
        expected.replace(4, n, image.mid(chunk * 60, n));
        QCOMPARE(w[2 + chunk], expected);
    }
    QCOMPARE(w[7], bytes({0x02, 0x23, 0x00, 0x00}));
    QCOMPARE(w[8], bytes({0x82, 0x23, 0x00, 0x00}));
    for (int chunk = 0; chunk < 5; ++chunk)
        QCOMPARE(w[9 + chunk], bytes({0x82, 0x21, chunk * 60, chunk < 4 ? 60 : 16}));
    // Page 1 uses bank 1; page 2 (4 bytes) bank 0 with one chunk and one read.
    QCOMPARE(w[14].left(4), bytes({0x02, 0x22, 0, 60}, 4));
    QCOMPARE(w[19], bytes({0x02, 0x24, 0x00, 0x01}));
    QCOMPARE(w.mid(w.size() - 4), (QList<QByteArray>{[&] { QByteArray b = bytes({0x02, 0x21, 0, 4});
                                                               b.replace(4, 4, image.mid(512, 4)); return b; }(),
                                                      bytes({0x02, 0x23, 0x00, 0x02}), bytes({0x82, 0x23, 0x00, 0x02}),
                                                      bytes({0x82, 0x21, 0x00, 0x04})}));
}

void TestIsp::mcuBanksAndProgramCommands()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000005"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000005"));
    QCOMPARE(side->mcuBoot(), quint8(0xC0));
    const QByteArray image = pattern(1024, 3);
    QCOMPARE(d.firmware().isp().startUpgrade(KxIspChannel::ISP_CHIP_NUC100, image), 0);
    QCOMPARE(side->mcuFlash(), image);
    QCOMPARE(side->mcuBoot(), quint8(0x40));

    QList<QByteArray> relevant;
    for (const QByteArray& r : ispWrites()) {
        const quint8 c = quint8(r[1]);
        if (r[0] == 0x02 && (c == 0x11 || c == 0x12 || c == 0x13 || c == 0x14) && (c != 0x11 && c != 0x12 ? true : r[2] == 0))
            relevant << r.left(4);
    }
    // Boot-loader switch, then per page: first chunk into its bank; program after odd pages.
    QCOMPARE(relevant, (QList<QByteArray>{bytes({0x02, 0x14, 0x40}, 4), bytes({0x02, 0x11, 0, 60}, 4),
                                          bytes({0x02, 0x12, 0, 60}, 4), bytes({0x02, 0x13, 0, 0}, 4),
                                          bytes({0x02, 0x11, 0, 60}, 4), bytes({0x02, 0x12, 0, 60}, 4),
                                          bytes({0x02, 0x13, 1, 0}, 4)}));
    QCOMPARE(side->commandCount(0x82, 0x11) + side->commandCount(0x82, 0x12), 4);
    QCOMPARE(rec.progressCopy().last().first, quint64(1024));
}

void TestIsp::mcuAlreadyInBootLoaderSendsNoSwitch()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000006"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000006"));
    side->setMcuBoot(0x40);
    QCOMPARE(d.firmware().isp().ispSelectChip(KxIspChannel::ISP_CHIP_NUC100), 0);
    QCOMPARE(featureWrites(), (QList<QByteArray>{bytes({0x02, 0x01, 0x03}), bytes({0x82, 0x1B})}));
}

void TestIsp::oversizeImageRefusedBeforeTraffic_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("size");
    QTest::newRow("main processor") << int(KxIspChannel::ISP_CHIP_N9H26) << int(KxIspChannel::kMaxN9h26ImageSize + 1);
    QTest::newRow("mcu") << int(KxIspChannel::ISP_CHIP_NUC100) << int(KxIspChannel::kMaxNuc100ImageSize + 512);
    QTest::newRow("touch") << int(KxIspChannel::ISP_CHIP_FTS) << 65536;
}

void TestIsp::oversizeImageRefusedBeforeTraffic()
{
    QFETCH(int, chip);
    QFETCH(int, size);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000007"));
    const QByteArray image(size, char(0x11));
    const int r = chip == KxIspChannel::ISP_CHIP_FTS ? d.firmware().isp().startFtsUpgrade(image)
                                                       : d.firmware().isp().startUpgrade(KxIspChannel::ISP_CHIP(chip), image);
    QCOMPARE(r, -9);
    QVERIFY(featureWrites().isEmpty());
}

void TestIsp::phaseFaults_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("log");
    QTest::newRow("select refused") << 2 << "refuse 02 01" << -8 << "";
    QTest::newRow("erase refused") << 2 << "refuse 02 20" << -8 << "";
    QTest::newRow("buffer write refused") << 2 << "refuse 02 22" << -8 << "failed to write buffer";
    QTest::newRow("program refused") << 2 << "refuse 02 24" << -8 << "failed to write flash";
    QTest::newRow("page read timeout") << 2 << "noanswer 82 23" << -8 << "failed to read flash";
    QTest::newRow("buffer read timeout") << 2 << "noanswer 82 22" << -8 << "failed to read buffer";
    QTest::newRow("page does not verify") << 2 << "corrupt" << -12 << "";
    QTest::newRow("unplug mid image") << 2 << "unplug 02 22" << -8 << "failed to write buffer";
    QTest::newRow("mcu stays in application") << 3 << "mcu refuses" << -20 << "";
    QTest::newRow("mcu check value wrong") << 3 << "mcu check" << -12 << "";
    QTest::newRow("mcu program refused") << 3 << "refuse 02 13" << -8 << "failed to write flash";
    QTest::newRow("mcu check read timeout") << 3 << "noanswer 82 12" << -8 << "";
}

void TestIsp::phaseFaults()
{
    QFETCH(int, chip);
    QFETCH(QString, fault);
    QFETCH(int, error);
    QFETCH(QString, log);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000008"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000008"));
    const QStringList f = fault.split(QLatin1Char(' '));
    if (f[0] == QLatin1String("corrupt"))
        side->setCorruptMainPage(1);
    else if (fault == QLatin1String("mcu refuses"))
        side->setMcuRefusesBootLoader(true);
    else if (fault == QLatin1String("mcu check"))
        side->setMcuCheckWrong(true);
    else {
        const Action a = f[0] == QLatin1String("refuse") ? Action::Refuse
                         : f[0] == QLatin1String("noanswer") ? Action::NoAnswer : Action::Unplug;
        side->failCommand(quint8(f[1].toUInt(nullptr, 16)), quint8(f[2].toUInt(nullptr, 16)), 1, a);
    }
    LogCapture capture;
    QCOMPARE(d.firmware().isp().startUpgrade(KxIspChannel::ISP_CHIP(chip), pattern(1024)), error);
    if (!log.isEmpty())
        QVERIFY(LogCapture::captured().contains(log));
}

void TestIsp::touchSmallImage()
{
    KxCorePrivate d;
    Recorder rec;
    rec.attach(d);
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000009"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000009"));
    const QByteArray image = pattern(100, 5);
    QCOMPARE(d.firmware().isp().startFtsUpgrade(image), 0);
    QCOMPARE(d.firmware().isp().chip(), KxIspChannel::ISP_CHIP_FTS);
    QCOMPARE(side->touchFlash().left(100), image);
    QVERIFY(!side->touchInBoot());

    // Packets of 32, 32, 32 and 4 bytes, each with its address; 0x40 is the third.
    QList<QByteArray> packets;
    for (const QByteArray& r : ispWrites())
        if (r[0] == 0x02 && quint8(r[1]) == 0x41 && quint8(r[3]) == 0xBF)
            packets << r;
    QCOMPARE(packets.size(), 4);
    QCOMPARE(packets[2].left(9), bytes({0x02, 0x41, 38, 0xBF, 0x00, 0x00, 0x40, 0x00, 32}, 9));
    QCOMPARE(packets[3].left(9), bytes({0x02, 0x41, 10, 0xBF, 0x00, 0x00, 0x60, 0x00, 4}, 9));
    QCOMPARE(packets[3].mid(9, 4), image.mid(96, 4));
    QList<quint64> steps;
    for (const auto& p : rec.progressCopy())
        steps << p.first;
    QCOMPARE(steps, (QList<quint64>{32, 64, 96, 100}));
    // Length, erase and checksum messages.
    const QList<QByteArray> w = ispWrites();
    auto has = [&](const QByteArray& m) {
        for (const QByteArray& r : w)
            if (r.left(m.size()) == m)
                return true;
        return false;
    };
    QVERIFY(has(bytes({0x02, 0x41, 2, 0x09, 0x0B}, 5)));
    QVERIFY(has(bytes({0x02, 0x41, 4, 0xB0, 0x00, 0x00, 100}, 7)));
    QVERIFY(has(bytes({0x02, 0x41, 6, 0x65, 0, 0, 0, 0, 100}, 9)));
    QCOMPARE(w.last(), bytes({0x02, 0x41, 1, 0x07}));
}

void TestIsp::touchPrimitives()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000010"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000010"));
    unsigned char version = 0;
    QCOMPARE(d.firmware().isp().ispFtsGetVersionInTp(version), 0);
    QCOMPARE(version, quint8(0x21));
    QVERIFY(d.firmware().isp().ispFtsCheckFwValid());
    KxIspChannel::FW_STATUS st = KxIspChannel::FW_STATUS_UNKNOWN;
    QCOMPARE(d.firmware().isp().ispFtsGetBootState(st), 0);
    QCOMPARE(st, KxIspChannel::FW_STATUS_2);
    QCOMPARE(d.firmware().isp().ispFtsEnterIntoBoot(), 0);
    QVERIFY(side->touchInBoot());
    QVERIFY(d.firmware().isp().ispFtsCheckState(KxIspChannel::FW_STATUS_BOOT_READY));
    QCOMPARE(d.firmware().isp().ispFtsWriteReg(0x88, 0x5A), 0);
    unsigned char reg = 0;
    QCOMPARE(d.firmware().isp().ispFtsReadReg(0x88, &reg), 0);
    QCOMPARE(reg, quint8(0x5A));
    QCOMPARE(d.firmware().isp().ispFtsEraseApp(10), 0);
    unsigned char flash[8] = {};
    QCOMPARE(d.firmware().isp().ispFtsReadFlash(0, flash, 8), 0);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(flash), 8), QByteArray(8, char(0xFF)));
    QCOMPARE(d.firmware().isp().ispFtsResetInBoot(), 0);
    QVERIFY(!side->touchInBoot());
    QCOMPARE(d.firmware().isp().checksumCalculate(reinterpret_cast<const unsigned char*>("\x80\x90\x01"), 3), quint8(0x11));

    side->setTouchStdModeRefused(true);
    st = KxIspChannel::FW_STATUS_UNKNOWN;
    QCOMPARE(d.firmware().isp().ispFtsHid2Std(), -23);
    QCOMPARE(d.firmware().isp().ispFtsGetBootState(st), -23);
    QCOMPARE(st, KxIspChannel::FW_STATUS_UNKNOWN);

    LogCapture capture;
    QVERIFY(!d.firmware().isp().ispFtsCheckFlashStatus(0x1234, 0, 1));
    QVERIFY(!d.firmware().isp().ispFtsCheckFlashStatus(0x1234, 2, 1));
    QVERIFY(LogCapture::captured().contains(QStringLiteral("flash status fail, ok:1234 read:f0aa, retries:1")));
}

void TestIsp::touchFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("log");
    QTest::newRow("boot never ready") << "boot" << -25 << "failed to enter into boot";
    QTest::newRow("mode switch never confirmed") << "std" << -25 << "failed to enter into boot";
    QTest::newRow("reset refused") << "refuse FC" << -8 << "failed to enter into boot";
    QTest::newRow("flash mode refused") << "refuse 09" << -8 << "failed to fts write flash mode";
    QTest::newRow("length refused") << "refuse B0" << -8 << "failed to fts write data length";
    QTest::newRow("erase never ends") << "erase" << -24 << "";
    QTest::newRow("packet status wrong") << "packet" << -12 << "failed to fts write flash";
    QTest::newRow("packet refused") << "refuse BF" << -8 << "failed to fts write flash";
    QTest::newRow("checksum never ready") << "ecc" << -26 << "failed to calculate checksum";
    QTest::newRow("checksum differs") << "sum" << -26 << "";
    QTest::newRow("unplugged during packets") << "unplug BF" << -8 << "failed to fts write flash";
}

void TestIsp::touchFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, error);
    QFETCH(QString, log);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000011"));
    auto side = FirmwareSide::of(QStringLiteral("ISP0000000011"));
    const QStringList f = fault.split(QLatin1Char(' '));
    if (fault == QLatin1String("boot")) side->setTouchBootNeverReady(true);
    else if (fault == QLatin1String("std")) side->setTouchStdModeRefused(true);
    else if (fault == QLatin1String("erase")) side->setTouchEraseNeverEnds(true);
    else if (fault == QLatin1String("packet")) side->setTouchPacketStatusWrongAt(0x20);
    else if (fault == QLatin1String("ecc")) side->setTouchChecksumNeverReady(true);
    else if (fault == QLatin1String("sum")) side->setTouchChecksumWrong(true);
    else
        side->failCommand(0x02, 0x41, f[0] == QLatin1String("unplug") ? 2 : 1,
                          f[0] == QLatin1String("refuse") ? Action::Refuse : Action::Unplug,
                          int(f[1].toUInt(nullptr, 16)));
    LogCapture capture;
    QCOMPARE(d.firmware().isp().startFtsUpgrade(pattern(100)), error);
    if (!log.isEmpty())
        QVERIFY(LogCapture::captured().contains(log));
}

void TestIsp::ftsTransferLimits()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("ISP0000000012"));
    unsigned char big[64] = {};
    QCOMPARE(d.firmware().isp().ispFtsWrite(big, 62), -9);
    QCOMPARE(d.firmware().isp().ispFtsRead(nullptr, 0, big, 61), -9);
    QCOMPARE(d.firmware().isp().ispFtsReadFlash(0, big, 61), -9);
    QVERIFY(featureWrites().isEmpty());
    QCOMPARE(d.firmware().isp().ispFtsWrite(big, 61), 0);
}

QTEST_GUILESS_MAIN(TestIsp)
#include "tst_isp.moc"
