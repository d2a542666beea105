// The folder helper: where each folder lies, and which paths count as inside
// the application's own working folders.
#include "FifoReaderWatch.h"
#include "OrvPaths.h"
#include "OtherUser.h"
#include "TestHome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders();
    void workingFolderCheck_data();
    void workingFolderCheck();
    void userFolders_data();
    void userFolders();
    void userDirsByTheNameQtOpens_data();
    void userDirsByTheNameQtOpens();
    void workFoldersOnlyOfThisUser_data();
    void workFoldersOnlyOfThisUser();

private:
    QTemporaryDir m_home;
};

void TestPaths::initTestCase()
{
    // A home of its own: nothing under the user's real folders is touched.
    QVERIFY(useTemporaryHome(m_home));
}

void TestPaths::folders()
{
    const QString config = OrvPaths::path(OrvPaths::Config);
    QVERIFY(config.contains(QStringLiteral(".qttest")));
    QVERIFY(config.endsWith(QStringLiteral("/Orvane Vantor")));
    QCOMPARE(OrvPaths::path(OrvPaths::Dlls), config + QStringLiteral("/dlls"));
    QVERIFY(OrvPaths::path(OrvPaths::Data).endsWith(QStringLiteral("/Orvane Corvalen")));
    QCOMPARE(OrvPaths::path(OrvPaths::ConfigIcons), config + QStringLiteral("/icon"));
    QVERIFY(OrvPaths::path(OrvPaths::Downloads).startsWith(OrvPaths::path(OrvPaths::Data) + QLatin1Char('/')));
    QCOMPARE(OrvPaths::path(OrvPaths::RemoteDependency), OrvPaths::path(OrvPaths::Data) + "/remote_dependency");
    QCOMPARE(OrvPaths::path(OrvPaths::ChatImages), OrvPaths::path(OrvPaths::Data) + "/chat_images");
    QCOMPARE(OrvPaths::path(OrvPaths::Packages), OrvPaths::path(OrvPaths::Data) + "/packages");
    QCOMPARE(OrvPaths::path(OrvPaths::Widgets), OrvPaths::path(OrvPaths::Data) + "/widgets");
    QVERIFY(OrvPaths::path(OrvPaths::Logs).contains(QStringLiteral("Orvane Vantor")));
    // The working folders lie in the user's own folder, never straight in
    // the temporary folder every account shares.
    const QString userTemp = QDir::tempPath() + QStringLiteral("/orvane-%1").arg(::geteuid());
    QCOMPARE(OrvPaths::path(OrvPaths::Temp), userTemp + QStringLiteral("/Orvane Corvalen"));
    QCOMPARE(OrvPaths::path(OrvPaths::Diagnostics), userTemp + QStringLiteral("/CorvalenAppSystemAndLog"));
    // The user's own download folder, not one of the application's.
    QCOMPARE(OrvPaths::path(OrvPaths::UserDownloads),
             QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    QVERIFY(!OrvPaths::isInsideWorkingFolders(OrvPaths::path(OrvPaths::UserDownloads) + QStringLiteral("/a.dmg")));
    for (auto f :
         {OrvPaths::Config, OrvPaths::Data, OrvPaths::Dlls, OrvPaths::ConfigIcons, OrvPaths::Downloads, OrvPaths::Logs,
          OrvPaths::Temp, OrvPaths::RemoteDependency, OrvPaths::ChatImages, OrvPaths::Widgets}) {
        const QString p = OrvPaths::ensure(f);
        QCOMPARE(p, OrvPaths::path(f));
        QVERIFY(QFileInfo(p).isDir());
    }
    QCOMPARE(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("ga.ini")), OrvPaths::path(OrvPaths::Data) + "/ga.ini");

    // The delivered plug-ins lie beside the application unless moved.
    const QString shipped = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Frameworks");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);
    OrvPaths::setShippedPluginsPath(m_home.path() + "/plugins/");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), m_home.path() + "/plugins");
    OrvPaths::setShippedPluginsPath(QString());
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);

    // So do the delivered images and packages; they are no working folder.
    const QString resources = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources");
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), resources);
    OrvPaths::setResourcesPath(m_home.path() + "/res/");
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), m_home.path() + "/res");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);
    QVERIFY(!OrvPaths::isInsideWorkingFolders(m_home.path() + "/res/ZD77FW.bin"));
    OrvPaths::setResourcesPath(QString());
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), resources);
}

