// Page-script downloads by version against a loopback cloud.

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvPaths.h"

#include <QtCore/QCryptographicHash>
#include "PlugInRemoteDownloader.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>

using PlugInRemote::DownloadResult;
using PlugInRemote::TargetDependency;

namespace {
// Runs a page-script downloader against a small HTTP server in the same process and checks what it
// reports, stores and requests. A typical case publishes a version table with serveTable, gives
// the server a route for the script, calls setTarget and collects the fileDownloaded results
// through waitResults. It then compares the stored script, the recorded version and the server's
// hit counts. Files live under a temporary home that is shared by the whole run, so init empties
// the download folder and starts a new server before each case. Data-driven cases near the end
// check the version comparison, the URL rule, the names and the version file directly.
const QString kTablePath = QStringLiteral("/cdn/zd77/plugin-version.json");
constexpr double kScale = 0.05;  // 100 ms tick -> 5 ms; 20 s request bound -> 1 s

// A file that can't be opened gives the same empty array as an empty file. Callers therefore
// compare with non-empty bytes, so a script that was never stored fails the comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder first, because init has removed the download folder by the time a case
// plants its earlier script. QVERIFY returns from this helper only: a failed open marks the case
// as failed, but the caller carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QString recordedVersion(const QString& scriptName)
{
    // The file as the store writer left it, read from a copy of its own: a
    // QSettings object keeps what it read of a path for the whole process.
    QTemporaryDir copy;
    // The temporary folder has a new name on each call, so QSettings meets a path it hasn't read
    // before and has to parse the bytes just copied.
    const QString path = copy.filePath(QStringLiteral("versions.ini"));
    QFile file(path);
    if (!copy.isValid() || !file.open(QIODevice::WriteOnly))
        return QString();
    file.write(StoreWrites::fileBytes(PlugInRemoteAPI::getVersionStorageFilePath()));
    // Closing flushes the buffered bytes to disk; without it the QSettings below could read an
    // empty or partial file.
    file.close();
    // The script's file name is the key, for example chatbox_twitch.js. A missing key gives an
    // empty string, the same as a copy that could not be made.
    return QSettings(path, QSettings::IniFormat).value(scriptName).toString();
}

// The path comes from the target alone, so a case can plant or look for a script before any
// downloader exists. The file name in the table's URL plays no part in it.
QString scriptPath(TargetDependency t)
{
    return PlugInRemoteAPI::getRemoteDownloadPath(PlugInRemoteAPI::getTargetKeyInVersion(t));
}
} // namespace

// Qt Test calls the private slots in the order they are declared and pairs each X_data slot with
// X, running X once per row. init and cleanup surround every row, so each row has its own server
// and an emptied download folder.
class TestPlugInRemoteDownloader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadsNewerScript();
    void secondRequestUsesRecordedLocation();
    void secondRunUsesExistingFile();
    void secondRunWithoutFileFails();
    void newerTableVersionDownloadsAgain();
    void unreachableTable_data();
    void unreachableTable();
    void emptyTableIsReadOnce();
    void threeTargetsOneTable();
    void tableKeyIsCaseInsensitive();
    void downloadFailures_data();
    void downloadFailures();
    void redirectOnSameHost();
    void scriptHashRequired_data();
    void scriptHashRequired();
    void untrustedScriptAddress_data();
    void untrustedScriptAddress();

    void versionRule_data();
    void versionRule();
    void trustedUrl_data();
    void trustedUrl();
    void namesAndKeys();
    void tableAddressDefaultsToCloudService();
    void versionRecorder();
    void versionRecorderReadsTheNewestFile();

private:
    void serveTable(const QList<QStringList>& entries);
    QList<DownloadResult> waitResults(QSignalSpy& spy, int n, int timeoutMs = 4000);

    // The folder is deleted along with this object, so the temporary home outlasts every case.
    QTemporaryDir m_home;
    // Points to a server only between init and cleanup; it is null while a _data slot runs.
    LoopbackHttpServer* m_http = nullptr;
    // The table address is read through the function set in initTestCase each time it is asked
    // for. A case can change or clear this string before calling setTarget and the new value
    // counts.
    QString m_tableUrl;
};

