// The Twitch live services end to end: a real command server, actions'
// clients of the Twitch library subscribed to the live subject, the fake
// Helix API and the fake cloud over real sockets, the fake chat pages in
// hidden web views, intervals scaled with OrvClock.

#include "TwitchTestSupport.h"

#include "ChatboxSessionManager.h"
#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "FakeHelixService.h"
#include "OrvClock.h"
#include "PlugInRemoteDownloader.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "common/KxPluginTwitchDelegate.h"
#include "constants/KxRemoteCommands.h"
#include "live/TwitchLiveDelegate.h"
#include "live/TwitchLiveServices.h"
#include "remote/RemoteCommandController.h"
#include "twitch/FakeTwitchChatPages.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

using namespace TwitchTest;

namespace {

constexpr double kScale = 0.2;
const QString kLiveSubject = KxRemoteSubjects::kSubjectTwitchLiveEvents;
// Distinctive values, so a log line holding one is found.
const QString kHelixToken = QStringLiteral("helix-token-77a1c");
const QString kNewerToken = QStringLiteral("helix-token-newer-5b2e");
const QString kAccessToken = QStringLiteral("cloud-access-93f0d");

qint64 scaled(int ms)
{
    return OrvClock::scaled(ms);
}

QString queryOf(const LoopbackHttpServer::Request& request)
{
    const int q = request.target.indexOf('?');
    return q < 0 ? QString() : QString::fromLatin1(request.target.mid(q + 1));
}

} // namespace

class TstTwitchLive : public QObject
{
    Q_OBJECT

    // An action's client of the Twitch library, subscribed to the live
    // subject; keeps the frames that arrive.
    struct Action
    {
        KxPluginTwitchDelegate delegate;
        QList<QJsonObject> frames;

        QList<QJsonObject> of(const QString& task) const
        {
            QList<QJsonObject> out;
            for (const QJsonObject& f : frames)
                if (f.value("task").toString() == task)
                    out << f.value("params").toObject();
            return out;
        }
        int count(const QString& task, const QJsonObject& params) const { return int(of(task).count(params)); }
    };

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void delegateRelaysContent();
    void viewerBurstMakesOneRequestThenTicks();
    void viewerTwoUsersEachPass();
    void viewerNothingLive();
    void viewerRefusedToken();
    void followerCountAndRefusedToken();
    void gatesPerKind();
    void chatLinesReachSubscribers();
    void chatLookupBodies();
    void chatPageHosts_data();
    void chatPageHosts();
    void navigationOffHostRefused();
    void suspendEndsSessionsAndReopens();
    void scriptFromTable_data();
    void scriptFromTable();
    void deinitStopsRoutingAndPublishing();
    void noLogLineHoldsAToken();

private:
    std::unique_ptr<Action> connectedAction();
    // Points the chat URL lookup of an account at a page of the fixture.
    void pointChat(const QString& accountId, const QString& path, const QList<FakeTwitchChatPages::Line>& lines,
                   bool paused = false);

    QTemporaryDir m_home;
    FakeCloudService m_cloud;
    FakeHelixService m_helix;
    FakeTwitchChatPages m_pages;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<TwitchLiveServices> m_services;
};

void TstTwitchLive::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    QVERIFY(m_helix.listen());
    m_helix.addAccount("alice", kHelixToken);
    m_helix.addAccount("alice", kNewerToken);
    m_helix.addAccount("bob", kHelixToken + "-bob");
    QVERIFY(m_pages.start());
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = m_helix.helixUrl();
    hosts.twitchClientId = m_helix.clientId();
    CloudServiceUrlManager::setSettings(hosts);
    // No table: the bundled script runs.
    LoopbackHttpServer::Route none;
    none.status = 404;
    m_cloud.setReply("/table/", none);
    PlugInRemoteAPI::setRemoteTableUrlSource([this] { return m_cloud.baseUrl() + QStringLiteral("/table/"); });
}

void TstTwitchLive::init()
{
    m_cloud.clearRequests();
    m_helix.server().clearRequests();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    setLibrary(m_rcc->listeningPort());
    m_services = std::make_unique<TwitchLiveServices>();
    m_services->init(m_rcc.get());
}

