// The running program with an odd file where it keeps a package's or a
// widget's file: a fifo or a huge file in place of an SDK v2 package's
// manifest or translation, of the package list, of an SDK v1 widget's
// manifest (a listed package's and an unlisted partner's), of the widget
// package list or of a profile store (read through QSettings). For each, the program starts, reports the ZD77 connected,
// shows its first page on the wire and ends on SIGTERM; nothing opens a fifo
// (FifoReaderWatch lets a reader go on, so that a program that would wait on
// one for good fails here instead of hanging), and the files under the
// packages' and widgets' folders, and the fifo, are as they were.
//
// And "user-dirs.dirs", where the desktop names the user's folders, that is
// no regular file (a fifo, a device, a socket, a folder): Qt's lookup of the
// user's folders, which every web engine profile makes (the YouTube
// library's, once a ZD77 connects), opens it by its name and would wait on a
// fifo for good with the main thread, SIGTERM unheard. The program does not
// start: one line, status 1, at once; nothing opens the fifo. A link to a
// regular file is read as the file: the program starts and connects. The
// same for the fifo Qt's lookup reaches through XDG_CONFIG_HOME spelled with
// a link and "..", double slashes, "." and a trailing "/", or relative: the
// line names the file as Qt opens it.
//
// And the settings folder named through such an XDG_CONFIG_HOME: the program
// reads and writes its stores in the folder the system opens at the name,
// where the user's settings are, never in the one the letters spell once
// cleaned: a page switched to is stored there, and a second start shows it;
// the login item it writes at its start is there too.

#include "FifoReaderWatch.h"
#include "PanelPictureOnTheWire.h"
#include "PressTiming.h"
#include "RunningAppHarness.h"

#include "OrvPaths.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtNetwork/QLocalServer>
#include <QtTest/QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMSTOREDFILES1");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kPackage = QStringLiteral("com.orvane.storedfiles.fixture");
const QString kPackageWidget = kPackage + QStringLiteral(".widget");
const QString kPartnerCategory = QStringLiteral("com.test.storedfiles.partner");
const QString kListedCategory = QStringLiteral("com.test.storedfiles.listed");
// The page the panel shows first.
constexpr int kHomePage = 2;

// Writes a new regular file (whatever stood there before: a fifo of an
// earlier case would stop the write for good).
bool writeJson(const QString& path, const QJsonObject& object)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

// What stands at each path under folder (links not followed): its kind and,
// for a regular file, its size and a digest of its first mebibyte.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            entries.insert(path, QStringLiteral("gone"));
            continue;
        }
        QString what;
        if (S_ISFIFO(st.st_mode)) {
            what = QStringLiteral("fifo");
        } else if (S_ISLNK(st.st_mode)) {
            what = QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
        } else if (S_ISDIR(st.st_mode)) {
            what = QStringLiteral("folder");
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(1024 * 1024) : QByteArray("?");
            what = QStringLiteral("file of %1 bytes, %2")
                       .arg(st.st_size)
                       .arg(QString::fromLatin1(QCryptographicHash::hash(head, QCryptographicHash::Sha1).toHex()));
        } else {
            what = QStringLiteral("other");
        }
        entries.insert(path, what);
    }
    return entries;
}

// The differences of two snapshots, one line each.
QStringList changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            lines << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ")
                         + after.value(it.key(), QStringLiteral("gone"));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            lines << it.key() + QStringLiteral(": new ") + it.value();
    return lines;
}

} // namespace

class TestRunningAppStoredFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oddStoredFileAtStart_data();
    void oddStoredFileAtStart();
    // Before the rows of programs that do not start, whose connections to
    // the control channel stay queued.
    void settingsFolderThroughALink_data();
    void settingsFolderThroughALink();
    void userDirsNotRegular_data();
    void userDirsNotRegular();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    // The started program takes its channel, a ZD77 connects and its home
    // page shows, and the quit ends the program cleanly.
    void connectToTheHomePageAndQuit(QProcess& app);
    QString dataFolder() const
    {
        return m_run.home() + QStringLiteral("/.local/share/") + QLatin1String(OrvPaths::kApplicationFolderName);
    }
    QString packagesFolder() const { return dataFolder() + QStringLiteral("/packages"); }
    QString widgetsFolder() const { return dataFolder() + QStringLiteral("/widgets"); }
    // The regular files: an SDK v2 package with an English translation, in
    // the package list; an SDK v1 package in the widget package list and an
    // unlisted SDK v1 partner widget.
    bool writeStoredFiles() const;
    // The home's hot-key store with the stored files' actions, current.
    bool storeTheStoredFilesActions();

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppStoredFiles::connectToTheHomePageAndQuit(QProcess& app)
{
    QVERIFY(m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    Watcher panel(m_run, kSerial);
    QVERIFY2(panel.waitFor([](const QImage& p) { return pageShown(p) == kHomePage; }, 30000),
             qPrintable(m_run.logTail()));
    int exitCode = -2;
    QVERIFY2(m_run.stop(app, &exitCode), "the program did not end on SIGTERM");
    QCOMPARE(exitCode, 0);
}

void TestRunningAppStoredFiles::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    QVERIFY(writeStoredFiles());
    QVERIFY(storeTheStoredFilesActions());
}

bool TestRunningAppStoredFiles::storeTheStoredFilesActions()
{
    const QList<RunningAppHarness::KeyAction> keys = {
        RunningAppHarness::KeyAction::widget(QStringLiteral("stored-package"), kPackageWidget,
                                             {{"currentState", 0}, {"states", QJsonArray{QJsonObject{{"title", "p"}}}}},
                                             0, 0, 1, 1, 0),
        RunningAppHarness::KeyAction::widget(QStringLiteral("stored-partner"), kPartnerCategory,
                                             {{"titlelist", QJsonArray{"partner"}}}, 1, 0, 1, 1, 0),
        RunningAppHarness::KeyAction::widget(QStringLiteral("stored-listed"), kListedCategory,
                                             {{"titlelist", QJsonArray{"listed"}}}, 2, 0, 1, 1, 0),
    };
    return m_run.storeActions(keys);
}

void TestRunningAppStoredFiles::cleanupTestCase()
{
    RunningAppHarness::killIfRunning(m_app);
}

bool TestRunningAppStoredFiles::writeStoredFiles() const
{
    const QString folder = packagesFolder() + QLatin1Char('/') + kPackage;
    const QJsonObject package{
        {"Name", "Stored files"},
        {"UUID", kPackage},
        {"Version", "1.0"},
        {"Runtime", QJsonObject{{"mac", QJsonObject{{"type", "bin"}, {"target", "bin/fixture"}}}}},
        {"Widgets", QJsonArray{QJsonObject{{"UUID", kPackageWidget}, {"Name", "Widget"}}}}};
    const auto v1Manifest = [](const QString& category) {
        return QJsonObject{{"Widget Category", category},
                           {"Title", category},
                           {"Width", 1},
                           {"Height", 1},
                           {"States", QJsonArray{QJsonObject{{"Id", 0}, {"Title", ""}}}}};
    };
    const QString listed = widgetsFolder() + QStringLiteral("/pkg.listed/listed");
    const QString partner = widgetsFolder() + QStringLiteral("/pkg.partner/partner");
    return QDir().mkpath(folder + QStringLiteral("/lang")) && QDir().mkpath(listed) && QDir().mkpath(partner)
           && writeJson(folder + QStringLiteral("/PackageConfig.json"), package)
           && writeJson(folder + QStringLiteral("/lang/en.json"), {{"Name", "Stored files (en)"}})
           && writeJson(packagesFolder() + QStringLiteral("/packages.repo"),
                        {{"packages", QJsonArray{QJsonObject{{"uuid", kPackage}, {"rootPath", folder}}}}})
           && writeJson(listed + QStringLiteral("/WidgetConfig.json"), v1Manifest(kListedCategory))
           && writeJson(partner + QStringLiteral("/WidgetConfig.json"), v1Manifest(kPartnerCategory))
           && writeJson(widgetsFolder() + QStringLiteral("/widgetpackages.repo"),
                        {{"packages", QJsonArray{QJsonObject{{"id", "pkg.listed"},
                                                             {"status", 0},
                                                             {"title", "Listed"},
                                                             {"version", "1.0"}}}}});
}

