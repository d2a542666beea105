// The network check against a loopback server: what counts as reachable,
// which lines it logs, a silent host, an unsupported scheme, and the two
// probes' addresses. Time scaled.

#include "network/CheckNetworkState.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"

#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>

namespace {
// A captured message with its severity. The severity is needed because a critical and a debug line
// of the check can both start with "checkUrl" and the same address.
struct Line
{
    QtMsgType type;
    QString text;
};
// Holds the lines of the current test row: init() empties it before each test function and each
// data row, so the exact counts below are not spoiled by earlier rows.
QList<Line> g_lines;
QtMessageHandler g_previous = nullptr;

// Records one logging category and hands every message on to the previous handler, so that the
// normal test output is kept.
void recordLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category of a message context may be a null pointer, so it is tested before it is
    // compared.
    if (context.category && QLatin1String(context.category) == QLatin1String("orv.spotify.shared"))
        g_lines.append({type, text});
    if (g_previous)
        g_previous(type, context, text);
}

// Matches by the start of the line: "checkUrl" alone counts the lines of any address, while a
// start with address and status pins down one outcome.
int countLines(QtMsgType type, const QString& start)
{
    int n = 0;
    for (const Line& l : g_lines)
        n += l.type == type && l.text.startsWith(start) ? 1 : 0;
    return n;
}
} // namespace

class TestNetworkCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void statuses_data();
    void statuses();
    void silentHostEndsAtTheTimeOut();
    void unsupportedScheme();
    void replyGoesAfterTheCall();
    void probes();

private:
    LoopbackHttpServer m_server;
};

void TestNetworkCheck::initTestCase()
{
    // Turns the category's debug output on, since statuses() counts debug lines that a filter
    // could otherwise drop before the handler sees them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.shared.debug=true"));
    g_previous = qInstallMessageHandler(recordLine);
    QVERIFY(m_server.listen());
    OrvClock::setScale(0.1);
}

void TestNetworkCheck::init()
{
    g_lines.clear();
    m_server.clearRequests();
}

void TestNetworkCheck::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

// "online" is the expected return value, "critical" whether the line is logged as an error. The
// 204 row shows that the two are separate: not reachable, yet a plain debug line.
void TestNetworkCheck::statuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("critical");
    QTest::newRow("200") << 200 << true << false;
    QTest::newRow("204") << 204 << false << false;
    QTest::newRow("404") << 404 << false << true;
    QTest::newRow("500") << 500 << false << true;
}

void TestNetworkCheck::statuses()
{
    QFETCH(int, status);
    QFETCH(bool, critical);
    m_server.setRoute(QStringLiteral("/s"), status, status == 204 ? QByteArray() : QByteArray("body"));
    const QString url = m_server.url(QStringLiteral("/s")).toString();
    CheckNetworkState check;
    // QTEST compares the result with the "online" column of the row itself, which is why that
    // column is not fetched above.
    QTEST(check.checkUrl(url, 8000), "online");

    const QList<LoopbackHttpServer::Request> requests = m_server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().headers.value("user-agent"), QByteArray("MyOwnBrowser 1.0"));
    QCOMPARE(countLines(QtDebugMsg, "[CheckNetworkState] ENTER QEventLoop " + url), 1);
    QCOMPARE(countLines(QtDebugMsg, "[CheckNetworkState] LEAVE QEventLoop " + url), 1);
    // The line has the same start in both cases and differs in severity. For 404 one critical and
    // no debug line is expected; for 204 no critical line and one debug line ending in the status.
    QCOMPARE(countLines(QtCriticalMsg, "checkUrl " + url), critical ? 1 : 0);
    QCOMPARE(countLines(QtDebugMsg, QStringLiteral("checkUrl %1 %2").arg(url).arg(status)), critical ? 0 : 1);
}

void TestNetworkCheck::silentHostEndsAtTheTimeOut()
{
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    m_server.setRoute(QStringLiteral("/hang"), hang);
    CheckNetworkState check;
    // Ended by the transfer time-out with its error line (the call returns:
    // no hang).
    QVERIFY(!check.checkUrl(m_server.url(QStringLiteral("/hang")).toString(), 8000));
    QCOMPARE(countLines(QtCriticalMsg, "checkUrl"), 1);
    // The hit shows that the request did arrive, so the false result comes from the missing answer
    // and not from a refused connection.
    QCOMPARE(m_server.hitCount(QStringLiteral("/hang")), 1);
}

void TestNetworkCheck::unsupportedScheme()
{
    CheckNetworkState check;
    QVERIFY(!check.checkUrl(QStringLiteral("gopher://127.0.0.1/x"), 8000));
    QVERIFY(!check.checkUrl(QStringLiteral("::not an address"), 8000));
    QVERIFY(!check.checkUrl(QString(), 8000));
}

void TestNetworkCheck::replyGoesAfterTheCall()
{
    m_server.setRoute(QStringLiteral("/s"), 200, "ok");
    CheckNetworkState check;
    QVERIFY(check.checkUrl(m_server.url(QStringLiteral("/s")).toString(), 8000));
    // The search is recursive because a reply is normally a child of its access manager, not of
    // the check itself. A reply may still exist here, but it must have finished.
    QList<QNetworkReply*> replies = check.findChildren<QNetworkReply*>(QString(), Qt::FindChildrenRecursively);
    for (QNetworkReply* r : replies)
        QVERIFY(!r->isRunning());
    // Deferred deletion needs a running event loop, which this macro provides while it waits.
    QTRY_VERIFY(check.findChildren<QNetworkReply*>(QString(), Qt::FindChildrenRecursively).isEmpty());
}

void TestNetworkCheck::probes()
{
    // The public site is a host setting; the cloud probe asks the production
    // host even while the test cloud is selected.
    m_server.setRoute(QStringLiteral("/"), 200, "home");
    m_server.setRoute(QStringLiteral("/api/v2/orv/version/"), 200, "{}");
    CloudServiceSettings settings = CloudServiceUrlManager::settings();
    settings.probeSiteUrl = m_server.url(QStringLiteral("/")).toString();
    settings.officialUrl = m_server.url(QString()).toString();
    // No server listens on this port, so a cloud probe sent to the test host would fail instead of
    // returning true.
    settings.testUrl = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(settings);
    CloudServiceUrlManager::setCloudType(CloudAPI::Test);

    CheckNetworkState check;
    QVERIFY(check.isNetworkOnlineGoogle());
    QVERIFY(check.isNetworkOnlineOrvane());
    QCOMPARE(m_server.hitCount(QStringLiteral("/")), 1);
    QCOMPARE(m_server.hitCount(QStringLiteral("/api/v2/orv/version/")), 1);
    // The cloud type is static state shared by the whole process, so the selection made above is
    // taken back.
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
}

QTEST_GUILESS_MAIN(TestNetworkCheck)
#include "tst_network_check.moc"