void TestPlugInRemoteDownloader::initTestCase()
{
    // The home is redirected before anything here asks for a path, so scripts and the version file
    // land in the temporary folder and not in the user's own; namesAndKeys checks that the
    // download folder starts with it.
    QVERIFY(useTemporaryHome(m_home));
    // QSignalSpy stores signal arguments as QVariant, which needs the type registered; waitResults
    // later takes the results back out of those variants.
    qRegisterMetaType<DownloadResult>();
    OrvClock::setScale(kScale);
    // The function captures this and returns the member's current value, so one registration
    // serves all cases although init gives each of them a new server address.
    PlugInRemoteAPI::setRemoteTableUrlSource([this]() { return m_tableUrl; });

    // First use of the network stack in this process costs more than a tick.
    LoopbackHttpServer warm;
    QVERIFY(warm.listen());
    QNetworkAccessManager manager;
    // The path has no route, and the answer's status doesn't matter: the wait below asks only that
    // the reply has finished, successfully or not.
    QNetworkReply* reply = manager.get(QNetworkRequest(warm.url("/")));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
    delete reply;
}

void TestPlugInRemoteDownloader::init()
{
    // Once what the last case handed on is written.
    QVERIFY(StoreWrites::removeFolder(PlugInRemoteAPI::getRemoteDownloadDir()));
    // A new server starts with no routes and no counted requests, which lets cases compare hit
    // counts with exact numbers.
    m_http = new LoopbackHttpServer(this);
    QVERIFY(m_http->listen());
    m_tableUrl = m_http->url(kTablePath).toString();
}

void TestPlugInRemoteDownloader::cleanup()
{
    // Qt Test calls cleanup even after a failed case, so the server goes away before the next
    // init. Resetting the pointer keeps a later _data slot from reaching a deleted object.
    delete m_http;
    m_http = nullptr;
}

// entries: platform, type, version, url
void TestPlugInRemoteDownloader::serveTable(const QList<QStringList>& entries)
{
    QJsonArray urls;
    for (const QStringList& e : entries)
    {
        // value() gives an empty string for an index past the end, so a short list still makes an
        // entry with all four of these keys.
        QJsonObject entry{{"platform", e.value(0)}, {"type", e.value(1)}, {"version", e.value(2)}, {"url", e.value(3)}};
        // A fifth item is the script's text: its SHA-256 goes into the entry
        // (a sixth item, when given, is the hash written instead).
        if (e.size() > 5)
            entry.insert("sha256", e.value(5));
        else if (e.size() > 4)
            entry.insert("sha256", QString::fromLatin1(QCryptographicHash::hash(e.value(4).toUtf8(), QCryptographicHash::Sha256).toHex()));
        urls.append(entry);
    }
    m_http->setRoute(kTablePath, 200, QJsonDocument(QJsonObject{{"urls", urls}}).toJson(), "application/json");
}

// n is the total the spy should hold, not the number of further results: a case that hasn't
// cleared its spy asks for 2 to get its second one. On a timeout the list is simply shorter, and
// extra results make it longer, so callers compare its size before reading from it.
QList<DownloadResult> TestPlugInRemoteDownloader::waitResults(QSignalSpy& spy, int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Each wait runs the event loop and returns early on a signal; the short slices let the loop
    // recheck the count and the time limit. The default of 4000 ms leaves room for a request that
    // runs into its scaled bound of 1 s.
    while (spy.count() < n && t.elapsed() < timeoutMs)
        spy.wait(50);
    QTest::qWait(30);  // an extra result would show up here
    QList<DownloadResult> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).value<DownloadResult>());
    return out;
}

void TestPlugInRemoteDownloader::downloadsNewerScript()
{
    // The URL ends in chatbox_twitch.v2.js while the stored file must be chatbox_twitch.js, so the
    // case shows that the name comes from the target. The fifth item is the same text the route
    // serves, which makes the hash match.
    serveTable({{"Twitch", "chat", "1.0.2", m_http->url("/scripts/chatbox_twitch.v2.js").toString(), "function connectChatBox(){}"}});
    m_http->setRoute("/scripts/chatbox_twitch.v2.js", 200, "function connectChatBox(){}", "text/javascript");

    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().success);
    QCOMPARE(results.first().target, PlugInRemote::TwitchChatScript);
    // Stored under the script name that later runs look up.
    QCOMPARE(results.first().filePath, scriptPath(PlugInRemote::TwitchChatScript));
    QCOMPARE(readFile(results.first().filePath), QByteArray("function connectChatBox(){}"));
    QCOMPARE(recordedVersion("chatbox_twitch.js"), QStringLiteral("1.0.2"));
    QCOMPARE(m_http->hitCount(kTablePath), 1);
    QCOMPARE(m_http->hitCount("/scripts/chatbox_twitch.v2.js"), 1);
}

