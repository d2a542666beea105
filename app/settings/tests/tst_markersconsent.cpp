/*
 * Checks what the settings store and its neighbours make of small files found on disk: a consent
 * file, a cloud environment marker and markers that count by mere existence. The store is one
 * shared instance, so init() empties the config and data folders before a case or data row starts.
 * A case then puts its marker in place, asks the store or a setting object, and compares the
 * answer. In the data tables a null byte array stands for a missing file and an empty one for a
 * file without content. The last cases check a number validator and an error log line and use no
 * marker.
 */
#include "settings/CommonSettingController.h"
#include "base/KxDeviceTestSetting.h"
#include "base/OrvCloudSetting.h"
#include "OrvPaths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "StoreWrites.h"
#include "TestHome.h"

namespace {

CommonSettingController* store()
{
    return CommonSettingController::getInstance();
}

// Creates the data folder first, because init() has just removed it. A failed QVERIFY marks the
// test as failed but returns from this helper only; the calling case runs on.
void writeData(const QString& name, const QByteArray& content)
{
    QDir().mkpath(OrvPaths::path(OrvPaths::Data));
    QFile f(OrvPaths::filePath(OrvPaths::Data, name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestMarkersConsent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void installTimeConsent_data();
    void installTimeConsent();
    void consentLaterChange();
    void oneDayList();
    void trackId();
    void cloudMarker_data();
    void cloudMarker();
    void existenceMarkers();
    void testMarkers();
    void intValidator_data();
    void intValidator();
    void sdkErrorLog();
};

void TestMarkersConsent::initTestCase()
{
    // Qt Test runs this before the first init(), so the paths used by the cases are looked up
    // after the home folder was switched.
    useTemporaryHome();
}

void TestMarkersConsent::init()
{
    // Once what the last case handed on is written.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Config)));
    // A marker left by the previous row would answer for the next one, above all in the rows that
    // expect no file.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Data)));
}

void TestMarkersConsent::installTimeConsent_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    // 1 is consent given, 0 is a file that says anything else, -1 is no file at all.
    QTest::addColumn<int>("installed");
    QTest::addColumn<bool>("consent");
    QTest::newRow("true") << QByteArray("true\n") << 1 << true;
    QTest::newRow("true with blanks") << QByteArray("  true \r\n") << 1 << true;
    QTest::newRow("false") << QByteArray("false\n") << 0 << false;
    // The match is exact once the blanks are trimmed: "  true \r\n" passes, while another case, a
    // digit or a longer word reads as no consent.
    QTest::newRow("upper-case TRUE") << QByteArray("TRUE\n") << 0 << false;
    QTest::newRow("digit 1") << QByteArray("1\n") << 0 << false;
    QTest::newRow("true inside a word") << QByteArray("untrue\n") << 0 << false;
    // This array is empty but not null, so an empty file is written and the answer is 0, not the
    // -1 of the row below.
    QTest::newRow("empty") << QByteArray("") << 0 << false;
    QTest::newRow("no file") << QByteArray() << -1 << false;
}

void TestMarkersConsent::installTimeConsent()
{
    QFETCH(QByteArray, content);
    QFETCH(int, installed);
    QFETCH(bool, consent);
    const QString ga = store()->getInstalledGAFileName();
    QCOMPARE(ga, OrvPaths::filePath(OrvPaths::Data, QStringLiteral("ga.ini")));
    if (!content.isNull())
        writeData(QStringLiteral("ga.ini"), content);
    QCOMPARE(store()->getInstallUserGa(), installed);
    QCOMPARE(store()->getUserGa(), consent);
    // The file is used up: once the two reads are done it must be gone from the disk, whatever it
    // contained.
    QVERIFY(StoreWrites::fileAbsent(ga));
    if (installed == -1)
        QVERIFY(!StoreWrites::fileExists(CommonSettingController::commonSettingsFilePath())); // nothing written
}

// A choice made later through the store wins over the one taken from the file at installation.
void TestMarkersConsent::consentLaterChange()
{
    writeData(QStringLiteral("ga.ini"), "true\n");
    QCOMPARE(store()->getUserGa(), true);
    store()->setUserGa(false);
    QCOMPARE(store()->getUserGa(), false);
}

void TestMarkersConsent::oneDayList()
{
    QCOMPARE(store()->getGaV4OneDayEvents(), QList<QString>{});
    store()->updateGaV4OneDayEvents({QStringLiteral("20240501")});
    QCOMPARE(store()->getGaV4OneDayEvents(), QList<QString>{QStringLiteral("20240501")});
    // An update replaces the stored list instead of adding to it: the first entry is passed again,
    // yet the size is 3, not 4.
    store()->updateGaV4OneDayEvents({QStringLiteral("20240501"), QStringLiteral("AppLaunch"), QStringLiteral("X")});
    QCOMPARE(store()->getGaV4OneDayEvents().size(), 3);
    // Storing an empty list must read back as empty and not leave the three former entries.
    store()->updateGaV4OneDayEvents({});
    QCOMPARE(store()->getGaV4OneDayEvents(), QList<QString>{});
}

void TestMarkersConsent::trackId()
{
    QCOMPARE(store()->getGoogleAnalyticsTrackId(), QString());
    store()->setGoogleAnalyticsTrackId(QStringLiteral("G-TEST1"));
    QCOMPARE(store()->getGoogleAnalyticsTrackId(), QStringLiteral("G-TEST1"));
    // The id goes to a file of its own, apart from the common settings file.
    QVERIFY(StoreWrites::fileExists(CommonSettingController::googleAnalyticsFilePath()));
}

void TestMarkersConsent::cloudMarker_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no marker
    // 1 is test, 2 is dev, and 0 covers a missing marker as well as a word that is not known.
    // Letter case and surrounding blanks do not matter, but the whole content must be the one
    // word, so "TEST DEV" gives 0.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("trimmedLine");
    QTest::newRow("none") << QByteArray() << 0 << false;
    QTest::newRow("test lower with newline") << QByteArray("test\n") << 1 << true;
    QTest::newRow("Dev") << QByteArray("Dev") << 2 << true;
    QTest::newRow("padded DEV") << QByteArray(" \t DEV \r\n\n") << 2 << true;
    QTest::newRow("STAGING") << QByteArray("STAGING") << 0 << true;
    QTest::newRow("two words") << QByteArray("TEST DEV") << 0 << true;
    QTest::newRow("empty") << QByteArray("") << 0 << false;
}

void TestMarkersConsent::cloudMarker()
{
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(bool, trimmedLine);
    if (!content.isNull())
        writeData(QStringLiteral("use_vantor_cloud.config"), content);
    // Has to be registered before the call that logs. If the debug message does not arrive the row
    // fails; for the rows with false its absence is not checked.
    if (trimmedLine)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\\[trimmedContent\\]")));
    // Turns a warning with whatever text into a failure, so an unknown word or a missing marker
    // must be handled without one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QCOMPARE(int(OrvCloudSetting().getCloudEnvironmentConfigType()), type);
    // Existence and type are separate answers: the empty marker exists although its type is 0.
    QCOMPARE(OrvCloudSetting().isCloudEnvironmentConfigExists(), !content.isNull());
}

void TestMarkersConsent::existenceMarkers()
{
    OrvCloudSetting s;
    QVERIFY(!s.isGATestConfigExists());
    QVERIFY(!s.isSoftwareVersionConfigExists());
    writeData(QStringLiteral("use_vantor_test_ga.config"), "");
    // The same object said no before the file was written, so the lookup happens at the call and
    // not in the constructor. An empty file is enough.
    QVERIFY(s.isGATestConfigExists());
    QVERIFY(!s.isSoftwareVersionConfigExists());
    QVERIFY(QDir().mkpath(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("software_version.config"))));
    QVERIFY(s.isSoftwareVersionConfigExists()); // a folder of that name counts
}

