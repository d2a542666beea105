// The SDK v2 package manifest (reader, translation, path rule), the package
// validator, and the local package validator with the real checker, over
// package folders written by the tests.

#include "plugins/packages/LocalPackageValidator.h"
#include "plugins/packages/PackageValidator.h"
#include "plugins/packagesystem/PackageConfig.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The running OS and app versions that most checks receive. The data rows are chosen around them:
// the complete manifest asks for OS 12.0 and app 1.1.0 and passes, while "15" and "1.2" in single
// rows are too new. Changing either value can flip those rows.
const QString kOs = QStringLiteral("14.2");
const QString kApp = QStringLiteral("1.1.2.73");

// Creates the parent folders first, because QFile::open does not, and names such as "bin/sample"
// or "lang/en.json" need them. A second call for the same path replaces the old content.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// Text that is not valid JSON, or whose top level is not an object, gives an empty object. A typo
// in a manifest literal therefore shows up as missing fields, not as a parse error.
QJsonObject parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Collects the codes of results 1 to count in the order they were recorded. Reading uses the
// results up: a number that was read once answers 3015 afterwards. A test that also needs the
// subject or detail must run the check again on a second validator.
QList<int> codes(PackageValidator& validator, int count)
{
    QList<int> found;
    for (int i = 1; i <= count; ++i)
        found.append(validator.queryResult(i).code);
    return found;
}

} // namespace

// Qt Test runs the private slots in declaration order; a slot ending in _data fills the rows for
// the slot it is named after. Most validator tests follow one path: write the complete package to
// m_root, change one thing in an in-memory copy of the manifest, pass that copy to
// PackageValidator and compare the codes. The manifest on disk stays unchanged and matters only to
// LocalPackageValidator, which is given just a folder.
class TestPackagesManifest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and before each data row, so rows do not see each other's files in
    // m_root.
    void init();

    void reader_data();
    void reader();
    void translation();
    void resolve_data();
    void resolve();
    void pathInside();

    void emptyManifest();
    void singleRules_data();
    void singleRules();
    void layoutSizes_data();
    void layoutSizes();
    void versions_data();
    void versions();
    void translations();
    void pathsLeadingOut_data();
    void pathsLeadingOut();

    void localValidatorWithRealChecker();

private:
    // One temporary folder for the whole run, deleted with the test object. Files placed directly
    // in it, such as outside.png, lie beside the package folders and are shared between rows.
    QTemporaryDir m_dir;
    // The package folder of the current row, set by init() and without a trailing slash. The _data
    // slots run before init() for their rows, so they cannot use it and write "<root>" instead.
    QString m_root;
};

// Defined after the test class, whose declaration the meta-object compiler
// reads before any raw string.
namespace {

// A manifest that passes every rule, with the files it names.
QJsonObject completeManifest()
{
    // Returns a new object on each call, so a test may change its copy freely. The package UUID is
    // the subject expected in package errors, and the widget UUID is the key that translation
    // files use. The two states matter to translations(), which compares their number with that of
    // the language file.
    return parse(R"({
        "UUID": "com.orvane.sample", "Name": "Sample", "Description": "A sample", "Author": "Orvane",
        "Version": "1.0.0", "URL": "https://example.com", "Icon": "icon.png",
        "Runtime": {"mac": {"type": "bin", "target": "bin/sample", "MinimumVersion": "12.0"}},
        "CorvalenApp": {"SDKVersion": 2, "MinimumVersion": "1.1.0"},
        "Widgets": [{"UUID": "com.orvane.sample.w", "Name": "W", "Tooltip": "t", "Icon": "w.png",
                     "IconEditable": true, "TitleEditable": true, "TitleViewEditable": false,
                     "MultiActionSupported": true,
                     "States": [{"Image": "s0.png", "Title": "Off"}, {"Image": "s1.png", "Title": "On"}],
                     "Layouts": [{"Title": "Small", "Icon": "l.png", "Width": 1, "Height": 1}]}]
    })");
}

