// SDK v1 widget packages on disk: the manifest reader, the package folder
// scan and the partner finder, the repository file, the catalog queries and
// the installer. Every test writes its package trees into a temporary folder.

#include "plugins/widgetpackage/WidgetManifest.h"
#include "plugins/widgetpackage/WidgetPackageInstaller.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <atomic>

#include <QtTest/QtTest>

namespace {

// Log lines captured since the last clear, in the form "type text". init() empties the list before
// every test function and data row, and some tests empty it again midway so that their counts
// cover one step only.
QStringList messages;

// Replaces the handler that would print the messages, so program output lands in the list above
// and is not shown in the test log.
void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Indexed by the numeric value of QtMsgType, so the order must stay that of Qt's enum:
    // QtWarningMsg is 1 and gives "warning", QtInfoMsg is 4 and gives "info".
    static const char* const kTypes[] = {"debug", "warning", "critical", "fatal", "info"};
    messages.append(QLatin1String(kTypes[type]) + QLatin1Char(' ') + message);
}

QStringList messagesMatching(const QString& pattern)
{
    // A pattern matches anywhere in a line unless it carries ^ and $. Since the type is the first
    // word, "^warning " selects by severity and not by a word inside the text.
    return messages.filter(QRegularExpression(pattern));
}

// Written as another program would, after the program's own writes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // A QVERIFY in a helper records the failure but returns from the helper alone; the calling
    // test runs on with the file not written.
    QVERIFY(StoreWrites::done());
    // Creates the missing parents, so a test can name a deep path without building its folders
    // first. It also means that writing to "x/keep" turns x into a folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// The file on the disk, once the store writer has written what it was given.
