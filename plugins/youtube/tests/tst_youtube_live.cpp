// The YouTube live services end to end: a real command server, actions'
// clients subscribed to the live subject, the fake cloud and the fake
// YouTube pages in hidden web views, page time scaled with OrvClock.

#include "ChatboxSessionManager.h"
#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "FakeYouTubePages.h"
#include "KxPluginYoutubeDelegate.h"
#include "OrvClock.h"
#include "PlugInRemoteDownloader.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "YoutubeLiveDelegate.h"
#include "YoutubeLiveServices.h"
#include "constants/KxRemoteCommands.h"
#include "KxVantorProxy.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

namespace {

const QByteArray kSecret = "youtube-test-run-secret-0042";
const QString kToken = QStringLiteral("ya29.secret-token-5f1d");
const QString kLiveSubject = KxRemoteSubjects::kSubjectYoutubeLiveEvents;

QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log << message;
    }
    if (g_previous && type >= QtWarningMsg)
        g_previous(type, context, message);
}

QJsonObject streams(const QString& liveUrl, int viewCount = 7)
{
    return QJsonObject{{QStringLiteral("streams"),
                        QJsonArray{QJsonObject{{QStringLiteral("view_count"), viewCount},
                                               {QStringLiteral("live_url"), liveUrl}}}}};
}

QJsonObject chatStreams(const QString& chatUrl)
{
    return QJsonObject{{QStringLiteral("streams"),
                        QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("active")},
                                               {QStringLiteral("chat_url"), chatUrl}}}}};
}

} // namespace

class TestYoutubeLive : public QObject
{
    Q_OBJECT

    // An action's client subscribed to the live subject; keeps what arrives.
    struct Action
    {
        KxPluginYoutubeDelegate delegate;
        QList<QJsonObject> frames;
        QList<QJsonObject> live() const
        {
            QList<QJsonObject> out;
            for (const QJsonObject& f : frames)
                if (f.value("task").toString().startsWith("remote.command.update.youtube")
                    || f.value("task").toString().startsWith("remote.command.query.youtube.chat."))
                    out << f;
            return out;
        }
        QJsonObject lastOf(const QString& task) const
        {
            for (int i = frames.size() - 1; i >= 0; --i)
                if (frames.at(i).value("task").toString() == task)
                    return frames.at(i);
            return {};
        }
        int countOf(const QString& task, const QString& key, const QString& value) const
        {
            int n = 0;
            for (const QJsonObject& f : frames)
                if (f.value("task").toString() == task && f.value("params").toObject().value(key).toString() == value)
                    ++n;
            return n;
        }
    };

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receiverModes_data();
    void receiverModes();
    void brokenFrame();
    void emptyAccountQueryFrame();
    void accountsOnlyToTheLibraryClient();

    void watchingBurstMakesOneLookup();
    void watchingPageReportsAndReloads();
    void watchingBadgeDisabledClosesPages();
    void pageAddressRefused_data();
    void pageAddressRefused();
    void pageHostsSetting_data();
    void pageHostsSetting();
    void brokenCloudBodies_data();
    void brokenCloudBodies();
    void subscribeCountAndReloadTimer();
    void chatPiecesStatusAndCleanup();
    void failedPageLoadsAgainAtTheNextLookup();
    void suspendAndReopenWithoutDownload();
    void scriptFromTable_data();
    void scriptFromTable();
    void unknownSessionTokenDropped();
    void deinitStopsRoutingAndPublishing();
    void noLogLineHoldsTheToken();

private:
    std::unique_ptr<Action> connectedAction();
    void pointWatching(const QString& id, const QString& path, const QString& text, bool disabled = false);
    // A chat message of "Ann" with her picture (served by the pages), its text left to the test.
    FakeYouTubePages::ChatMessage annsMessage();

    QTemporaryDir m_home;
    FakeCloudService m_cloud;
    FakeYouTubePages m_pages;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<YoutubeLiveServices> m_services;
};

void TestYoutubeLive::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.1);
    g_previous = qInstallMessageHandler(captureLog);
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    QVERIFY(m_pages.start());
    // No table by default: the bundled scripts run.
    PlugInRemoteAPI::setRemoteTableUrlSource([this] { return m_cloud.baseUrl() + QStringLiteral("/table/"); });
}