void TestPlugInRemoteDownloader::secondRequestUsesRecordedLocation()
{
    serveTable({{"twitch", "chat", "2", m_http->url("/s/chat.js").toString(), "v2"}});
    m_http->setRoute("/s/chat.js", 200, "v2", "text/javascript");
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    QCOMPARE(waitResults(spy, 1).size(), 1);
    // Both the spy and the request list are emptied, so what follows counts the second setTarget
    // alone. The same downloader must then answer without any request, not even one for the table.
    spy.clear();
    m_http->clearRequests();

    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> again = waitResults(spy, 1);
    QCOMPARE(again.size(), 1);
    QVERIFY(again.first().success);
    QCOMPARE(again.first().filePath, scriptPath(PlugInRemote::TwitchChatScript));
    QCOMPARE(m_http->requests().size(), 0);
}

void TestPlugInRemoteDownloader::secondRunUsesExistingFile()
{
    serveTable({{"twitch", "chat", "1.0.1", m_http->url("/s/chat.js").toString(), "first"}});
    m_http->setRoute("/s/chat.js", 200, "first", "text/javascript");
    {
        // The inner scope destroys the first downloader, and with it whatever it held in memory.
        // The second one has only the files to go by, as after a restart of the program.
        PlugInRemoteDownloader firstRun;
        QSignalSpy spy(&firstRun, &PlugInRemoteDownloader::fileDownloaded);
        firstRun.setTarget(PlugInRemote::TwitchChatScript);
        QVERIFY(waitResults(spy, 1).value(0).success);
    }
    m_http->clearRequests();

    PlugInRemoteDownloader secondRun;
    QSignalSpy spy(&secondRun, &PlugInRemoteDownloader::fileDownloaded);
    secondRun.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().success);
    QCOMPARE(results.first().filePath, scriptPath(PlugInRemote::TwitchChatScript));
    QCOMPARE(readFile(results.first().filePath), QByteArray("first"));
    // The new downloader has to read the table once to learn the current version. It equals the
    // recorded 1.0.1, so the script itself isn't requested again.
    QCOMPARE(m_http->hitCount(kTablePath), 1);
    QCOMPARE(m_http->hitCount("/s/chat.js"), 0);
}

void TestPlugInRemoteDownloader::secondRunWithoutFileFails()
{
    serveTable({{"youtube", "chat", "3.1", m_http->url("/s/yt.js").toString()}});
    // The recorded version equals the table's 3.1 but no script is on disk. Equal versions mean no
    // download, so the target fails and the script's address is never requested.
    PlugInRemoteVersionRecorder().setVersion(PlugInRemote::YouTubeChatScript, "3.1");
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::YouTubeChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(!results.first().success);
    QVERIFY(results.first().filePath.isEmpty());
    QCOMPARE(m_http->hitCount("/s/yt.js"), 0);
}

void TestPlugInRemoteDownloader::newerTableVersionDownloadsAgain()
{
    writeFile(scriptPath(PlugInRemote::YouTubeSubscribeScript), "old script");
    // Compared part by part, 1.9 against 1.10 is 1 = 1 and then 9 < 10, so the table is newer; as
    // plain text 1.9 would sort after 1.10. The leading V is ignored. Afterwards the record holds
    // the table's own spelling, 1.10.
    PlugInRemoteVersionRecorder().setVersion(PlugInRemote::YouTubeSubscribeScript, "V1.9");
    serveTable({{"YouTube", "subscribe", "1.10", m_http->url("/s/sub.js").toString(), "new script"}});
    m_http->setRoute("/s/sub.js", 200, "new script", "text/javascript");

    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::YouTubeSubscribeScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().success);
    QCOMPARE(readFile(results.first().filePath), QByteArray("new script"));
    QCOMPARE(recordedVersion("subscribe_youtube.js"), QStringLiteral("1.10"));
}