// The file list must match the paths in completeManifest(): without icon.png, for example, the
// otherwise complete package would give 2006. One byte is enough content, since these checks pass
// without a real image or program.
void writeCompletePackage(const QString& folder)
{
    for (const char* name : {"icon.png", "bin/sample", "w.png", "s0.png", "s1.png", "l.png"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    writeFile(folder + QStringLiteral("/PackageConfig.json"), QJsonDocument(completeManifest()).toJson());
}

} // namespace

void TestPackagesManifest::init()
{
    // Builds a folder name from the test and its row: row "SDKVersion 2" of reader gives
    // "pkg-reader-SDKVersion_2". A test without rows has no data tag, so its name just ends in
    // "-".
    m_root = m_dir.path() + QStringLiteral("/pkg-") + QString::fromLatin1(QTest::currentTestFunction())
             + QLatin1Char('-')
             + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Clears what an earlier run of the same row may have left, then creates the folder empty.
    // Tests that call QFile::link need this, as linking fails when the link name already exists.
    QDir(m_root).removeRecursively();
    QDir().mkpath(m_root);
}

// Each row gives a manifest, the name of one PackageConfig field and the value it should hold. The
// field must be one of the keys of the map in reader(), because an unknown key reads as an empty
// string there.
void TestPackagesManifest::reader_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("SDKVersion 2") << QByteArray(R"({"CorvalenApp":{"SDKVersion":2}})") << "sdkVersion"
                                  << "2";
    // Text is not converted to a number: a present but unusable SDKVersion reads as "0". That
    // differs from a manifest without CorvalenApp, which leaves the field empty.
    QTest::newRow("SDKVersion text") << QByteArray(R"({"CorvalenApp":{"SDKVersion":"2"}})") << "sdkVersion"
                                     << "0";
    QTest::newRow("SDKVersion 2.5") << QByteArray(R"({"CorvalenApp":{"SDKVersion":2.5}})") << "sdkVersion"
                                    << "0";
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would yield a valid-looking 2. The expected
    // "0" shows that a value out of range is refused instead.
    QTest::newRow("SDKVersion too big") << QByteArray(R"({"CorvalenApp":{"SDKVersion":4294967298}})") << "sdkVersion"
                                        << "0";
    QTest::newRow("no CorvalenApp") << QByteArray(R"({"SDKVersion":2})") << "sdkVersion"
                                    << "";
    // DependsProvider counts only inside CorvalenApp; the same key at the top level is ignored.
    QTest::newRow("top-level DependsProvider")
        << QByteArray(R"({"DependsProvider":"p","CorvalenApp":{}})") << "dependsProvider"
        << "";
    QTest::newRow("DependsVersion") << QByteArray(R"({"CorvalenApp":{"DependsVersion":"3.1"}})") << "dependsVersion"
                                    << "3.1";
    QTest::newRow("runtime only win") << QByteArray(R"({"Runtime":{"win":{"type":"bin"}}})") << "platform"
                                      << "";
    // Without a mac entry there is no target, and an empty target resolves to the package root
    // itself. The root as a path therefore means "nothing given", as it does for a missing icon
    // below.
    QTest::newRow("runtime only win target") << QByteArray(R"({"Runtime":{"win":{"target":"a"}}})") << "runtimeTarget"
                                             << "<root>";
    // An empty mac object does not set the platform; the next row shows that one with a type does.
    QTest::newRow("runtime mac empty") << QByteArray(R"({"Runtime":{"mac":{}}})") << "platform"
                                       << "";
    QTest::newRow("runtime mac type") << QByteArray(R"({"Runtime":{"mac":{"type":"bin"}}})") << "platform"
                                      << "mac";
    // The leading slash does not make the target absolute: it is dropped and the rest is joined to
    // the package root.
    QTest::newRow("runtime target") << QByteArray(R"({"Runtime":{"mac":{"target":"/bin/x"}}})") << "runtimeTarget"
                                    << "<root>/bin/x";
    QTest::newRow("name not text") << QByteArray(R"({"Name":7})") << "name"
                                   << "";
    QTest::newRow("icon") << QByteArray(R"({"Icon":"a.png"})") << "icon"
                          << "<root>/a.png";
    QTest::newRow("no icon") << QByteArray(R"({})") << "icon"
                             << "<root>";
}