void TestYoutubeLive::init()
{
    m_cloud.clearRequests();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_services = std::make_unique<YoutubeLiveServices>();
    m_services->init(m_rcc.get());
}

void TestYoutubeLive::cleanup()
{
    if (m_services)
        m_services->deinit();
    m_services.reset();
    m_rcc.reset();
}

FakeYouTubePages::ChatMessage TestYoutubeLive::annsMessage()
{
    m_pages.setPicture("/photo.png");
    FakeYouTubePages::ChatMessage m;
    m.photo = m_pages.url("/photo.png");
    m.author = "Ann";
    return m;
}

std::unique_ptr<TestYoutubeLive::Action> TestYoutubeLive::connectedAction()
{
    auto action = std::make_unique<Action>();
    Action* a = action.get();
    connect(&a->delegate, &IPluginDelegate::response, &a->delegate, [a](const QJsonObject& o) { a->frames << o; });
    a->delegate.connectToServer();
    if (!QTest::qWaitFor([a] { return !a->frames.isEmpty(); }, 5000))
        return nullptr;
    a->delegate.subscribeSubjects({kLiveSubject});
    QTest::qWait(50);
    return action;
}

void TestYoutubeLive::pointWatching(const QString& id, const QString& path, const QString& text, bool disabled)
{
    m_pages.setLivePage(path, text, disabled);
    m_cloud.setReply(FakeCloudService::streamsPath(id), streams(m_pages.url(path)));
}

// ---- delegates

void TestYoutubeLive::receiverModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");  // 0 watching, 1 subscribe, 2 chat, -1 none
    QTest::newRow("Watching") << "Watching" << 0;
    QTest::newRow("Subscribe") << "Subscribe" << 1;
    QTest::newRow("Chat") << "Chat" << 2;
    QTest::newRow("chat lower case") << "chat" << -1;
    QTest::newRow("never set") << "" << -1;
}

void TestYoutubeLive::receiverModes()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    YoutubeLiveDelegate receiver;
    receiver.setUserName("u");
    receiver.setMode(mode);
    QSignalSpy w(&receiver, &YoutubeLiveDelegate::ackWatchingContent);
    QSignalSpy s(&receiver, &YoutubeLiveDelegate::ackSubscribeContent);
    QSignalSpy c(&receiver, &YoutubeLiveDelegate::ackChatContent);
    QVERIFY(QMetaObject::invokeMethod(&receiver, "updateChatboxContent", Q_ARG(QJsonValue, QJsonValue("42"))));
    QCOMPARE(w.size(), signal == 0 ? 1 : 0);
    QCOMPARE(s.size(), signal == 1 ? 1 : 0);
    QCOMPARE(c.size(), signal == 2 ? 1 : 0);
    const QSignalSpy* raised = signal == 0 ? &w : signal == 1 ? &s : signal == 2 ? &c : nullptr;
    if (raised) {
        QCOMPARE(raised->first().at(0).toString(), QStringLiteral("u"));
        QCOMPARE(raised->first().at(1).value<QJsonValue>(), QJsonValue("42"));
    }
}

void TestYoutubeLive::brokenFrame()
{
    // A handler that answers the client with a frame that is no object.
    m_rcc->addExternalTaskHandler("test.array", [](QWebSocket& client, const QJsonObject&) {
        client.sendTextMessage("[1,2]");
        client.sendTextMessage("{broken");
    });
    auto action = connectedAction();
    QVERIFY(action);
    const QJsonObject broken{{"error", "Content was broken"}};
    // The server routes a task of this client to the handler above.
    m_rcc->processTask(*m_rcc->clients().first().socket, QJsonObject{{"task", "test.array"}});
    QTRY_COMPARE(action->frames.count(broken), 2);
}