QByteArray readFile(const QString& path)
{
    // The result is not checked here: after a failed wait the file is read as it stands, and the
    // caller's comparison decides. A file that cannot be opened gives the same empty bytes as an
    // empty file.
    StoreWrites::done();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A widget folder with a manifest naming its category (and optionally more keys).
void writeWidget(const QString& folder, const QString& category, const QJsonObject& more = {})
{
    QJsonObject manifest = more;
    // Inserted after the copy of the extra keys, so the category argument wins over a "Widget
    // Category" given among them.
    manifest.insert(QStringLiteral("Widget Category"), category);
    writeFile(folder + QStringLiteral("/WidgetConfig.json"), QJsonDocument(manifest).toJson());
}

// Turns JSON into text so that a failed comparison prints both sides. Qt keeps object keys sorted,
// so the order in which a test lists the keys does not matter, while array order does. A value
// that is neither array nor object becomes "{}".
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Gives "id=title" for each package in list order. The title is what tells two records with the
// same id apart, as in "dup=A" and "dup=B".
QStringList ids(const QList<WidgetPackage>& packages)
{
    QStringList result;
    for (const WidgetPackage& package : packages)
        result.append(package.id + QLatin1Char('=') + package.title);
    return result;
}

// Every path below `folder`, hidden ones and links included, once the store
// writer wrote what was handed on.
QStringList tree(const QString& folder)
{
    // This helper returns a value, so it cannot use QVERIFY; the odd entry makes a comparison
    // against expected paths fail with a readable reason.
    if (!StoreWrites::done())
        return {QStringLiteral("the store writer did not finish")};
    QStringList paths;
    // Without the FollowSymlinks flag a link is listed as an entry but not entered. QDir::System
    // adds links whose target is missing, which would otherwise go unseen.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    // The iterator promises no order, so the paths are sorted before they are compared with a
    // written list.
    paths.sort();
    return paths;
}

// The fields a manifest table row names, as variants.
QVariant field(const WidgetConfig& config, const QString& name, const QString& folder)
{
    // The temporary folder differs on each run, so its prefix is shown as "W/": an icon at folder
    // + "/img/icon.png" is compared as "W/img/icon.png". An empty relative path comes out as "W/".
    const QString f = folder + QLatin1Char('/');
    if (name == "title")
        return config.title;
    if (name == "horizontal")
        return config.titleViewAttribute.horAlignment;
    if (name == "vertical")
        return config.titleViewAttribute.verAlignment;
    // An invalid QColor also has a name, that of black, so validity is tested first to keep the
    // two apart.
    if (name == "colour")
        return config.titleViewAttribute.color.isValid() ? config.titleViewAttribute.color.name() : "invalid";
    if (name == "size")
        return config.titleViewAttribute.size;
    // Five values in a fixed order: singleton flag, platform, minimum version, format and target.
    // The expected lists in the rows rely on these positions.
    if (name == "runtime")
        return QStringList{config.singleton ? "singleton" : "single", config.platform, config.minimumVersion,
                           config.format, QString(config.target).replace(f, "W/")};
    if (name == "width")
        return config.width;
    if (name == "icon")
        return QString(config.icon).replace(f, "W/");
    if (name == "property")
        return QString(config.propertyPath).replace(f, "W/");
    // Each flag keeps its place and shows "-" when it is off, so the rows see which of the three
    // is set.
    if (name == "editable")
        return QStringList{config.titleEditable ? "title" : "-", config.iconEditable ? "icon" : "-",
                           config.titleViewEditable ? "style" : "-"};
    // A state reads "id:title:image". One with no id and no image therefore comes out as
    // "0:off:W/".
    if (name == "states") {
        QStringList states;
        for (const WidgetState& state : config.states)
            states.append(QString::number(state.id) + ':' + state.title + ':' + QString(state.image).replace(f, "W/"));
        return states;
    }
    if (name == "versions")
        return QStringList{config.sdkVersion, config.appVersion, config.widgetVersion};
    // A field name that a row misspells ends up here as an invalid variant.
    return QVariant();
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() and cleanup()
// around each run.
class TestWidgetPackageDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void manifest_data();
    void manifest();
    void packageScanOrderAndSkips();
    void partnerFinder();

    void repositoryFirstStart();
    void repositoryRecords();
    void repositoryDuplicateIds();
    void repositoryVersions();
    void repositoryBadFile_data();
    void repositoryBadFile();
    void repositoryUnwritableFile();

    void catalog();

    void installNested();
    void installKeepsExistingFiles();
    void installSkipsLinks();
    void refusedIds_data();
    void refusedIds();
    void uninstallRefusesPlantedLink();

private:
    // Follows m_dir, which is replaced for each run, so the path holds only between init() and
    // cleanup().
    QString root() const { return m_dir->path() + QStringLiteral("/widgets"); }
    // The repository picks this name itself inside the folder it is given, so the tests must use
    // the same one to plant a file where it will look.
    QString repoFile() const { return root() + QStringLiteral("/widgetpackages.repo"); }

    // Lives as long as the test object, unlike m_dir: the home folder is set up once and shared by
    // all tests.
    QTemporaryDir m_home;
    // Held by pointer so that it can be replaced. Destroying a QTemporaryDir removes its folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWidgetPackageDisk::initTestCase()
{
    // A failure here makes QtTest skip the test functions altogether, so none of them runs without
    // the temporary home.
    QVERIFY(useTemporaryHome(m_home));
    qInstallMessageHandler(captureMessage);
}

void TestWidgetPackageDisk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The widgets folder must exist before a repository is constructed: with no folder there, the
    // default repository file cannot be written, as repositoryFirstStart shows.
    QVERIFY(QDir().mkpath(root()));
    messages.clear();
}

void TestWidgetPackageDisk::cleanup()
{
    // Pending writes must finish while their folder still exists. If the wait fails, the function
    // returns early and the folder goes when the next init() replaces the pointer.
    QVERIFY(StoreWrites::done());
    m_dir.reset();
}

// Each row holds the manifest bytes, the name of one field as field() knows it, and the value
// expected there. The variant must have the type that field() returns, for example int for a width
// and string list for the runtime.
void TestWidgetPackageDisk::manifest_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("title folded") << QByteArray("{\"Title\": \"Big   \t Title\"}") << "title" << QVariant("Big Title");
    // White space within a title is folded: three spaces, a tab and a space become one space. The
    // next row does the same with 200000 spaces.
    QTest::newRow("long white-space run") << QByteArray("{\"Title\": \"a") + QByteArray(200000, ' ') + "\n\tb\"}"
                                          << "title" << QVariant("a b");
    QTest::newRow("horizontal Left") << QByteArray(R"({"TitleViewAttribute": {"TitleHorizontalAlignment": "Left"}})")
                                     << "horizontal" << QVariant(0x4);
    // The words are compared with case: "left" gives 0x1, while "Left" in the row above is not
    // recognised and ends at 0x4.
    QTest::newRow("horizontal left") << QByteArray(R"({"TitleViewAttribute": {"TitleHorizontalAlignment": "left"}})")
                                     << "horizontal" << QVariant(0x1);
    QTest::newRow("horizontal right") << QByteArray(R"({"TitleViewAttribute": {"TitleHorizontalAlignment": "right"}})")
                                      << "horizontal" << QVariant(0x2);
    QTest::newRow("vertical top") << QByteArray(R"({"TitleViewAttribute": {"TitleVerticalAlignment": "top"}})")
                                  << "vertical" << QVariant(0x20);
    QTest::newRow("vertical Middle") << QByteArray(R"({"TitleViewAttribute": {"TitleVerticalAlignment": "Middle"}})")
                                     << "vertical" << QVariant(0x40);
    // An empty style object leaves both alignments at the values of a default WidgetConfig, 0x84
    // and 4, which manifest() checks as well. A style that is not an object counts as empty.
    QTest::newRow("empty style horizontal")
        << QByteArray(R"({"TitleViewAttribute": {}})") << "horizontal" << QVariant(0x84);
    QTest::newRow("empty style vertical") << QByteArray(R"({"TitleViewAttribute": {}})") << "vertical" << QVariant(4);
    QTest::newRow("style not an object") << QByteArray(R"({"TitleViewAttribute": "left"})") << "vertical"
                                         << QVariant(4);
    QTest::newRow("colour hex") << QByteArray(R"({"TitleViewAttribute": {"TitleFontColor": "#12ab34"}})") << "colour"
                                << QVariant("#12ab34");
    // A colour text that cannot be read gives an invalid colour, not the default. The white
    // default remains only when the key is absent, as in the next row.
    QTest::newRow("colour word") << QByteArray(R"({"TitleViewAttribute": {"TitleFontColor": "nocolourhere"}})")
                                 << "colour" << QVariant("invalid");
    QTest::newRow("colour absent") << QByteArray(R"({"TitleViewAttribute": {"TitleFontSize": 20}})") << "colour"
                                   << QVariant("#ffffff");
    QTest::newRow("font size") << QByteArray(R"({"TitleViewAttribute": {"TitleFontSize": 20}})") << "size"
                               << QVariant(20);
    QTest::newRow("no runtime") << QByteArray(R"({"Title": "x"})") << "runtime"
                                << QVariant(QStringList{"single", "", "", "", ""});
    // A "win" section without a "mac" one leaves platform, version, format and target empty.
    QTest::newRow("win alone") << QByteArray(R"({"Runtime Information": {"win": {"Format": "bin", "Target": "a"}}})")
                               << "runtime" << QVariant(QStringList{"single", "", "", "", ""});
    // With both sections present the values come from "mac", and the "web" format of "win" is not
    // taken. "Singleton" stands beside the sections, not in them, and the target is made absolute
    // with the widget folder.
    QTest::newRow("mac") << QByteArray(R"({"Runtime Information": {"Singleton": true, "mac": {"Minimum Version": "11",
                                 "Format": "bin", "Target": "run/app"}, "win": {"Format": "web"}}})")
                         << "runtime" << QVariant(QStringList{"singleton", "mac", "11", "bin", "W/run/app"});
    // A width must be a whole JSON number. Neither the fraction 2.5 nor the text "3" is rounded or
    // converted; both give 0.
    QTest::newRow("width fraction") << QByteArray(R"({"Width": 2.5})") << "width" << QVariant(0);
    QTest::newRow("width text") << QByteArray(R"({"Width": "3"})") << "width" << QVariant(0);
    QTest::newRow("width") << QByteArray(R"({"Width": 3})") << "width" << QVariant(3);
    QTest::newRow("icon relative") << QByteArray(R"({"Icon": "img/icon.png"})") << "icon" << QVariant("W/img/icon.png");
    // The folder is put in front of the icon even when there is none, so the result is the folder
    // with a slash and not an empty string. The text "{}" also triggers the comparison with a
    // default record in manifest().
    QTest::newRow("icon absent") << QByteArray("{}") << "icon" << QVariant("W/");
    QTest::newRow("property path") << QByteArray(R"({"Property Path": "p/index.html"})") << "property"
                                   << QVariant("W/p/index.html");
    // A missing key does not drop the state: without an id it gets 0, and without a title or an
    // image those parts stay empty.
    QTest::newRow("states") << QByteArray(R"({"States": [{"Id": 2, "Title": "on", "Image": "on.png"},
                                 {"Title": "off"}, {"Id": 7, "Image": "x.png"}]})")
                            << "states" << QVariant(QStringList{"2:on:W/on.png", "0:off:W/", "7::W/x.png"});
    // A key that is present with the wrong type reads as false; "yes" and 1 are not taken for
    // true. This differs from an absent key, which leaves the title and icon flags on.
    QTest::newRow("booleans of other types") << QByteArray(R"({"TitleEditable": "yes", "IconEditable": 1,
                                                  "TitleViewEditable": true})")
                                             << "editable" << QVariant(QStringList{"-", "-", "style"});
    QTest::newRow("versions") << QByteArray(R"({"Compatible": {"SDK Version": "1", "App Version": "2.1"},
                                   "Widget Version": "0.3"})")
                              << "versions" << QVariant(QStringList{"1", "2.1", "0.3"});
    // Text that cannot be parsed acts like a manifest without keys: title and icon stay editable
    // and the title is empty, although the text before the break names one.
    QTest::newRow("not JSON editable") << QByteArray(R"({"Title": "x", )") << "editable"
                                       << QVariant(QStringList{"title", "icon", "-"});
    QTest::newRow("not JSON title") << QByteArray(R"({"Title": "x", )") << "title" << QVariant("");
    QTest::newRow("array") << QByteArray(R"([{"Title": "x"}])") << "title" << QVariant("");
}

