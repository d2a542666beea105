// The store's records and rules: folders and stored paths, result objects,
// platforms and the version rule, what the store accepts before it touches
// the disk, the do-not-ask-again switches in their INI file, and the package
// list read back from a real file.

#include "cloud/store/WidgetStoreData.h"
#include "cloud/store/WidgetStoreDataLoader.h"
#include "cloud/store/WidgetStoreSystem.h"

#include "CloudServiceUrlManager.h"
#include "OrvPaths.h"
#include "StoreWrites.h"
#include "TestHome.h"
#include "constants/KxConstants.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace {

// Lower case, hyphens and no braces: accepted_data() builds its refused and upper-case keys from
// this one.
const QString kKey = QStringLiteral("0f3c2a9e-5b7d-4e21-9c3a-7d1e2f4a6b8c");

// The file is closed when the function returns, so the content can be read back at once. A failed
// check returns from this helper only; the test is marked as failed, but its caller runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// One record as "name|key|platform|sdk|minimum|url|version".
QString describe(const WidgetStore::ItemMajorData& r)
{
    // Seven fields give six bars, and empty ones stay visible: a record with just platform 3 and
    // SDK 0 reads "||3|0|||". Comparing whole strings shows all of these fields when a row fails.
    return QStringList{r.name, r.packageUuid, QString::number(r.platform), QString::number(r.sdkVersion),
                       r.minimumVersion, r.packageUrl, r.version}
        .join(QLatin1Char('|'));
}

} // namespace

// QtTest runs initTestCase() first and then the slots in the order declared, feeding a test from
// the _data slot of the same name. The home folder and the cloud host set up at the start hold for
// all tests here.
class TestStoreRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void recordDefaults();
    void folders();
    void storedPath_data();
    void storedPath();
    void cloudAddressesCarryNoToken();
    void resultObjects();
    void platforms_data();
    void platforms();
    void runnable_data();
    void runnable();
    void accepted_data();
    void accepted();

    void hintSwitches();

    void list_data();
    void list();
    void listFileMissingOrUnreadable();

private:
    // Removed from disk together with the test object, including the list files written into it.
    QTemporaryDir m_home;
};

void TestStoreRecords::initTestCase()
{
    // This has to come before any test asks for a path, because folders() expects the temporary
    // files to lie below this home.
    QVERIFY(useTemporaryHome(m_home));
    CloudServiceSettings hosts;
    // The port is part of the address on purpose: accepted_data() has a row with the same host but
    // without 8443, which must not count as the cloud. Only the official address is filled in, so
    // the cloud type has to be Official as well.
    hosts.officialUrl = QStringLiteral("https://cloud.example.test:8443");
    CloudServiceUrlManager::setSettings(hosts);
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
}

void TestStoreRecords::recordDefaults()
{
    const WidgetStore::ItemMajorData r;
    QVERIFY(r.minimumVersion.isEmpty() && r.name.isEmpty() && r.packageUuid.isEmpty());
    // The loader tests depend on this 1: a package without a "corvalen" object keeps it, while an
    // object that lacks the SDK version yields 0.
    QCOMPARE(r.sdkVersion, 1);
    QVERIFY(!r.didDownload && !r.needUpdate && r.removable && r.runnable);
    QCOMPARE(r.platform, WidgetStore::Web);
    QCOMPARE(r.extraCount, 0);
    QCOMPARE(r.extraReal, 5.0);
    QVERIFY(!r.extraTime1.isValid());
    QCOMPARE(r.feedback.score, 0);
}

void TestStoreRecords::folders()
{
    const QString downloads = WidgetStore::getDownloadFolderPath();
    // The folder path ends in exactly one slash, since the list file path and getStoredPath() are
    // formed by appending a name directly.
    QCOMPARE(downloads, OrvPaths::path(OrvPaths::Downloads) + QLatin1Char('/'));
    QVERIFY(!downloads.endsWith(QStringLiteral("//")));
    QCOMPARE(WidgetStore::getStoredPackageListFilePath(), downloads + QStringLiteral("WidgetList.json"));
    // The temporary file is named by the bare key, with no extension, so the key must be usable as
    // a file name.
    QCOMPARE(WidgetStore::getDownloadTempPath(kKey), OrvPaths::filePath(OrvPaths::Temp, kKey));
    QVERIFY(WidgetStore::getDownloadTempPath(kKey).startsWith(m_home.path()));
}

