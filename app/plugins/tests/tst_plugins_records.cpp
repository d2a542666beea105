// Package records (reading and writing rules) and the built-in package list
// with its stored copy package.repo.

#include "plugins/builtin/BuiltInPackageRepository.h"
#include "plugins/builtin/BuiltInSystemPrivate.h"

#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

using namespace BuiltInSystemPrivate;

// QFETCH and addColumn carry values in a QVariant, which needs both records registered as
// metatypes. The macro must stand at global scope and before the first table that uses the types.
Q_DECLARE_METATYPE(BuiltInSystemPrivate::PackageInfo)
Q_DECLARE_METATYPE(BuiltInSystemPrivate::WidgetInfo)

namespace {

// Text that is no JSON object gives an empty object and no error, so a typo in a raw string shows
// up only as missing keys in the record read.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A record with every field set, to see what a read keeps.
PackageInfo fullPackage()
{
    PackageInfo p;
    p.category = "com.orvane.full";
    p.icon = "icon.png";
    p.title = "LAB_FULL";
    // A fresh record is enabled, so false here shows whether a reader touched the field or left it
    // alone.
    p.enabled = false;
    // Filled by position: source, minVersion, versionCode, versionName, provider. Reordering the
    // struct would shift these values without a word from the compiler where the types still fit.
    p.library = {"Full", 3, 9, "1.0.9", "full"};
    p.dependency = {"Prog", "4.1.70.1", "10", "11.0", "1.1.2.48", 4};
    WidgetInfo w;
    w.category = "com.orvane.full.a";
    w.title = "A";
    w.width = 2;
    w.height = 4;
    w.type = "widgets";
    w.layouts = {{"l1.svg", "Multi Layout - 1", 2, 4}, {"l2.svg", "Multi Layout - 2", 2, 2}};
    w.onlyMultiAction = true;
    // The first widget carries two layouts and is the starting record of widgetReading(). The
    // second is a plain default, which writing() uses to see what is left out for a widget without
    // layouts.
    p.subnode = {w, WidgetInfo{}};
    return p;
}

QString repoPath()
{
    return OrvPaths::filePath(OrvPaths::Dlls, "package.repo");
}

// The list on the disk, once the store writer has written what it was given.
QJsonArray storedList()
{
    // Waiting comes first, since a queued write would leave the old text on the disk. A file that
    // cannot be opened, or holds no array, gives an empty array, so a size check on the result
    // fails with 0.
    StoreWrites::done();
    QFile file(repoPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Written as another program would, after the program's own writes.
void writeStored(const QByteArray& text)
{
    // A write still queued could land after this text and replace it, so the queue is drained
    // before the file is opened.
    StoreWrites::done();
    // init() removes the folder before each case, so it has to be made again here.
    QDir().mkpath(OrvPaths::path(OrvPaths::Dlls));
    QFile file(repoPath());
    // A failed QVERIFY marks the test as failed but returns from this helper only; the calling
    // test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text reaches the disk when the QFile goes out of scope, so a repository built after this
    // call reads all of it.
    file.write(text);
}

QStringList categories(const QList<PackageInfo>& list)
{
    QStringList ids;
    for (const PackageInfo& p : list)
        ids.append(p.category);
    return ids;
}

// Positions matter to the tests below: audio.control is first, slobs is last, and twitch is at
// index 8, where changes() looks for it in the stored array. A new package in the middle moves
// that index.
const QStringList kDefaultOrder{
    "com.orvane.audio.control", "com.orvane.multiaction", "com.orvane.orvaneMixer", "com.orvane.system",
    "com.orvane.strimora", "com.orvane.optivo", "com.orvane.obsStudio", "com.orvane.youtube",
    "com.orvane.twitch", "com.orvane.spotify", "com.orvane.slobs",
};

} // namespace

// Qt Test runs the private slots in the order declared and calls init() before each one, and
// before each row of a table. Each case therefore starts without a stored list and builds its own
// repositories; only the temporary home is shared.
class TestPluginsRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // records
    void packageReading_data();
    void packageReading();
    void widgetReading_data();
    void widgetReading();
    void writing();
    void roundTrip();

    // repository
    void firstStart();
    void defaultListContent();
    void storedElement_data();
    void storedElement();
    void storedListOrderAndUnknown();
    void badStoredList_data();
    void badStoredList();
    void unwritableStoredList();
    void changes();

private:
    // One home for the whole run. It is deleted with the test object, so it must be a member and
    // not a local of initTestCase().
    QTemporaryDir m_home;
};

void TestPluginsRecords::initTestCase()
{
    // This has to succeed before any OrvPaths call is made by a test. If it fails, Qt Test skips
    // the test functions, so they do not run against another folder.
    QVERIFY(useTemporaryHome(m_home));
}

void TestPluginsRecords::init()
{
    // No write of the case before lands in this one's folder.
    QVERIFY(StoreWrites::done());
    // Removes the whole folder and not just the file, because unwritableStoredList() leaves a
    // directory at the file's path.
    QDir(OrvPaths::path(OrvPaths::Dlls)).removeRecursively();
}

void TestPluginsRecords::packageReading_data()
{
    QTest::addColumn<QJsonObject>("json");
    // The record as it is before the read. fromJson() changes a record in place, so a row can show
    // which old values survive by starting from a full one.
    QTest::addColumn<PackageInfo>("start");
    QTest::addColumn<PackageInfo>("expected");

    PackageInfo onlyCategory;
    onlyCategory.category = "com.orvane.x";
    QTest::newRow("only category") << parse(R"({"category": "com.orvane.x"})") << PackageInfo{} << onlyCategory;

    // A dependency that is no object resets provider and minSdk only; missing
    // "library" and "subnode" keep theirs; every other key is read.
    PackageInfo kept = fullPackage();
    kept.category = "com.orvane.x";
    kept.icon.clear();
    kept.title.clear();
    kept.enabled = true;
    kept.dependency.provider.clear();
    kept.dependency.minSdk = 0;
    QTest::newRow("dependency string") << parse(R"({"category": "com.orvane.x", "dependency": "Optivo"})")
                                       << fullPackage() << kept;
    QTest::newRow("dependency missing") << parse(R"({"category": "com.orvane.x"})") << fullPackage() << kept;

    // Values of the wrong JSON type read as the reader's defaults; nested
    // values of the wrong type leave their fields alone.
    PackageInfo wrongTypes = fullPackage();
    wrongTypes.category.clear();
    wrongTypes.icon.clear();
    wrongTypes.title.clear();
    wrongTypes.enabled = true;
    // Here the dependency is an object, so all its fields are read: the missing ones become empty
    // and the text "4" gives 0 for minSdk. The library text and the subnode object are passed
    // over, and the full record's values stay.
    wrongTypes.dependency = {};
    QTest::newRow("wrong types")
        << parse(R"({"category": 5, "icon": null, "title": ["t"], "enabled": "no", "library": "Full",
                     "subnode": {"category": "a"}, "dependency": {"minSdk": "4"}})")
        << fullPackage() << wrongTypes;