void TstTwitchLive::cleanup()
{
    if (m_services)
        m_services->deinit();
    m_services.reset();
    m_rcc.reset();
    m_helix.clearStream("123");
    m_helix.clearStream("456");
}

std::unique_ptr<TstTwitchLive::Action> TstTwitchLive::connectedAction()
{
    auto action = std::make_unique<Action>();
    Action* a = action.get();
    connect(&a->delegate, &IPluginDelegate::response, &a->delegate, [a](const QJsonObject& o) { a->frames << o; });
    a->delegate.connectToServer();
    if (!QTest::qWaitFor([a] { return !a->frames.isEmpty(); }, kWaitMs))
        return nullptr;
    a->delegate.subscribeSubjects({kLiveSubject});
    if (!QTest::qWaitFor([a] { return a->frames.size() >= 2; }, kWaitMs))
        return nullptr;
    return action;
}

void TstTwitchLive::pointChat(const QString& accountId, const QString& path,
                              const QList<FakeTwitchChatPages::Line>& lines, bool paused)
{
    m_pages.setChatPage(path, lines, paused);
    m_cloud.setRelatedUrls(accountId, QStringLiteral("https://www.twitch.tv/alice"), m_pages.url(path));
}

// ---- the page receiver

void TstTwitchLive::delegateRelaysContent()
{
    TwitchLiveDelegate receiver;
    receiver.setUserName("alice");
    QSignalSpy spy(&receiver, &TwitchLiveDelegate::ackChatContent);
    const QJsonValue content(QJsonArray{QJsonObject{{"id", QJsonArray{}}, {"message", QJsonArray{}}}});
    QVERIFY(QMetaObject::invokeMethod(&receiver, "updateChatboxContent", Q_ARG(QJsonValue, content)));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).toString(), QStringLiteral("alice"));
    QCOMPARE(spy.first().at(1).value<QJsonValue>(), content);
}

// ---- viewer counts

void TstTwitchLive::viewerBurstMakesOneRequestThenTicks()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setStream("123", 42);
    const qint64 firstQuery = m_helix.server().elapsedMs();
    action->delegate.queryViewerCount("alice", kHelixToken, "123");
    QTest::qWait(int(scaled(100)));
    const qint64 secondQuery = m_helix.server().elapsedMs();
    action->delegate.queryViewerCount("alice", kNewerToken, "123");
    const QJsonObject live{{"broadcasterId", "123"}, {"viewerCount", 42}};
    QTRY_VERIFY_WITH_TIMEOUT(action->count(KxRemoteCommands::kUpdateViewerCount, live) >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_helix.requestsTo("/helix/streams").size() >= 3, kWaitMs * 2);
    const auto requests = m_helix.requestsTo("/helix/streams");
    // The first about 511 ms after the second query (the kick), with the newer token.
    QVERIFY2(requests.at(0).arrivedMs >= secondQuery + scaled(511) * 95 / 100 - 5, qPrintable(QString::number(requests.at(0).arrivedMs - secondQuery)));
    QVERIFY(requests.at(0).arrivedMs < secondQuery + scaled(5011));
    QCOMPARE(queryOf(requests.at(0)), QStringLiteral("user_id=123"));
    QStringList names;
    for (const auto& header : requests.at(0).headerList)
        names << QString::fromLatin1(header.first.toLower());
    QVERIFY(names.indexOf("authorization") >= 0 && names.indexOf("authorization") < names.indexOf("client-id"));
    QCOMPARE(requests.at(0).headers.value("authorization"), ("Bearer " + kNewerToken).toUtf8());
    QCOMPARE(requests.at(0).headers.value("client-id"), m_helix.clientId().toUtf8());
    QVERIFY(!requests.at(0).headers.contains("content-type"));
    // Then one per tick of the repeating timer the first query started.
    QVERIFY(requests.at(1).arrivedMs >= firstQuery + scaled(5011) * 9 / 10);
    for (int i = 2; i < requests.size(); ++i)
        QVERIFY2(requests.at(i).arrivedMs - requests.at(i - 1).arrivedMs >= scaled(5011) * 9 / 10,
                 qPrintable(QString::number(requests.at(i).arrivedMs - requests.at(i - 1).arrivedMs)));
    QCOMPARE(m_services->viewerUsers().size(), 1);
    QCOMPARE(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", ""}, {"viewerCount", -1}}), 0);
}