void TestStoreRecords::storedPath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    // "%20" is decoded to a blank, and both "?sig=1" and "#top" are cut off, leaving "My
    // Clock.corvalenApp".
    QTest::newRow("encoded blank, query")
        << "https://cdn.example.test/pkg/My%20Clock.corvalenApp?sig=1#top" << "My Clock.corvalenApp";
    QTest::newRow("plain") << "https://cdn.example.test/a/b.zip" << "b.zip";
    // With nothing after the last slash the name is empty, and the stored path is the download
    // folder itself, so a caller cannot take the result for a file without checking.
    QTest::newRow("no file name") << "https://cdn.example.test/a/" << "";
}

void TestStoreRecords::storedPath()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(WidgetStore::getStoredPath(url), WidgetStore::getDownloadFolderPath() + name);
}

void TestStoreRecords::cloudAddressesCarryNoToken()
{
    const QString base = QStringLiteral("https://cloud.example.test:8443");
    QCOMPARE(WidgetStore::getPackageFullList(), base + QStringLiteral("/api/v2/package/list/"));
    QCOMPARE(WidgetStore::getUserFeedbackList(), base + QStringLiteral("/api/v2/package/user/feedback/list/"));
    QCOMPARE(WidgetStore::getUserFeedbackScoreUrl(), base + QStringLiteral("/api/v2/package/feedback/score/"));
    QCOMPARE(WidgetStore::getDownloadCountIncUrl(QStringLiteral("p1")),
             base + QStringLiteral("/api/v2/package/inc_download_num/p1/"));
    // The language is the first part of the path, ahead of "widgetstore"; the package API
    // addresses above have no language.
    QCOMPARE(WidgetStore::getHotkeyProfileUrl(QStringLiteral("de")),
             base + QStringLiteral("/de/widgetstore/corvalen/hotkey_list.html/"));
    QCOMPARE(WidgetStore::getAudioProfileUrl(QStringLiteral("ja")),
             base + QStringLiteral("/ja/widgetstore/corvalen/audio_list.html/"));
    QCOMPARE(WidgetStore::getWebChannelUrl(QStringLiteral("en")),
             base + QStringLiteral("/en/widgetstore/corvalen/widget_list_web.html/?page=allpackages"));
    const QString page = WidgetStore::getEmbedWebUrl(QStringLiteral("en"), QStringLiteral("com.x.mac"),
                                                     QStringLiteral("secret-token-1"));
    // Just the beginning is compared, so further query values may follow the package id. The page
    // is printed if the check fails.
    QVERIFY2(page.startsWith(base + QStringLiteral("/en/widgetstore/corvalen/widget_detail_web.html?pkid=com.x.mac")),
             qPrintable(page));
    // The token is handed to the function but must not appear anywhere in the address.
    QVERIFY(!page.contains(QStringLiteral("secret-token-1")));
}

void TestStoreRecords::resultObjects()
{
    // Update goes into the object as the number 2. Objects compare by keys and values, so the
    // order of the entries does not matter, but an extra or missing key fails.
    QCOMPARE(WidgetStore::getProgressParams(kKey, WidgetStore::Update, 45),
             (QJsonObject{{"progressType", 2}, {"requester", kKey}, {"progress", 45}}));
    QCOMPARE(WidgetStore::getDownloadResultParams(102, 0, kKey, QStringLiteral("/t/k"), true),
             (QJsonObject{{"downloadType", 102}, {"progressType", 0}, {"requester", kKey}, {"path", "/t/k"},
                          {"success", true}}));
    QCOMPARE(WidgetStore::getRemoveParams(kKey, 1), (QJsonObject{{"progressType", 1}, {"requester", kKey}}));
    QCOMPARE(WidgetStore::getCancelParams(kKey, true), (QJsonObject{{"requester", kKey}, {"doingUpdate", true}}));
}

void TestStoreRecords::platforms_data()
{
    QTest::addColumn<QString>("packageId");
    QTest::addColumn<int>("platform");
    QTest::newRow("win") << "com.orvane.clock.win" << 1;
    QTest::newRow("mac") << "com.orvane.clock.mac" << 2;
    QTest::newRow("web") << "com.orvane.clock.web" << 3;
    // The part after the last point decides. Here it is empty, which matches neither "win" nor
    // "mac" and so gives 3, the web platform.
    QTest::newRow("win then point") << "com.orvane.clock.win." << 3;
    // Without a point the whole id counts as its last part, so a bare "win" is enough.
    QTest::newRow("no point: own last part") << "win" << 1;
    // The comparison respects case, so "WIN" falls back to web.
    QTest::newRow("upper case") << "com.orvane.clock.WIN" << 3;
    QTest::newRow("empty") << "" << 3;
}