void TestPlugInRemoteDownloader::unreachableTable_data()
{
    // The number selects a branch of the switch in unreachableTable, so a new row needs a case
    // with the same number there.
    QTest::addColumn<int>("kind");
    QTest::newRow("connection refused") << 0;
    QTest::newRow("404") << 1;
    QTest::newRow("not JSON") << 2;
    QTest::newRow("empty object") << 3;
    QTest::newRow("array") << 4;
    QTest::newRow("no answer") << 5;
    QTest::newRow("cut mid-body") << 6;
    QTest::newRow("no address configured") << 7;
    QTest::newRow("plain http to a remote host") << 8;
    QTest::newRow("table over the limit") << 9;
}

void TestPlugInRemoteDownloader::unreachableTable()
{
    QFETCH(int, kind);
    LoopbackHttpServer::Route r;
    switch (kind) {
    case 0: m_tableUrl = QStringLiteral("http://127.0.0.1:%1%2").arg(LoopbackHttpServer::unusedPort()).arg(kTablePath); break;
    case 1: break;  // no route: 404
    case 2: m_http->setRoute(kTablePath, 200, "<html>", "text/html"); break;
    case 3: m_http->setRoute(kTablePath, 200, "{}", "application/json"); break;
    case 4: m_http->setRoute(kTablePath, 200, R"([{"urls":[]}])", "application/json"); break;
    case 5: r.hang = true; m_http->setRoute(kTablePath, r); break;
    case 6:
        r.body = R"({"urls":[{"platform":"twitch","type":"chat","version":"9","url":"x"}]})";
        // Ten bytes of a well-formed table arrive before the connection drops, so this is an
        // incomplete answer and not just bad JSON.
        r.cutAfterBytes = 10;
        m_http->setRoute(kTablePath, r);
        break;
    case 7: m_tableUrl.clear(); break;
    case 8: m_tableUrl = QStringLiteral("http://cloud.example.invalid%1").arg(kTablePath); break;
    case 9: {
        // The text is valid JSON whose pad value alone holds kMaxTableBytes spaces. With the rest
        // of the object around it the body is over the limit, so size is what sets this row apart
        // from a usable table.
        QByteArray table = R"({"urls":[{"platform":"twitch","type":"chat","version":"9","url":")"
                           + m_http->url("/s/t.js").toEncoded() + R"("}],"pad":")";
        table += QByteArray(PlugInRemoteDownloader::kMaxTableBytes, ' ') + "\"}";
        m_http->setRoute(kTablePath, 200, table, "application/json");
        m_http->setRoute("/s/t.js", 200, "new", "text/javascript");
        break;
    }
    }
    // A script from an earlier run does not count without a table.
    writeFile(scriptPath(PlugInRemote::TwitchChatScript), "earlier");
    PlugInRemoteVersionRecorder().setVersion(PlugInRemote::TwitchChatScript, "1.0");

    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    QElapsedTimer t;
    t.start();
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(!results.first().success);
    QVERIFY(results.first().filePath.isEmpty());
    // Settled only after the head target has waited its 50 ticks for the table.
    QVERIFY2(t.elapsed() >= qint64(0.8 * 50 * OrvClock::scaled(PlugInRemoteDownloader::kTickMs)),
             qPrintable(QString::number(t.elapsed())));
    QCOMPARE(readFile(scriptPath(PlugInRemote::TwitchChatScript)), QByteArray("earlier"));
}

void TestPlugInRemoteDownloader::emptyTableIsReadOnce()
{
    m_http->setRoute(kTablePath, 200, R"({"urls":[]})", "application/json");
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    QCOMPARE(waitResults(spy, 1).size(), 1);
    d.setTarget(PlugInRemote::YouTubeChatScript);
    // The spy still holds the first result, hence 2. An empty urls list counts as a table that has
    // been read, so the second target fails without another request for it.
    const QList<DownloadResult> results = waitResults(spy, 2);
    QCOMPARE(results.size(), 2);
    QVERIFY(!results.at(0).success);
    QVERIFY(!results.at(1).success);
    QCOMPARE(m_http->hitCount(kTablePath), 1);
}