void TstTwitchLive::viewerTwoUsersEachPass()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setStream("123", 5);
    m_helix.setStream("456", 9);
    action->delegate.queryViewerCount("alice", kHelixToken, "123");
    action->delegate.queryViewerCount("bob", kHelixToken + "-bob", "456");
    QTRY_VERIFY_WITH_TIMEOUT(m_helix.requestsTo("/helix/streams").size() >= 4, kWaitMs * 2);
    QTRY_VERIFY(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", "123"}, {"viewerCount", 5}}) >= 2);
    QTRY_VERIFY(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", "456"}, {"viewerCount", 9}}) >= 2);
    // Each pass asks for both, each with its own token.
    const auto requests = m_helix.requestsTo("/helix/streams");
    QSet<QString> firstPass{queryOf(requests.at(0)), queryOf(requests.at(1))};
    QCOMPARE(firstPass, (QSet<QString>{"user_id=123", "user_id=456"}));
    for (const auto& r : requests)
        QCOMPARE(r.headers.value("authorization"),
                 ("Bearer " + (queryOf(r) == "user_id=123" ? kHelixToken : kHelixToken + "-bob")).toUtf8());
}

void TstTwitchLive::viewerNothingLive()
{
    auto action = connectedAction();
    QVERIFY(action);
    const QJsonObject none{{"broadcasterId", ""}, {"viewerCount", -1}};
    action->delegate.queryViewerCount("alice", kHelixToken, "123");
    QTRY_VERIFY_WITH_TIMEOUT(m_helix.requestsTo("/helix/streams").size() == 1, kWaitMs);
    const qint64 first = m_helix.requestsTo("/helix/streams").first().arrivedMs;
    QTest::qWait(int(scaled(1000)));
    // The first pass publishes nothing (checked while the next tick is surely not due).
    if (m_helix.server().elapsedMs() - first < scaled(5011) * 8 / 10)
        QCOMPARE(action->count(KxRemoteCommands::kUpdateViewerCount, none), 0);
    // The second and every later pass publish "no value".
    QTRY_VERIFY_WITH_TIMEOUT(action->count(KxRemoteCommands::kUpdateViewerCount, none) >= 2, kWaitMs * 3);
    QCOMPARE(action->of(KxRemoteCommands::kUpdateViewerCount).size(), action->count(KxRemoteCommands::kUpdateViewerCount, none));
    // A live reply starts the count again.
    m_helix.setStream("123", 3);
    QTRY_VERIFY_WITH_TIMEOUT(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", "123"}, {"viewerCount", 3}}) >= 1,
                             kWaitMs * 2);
}

void TstTwitchLive::viewerRefusedToken()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setStream("123", 42);
    action->delegate.queryViewerCount("alice", "not-a-known-token", "123");
    QTRY_VERIFY_WITH_TIMEOUT(
        action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", ""}, {"viewerCount", -99}}) == 1, kWaitMs);
    QCOMPARE(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", "123"}, {"viewerCount", 42}}), 0);
}

void TstTwitchLive::followerCountAndRefusedToken()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setFollowers("123", 1234);
    action->delegate.queryFollowerCount("alice", kHelixToken, "123");
    QTRY_VERIFY_WITH_TIMEOUT(
        action->count(KxRemoteCommands::kUpdateFollowerCount, {{"userName", "alice"}, {"followerCount", 1234}}) == 1, kWaitMs);
    const auto requests = m_helix.requestsTo("/helix/channels/followers");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(queryOf(requests.first()), QStringLiteral("broadcaster_id=123"));
    QCOMPARE(requests.first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(requests.first().headers.value("client-id"), m_helix.clientId().toUtf8());

    // A refused token: only "no account", never a count of 0 first.
    action->delegate.queryFollowerCount("bob", "not-a-known-token", "456");
    QTRY_VERIFY_WITH_TIMEOUT(
        action->count(KxRemoteCommands::kUpdateFollowerCount, {{"userName", ""}, {"followerCount", -99}}) == 1, kWaitMs);
    QCOMPARE(action->count(KxRemoteCommands::kUpdateFollowerCount, {{"userName", "bob"}, {"followerCount", 0}}), 0);
    // The kick asked for alice again, with her count.
    QTRY_COMPARE(action->count(KxRemoteCommands::kUpdateFollowerCount, {{"userName", "alice"}, {"followerCount", 1234}}), 2);
}

void TstTwitchLive::gatesPerKind()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setStream("123", 7);
    m_helix.setFollowers("123", 70);
    // Queries made on the service itself, not through its handlers, are not published.
    m_services->queryFollowerCount("alice", kHelixToken, "123");
    m_services->queryChatUrl("alice", "acct-1", kAccessToken);
    pointChat("acct-1", "/gate", {FakeTwitchChatPages::Line{FakeTwitchChatPages::Line::Message, "Ann", "hi"}});
    action->delegate.queryViewerCount("alice", kHelixToken, "123");
    QTRY_VERIFY_WITH_TIMEOUT(action->count(KxRemoteCommands::kUpdateViewerCount, {{"broadcasterId", "123"}, {"viewerCount", 7}}) >= 1,
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_helix.requestsTo("/helix/channels/followers").size() == 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->chatViews().size() == 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ChatboxSessionManager::getInstance()->connectedClientCount() >= 1, kWaitMs * 2);
    QTest::qWait(int(scaled(5000)));
    QVERIFY(action->of(KxRemoteCommands::kUpdateFollowerCount).isEmpty());
    QVERIFY(action->of(KxRemoteCommands::kUpdateChatContent).isEmpty());
}

// ---- chat pages

void TstTwitchLive::chatLinesReachSubscribers()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_pages.setPicture("/badge.png");
    m_pages.setPicture("/kappa.png");
    using Line = FakeTwitchChatPages::Line;
    Line plain;
    plain.name = "Ann";
    plain.text = "hello <b>";
    plain.badges = QStringList{m_pages.url("/badge.png")};
    plain.mention = "@bob";
    plain.emote = m_pages.url("/kappa.png");
    Line notice;
    notice.kind = Line::Notice;
    notice.notice = "Bob subscribed for 3 months!";
    pointChat("acct-1", "/chat1", {plain, notice}, true);
    const qint64 asked = m_cloud.server().elapsedMs();
    action->delegate.queryChatboxUrl("alice", "acct-1", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(!action->of(KxRemoteCommands::kUpdateChatContent).isEmpty(), kWaitMs * 2);

    // The lookup about 1000 ms after the query, with the cloud access token and no Client-Id.
    const auto lookups = m_cloud.requests(FakeCloudService::relatedUrlsPath("acct-1"));
    QCOMPARE(lookups.size(), 1);
    QVERIFY(lookups.first().arrivedMs >= asked + scaled(1000) * 95 / 100 - 5);
    QCOMPARE(lookups.first().headers.value("authorization"), ("Bearer " + kAccessToken).toUtf8());
    QVERIFY(!lookups.first().headers.contains("client-id"));

    const QJsonObject first = action->of(KxRemoteCommands::kUpdateChatContent).first();
    QCOMPARE(first.value("userName").toString(), QStringLiteral("alice"));
    const QJsonArray content = first.value("chatContent").toArray();
    QCOMPARE(content.size(), 2);
    const QJsonObject line = content.at(0).toObject();
    QCOMPARE(line.value("id").toArray(),
             (QJsonArray{QJsonObject{{"type", "img"}, {"payload", m_pages.url("/badge.png")}},
                         QJsonObject{{"type", "text"}, {"class", "chat-author__display-name"}, {"payload", "Ann"}},
                         QJsonObject{{"type", "text"}, {"class", ""}, {"payload", ": "}}}));
    QCOMPARE(line.value("message").toArray(),
             (QJsonArray{QJsonObject{{"type", "text"}, {"class", "text-fragment"}, {"payload", "hello <b>"}},
                         QJsonObject{{"type", "text"}, {"class", "mention-fragment"}, {"html", "@bob"}, {"payload", "@bob"}},
                         QJsonObject{{"type", "img"}, {"payload", m_pages.url("/kappa.png")}}}));
    QCOMPARE(content.at(1).toObject(),
             (QJsonObject{{"id", QJsonArray{}},
                          {"message", QJsonArray{QJsonObject{{"type", "text"},
                                                             {"class", "user-notice-line"},
                                                             {"payload", "Bob subscribed for 3 months!"}}}}}));

    // A line the page shows later goes out alone; a reply brings its header first.
    Line reply;
    reply.kind = Line::Reply;
    reply.name = "Cid";
    reply.text = "me too";
    reply.replyHeader = "Replying to @Ann: hello";
    m_pages.addLine("/chat1", reply);
    QTRY_VERIFY_WITH_TIMEOUT(action->of(KxRemoteCommands::kUpdateChatContent).size() == 2, kWaitMs * 2);
    const QJsonArray later = action->of(KxRemoteCommands::kUpdateChatContent).at(1).value("chatContent").toArray();
    QCOMPARE(later.size(), 2);
    const QJsonObject header = later.at(0).toObject();
    QCOMPARE(header.value("id").toArray().first().toObject().value("type").toString(), QStringLiteral("svg"));
    QCOMPARE(header.value("message").toArray(),
             (QJsonArray{QJsonObject{{"type", "text"}, {"class", "reply-header"}, {"payload", "Replying to @Ann: hello"}}}));
    QCOMPARE(later.at(1).toObject().value("message").toArray(),
             (QJsonArray{QJsonObject{{"type", "text"}, {"class", "text-fragment"}, {"payload", "me too"}}}));
    // The paused chat's button was pressed by the reading loop.
    QTRY_VERIFY_WITH_TIMEOUT(m_pages.resumeClicks("/chat1") >= 1, kWaitMs);

    // Another query for the same page opens no second page.
    action->delegate.queryChatboxUrl("alice", "acct-1", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_cloud.hitCount(FakeCloudService::relatedUrlsPath("acct-1")) == 2, kWaitMs);
    QTest::qWait(int(scaled(1000)));
    QCOMPARE(m_services->chatViews().size(), 1);
    QCOMPARE(m_pages.loads("/chat1"), 1);
}

void TstTwitchLive::chatLookupBodies()
{
    // Replies without a usable address, one account each, in one pass.
    const QList<QPair<QByteArray, int>> bodies{{QByteArray(), 200},
                                               {"<html>", 200},
                                               {"[{\"chat_url\":\"x\"}]", 200},
                                               {"{\"live_url\":\"y\"}", 200},
                                               {"{\"streams\":[{\"chat_url\":7}]}", 200},
                                               {"{\"streams\":[]}", 200},
                                               {"{}", 500}};
    auto action = connectedAction();
    QVERIFY(action);
    for (int i = 0; i < bodies.size(); ++i) {
        LoopbackHttpServer::Route r;
        r.body = bodies.at(i).first;
        r.status = bodies.at(i).second;
        m_cloud.setReply(FakeCloudService::relatedUrlsPath(QStringLiteral("bad%1").arg(i)), r);
        action->delegate.queryChatboxUrl(QStringLiteral("user%1").arg(i), QStringLiteral("bad%1").arg(i), kAccessToken);
    }
    for (int i = 0; i < bodies.size(); ++i)
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud.hitCount(FakeCloudService::relatedUrlsPath(QStringLiteral("bad%1").arg(i))), 1,
                                  kWaitMs);
    QTest::qWait(200);
    QVERIFY(m_services->chatViews().isEmpty());
}

