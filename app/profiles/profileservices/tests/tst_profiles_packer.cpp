// The profile archive packer: the archive layout with and without pictures,
// portable folder paths, the import of pictures under free names into another
// configuration folder, and archives or picture lists that try to write
// outside their folders.
#include "ArchiveTestSupport.h"
#include "FifoReaderWatch.h"
#include "TestHome.h"
#include "ZipPy.h"

#include "OrvPaths.h"
#include "profiles/profileservices/PackHelper.h"
#include "StoreWrites.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace ArchiveTestSupport;

namespace {

// Asks OrvPaths anew at every call, so once a test has switched homes the same name gives a path
// below the new configuration folder. Paths needed from the old home must be taken before the
// switch.
QString configPath(const QString& name)
{
    return OrvPaths::path(OrvPaths::Config) + QLatin1Char('/') + name;
}

// Runs both export jobs of `packer`; the archive path ("" on failure).
QString exportProfile(PackHelper& packer, const QJsonObject& profile, const PackHelper::Setup& setup,
                      const QString& imageFolder, const QString& archiveName = QStringLiteral("out"))
{
    // The first job must end before the zip job starts. It has to call back on the calling thread
    // and report the packer's own working folder; anything else ends the export with an empty
    // string.
    Completion<QJsonObject> prepared;
    packer.prepareProfileExport(profile, setup, prepared.callback(), imageFolder);
    if (!prepared.wait() || prepared.thread != QThread::currentThread()
        || prepared.value->value("path").toString() != packer.workingFolder())
        return QString();
    Completion<QString> zipped;
    // The short circuit skips the wait when exportZip returns false. The value is read only after
    // a wait that succeeded.
    if (!packer.exportZip(packer.workFilePath(archiveName), zipped.callback()) || !zipped.wait())
        return QString();
    return *zipped.value;
}

// Runs both import jobs of a new packer; the imported profile.
QJsonObject importProfile(const QString& archive, const PackHelper::Setup& setup, const QString& imageFolder,
                          QString* unpackedTo = nullptr)
{
    // The packer is local, so its working folder is gone when this function returns. The path
    // handed out through `unpackedTo` is then only good for checks on its name or its absence.
    PackHelper packer(PackHelper::Import);
    Completion<QString> unpacked;
    // The return value is deliberately left unread: a refused archive still goes on to
    // postProfileImport, which then yields the empty object that refusedArchives() expects.
    packer.importZip(archive, unpacked.callback());
    // A wait that fails gives an object with a "failed" key, not an empty one, so a job that never
    // reports back can't pass for a refused archive.
    if (!unpacked.wait())
        return QJsonObject{{"failed", "unzip"}};
    if (unpackedTo)
        *unpackedTo = *unpacked.value;
    Completion<QJsonObject> imported;
    packer.postProfileImport(setup, imported.callback(), imageFolder);
    if (!imported.wait() || imported.thread != QThread::currentThread())
        return QJsonObject{{"failed", "post"}};
    return *imported.value;
}

} // namespace

// QtTest calls init() before every test function and again before each data row, so no case sees
// files that an earlier one left in its home. The functions ending in _data only fill the table
// for the test of the same name.
class TestPacker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exportWithoutPictures();
    void archiveNames_data();
    void archiveNames();
    void exportWithPictures();
    void importIntoAnotherHome();
    void importOfMissingPath();
    void importOfNoRegularFile_data();
    void importOfNoRegularFile();
    void refusedArchives_data();
    void refusedArchives();
    void pictureListLinesOutsideAreSkipped();
    void resourceCopies();

private:
    // Kept as a member so that the home outlives init() and lasts through the test. Assigning the
    // next one destroys the old QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestPacker::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    OrvPaths::ensure(OrvPaths::ConfigIcons);
    OrvPaths::ensure(OrvPaths::Data);
}

