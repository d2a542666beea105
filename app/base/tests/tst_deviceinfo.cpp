/*
 * Runs table-driven checks of the version arithmetic, the firmware and driver upgrade rules and
 * the driver status parsing in DeviceInfoStatic. Each `_data` slot fills a table, and Qt Test then
 * calls the slot of the same name without the suffix once per row. The firmware rules take a
 * DeviceInfo by pointer and may set its touchUpdate, so those tests compare both the return value
 * and the flag. The driver tests feed in a macOS version or an extension listing through overrides
 * in OrvSystemTools, which outlive a test function until they are reset.
 */
#include "base/DeviceInfoStatic.h"
#include "OrvSystemTools.h"

#include <QtTest>

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void versionNumbers_data();
    void versionNumbers();
    void zd77Firmware_data();
    void zd77Firmware();
    void zd44Firmware_data();
    void zd44Firmware();
    void driverVersion_data();
    void driverVersion();
    void driverStatus_data();
    void driverStatus();
};

// Qt Test calls this after every data row, even when a QCOMPARE has failed and returned early from
// the test body. Resetting at the end of the body alone would let a failed row leak its override
// into the next one.
void TestDeviceInfo::cleanup()
{
    OrvSystemTools::setExtensionListingForTest(std::nullopt);
    OrvSystemTools::setMacOSVersionForTest(std::nullopt);
}

void TestDeviceInfo::versionNumbers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("four");
    QTest::addColumn<qint64>("three");
    // Four parts weigh 1000000, 10000, 100 and 1: 1000000 + 50000 + 1000 + 54 = 1051054. The
    // three-part number weighs 10000, 100 and 1 and drops the fourth part: 10000 + 500 + 10 =
    // 10510.
    QTest::newRow("1.5.10.54") << "1.5.10.54" << qint64(1051054) << qint64(10510);
    QTest::newRow("0.0.1.7") << "0.0.1.7" << qint64(107) << qint64(1);
    // A missing fourth part counts as 0, so the number is still scaled for four: 2000000 + 0 +
    // 1700 + 0.
    QTest::newRow("2.0.17") << "2.0.17" << qint64(2001700) << qint64(20017);
    QTest::newRow("1.0.5") << "1.0.5" << qint64(1000500) << qint64(10005);
    QTest::newRow("1.5.10 three parts") << "1.5.10" << qint64(1051000) << qint64(10510);
    // An unreadable part counts as 0 but keeps its place; the parts after it don't move up.
    QTest::newRow("garbage part") << "1.x.10.54" << qint64(1000000 + 1054) << qint64(10010);
    QTest::newRow("empty parts") << "1..3." << qint64(1000300) << qint64(10003);
    // The first part doesn't fit in 32 bits and counts as 0, leaving 10000 + 200 + 3.
    QTest::newRow("overflowing part") << "99999999999.1.2.3" << qint64(10203) << qint64(102);
    QTest::newRow("negative part") << "-1.0.0.0" << qint64(-1000000) << qint64(-10000);
    QTest::newRow("extra parts ignored") << "1.5.10.54.99" << qint64(1051054) << qint64(10510);
    QTest::newRow("empty") << "" << qint64(0) << qint64(0);
    QTest::newRow("words") << "abc" << qint64(0) << qint64(0);
}

void TestDeviceInfo::versionNumbers()
{
    QFETCH(QString, version);
    QFETCH(qint64, four);
    QFETCH(qint64, three);
    QCOMPARE(DeviceInfoStatic::fourPartNumber(version), four);
    QCOMPARE(DeviceInfoStatic::threePartNumber(version), three);
}