    // Integers: fractions, texts and values outside 32 bits give the default.
    PackageInfo numbers;
    numbers.library.source = "Lib";
    // A negative number is kept as it is. versionCode is not set here because 3000000000 is above
    // 2147483647 and falls back to the default, whereas minSdk is exactly at that limit and is
    // read.
    numbers.library.minVersion = -5;
    numbers.dependency.minSdk = 2147483647;
    QTest::newRow("integers")
        << parse(R"({"library": {"source": "Lib", "minVersion": -5, "versionCode": 3000000000},
                     "dependency": {"minSdk": 2147483647}})")
        << PackageInfo{} << numbers;

    // A new list replaces the old; elements start from fresh records, and an
    // element that is no object reads as an empty one.
    PackageInfo replaced = fullPackage();
    replaced.category.clear();
    replaced.icon.clear();
    replaced.title.clear();
    replaced.enabled = true;
    replaced.dependency.provider.clear();
    replaced.dependency.minSdk = 0;
    WidgetInfo sized;
    sized.category = "a";
    // A missing supportMultiAction reads as false while a fresh record has true, so it must be set
    // by hand. Width 2.5 and height "2" are no integers and give the fresh record's size, so they
    // are not set.
    sized.supportMultiAction = false;
    WidgetInfo empty;
    empty.supportMultiAction = false;
    replaced.subnode = {sized, empty};
    QTest::newRow("subnode replaced")
        << parse(R"({"subnode": [{"category": "a", "width": 2.5, "height": "2"}, 7]})") << fullPackage() << replaced;
    // An empty array clears the old list, unlike a missing key, which keeps it. The other expected
    // fields are the same as in the row before.
    replaced.subnode.clear();
    QTest::newRow("subnode emptied") << parse(R"({"subnode": []})") << fullPackage() << replaced;
}