void TestPackagesManifest::reader()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const PackageConfig config = PackageConfig::fromJson(parse(manifest), m_root);
    const QMap<QString, QString> fields{{"sdkVersion", config.sdkVersion},
                                        {"dependsProvider", config.dependsProvider},
                                        {"dependsVersion", config.dependsVersion},
                                        {"platform", config.platform},
                                        {"runtimeTarget", config.runtimeTarget},
                                        {"name", config.name},
                                        {"icon", config.icon}};
    // Puts the real folder in place of the marker, which the row could not know when it was made.
    QCOMPARE(fields.value(field), QString(expected).replace(QStringLiteral("<root>"), m_root));
}

void TestPackagesManifest::translation()
{
    // Mixes usable entries with entries of the wrong type, to show which are dropped and which
    // fall back to a default.
    PackageConfig config = PackageConfig::fromJson(parse(R"({
        "Name": "N", "Author": "A", "Description": "D",
        "Widgets": [7, {"UUID": "w", "IconEditable": "false", "TitleEditable": false,
                        "States": [{"Title": "s0"}, 3, {"Title": "s1"}],
                        "Layouts": [{"Title": "l0", "Width": "2", "Height": 3}]},
                    {"UUID": "other", "Name": "O"}]
    })"),
                                                   m_root);
    // The 7 is not an object and is dropped, leaving the widgets "w" and "other".
    QCOMPARE(config.widgets.size(), 2);
    const WidgetEntity& w = config.widgets.first();
    // "false" as text is not a boolean, so the default of true stays; the real false of
    // TitleEditable is taken. The two flags that are not given default to true as well.
    QVERIFY(w.iconEditable);
    QVERIFY(!w.titleEditable);
    QVERIFY(w.titleViewEditable && w.multiActionSupported);
    QCOMPARE(w.icon, m_root);
    QCOMPARE(w.propertyViewPath, m_root);
    // The 3 between the two states is dropped, so "s1" moves up to index 1. Translated titles are
    // matched against these positions.
    QCOMPARE(w.states.size(), 2);
    // A width given as text reads as 0, which lies outside the range the validator accepts; the
    // numeric height is kept.
    QCOMPARE(w.layouts.first().width, 0);
    QCOMPARE(w.layouts.first().height, 3);

    // Covers the ways a translation can fail to fit: a field of the wrong type, a field left out,
    // more states than the widget has, a layout that is not an object, an unknown UUID and a
    // widget entry that is plain text.
    config.applyTranslation(parse(R"({
        "Name": 5, "Author": "Autor",
        "w": {"Name": "Wn", "States": [{"Title": "t0"}, {"Title": "t1"}, {"Title": "t2"}], "Layouts": [3]},
        "missing": {"Name": "x"}, "other": "not an object"
    })"));
    // A key that is present but not text clears the field, while a key that is left out, like
    // Description, keeps the manifest's value.
    QCOMPARE(config.name, QString());
    QCOMPARE(config.author, QStringLiteral("Autor"));
    QCOMPARE(config.description, QStringLiteral("D"));
    // The widget is fetched again because applyTranslation() changes the list that the earlier
    // reference w points into.
    const WidgetEntity& t = config.widgets.first();
    QCOMPARE(t.name, QStringLiteral("Wn"));
    // Titles are applied by position and the surplus "t2" adds no state.
    QCOMPARE(t.states.size(), 2);
    QCOMPARE(t.states.at(0).title, QStringLiteral("t0"));
    QCOMPARE(t.states.at(1).title, QStringLiteral("t1"));
    // The layout entry 3 is no object, so the manifest's title stays.
    QCOMPARE(t.layouts.first().title, QStringLiteral("l0"));
    QCOMPARE(config.widgets.at(1).name, QStringLiteral("O"));
}

// The rule drops one leading slash or backslash and joins the rest to the root. It only builds a
// path and does not decide whether that path is inside the package, which is the task of
// packagePathInside().
void TestPackagesManifest::resolve_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/p"
                           << "a/b.png"
                           << "/p/a/b.png";
    QTest::newRow("leading slash") << "/p"
                                   << "/a"
                                   << "/p/a";
    QTest::newRow("leading backslash") << "/p/"
                                       << "\\a"
                                       << "/p/a";
    QTest::newRow("empty") << "/p/"
                           << ""
                           << "/p";
    // Only one slash is dropped, so "//usr/bin/x" becomes "/usr/bin/x", which is still absolute
    // and replaces the root. The validator tests use this form to get a path outside the package.
    QTest::newRow("two slashes") << "/p"
                                 << "//usr/bin/x"
                                 << "/usr/bin/x";
    // A backslash is treated as a separator only at the start; further in it is part of the file
    // name.
    QTest::newRow("inner backslash") << "/p"
                                     << "a\\b"
                                     << "/p/a\\b";
}