void TstTwitchLive::chatPageHosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https on the page host") << "https://www.twitch.tv/popout/alice/chat" << true;
    QTest::newRow("host in another case") << "https://WWW.Twitch.TV/popout/alice/chat" << true;
    QTest::newRow("plain http on the page host") << "http://www.twitch.tv/popout/alice/chat" << false;
    QTest::newRow("another host") << "https://example.com/popout/alice/chat" << false;
    QTest::newRow("sub-domain") << "https://m.www.twitch.tv/chat" << false;
    QTest::newRow("look-alike") << "https://www.twitch.tv.example.net/chat" << false;
    QTest::newRow("user info") << "https://evil@www.twitch.tv/chat" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("loopback http") << "http://127.0.0.1:8080/chat" << true;
    QTest::newRow("localhost http") << "http://localhost:8080/chat" << true;
    QTest::newRow("other http") << "http://10.0.0.1/chat" << false;
}

void TstTwitchLive::chatPageHosts()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(TwitchLiveServices::isAllowedChatUrl(QUrl(url)), allowed);
    const QByteArray body = QJsonDocument(QJsonObject{{"streams", QJsonArray{QJsonObject{{"chat_url", url}}}}}).toJson();
    QCOMPARE(TwitchLiveServices::acceptedChatUrl(body), allowed ? url : QString());
    if (QTest::currentDataTag() != QByteArray("another host"))
        return;
    // Through the service: a page on another host opens nothing.
    auto action = connectedAction();
    QVERIFY(action);
    m_cloud.setRelatedUrls("far", "https://www.twitch.tv/alice", url);
    action->delegate.queryChatboxUrl("alice", "far", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_cloud.hitCount(FakeCloudService::relatedUrlsPath("far")) == 1, kWaitMs);
    QTest::qWait(200);
    QVERIFY(m_services->chatViews().isEmpty());
}