void TestYoutubeLive::emptyAccountQueryFrame()
{
    QJsonObject seen;
    m_rcc->addExternalTaskHandler(KxRemoteCommands::kQueryYtWatchingCount,
                                  [&seen](QWebSocket&, const QJsonObject& m) { seen = m; });
    auto action = connectedAction();
    QVERIFY(action);
    action->delegate.queryWatchingCount("u", "", "");
    QTRY_VERIFY(!seen.isEmpty());
    QCOMPARE(seen, (QJsonObject{{"task", KxRemoteCommands::kQueryYtWatchingCount},
                                {"userName", "u"},
                                {"accountId", ""},
                                {"accessToken", ""}}));
}

void TestYoutubeLive::accountsOnlyToTheLibraryClient()
{
    // The library's client presents its name and token; the other names the
    // library with a wrong token.
    KxVantorProxy* proxy = KxVantorProxy::getInstance();
    const QString library = QStringLiteral("BridgeYouTube");
    proxy->setLibrary(library);
    proxy->setLibraryToken(RemoteRunSecret::libraryToken(library));
    auto bound = connectedAction();
    proxy->setLibraryToken("not-the-token");
    auto other = connectedAction();
    proxy->setLibrary(QString());
    proxy->setLibraryToken(QByteArray());
    QVERIFY(bound && other);
    bound->delegate.subscribeSubjects({KxRemoteSubjects::kSubjectYoutubeTokenEvents});
    other->delegate.subscribeSubjects({KxRemoteSubjects::kSubjectYoutubeTokenEvents});
    QTest::qWait(100);
    // What the token publisher sends for the YouTube library.
    const QJsonObject account{{"task", KxRemoteCommands::kUpdateYoutubeToken},
                              {"params", QJsonObject{{"userName", "u"}, {"accountId", "a"}, {"accessToken", kToken},
                                                     {"category", "All"}}}};
    m_rcc->sendOwnedSubjectMessage(library, KxRemoteSubjects::kSubjectYoutubeTokenEvents, account);
    QTRY_VERIFY(bound->frames.contains(account));
    QTest::qWait(100);
    QVERIFY(!other->frames.contains(account));
}

// ---- watching

void TestYoutubeLive::watchingBurstMakesOneLookup()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_cloud.setReply(FakeCloudService::streamsPath("id2"), QJsonObject{{"streams", QJsonArray{}}});
    action->delegate.queryWatchingCount("u", "id1", "first-token");
    QTest::qWait(int(OrvClock::scaled(200)));
    action->delegate.queryWatchingCount("u", "id2", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "-1") == 1,
                             10000);
    QCOMPARE(m_cloud.hitCount(FakeCloudService::streamsPath("id1")), 0);
    const auto requests = m_cloud.requests(FakeCloudService::streamsPath("id2"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().headers.value("authorization"), ("Bearer " + kToken).toLatin1());
    QCOMPARE(action->lastOf(KxRemoteCommands::kUpdateYtWatchingCount),
             (QJsonObject{{"task", KxRemoteCommands::kUpdateYtWatchingCount},
                          {"params", QJsonObject{{"userName", "u"}, {"watchingCount", "-1"}}}}));
    QVERIFY(m_services->watchingViews().isEmpty());
}

void TestYoutubeLive::watchingPageReportsAndReloads()
{
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("w1", "/watch1", "1,234 watching now");
    action->delegate.queryWatchingCount("u", "w1", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "1234") >= 1,
                             20000);
    QCOMPARE(m_services->watchingViews().size(), 1);
    // Every report is followed by "-99": the page is loaded again, nothing published for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_pages.loads("/watch1") >= 2, 10000);
    QCOMPARE(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "-99"), 0);

    // Two users sharing one page: the second gets its results too.
    m_cloud.setReply(FakeCloudService::streamsPath("w2"), streams(m_pages.url("/watch1")));
    action->delegate.queryWatchingCount("v", "w2", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "1234") >= 1
                                 && [&] {
                                        const QJsonObject last = action->lastOf(KxRemoteCommands::kUpdateYtWatchingCount);
                                        return last.value("params").toObject().value("userName").toString() == "v";
                                    }(),
                             20000);
    QCOMPARE(m_services->watchingViews().size(), 1);
    // Each report reaches both users once.
    QJsonObject forU, forV;
    for (const QJsonObject& f : action->frames) {
        if (f.value("task").toString() != KxRemoteCommands::kUpdateYtWatchingCount)
            continue;
        const QJsonObject p = f.value("params").toObject();
        (p.value("userName").toString() == "u" ? forU : forV) = p;
    }
    QCOMPARE(forU.value("watchingCount").toString(), QStringLiteral("1234"));
    QCOMPARE(forV.value("watchingCount").toString(), QStringLiteral("1234"));
}