void TestPackagesManifest::resolve()
{
    QFETCH(QString, root);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(resolvePackagePath(root, value), expected);
}

// A path is judged by where it really leads, after links and ".." are followed, not by how it is
// spelled.
void TestPackagesManifest::pathInside()
{
    writeFile(m_root + QStringLiteral("/in.png"), "x");
    writeFile(m_dir.path() + QStringLiteral("/outside.png"), "x");
    // The link lies in the package but its target lies beside it, so the path must count as
    // outside.
    QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/outside.png"), m_root + QStringLiteral("/link.png")));
    QVERIFY(packagePathInside(m_root, m_root + QStringLiteral("/in.png")));
    // The root counts as inside itself. An empty path resolves to the root, so this case does
    // occur.
    QVERIFY(packagePathInside(m_root, m_root));
    QVERIFY(!packagePathInside(m_root, m_root + QStringLiteral("/link.png")));
    QVERIFY(!packagePathInside(m_root, m_root + QStringLiteral("/../outside.png")));
    QVERIFY(!packagePathInside(m_root, QStringLiteral("/usr/bin/env")));
    // "in" is the start of the text "in.png" but not a folder containing it. A plain prefix
    // comparison would wrongly accept this pair.
    QVERIFY(!packagePathInside(m_root + QStringLiteral("/in"), m_root + QStringLiteral("/in.png")));
}

// With nothing in the manifest, the missing parts are reported together instead of stopping at the
// first. The missing URL is only a warning and is not among the nine errors.
void TestPackagesManifest::emptyManifest()
{
    PackageValidator validator(m_root);
    QCOMPARE(validator.checkPackageConfig(QJsonObject(), kOs, kApp), 9);
    QCOMPARE(validator.getWarnings(), QStringList{QStringLiteral("Package 1: Missing 'URL' field.")});
    // Without a UUID there is no name for the package, so its errors carry "Package 1".
    for (int i = 1; i <= 9; ++i)
        QCOMPARE(validator.queryResult(i).subject, QStringLiteral("Package 1"));
    // The loop above has used up the results of the first validator, so the codes need a second
    // one.
    PackageValidator again(m_root);
    QCOMPARE(again.checkPackageConfig(QJsonObject(), kOs, kApp), 9);
    // Fixes the order as well as the set of codes. localValidatorWithRealChecker() expects the
    // same sequence for "{}".
    QCOMPARE(codes(again, 9), (QList<int>{2004, 2003, 2002, 2005, 2008, 2001, 2101, 2201, 2301}));
    // Result 1 was already read by codes(), so it now answers like an unknown number.
    QCOMPARE(again.queryResult(1).code, 3015);
    // Results are numbered from 1, so 0 does not exist; the answer is code 3015 with empty texts.
    const auto unknown = again.queryResult(0);
    QCOMPARE(unknown.code, 3015);
    QVERIFY(unknown.subject.isEmpty() && unknown.detail.isEmpty());
}