void TestWidgetPackageDisk::manifest()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    const QString folder = root() + QStringLiteral("/pkg/w");
    writeFile(folder + QStringLiteral("/WidgetConfig.json"), text);
    // Tells whether the file could be opened, not whether it held valid JSON: it must be true for
    // the broken rows as well, whose effect shows in the fields alone.
    bool opened = false;
    const WidgetConfig config =
        WidgetManifest::toConfig(WidgetManifest::readJsonFile(folder + "/WidgetConfig.json", &opened), folder);
    QVERIFY(opened);
    QCOMPARE(field(config, name, folder), expected);
    // The record a manifest without the key gives is the default one.
    if (text == "{}") {
        // A default record knows no folder, while toConfig() puts the folder before the icon and
        // the property path. Both are filled in here so that the whole record can be compared.
        WidgetConfig defaults;
        defaults.icon = defaults.propertyPath = folder + QLatin1Char('/');
        QVERIFY(config == defaults);
        QCOMPARE(defaults.titleViewAttribute.verAlignment, 4);
        QCOMPARE(defaults.titleViewAttribute.horAlignment, 0x84);
    }
}

void TestWidgetPackageDisk::packageScanOrderAndSkips()
{
    const QString package = root() + QStringLiteral("/pkg");
    // The folder names mix upper and lower case on purpose: sorting with case would give B, C, a,
    // while the scan must give a, B, C.
    writeWidget(package + "/B", "b");
    writeWidget(package + "/a", "a");
    writeWidget(package + "/C", "c");
    QDir().mkpath(package + "/D-without-manifest");
    // The manifest's file name counts in its exact spelling only, so folder E is passed over like
    // the one without a manifest.
    writeFile(package + "/E/widgetconfig.json", "{}");

    WidgetPackageRepository repository(root());
    // The constructor logs lines of its own; clearing them leaves those of the scan, which must
    // hold no warning about the skipped folders.
    messages.clear();
    const WidgetPackage scanned = repository.collectPackageInfoFromFolder(package);
    QCOMPARE(scanned.id, QStringLiteral("pkg"));
    QCOMPARE(scanned.status, 0);
    QStringList found;
    for (const WidgetPart& widget : scanned.widgets)
        found.append(widget.config.category + '@' + QFileInfo(widget.rootPath).fileName());
    QCOMPARE(found, (QStringList{"a@a", "b@B", "c@C"}));
    QCOMPARE(scanned.widgets.first().rootPath, package + "/a");
    QVERIFY2(messagesMatching("warning|critical").isEmpty(), qPrintable(messages.join('\n')));

    // A folder that does not exist is no error: the id is still taken from the last part of the
    // path, and the widget list is empty.
    const WidgetPackage missing = repository.collectPackageInfoFromFolder(root() + "/gone");
    QCOMPARE(missing.id, QStringLiteral("gone"));
    QVERIFY(missing.widgets.isEmpty());
    QVERIFY(repository.packages().isEmpty()); // the scan records nothing
}

