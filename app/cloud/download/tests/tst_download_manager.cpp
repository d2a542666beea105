// The download manager: its size, speed and remaining-time texts and output
// names; transfers against a loopback server (complete, refused, cut,
// redirected, without a length, beside a file of the same name, to a URL it
// cannot use) and the files each leaves; the stop while waiting, while
// running and after the end.

#include "cloud/download/DownloadManager.h"

#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {

QByteArray payload(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One manager with its signals recorded.
struct Run
{
    explicit Run(const QString& folder = QString())
        : manager(new DownloadManager)
        , finished(manager.get(), &DownloadManager::dloadFinished)
        , failed(manager.get(), &DownloadManager::dloadFail)
        , info(manager.get(), &DownloadManager::dloadInfo)
    {
        if (!folder.isEmpty())
            manager->setFolderPath(folder + QLatin1Char('/'));
    }
    bool waitEnd(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !finished.isEmpty() || !failed.isEmpty(); }, timeoutMs);
    }
    std::unique_ptr<DownloadManager> manager;
    QSignalSpy finished;
    QSignalSpy failed;
    QSignalSpy info;
};

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileSizeFormat_data();
    void fileSizeFormat();
    void speedUnitFormat_data();
    void speedUnitFormat();
    void timeFormat_data();
    void timeFormat();
    void saveFileName_data();
    void saveFileName();

    void completeDownload();
    void defaultFolderIsTheUsersDownloads();
    void failedTransfersLeaveNoFile_data();
    void failedTransfersLeaveNoFile();
    void unusableTargets_data();
    void unusableTargets();
    void existingFileIsKept();
    void withoutLength();
    void stopWhileRunning();
    void stopAfterFinishKeepsFile();
    void stopWhileWaiting();

private:
    QString folder() const { return m_folder; }

    QTemporaryDir m_home;
    LoopbackHttpServer m_server;
    QString m_folder;
};

void TestDownloadManager::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(m_server.listen());
    OrvClock::setScale(0.01);
}

void TestDownloadManager::init()
{
    static int n = 0;
    m_folder = m_home.path() + QStringLiteral("/target%1").arg(++n);
    QVERIFY(QDir().mkpath(m_folder));
    m_server.clearRequests();
}

void TestDownloadManager::fileSizeFormat_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-5) << "-5.0 bytes";
    QTest::newRow("0") << qint64(0) << "0.0 bytes";
    QTest::newRow("512") << qint64(512) << "512.0 bytes";
    QTest::newRow("999") << qint64(999) << "999.0 bytes";
    QTest::newRow("1000") << qint64(1000) << "1.0 Kb";
    QTest::newRow("999 999 rounds, unit stays") << qint64(999999) << "1000.0 Kb";
    QTest::newRow("1 000 000") << qint64(1000000) << "1.0 Mb";
    QTest::newRow("1 536 000") << qint64(1536000) << "1.5 Mb";
    QTest::newRow("1 000 000 000") << qint64(1000000000) << "1.0 Gb";
    QTest::newRow("5 TB in Gb") << qint64(5000000000000) << "5000.0 Gb";
}

void TestDownloadManager::fileSizeFormat()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DownloadManager::fileSizeFormat(bytes), text);
}

void TestDownloadManager::speedUnitFormat_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("text");
    QTest::newRow("1023.9") << 1023.9 << "1023.9 bytes / LAB_UNIT_SECOND";
    QTest::newRow("1024") << 1024.0 << "1.0 KB / LAB_UNIT_SECOND";
    QTest::newRow("1536") << 1536.0 << "1.5 KB / LAB_UNIT_SECOND";
    QTest::newRow("1 048 576") << 1048576.0 << "1.0 MB / LAB_UNIT_SECOND";
    QTest::newRow("not a number") << std::nan("") << "nan MB / LAB_UNIT_SECOND";
}

void TestDownloadManager::speedUnitFormat()
{
    QFETCH(double, speed);
    QFETCH(QString, text);
    QCOMPARE(DownloadManager::speedUnitFormat(speed), text);
}