void TestYoutubeLive::watchingBadgeDisabledClosesPages()
{
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("off", "/watch-off", "0 watching now", true);
    action->delegate.queryWatchingCount("u", "off", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->watchingViews().size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "-1") == 1,
                             20000);
    QTRY_VERIFY(m_services->watchingViews().isEmpty());
}

void TestYoutubeLive::pageAddressRefused_data()
{
    QTest::addColumn<QString>("liveUrl");
    QTest::newRow("https elsewhere") << "https://example.com/watch";
    QTest::newRow("plain http elsewhere") << "http://www.youtube.com/watch";
    QTest::newRow("look-alike host") << "https://youtube.com.example.net/watch";
    QTest::newRow("file") << "file:///etc/passwd";
}

void TestYoutubeLive::pageAddressRefused()
{
    QFETCH(QString, liveUrl);
    auto action = connectedAction();
    QVERIFY(action);
    m_cloud.setReply(FakeCloudService::streamsPath("far"), streams(liveUrl));
    action->delegate.queryWatchingCount("u", "far", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "-1") == 1,
                             10000);
    QVERIFY(m_services->watchingViews().isEmpty());
    QVERIFY(YoutubeLiveServices::isAllowedPageUrl(QUrl("https://www.youtube.com/live_chat?v=1")));
    QVERIFY(YoutubeLiveServices::isAllowedPageUrl(QUrl("https://youtube.com/@c")));
}

void TestYoutubeLive::pageHostsSetting_data()
{
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("default refuses another host") << QString() << "https://video.example/live" << false;
    QTest::newRow("outside the setting") << "video.example" << "https://www.youtube.com/live_chat?v=1" << false;
    QTest::newRow("inside the setting") << "other.example video.example" << "https://video.example/live" << true;
    QTest::newRow("sub-domain of the setting") << "video.example" << "https://m.video.example/live" << true;
    QTest::newRow("look-alike of the setting") << "video.example" << "https://badvideo.example/live" << false;
    QTest::newRow("plain http inside the setting") << "video.example" << "http://video.example/live" << false;
    QTest::newRow("loopback still open") << "video.example" << "http://127.0.0.1:80/live" << true;
}

void TestYoutubeLive::pageHostsSetting()
{
    QFETCH(QString, hosts);
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings changed = before;
    if (!hosts.isNull())
        changed.youtubePageHosts = hosts;
    CloudServiceUrlManager::setSettings(changed);
    const bool got = YoutubeLiveServices::isAllowedPageUrl(QUrl(url));
    CloudServiceUrlManager::setSettings(before);
    QCOMPARE(got, allowed);
}

void TestYoutubeLive::brokenCloudBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("empty") << QByteArray() << 200;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200;
    QTest::newRow("array") << QByteArray("[1]") << 200;
    QTest::newRow("server error") << QByteArray("{}") << 500;
}

void TestYoutubeLive::brokenCloudBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    auto action = connectedAction();
    QVERIFY(action);
    LoopbackHttpServer::Route r;
    r.status = status;
    r.body = body;
    m_cloud.setReply(FakeCloudService::streamsPath("b"), r);
    m_cloud.setReply(FakeCloudService::channelPath("b"), r);
    m_cloud.setReply(FakeCloudService::relatedUrlsPath("b"), r);
    action->delegate.queryWatchingCount("u", "b", kToken);
    action->delegate.querySubscribeUrl("u", "b", kToken);
    action->delegate.queryChatUrl("u", "b", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtChatStatus, "chatStatus", "ready") == 1, 15000);
    QTRY_VERIFY(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "-1") == 1);
    QTRY_COMPARE(m_cloud.hitCount(FakeCloudService::channelPath("b")), 1);
    QTest::qWait(100);
    QVERIFY(action->lastOf(KxRemoteCommands::kUpdateSubscribeContent).isEmpty());
    QVERIFY(m_services->watchingViews().isEmpty() && m_services->subscribeViews().isEmpty()
            && m_services->chatViews().isEmpty());
}