void TestPacker::exportWithoutPictures()
{
    // The path lies below the configuration folder, yet it must come out unchanged, since this
    // export names no picture folder and its setup is nearly empty. The double space in the title
    // shows that the text isn't tidied up.
    const QJsonObject profile{{"title", "T  two"}, {"path", configPath("icon/a.png")}, {"n", 3}};
    QString working;
    {
        // The inner scope ends the packer's life before the last check, which needs its folder to
        // be gone.
        PackHelper packer;
        QCOMPARE(packer.type(), PackHelper::Export);
        working = packer.workingFolder();
        QVERIFY(QFileInfo(working).fileName().startsWith("cv_export-"));
        PackHelper other;
        QVERIFY(other.workingFolder() != working); // every packer has a folder of its own
        const QString archive = exportProfile(packer, profile, PackHelper::Setup{{}, {}, {}, 100}, QString());
        QVERIFY(!packer.busy());
        const QJsonObject entries = ZipPy::read(archive);
        // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order,
        // whatever their order in the archive.
        QCOMPARE(QStringList(entries.keys()), QStringList({"export.json", "history"}));
        QCOMPARE(ZipPy::content(entries, "export.json"), QJsonDocument(profile).toJson(QJsonDocument::Compact));
        const QString history = QString::fromUtf8(ZipPy::content(entries, "history"));
        // The version is the 100 passed in the setup above. With no picture folder given, no
        // ImageFolder line may stand between it and the last line.
        QVERIFY2(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\nProfileVersion: 100\\n1\\.1\\.2\\.73$")
                     .match(history)
                     .hasMatch(),
                 qPrintable(history));
    }
    QVERIFY(StoreWrites::fileAbsent(working)); // the folder goes with the packer
}

void TestPacker::archiveNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "a" << "a.zip";
    QTest::newRow(".zip") << "a.zip" << "a.zip";
    // The ending is matched by case: "a.ZIP" doesn't count as having it and gets a second one.
    QTest::newRow("upper-case .ZIP") << "a.ZIP" << "a.ZIP.zip";
}

void TestPacker::archiveNames()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    PackHelper packer;
    // A failed export returns an empty string and so fails here as well. The size check then shows
    // that a file was really written under that name.
    QCOMPARE(exportProfile(packer, {{"k", 1}}, PackHelper::Setup{}, QString(), given), packer.workFilePath(written));
    QVERIFY(QFileInfo(packer.workFilePath(written)).size() > 0);
}

void TestPacker::exportWithPictures()
{
    // Only a.png exists; icon/b.png is named in the profile but never written. secret.txt exists
    // so that the climbing path below leads to a real file that could be packed by mistake.
    QVERIFY(writeFile(configPath("icon/a.png"), "picture a"));
    QVERIFY(writeFile(configPath("secret.txt"), "not a picture"));
    const QString a = configPath("icon/a.png");
    // Each value tries one rule: a picture used twice, one that is missing, a title that merely
    // contains a file name, backslashes with a double space, a path that leaves the icon folder
    // through "..", a path in the data folder, and a folder whose name only begins like the
    // configuration folder.
    const QJsonObject profile{
        {"widget", QJsonArray{QJsonObject{{"payload", QJsonObject{{"iconlist", QJsonArray{a, configPath("icon/b.png")}}}}},
                              QJsonObject{{"payload", QJsonObject{{"iconlist", QJsonArray{a}}}}}}},
        {"title", "a.png fan"},
        {"win", "C:\\a  b"},
        {"climbs", configPath("icon/../secret.txt")},
        {"data", OrvPaths::path(OrvPaths::Data) + "/sounds/x.wav"},
        {"near", OrvPaths::path(OrvPaths::Config) + "2/icon/a.png"},
    };
    PackHelper packer;
    const QJsonObject entries = ZipPy::read(exportProfile(packer, profile, hotkeySetup(), "icon"));
    QCOMPARE(QStringList(entries.keys()), QStringList({"export.json", "history", "icon/", "icon/a.png", "image.list"}));
    // The list has one line for each use, so a.png stands there twice while the archive holds it
    // once. The missing b.png gets no line.
    QCOMPARE(ZipPy::content(entries, "image.list"), QByteArray("/icon/a.png\n/icon/a.png\n"));
    QCOMPARE(ZipPy::content(entries, "icon/a.png"), QByteArray("picture a"));
    QVERIFY(ZipPy::content(entries, "history").contains("\nProfileVersion: 103\nImageFolder: icon\n1.1.2.73"));

    const QJsonObject exported = QJsonDocument::fromJson(ZipPy::content(entries, "export.json")).object();
    // The folder is replaced in the text whether or not the picture exists, so b.png becomes
    // portable too.
    QCOMPARE(exported.value("widget")[0]["payload"]["iconlist"].toArray(),
             (QJsonArray{"{ORV_CONFIG_FOLDER}/icon/a.png", "{ORV_CONFIG_FOLDER}/icon/b.png"}));
    QCOMPARE(exported.value("title").toString(), QStringLiteral("a.png fan"));
    QCOMPARE(exported.value("win").toString(), QStringLiteral("C:\\a  b"));
    // The path is rewritten as text with its ".." kept, but secret.txt isn't among the archive
    // entries checked above.
    QCOMPARE(exported.value("climbs").toString(), QStringLiteral("{ORV_CONFIG_FOLDER}/icon/../secret.txt"));
    QCOMPARE(exported.value("data").toString(), QStringLiteral("{ORV_CV_DATA_FOLDER}/sounds/x.wav"));
    QCOMPARE(exported.value("near").toString(), profile.value("near").toString()); // not below the folder
}

