// The reachability probe against the fake cloud on 127.0.0.1: both addresses,
// the request it sends, what counts as online, and unreachable hosts (a
// closed port, a route that never answers) in both forms. The asynchronous
// form answers from the event loop only, never inside the call.

#include "CloudTestSupport.h"

#include "cloud/account/NetworkProbe.h"

#include "CloudServiceUrlManager.h"

#include <QtTest/QTest>

#include <memory>
#include <optional>

using namespace CloudTest;

namespace {

// The 8000 ms transfer time-out takes 800 ms: room for a loaded machine to
// deliver a request before the probe gives up on it.
constexpr double kScale = 0.1;

enum class Site
{
    Public,
    Cloud
};

} // namespace


class TestCloudProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(warmUpNetwork()); }
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void closedPortIsOffline();
    void answerIsDroppedWithItsContext();

private:
    // The probe of `site`, in the blocking or the asynchronous form.
    bool probeBlocking(Site site) { return site == Site::Public ? m_probe->isNetworkOnlineGoogle() : m_probe->isNetworkOnlineOrvane(); }
    std::optional<bool> probeLater(Site site, QObject* context, bool* answeredInside);

    std::unique_ptr<FakeCloudService> m_cloud;
    std::unique_ptr<NetworkProbe> m_probe;
};

void TestCloudProbe::init()
{
    OrvClock::setScale(kScale);
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
    m_cloud = std::make_unique<FakeCloudService>();
    QVERIFY(m_cloud->start());
    m_cloud->pointCloudHostsAt();
    m_probe = std::make_unique<NetworkProbe>();
}

void TestCloudProbe::cleanup()
{
    m_probe.reset();
    m_cloud.reset();
}

std::optional<bool> TestCloudProbe::probeLater(Site site, QObject* context, bool* answeredInside)
{
    std::optional<bool> answer;
    auto done = [&answer](bool online) { answer = online; };
    if (site == Site::Public)
        m_probe->checkNetworkOnlineGoogle(context, done);
    else
        m_probe->checkNetworkOnlineOrvane(context, done);
    *answeredInside = answer.has_value();
    // Bounded by the guard of twice the scaled transfer time-out.
    QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
    return answer;
}

void TestCloudProbe::answers_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<bool>("online");

    LoopbackHttpServer::Route ok;
    ok.body = "<html>up</html>";
    LoopbackHttpServer::Route created = ok;
    created.status = 204;
    LoopbackHttpServer::Route error = ok;
    error.status = 503;
    LoopbackHttpServer::Route moved;
    moved.status = 301;
    moved.location = "http://127.0.0.1:1/elsewhere";
    LoopbackHttpServer::Route silent;
    silent.hang = true;
    LoopbackHttpServer::Route stalled = ok;
    stalled.body = QByteArray(4096, 'x');
    stalled.stallAfterBytes = 100;
    LoopbackHttpServer::Route cut = stalled;
    cut.stallAfterBytes = -1;
    cut.cutAfterBytes = 100;

    for (Site site : {Site::Public, Site::Cloud}) {
        const char* name = site == Site::Public ? "public site" : "cloud";
        QTest::addRow("%s: 200", name) << int(site) << ok << true;
        QTest::addRow("%s: 204", name) << int(site) << created << false;
        QTest::addRow("%s: 503", name) << int(site) << error << false;
        QTest::addRow("%s: redirect", name) << int(site) << moved << false;
        QTest::addRow("%s: never answers", name) << int(site) << silent << false;
        QTest::addRow("%s: stalls mid-body", name) << int(site) << stalled << false;
        QTest::addRow("%s: connection dropped", name) << int(site) << cut << false;
    }
}

// Each form sends one GET with the probe's User-Agent to its address and is
// online only for status 200; a silent route ends by the time-out.
void TestCloudProbe::answers()
{
    QFETCH(int, site);
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(bool, online);
    const Site s = Site(site);
    const QString path = s == Site::Public ? FakeCloudService::probeSitePath() : FakeCloudService::versionPath();
    m_cloud->setReply(path, route);

    QCOMPARE(probeBlocking(s), online);

    QObject context;
    bool inside = false;
    const std::optional<bool> later = probeLater(s, &context, &inside);
    QVERIFY(!inside);
    QVERIFY(later.has_value());
    QCOMPARE(*later, online);

    const QList<LoopbackHttpServer::Request> requests = m_cloud->requests(path);
    // One request per form; over a connection dropped mid-answer the network
    // layer may send an idempotent GET once more.
    if (route.cutAfterBytes >= 0)
        QVERIFY(requests.size() >= 2 && requests.size() <= 4);
    else
        QCOMPARE(requests.size(), 2);
    for (const LoopbackHttpServer::Request& r : requests) {
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(header(r, "user-agent"), QStringLiteral("MyOwnBrowser 1.0"));
    }
}

// Nothing listens: offline at once, in both forms, with the error logged.
void TestCloudProbe::closedPortIsOffline()
{
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(FakeCloudService::hostsAt(closed));
    LogCapture log;
    for (Site s : {Site::Public, Site::Cloud}) {
        QVERIFY(!probeBlocking(s));
        QObject context;
        bool inside = false;
        const std::optional<bool> later = probeLater(s, &context, &inside);
        QVERIFY(!inside);
        QVERIFY(later.has_value());
        QVERIFY(!*later);
    }
    QCOMPARE(LogCapture::count(QStringLiteral("checkUrl")), 4);
}

// A context destroyed before the answer drops it; so does the probe's end.
void TestCloudProbe::answerIsDroppedWithItsContext()
{
    LoopbackHttpServer::Route slow;
    slow.body = "up";
    slow.delayMs = 100;
    m_cloud->setReply(FakeCloudService::probeSitePath(), slow);
    int answers = 0;
    {
        QObject context;
        m_probe->checkNetworkOnlineGoogle(&context, [&answers](bool) { ++answers; });
    }
    QTRY_COMPARE(m_cloud->hitCount(FakeCloudService::probeSitePath()), 1);
    QObject kept;
    m_probe->checkNetworkOnlineGoogle(&kept, [&answers](bool) { ++answers; });
    m_probe.reset();
    QTest::qWait(300);
    QCOMPARE(answers, 0);
}

QTEST_MAIN(TestCloudProbe)
#include "tst_cloud_probe.moc"