// ---- subscribe

void TestYoutubeLive::subscribeCountAndReloadTimer()
{
    auto action = connectedAction();
    QVERIFY(action);
    m_pages.setChannelPage("/channel-none", QString(), false);
    m_pages.setChannelPage("/channel-text", "1.2K subscribers");
    m_cloud.setReply(FakeCloudService::channelPath("s1"), QJsonObject{{"channel_url", m_pages.url("/channel-none")}});
    m_cloud.setReply(FakeCloudService::channelPath("s2"), QJsonObject{{"channel_url", m_pages.url("/channel-text")}});
    action->delegate.querySubscribeUrl("a", "s1", kToken);
    QTRY_VERIFY(m_services->findChildren<QTimer*>().size() >= 1);
    const auto timersAfterFirst = m_services->findChildren<QTimer*>();
    action->delegate.querySubscribeUrl("b", "s2", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateSubscribeContent, "subscribeContent", "0") >= 1,
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        action->countOf(KxRemoteCommands::kUpdateSubscribeContent, "subscribeContent", "1.2K subscribers") >= 1, 20000);
    QCOMPARE(action->lastOf(KxRemoteCommands::kUpdateSubscribeContent).value("params").toObject().size(), 2);
    // One repeating reload timer of 120 s (scaled), made at the first query.
    int repeating = 0;
    for (QTimer* t : m_services->findChildren<QTimer*>())
        if (!t->isSingleShot()) {
            ++repeating;
            QVERIFY(t->isActive());
            QCOMPARE(t->interval(), int(OrvClock::scaled(120000)));
            QVERIFY(timersAfterFirst.contains(t));
        }
    QCOMPARE(repeating, 1);
}

// ---- chat