void TestStoreRecords::platforms()
{
    QFETCH(QString, packageId);
    QFETCH(int, platform);
    QCOMPARE(int(WidgetStore::platformOf(packageId)), platform);
    const auto p = WidgetStore::Platform(platform);
    // Platform 1, which ids ending in "win" get, is the one refused; 2 and 3 pass both functions.
    QCOMPARE(WidgetStore::platformSupport(p), platform != 1);
    QCOMPARE(WidgetStore::isPlatformCompatible(p), platform != 1);
}

void TestStoreRecords::runnable_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("runnable");
    QTest::newRow("same") << "1.1.2.73" << true;
    QTest::newRow("shorter, lower") << "1.1" << true;
    QTest::newRow("one build newer") << "1.1.2.74" << false;
    // A shorter number can still be the newer one: the second part, 2 against 1, decides before
    // the missing parts matter.
    QTest::newRow("minor newer") << "1.2" << false;
}

void TestStoreRecords::runnable()
{
    QFETCH(QString, minimum);
    QFETCH(bool, runnable);
    QCOMPARE(WidgetStore::runnableOnCurrentAp(minimum), runnable);
}

void TestStoreRecords::accepted_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isKey");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fetchable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("cloud");
    // Each row packs three unrelated inputs, a key, an address and a file name, with the expected
    // answers beside them; only the address has two, fetchable and cloud. The row names list the
    // cases in that same order.
    QTest::newRow("all fine")
        << kKey << true << "https://cdn.example.test/a/p.corvalenApp" << true << "p.zip" << true << false;
    QTest::newRow("climbing key, http elsewhere, dots")
        << "../x" << false << "http://cdn.example.test/p.zip" << false << ".." << false << false;
    // Host names ignore case, so "CLOUD" still matches the configured host. The key is refused for
    // its braces alone, as the text between them is kKey.
    QTest::newRow("braced key, the cloud, dot")
        << "{" + kKey + "}" << false << "https://CLOUD.example.test:8443/p.zip" << true << "." << false << true;
    // Without a port https means 443, not 8443, so this is a different origin. It can still be
    // fetched, because https is enough for that. The key is refused because a folder part follows
    // it.
    QTest::newRow("key with folder, cloud host on another port, slash")
        << kKey + "/a" << false << "https://cloud.example.test/p.zip" << true << "a/b" << false << false;
    // Host and port match the cloud here, but the scheme is part of the origin too, and http is
    // refused even for the cloud's own host.
    QTest::newRow("empty key, cloud host over http, backslash")
        << "" << false << "http://cloud.example.test:8443/p.zip" << false << "a\\b" << false << false;
    // Upper-case hex digits are accepted, so code that compares keys cannot rely on lower case.
    // The NUL is appended as a QChar because a string literal would end at it.
    QTest::newRow("upper-case key, file scheme, NUL")
        << kKey.toUpper() << true << "file:///etc/passwd" << false << QString("a") + QChar(0) << false << false;
}

void TestStoreRecords::accepted()
{
    QFETCH(QString, key);
    QFETCH(bool, isKey);
    QFETCH(QString, url);
    QFETCH(bool, fetchable);
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QFETCH(bool, cloud);
    QCOMPARE(WidgetStore::isCloudOrigin(QUrl(url)), cloud);
    QCOMPARE(WidgetStore::isPackageKey(key), isKey);
    QCOMPARE(WidgetStore::isFetchableUrl(QUrl(url)), fetchable);
    QCOMPARE(WidgetStore::isPlainFileName(name), plain);
}