void TestWidgetPackageDisk::partnerFinder()
{
    // A recorded package whose folder holds a widget and a folder without manifest.
    writeWidget(root() + "/listed/w", "listed.cat");
    QDir().mkpath(root() + "/listed/no-manifest");
    // Being listed in the file is what keeps a folder out of the partner search, so "listed.cat"
    // must not turn up among the partner categories.
    writeFile(repoFile(), R"({"packages": [{"id": "listed", "title": "L", "version": "1"}]})");
    // Two unlisted package folders sharing one category, and a folder without manifest.
    writeWidget(root() + "/p1/w", "shared", {{"Title", "earlier"}});
    writeWidget(root() + "/p2/w", "shared", {{"Title", "later"}});
    QDir().mkpath(root() + "/p2/empty");

    WidgetPackageRepository repository(root());
    repository.reset();
    repository.collect();
    // The list of categories keeps duplicates, one entry per widget found. The configs are keyed
    // by category, so the widget in p2, read after p1, replaces the earlier one.
    QCOMPARE(repository.partnerCategories(), (QStringList{"shared", "shared"}));
    QCOMPARE(repository.partnerConfigs().keys(), QStringList{"shared"});
    QCOMPARE(repository.partnerConfigs().value("shared").title, QStringLiteral("later"));
    // The one warning comes from p2/empty. The folder listed/no-manifest has no manifest either
    // but causes none, since its package is recorded and not searched.
    const QStringList invalid = messagesMatching(QStringLiteral("^warning \\[PartnerFinder\\]\\[InvalidTargetDir\\]"));
    QCOMPARE(invalid,
             QStringList{"warning [PartnerFinder][InvalidTargetDir] " + root() + "/p2/empty/WidgetConfig.json"});
    QCOMPARE(messagesMatching("^debug \\[PartnerFinder\\] 2$").size(), 1);

    // collect adds without clearing; reset clears the catalog only.
    repository.collect();
    // Two entries from the first run and two more from the second make four.
    QCOMPARE(repository.partnerCategories().size(), 4);
    repository.reset();
    QVERIFY(repository.partnerCategories().isEmpty() && repository.partnerConfigs().isEmpty());
    // The categories of recorded packages are held apart from the partner catalog and survive its
    // reset.
    QCOMPARE(repository.widgetCategories(), QStringList{"listed.cat"});
}

void TestWidgetPackageDisk::repositoryFirstStart()
{
    WidgetPackageRepository repository(root());
    // Constructing a repository on a folder without the file is enough to write the default one.
    // The bytes are compared exactly, so the key order and the compact form are part of the check.
    QCOMPARE(readFile(repoFile()), QByteArray(R"({"build":7,"packages":[],"version":"1.1.0.45"})"));
    QVERIFY(repository.packages().isEmpty());
    QCOMPARE(messagesMatching("^debug No existed widget package repository. Given a default one.$").size(), 1);
    QCOMPARE(messagesMatching("^debug Widget Package 0$").size(), 1);

    // Without the folder nothing can be written: the default list handed on
    // is read as it is (empty), its write fails with the critical line, and
    // no folder is made.
    messages.clear();
    const QString missing = m_dir->path() + "/no-such-folder";
    WidgetPackageRepository orphan(missing);
    QVERIFY(orphan.packages().isEmpty());
    QVERIFY(StoreWrites::fileAbsent(missing));
    // The message starts with the signature of the member function, so renaming it or changing its
    // parameters breaks this pattern. The path is escaped because its dots would match any
    // character.
    QCOMPARE(messagesMatching("^critical void WidgetPackageRepository::saveRepository\\(\\) Widget Package "
                              "Failed to write "
                              + QRegularExpression::escape(missing + "/widgetpackages.repo") + "$")
                 .size(),
             1);
}

void TestWidgetPackageDisk::repositoryRecords()
{
    writeWidget(root() + "/pkg/w1", "cat.one", {{"Title", "One"}, {"Icon", "one.png"}});
    writeWidget(root() + "/pkg/w2", "cat.two");
    // The record "gone" has no folder on the disk. It still loads, but the status 5 and the widget
    // listed in the file are ignored: it gets status 0 and no widgets, because widgets come from
    // the folders.
    writeFile(repoFile(), R"({"build": 3, "packages": [
        {"id": "gone", "title": "Gone", "version": "0.1", "status": 5, "widgets": [{"root path": "/x"}]},
        {"id": "pkg", "title": "Package", "version": "2.0"}]})");

    WidgetPackageRepository repository(root());
    QCOMPARE(ids(repository.packages()), (QStringList{"gone=Gone", "pkg=Package"}));
    const WidgetPackage& gone = repository.packages().at(0);
    QCOMPARE(gone.version, QStringLiteral("0.1"));
    QCOMPARE(gone.status, 0);
    QVERIFY(gone.widgets.isEmpty());
    QCOMPARE(repository.packages().at(1).version, QStringLiteral("2.0")); // the record wins over the scan
    QCOMPARE(repository.widgetCategories(), (QStringList{"cat.one", "cat.two"}));
    QCOMPARE(messagesMatching("^debug Widget Part ").size(), 2);

    // A widget whose manifest disappeared stays in memory but leaves the file.
    QVERIFY(StoreWrites::removeFile(root() + "/pkg/w2/WidgetConfig.json"));
    // w2 has lost its manifest by now, so its entry is left out of the saved file, while the list
    // in memory is not rescanned and still names both categories.
    repository.saveRepository();
    QVERIFY(StoreWrites::done());
    QCOMPARE(repository.widgetCategories(), (QStringList{"cat.one", "cat.two"}));
    // The saved file carries build 7 although the loaded one said 3. The "config" part repeats the
    // keys of the manifest as they were written, with the icon still relative, and the root path
    // is absolute.
    const QByteArray expected =
        R"({"build":7,"packages":[{"id":"gone","status":0,"title":"Gone","version":"0.1","widgets":[]},)"
        R"({"id":"pkg","status":0,"title":"Package","version":"2.0","widgets":[{"config":{"Icon":"one.png",)"
        R"("Title":"One","Widget Category":"cat.one"},"root path":")"
        + root().toUtf8() + R"(/pkg/w1"}]}],"version":"1.1.0.45"})";
    QCOMPARE(readFile(repoFile()), expected);
}