// One change to the complete manifest, and the one error it gives.
void TestPackagesManifest::singleRules_data()
{
    // The key is a top-level manifest key and the value is its new content as JSON text; an empty
    // key leaves the manifest as it is. The subject is that of the first error and is not compared
    // when no error is expected.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("subject");
    QTest::newRow("complete") << "" << QByteArray() << QList<int>{} << "";
    QTest::newRow("runtime not an object") << "Runtime" << QByteArray("[1]") << QList<int>{2101} << "com.orvane.sample";
    QTest::newRow("runtime only win") << "Runtime" << QByteArray(R"({"win":{"type":"bin"}})") << QList<int>{2102}
                                      << "com.orvane.sample";
    // This entry also lacks a target and a minimum version, yet only 2104 is expected: after an
    // unknown type the other runtime fields are not reported.
    QTest::newRow("runtime type") << "Runtime" << QByteArray(R"({"mac":{"type":"exe"}})") << QList<int>{2104}
                                  << "com.orvane.sample";
    // With a known type both missing fields are reported, so one change gives two codes here.
    QTest::newRow("runtime no minimum, no target")
        << "Runtime" << QByteArray(R"({"mac":{"type":"web"}})") << QList<int>{2105, 2106} << "com.orvane.sample";
    // The required 15 is above the 14.2 in kOs.
    QTest::newRow("OS too old") << "Runtime"
                                << QByteArray(R"({"mac":{"type":"bin","target":"bin/sample","MinimumVersion":"15"}})")
                                << QList<int>{2103} << "com.orvane.sample";
    // A text value and a missing one give the same code, 2203.
    QTest::newRow("SDKVersion text") << "CorvalenApp" << QByteArray(R"({"SDKVersion":"2","MinimumVersion":"1.0"})")
                                     << QList<int>{2203} << "com.orvane.sample";
    QTest::newRow("SDKVersion missing") << "CorvalenApp" << QByteArray(R"({"MinimumVersion":"1.0"})")
                                        << QList<int>{2203} << "com.orvane.sample";
    QTest::newRow("app too old") << "CorvalenApp" << QByteArray(R"({"SDKVersion":2,"MinimumVersion":"1.2"})")
                                 << QList<int>{2205} << "com.orvane.sample";
    QTest::newRow("CorvalenApp not an object")
        << "CorvalenApp" << QByteArray("[2]") << QList<int>{2201} << "com.orvane.sample";
    QTest::newRow("no uuid") << "UUID" << QByteArray("\"\"") << QList<int>{2004} << "Package 1";
    QTest::newRow("missing icon file") << "Icon" << QByteArray("\"none.png\"") << QList<int>{2006}
                                       << "com.orvane.sample";
    // One slash is dropped, leaving /bin/sh, which is outside the package. The minimum of 1 is
    // met, so 2107 stands alone.
    QTest::newRow("target outside") << "Runtime"
                                    << QByteArray(R"({"mac":{"type":"bin","target":"//bin/sh","MinimumVersion":"1"}})")
                                    << QList<int>{2107} << "com.orvane.sample";
    // The 7 is no widget. "C" is the third object after it is left out, and with no UUID of its
    // own it is reported as "Widget 3".
    QTest::newRow("widget without uuid at 3")
        << "Widgets" << QByteArray(R"([7, {"UUID":"a","Name":"A","Icon":"w.png","States":[{"Image":"s0.png"}]},
                          {"UUID":"b","Name":"B","Icon":"w.png","States":[{"Image":"s0.png"}]},
                          {"Name":"C","Icon":"w.png","States":[{"Image":"s1.png"}]}])")
        << QList<int>{2306} << "Widget 3";
    // Checking goes on after the first bad state: the one without an image gives 2402, the one
    // whose file is absent gives 2403. The subject is now the widget's UUID, not the package's.
    QTest::newRow("widget states") << "Widgets" << QByteArray(R"([{"UUID":"w","Name":"W","Icon":"w.png",
                                        "States":[{"Title":"x"},{"Image":"gone.png"}]}])")
                                   << QList<int>{2402, 2403} << "w";
    QTest::newRow("widget without states")
        << "Widgets" << QByteArray(R"([{"UUID":"w","Name":"W","Icon":"w.png"}])") << QList<int>{2401} << "w";
}

void TestPackagesManifest::singleRules()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(QList<int>, expected);
    QFETCH(QString, subject);
    writeCompletePackage(m_root);
    QJsonObject manifest = completeManifest();
    // The value may be a bare string such as "none.png", but fromJson() accepts only an object or
    // array at the top level. Wrapping it as ["none.png"] and taking the first element works for
    // any JSON value.
    if (!key.isEmpty())
        manifest.insert(key, QJsonDocument::fromJson("[" + value + "]").array().first());
    PackageValidator validator(m_root);
    const int count = validator.checkPackageConfig(manifest, kOs, kApp);
    QCOMPARE(codes(validator, count), expected);
    if (!expected.isEmpty()) {
        // codes() has used up the first validator's results, so the subject is read from a second
        // run.
        PackageValidator again(m_root);
        again.checkPackageConfig(manifest, kOs, kApp);
        QCOMPARE(again.queryResult(1).subject, subject);
    }
}