void TestPacker::importIntoAnotherHome()
{
    QVERIFY(writeFile(configPath("icon/a.png"), "picture a"));
    // The second dot in the name matters for the free name chosen on import, checked below.
    QVERIFY(writeFile(configPath("icon/logo.dark.png"), "picture logo"));
    const QJsonObject profile{{"iconlist", QJsonArray{configPath("icon/a.png"), configPath("icon/logo.dark.png")}},
                              {"again", configPath("icon/a.png")},
                              {"title", "a.png fan"},
                              {"win", "C:\\a  b"},
                              {"data", OrvPaths::path(OrvPaths::Data) + "/x"}};
    // The archive has to be copied out of the packer's working folder, which goes when the packer
    // does. This folder belongs to neither home.
    QTemporaryDir keep;
    const QString archive = keep.filePath("profile.corvalenAppDsp"); // any name imports
    {
        PackHelper packer;
        // A failed export gives an empty source path, on which the copy fails, so the export needs
        // no check of its own.
        QVERIFY(QFile::copy(exportProfile(packer, profile, hotkeySetup(), "icon"), archive));
    }

    // A second home whose icon folder already holds pictures of those names.
    QTemporaryDir second;
    // From here on configPath() and OrvPaths answer for the second home, so every expected path
    // below is one the archive can't have carried as it stood.
    QVERIFY(useTemporaryHome(second));
    QVERIFY(writeFile(configPath("icon/a.png"), "theirs"));
    QVERIFY(writeFile(configPath("icon/logo.dark.png"), "theirs too"));
    QString unpacked;
    const QJsonObject imported = importProfile(archive, hotkeySetup(0), "icon", &unpacked);
    // The archive is unpacked into a subfolder "1" of the working folder, not into the working
    // folder itself.
    QCOMPARE(QFileInfo(unpacked).fileName(), QStringLiteral("1"));
    QVERIFY(unpacked.startsWith(OrvPaths::path(OrvPaths::Temp)));

    // The number goes before the ending, and only the part up to the first dot is kept: a.png
    // becomes a-1.png, logo.dark.png becomes logo-1.png.
    QCOMPARE(imported.value("iconlist").toArray(),
             (QJsonArray{configPath("icon/a-1.png"), configPath("icon/logo-1.png")}));
    // A second mention of the same picture follows the first to a-1.png; it doesn't lead to
    // another copy.
    QCOMPARE(imported.value("again").toString(), configPath("icon/a-1.png"));
    QCOMPARE(imported.value("title").toString(), QStringLiteral("a.png fan"));
    QCOMPARE(imported.value("win").toString(), QStringLiteral("C:\\a  b"));
    QCOMPARE(imported.value("data").toString(), OrvPaths::path(OrvPaths::Data) + "/x");
    QCOMPARE(readFile(configPath("icon/a-1.png")), QByteArray("picture a"));
    QCOMPARE(readFile(configPath("icon/logo-1.png")), QByteArray("picture logo"));
    QCOMPARE(readFile(configPath("icon/a.png")), QByteArray("theirs"));
    // Two pictures that were there before plus two imported ones make four.
    QCOMPARE(StoreWrites::entries(configPath("icon"), {}, QDir::Files).size(), 4);
    QVERIFY(leftoverWorkFolders().isEmpty());
}