void TestPlugInRemoteDownloader::threeTargetsOneTable()
{
    serveTable({{"twitch", "chat", "1", m_http->url("/s/t.js").toString()}});  // nothing for YouTube
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    // All three are queued before the event loop runs again. The results must come back in the
    // order of these calls, one each, and share a single table request even though none of them
    // has an entry.
    d.setTarget(PlugInRemote::YouTubeWatchNowScript);
    d.setTarget(PlugInRemote::YouTubeSubscribeScript);
    d.setTarget(PlugInRemote::YouTubeChatScript);
    const QList<DownloadResult> results = waitResults(spy, 3);
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(0).target, PlugInRemote::YouTubeWatchNowScript);
    QCOMPARE(results.at(1).target, PlugInRemote::YouTubeSubscribeScript);
    QCOMPARE(results.at(2).target, PlugInRemote::YouTubeChatScript);
    for (const DownloadResult& r : results)
        QVERIFY(!r.success && r.filePath.isEmpty());
    QCOMPARE(m_http->hitCount(kTablePath), 1);
}

void TestPlugInRemoteDownloader::tableKeyIsCaseInsensitive()
{
    // namesAndKeys gives this target the key youtube.watch_now, so the mixed case in the entry has
    // to be folded before the lookup. The stored name puts the parts the other way round, as
    // watch_now_youtube.js.
    serveTable({{"YouTube", "Watch_Now", "1", m_http->url("/s/w.js").toString(), "watch"}});
    m_http->setRoute("/s/w.js", 200, "watch", "text/javascript");
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::YouTubeWatchNowScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().success);
    QCOMPARE(QFileInfo(results.first().filePath).fileName(), QStringLiteral("watch_now_youtube.js"));
}

void TestPlugInRemoteDownloader::downloadFailures_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    LoopbackHttpServer::Route r;
    r.status = 404;
    QTest::newRow("404") << r;
    // The same Route is reused, so it is reset between rows to keep one row's settings out of the
    // next.
    r = {};
    r.body = QByteArray(5000, 'x');
    r.cutAfterBytes = 100;
    QTest::newRow("cut mid-body") << r;
    r = {};
    r.hang = true;
    QTest::newRow("no answer") << r;
    r = {};
    r.status = 302;
    r.location = "https://elsewhere.example.invalid/evil.js";
    QTest::newRow("redirect to another host") << r;
    r = {};
    // One byte more than allowed, the smallest body that must be refused.
    r.body = QByteArray(PlugInRemoteDownloader::kMaxScriptBytes + 1, 'x');
    QTest::newRow("over the limit") << r;
    // No reset here on purpose: the row keeps the oversized body and drops its announced length,
    // so the limit has to be noticed from the bytes received.
    r.omitContentLength = true;
    QTest::newRow("over the limit, no length announced") << r;
}

void TestPlugInRemoteDownloader::downloadFailures()
{
    QFETCH(LoopbackHttpServer::Route, route);
    writeFile(scriptPath(PlugInRemote::TwitchChatScript), "kept");
    PlugInRemoteVersionRecorder().setVersion(PlugInRemote::TwitchChatScript, "1.0");
    serveTable({{"twitch", "chat", "2.0", m_http->url("/s/chat.js").toString()}});
    m_http->setRoute("/s/chat.js", route);

    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(!results.first().success);
    QVERIFY(results.first().filePath.isEmpty());
    QCOMPARE(readFile(scriptPath(PlugInRemote::TwitchChatScript)), QByteArray("kept"));
    // The recorded version must not advance on a failure. If 2.0 were recorded while the old
    // script stayed on disk, the next run would find equal versions and never fetch the new one.
    QCOMPARE(recordedVersion("chatbox_twitch.js"), QStringLiteral("1.0"));
    // The network stack may resend a GET once when the connection drops.
    QVERIFY(m_http->hitCount("/s/chat.js") >= 1 && m_http->hitCount("/s/chat.js") <= 2);
}

void TestPlugInRemoteDownloader::redirectOnSameHost()
{
    // The hash is that of the text behind the redirect. The result is still stored under the
    // target's script name, not under chat-2.0.js.
    serveTable({{"twitch", "chat", "2.0", m_http->url("/s/chat.js").toString(), "moved"}});
    m_http->setRedirect("/s/chat.js", m_http->url("/cdn/chat-2.0.js").toEncoded());
    m_http->setRoute("/cdn/chat-2.0.js", 200, "moved", "text/javascript");
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().success);
    QCOMPARE(results.first().filePath, scriptPath(PlugInRemote::TwitchChatScript));
    QCOMPARE(readFile(results.first().filePath), QByteArray("moved"));
}