void TestMarkersConsent::testMarkers()
{
    QTemporaryDir bundle;
    QVERIFY(QDir().mkpath(bundle.filePath(QStringLiteral("Contents/MacOS"))));
    QVERIFY(QDir().mkpath(bundle.filePath(QStringLiteral("Contents/Resources"))));
    QFile f(bundle.filePath(QStringLiteral("Contents/Resources/firmware_test.config")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder of the executable is passed in; the marker is found in the Resources folder
    // beside it.
    const QString exeDir = bundle.filePath(QStringLiteral("Contents/MacOS"));
    QVERIFY(KxDeviceTestSetting::passFirmwareVersionCheck(exeDir));
    // Each check looks for its own marker: the firmware file does not let the driver check pass.
    QVERIFY(!KxDeviceTestSetting::passDriverVersionCheck(exeDir));
    // No Resources folder: the parent folder itself is searched.
    QTemporaryDir plain;
    QVERIFY(QDir().mkpath(plain.filePath(QStringLiteral("bin"))));
    QFile g(plain.filePath(QStringLiteral("driver_test.config")));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.close();
    QVERIFY(KxDeviceTestSetting::passDriverVersionCheck(plain.filePath(QStringLiteral("bin"))));
}

void TestMarkersConsent::intValidator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // Intermediate lets an input field be emptied while the user types a new number.
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    QTest::newRow("0") << "0" << int(QValidator::Acceptable);
    QTest::newRow("2000") << "2000" << int(QValidator::Acceptable);
    // 5 lies within the range, but a leading zero is refused at once and not treated as unfinished
    // input.
    QTest::newRow("05") << "05" << int(QValidator::Invalid);
    QTest::newRow("2001") << "2001" << int(QValidator::Invalid);
    QTest::newRow("abc") << "abc" << int(QValidator::Invalid);
    QTest::newRow("minus") << "-" << int(QValidator::Invalid);
}

void TestMarkersConsent::intValidator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    KxIntValidator v(0, 2000, this);
    // The C locale keeps the result independent of the number format of the machine that runs the
    // test.
    v.setLocale(QLocale::c());
    int pos = input.size();
    QString text = input;
    QCOMPARE(int(v.validate(text, pos)), state);
    // validate() takes the text and the cursor by reference and could rewrite them; both must come
    // back unchanged.
    QCOMPARE(text, input);
    QCOMPARE(pos, int(input.size()));
}

void TestMarkersConsent::sdkErrorLog()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Code 0 must not raise a warning. The call stands before the expected message is registered,
    // so it cannot be the one that satisfies it.
    KxSdk::KxSDKLogHelper::printSDKErrorLog(QStringLiteral("open"), 0);
    // The outer quotes belong to the expected text, and the whole line is compared, not a part of
    // it.
    QTest::ignoreMessage(QtDebugMsg, "\"open , SDK error: [-22]\"");
    KxSdk::KxSDKLogHelper::printSDKErrorLog(QStringLiteral("open"), -22);
}

QTEST_GUILESS_MAIN(TestMarkersConsent)
#include "tst_markersconsent.moc"