void TestDownloadManager::timeFormat_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "LAB_UPLOAD_COMPLETE";
    QTest::newRow("negative") << -4 << "LAB_UPLOAD_COMPLETE";
    QTest::newRow("59") << 59 << "LAB_REAMIN 59 LAB_UNIT_SECOND";
    QTest::newRow("60") << 60 << "LAB_REAMIN 1 LAB_UNIT_MIMUTE";
    QTest::newRow("61") << 61 << "LAB_REAMIN 1 LAB_UNIT_MIMUTE 1 LAB_UNIT_SECOND";
    QTest::newRow("3600") << 3600 << "LAB_REAMIN 1 LAB_UNIT_HOUR";
    QTest::newRow("3601 without minutes") << 3601 << "LAB_REAMIN 1 LAB_UNIT_HOUR 1 LAB_UNIT_SECOND";
    QTest::newRow("3660") << 3660 << "LAB_REAMIN 1 LAB_UNIT_HOUR 1 LAB_UNIT_MIMUTE";
    QTest::newRow("7384") << 7384 << "LAB_REAMIN 2 LAB_UNIT_HOUR 3 LAB_UNIT_MIMUTE 4 LAB_UNIT_SECOND";
}

void TestDownloadManager::timeFormat()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(DownloadManager::timeFormat(seconds), text);
}

void TestDownloadManager::saveFileName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder with slash") << "/data/Downloads/" << "https://h/a/b/Setup.dmg" << "/data/Downloads/Setup.dmg";
    QTest::newRow("folder without slash is its parent") << "/data/Downloads" << "https://h/Setup.dmg" << "/data/Setup.dmg";
    QTest::newRow("decoded") << "/d/" << "https://h/My%20Setup%201.zip?x=1" << "/d/My Setup 1.zip";
    QTest::newRow("encoded slash stays in the name") << "/d/" << "https://h/a%2Fb.zip" << "/d/b.zip";
    QTest::newRow("no file name") << "/d/" << "https://h/dir/" << "/d";  // the folder itself
}

void TestDownloadManager::saveFileName()
{
    QFETCH(QString, folder);
    QFETCH(QString, url);
    QFETCH(QString, path);
    DownloadManager manager;
    manager.setFolderPath(folder);
    QCOMPARE(manager.saveFileName(QUrl(url)), path);
}

void TestDownloadManager::completeDownload()
{
    const QByteArray body = payload(300000);
    m_server.setRoute(QStringLiteral("/files/Setup.dmg"), 200, body);
    Run run(folder());
    run.manager->execute(m_server.url(QStringLiteral("/files/Setup.dmg")));
    QVERIFY(run.waitEnd());
    QCOMPARE(run.failed.size(), 0);
    QCOMPARE(run.finished.size(), 1);
    const QString target = folder() + QStringLiteral("/Setup.dmg");
    QCOMPARE(run.manager->savedFilePath(), target);
    QCOMPARE(readFile(target), body);
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    QVERIFY(!run.info.isEmpty());
    const QList<QVariant> last = run.info.last();
    QCOMPARE(last.at(0).toInt(), 100);
    QCOMPARE(last.at(3).toString(), QStringLiteral("300.0 Kb"));
    QCOMPARE(last.at(4).toString(), QStringLiteral("300.0 Kb"));
    for (const QList<QVariant>& report : run.info)
        QVERIFY(report.at(0).toInt() >= 0 && report.at(0).toInt() <= 100);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().first().method, QByteArray("GET"));
}

void TestDownloadManager::defaultFolderIsTheUsersDownloads()
{
    m_server.setRoute(QStringLiteral("/d/Default.zip"), 200, "zip");
    Run run;
    QCOMPARE(run.manager->folderPath(), OrvPaths::path(OrvPaths::UserDownloads) + QLatin1Char('/'));
    QVERIFY(OrvPaths::path(OrvPaths::UserDownloads).startsWith(m_home.path()));
    run.manager->execute(m_server.url(QStringLiteral("/d/Default.zip")));
    QVERIFY(run.waitEnd());
    QCOMPARE(run.finished.size(), 1);
    QCOMPARE(readFile(OrvPaths::path(OrvPaths::UserDownloads) + QStringLiteral("/Default.zip")), QByteArray("zip"));
}