void TestRunningAppStoredFiles::oddStoredFileAtStart_data()
{
    QTest::addColumn<QString>("file"); // under the data folder, or "config/" and under the settings folder; empty: all files regular
    QTest::addColumn<QString>("kind"); // "fifo" or "huge"

    const QString package = QStringLiteral("packages/") + kPackage;
    QTest::newRow("all regular") << QString() << QString();
    QTest::newRow("v2 manifest fifo") << package + QStringLiteral("/PackageConfig.json") << "fifo";
    QTest::newRow("v2 translation fifo") << package + QStringLiteral("/lang/en.json") << "fifo";
    QTest::newRow("package list fifo") << "packages/packages.repo"
                                       << "fifo";
    QTest::newRow("v1 listed manifest fifo") << "widgets/pkg.listed/listed/WidgetConfig.json"
                                             << "fifo";
    QTest::newRow("v1 partner manifest fifo") << "widgets/pkg.partner/partner/WidgetConfig.json"
                                              << "fifo";
    QTest::newRow("widget package list fifo") << "widgets/widgetpackages.repo"
                                              << "fifo";
    QTest::newRow("v2 manifest huge") << package + QStringLiteral("/PackageConfig.json") << "huge";
    QTest::newRow("package list huge") << "packages/packages.repo"
                                       << "huge";
    QTest::newRow("v1 partner manifest huge") << "widgets/pkg.partner/partner/WidgetConfig.json"
                                              << "huge";
    QTest::newRow("mixer profile store fifo") << "config/KxMixerProfiles.plist"
                                              << "fifo";
}

void TestRunningAppStoredFiles::oddStoredFileAtStart()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);

    QVERIFY(writeStoredFiles());
    const QString path = file.startsWith(QLatin1String("config/"))
                             ? m_run.configFolder() + file.mid(6)
                             : dataFolder() + QLatin1Char('/') + file;
    QStringList fifos;
    if (!file.isEmpty()) {
        QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
        if (kind == QLatin1String("fifo")) {
            fifos << path;
        } else {
            // A JSON object's start, then 200 MB that the file system does
            // not store (a hole reads as zero bytes).
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("{\"packages\": [") > 0);
            QVERIFY(huge.resize(200LL * 1024 * 1024));
        }
    }
    FifoReaderWatch watch(fifos);
    QVERIFY(watch.made());
    const auto stored = [this, &path] {
        QMap<QString, QString> entries = snapshot(packagesFolder());
        entries.insert(snapshot(widgetsFolder()));
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            entries.insert(path, QStringLiteral("fifo"));
        return entries;
    };
    const QMap<QString, QString> before = stored();

    QVERIFY(m_run.start(m_app));
    connectToTheHomePageAndQuit(m_app);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(watch.opened().isEmpty(),
             qPrintable(QStringLiteral("the program opened a fifo for reading (and would wait on it for good): ")
                        + watch.opened().join(QStringLiteral(", "))));
    const QStringList changed = changes(before, stored());
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("stored files changed:\n") + changed.join(QLatin1Char('\n'))));
    if (!file.isEmpty())
        QFile::remove(path);
}

void TestRunningAppStoredFiles::userDirsNotRegular_data()
{
    QTest::addColumn<QString>("kind");       // what stands at "user-dirs.dirs"
    QTest::addColumn<QString>("shown");      // as the line names it; empty: the program starts
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME as spelled ("~" the home; empty: ~/.config)
    // First: each program that does not start has connected to the control
    // channel too, and the channel takes the oldest connection first.
    QTest::newRow("a link to a regular file") << "link to file" << "" << "";
    QTest::newRow("a fifo") << "fifo" << "a fifo" << "";
    QTest::newRow("a link to a fifo") << "link to fifo" << "a fifo" << "";
    QTest::newRow("a device (a link to /dev/null)") << "device" << "a device" << "";
    QTest::newRow("a socket") << "socket" << "a socket" << "";
    QTest::newRow("a folder") << "folder" << "a folder" << "";
    // The configuration folder named through a link to ~/deep/inner: the
    // file Qt opens is ~/deep/user-dirs.dirs, where a cleaned name would be
    // ~/user-dirs.dirs (nothing there). Relative: from the folder the program
    // is started in, the home.
    QTest::newRow("a fifo, XDG_CONFIG_HOME a link then ..") << "fifo" << "a fifo" << "~/cfglink/..";
    QTest::newRow("a fifo, XDG_CONFIG_HOME with // . and a trailing /") << "fifo" << "a fifo" << "~//cfglink/./../";
    QTest::newRow("a fifo, XDG_CONFIG_HOME relative") << "fifo" << "a fifo" << "cfglink/..";
}

