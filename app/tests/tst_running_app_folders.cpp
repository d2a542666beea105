// The program started with a folder of the environment (HOME, the XDG
// folders, the temporary folder) named by bytes that are not UTF-8: read as
// text, each of its folders would be another one beside the user's, named
// with U+FFFD. It does not start: one line on its error output, status 1,
// and nothing is made anywhere. A name that is UTF-8 beyond ASCII is used as
// it is: the program starts and keeps its log there.

#include "ByteEnvironment.h"
#include "ChildSanitizer.h"
#include "LoadWait.h"
#include "ProgramSession.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <sys/stat.h>

class TestRunningAppFolders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void folderNotUtf8_data();
    void folderNotUtf8();

private:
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
    for (const char* variable : {"HOME", "XDG_DATA_HOME"})
        row(variable, names.last());
}

void TestRunningAppFolders::folderNotUtf8()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const bool refused = !shown.isEmpty();
    const QString parent =
        m_session.root() + QStringLiteral("/case ") + QString::number(qHash(QByteArray(QTest::currentDataTag())), 16);
    QVERIFY(QDir().mkpath(parent));
    const QByteArray folder = QFile::encodeName(parent) + "/g" + bytes + 'x';
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    // By the bytes of its names, which a listing read as text cannot name.
    const auto removing = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), parent});
    });
    // HOME names every folder when the XDG folders are not set.
    QList<QPair<QByteArray, QByteArray>> set{{variable, folder}};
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
    const auto ending = qScopeGuard([&] {
        if (app.state() == QProcess::NotRunning)
            return;
        app.terminate();
        if (!app.waitForFinished(LoadWait::scaled(20000))) {
            app.kill();
            app.waitForFinished(LoadWait::scaled(5000));
        }
    });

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
        QCOMPARE(QString::fromUtf8(errors),
                 QStringLiteral("Orvane Corvalen does not start: %1 names the folder %2/g%3x, whose name is not UTF-8 "
                                "text: nothing is written or removed there\n")
                     .arg(QLatin1String(variable), parent, shown));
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

QTEST_GUILESS_MAIN(TestRunningAppFolders)
#include "tst_running_app_folders.moc"