void TestPlugInRemoteDownloader::scriptHashRequired_data()
{
    QTest::addColumn<QString>("hash");  // "-" for none in the entry
    QTest::addColumn<bool>("accepted");
    const QString good = QString::fromLatin1(QCryptographicHash::hash("signed", QCryptographicHash::Sha256).toHex());
    QTest::newRow("matching") << good << true;
    QTest::newRow("matching, upper case") << good.toUpper() << true;
    QTest::newRow("none") << "-" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("another script's") << QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex()) << false;
}

void TestPlugInRemoteDownloader::scriptHashRequired()
{
    QFETCH(QString, hash);
    QFETCH(bool, accepted);
    writeFile(scriptPath(PlugInRemote::TwitchChatScript), "kept");
    PlugInRemoteVersionRecorder().setVersion(PlugInRemote::TwitchChatScript, "1.0");
    QStringList entry{"twitch", "chat", "2.0", m_http->url("/s/chat.js").toString()};
    // serveTable takes the hash from the sixth item, so an empty fifth item fills the place of the
    // script text. The "-" row keeps four items and has no sha256 key, while the empty row has the
    // key with an empty value.
    if (hash != "-")
        entry << QString() << hash;
    serveTable({entry});
    m_http->setRoute("/s/chat.js", 200, "signed", "text/javascript");

    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().success, accepted);
    // A refused script leaves both the earlier file and its version 1.0 in place; an accepted one
    // replaces both. The two checks together keep file and record in step.
    QCOMPARE(readFile(scriptPath(PlugInRemote::TwitchChatScript)), accepted ? QByteArray("signed") : QByteArray("kept"));
    QCOMPARE(recordedVersion("chatbox_twitch.js"), accepted ? QStringLiteral("2.0") : QStringLiteral("1.0"));
    if (!accepted)
        QVERIFY(results.first().filePath.isEmpty());

    // A later pass finds the stored file, and checks it again.
    spy.clear();
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> again = waitResults(spy, 1);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().success, accepted);
}

void TestPlugInRemoteDownloader::untrustedScriptAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("other host") << "https://scripts.example.invalid/chat.js";
    // A _data slot runs before init, when there is no server yet. The port is therefore a
    // placeholder that the test replaces once the row's own server is listening.
    QTest::newRow("other name for loopback") << "http://localhost:@PORT@/s/chat.js";
    QTest::newRow("other loopback address") << "http://127.0.0.2:@PORT@/s/chat.js";
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("relative") << "chat.js";
}

void TestPlugInRemoteDownloader::untrustedScriptAddress()
{
    QFETCH(QString, address);
    address.replace(QLatin1String("@PORT@"), QString::number(m_http->port()));
    // The route exists so that a request sent to this server by mistake would be answered and
    // counted. The count of 1 further down then shows that the address was turned down before any
    // script request went out.
    m_http->setRoute("/s/chat.js", 200, "would run in the page", "text/javascript");
    serveTable({{"twitch", "chat", "2.0", address}});
    PlugInRemoteDownloader d;
    QSignalSpy spy(&d, &PlugInRemoteDownloader::fileDownloaded);
    d.setTarget(PlugInRemote::TwitchChatScript);
    const QList<DownloadResult> results = waitResults(spy, 1);
    QCOMPARE(results.size(), 1);
    QVERIFY(!results.first().success);
    QVERIFY(results.first().filePath.isEmpty());
    QCOMPARE(m_http->requests().size(), 1);  // the table only
    QVERIFY(StoreWrites::fileAbsent(scriptPath(PlugInRemote::TwitchChatScript)));
}