namespace {
// A device that needs no upgrade. Rows start from a fresh copy and change only what they test, so
// a differing result can be put down to that change.
DeviceInfo zd77Good()
{
    DeviceInfo d;
    d.firmwareVersion = QStringLiteral("1.5.10.54");
    d.n9h26Version = 24011113;
    d.mcuVersion = 24030810;
    d.xmosVersion = 22051216;
    d.touchVid = QStringLiteral("57");
    d.touchVersion = 165;
    return d;
}
// The same kind of baseline for the ZD44 rule; its xmosVersion is arbitrary because that rule
// accepts any value.
DeviceInfo zd44Good()
{
    DeviceInfo d;
    d.firmwareVersion = QStringLiteral("0.0.1.7");
    d.n9h26Version = 22012117;
    d.mcuVersion = 22021517;
    d.xmosVersion = 12345;
    d.touchVid = QStringLiteral("ca");
    d.touchVersion = 9;
    return d;
}
} // namespace

// Lets a DeviceInfo travel through a test column. The macro specialises a Qt template, so it has
// to stay outside the unnamed namespace and ahead of the first addColumn<DeviceInfo>.
Q_DECLARE_METATYPE(DeviceInfo)

void TestDeviceInfo::zd77Firmware_data()
{
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("touchFlag");
    DeviceInfo d = zd77Good();
    QTest::newRow("all on target") << d << false << false;
    // The row above already holds its own copy, so changing d here affects only later rows.
    d.touchVersion = 164;
    QTest::newRow("touch 164") << d << true << true;
    // A touch version of 1 would raise the flag if the touch rule applied; with this n9h26 the
    // upgrade is reported but the flag stays false.
    d = zd77Good(); d.n9h26Version = 21042917; d.touchVersion = 1;
    QTest::newRow("old n9h26, no touch rule") << d << true << false;
    // Any difference from the target asks for an upgrade, a newer version included.
    d = zd77Good(); d.n9h26Version = 24011114;
    QTest::newRow("n9h26 newer than target") << d << true << false;
    // The vendor match is case-sensitive: "CA" meets no touch rule, so even version 1 passes.
    d = zd77Good(); d.touchVid = QStringLiteral("CA"); d.touchVersion = 1;
    QTest::newRow("vendor CA upper case") << d << false << false;
    d = zd77Good(); d.touchVid = QStringLiteral("ca"); d.touchVersion = 9;
    QTest::newRow("vendor ca on target") << d << false << false;
    d = zd77Good(); d.firmwareVersion = QStringLiteral("1.5.10");
    QTest::newRow("three-part firmware") << d << true << false;
    d = zd77Good(); d.firmwareVersion = QStringLiteral("1.5.10.54.0");
    QTest::newRow("five-part firmware") << d << false << false;
    // The third part holds a letter O instead of a zero, so it isn't a number.
    d = zd77Good(); d.firmwareVersion = QStringLiteral("1.5.1O.54");
    QTest::newRow("garbled firmware") << d << true << false;
    d = zd77Good(); d.xmosVersion = 0;
    QTest::newRow("xmos mismatch") << d << true << false;
    d = zd77Good(); d.mcuVersion = 24030811;
    QTest::newRow("mcu mismatch") << d << true << false;
}

void TestDeviceInfo::zd77Firmware()
{
    QFETCH(DeviceInfo, info);
    QFETCH(bool, upgrade);
    QFETCH(bool, touchFlag);
    QCOMPARE(DeviceInfoStatic::ZD77NeedUpgradeFW(&info), upgrade);
    QCOMPARE(info.touchUpdate, touchFlag);
    // QFETCH made a local copy, so this leaves the table alone. Rows that expect false would
    // otherwise not show whether a call resets a flag that is already set.
    info.touchUpdate = true; // never cleared here
    DeviceInfoStatic::ZD77NeedUpgradeFW(&info);
    QVERIFY(info.touchUpdate);
}

void TestDeviceInfo::zd44Firmware_data()
{
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("touchFlag");
    DeviceInfo d = zd44Good();
    QTest::newRow("on target, any xmos") << d << false << false;
    d.touchVersion = 8;
    QTest::newRow("touch rule without n9h26 condition") << d << true << true;
    d = zd44Good(); d.firmwareVersion = QStringLiteral("0.0.1.8");
    QTest::newRow("firmware 0.0.1.8") << d << true << false;
    d = zd44Good(); d.touchVid = QStringLiteral("xx"); d.touchVersion = 0;
    QTest::newRow("unknown vendor") << d << false << false;
}