void TestPacker::importOfMissingPath()
{
    PackHelper packer(PackHelper::Import);
    Completion<QString> done;
    // A false return doesn't replace the callback: that still arrives, with an empty path, and the
    // packer isn't busy in the meantime.
    QVERIFY(!packer.importZip(m_home->filePath("none.zip"), done.callback()));
    QVERIFY(!packer.busy());
    QVERIFY(done.wait());
    QCOMPARE(*done.value, QString());
    QVERIFY(StoreWrites::fileAbsent(packer.workFilePath("1")));
}

void TestPacker::importOfNoRegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo named .zip") << "fifo.zip" << "fifo";
    QTest::newRow("fifo of another name") << "fifo.corvalenAppDsp" << "fifo";
    // Reading this device never reaches an end, so an import that tried to copy it would not
    // finish.
    QTest::newRow("link to /dev/zero") << "zero.zip" << "device link";
    QTest::newRow("folder") << "folder.zip" << "folder";
}

void TestPacker::importOfNoRegularFile()
{
    // Neither waited on nor copied: the import ends as for a missing file.
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const QString path = m_home->filePath(name);
    QStringList fifos;
    if (kind == QLatin1String("fifo"))
        fifos << path;
    else if (kind == QLatin1String("device link"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QVERIFY(QDir().mkpath(path));
    // Has to be in place before the import starts. For the link and the folder the list is empty,
    // and made() must hold all the same.
    FifoReaderWatch watch(fifos);
    QVERIFY(watch.made());

    PackHelper packer(PackHelper::Import);
    Completion<QString> done;
    QVERIFY(!packer.importZip(path, done.callback()));
    QVERIFY(!packer.busy());
    QVERIFY(done.wait());
    QCOMPARE(*done.value, QString());
    QVERIFY2(watch.opened().isEmpty(), "the packer opened the fifo");
    // QDir::System makes the listing include fifos and broken links, which would otherwise be left
    // out and go unnoticed.
    QCOMPARE(StoreWrites::entries(packer.workingFolder(), {}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TestPacker::refusedArchives_data()
{
    QTest::addColumn<QList<ZipPy::Entry>>("entries");
    // A usable profile goes into the first two rows, so an empty result shows that one bad entry
    // refuses the whole archive, not just itself.
    const ZipPy::Entry profile{"export.json", R"({"version":1})"};
    QTest::newRow("climbs out") << QList<ZipPy::Entry>{profile, {"../../../../escaped.txt", "x"}};
    QTest::newRow("absolute") << QList<ZipPy::Entry>{profile, {"/tmp/escaped.txt", "x"}};
    // The octal mode marks the entry as a symbolic link with permissions 0777; its content is the
    // link's target.
    QTest::newRow("link") << QList<ZipPy::Entry>{{"export.json", "/etc/passwd", 0120777}};
    // The empty list tells refusedArchives() to write plain text in place of an archive.
    QTest::newRow("not a zip") << QList<ZipPy::Entry>{};
}

void TestPacker::refusedArchives()
{
    QFETCH(QList<ZipPy::Entry>, entries);
    const QString archive = m_home->filePath("bad.zip");
    if (entries.isEmpty())
        QVERIFY(writeFile(archive, "PK but not really a zip archive"));
    else
        QVERIFY(ZipPy::make(archive, entries));
    // Taken once bad.zip exists, so that the archive itself doesn't count as a change.
    const QStringList before = StoreWrites::entries(m_home->path(), {}, QDir::AllEntries | QDir::NoDotAndDotDot);

    QString unpacked;
    QCOMPARE(importProfile(archive, hotkeySetup(0), "icon", &unpacked), QJsonObject());
    QVERIFY(StoreWrites::fileAbsent(unpacked));
    QCOMPARE(StoreWrites::entries(m_home->path(), {}, QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // This target lies outside the home, so the comparison of listings can't cover it.
    QVERIFY(StoreWrites::fileAbsent("/tmp/escaped.txt"));
    QVERIFY(StoreWrites::entries(configPath("icon"), {}, QDir::Files).isEmpty());
}

void TestPacker::pictureListLinesOutsideAreSkipped()
{
    // A well-formed archive whose picture list names places outside the
    // picture folder: the plug-in folder, the configuration folder, and
    // paths that climb out.
    const QString archive = m_home->filePath("list.zip");
    const QByteArray document = R"({"version":1,"a":"{ORV_CONFIG_FOLDER}/dlls/libsystem.so","b":"{ORV_CONFIG_FOLDER}/icon/ok.png"})";
    // Every entry name here stays inside the archive, so unpacking succeeds and only the picture
    // list is put to the test. "/icon/../../../x.png" begins with the picture folder and still
    // leaves it; "/icon/ok.png" comes last to show that bad lines are passed over and don't stop
    // the import.
    QVERIFY(ZipPy::make(archive, {{"export.json", document},
                                  {"image.list", "/dlls/libsystem.so\n/KxHotkeyProfiles.plist\n/icon/../../../x.png\n"
                                                 "/../x.png\n/icon/ok.png\n"},
                                  {"dlls/libsystem.so", "code"},
                                  {"KxHotkeyProfiles.plist", "store"},
                                  {"icon/ok.png", "fine"}}));
    const QJsonObject imported = importProfile(archive, hotkeySetup(0), "icon");
    // The placeholder is filled in as text even though the file it names isn't copied.
    QCOMPARE(imported.value("a").toString(), configPath("dlls/libsystem.so"));
    // No picture of this name was there, so it keeps its name without a number.
    QCOMPARE(imported.value("b").toString(), configPath("icon/ok.png"));
    QCOMPARE(readFile(configPath("icon/ok.png")), QByteArray("fine"));
    // Nothing but the icon folder may be here: an accepted line would have added "dlls" or the
    // plist file.
    QCOMPARE(StoreWrites::entries(OrvPaths::path(OrvPaths::Config), {}, QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"icon"}));
    QCOMPARE(StoreWrites::entries(configPath("icon"), {}, QDir::Files), QStringList({"ok.png"}));
}

void TestPacker::resourceCopies()
{
    const QString resource = QStringLiteral(":/Resources/additionHotkeyProfile.json");
    const QString copy = PackHelper::exportResourceFile(resource);
    QCOMPARE(QFileInfo(copy).absolutePath(), OrvPaths::path(OrvPaths::Temp));
    QFile original(resource);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(readFile(copy), original.readAll());
    QCOMPARE(PackHelper::exportResourceFile(resource), copy); // the old copy is replaced
    QVERIFY(QFile::remove(copy));
    // Must be set before the call that logs. QtTest also fails the test if the message never
    // comes.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("not a resource file"));
    // A path that isn't a resource comes back unchanged, with no copy made in its place.
    QCOMPARE(PackHelper::exportResourceFile("/etc/hostname"), QStringLiteral("/etc/hostname"));
}

// Runs the tests under a QCoreApplication, so they need no display. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPacker)
#include "tst_profiles_packer.moc"