void TestWidgetPackageDisk::repositoryDuplicateIds()
{
    writeWidget(root() + "/other/w", "other.cat");
    const QByteArray original = R"({"packages": [{"id": "dup", "title": "A", "version": "1"},
        {"id": "other", "title": "O", "version": "1"}, {"id": "dup", "title": "B", "version": "1"}]})";
    // Duplicate ids are loaded as they are, in file order. The steps below show that a change by
    // id touches the first match and leaves the second alone.
    writeFile(repoFile(), original);
    WidgetPackageRepository repository(root());
    QCOMPARE(ids(repository.packages()), (QStringList{"dup=A", "other=O", "dup=B"}));

    // An unrecorded id answers 500 and leaves the file as it was.
    QCOMPARE(repository.syncCloudItem({"unknown", "T", "9"}), 500);
    QCOMPARE(readFile(repoFile()), original);

    // The first "dup" gets the new title and version and keeps its place; the version query then
    // finds that same record and answers "9".
    QCOMPARE(repository.syncCloudItem({"dup", "Store", "9"}), 200);
    QCOMPARE(ids(repository.packages()), (QStringList{"dup=Store", "other=O", "dup=B"}));
    QCOMPARE(repository.queryPackageVersion("dup"), QStringLiteral("9"));

    WidgetPackage removed;
    // The id alone identifies the package to remove; title, version and widgets stay unset.
    removed.id = "dup";
    QCOMPARE(repository.removeWidgetPackage(removed), 0);
    QCOMPARE(ids(repository.packages()), (QStringList{"other=O", "dup=B"}));

    WidgetPackage updated = repository.collectPackageInfoFromFolder(root() + "/other");
    // The scan knows the folder but not the recorded title, so the title is set by hand before the
    // update.
    updated.title = "Updated";
    QCOMPARE(repository.updateWidgetPackage(updated), 0);
    // An update drops the old record and appends the new one: "other" stood before "dup=B" and now
    // follows it. Its category still appears once, so the old widgets went with the old record.
    QCOMPARE(ids(repository.packages()), (QStringList{"dup=B", "other=Updated"}));
    QCOMPARE(repository.widgetCategories(), QStringList{"other.cat"});
    QCOMPARE(messagesMatching("^debug int WidgetPackageRepository::updateWidgetPackage\\(const WidgetPackage &\\) "
                              "Try to update widget package other Updated 0 1$")
                 .size(),
             1);

    // The file follows the list.
    WidgetPackageRepository reloaded(root());
    QCOMPARE(ids(reloaded.packages()), (QStringList{"dup=B", "other=Updated"}));
}

void TestWidgetPackageDisk::repositoryVersions()
{
    writeFile(repoFile(), R"({"packages": [{"id": "p", "title": "P", "version": "1.0"}]})");
    WidgetPackageRepository repository(root());
    QVERIFY(!repository.isCloudPackageNewerVersion("p", "1.0"));
    // "1.00" is accepted over "1.0" although the numbers are equal, so versions are not compared
    // by numeric value.
    QVERIFY(repository.isCloudPackageNewerVersion("p", "1.00"));
    QVERIFY(repository.isCloudPackageNewerVersion("p", "1.1"));
    // An id that is not recorded has no newer version, whatever version is offered. The next line
    // shows that ids are compared with case.
    QVERIFY(!repository.isCloudPackageNewerVersion("q", "2.0"));
    QVERIFY(!repository.isCloudPackageNewerVersion("P", "2.0"));
    QVERIFY(repository.isCloudPackageExisted("p"));
    QVERIFY(!repository.isCloudPackageExisted("q"));
    QCOMPARE(repository.queryPackageVersion("q"), QString());
}

// Each row gives the raw file, the packages expected as "id=title" and the number of warnings. A
// file unusable as a whole loads as an empty list without a warning; warnings count refused
// records.
void TestWidgetPackageDisk::repositoryBadFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<int>("warnings");

    QTest::newRow("not JSON") << QByteArray("{\"packages\": [") << QStringList() << 0;
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{}", 5) << QStringList() << 0;
    QTest::newRow("array") << QByteArray(R"([{"packages": []}])") << QStringList() << 0;
    QTest::newRow("packages not an array") << QByteArray(R"({"packages": {"id": "p"}})") << QStringList() << 0;
    // The number, the string, the null and the object with a numeric id are refused with one
    // warning each, which makes 4. The last record has a usable id, so it loads, and its title of
    // the wrong type becomes empty: "p=".
    QTest::newRow("wrong element types") << QByteArray(R"({"packages": [1, "p", null, {"id": 5},
        {"id": "p", "title": ["x"], "version": 2}]})")
                                         << QStringList{"p="} << 4;
    // White space between JSON tokens is skipped, and the run of 100000 tabs inside the title is
    // folded to one space, giving "a b".
    QTest::newRow("long white-space runs") << QByteArray("{\"packages\":") + QByteArray(300000, '\n')
                                                  + R"([{"id": "p", "title": "a)" + QByteArray(100000, '\t') + "b\"}]}"
                                           << QStringList{"p=a b"} << 0;
    // Five of the six ids are refused, with one warning each: the two dot names, the path, the one
    // with a backslash and the empty one. The sixth still loads, so a bad record does not stop the
    // reading.
    QTest::newRow("ids that are paths") << QByteArray(R"({"packages": [{"id": ".."}, {"id": "."},
        {"id": "a/../../x"}, {"id": "a\\b"}, {"id": ""}, {"id": "ok", "title": "T"}]})")
                                        << QStringList{"ok=T"} << 5;
}