// A page whose load failed stays open and silent: the next lookup that
// names it loads it again; a lookup naming a page that loaded does not.
void TestYoutubeLive::failedPageLoadsAgainAtTheNextLookup()
{
    auto action = connectedAction();
    QVERIFY(action);
    FakeYouTubePages::ChatMessage m = annsMessage();
    m.messageHtml = "back again";
    m_pages.setChatPage("/chat-dropped", {m});
    m_pages.dropNextLoads("/chat-dropped", 1);
    m_cloud.setReply(FakeCloudService::relatedUrlsPath("c9"), chatStreams(m_pages.url("/chat-dropped")));
    const auto lookups = [this] { return m_cloud.requests(FakeCloudService::relatedUrlsPath("c9")).size(); };
    const auto logged = [](const QString& text) {
        QMutexLocker lock(&g_logMutex);
        return g_log.filter(text).size();
    };
    const qsizetype injectedBefore = logged("Youtube Chat Web Load Success");
    action->delegate.queryChatUrl("u", "c9", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(logged("Youtube Chat Web Load Success") > injectedBefore, 20000);
    QCOMPARE(m_pages.loads("/chat-dropped"), 1);
    QCOMPARE(m_services->chatViews().size(), 1);
    QVERIFY(action->lastOf(KxRemoteCommands::kUpdateYtChatContent).isEmpty());

    action->delegate.queryChatUrl("u", "c9", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_pages.loads("/chat-dropped") == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!action->lastOf(KxRemoteCommands::kUpdateYtChatContent).isEmpty(), 20000);
    QCOMPARE(m_services->chatViews().size(), 1);

    const qsizetype before = lookups();
    action->delegate.queryChatUrl("u", "c9", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(lookups() > before, 20000);
    QTest::qWait(1000);
    QCOMPARE(m_pages.loads("/chat-dropped"), 2);
}

void TestYoutubeLive::chatPiecesStatusAndCleanup()
{
    auto action = connectedAction();
    QVERIFY(action);
    FakeYouTubePages::ChatMessage m = annsMessage();
    m.badgesHtml = QString("<img src=\"%1\" class=\"badge\">").arg(m_pages.url("/badge.png"));
    m.messageHtml = "hi <img src=\"X\" alt=\"e\"> there";
    m_pages.setChatPage("/chat1", {m});
    m_cloud.setReply(FakeCloudService::relatedUrlsPath("c1"), chatStreams(m_pages.url("/chat1")));
    action->delegate.queryChatUrl("u", "c1", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtChatStatus, "chatStatus", "active") == 1,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(!action->lastOf(KxRemoteCommands::kUpdateYtChatContent).isEmpty(), 20000);
    const QJsonArray content =
        action->lastOf(KxRemoteCommands::kUpdateYtChatContent).value("params").toObject().value("chatContent").toArray();
    QCOMPARE(content.size(), 1);
    const QJsonObject message = content.first().toObject();
    QCOMPARE(message.value("id").toArray(),
             (QJsonArray{QJsonObject{{"type", "img"}, {"payload", m.photo}}, QJsonObject{{"type", "text"}, {"payload", "Ann"}},
                         QJsonObject{{"type", "img"}, {"payload", m_pages.url("/badge.png")}}}));
    QCOMPARE(message.value("message").toArray(),
             (QJsonArray{QJsonObject{{"type", "text"}, {"payload", "hi "}}, QJsonObject{{"type", "img"}, {"payload", "X"}},
                         QJsonObject{{"type", "text"}, {"payload", " there"}}}));
    // Read messages left the page: the next steps send nothing.
    const int contents = [&] {
        int n = 0;
        for (const QJsonObject& f : action->frames)
            n += f.value("task").toString() == KxRemoteCommands::kUpdateYtChatContent;
        return n;
    }();
    QTest::qWait(int(OrvClock::scaled(5000) * 3));
    int after = 0;
    for (const QJsonObject& f : action->frames)
        after += f.value("task").toString() == KxRemoteCommands::kUpdateYtChatContent;
    QCOMPARE(after, contents);

    // A message the open page receives from its feed after the first pass is relayed.
    FakeYouTubePages::ChatMessage later;
    later.photo = m.photo;
    later.author = "Bob";
    later.messageHtml = "new one";
    m_pages.addChatMessage("/chat1", later);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int n = 0;
            for (const QJsonObject& f : action->frames)
                n += f.value("task").toString() == KxRemoteCommands::kUpdateYtChatContent;
            return n;
        }() == contents + 1,
        20000);
    const QJsonArray laterContent =
        action->lastOf(KxRemoteCommands::kUpdateYtChatContent).value("params").toObject().value("chatContent").toArray();
    QCOMPARE(laterContent.size(), 1);
    QCOMPARE(laterContent.first().toObject().value("id").toArray().at(1).toObject().value("payload").toString(),
             QStringLiteral("Bob"));
    QCOMPARE(laterContent.first().toObject().value("message").toArray(),
             (QJsonArray{QJsonObject{{"type", "text"}, {"payload", "new one"}}}));

    // The next pass finds no chat page: the view goes 5000 ms after that pass began.
    m_cloud.setReply(FakeCloudService::relatedUrlsPath("c1"), QJsonObject{{"streams", QJsonArray{}}});
    action->delegate.queryChatUrl("u", "c1", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtChatStatus, "chatStatus", "ready") == 1,
                             10000);
    QCOMPARE(m_services->chatViews().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->chatViews().isEmpty(), 10000);
}

// ---- suspend

void TestYoutubeLive::suspendAndReopenWithoutDownload()
{
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("sus", "/watch-sus", "12 watching now");
    action->delegate.queryWatchingCount("u", "sus", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->watchingViews().size() == 1, 10000);
    const int tableHits = m_cloud.hitCount("/table/");
    m_services->suspenWebview();
    QVERIFY(m_services->watchingViews().isEmpty());
    action->delegate.queryWatchingCount("u", "sus", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->watchingViews().size() == 1, 10000);
    QCOMPARE(m_cloud.hitCount("/table/"), tableHits);
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "12") >= 1,
                             20000);
    // Suspended and deleted at once: the views waiting for deletion go with the service.
    QPointer<QWebEngineView> view = m_services->watchingViews().first();
    m_services->suspenWebview();
    m_services->deinit();
    m_services.reset();
    QVERIFY(view.isNull());
    QTest::qWait(100);
}