void TestPackagesManifest::layoutSizes_data()
{
    // A layout may be 1 to 5 wide and 1 to 4 high. The rows take both corners of that range and
    // one step past each limit; a bad width gives 2505, a bad height 2506.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("5 x 4") << 5 << 4 << QList<int>{};
    QTest::newRow("1 x 1") << 1 << 1 << QList<int>{};
    QTest::newRow("width 0") << 0 << 1 << QList<int>{2505};
    QTest::newRow("width 6") << 6 << 1 << QList<int>{2505};
    QTest::newRow("height 0") << 1 << 0 << QList<int>{2506};
    QTest::newRow("height 5") << 1 << 5 << QList<int>{2506};
}

void TestPackagesManifest::layoutSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, expected);
    writeCompletePackage(m_root);
    QJsonObject manifest = completeManifest();
    // The Qt JSON classes hand out copies, so a change deep inside has to be put back level by
    // level: widget into the array, array into the manifest. If a step were left out, the
    // validator would see the original 1 x 1 layout and the failing rows would report nothing.
    QJsonArray widgets = manifest.value(QStringLiteral("Widgets")).toArray();
    QJsonObject widget = widgets.first().toObject();
    widget.insert(QStringLiteral("Layouts"),
                  QJsonArray{QJsonObject{{"Title", "L"}, {"Icon", "l.png"}, {"Width", width}, {"Height", height}}});
    widgets.replace(0, widget);
    manifest.insert(QStringLiteral("Widgets"), widgets);
    PackageValidator validator(m_root);
    QCOMPARE(codes(validator, validator.checkPackageConfig(manifest, kOs, kApp)), expected);
}

void TestPackagesManifest::versions_data()
{
    // The third column is the answer of isTooOld(current, required), which is true only when
    // current is lower; equal versions are not too old.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("required");
    QTest::addColumn<bool>("tooOld");
    // Missing trailing parts count as 0, so 14.2 equals 14.2.0.
    QTest::newRow("14.2 vs 14.2.0") << "14.2"
                                    << "14.2.0" << false;
    // Parts are compared as numbers, 2 against 10. As text, "v1.2" would sort after "1.10" and
    // give the opposite answer.
    QTest::newRow("v1.2 vs 1.10") << "v1.2"
                                  << "1.10" << true;
    // An empty requirement asks for nothing, so no version is too old for it.
    QTest::newRow("11 vs empty") << "11"
                                 << "" << false;
    // A part that is not a number does not satisfy a required 1.
    QTest::newRow("1.2.x vs 1.2.1") << "1.2.x"
                                    << "1.2.1" << true;
    QTest::newRow("1..3 vs 1.0.3") << "1..3"
                                   << "1.0.3" << false;
}

void TestPackagesManifest::versions()
{
    QFETCH(QString, current);
    QFETCH(QString, required);
    QFETCH(bool, tooOld);
    QCOMPARE(PackageValidator::isTooOld(current, required), tooOld);
    // With no OS version, a runtime minimum never makes the OS too old.
    writeCompletePackage(m_root);
    QJsonObject manifest = completeManifest();
    // 99 is far above kOs, so with that version this manifest would give 2103. Zero errors can
    // only come from the empty OS version passed below.
    manifest.insert(QStringLiteral("Runtime"),
                    parse(R"({"mac":{"type":"bin","target":"bin/sample","MinimumVersion":"99"}})"));
    PackageValidator validator(m_root);
    QCOMPARE(validator.checkPackageConfig(manifest, QString(), kApp), 0);
}