void TestPluginsRecords::packageReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(PackageInfo, start);
    QFETCH(PackageInfo, expected);
    // Reads into start itself, which from here on holds the result.
    fromJson(json, start);
    // Single fields are compared before the whole record because the final QVERIFY can only say
    // that something differs, not what.
    QCOMPARE(start.category, expected.category);
    QCOMPARE(start.enabled, expected.enabled);
    QCOMPARE(start.library, expected.library);
    QCOMPARE(start.dependency, expected.dependency);
    QCOMPARE(start.subnode.size(), expected.subnode.size());
    QVERIFY(start == expected);
}

void TestPluginsRecords::widgetReading_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<WidgetInfo>("expected");

    // There is no start column: widgetReading() builds this same widget again, so the two places
    // must stay in step.
    const WidgetInfo start = fullPackage().subnode.first();
    WidgetInfo keeps = start;
    keeps.category = "c";
    keeps.title.clear();
    keeps.type.clear();
    // The size goes from 2 x 4 back to 1 x 1, the reader's value for missing numbers. The two
    // layouts stay, since only an array replaces them.
    keeps.width = 1;
    keeps.height = 1;
    keeps.supportMultiAction = false; // missing reads false, unlike the record's default
    keeps.onlyMultiAction = false;
    QTest::newRow("layouts missing") << parse(R"({"category": "c"})") << keeps;
    QTest::newRow("layouts not an array") << parse(R"({"category": "c", "layouts": {"w": 3}})") << keeps;

    WidgetInfo emptied = keeps;
    emptied.layouts.clear();
    QTest::newRow("layouts emptied") << parse(R"({"category": "c", "layouts": []})") << emptied;

    WidgetInfo read = keeps;
    read.width = 3;
    read.height = 2;
    read.supportMultiAction = true;
    // In the first layout, 1.5 and the text "1" both fall back to 1. The element "x" is no object
    // and still takes a place, as a default layout. The height 2.0 above is a whole number and
    // reads as 2.
    read.layouts = {{"", "Multi Layout - 1", 1, 1}, {}};
    QTest::newRow("layouts read")
        << parse(R"({"category": "c", "width": 3, "height": 2.0, "supportMultiAction": true,
                     "layouts": [{"title": "Multi Layout - 1", "w": 1.5, "h": "1"}, "x"]})")
        << read;
}

void TestPluginsRecords::widgetReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(WidgetInfo, expected);
    WidgetInfo widget = fullPackage().subnode.first();
    fromJson(json, widget);
    QCOMPARE(widget.layouts, expected.layouts);
    QVERIFY(widget == expected);
}