void TestPlugInRemoteDownloader::versionRule_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("download");
    QTest::newRow("nothing recorded") << "" << "1.0" << true;
    QTest::newRow("no table version") << "1.0" << "" << true;
    QTest::newRow("equal") << "1.0.1" << "1.0.1" << false;
    QTest::newRow("newer with V") << "1.0.1" << "V1.0.2" << true;
    QTest::newRow("numeric not textual") << "1.10" << "1.9" << false;
    QTest::newRow("V1.9 vs 1.10") << "V1.9" << "1.10" << true;
    QTest::newRow("trailing zeros") << "1.2" << "1.2.0.0" << false;
    QTest::newRow("older table") << "2.0" << "1.99" << false;
    QTest::newRow("non-numeric part is 0") << "1.x" << "1.0" << false;
    QTest::newRow("empty part is 0") << "1..2" << "1.0.3" << true;
    QTest::newRow("out of range is 0") << "99999999999" << "1" << true;
    // Dropping one v leaves v2, which isn't a number and counts as 0. As 0 is below 1, the table
    // wins.
    QTest::newRow("only one v dropped") << "vv2" << "1" << true;
}

void TestPlugInRemoteDownloader::versionRule()
{
    QFETCH(QString, recorded);
    QFETCH(QString, table);
    // The argument order matters: recorded version first, table version second. Swapped, 2.0
    // against 1.99 would ask for a download of the older script.
    QTEST(VersionNumberComparator()(recorded, table), "download");
}

void TestPlugInRemoteDownloader::trustedUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("trusted");
    const QString cloud = QStringLiteral("https://cloud.example.com/cdn/zd77/plugin-version.json");
    QTest::newRow("https same host") << "https://cloud.example.com/s/a.js" << cloud << true;
    QTest::newRow("host case") << "https://CLOUD.example.com/s/a.js" << cloud << true;
    QTest::newRow("http same host") << "http://cloud.example.com/s/a.js" << cloud << false;
    QTest::newRow("other host") << "https://cdn.example.com/s/a.js" << cloud << false;
    // The address merely begins with the table's host name. It has to be refused, which a prefix
    // comparison would not do.
    QTest::newRow("suffix trick") << "https://cloud.example.com.evil.net/a.js" << cloud << false;
    QTest::newRow("loopback http") << "http://127.0.0.1:5/a.js" << "http://127.0.0.1:9/t.json" << true;
    QTest::newRow("loopback other host") << "http://127.0.0.2:5/a.js" << "http://127.0.0.1:9/t.json" << false;
    QTest::newRow("ftp") << "ftp://cloud.example.com/a.js" << cloud << false;
    QTest::newRow("no table") << "https://cloud.example.com/a.js" << "" << false;
}

void TestPlugInRemoteDownloader::trustedUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, table);
    QTEST(PlugInRemoteAPI::isTrustedUrl(QUrl(url), QUrl(table)), "trusted");
}

void TestPlugInRemoteDownloader::namesAndKeys()
{
    struct Row { TargetDependency t; const char* script; const char* key; };
    const Row rows[] = {{PlugInRemote::YouTubeChatScript, "chat_youtube.js", "youtube.chat"},
                        {PlugInRemote::YouTubeSubscribeScript, "subscribe_youtube.js", "youtube.subscribe"},
                        {PlugInRemote::YouTubeWatchNowScript, "watch_now_youtube.js", "youtube.watch_now"},
                        {PlugInRemote::TwitchChatScript, "chatbox_twitch.js", "twitch.chat"},
                        {PlugInRemote::TwitchFollowerScript, "follower_twitch.js", "twitch.follower"}};
    for (const Row& r : rows) {
        QCOMPARE(PlugInRemoteAPI::getTargetKeyInVersion(r.t), QString::fromLatin1(r.script));
        QCOMPARE(PlugInRemoteAPI::getTargetKeyInRemoteTable(r.t), QString::fromLatin1(r.key));
    }
    // Numbers that stand for no target give an empty string, not the key of some other target.
    QVERIFY(PlugInRemoteAPI::getTargetKeyInVersion(TargetDependency(9)).isEmpty());
    QVERIFY(PlugInRemoteAPI::getTargetKeyInRemoteTable(TargetDependency(0)).isEmpty());
    QVERIFY(PlugInRemoteAPI::getRemoteDownloadDir().endsWith(QLatin1String("/remote_dependency")));
    QVERIFY(PlugInRemoteAPI::getRemoteDownloadDir().startsWith(m_home.path()));
    QCOMPARE(PlugInRemoteAPI::getVersionStorageFilePath(), PlugInRemoteAPI::getRemoteDownloadDir() + "/version");
    QCOMPARE(PlugInRemoteAPI::getRemoteDownloadDir(), OrvPaths::path(OrvPaths::RemoteDependency));
    QCOMPARE(PlugInRemoteAPI::getRemoteTableUrl(), m_tableUrl);
}