void TestPackagesManifest::translations()
{
    writeCompletePackage(m_root);
    const QJsonObject manifest = completeManifest();
    PackageValidator validator(m_root);
    // Confirms that the package itself has no errors, so the last check of this test looks only at
    // what the translation checks add.
    QCOMPARE(validator.checkPackageConfig(manifest, kOs, kApp), 0);
    // No "lang" folder: 1 and only 3001.
    QCOMPARE(validator.checkTranslation(manifest), 1);
    QCOMPARE(validator.getWarnings(), QStringList{QStringLiteral("com.orvane.sample: missing translation folder.")});

    // Complete except that it has one state title where the manifest has two, so its only warning
    // is the count mismatch.
    writeFile(m_root + QStringLiteral("/lang/en.json"),
              R"({"Name":"n","Description":"d","Author":"a",
                  "com.orvane.sample.w":{"Name":"W","Tooltip":"t","States":[{"Title":"x"}],"Layouts":[{"Title":"L"}]}})");
    // Valid JSON but not an object, so it is read as empty and the three package fields are
    // missing. There is no entry for the widget, and that alone gives no widget warning. The
    // broken text in ko.json ends the same way.
    writeFile(m_root + QStringLiteral("/lang/zh_tw.json"), "[1,2]");
    writeFile(m_root + QStringLiteral("/lang/ko.json"), "garbage {");
    // The widget entry exists here, so its parts are checked. Two states match the manifest's
    // count; the 3 gives the missing 'Widget/States' and the {} the missing 'Widget/States/Title'.
    // Layouts is not a list, and with Name and Tooltip absent this makes five warnings.
    writeFile(m_root + QStringLiteral("/lang/ja.json"),
              R"({"Name":"n","Description":"d","Author":"a","com.orvane.sample.w":{"States":[3,{}],"Layouts":7}})");
    QDir().mkpath(m_root + QStringLiteral("/lang/zh_cn.json")); // a folder: cannot be read
    const int warnings = validator.checkTranslation(manifest);
    // The languages come in the order en, zh_tw, ko, ja, zh_cn, de, not sorted by file name. The
    // sum is 1 + 3 + 3 + 5 + 1 + 1 = 14, and the warning of the first run is no longer in the
    // list.
    const QStringList expected{
        QStringLiteral("com.orvane.sample.w: translation 'Widget/States' count mismatched."),
        QStringLiteral("zh_tw: missing translation 'Name' field."),
        QStringLiteral("zh_tw: missing translation 'Description' field."),
        QStringLiteral("zh_tw: missing translation 'Author' field."),
        QStringLiteral("ko: missing translation 'Name' field."),
        QStringLiteral("ko: missing translation 'Description' field."),
        QStringLiteral("ko: missing translation 'Author' field."),
        QStringLiteral("com.orvane.sample.w: missing translation 'Widget/Name' field."),
        QStringLiteral("com.orvane.sample.w: missing translation 'Widget/Tooltip' field."),
        QStringLiteral("com.orvane.sample.w: missing translation 'Widget/States'."),
        QStringLiteral("com.orvane.sample.w: missing translation 'Widget/States/Title' field."),
        QStringLiteral("com.orvane.sample.w: missing translation 'Widget/Layouts'."),
        QStringLiteral("zh_cn: missing translation language file."),
        QStringLiteral("de: missing translation language file."),
    };
    QCOMPARE(validator.getWarnings(), expected);
    QCOMPARE(warnings, expected.size());
    // Translation checks never record an error.
    QCOMPARE(validator.queryResult(1).code, 3015);
}

void TestPackagesManifest::pathsLeadingOut_data()
{
    // The key selects the place in the manifest that pathsLeadingOut() changes and is not a JSON
    // key in the widget, state and layout rows. A path leading outside gives the same code as an
    // absent file where both are tested, such as 2006 for the icon and 2403 for a state image.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("icon two slashes") << "Icon"
                                      << "//etc/hostname" << 2006;
    QTest::newRow("icon parent") << "Icon"
                                 << "../../outside.png" << 2006;
    QTest::newRow("icon link") << "Icon"
                               << "link.png" << 2006;
    QTest::newRow("target program") << "target"
                                    << "//bin/sh" << 2107;
    QTest::newRow("target parent") << "target"
                                   << "../outside.png" << 2107;
    QTest::newRow("widget icon") << "widget Icon"
                                 << "../outside.png" << 2304;
    QTest::newRow("state image") << "state Image"
                                 << "link.png" << 2403;
    QTest::newRow("layout icon") << "layout Icon"
                                 << "//etc/hostname" << 2504;
}