void TestWidgetPackageDisk::repositoryBadFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, loaded);
    QFETCH(int, warnings);

    // Beside the widgets folder: what a record naming ".." would reach.
    writeWidget(m_dir->path() + "/x/w", "outside");
    writeWidget(root() + "/p/w", "p.cat");
    writeFile(repoFile(), text);
    WidgetPackageRepository repository(root());
    QCOMPARE(ids(repository.packages()), loaded);
    QCOMPARE(messagesMatching("^warning ").size(), warnings);
    QVERIFY(!repository.widgetCategories().contains("outside"));
    QCOMPARE(readFile(repoFile()), text); // loading writes nothing
    QVERIFY(messagesMatching("^critical").isEmpty());
}

void TestWidgetPackageDisk::repositoryUnwritableFile()
{
    writeWidget(root() + "/p/w", "p.cat");
    // This package is not in the file, so it is missing from the categories until the update below
    // adds it.
    writeWidget(root() + "/q/w", "q.cat");
    writeFile(repoFile(), R"({"packages": [{"id": "p", "title": "P", "version": "1"}]})");
    WidgetPackageRepository repository(root());
    QCOMPARE(repository.widgetCategories(), QStringList{"p.cat"});

    // The file's place is taken by a folder: nothing can be written there.
    // The writer says so; the caller that asks is told it was not written.
    QVERIFY(StoreWrites::removeFile(repoFile()));
    // Creating "keep" makes a folder with the name of the repository file, and the file inside
    // keeps that folder from being empty.
    writeFile(repoFile() + "/keep", "x");
    messages.clear();
    // The 0 speaks for the change in memory. The write is handed on and fails later, which shows
    // in the log alone because this call passes no callback.
    QCOMPARE(repository.updateWidgetPackage(repository.collectPackageInfoFromFolder(root() + "/q")), 0);
    QVERIFY(StoreWrites::done());
    QCOMPARE(messagesMatching("^critical void WidgetPackageRepository::saveRepository\\(\\) Widget Package "
                              "Failed to write "
                              + QRegularExpression::escape(repoFile()))
                 .size(),
             1);
    // The start value -1 stands for a callback that never ran, 0 for a failed write and 1 for a
    // done one. It is atomic so that the callback may come from another thread.
    std::atomic<int> written{-1};
    QCOMPARE(repository.syncCloudItem({"p", "New", "2"}, [&written](bool ok) { written = ok ? 1 : 0; }), 200);
    // The wait also keeps the callback from outliving the local variable it refers to.
    QVERIFY(StoreWrites::done());
    QCOMPARE(written.load(), 0);
    QCOMPARE(readFile(repoFile() + "/keep"), QByteArray("x"));

    // Such a file cannot be read either: an empty list and the critical line.
    messages.clear();
    WidgetPackageRepository unreadable(root());
    QVERIFY(unreadable.packages().isEmpty());
    QCOMPARE(messagesMatching("^critical void WidgetPackageRepository::loadRepository\\(\\) Widget Package "
                              "Failed to open ")
                 .size(),
             1);
}