void TestDownloadManager::failedTransfersLeaveNoFile_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    missing.body = "not here";
    QTest::newRow("404 with body") << missing;
    LoopbackHttpServer::Route missingEmpty;
    missingEmpty.status = 404;
    QTest::newRow("404 without body") << missingEmpty;
    LoopbackHttpServer::Route cut;
    cut.body = payload(200000);
    cut.cutAfterBytes = 50000;
    QTest::newRow("body cut mid-way") << cut;
    LoopbackHttpServer::Route redirect;
    redirect.status = 302;
    redirect.location = "/files/elsewhere.dmg";
    redirect.body = "moved";
    QTest::newRow("redirect with body") << redirect;
    LoopbackHttpServer::Route bareRedirect;
    bareRedirect.status = 301;
    bareRedirect.location = "/files/elsewhere.dmg";
    QTest::newRow("redirect without body") << bareRedirect;
    LoopbackHttpServer::Route noContent;
    noContent.status = 204;
    QTest::newRow("204 no content") << noContent;
}

void TestDownloadManager::failedTransfersLeaveNoFile()
{
    QFETCH(LoopbackHttpServer::Route, route);
    m_server.setRoute(QStringLiteral("/files/Bad.dmg"), route);
    m_server.setRoute(QStringLiteral("/files/elsewhere.dmg"), 200, "followed");
    Run run(folder());
    run.manager->execute(m_server.url(QStringLiteral("/files/Bad.dmg")));
    QVERIFY(run.waitEnd());
    QTest::qWait(50);  // the reply's late signals, if any
    QCOMPARE(run.finished.size(), 0);
    QCOMPARE(run.failed.size(), 1);
    QVERIFY(run.manager->savedFilePath().isEmpty());
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_server.hitCount(QStringLiteral("/files/elsewhere.dmg")), 0);
}

void TestDownloadManager::unusableTargets_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("no file name") << "http://127.0.0.1:%1/files/" << false;
    QTest::newRow("dot-dot name") << "http://127.0.0.1:%1/files/%2E%2E" << false;
    QTest::newRow("local file") << "file:///etc/hostname" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1:%1/a.zip" << false;
    QTest::newRow("not a URL") << "http://[bad" << false;
    QTest::newRow("folder missing") << "http://127.0.0.1:%1/files/Ok.dmg" << true;
}