void TestPaths::workingFolderCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    OrvPaths::ensure(OrvPaths::Temp);
    OrvPaths::ensure(OrvPaths::Downloads);
    const QString temp = OrvPaths::path(OrvPaths::Temp);
    QTest::newRow("temp child") << temp + "/job/x" << true;
    QTest::newRow("downloads child") << OrvPaths::path(OrvPaths::Downloads) + "/pkg" << true;
    QTest::newRow("temp itself") << temp << false;
    QTest::newRow("downloads itself") << OrvPaths::path(OrvPaths::Downloads) << false;
    QTest::newRow("chat images itself") << OrvPaths::path(OrvPaths::ChatImages) << false;
    QTest::newRow("widgets itself") << OrvPaths::path(OrvPaths::Widgets) << false;
    QTest::newRow("widgets child") << OrvPaths::path(OrvPaths::Widgets) + "/pkg" << true;
    QTest::newRow("climbs out") << temp + "/job/../../.." << false;
    QTest::newRow("home") << QDir::homePath() << false;
    QTest::newRow("root") << "/" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sibling with common prefix") << temp + "-other/x" << false;
    const QString link = temp + QStringLiteral("/link-out");
    QFile::remove(link);
    QFile::link(QDir::homePath(), link);
    QTest::newRow("link leading out") << link + "/x" << false;
}

void TestPaths::workingFolderCheck()
{
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(OrvPaths::isInsideWorkingFolders(path), inside);
}

void TestPaths::userFolders_data()
{
    // What "user-dirs.dirs" holds (empty: a fifo stands there), the
    // download, pictures, documents and desktop folders ("~" the home), and
    // whether Qt's lookup names the same ones (where it names one at all).
    QTest::addColumn<QByteArray>("dirs");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("likeQt");
    QTest::newRow("as the desktop writes it")
        << QByteArray("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\nXDG_PICTURES_DIR=\"/srv/pictures/\"\n")
        << QStringList{"~/Fetched", "/srv/pictures", "~/Documents", "~/Desktop"} << true;
    QTest::newRow("the last line of a key, CRLF, no quotes")
        << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\"\r\nXDG_DOWNLOAD_DIR=$HOME/b\r\nXDG_DESKTOP_DIR=/srv/d\r\n")
        << QStringList{"~/b", "~/Pictures", "~/Documents", "/srv/d"} << true;
    // An empty value counts as none; a key ends at the last "_DIR=" of its
    // line, as Qt's lookup reads it.
    QTest::newRow("an empty value, _DIR= in a value, indented")
        << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\nXDG_PICTURES_DIR=\"$HOME/x_DIR=y\"\n"
                      "  XDG_DOCUMENTS_DIR=\"$HOME/indented\"\n")
        << QStringList{"~/Downloads", "~/Pictures", "~/Documents", "~/Desktop"} << true;
    // A value that is not absolute names no folder (Qt's lookup takes it as
    // one of the folder the program was started from): the home's serves.
    QTest::newRow("empty, relative, ${HOME}, ~")
        << QByteArray("XDG_DOWNLOAD_DIR=\"\"\nXDG_PICTURES_DIR=\"Pics-rel\"\nXDG_DOCUMENTS_DIR=\"${HOME}/DocB\"\n"
                      "XDG_DESKTOP_DIR=\"~/DeskT\"\n")
        << QStringList{"~/Downloads", "~/Pictures", "~/Documents", "~/Desktop"} << false;
    QTest::newRow("relative without quotes, $HOME alone, $HOMEx")
        << QByteArray("XDG_DOWNLOAD_DIR=Dl-rel\nXDG_PICTURES_DIR=\"$HOME\"\nXDG_DESKTOP_DIR=\"$HOMEx/d\"\n"
                      "XDG_DOCUMENTS_DIR=\"./Docs\"\n")
        << QStringList{"~/Downloads", "~/Pictures", "~/Documents", "~/Desktop"} << false;
    // As the desktop writes a name with a quote or a backslash in it.
    QTest::newRow("the home itself, escapes, a comment after the quotes")
        << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\\\ 1\"\n"
                      "XDG_DOCUMENTS_DIR=\"/srv/docs\" # shared\n")
        << QStringList{"~", "~/My \"Shots\" \\ 1", "/srv/docs", "~/Desktop"} << false;
    QTest::newRow("a fifo") << QByteArray() << QStringList{"~/Downloads", "~/Pictures", "~/Documents", "~/Desktop"}
                            << false;
}