void TestDeviceInfo::zd44Firmware()
{
    QFETCH(DeviceInfo, info);
    QFETCH(bool, upgrade);
    QFETCH(bool, touchFlag);
    QCOMPARE(DeviceInfoStatic::ZD44NeedUpgradeFW(&info), upgrade);
    QCOMPARE(info.touchUpdate, touchFlag);
}

void TestDeviceInfo::driverVersion_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QVersionNumber>("os");
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("2.0.16 on 12") << "2.0.16" << QVersionNumber(12, 0) << true;
    QTest::newRow("2.0.17 on 12") << "2.0.17" << QVersionNumber(12, 0) << false;
    QTest::newRow("1.0.5 on 10.15.7") << "1.0.5" << QVersionNumber(10, 15, 7) << false;
    QTest::newRow("1.0.4 on 10.15.7") << "1.0.4" << QVersionNumber(10, 15, 7) << true;
    // The accepted driver depends on the system: 1.0.5 passes on 10.15.7 but not one patch release
    // later.
    QTest::newRow("1.0.5 on 10.15.8") << "1.0.5" << QVersionNumber(10, 15, 8) << true;
    QTest::newRow("empty") << "" << QVersionNumber(12, 0) << true;
    QTest::newRow("garbage") << "x.y.z" << QVersionNumber(12, 0) << true;
    QTest::newRow("Linux: no macOS version") << "2.0.17" << QVersionNumber() << false;
}

void TestDeviceInfo::driverVersion()
{
    QFETCH(QString, driver);
    QFETCH(QVersionNumber, os);
    QFETCH(bool, upgrade);
    OrvSystemTools::setMacOSVersionForTest(os);
    // Only driverVersion is filled in, so the result rests on it and the overridden system
    // version.
    DeviceInfo info;
    info.driverVersion = driver;
    QCOMPARE(DeviceInfoStatic::ZD77NeedUpgradeDriver(&info), upgrade);
}

void TestDeviceInfo::driverStatus_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<int>("status");
    const QByteArray head = "1 extension(s)\n--- com.apple.system_extension.driver_extension\n"
                            "enabled\tactive\tteamID\tbundleID (version)\tname\t[state]\n";
    // Columns are separated by tabs. Stars in both the enabled and active columns give 2; a star
    // under enabled alone gives 1.
    QTest::newRow("active") << head + "*\t*\tABCD\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated enabled]\n" << 2;
    QTest::newRow("one mark") << head + "*\t\tABCD\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated waiting]\n" << 1;
    // The fully marked line comes second, so a scan that stopped at the first matching line would
    // return 1.
    QTest::newRow("two lines") << head + "*\t\tA\tcom.orvane.ZD77Driver (1)\tZ\t[x]\n*\t*\tA\tcom.orvane.ZD77Driver (2)\tZ\t[y]\n" << 2;
    QTest::newRow("other driver") << head + "*\t*\tA\tcom.other.Driver (1)\tO\t[y]\n" << 0;
    // Both stars are present, but the line ends before the name and state columns and so doesn't
    // count.
    QTest::newRow("incomplete line") << head + "*\t*\tA\tcom.orvane.ZD77Driver (1)" << 0;
    QTest::newRow("nothing") << QByteArray() << 0;
}

void TestDeviceInfo::driverStatus()
{
    QFETCH(QByteArray, listing);
    QFETCH(int, status);
    OrvSystemTools::setExtensionListingForTest(OrvSystemTools::ExtensionListing{true, listing});
    QCOMPARE(DeviceInfoStatic::zd77DriverStatus(), status);
    OrvSystemTools::setExtensionListingForTest(std::nullopt);
    QCOMPARE(DeviceInfoStatic::zd77DriverStatus(), 0); // Linux: no driver extension
}

QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