void TestDownloadManager::unusableTargets()
{
    QFETCH(QString, url);
    QFETCH(bool, missingFolder);
    m_server.setRoute(QStringLiteral("/files/Ok.dmg"), 200, "ok");
    const QString target = missingFolder ? folder() + QStringLiteral("/missing/deeper") : folder();
    Run run(target);
    run.manager->execute(QUrl(url.contains(QLatin1String("%1")) ? url.arg(m_server.port()) : url));
    QVERIFY(run.waitEnd());
    QCOMPARE(run.failed.size(), 1);
    QCOMPARE(run.finished.size(), 0);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDownloadManager::existingFileIsKept()
{
    const QString target = folder() + QStringLiteral("/Setup.dmg");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    m_server.setRoute(QStringLiteral("/files/Setup.dmg"), 200, "new");
    for (const QString& expected : {QStringLiteral("/Setup (1).dmg"), QStringLiteral("/Setup (2).dmg")}) {
        Run run(folder());
        run.manager->execute(m_server.url(QStringLiteral("/files/Setup.dmg")));
        QVERIFY(run.waitEnd());
        QCOMPARE(run.finished.size(), 1);
        QCOMPARE(run.manager->savedFilePath(), folder() + expected);
        QCOMPARE(readFile(folder() + expected), QByteArray("new"));
    }
    QCOMPARE(readFile(target), QByteArray("old"));
}

void TestDownloadManager::withoutLength()
{
    LoopbackHttpServer::Route route;
    route.body = payload(5000);
    route.omitContentLength = true;
    m_server.setRoute(QStringLiteral("/files/Stream.zip"), route);
    Run run(folder());
    run.manager->execute(m_server.url(QStringLiteral("/files/Stream.zip")));
    QVERIFY(run.waitEnd());
    QCOMPARE(run.finished.size(), 1);
    QCOMPARE(readFile(folder() + QStringLiteral("/Stream.zip")), route.body);
    QVERIFY(!run.info.isEmpty());
    // Until the end only the received size is known; the network stack's
    // last report, at the end, gives the size as the total.
    for (const QList<QVariant>& report : run.info) {
        if (report.at(0).toInt() == 100 && report.at(3) == report.at(4))
            continue;
        QCOMPARE(report.at(0).toInt(), -1);
        QVERIFY(report.at(2).toString().isEmpty());
        QVERIFY(report.at(4).toString().isEmpty());
        QVERIFY(!report.at(3).toString().isEmpty());
    }
}

void TestDownloadManager::stopWhileRunning()
{
    LoopbackHttpServer::Route route;
    route.body = payload(100000);
    route.stallAfterBytes = 20000;
    route.delayMs = 150;  // the network stack reports progress from 100 ms after the request on
    m_server.setRoute(QStringLiteral("/files/Slow.dmg"), route);
    Run run(folder());
    run.manager->execute(m_server.url(QStringLiteral("/files/Slow.dmg")));
    const QString partial = folder() + QStringLiteral("/Slow.dmg.part");
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(partial).size() > 0; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !run.info.isEmpty(); }, 5000));
    QCOMPARE(run.info.last().at(4).toString(), QStringLiteral("100.0 Kb"));
    run.manager->downloadStop();
    QTest::qWait(50);
    QCOMPARE(run.finished.size(), 0);
    QCOMPARE(run.failed.size(), 0);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    run.manager->downloadStop();  // again: harmless
}

void TestDownloadManager::stopAfterFinishKeepsFile()
{
    m_server.setRoute(QStringLiteral("/files/Done.dmg"), 200, "done");
    Run run(folder());
    run.manager->downloadStop();  // before anything: nothing to remove
    run.manager->execute(m_server.url(QStringLiteral("/files/Done.dmg")));
    QVERIFY(run.waitEnd());
    QCOMPARE(run.finished.size(), 1);
    run.manager->downloadStop();
    QCOMPARE(readFile(folder() + QStringLiteral("/Done.dmg")), QByteArray("done"));
}

void TestDownloadManager::stopWhileWaiting()
{
    // A stop in the waiting second cancels the start: the manager lives on,
    // the second passes, and nothing is fetched, written or reported.
    m_server.setRoute(QStringLiteral("/files/Later.dmg"), 200, "later");
    Run run(folder());
    run.manager->execute(m_server.url(QStringLiteral("/files/Later.dmg")));
    run.manager->downloadStop();
    QTest::qWait(OrvClock::scaled(DownloadManager::kStartDelayMs) * 3 + 50);
    QCOMPARE(m_server.hitCount(QStringLiteral("/files/Later.dmg")), 0);
    QCOMPARE(run.finished.size(), 0);
    QCOMPARE(run.failed.size(), 0);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A manager gone before its start sends nothing either.
    auto* gone = new DownloadManager;
    gone->setFolderPath(folder() + QLatin1Char('/'));
    gone->execute(m_server.url(QStringLiteral("/files/Later.dmg")));
    delete gone;
    QTest::qWait(OrvClock::scaled(DownloadManager::kStartDelayMs) + 50);
    QCOMPARE(m_server.hitCount(QStringLiteral("/files/Later.dmg")), 0);
}

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_download_manager.moc"