void TestWidgetPackageDisk::catalog()
{
    {
        // With no packages at all the catalog is an empty array. This repository leaves its
        // default file behind, which is overwritten below.
        WidgetPackageRepository empty(root());
        empty.reset();
        empty.collect();
        QCOMPARE(empty.catalogJson(), QJsonArray());
    }
    writeWidget(root() + "/cloud/w", "cloud.cat",
                {{"Title", "Cloud"}, {"Subtitle", "sub"}, {"Type", "button"}, {"Width", 2}, {"Height", 1}});
    // The category "shared" exists here and in the partner folder l4. The catalog lists both,
    // while actionInfo() has to choose one.
    writeWidget(root() + "/cloud/x", "shared", {{"Title", "from package"}});
    writeFile(repoFile(), R"({"packages": [{"id": "cloud", "title": "C", "version": "3"},
                                           {"id": "gone", "title": "G", "version": "1"}]})");
    // Partner widgets: local nodes follow the categories' key order, not the folders'.
    writeWidget(root() + "/l1/w", "c.cat", {{"Package", "Zeta"}, {"Type", "t"}});
    writeWidget(root() + "/l2/w", "b.cat", {{"Package", "Alpha"}});
    writeWidget(root() + "/l3/w", "a.cat", {{"Package", "Zeta"}});
    writeWidget(root() + "/l4/w", "shared", {{"Title", "from partner"}});
    writeWidget(root() + "/l5/w", "d.cat");

    WidgetPackageRepository repository(root());
    repository.reset();
    repository.collect();
    const QString r = root();
    // Builds the entry expected for one widget. None of these manifests names an icon, so
    // "menu_icon" is the widget folder with a slash.
    auto node = [&r](const QString& category, const QString& folder, const QString& title = QString(),
                     const QString& type = QString(), int width = 0, int height = 0, const QString& subtitle = {}) {
        return QJsonObject{
            {"category", category}, {"title", title}, {"subtitle", subtitle}, {"menu_icon", r + "/" + folder + "/"},
            {"type", type},         {"width", width}, {"height", height}};
    };
    const QString icon = ":/images/mainpage_btn_kx_multi_action.svg";
    // Recorded packages come first in file order, with a version and an empty icon. Partner
    // widgets follow, grouped by their "Package" key: l1 and l3 under Zeta, l2 under Alpha, and l4
    // and l5 under the empty name because they give none. These groups have the common icon and no
    // version.
    const QJsonArray expected{
        QJsonObject{{"category", "cloud"},
                    {"icon", ""},
                    {"title", "C"},
                    {"version", "3"},
                    {"subnode", QJsonArray{node("cloud.cat", "cloud/w", "Cloud", "button", 2, 1, "sub"),
                                           node("shared", "cloud/x", "from package")}}},
        QJsonObject{{"category", "gone"}, {"icon", ""}, {"title", "G"}, {"version", "1"}, {"subnode", QJsonArray()}},
        QJsonObject{{"category", "Zeta"},
                    {"icon", icon},
                    {"title", "Zeta"},
                    {"subnode", QJsonArray{node("c.cat", "l1/w", {}, "t"), node("a.cat", "l3/w")}}},
        QJsonObject{
            {"category", "Alpha"}, {"icon", icon}, {"title", "Alpha"}, {"subnode", QJsonArray{node("b.cat", "l2/w")}}},
        QJsonObject{{"category", ""},
                    {"icon", icon},
                    {"title", ""},
                    {"subnode", QJsonArray{node("shared", "l4/w", "from partner"), node("d.cat", "l5/w")}}},
    };
    QCOMPARE(compact(repository.catalogJson()), compact(expected));

    // The package's content: "widget" as type, empty layouts, no version.
    QJsonObject cloudWidget = node("cloud.cat", "cloud/w", "Cloud", "widget", 2, 1, "sub");
    cloudWidget.insert("layouts", QJsonArray());
    QJsonObject sharedWidget = node("shared", "cloud/x", "from package", "widget");
    sharedWidget.insert("layouts", QJsonArray());
    QCOMPARE(
        compact(repository.queryPackageInfo("cloud")),
        compact(QJsonObject{
            {"category", "cloud"}, {"icon", ""}, {"title", "C"}, {"subnode", QJsonArray{cloudWidget, sharedWidget}}}));
    QCOMPARE(repository.queryPackageInfo("unknown"), QJsonObject());
    QCOMPARE(repository.queryPackageInfo("l1"), QJsonObject()); // partner folders are no recorded package

    // The partner catalog comes first; then the recorded widgets; else the defaults.
    QCOMPARE(repository.actionInfo("shared").title, QStringLiteral("from partner"));
    QCOMPARE(repository.actionInfo("cloud.cat").title, QStringLiteral("Cloud"));
    // Categories are compared with case, so the capital C finds nothing, and the answer is a
    // default record rather than an error.
    QVERIFY(repository.actionInfo("Cloud.cat") == WidgetConfig());
    const WidgetConfig unknown = repository.actionInfo("unknown");
    QVERIFY(unknown.titleEditable && unknown.iconEditable);
    QCOMPARE(unknown.titleViewAttribute.color, QColor(Qt::white));
    QCOMPARE(unknown.titleViewAttribute.size, 13);
    QVERIFY(unknown.icon.isEmpty() && unknown.category.isEmpty());
}

void TestWidgetPackageDisk::installNested()
{
    const QString source = m_dir->path() + "/src";
    writeFile(source + "/WidgetConfig.json", "{}"); // the source's own top level is never a widget
    writeWidget(source + "/top/A", "a");
    // Once a widget is found, its folder is copied with all its depth, so files far below the
    // manifest must arrive too.
    writeFile(source + "/top/A/sub/deeper/f.txt", "f");
    // Hidden files and folders inside a widget stay behind, as the expected tree shows.
    writeFile(source + "/top/A/.hidden", "h");
    writeFile(source + "/top/A/.hiddenDir/g.txt", "g");
    // Widgets are found at any depth, but the levels above them are dropped: top/more/levels/B
    // arrives as pkg/B.
    writeWidget(source + "/top/more/levels/B", "b");
    // The search ends at a folder that has a manifest. "inner" is copied as part of A and does not
    // count as a widget of its own.
    writeWidget(source + "/top/A/inner", "not searched");
    writeFile(source + "/top/C/widgetconfig.json", "{}");
    writeWidget(source + "/top/.hiddenWidget", "hidden");

    WidgetPackageInstaller installer(root());
    const QString r = root() + "/pkg";
    QCOMPARE(installer.getPackageRootPath("pkg"), r);
    QCOMPARE(installer.install("pkg", source), r);
    // A and B are the two. C has the wrong spelling of the manifest name, .hiddenWidget is hidden,
    // and inner lies within A.
    QCOMPARE(installer.widgetDirs().size(), 2);
    QCOMPARE(tree(r), (QStringList{r + "/A", r + "/A/WidgetConfig.json", r + "/A/inner",
                                   r + "/A/inner/WidgetConfig.json", r + "/A/sub", r + "/A/sub/deeper",
                                   r + "/A/sub/deeper/f.txt", r + "/B", r + "/B/WidgetConfig.json"}));
    QCOMPARE(messagesMatching("^debug \\[Package Installer\\] Find Widget Dir ").size(), 2);

    // The installed package scans as the repository reads it.
    WidgetPackageRepository repository(root());
    QCOMPARE(repository.collectPackageInfoFromFolder(r).widgets.size(), 2);

    // A manifest only at the source's top level: an empty package folder.
    const QString topOnly = m_dir->path() + "/top-only";
    writeFile(topOnly + "/WidgetConfig.json", "{}");
    QCOMPARE(installer.install("bare", topOnly), root() + "/bare");
    // The list belongs to the latest install: the two widgets found for "pkg" are gone from it.
    QVERIFY(installer.widgetDirs().isEmpty());
    QVERIFY(QFileInfo(root() + "/bare").isDir());
    QVERIFY(tree(root() + "/bare").isEmpty());

    QVERIFY(installer.uninstall("pkg"));
    QVERIFY(StoreWrites::fileAbsent(r));
    // Removing a package a second time answers false, since its folder no longer exists.
    QVERIFY(!installer.uninstall("pkg"));
}