void TestPlugInRemoteDownloader::tableAddressDefaultsToCloudService()
{
    // Without a source of its own the table comes from the cloud service of
    // the current cloud type.
    PlugInRemoteAPI::setRemoteTableUrlSource(nullptr);
    const QString address = PlugInRemoteAPI::getRemoteTableUrl();
    // The source is put back before the first check, because a failing QCOMPARE returns at once
    // and would leave the later cases without the loopback address.
    PlugInRemoteAPI::setRemoteTableUrlSource([this]() { return m_tableUrl; });
    QCOMPARE(address, CloudServiceUrlManager::getPluginVersionJson());
    QVERIFY(address.endsWith(QLatin1String("/cdn/zd77/plugin-version.json")));
}

void TestPlugInRemoteDownloader::versionRecorder()
{
    PlugInRemoteVersionRecorder recorder;
    QVERIFY(recorder.getVersion(PlugInRemote::TwitchChatScript).isEmpty());
    // Asking for an unknown version must not create the file; it appears only after a version has
    // been set.
    QVERIFY(StoreWrites::fileAbsent(PlugInRemoteAPI::getVersionStorageFilePath()));
    recorder.setVersion(PlugInRemote::TwitchChatScript, "1.2.3");
    recorder.setVersion(PlugInRemote::YouTubeChatScript, "4");
    QCOMPARE(recorder.getVersion(PlugInRemote::TwitchChatScript), QStringLiteral("1.2.3"));
    // A second recorder sees what the first one set, so the versions belong to the shared store
    // and not to one object.
    QCOMPARE(PlugInRemoteVersionRecorder().getVersion(PlugInRemote::YouTubeChatScript), QStringLiteral("4"));
    QVERIFY(recorder.getVersion(PlugInRemote::YouTubeSubscribeScript).isEmpty());
    QVERIFY(StoreWrites::fileBytes(PlugInRemoteAPI::getVersionStorageFilePath()).contains("chatbox_twitch.js=1.2.3"));
}

// Versions of one length written one after another, each read back once the
// store writer wrote it: the file's new content is never taken for the one
// before (a reader that knows a file by its size and its time in
// milliseconds would), and a later write keeps what an earlier one wrote.
void TestPlugInRemoteDownloader::versionRecorderReadsTheNewestFile()
{
    const QString file = PlugInRemoteAPI::getVersionStorageFilePath();
    PlugInRemoteVersionRecorder recorder;
    for (int i = 0; i < 500; ++i) {
        // Both values change on every pass yet keep their length: pass 9 writes 1.0.9 and 2, pass
        // 10 writes 1.0.0 and 3. The file's size therefore gives no hint that its content is new.
        const QString twitch = QStringLiteral("1.0.%1").arg(i % 10);
        const QString youtube = QString::number(i % 7);
        recorder.setVersion(PlugInRemote::TwitchChatScript, twitch);
        // Waiting until the write is done makes the following read depend on the file's newest
        // content, not on a write still pending.
        QVERIFY(StoreWrites::done());
        QCOMPARE(recorder.getVersion(PlugInRemote::TwitchChatScript), twitch);
        recorder.setVersion(PlugInRemote::YouTubeChatScript, youtube);
        QVERIFY(StoreWrites::done());
        QCOMPARE(recorder.getVersion(PlugInRemote::YouTubeChatScript), youtube);
        // Reading the other script's version again shows that the second write did not drop or
        // restore an older value of the first.
        QCOMPARE(recorder.getVersion(PlugInRemote::TwitchChatScript), twitch);
        const QByteArray written = StoreWrites::fileBytes(file);
        QVERIFY2(written.contains("chatbox_twitch.js=" + twitch.toLatin1()), written.constData());
        // The line break ties the match to the whole value, so a longer one that starts with the
        // same digit would not pass.
        QVERIFY2(written.contains("chat_youtube.js=" + youtube.toLatin1() + '\n'), written.constData());
    }
}

// Starts the tests with a QCoreApplication, which supplies the event loop that timers and network
// replies need, without a display. The moc output is included below because the Q_OBJECT class is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestPlugInRemoteDownloader)
#include "tst_pluginremotedownloader.moc"