void TestPluginsRecords::writing()
{
    PackageInfo appOnly;
    appOnly.category = "com.orvane.app";
    appOnly.library.versionCode = 5; // without a source: not written
    const QJsonObject written = toJson(appOnly);
    QVERIFY(!written.contains("library"));
    QVERIFY(!written.contains("subnode"));
    // Neither this record nor the full one sets anything for "removable", yet the key is written
    // as false for both.
    QCOMPARE(written.value("removable"), QJsonValue(false));
    QCOMPARE(written.value("enabled"), QJsonValue(true));
    // Unlike the library, the dependency is written even when all of it is empty. The comparison
    // does not depend on key order.
    QCOMPARE(written.value("dependency").toObject(),
             parse(R"({"provider": "", "minVersion": "", "win": "", "mac": "", "minApp": "", "minSdk": 0})"));

    const PackageInfo full = fullPackage();
    const QJsonObject fullJson = toJson(full);
    QCOMPARE(fullJson.value("removable"), QJsonValue(false));
    QCOMPARE(fullJson.value("library").toObject(),
             parse(R"({"source": "Full", "minVersion": 3, "versionCode": 9, "versionName": "1.0.9", "provider": "full"})"));
    const QJsonArray subnode = fullJson.value("subnode").toArray();
    QCOMPARE(subnode.size(), 2);
    QCOMPARE(subnode.at(0).toObject().value("layouts").toArray().at(1).toObject(),
             parse(R"({"icon": "l2.svg", "title": "Multi Layout - 2", "w": 2, "h": 2})"));
    QVERIFY(!subnode.at(1).toObject().contains("layouts"));
    // QJsonObject::keys() returns the keys sorted, so this list has to be alphabetical. It also
    // shows that the other keys are written even when their values are defaults.
    QCOMPARE(subnode.at(1).toObject().keys(),
             (QStringList{"category", "height", "icon", "menu_icon", "onlyMultiAction", "subtitle",
                          "supportMultiAction", "title", "type", "width"}));
}

void TestPluginsRecords::roundTrip()
{
    const PackageInfo full = fullPackage();
    // The target must be a fresh record. Empty "layouts" lists are left out when writing and a
    // missing key keeps the old value, so reading into a used record could leave old layouts
    // behind.
    PackageInfo back;
    fromJson(toJson(full), back);
    QVERIFY(back == full);

    // A package without library source loses the other library fields.
    PackageInfo appOnly = full;
    appOnly.library.source.clear();
    PackageInfo appBack;
    // The missing source keeps the whole "library" object out of the JSON, so versionCode 9 and
    // versionName "1.0.9" do not come back either.
    fromJson(toJson(appOnly), appBack);
    QCOMPARE(appBack.library, LibraryInfo{});
    appOnly.library = {};
    QVERIFY(appBack == appOnly);
}