void TestWidgetPackageDisk::installKeepsExistingFiles()
{
    const QString source = m_dir->path() + "/src";
    writeWidget(source + "/A", "a");
    WidgetPackageInstaller installer(root());
    const QString r = installer.install("pkg", source);
    // From here the package and the source differ in three ways: a changed file, a file with
    // different content on both sides, and one that the source alone has.
    writeFile(r + "/A/WidgetConfig.json", "mine");
    writeFile(r + "/A/extra.txt", "kept");
    writeFile(source + "/A/new.txt", "new");
    writeFile(source + "/A/extra.txt", "theirs");
    // Installing over an existing package merges file by file: what is there keeps its content,
    // and what is missing is added. The result is still the package path, not a refusal.
    QCOMPARE(installer.install("pkg", source), r);
    QCOMPARE(readFile(r + "/A/WidgetConfig.json"), QByteArray("mine"));
    QCOMPARE(readFile(r + "/A/extra.txt"), QByteArray("kept"));
    QCOMPARE(readFile(r + "/A/new.txt"), QByteArray("new"));
}

void TestWidgetPackageDisk::installSkipsLinks()
{
    const QString outside = m_dir->path() + "/outside";
    writeFile(outside + "/secret.txt", "s");
    writeWidget(outside + "/widget", "linked");
    const QString source = m_dir->path() + "/src";
    writeWidget(source + "/A", "a");
    // The four links cover both stages. Two lie inside a widget and concern the copying; the other
    // two lead to a widget and to a folder holding one, and concern the search.
    QVERIFY(QFile::link(outside + "/secret.txt", source + "/A/file-link"));
    QVERIFY(QFile::link(outside, source + "/A/folder-link"));
    QVERIFY(QFile::link(outside + "/widget", source + "/linked-widget"));
    QVERIFY(QFile::link(outside, source + "/linked-folder"));

    WidgetPackageInstaller installer(root());
    const QString r = installer.install("pkg", source);
    QCOMPARE(installer.widgetDirs(), QStringList{source + "/A"});
    QCOMPARE(tree(r), (QStringList{r + "/A", r + "/A/WidgetConfig.json"}));

    // A link already standing in the package folder carries no copy out.
    const QString target = m_dir->path() + "/target";
    QDir().mkpath(target);
    // The package folder is emptied and rebuilt so that "A" is a link before the widget A is
    // copied. Following it would put WidgetConfig.json into the target, which must stay empty.
    QVERIFY(QDir(r).removeRecursively());
    QDir().mkpath(r);
    QVERIFY(QFile::link(target, r + "/A"));
    installer.install("pkg", source);
    QVERIFY(tree(target).isEmpty());
}

void TestWidgetPackageDisk::refusedIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    // The path starts with a harmless name and leaves the widgets folder later, so looking at the
    // beginning of the id is not enough to refuse it.
    QTest::newRow("climbing path") << "a/../../x";
    QTest::newRow("empty") << "";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("absolute") << "/tmp";
}

void TestWidgetPackageDisk::refusedIds()
{
    QFETCH(QString, id);
    const QString source = m_dir->path() + "/src";
    writeWidget(source + "/A", "a");
    writeFile(m_dir->path() + "/x/keep.txt", "k"); // where "a/../../x" leads
    // Makes "a" a real folder, so that "a/../../x" resolves on the disk and a call accepting it
    // would reach the file above.
    writeFile(root() + "/a/keep.txt", "k");
    // Taken from the folder above the widgets, so that a change beside them is noticed as well as
    // one inside.
    const QStringList before = tree(m_dir->path());

    WidgetPackageInstaller installer(root());
    // All three calls must refuse the id on their own: an empty path from the first two and false
    // from the last.
    QCOMPARE(installer.getPackageRootPath(id), QString());
    QCOMPARE(installer.install(id, source), QString());
    QVERIFY(!installer.uninstall(id));
    QCOMPARE(tree(m_dir->path()), before);
}

void TestWidgetPackageDisk::uninstallRefusesPlantedLink()
{
    const QString outside = m_dir->path() + "/outside";
    writeFile(outside + "/keep.txt", "k");
    // The id "planted" is an ordinary name, unlike those in refusedIds, so the refusal has to come
    // from what stands on the disk: a link leading out of the widgets folder.
    QVERIFY(QFile::link(outside, root() + "/planted"));
    const QString source = m_dir->path() + "/src";
    writeWidget(source + "/A", "a");

    WidgetPackageInstaller installer(root());
    QCOMPARE(installer.getPackageRootPath("planted"), QString());
    QVERIFY(!installer.uninstall("planted"));
    QCOMPARE(installer.install("planted", source), QString());
    QCOMPARE(tree(outside), QStringList{outside + "/keep.txt"});
    // The link itself stays too; a refused uninstall removes neither the target's content nor the
    // entry in the widgets folder.
    QVERIFY(QFileInfo(root() + "/planted").isSymLink());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after the class because a Q_OBJECT class declared in a .cpp file gets its meta-object code that
// way.
QTEST_GUILESS_MAIN(TestWidgetPackageDisk)
#include "tst_widgetpackage_disk.moc"