void TstTwitchLive::navigationOffHostRefused()
{
    // A chat page that tries to leave for another host (localhost is not 127.0.0.1).
    const QByteArray page = "<!DOCTYPE html><html><body><div class=\"chat-scrollable-area__message-container\"></div>"
                            "<script>setTimeout(function () { location.href = 'http://localhost:"
                          + QByteArray::number(m_pages.server().port()) + "/away'; }, 50);</script></body></html>";
    m_pages.server().setRoute("/leaving", 200, page, "text/html");
    m_pages.server().setRoute("/away", 200, "<html>away</html>", "text/html");
    m_services->initWebview("alice", "acct", m_pages.url("/leaving"));
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("Twitch Chatbox refused a navigation to") >= 1, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(m_pages.loads("/away"), 0);
    QCOMPARE(m_services->chatViews().first()->url(), QUrl(m_pages.url("/leaving")));
}

void TstTwitchLive::suspendEndsSessionsAndReopens()
{
    auto action = connectedAction();
    QVERIFY(action);
    using Line = FakeTwitchChatPages::Line;
    pointChat("acct-a", "/chat-a", {Line{Line::Message, "Ann", "a"}});
    pointChat("acct-b", "/chat-b", {Line{Line::Message, "Ben", "b"}});
    action->delegate.queryChatboxUrl("alice", "acct-a", kAccessToken);
    action->delegate.queryChatboxUrl("bob", "acct-b", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->chatViews().size() == 2, kWaitMs);
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    QVERIFY(!sessions->sessionToken(m_pages.url("/chat-a")).isEmpty());
    QVERIFY(!sessions->sessionToken(m_pages.url("/chat-b")).isEmpty());
    QPointer<QWebEngineView> view = m_services->chatViews().first();
    QTRY_VERIFY_WITH_TIMEOUT(action->of(KxRemoteCommands::kUpdateChatContent).size() >= 2, kWaitMs * 2);

    m_services->suspendWebview();
    QVERIFY(m_services->chatViews().isEmpty());
    QVERIFY(sessions->sessionToken(m_pages.url("/chat-a")).isEmpty());
    QVERIFY(sessions->sessionToken(m_pages.url("/chat-b")).isEmpty());
    QTRY_VERIFY(view.isNull());

    // The next query opens both pages again, with new sessions.
    const int lookups = m_cloud.hitCount(FakeCloudService::relatedUrlsPath("acct-a"));
    action->delegate.queryChatboxUrl("alice", "acct-a", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->chatViews().size() == 2, kWaitMs);
    QCOMPARE(m_cloud.hitCount(FakeCloudService::relatedUrlsPath("acct-a")), lookups + 1);
    QVERIFY(!sessions->sessionToken(m_pages.url("/chat-a")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(action->of(KxRemoteCommands::kUpdateChatContent).size() >= 4, kWaitMs * 2);
}

void TstTwitchLive::scriptFromTable_data()
{
    QTest::addColumn<QString>("sha256");  // "" the script's own, "-" none, "404" no table
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no table") << "404" << false;
    QTest::newRow("no hash") << "-" << false;
    QTest::newRow("wrong hash") << QString(64, QLatin1Char('0')) << false;
    QTest::newRow("matching hash") << "" << true;
}

void TstTwitchLive::scriptFromTable()
{
    QFETCH(QString, sha256);
    QFETCH(bool, replaced);
    const QString tablePath = QStringLiteral("/table/");
    const QByteArray remote = "/* v9.0.0 */\nfunction connectChatBox(port, id) {"
                              " var s = new WebSocket('ws://127.0.0.1:' + port);"
                              " s.onopen = function () { s.send(JSON.stringify({method: 'UpdateContent',"
                              " params: {id: id, payload: [{id: [], message: [{type: 'text', payload: 'remote'}]}]}})); }; }";
    if (sha256 != QLatin1String("404"))
        m_cloud.setRemoteScripts(tablePath, {{"twitch", "chat", "9.0.0", remote, sha256}});
    // A fresh download folder: no copy of an earlier case.
    QVERIFY(StoreWrites::removeFolder(PlugInRemoteAPI::getRemoteDownloadDir()));
    QVERIFY(StoreWrites::removeFile(PlugInRemoteAPI::getVersionStorageFilePath()));
    auto action = connectedAction();
    QVERIFY(action);
    using Line = FakeTwitchChatPages::Line;
    pointChat("js", "/chat-js", {Line{Line::Message, "Ann", "bundled"}});
    action->delegate.queryChatboxUrl("alice", "js", kAccessToken);
    QTRY_VERIFY_WITH_TIMEOUT(!action->of(KxRemoteCommands::kUpdateChatContent).isEmpty(), kWaitMs * 2);
    const QJsonArray content = action->of(KxRemoteCommands::kUpdateChatContent).first().value("chatContent").toArray();
    const QString text = content.first().toObject().value("message").toArray().first().toObject().value("payload").toString();
    QCOMPARE(text, replaced ? QStringLiteral("remote") : QStringLiteral("bundled"));
    QCOMPARE(m_services->getRemoteJs() == QLatin1String(TwitchLiveServices::kBundledChatScript), !replaced);
    LoopbackHttpServer::Route none;
    none.status = 404;
    m_cloud.setReply(tablePath, none);
}

void TstTwitchLive::deinitStopsRoutingAndPublishing()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_helix.setStream("123", 8);
    action->delegate.queryViewerCount("alice", kHelixToken, "123");
    QTRY_VERIFY_WITH_TIMEOUT(!action->of(KxRemoteCommands::kUpdateViewerCount).isEmpty(), kWaitMs);
    m_services->deinit();
    action->frames.clear();
    const int before = m_helix.requestsTo("/helix/streams").size();
    action->delegate.queryFollowerCount("alice", kHelixToken, "123");
    // The timers keep polling; nothing is published or asked for followers.
    QTRY_VERIFY_WITH_TIMEOUT(m_helix.requestsTo("/helix/streams").size() >= before + 2, kWaitMs * 2);
    QVERIFY(m_helix.requestsTo("/helix/channels/followers").isEmpty());
    QVERIFY(action->of(KxRemoteCommands::kUpdateViewerCount).isEmpty());
}

void TstTwitchLive::noLogLineHoldsAToken()
{
    const QStringList lines = LogCapture::lines();
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        for (const QString& secret : {kHelixToken, kNewerToken, kAccessToken})
            QVERIFY2(!line.contains(secret), qPrintable(line));
}

ORV_WEBENGINE_TEST_MAIN(TstTwitchLive)
#include "tst_twitch_live.moc"