void TestPluginsRecords::firstStart()
{
    // The expected message must be announced before the constructor runs, because loading happens
    // there. The test also fails if the message never comes.
    QTest::ignoreMessage(QtDebugMsg, "Use repo package list.");
    BuiltInPackageRepository repository;

    QVERIFY(StoreWrites::done());
    QFile file(repoPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Together with the next check this pins the compact JSON form: one line, with no space after
    // the colons. It holds as long as no text in the list contains ": ".
    QVERIFY(!text.contains('\n'));
    QVERIFY(!text.contains(": "));
    const QJsonArray stored = QJsonDocument::fromJson(text).array();
    QCOMPARE(stored.size(), 11);
    QStringList ids;
    for (const QJsonValue& element : stored) {
        ids.append(element.toObject().value("category").toString());
        QCOMPARE(element.toObject().value("enabled"), QJsonValue(true));
    }
    QCOMPARE(ids, kDefaultOrder);
    QCOMPARE(categories(repository.list()), kDefaultOrder);
}

void TestPluginsRecords::defaultListContent()
{
    BuiltInPackageRepository repository;
    const QList<PackageInfo> list = repository.list();
    QStringList actions;
    for (const PackageInfo& p : list) {
        QCOMPARE(p.icon, QStringLiteral(":/images/Zd77_Appicon_128.png"));
        for (const WidgetInfo& w : p.subnode) {
            actions.append(w.category);
            QVERIFY2(w.menu_icon.startsWith(":/images/"), qPrintable(w.category));
        }
        // Each default package has either a library or its own actions, never both and never
        // neither. The check of stored elements against the list relies on telling these two kinds
        // apart.
        QCOMPARE(p.hasLibrary(), p.subnode.isEmpty());
    }
    // Actions are gathered in package order and then in subnode order, so the total and the two
    // ends catch an action that was lost, added or moved at either end.
    QCOMPARE(actions.size(), 22);
    QCOMPARE(actions.first(), QStringLiteral("com.orvane.system.input"));
    QCOMPARE(actions.last(), QStringLiteral("com.orvane.system.webview"));

    const PackageInfo mixer = repository.query("com.orvane.orvaneMixer");
    QCOMPARE(mixer.title, QStringLiteral("LAB_SIDEBAR_GROUP_AM"));
    // The actions of this package are checked by index (0, 5, 16, 17 and 18), so inserting one in
    // between means adjusting the numbers here. The category check tells whether 17 still points
    // at the right one.
    const WidgetInfo dashboard = mixer.subnode.at(17);
    QCOMPARE(dashboard.category, QStringLiteral("com.orvane.mixer.mixer.volumes"));
    QCOMPARE(dashboard.subtitle, QString());
    QCOMPARE(QSize(dashboard.width, dashboard.height), QSize(5, 3));
    QCOMPARE(dashboard.layouts.size(), 3);
    QCOMPARE(QSize(dashboard.layouts.at(1).w, dashboard.layouts.at(1).h), QSize(1, 3));
    const WidgetInfo webView = mixer.subnode.at(18);
    QCOMPARE(webView.layouts.size(), 6);
    QCOMPARE(webView.layouts.at(5).title, QStringLiteral("Multi Layout - 6"));
    QCOMPARE(QSize(webView.layouts.at(5).w, webView.layouts.at(5).h), QSize(5, 4));
    QCOMPARE(mixer.subnode.at(16).subtitle, QStringLiteral("LAB_GROUP_BACK_TITLE"));
    QVERIFY(mixer.subnode.at(0).supportMultiAction);     // monitor
    QVERIFY(!mixer.subnode.at(5).supportMultiAction);    // hot-key profile switch

    // value(0) gives a default widget if the list is empty. Its onlyMultiAction is false, so the
    // test then fails cleanly, where at(0) would assert.
    const WidgetInfo delay = repository.query("com.orvane.multiaction").subnode.value(0);
    QVERIFY(delay.supportMultiAction && delay.onlyMultiAction);

    const PackageInfo strimora = repository.query("com.orvane.strimora");
    QCOMPARE(strimora.library, (LibraryInfo{"Strimora4", 14, 0, "", "strimora"}));
    QCOMPARE(strimora.dependency.provider, QStringLiteral("Strimora4"));
    QCOMPARE(strimora.dependency.minVersion, QStringLiteral("4.7.44.1"));
    QCOMPARE(repository.query("com.orvane.system").library.provider, QString());
    QCOMPARE(repository.query("com.orvane.spotify").library.minVersion, 18);
}

void TestPluginsRecords::storedElement_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("enabled");
    // An empty text means that no message is expected for the row.
    QTest::addColumn<QString>("warning");

    // The stored title, minVersion 1 and versionCode 2 are decoys: storedElement() expects the
    // list's own title and 23 and 0 for the numbers. Only the enabled state may come from the
    // file.
    QTest::newRow("disabled library package")
        << QByteArray(R"({"category": "com.orvane.twitch", "title": "Old", "enabled": false,
                          "library": {"source": "BridgeTwitch", "versionCode": 2, "minVersion": 1}})")
        << "com.orvane.twitch" << false << QString();
    QTest::newRow("disabled application package")
        << QByteArray(R"({"category": "com.orvane.multiaction", "enabled": false})") << "com.orvane.multiaction"
        << false << QString();
    QTest::newRow("no enabled key")
        << QByteArray(R"({"category": "com.orvane.twitch", "library": {"source": "BridgeTwitch"}})")
        << "com.orvane.twitch" << true << QString();
    // An element counts only if it has a library exactly when the default package has one. Here
    // the kinds differ, so the stored false is dropped with the warning and the package stays
    // enabled. The next row is the reverse case.
    QTest::newRow("library where the list has none")
        << QByteArray(R"({"category": "com.orvane.multiaction", "enabled": false, "library": {"source": "X"}})")
        << "com.orvane.multiaction" << true << "Ignore legacy repo. \"com.orvane.multiaction\"";
    QTest::newRow("no library where the list has one")
        << QByteArray(R"({"category": "com.orvane.twitch", "enabled": false})") << "com.orvane.twitch" << true
        << "Ignore legacy repo. \"com.orvane.twitch\"";
}