void TestStoreRecords::hintSwitches()
{
    const QString file = KxConstants::getConfigDir() + QStringLiteral("/WidgetStoreConfiguration");
    // StoreWrites::done() has to report true before the test touches the file itself, here and
    // again before the damaged content is written. Otherwise a store write still under way could
    // land on top of the change.
    QVERIFY(StoreWrites::done());
    QFile::remove(file);
    WidgetStoreSystem system;
    QVERIFY(!system.notShowInstallHint());
    QVERIFY(!system.notShowRemoveHint());
    QVERIFY(!StoreWrites::fileExists(file)); // reading writes nothing

    // Seen at once; in the file once the store writer wrote it.
    system.installHintSetting(true);
    QVERIFY(system.notShowInstallHint());
    QVERIFY(StoreWrites::fileExists(file));
    // Asked again now that the file exists, so the answer must be the same before and after the
    // write.
    QVERIFY(system.notShowInstallHint());
    QVERIFY(!system.notShowRemoveHint());
    {
        // The inner block closes this reader before the switches are changed again.
        QSettings ini(file, QSettings::IniFormat);
        QCOMPARE(ini.childGroups(), QStringList{"WIDGETSTORE"});
        QCOMPARE(ini.value(QStringLiteral("WIDGETSTORE/installHint")).toBool(), true);
        // Setting one switch writes only its own key. The other has no entry and reads as false,
        // that is, the hint is still shown.
        QVERIFY(!ini.contains(QStringLiteral("WIDGETSTORE/removeHint")));
    }
    system.removeHintSetting(true);
    // Two changes in a row, in opposite directions, must both hold: neither may bring back the
    // other's older value.
    system.installHintSetting(false);
    QVERIFY(!system.notShowInstallHint());
    QVERIFY(system.notShowRemoveHint());

    // A damaged file reads as "ask again".
    QVERIFY(StoreWrites::done());
    // A length is given because the content begins with a NUL byte, where a plain C string would
    // end. The remove switch was true just before, so reading false afterwards has to come from
    // the damaged file.
    writeFile(file, QByteArray("\x00\xff[[[WIDGETSTORE\nremoveHint=", 27));
    QVERIFY(!system.notShowRemoveHint());
    QFile::remove(file);
}

