// The program started with a folder of the environment (HOME, the XDG
// folders, the temporary folder) named by bytes that are not UTF-8: read as
// text, each of its folders would be another one beside the user's, named
// with U+FFFD. It does not start: one line on its error output, status 1,
// and nothing is made anywhere. The same for a folder of the lists the
// system's settings are read from (XDG_CONFIG_DIRS, XDG_DATA_DIRS) and for
// one of the user's folders that "user-dirs.dirs" names (the download
// folder, whose twin a download would make). A name that is UTF-8 beyond
// ASCII is used as it is: the program starts and keeps its log there.
//
// And the login item the program writes at every start: an entry that is a
// link to a file of the user's, or an autostart folder that is a link, is
// refused on one line of its log, and nothing is written through the link.

#include "ByteEnvironment.h"
#include "ChildSanitizer.h"
#include "LoadWait.h"
#include "ProgramSession.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <sys/stat.h>

namespace {
// Ends the program when the case ends, if it still runs: SIGTERM, then a kill.
auto endedWithTheCase(QProcess& app)
{
    return qScopeGuard([&app] {
        if (app.state() == QProcess::NotRunning)
            return;
        app.terminate();
        if (!app.waitForFinished(LoadWait::scaled(20000))) {
            app.kill();
            app.waitForFinished(LoadWait::scaled(5000));
        }
    });
}
} // namespace

class TestRunningAppFolders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void folderNotUtf8_data();
    void folderNotUtf8();
    void loginItemThroughALink_data();
    void loginItemThroughALink();

private:
    // The log the program keeps in the session's home.
    QByteArray log() const;
    ProgramSession m_session;
};

void TestRunningAppFolders::initTestCase()
{
    QString reason;
    bool missingBus = false;
    if (!m_session.start(&reason, &missingBus)) {
        if (missingBus)
            QSKIP("dbus-daemon is not installed");
        QFAIL(qPrintable(reason));
    }
}