void TestPackagesManifest::pathsLeadingOut()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    writeCompletePackage(m_root);
    // Puts a real file beside the package, so "../outside.png" and the link lead to something that
    // exists. The error then comes from its location and not from a missing file.
    writeFile(QFileInfo(m_root).absolutePath() + QStringLiteral("/outside.png"), "x");
    QVERIFY(QFile::link(QFileInfo(m_root).absolutePath() + QStringLiteral("/outside.png"),
                        m_root + QStringLiteral("/link.png")));
    QJsonObject manifest = completeManifest();
    QJsonObject runtime = manifest.value(QStringLiteral("Runtime")).toObject();
    QJsonObject mac = runtime.value(QStringLiteral("mac")).toObject();
    QJsonArray widgets = manifest.value(QStringLiteral("Widgets")).toArray();
    QJsonObject widget = widgets.first().toObject();
    // Changes one member of the first entry in a widget list. It copies the list and the entry out
    // and puts both back into widget, which it holds by reference; widget itself still has to be
    // written back to the manifest below.
    const auto setFirst = [&widget, &value](const char* list, const char* member) {
        QJsonArray entries = widget.value(QLatin1String(list)).toArray();
        QJsonObject entry = entries.first().toObject();
        entry.insert(QLatin1String(member), value);
        entries.replace(0, entry);
        widget.insert(QLatin1String(list), entries);
    };
    // The last branch takes any key not named before it as the layout icon, so a row for a new
    // place needs its own branch.
    if (key == QLatin1String("Icon"))
        manifest.insert(key, value);
    else if (key == QLatin1String("target"))
        mac.insert(key, value);
    else if (key == QLatin1String("widget Icon"))
        widget.insert(QStringLiteral("Icon"), value);
    else if (key == QLatin1String("state Image"))
        setFirst("States", "Image");
    else
        setFirst("Layouts", "Icon");
    // Puts the copies back whichever one was changed; the unchanged ones simply restore the same
    // content.
    runtime.insert(QStringLiteral("mac"), mac);
    manifest.insert(QStringLiteral("Runtime"), runtime);
    widgets.replace(0, widget);
    manifest.insert(QStringLiteral("Widgets"), widgets);

    PackageValidator validator(m_root);
    // Exactly one code is expected, since the other paths still name files that
    // writeCompletePackage() made.
    QCOMPARE(codes(validator, validator.checkPackageConfig(manifest, kOs, kApp)), QList<int>{code});
}

// Runs the whole chain from a folder on disk: the manifest is read from the package, checked by
// the real checker, and errors and warnings are gathered in one value object.
void TestPackagesManifest::localValidatorWithRealChecker()
{
    writeCompletePackage(m_root);
    // Has the three package fields and no widget entry, so English gives no warning and only the
    // other languages are counted.
    writeFile(m_root + QStringLiteral("/lang/en.json"), R"({"Name":"n","Description":"d","Author":"a"})");
    LocalPackageValidator::VersionRequirement versions{QStringLiteral("macOS"), kOs, kApp};
    const LocalPackageValidator validator(PackageValidator::checkers());
    const LocalPackageValueObject good = validator.validate(m_root, &versions);
    QCOMPARE(good.type, LocalPackageValueObject::PackageV2);
    QVERIFY(good.errors.isEmpty());
    QCOMPARE(good.uuid, QStringLiteral("com.orvane.sample"));
    QCOMPARE(good.warnings.size(), 5); // five languages without a file
    QCOMPARE(good.warnings.last(), QStringLiteral("de: missing translation language file."));

    // A sibling of m_root, not a folder in it. init() does not clear it, but it is removed
    // together with m_dir.
    const QString empty = m_root + QStringLiteral("-empty");
    writeFile(empty + QStringLiteral("/PackageConfig.json"), "{}");
    const LocalPackageValueObject refused = validator.validate(empty, &versions);
    // A failed QCOMPARE leaves the test at once, so the loop below runs only with nine errors and
    // expected.at(i) stays in range.
    QCOMPARE(refused.errors.size(), 9);
    const QList<int> expected{2004, 2003, 2002, 2005, 2008, 2001, 2101, 2201, 2301};
    for (qsizetype i = 0; i < refused.errors.size(); ++i) {
        QCOMPARE(refused.errors.at(i).code, expected.at(i));
        // The message must be the checker's own text for that code.
        QCOMPARE(refused.errors.at(i).message, PackageValidator::resultCodeText(expected.at(i)));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPackagesManifest)
#include "tst_packages_manifest.moc"