void TestRunningAppStoredFiles::userDirsNotRegular()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QFETCH(QString, configHome);
    QVERIFY(writeStoredFiles());
    // Where the file stands, and how the program names it (as Qt opens it).
    QString file = m_run.home() + QStringLiteral("/.config/user-dirs.dirs");
    QString named = file;
    const QString deep = m_run.home() + QStringLiteral("/deep");
    const QString link = m_run.home() + QStringLiteral("/cfglink");
    if (!configHome.isEmpty()) {
        QVERIFY(QDir().mkpath(deep + QStringLiteral("/inner")));
        QVERIFY(QFile::link(deep + QStringLiteral("/inner"), link));
        file = deep + QStringLiteral("/user-dirs.dirs");
        named = QString(configHome).replace(QLatin1Char('~'), m_run.home()) + QStringLiteral("/user-dirs.dirs");
    }
    const QString aside = m_run.home() + QStringLiteral("/aside");
    QVERIFY(QDir().mkpath(aside));
    QLocalServer socket;
    const auto removing = qScopeGuard([&] {
        socket.close();
        QFile::remove(file);
        QDir(file).removeRecursively();
        QDir(aside).removeRecursively();
        QFile::remove(link);
        QDir(deep).removeRecursively();
    });
    QStringList fifos;
    if (kind == QLatin1String("fifo")) {
        fifos << file;
    } else if (kind == QLatin1String("link to fifo")) {
        fifos << aside + QStringLiteral("/dirs");
        QVERIFY(QFile::link(fifos.first(), file));
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), file));
    } else if (kind == QLatin1String("socket")) {
        QVERIFY(socket.listen(file));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else {
        QFile regular(aside + QStringLiteral("/dirs"));
        QVERIFY(regular.open(QIODevice::WriteOnly));
        regular.write("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        regular.close();
        QVERIFY(QFile::link(regular.fileName(), file));
    }
    FifoReaderWatch watch(fifos);
    QVERIFY(watch.made());
    const QString logs = m_run.logFolder();
    QDir(logs).removeRecursively();

    // The program's own error output, to read its line.
    QProcess app;
    QProcessEnvironment env = m_run.sessionEnvironment();
    env.insert(QStringLiteral("ZDSIM_CONTROL"), m_run.root() + QStringLiteral("/control"));
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(RunningAppHarness::kTimeScale));
    if (!configHome.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString(configHome).replace(QLatin1Char('~'), m_run.home()));
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(m_run.home());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(QStringLiteral(ORV_SIM_EXECUTABLE), QStringList());
    QVERIFY(app.waitForStarted(LoadWait::scaled(30000)));
    const auto ending = qScopeGuard([&] { RunningAppHarness::killIfRunning(app); });
    // It ends, or it is past its check of the folders and starts.
    LoadWait::until(
        [&] { return app.state() == QProcess::NotRunning || m_run.log().contains(QStringLiteral("Html debug option is")); },
        30000);
    if (!shown.isEmpty()) {
        QVERIFY2(app.state() == QProcess::NotRunning, "it starts");
        const QByteArray errors = app.readAllStandardError();
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(errors),
                 QStringLiteral("Orvane Corvalen does not start: %1, where the desktop names the user's folders, is "
                                "%2, not a regular file: nothing is read from it\n")
                     .arg(named, shown));
        QVERIFY(!QFileInfo::exists(logs));
        QCOMPARE(watch.opened(), QStringList());
        return;
    }
    // A ZD77 connects (the libraries' web engine profiles are made then),
    // its first page shows, and the quit ends it.
    connectToTheHomePageAndQuit(app);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(watch.opened(), QStringList());
}

void TestRunningAppStoredFiles::settingsFolderThroughALink_data()
{
    // XDG_CONFIG_HOME as spelled ("~" the home; relative: from the home, the
    // folder the program is started in), ~/cfglink a link to ~/.config/inner:
    // the system opens ~/.config, the letters cleaned spell the home.
    QTest::addColumn<QString>("configHome");
    QTest::newRow("a link then ..") << "~/cfglink/..";
    QTest::newRow("a link then .., with // . and a trailing /") << "~//cfglink/./../";
    QTest::newRow("relative, a link then ..") << "cfglink/..";
}