void TestRunningAppFolders::folderNotUtf8_data()
{
    // The variable, the bytes in its folder's name, and how the failed line
    // writes them (empty: the name is used). The rows that start the program
    // come last: what it leaves running in the session (a keyring the bus
    // started) is no row's concern then.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QList<OrvTest::FolderNameBytes> names = OrvTest::folderNameBytes();
    const auto row = [](const char* variable, const OrvTest::FolderNameBytes& name) {
        QTest::newRow(qPrintable(QLatin1String(variable) + QStringLiteral(", ") + name.kind))
            << QByteArray(variable) << name.bytes << name.shown;
    };
    for (const OrvTest::FolderNameBytes& name : names.mid(0, names.size() - 1))
        row("HOME", name);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        row(variable, names.first());
    // Lists: the folder among others.
    for (const char* variable : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        row(variable, names.first());
    // "user-dirs.dirs" in the configuration folder, by an absolute path and
    // by one in the home.
    for (const OrvTest::FolderNameBytes& name : names.mid(0, names.size() - 1))
        row("XDG_DOWNLOAD_DIR", name);
    row("XDG_PICTURES_DIR $HOME", names.first());
    for (const char* variable : {"HOME", "XDG_DATA_HOME"})
        row(variable, names.last());
}

void TestRunningAppFolders::folderNotUtf8()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const bool refused = !shown.isEmpty();
    // A key of "user-dirs.dirs" (with "$HOME" in front when the folder lies
    // in the home) rather than a variable of the environment.
    const bool userDirs = variable.startsWith("XDG_DOWNLOAD_DIR") || variable.startsWith("XDG_PICTURES_DIR");
    const bool inHome = variable.endsWith(" $HOME");
    const QByteArray key = variable.split(' ').first();
    const QString parent = (inHome ? m_session.home() : m_session.root()) + QStringLiteral("/case ")
                           + QString::number(qHash(QByteArray(QTest::currentDataTag())), 16);
    QVERIFY(QDir().mkpath(parent));
    const QByteArray folder = QFile::encodeName(parent) + "/g" + bytes + 'x';
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QString userDirsFile = m_session.home() + QStringLiteral("/.config/user-dirs.dirs");
    // By the bytes of its names, which a listing read as text cannot name.
    const auto removing = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), parent});
        QFile::remove(userDirsFile);
    });
    QList<QPair<QByteArray, QByteArray>> set;
    if (userDirs) {
        const QByteArray home = QFile::encodeName(m_session.home());
        const QByteArray named = inHome ? "$HOME" + folder.mid(home.size()) : folder;
        QVERIFY(QDir().mkpath(m_session.home() + QStringLiteral("/.config")));
        QFile file(userDirsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + key + "=\"" + named
                   + "\"\n");
    } else if (variable.endsWith("_DIRS")) {
        set << qMakePair(variable, "/usr/local/share:" + folder + ":/usr/share");
    } else {
        set << qMakePair(variable, folder);
    }
    // HOME names every folder when the XDG folders are not set.
    if (variable == "HOME")
        for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            set << qMakePair(QByteArray(xdg), QByteArray());
    const QByteArray root = QFile::encodeName(m_session.root());
    const QMap<QByteArray, QByteArray> before = OrvTest::rawSnapshot(root);

    QProcess app;
    QProcessEnvironment env = m_session.environment();
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.02"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral("/bin/sh"), OrvTest::withByteVariables(set, QStringLiteral(ORV_SIM_EXECUTABLE)));
    QVERIFY(app.waitForStarted(LoadWait::scaled(30000)));
    const auto ending = endedWithTheCase(app);

    if (refused) {
        // It ends at once, or makes its folders where the name read as text leads.
        const QString lookalike = QString::fromUtf8(folder);
        LoadWait::until([&] { return app.state() == QProcess::NotRunning || QFileInfo::exists(lookalike); }, 20000);
        QVERIFY2(app.state() == QProcess::NotRunning,
                 qPrintable(QStringLiteral("still running; %1 %2")
                                .arg(lookalike, QFileInfo::exists(lookalike) ? QStringLiteral("was made")
                                                                             : QStringLiteral("is not there"))));
        const QByteArray errors = app.readAllStandardError();
        QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, app.exitStatus(), app.exitCode()).isEmpty(),
                 errors.constData());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        const QString named = userDirs ? QStringLiteral("%1 in %2").arg(QLatin1String(key), userDirsFile)
                                       : QLatin1String(variable);
        const QString refusal = variable.endsWith("_DIRS") ? QStringLiteral("nothing is read from there")
                                                           : QStringLiteral("nothing is written or removed there");
        QCOMPARE(QString::fromUtf8(errors),
                 QStringLiteral("Orvane Corvalen does not start: %1 names the folder %2/g%3x, whose name is not UTF-8 "
                                "text: %4\n")
                     .arg(named, parent, shown, refusal));
        QCOMPARE(OrvTest::rawSnapshot(root), before);
        return;
    }
    // It starts, and keeps its log in the folder as it is named; the quit
    // signal is taken once the log says so.
    const QString logs = QString::fromUtf8(folder) + QLatin1String(variable == "HOME" ? "/.local/share" : "")
                         + QStringLiteral("/Orvane Vantor/Logs");
    const auto logged = [&logs] {
        QByteArray all;
        for (const QFileInfo& file : QDir(logs).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all.contains("Html debug option is");
    };
    LoadWait::until([&] { return app.state() == QProcess::NotRunning || logged(); }, 60000);
    QVERIFY2(app.state() == QProcess::Running, app.readAllStandardError().constData());
    QVERIFY2(logged(), qPrintable(logs));
    app.terminate();
    QVERIFY(app.waitForFinished(LoadWait::scaled(20000)));
    const QByteArray errors = app.readAllStandardError();
    QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, app.exitStatus(), app.exitCode()).isEmpty(), errors.constData());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QByteArray TestRunningAppFolders::log() const
{
    QByteArray all;
    const QString logs = m_session.home() + QStringLiteral("/.local/share/Orvane Vantor/Logs");
    for (const QFileInfo& file : QDir(logs).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

void TestRunningAppFolders::loginItemThroughALink_data()
{
    QTest::addColumn<bool>("folderLink"); // the autostart folder a link, else the entry
    QTest::newRow("the entry a link to a file of the user's") << false;
    QTest::newRow("the autostart folder a link") << true;
}

void TestRunningAppFolders::loginItemThroughALink()
{
    QFETCH(bool, folderLink);
    const QString autostart = m_session.home() + QStringLiteral("/.config/autostart");
    const QString entry = autostart + QStringLiteral("/com.orvane.Orvane-Corvalen-Helper.desktop");
    const QString mine = m_session.home() + QStringLiteral("/dotfiles");
    QVERIFY(QDir().mkpath(mine));
    const auto removing = qScopeGuard([&] {
        QFile::remove(folderLink ? autostart : entry);
        QDir(mine).removeRecursively();
        QDir(m_session.home() + QStringLiteral("/.local/share/Orvane Vantor/Logs")).removeRecursively();
    });
    if (folderLink) {
        QDir(autostart).removeRecursively();
        QVERIFY(QDir().mkpath(m_session.home() + QStringLiteral("/.config")));
        QVERIFY(QFile::link(mine, autostart));
    } else {
        QVERIFY(QDir().mkpath(autostart));
        QFile::remove(entry);
        QFile own(mine + QStringLiteral("/helper.desktop"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("[Desktop Entry]\nName=mine\n");
        own.close();
        QVERIFY(QFile::link(own.fileName(), entry));
    }
    const QMap<QByteArray, QByteArray> before = OrvTest::rawSnapshot(QFile::encodeName(mine));

    QProcess app;
    QProcessEnvironment env = m_session.environment();
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.02"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ORV_SIM_EXECUTABLE), QStringList());
    QVERIFY(app.waitForStarted(LoadWait::scaled(30000)));
    const auto ending = endedWithTheCase(app);
    // The refusal in the log, or a write through the link.
    const QByteArray refusal = "Failed to enabled helper:";
    LoadWait::until(
        [&] {
            return app.state() == QProcess::NotRunning || log().contains(refusal)
                   || OrvTest::rawSnapshot(QFile::encodeName(mine)) != before;
        },
        60000);
    QCOMPARE(OrvTest::rawSnapshot(QFile::encodeName(mine)), before);
    QVERIFY2(app.state() == QProcess::Running, app.readAllStandardError().constData());
    const QList<QByteArray> lines = log().split('\n');
    QList<QByteArray> refused;
    for (const QByteArray& line : lines)
        if (line.contains(refusal))
            refused << line;
    QCOMPARE(refused.size(), 1);
    const QByteArray link = QFile::encodeName(folderLink ? autostart : entry);
    QVERIFY2(refused.first().contains(link + " is reached through a link: it is one"), refused.first().constData());
    QVERIFY(QFileInfo(folderLink ? autostart : entry).isSymLink());
    app.terminate();
    QVERIFY(app.waitForFinished(LoadWait::scaled(20000)));
    const QByteArray errors = app.readAllStandardError();
    QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, app.exitStatus(), app.exitCode()).isEmpty(), errors.constData());
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestRunningAppFolders)
#include "tst_running_app_folders.moc"