// The user's folders outside test mode, where "user-dirs.dirs" is read: as
// the desktop's lookup names them from a regular file (where it names one at
// all), always absolute; for a fifo the home's, with the fifo never opened
// (Qt's lookup would wait on it for good), and the start refused on its line.
void TestPaths::userFolders()
{
    QFETCH(QByteArray, dirs);
    QFETCH(QStringList, folders);
    QFETCH(bool, likeQt);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const auto restoring = qScopeGuard([&] {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", savedHome);
        qunsetenv("XDG_CONFIG_HOME");
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/conf")));
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/conf")));
    const QString file = home.path() + QStringLiteral("/conf/user-dirs.dirs");
    const struct
    {
        OrvPaths::Folder folder;
        QStandardPaths::StandardLocation location;
    } kinds[] = {{OrvPaths::UserDownloads, QStandardPaths::DownloadLocation},
                 {OrvPaths::UserPictures, QStandardPaths::PicturesLocation},
                 {OrvPaths::UserDocuments, QStandardPaths::DocumentsLocation},
                 {OrvPaths::UserDesktop, QStandardPaths::DesktopLocation}};
    const auto expected = [&](int i) {
        QString f = folders.at(i);
        return f.startsWith(QLatin1Char('~')) ? home.path() + f.mid(1) : f;
    };
    if (dirs.isEmpty()) {
        FifoReaderWatch watch({file});
        QVERIFY(watch.made());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(OrvPaths::path(kinds[i].folder), expected(i));
        QCOMPARE(OrvPaths::environmentError(),
                 QStringLiteral("%1, where the desktop names the user's folders, is a fifo, not a regular file: "
                                "nothing is read from it")
                     .arg(file));
        QCOMPARE(watch.opened(), QStringList());
        return;
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dirs);
    f.close();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(OrvPaths::path(kinds[i].folder), expected(i));
        QVERIFY(QDir::isAbsolutePath(OrvPaths::path(kinds[i].folder)));
        const QString qt = QStandardPaths::writableLocation(kinds[i].location);
        if (likeQt && !qt.isEmpty())
            QCOMPARE(OrvPaths::path(kinds[i].folder), QDir::cleanPath(qt));
    }
    QCOMPARE(OrvPaths::environmentError(), QString());
}

void TestPaths::userDirsByTheNameQtOpens_data()
{
    // XDG_CONFIG_HOME as it is spelled ("~" the home; null: unset; the
    // program runs in the home), and the folder (in the home) where the
    // system finds the file Qt's lookup opens. The link "cfglink" leads to
    // "deep/inner", so a ".." after it is "deep", where its cleaned
    // spelling would be the home.
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("a link, then ..") << "~/cfglink/.." << "deep";
    QTest::newRow("double slashes, ., a trailing slash") << "~//cfglink/./../" << "deep";
    QTest::newRow("a link inside") << "~/cfglink" << "deep/inner";
    QTest::newRow("relative, a link, then ..") << "cfglink/.." << "deep";
    QTest::newRow("relative") << "./conf/" << "conf";
    QTest::newRow("empty") << "" << ".config";
    QTest::newRow("unset") << QString() << ".config";
}

// "user-dirs.dirs" is looked at by the name Qt's lookup opens: a fifo there
// refuses the start, named as Qt names it, and is never opened, though a
// regular file stands where the cleaned name leads; a regular file there is
// the one the folders are read from, as Qt reads them.
void TestPaths::userDirsByTheNameQtOpens()
{
    QFETCH(QString, configHome);
    QFETCH(QString, folder);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString h = home.path();
    for (const char* f : {"deep/inner", "conf", ".config"})
        QVERIFY(QDir().mkpath(h + QLatin1Char('/') + QLatin1String(f)));
    QVERIFY(QFile::link(h + QStringLiteral("/deep/inner"), h + QStringLiteral("/cfglink")));
    const QString spelled = configHome.isNull() ? QString() : QString(configHome).replace(QLatin1Char('~'), h);
    const QString opened =
        (spelled.isEmpty() ? h + QStringLiteral("/.config") : spelled) + QStringLiteral("/user-dirs.dirs");
    const QString real = h + QLatin1Char('/') + folder + QStringLiteral("/user-dirs.dirs");
    // A regular file wherever a cleaned spelling would lead instead (the one
    // at the file Qt opens goes below).
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    for (const char* decoy : {"user-dirs.dirs", "deep/inner/user-dirs.dirs", "conf/user-dirs.dirs"})
        QVERIFY(write(h + QLatin1Char('/') + QLatin1String(decoy), "XDG_DOWNLOAD_DIR=\"$HOME/Decoy\"\n"));

    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString savedCurrent = QDir::currentPath();
    const auto restoring = qScopeGuard([&] {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", savedHome);
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        QDir::setCurrent(savedCurrent);
    });
    qputenv("HOME", QFile::encodeName(h));
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(spelled));
    QVERIFY(QDir::setCurrent(h));
    QStandardPaths::setTestModeEnabled(false);

    QFile::remove(real);
    {
        FifoReaderWatch watch({real});
        QVERIFY(watch.made());
        QCOMPARE(OrvPaths::environmentError(),
                 QStringLiteral("%1, where the desktop names the user's folders, is a fifo, not a regular file: "
                                "nothing is read from it")
                     .arg(opened));
        QCOMPARE(OrvPaths::path(OrvPaths::UserDownloads), h + QStringLiteral("/Downloads"));
        QCOMPARE(watch.opened(), QStringList());
    }
    QVERIFY(QFile::remove(real));
    QVERIFY(write(real, "XDG_DOWNLOAD_DIR=\"$HOME/FromTheNameQtOpens\"\n"));
    QCOMPARE(OrvPaths::environmentError(), QString());
    QCOMPARE(OrvPaths::path(OrvPaths::UserDownloads), h + QStringLiteral("/FromTheNameQtOpens"));
    QCOMPARE(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)),
             OrvPaths::path(OrvPaths::UserDownloads));
    // The settings folder lies in the folder the system opens there too,
    // named so that a reader that cleans names by their letters finds it.
    const QString config = OrvPaths::path(OrvPaths::Config);
    QVERIFY2(!config.contains(QStringLiteral("/..")) && QDir::isAbsolutePath(config), qPrintable(config));
    QCOMPARE(QFileInfo(QFileInfo(config).path()).canonicalFilePath(),
             QFileInfo(h + QLatin1Char('/') + folder).canonicalFilePath());
}