void TestYoutubeLive::scriptFromTable_data()
{
    QTest::addColumn<QString>("sha256");  // "" the script's own, "-" none
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no hash") << "-" << false;
    QTest::newRow("wrong hash") << QString(64, QLatin1Char('0')) << false;
    QTest::newRow("matching hash") << "" << true;
}

void TestYoutubeLive::scriptFromTable()
{
    QFETCH(QString, sha256);
    QFETCH(bool, replaced);
    const QString tablePath = QStringLiteral("/table/");
    const QByteArray remote = "function connectVantor(port, id) { var s = new WebSocket('ws://localhost:' + port);"
                              " s.onopen = function () { s.send(JSON.stringify({method: 'UpdateContent',"
                              " params: {id: id, payload: '4242'}})); }; }";
    m_cloud.setRemoteScripts(tablePath, {{"youtube", "watch_now", "9.0", remote, sha256}});
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("js", "/watch-js", "321 watching now");
    action->delegate.queryWatchingCount("u", "js", kToken);
    const QString expected = replaced ? QStringLiteral("4242") : QStringLiteral("321");
    QTRY_VERIFY_WITH_TIMEOUT(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", expected) >= 1,
                             20000);
    QCOMPARE(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", replaced ? "321" : "4242"), 0);
    QCOMPARE(m_services->getRemoteWatchingJs().startsWith(QLatin1String(":/")), !replaced);
    // Back to no table for the other cases.
    LoopbackHttpServer::Route none;
    none.status = 404;
    m_cloud.setReply(tablePath, none);
}

void TestYoutubeLive::unknownSessionTokenDropped()
{
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("tok", "/watch-tok", "5 watching now");
    action->delegate.queryWatchingCount("u", "tok", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->watchingViews().size() == 1, 10000);
    // A report naming the page by its address (or any other text) reaches no receiver.
    QWebSocket page;
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(ChatboxSessionManager::getInstance()->getListeningPort())));
    QTRY_COMPARE(page.state(), QAbstractSocket::ConnectedState);
    for (const QString& id : {m_pages.url("/watch-tok"), QStringLiteral("nope")})
        page.sendTextMessage(QJsonDocument(QJsonObject{{"method", "UpdateContent"},
                                                       {"params", QJsonObject{{"id", id}, {"payload", "777"}}}})
                                 .toJson(QJsonDocument::Compact));
    QTest::qWait(300);
    QCOMPARE(action->countOf(KxRemoteCommands::kUpdateYtWatchingCount, "watchingCount", "777"), 0);
}

// ---- router side

void TestYoutubeLive::deinitStopsRoutingAndPublishing()
{
    auto action = connectedAction();
    QVERIFY(action);
    pointWatching("late", "/watch-late", "9 watching now");
    action->delegate.queryWatchingCount("u", "late", kToken);
    QTRY_VERIFY_WITH_TIMEOUT(m_services->watchingViews().size() == 1, 10000);
    m_services->deinit();
    action->frames.clear();
    action->delegate.querySubscribeUrl("u", "late", kToken);
    QTRY_VERIFY(!action->lastOf(KxRemoteCommands::kQuerySubscribeUrl).isEmpty());
    QCOMPARE(action->lastOf(KxRemoteCommands::kQuerySubscribeUrl),
             (QJsonObject{{"task", KxRemoteCommands::kQuerySubscribeUrl}}));
    // The open page keeps reporting; nothing is published any more.
    QTest::qWait(int(OrvClock::scaled(15000)));
    QVERIFY(action->live().isEmpty());
}

void TestYoutubeLive::noLogLineHoldsTheToken()
{
    QMutexLocker lock(&g_logMutex);
    QVERIFY(!g_log.isEmpty());
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(kToken), qPrintable(line));
}

ORV_WEBENGINE_TEST_MAIN(TestYoutubeLive)
#include "tst_youtube_live.moc"