void TestPluginsRecords::storedElement()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, category);
    QFETCH(bool, enabled);
    QFETCH(QString, warning);

    // The stored list holds just this one element; the packages it does not name come from the
    // default list.
    writeStored("[" + element + "]");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    {
        // The inner block ends this repository before the second one is built, so the state can
        // pass between them only through the store and not through a shared object.
        BuiltInPackageRepository repository;
        QCOMPARE(repository.query(category).enabled, enabled);
        repository.save(); // as the plug-in system does after loading
    }
    // The state survives a restart; the data comes from the default list.
    BuiltInPackageRepository restarted;
    const PackageInfo record = restarted.query(category);
    QCOMPARE(record.enabled, enabled);
    if (category == "com.orvane.twitch") {
        QCOMPARE(record.title, QStringLiteral("LAB_SIDEBAR_GROUP_TW"));
        QCOMPARE(record.library, (LibraryInfo{"BridgeTwitch", 23, 0, "", "twitch"}));
    }
}

void TestPluginsRecords::storedListOrderAndUnknown()
{
    // The stored order is the reverse of the default one, with slobs first and audio.control last.
    // Slobs carries a library and audio.control does not, as the list requires, so both disabled
    // states are taken over. No message is announced for the element with the empty category.
    writeStored(R"([{"category": "com.orvane.slobs", "enabled": false, "library": {"source": "BridgeStreamlabs"}},
                    {"category": "com.orvane.gone", "enabled": false},
                    {"category": "", "enabled": false},
                    {"category": "com.orvane.audio.control", "enabled": false}])");
    QTest::ignoreMessage(QtWarningMsg, "Found in repo but not supported anymore. \"com.orvane.gone\"");
    BuiltInPackageRepository repository;
    const QList<PackageInfo> list = repository.list();
    QCOMPARE(categories(list), kDefaultOrder);
    QVERIFY(!list.first().enabled);
    QVERIFY(!list.last().enabled);
    QVERIFY(!repository.contains("com.orvane.gone"));

    // load() does not write; the next save drops the unknown element.
    QCOMPARE(storedList().size(), 4);
    // Until here the file still has the four elements written above. Saving writes the full list
    // of 11 in default order, so audio.control, stored last before, is now the first element and
    // still disabled.
    repository.save();
    const QJsonArray stored = storedList();
    QCOMPARE(stored.size(), 11);
    QCOMPARE(stored.first().toObject().value("enabled"), QJsonValue(false));
    QVERIFY(!QJsonDocument(stored).toJson().contains("com.orvane.gone"));
}

void TestPluginsRecords::badStoredList_data()
{
    // The file exists and can be opened in all three rows, but none of them yields an array with
    // elements. The object row holds a well-formed list under a key, and it is not looked for
    // there: twitch stays enabled.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("garbage") << QByteArray("\x01{not json[");
    QTest::newRow("object") << QByteArray(R"({"built_in": [{"category": "com.orvane.twitch", "enabled": false}]})");
    QTest::newRow("empty") << QByteArray();
}

void TestPluginsRecords::badStoredList()
{
    QFETCH(QByteArray, text);
    writeStored(text);
    // The path depends on the temporary home, so only its end is matched.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^No built-in package list\\. \".*package\\.repo\"$"));
    BuiltInPackageRepository repository;
    for (const PackageInfo& p : repository.list())
        QVERIFY(p.enabled);
    // A bad file does not block later saves; it is replaced by the full list.
    repository.save();
    QCOMPARE(storedList().size(), 11);
}

void TestPluginsRecords::unwritableStoredList()
{
    // A folder where the file should be: nothing can be read or written.
    QVERIFY(QDir().mkpath(repoPath()));
    // A different message from the one for bad content: here the file cannot be opened at all. The
    // default list is still loaded.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^No repo found\\."));
    BuiltInPackageRepository repository;
    QCOMPARE(repository.list().size(), 11);
    // A failed write is reported twice, by the store writer and by the repository's save. Both
    // must be announced before enable(), which starts the write.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OrvStoreWriter\\] cannot write"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[BuiltInPackageRepository::save\\] cannot write"));
    repository.enable("com.orvane.twitch", false);
    // Waits for the failed write, so that both warnings arrive while this test still expects them.
    QVERIFY(StoreWrites::done());
    // The change stays in memory although it could not be stored, so the running program follows
    // it until it ends.
    QVERIFY(!repository.query("com.orvane.twitch").enabled);
    QVERIFY(QFileInfo(repoPath()).isDir());
}