namespace {
enum class WorkFolderSetUp
{
    Nothing,            // neither folder there yet
    OthersInSharedTemp, // another account's folder of the name in the shared temporary folder
    OthersClosed,       // the folder another account's, 0700
    OthersOpen,         // the folder another account's, 0777
    OthersAbove,        // the user's folder above it another account's, 0777
    Link,               // the folder a link to a folder of this user's
    OwnOpen,            // this user's folder, open to others (0755)
};

mode_t modeOf(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool toOther(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chmod(name.constData(), mode) == 0 && ::lchown(name.constData(), OrvTest::kOtherUid, OrvTest::kOtherUid) == 0;
}
} // namespace
Q_DECLARE_METATYPE(WorkFolderSetUp)

void TestPaths::workFoldersOnlyOfThisUser_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<WorkFolderSetUp>("setUp");
    QTest::addColumn<bool>("usable");
    for (const OrvPaths::Folder folder : {OrvPaths::Temp, OrvPaths::Diagnostics}) {
        const char* name = folder == OrvPaths::Temp ? "work folder" : "diagnostics folder";
        QTest::addRow("%s: made", name) << int(folder) << WorkFolderSetUp::Nothing << true;
        QTest::addRow("%s: another account's of the name in the shared temporary folder", name)
            << int(folder) << WorkFolderSetUp::OthersInSharedTemp << true;
        QTest::addRow("%s: another account's, closed", name) << int(folder) << WorkFolderSetUp::OthersClosed << false;
        QTest::addRow("%s: another account's, open to all", name) << int(folder) << WorkFolderSetUp::OthersOpen << false;
        QTest::addRow("%s: the user's folder above it another account's", name)
            << int(folder) << WorkFolderSetUp::OthersAbove << false;
        QTest::addRow("%s: a link to a folder of the user's", name) << int(folder) << WorkFolderSetUp::Link << false;
        QTest::addRow("%s: the user's own, open to others", name) << int(folder) << WorkFolderSetUp::OwnOpen << true;
    }
}