void TestStoreRecords::list_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records");

    const QByteArray u = "6a1f0c3e-8d2b-4f5a-9e7c-1b3d5f7a9c2e";
    const QByteArray v = "7b2e1d4f-9c3a-4e6b-8f1d-2c4e6a8b0d3f";
    // The address is made from the name, so a record shows by both fields which offer its content
    // came from. The extra text is raw JSON and must bring its own leading comma.
    auto pkg = [](const QByteArray& name, const QByteArray& key, const QByteArray& id, const QByteArray& extra = "") {
        return "{\"name\":\"" + name + "\",\"package_uuid\":\"" + key + "\",\"package_id\":\"" + id
               + "\",\"package_url\":\"https://cdn.example.test/" + name + ".corvalenApp\",\"version\":\"1.0\"" + extra
               + "}";
    };
    auto list = [](const QList<QByteArray>& packages) {
        // The count stays 2 however many packages follow; rows with one, three or four packages
        // show that the array decides and not this number.
        QByteArray all = "{\"count\":2,\"packages\":[";
        for (int i = 0; i < packages.size(); ++i)
            all += (i ? "," : "") + packages.at(i);
        return all + "]}";
    };
    auto rec = [](const QString& name, const QString& key, int platform, int sdk = 1, const QString& min = QString()) {
        return QStringList{name, key, QString::number(platform), QString::number(sdk), min,
                           "https://cdn.example.test/" + name + ".corvalenApp", "1.0"}
            .join(QLatin1Char('|'));
    };
    const QString U = QString::fromLatin1(u);
    const QString V = QString::fromLatin1(v);

    // Two offers with one key, for win and mac, become a single record for platform 3 with the
    // content of the mac offer, C. It keeps the place of A, where the key first occurred, and so
    // stands before B.
    QTest::newRow("win then mac: second's content")
        << list({pkg("A", u, "c.a.win"), pkg("B", v, "c.b.mac"), pkg("C", u, "c.c.mac")})
        << QStringList{rec("C", U, 3), rec("B", V, 2)};
    QTest::newRow("mac then win: first's content")
        << list({pkg("A", u, "c.a.mac"), pkg("C", u, "c.c.win"), pkg("B", v, "c.b.web")})
        << QStringList{rec("A", U, 3), rec("B", V, 3)};
    // Key v occurs first, so its record leads although its mac offer, B2, comes last in the file.
    // Both pairs merge to platform 3, again with the mac content whichever offer came first.
    QTest::newRow("three offers, order of first occurrence")
        << list({pkg("B", v, "c.b.win"), pkg("A", u, "c.a.mac"), pkg("A2", u, "c.a.win"), pkg("B2", v, "c.b.mac")})
        << QStringList{rec("B2", V, 3), rec("A", U, 3)};
    // Offered for win alone, this key still gives platform 3, whereas the ordinary key in the next
    // row gives 1 for the same kind of offer.
    QTest::newRow("fixed package offered for win")
        << list({pkg("F", "f00aded2-e173-45c4-b372-5080d3cd5cb4", "c.f.win")})
        << QStringList{rec("F", "f00aded2-e173-45c4-b372-5080d3cd5cb4", 3)};
    QTest::newRow("no corvalen: SDK 1")
        << list({pkg("A", u, "c.a.win")}) << QStringList{rec("A", U, 1)};
    // Once the object has an entry, a missing SDK version is read as 0 and the default of 1 is
    // lost.
    QTest::newRow("corvalen with the minimum only: SDK 0")
        << list({pkg("A", u, "c.a.mac", ",\"corvalen\":{\"MinimumVersion\":\"1.2\"}")})
        << QStringList{rec("A", U, 2, 0, "1.2")};
    QTest::newRow("corvalen complete")
        << list({pkg("A", u, "c.a", ",\"corvalen\":{\"MinimumVersion\":\"1.0.1\",\"SDKVersion\":2}")})
        << QStringList{rec("A", U, 3, 2, "1.0.1")};
    // An empty object counts as no object at all, so the SDK version stays 1.
    QTest::newRow("empty corvalen keeps the defaults")
        << list({pkg("A", u, "c.a", ",\"corvalen\":{}")}) << QStringList{rec("A", U, 3)};
    // The tab is a raw character in the file, and blanks are reduced inside quoted values as well.
    // The address changes along with the name because pkg() puts the name into it.
    QTest::newRow("tab and blanks in a value read as one blank")
        << list({pkg("My\tClock  Face", u, "c.a")})
        << QStringList{QStringList{"My Clock Face", U, "3", "1", "", "https://cdn.example.test/My Clock Face.corvalenApp",
                                   "1.0"}
                           .join(QLatin1Char('|'))};
    // A number as name and an array as key read as empty, and the SDK version "2", being a string,
    // reads as 0 and not 2. The three elements of the array come to one record.
    QTest::newRow("wrong types give default records")
        << QByteArray("{\"packages\":[{\"name\":5,\"package_uuid\":[],\"corvalen\":{\"SDKVersion\":\"2\"}},1,\"x\"]}")
        << QStringList{"||3|0|||"};
    QTest::newRow("no packages key") << QByteArray("{\"results\":[]}") << QStringList();
    QTest::newRow("packages not an array") << QByteArray("{\"packages\":{\"a\":1}}") << QStringList();
    QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // Forty characters end inside the key "package_uuid" of the first package: the opening takes
    // 23, and 17 more reach "pack". A broken file gives an empty list and not a partial record.
    QTest::newRow("truncated") << list({pkg("A", u, "c.a")}).left(40) << QStringList();
}

void TestStoreRecords::list()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    // All rows write to the same path, so writeFile() must truncate, or the rest of a longer
    // earlier list would follow a shorter one.
    const QString path = m_home.filePath(QStringLiteral("WidgetList.json"));
    writeFile(path, content);
    QStringList got;
    for (const WidgetStore::ItemMajorData& r : WidgetStoreDataLoader().getList(path))
        got << describe(r);
    QCOMPARE(got, records);
}

void TestStoreRecords::listFileMissingOrUnreadable()
{
    WidgetStoreDataLoader loader;
    QVERIFY(loader.getList(m_home.filePath(QStringLiteral("missing.json"))).isEmpty());
    QVERIFY(loader.getContent(m_home.filePath(QStringLiteral("missing.json"))).isEmpty());
    QVERIFY(loader.getList(m_home.path()).isEmpty()); // a folder cannot be read
    const QString path = m_home.filePath(QStringLiteral("text.json"));
    // Blanks at both ends go, and each inner run becomes one: tab, vertical tab and form feed
    // after the colon turn into a single blank, and so do the two blanks inside "x  y".
    writeFile(path, " \r\n{ \"a\" :\t\v\f\"x  y\" }\n\n");
    QCOMPARE(loader.getContent(path), QStringLiteral("{ \"a\" : \"x y\" }"));
}

QTEST_GUILESS_MAIN(TestStoreRecords)
#include "tst_store_records.moc"