void TestPluginsRecords::changes()
{
    BuiltInPackageRepository repository;

    // Unknown categories change nothing and write nothing.
    QVERIFY(StoreWrites::done());
    // The constructor has written the default list, and the wait above makes sure that this write
    // is over. With the file gone, one that turns up later can only come from the three calls
    // below.
    QVERIFY(QFile::remove(repoPath()));
    PackageInfo unknown;
    unknown.category = "com.orvane.unknown";
    repository.update(unknown);
    repository.remove("com.orvane.unknown");
    repository.enable("com.orvane.unknown", false);
    QVERIFY(StoreWrites::done());
    QVERIFY(StoreWrites::fileAbsent(repoPath()));
    QVERIFY(!repository.contains("com.orvane.unknown"));
    // An unknown category gives a default record, which is enabled. A caller that must tell it
    // from a real package has to look at the empty category or ask contains().
    const PackageInfo fresh = repository.query("com.orvane.unknown");
    QVERIFY(fresh.category.isEmpty());
    QVERIFY(fresh.enabled);

    // update takes the refreshable fields only, and saves.
    PackageInfo refreshed = fullPackage();
    refreshed.category = "com.orvane.twitch";
    refreshed.enabled = true;
    repository.update(refreshed);
    PackageInfo twitch = repository.query("com.orvane.twitch");
    QCOMPARE(twitch.title, refreshed.title);
    QCOMPARE(twitch.icon, refreshed.icon);
    // From the library only versionCode 9 and versionName "1.0.9" are taken; source, minVersion 23
    // and provider stay as the list has them, against "Full", 3 and "full" in the update.
    QCOMPARE(twitch.library, (LibraryInfo{"BridgeTwitch", 23, 9, "1.0.9", "twitch"}));
    // From the dependency only minVersion is taken. The provider "Prog", minSdk 4 and the other
    // texts of the update are left out.
    QCOMPARE(twitch.dependency, (DependencyInfo{"", "4.1.70.1", "", "", "", 0}));
    QCOMPARE(twitch.subnode, refreshed.subnode);
    // Index 8 is twitch in the default order. storedList() waits for the write, so this shows that
    // update() saved without a separate save().
    QCOMPARE(storedList().at(8).toObject().value("subnode").toArray().size(), 2);

    // remove switches off and empties the actions; the package stays.
    repository.remove("com.orvane.twitch");
    twitch = repository.query("com.orvane.twitch");
    QVERIFY(!twitch.enabled);
    QVERIFY(twitch.subnode.isEmpty());
    // The record has to stay in the list so that enable() can find it again and its disabled state
    // can be stored.
    QCOMPARE(repository.list().size(), 11);
    QCOMPARE(storedList().at(8).toObject().value("enabled"), QJsonValue(false));
    repository.enable("com.orvane.twitch", true);
    QCOMPARE(storedList().at(8).toObject().value("enabled"), QJsonValue(true));

    // insert: found by lookups, never listed or stored.
    PackageInfo extra;
    extra.category = "com.orvane.extra";
    extra.title = "Extra";
    repository.insert(extra);
    QVERIFY(repository.contains("com.orvane.extra"));
    QCOMPARE(repository.query("com.orvane.extra").title, QStringLiteral("Extra"));
    repository.save();
    // Even after a save the list and the file hold only the 11 built-in packages, so an inserted
    // package has to be inserted again after a restart.
    QVERIFY(!categories(repository.list()).contains("com.orvane.extra"));
    QCOMPARE(storedList().size(), 11);

    PackageInfo nameless;
    nameless.title = "Nameless";
    // The category is the key for lookups, so a package without one is refused; the title is all
    // the message has to name it by. The last check makes sure that nothing was filed under an
    // empty key.
    QTest::ignoreMessage(QtCriticalMsg, "No category! Ignore this package. \"Nameless\"");
    repository.insert(nameless);
    QVERIFY(!repository.contains(QString()));
}

// Runs with a QCoreApplication only, so no display is needed. The .moc file has to be included
// below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestPluginsRecords)
#include "tst_plugins_records.moc"