// ensure() gives a working folder only when it and the user's folder above
// it are this user's folders, not links, closed to others; else it gives
// none, and nothing is made inside what another account owns.
void TestPaths::workFoldersOnlyOfThisUser()
{
    QFETCH(int, folder);
    QFETCH(WorkFolderSetUp, setUp);
    QFETCH(bool, usable);
    const auto f = OrvPaths::Folder(folder);
    const bool needsOther = setUp == WorkFolderSetUp::OthersInSharedTemp || setUp == WorkFolderSetUp::OthersClosed
                            || setUp == WorkFolderSetUp::OthersOpen || setUp == WorkFolderSetUp::OthersAbove;
    if (needsOther && !OrvTest::canSwitchUsers())
        QSKIP("another account's folder needs root");
    const QString path = OrvPaths::path(f);
    const QString above = QFileInfo(path).path();
    const QString shared = QDir::tempPath() + QLatin1Char('/') + QFileInfo(path).fileName();
    const QString mine = m_home.path() + QStringLiteral("/mine");
    const auto removing = qScopeGuard([&] {
        QDir(above).removeRecursively();
        QFile::remove(above);
        QDir(shared).removeRecursively();
        QDir(mine).removeRecursively();
    });
    QDir(above).removeRecursively();
    switch (setUp) {
    case WorkFolderSetUp::Nothing: break;
    case WorkFolderSetUp::OthersInSharedTemp:
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(toOther(shared, 0777));
        break;
    case WorkFolderSetUp::OthersClosed:
    case WorkFolderSetUp::OthersOpen:
        QVERIFY(QDir().mkpath(path));
        QVERIFY(::chmod(QFile::encodeName(above).constData(), 0700) == 0);
        QVERIFY(toOther(path, setUp == WorkFolderSetUp::OthersOpen ? 0777 : 0700));
        break;
    case WorkFolderSetUp::OthersAbove:
        QVERIFY(QDir().mkpath(above));
        QVERIFY(toOther(above, 0777));
        break;
    case WorkFolderSetUp::Link:
        QVERIFY(QDir().mkpath(mine));
        QVERIFY(QDir().mkpath(above));
        QVERIFY(QFile::link(mine, path));
        break;
    case WorkFolderSetUp::OwnOpen:
        QVERIFY(QDir().mkpath(path));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        break;
    }

    QString error;
    const QString ensured = OrvPaths::ensure(f);
    QCOMPARE(OrvPaths::preparePrivateFolder(path, &error), usable);
    if (usable) {
        QCOMPARE(ensured, path);
        QVERIFY(error.isEmpty());
        const QFileInfo info(path);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.ownerId(), ::geteuid());
        QCOMPARE(QFileInfo(above).ownerId(), ::geteuid());
        QCOMPARE(int(modeOf(path)), 0700);
        QCOMPARE(int(modeOf(above)), 0700);
    } else {
        QVERIFY(ensured.isEmpty());
        // The reason names the folder refused.
        QVERIFY2(error.contains(setUp == WorkFolderSetUp::OthersAbove ? above : path), qPrintable(error));
    }
    // Nothing made in what another account owns, nor through the link.
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (setUp == WorkFolderSetUp::OthersInSharedTemp)
        QVERIFY(QDir(shared).entryList(filter).isEmpty());
    if (setUp == WorkFolderSetUp::OthersClosed || setUp == WorkFolderSetUp::OthersOpen || setUp == WorkFolderSetUp::Link)
        QVERIFY(QDir(setUp == WorkFolderSetUp::Link ? mine : path).entryList(filter).isEmpty());
    if (setUp == WorkFolderSetUp::OthersAbove)
        QVERIFY(QDir(above).entryList(filter).isEmpty());
    if (setUp == WorkFolderSetUp::Link)
        QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