void TestRunningAppStoredFiles::settingsFolderThroughALink()
{
    QFETCH(QString, configHome);
    const QString profile = QStringLiteral("sf-linked");
    constexpr int kOtherPage = 3;
    constexpr int kSwitchColumn = 3;
    RunningAppHarness::KeyAction toOther = PressTiming::cellAction(
        QStringLiteral("sf-linked-page"), QStringLiteral("com.orvane.mixer.pageswitch"),
        {{"version", 1}, {"titlelist", QJsonArray{QStringLiteral("P3")}}, {"page", kOtherPage}}, kSwitchColumn);
    toOther.page = kHomePage;
    // The user's settings where the system opens the folder (the harness's
    // own settings folder, ~/.config/Orvane Vantor).
    QVERIFY(m_run.storeProfiles({{profile, QStringLiteral("Linked"), {toOther}}}));
    const QString link = m_run.home() + QStringLiteral("/cfglink");
    const QString spelled = m_run.home() + QLatin1Char('/') + QLatin1String(OrvPaths::kFamilyFolderName);
    // The login item the program writes at its start, in the same folder.
    const QString loginItem = m_run.home() + QStringLiteral("/.config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop");
    const QString spelledAutostart = m_run.home() + QStringLiteral("/autostart");
    QFile::remove(loginItem);
    QVERIFY(QDir().mkpath(m_run.home() + QStringLiteral("/.config/inner")));
    QFile::remove(link);
    QVERIFY(QFile::link(m_run.home() + QStringLiteral("/.config/inner"), link));
    m_run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), QString(configHome).replace(QLatin1Char('~'), m_run.home()));
    const auto restoring = qScopeGuard([&] {
        m_run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), m_run.home() + QStringLiteral("/.config"));
        QFile::remove(link);
        QDir(spelled).removeRecursively();
        QDir(spelledAutostart).removeRecursively();
        if (!storeTheStoredFilesActions())
            qWarning("the stored files' actions were not stored again");
    });

    // A start shows the user's page and stores the page switched to; a
    // second start shows that page first.
    for (const int shownFirst : {kHomePage, kOtherPage}) {
        QProcess app;
        app.setWorkingDirectory(m_run.home());
        QVERIFY(m_run.start(app));
        const auto ending = qScopeGuard([&] { RunningAppHarness::killIfRunning(app); });
        QVERIFY(m_run.acceptChannel());
        QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
                 QStringList{QStringLiteral("ok")});
        Watcher panel(m_run, kSerial);
        QVERIFY2(panel.waitFor([&](const QImage& p) { return pageShown(p) == shownFirst; }, 60000),
                 qPrintable(QStringLiteral("page shown: %1\n").arg(pageShown(panel.picture())) + m_run.logTail()));
        if (shownFirst == kHomePage) {
            QVERIFY(PressTiming::touchCell(m_run, kSerial, kSwitchColumn) >= 0);
            QVERIFY2(panel.waitFor([&](const QImage& p) { return pageShown(p) == kOtherPage; }, 30000),
                     qPrintable(m_run.logTail()));
        }
        int exitCode = -2;
        QVERIFY2(m_run.stop(app, &exitCode), "the program did not end on SIGTERM");
        QCOMPARE(exitCode, 0);
        // The page in the user's common settings; nothing in the folder the
        // letters spell.
        QFile common(m_run.commonSettingFile());
        QSettings::SettingsMap stored;
        QVERIFY(common.open(QIODevice::ReadOnly) && OrvPlistFormat::parse(common.readAll(), stored));
        QCOMPARE(stored.value(QStringLiteral("PROPERTY/") + profile).toInt(), kOtherPage);
        QVERIFY2(!QFileInfo::exists(spelled), qPrintable(spelled + QStringLiteral(" was made:\n")
                                                         + QDir(spelled).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                                                               .join(QLatin1Char('\n'))));
        QVERIFY2(QFileInfo(loginItem).isFile(), qPrintable(m_run.logTail()));
        QVERIFY(!QFileInfo::exists(spelledAutostart));
    }
}

QTEST_MAIN(TestRunningAppStoredFiles)
#include "tst_running_app_stored_files.moc"
