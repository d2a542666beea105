// The Twitch actions' command-server client against the application's
// command server (with its run secret and library tokens) over loopback, and
// against a bare WebSocket server for frames the command server never sends.

#include "TwitchTestSupport.h"

#include "common/KxPluginTwitchDelegate.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <functional>
#include <memory>

using namespace TwitchTest;
using Call = std::function<void(KxPluginTwitchDelegate&)>;
// QTest data columns hold their values as QVariants, so the std::function type has to be known to
// the meta-type system before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Call)

namespace {

// Every request the server received, whichever way it was routed.
class Recorder : public IRemoteCommandDispatcher
{
public:
    // Drops the socket, so a test can count and compare requests but can't tell which client sent
    // one.
    void remoteEventReceived(QWebSocket*, const QJsonObject& message) override { requests.append(message); }
    QList<QJsonObject> requests;
};

// initTestCase() registers an external handler for each of these. A task left out would be
// recorded only if the controller passes it to the attached dispatcher.
const QStringList kTasks = {
    KxRemoteCommands::kSubscribeSubjects,  KxRemoteCommands::kUpdateSettingLoginPage,
    KxRemoteCommands::kQueryTwitchToken,   KxRemoteCommands::kRefreshTwitchToken,
    KxRemoteCommands::kConnectTwitchIRC,   KxRemoteCommands::kCheckTwitchIRCToken,
    KxRemoteCommands::kSendTwitchCommand,  KxRemoteCommands::kJoinTiwtchIRC,
    KxRemoteCommands::kQueryViewerCount,   KxRemoteCommands::kQueryFollowerCount,
    KxRemoteCommands::kQueryChatUrl,
};

// One client with its responses in order of arrival. The constructor starts connecting at once, so
// setLibrary() has to be called with the wanted port and token before an Action is built.
struct Action
{
    KxPluginTwitchDelegate delegate;
    QList<QJsonObject> responses;
    Action()
    {
        // Connected before connectToServer(), so that no response can come before there is a
        // receiver. The lambda captures this, so an Action has to stay where it was built.
        QObject::connect(&delegate, &IPluginDelegate::response, &delegate,
                         [this](const QJsonObject& r) { responses.append(r); });
        delegate.connectToServer();
    }
    // True once a successful registration reply has arrived. A reply without "success", or with
    // one that is no boolean, does not count.
    bool greeted() const
    {
        for (const QJsonObject& r : responses)
            if (r.value("task").toString() == KxRemoteCommands::kRegisterToServer && r.value("success").toBool())
                return true;
        return false;
    }
    int count(const QString& task) const
    {
        return int(std::count_if(responses.begin(), responses.end(),
                                 [&](const QJsonObject& r) { return r.value("task").toString() == task; }));
    }
};

} // namespace

// All tests share one command server and one recorder. init() points the library at that server
// again before each test and data row, since some tests send it to another port or take its token
// away.
class TstTwitchDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LogCapture::install();
        QVERIFY(m_rcc.init());
        // The dispatcher and the task handlers append to the same list, so a test needs to look in
        // only one place. A request delivered by both routes would show up twice and fail the size
        // check in requests().
        m_rcc.attachDispatcher(&m_recorder);
        for (const QString& task : kTasks)
            m_rcc.addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) { m_recorder.requests.append(m); });
    }
    void init()
    {
        setLibrary(m_rcc.listeningPort());
        // The tests compare the list's size with exact numbers, so each has to start from an empty
        // list.
        m_recorder.requests.clear();
    }

    void requests_data()
    {
        // Each row pairs one delegate call with the complete object expected on the server. Whole
        // objects are compared, so an additional key fails a row just as a missing one does.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QJsonObject>("expected");
        const QString u = QStringLiteral("alicechan");
        QTest::newRow("subscribe") << Call([](auto& d) {
            d.subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents, KxRemoteSubjects::kSubjectTwitchAckEvents});
        }) << QJsonObject{{"task", KxRemoteCommands::kSubscribeSubjects},
                          {"subjects", QJsonArray{KxRemoteSubjects::kSubjectTwitchTokenEvents,
                                                  KxRemoteSubjects::kSubjectTwitchAckEvents}}};
        // An empty subscription still sends "subjects", as an empty array rather than leaving the
        // key out.
        QTest::newRow("subscribe-none") << Call([](auto& d) { d.subscribeSubjects({}); })
                                        << QJsonObject{{"task", KxRemoteCommands::kSubscribeSubjects},
                                                       {"subjects", QJsonArray{}}};
        QTest::newRow("login-page") << Call([](auto& d) { d.updateSettingLoginPage(); })
                                    << QJsonObject{{"task", KxRemoteCommands::kUpdateSettingLoginPage}};
        QTest::newRow("query-token") << Call([](auto& d) { d.queryTwitchToken(); })
                                     << QJsonObject{{"task", KxRemoteCommands::kQueryTwitchToken}};
        QTest::newRow("refresh-token") << Call([](auto& d) { d.refreshTwitchToken(); })
                                       << QJsonObject{{"task", KxRemoteCommands::kRefreshTwitchToken}};
        // The captured u is const inside the lambda. The local copies n and t give the delegate
        // modifiable strings.
        QTest::newRow("connect-irc") << Call([u](auto& d) {
            QString n = u, t = QStringLiteral("tok1");
            d.connectTwitchIrc(n, t);
        }) << QJsonObject{{"task", KxRemoteCommands::kConnectTwitchIRC}, {"userName", u}, {"token", "tok1"}};
        QTest::newRow("check-token") << Call([u](auto& d) {
            QString n = u, t = QStringLiteral("tok2");
            d.checkTwitchIrcToken(n, t);
        }) << QJsonObject{{"task", KxRemoteCommands::kCheckTwitchIRCToken}, {"userName", u}, {"token", "tok2"}};
        // Quotes, a backslash, an accented letter and an emoji outside the 16-bit range have to
        // come through JSON escaping and UTF-8 unchanged.
        const QString awkward = QStringLiteral("PRIVMSG #alicechan :say \"hi\" \\ to Zoë 🎉");
        QTest::newRow("send-command") << Call([u, awkward](auto& d) {
            QString n = u, c = awkward;
            d.sendTwitchCommand(n, c);
        }) << QJsonObject{{"task", KxRemoteCommands::kSendTwitchCommand}, {"userName", u}, {"command", awkward}};
        QTest::newRow("join") << Call([u](auto& d) {
            QString n = u;
            d.joinTwitchIRC(n);
        }) << QJsonObject{{"task", KxRemoteCommands::kJoinTiwtchIRC}, {"userName", u}};
        // The broadcaster id stays a JSON string: "1234" and the number 1234 would not compare
        // equal.
        QTest::newRow("viewer-count") << Call([u](auto& d) { d.queryViewerCount(u, "tok3", "1234"); })
                                      << QJsonObject{{"task", KxRemoteCommands::kQueryViewerCount}, {"userName", u},
                                                     {"token", "tok3"}, {"broadcasterId", "1234"}};
        QTest::newRow("follower-count") << Call([u](auto& d) { d.queryFollowerCount(u, "tok4", "99"); })
                                        << QJsonObject{{"task", KxRemoteCommands::kQueryFollowerCount}, {"userName", u},
                                                       {"token", "tok4"}, {"broadcasterId", "99"}};
        QTest::newRow("chat-url") << Call([u](auto& d) { d.queryChatboxUrl(u, "acc-7", "member-access"); })
                                  << QJsonObject{{"task", KxRemoteCommands::kQueryChatUrl}, {"userName", u},
                                                 {"accountId", "acc-7"}, {"accessToken", "member-access"}};
    }
    // Each request arrives as one flat object: the task and its keys, no
    // "params".
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QJsonObject, expected);
        Action action;
        // The greeting proves that the connection is open and registered, so a request missing
        // afterwards can't be put down to a call made too early.
        QVERIFY(QTest::qWaitFor([&] { return action.greeted(); }, kWaitMs));
        call(action.delegate);
        QVERIFY(QTest::qWaitFor([&] { return !m_recorder.requests.isEmpty(); }, kWaitMs));
        // The wait ends at the first request, so this also fails if a duplicate arrived along with
        // it.
        QCOMPARE(m_recorder.requests.size(), 1);
        QCOMPARE(m_recorder.requests.first(), expected);
        QVERIFY(!m_recorder.requests.first().contains("params"));
    }

    // Frames that are no JSON object give exactly one error response each;
    // destroying a connected delegate closes with 1000.
    void brokenFramesAndClose()
    {
        // A bare server takes the controller's place here, because the test has to choose the raw
        // frames itself and look at the close code.
        QWebSocketServer server(QStringLiteral("bare"), QWebSocketServer::NonSecureMode);
        // Port 0 lets the system pick a free port, which is then handed to the library before the
        // Action connects.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        setLibrary(server.serverPort());
        QWebSocket* peer = nullptr;
        connect(&server, &QWebSocketServer::newConnection, this, [&] { peer = server.nextPendingConnection(); });
        // Held by pointer so that the test can destroy the delegate midway and watch the peer's
        // side of the close.
        auto action = std::make_unique<Action>();
        QVERIFY(QTest::qWaitFor([&] { return peer != nullptr; }, kWaitMs));
        QCOMPARE(peer->request().rawHeader("X-Orv-Run-Secret"), kSecret);
        // The client's side of the opening settles before the frames go.
        QTest::qWait(200);
        const QJsonObject broken{{"error", "Content was broken"}};
        // The first frame is valid JSON but an array, and the second is no JSON at all. The third
        // is a proper object and has to be passed on as it is, which shows that the client goes on
        // reading after broken frames.
        for (const QString& frame : {QStringLiteral("[1,2,3]"), QStringLiteral("hello there"), QStringLiteral("{\"task\":\"x\"}")})
            peer->sendTextMessage(frame);
        QVERIFY(QTest::qWaitFor([&] { return action->responses.size() >= 3; }, kWaitMs));
        // Leaves time for a surplus response to show up, since the wait above is content with
        // three or more.
        QTest::qWait(50);
        QCOMPARE(action->responses.size(), 3);
        QCOMPARE(action->responses.at(0), broken);
        QCOMPARE(action->responses.at(1), broken);
        QCOMPARE(action->responses.at(2), (QJsonObject{{"task", "x"}}));

        bool closed = false;
        // Connected before the delegate is destroyed, so the disconnect can't be missed.
        connect(peer, &QWebSocket::disconnected, this, [&] { closed = true; });
        action.reset();
        QVERIFY(QTest::qWaitFor([&] { return closed; }, kWaitMs));
        QCOMPARE(peer->closeCode(), QWebSocketProtocol::CloseCodeNormal);
        peer->deleteLater();
    }

    // Port 0 never connects and never responds.
    void portZero()
    {
        setLibrary(0);
        Action action;
        // That nothing happens can only be observed by letting some time pass.
        QTest::qWait(300);
        QVERIFY(action.responses.isEmpty());
    }

    // Only a delegate with the library token receives the library's own token
    // pushes; both are greeted and both get ordinary subject pushes.
    void tokenPushOnlyWithLibraryToken()
    {
        // Connects with the library token that init() has set. The token is withdrawn only
        // afterwards, so the order of these three lines decides which client has it.
        Action bound;
        setLibrary(m_rcc.listeningPort(), false);
        Action unbound;
        QVERIFY(QTest::qWaitFor([&] { return bound.greeted() && unbound.greeted(); }, kWaitMs));
        for (Action* a : {&bound, &unbound})
            a->delegate.subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents});
        // Both requests have to be recorded before the handler is removed, or a late one would
        // reach the controller's own subscription handling instead.
        QVERIFY(QTest::qWaitFor([&] { return m_recorder.requests.size() == 2; }, kWaitMs));
        // The external recorder took the subscriptions: subscribe here.
        m_rcc.removeExternalTaskHandler(KxRemoteCommands::kSubscribeSubjects);
        for (Action* a : {&bound, &unbound})
            a->delegate.subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents});
        // Pushes go to subscribers, so both clients have to be listed with a subject before
        // anything is sent.
        QVERIFY(QTest::qWaitFor([&] {
            return std::count_if(m_rcc.clients().begin(), m_rcc.clients().end(),
                                 [](const RemoteClient& c) { return !c.subjects.isEmpty(); }) == 2;
        }, kWaitMs));
        const QJsonObject push{{"task", KxRemoteCommands::kUpdateTwitchToken},
                               {"params", QJsonObject{{"userName", "alicechan"}, {"token", "secret-token"}}}};
        m_rcc.sendOwnedSubjectMessage(QStringLiteral("BridgeTwitch"), KxRemoteSubjects::kSubjectTwitchTokenEvents, push);
        // The marker goes out after the token push on the same subject. Messages on one connection
        // keep their order, so once unbound has the marker, a token push meant for it would
        // already be there.
        m_rcc.sendSubjectMessage(KxRemoteSubjects::kSubjectTwitchTokenEvents, {{"task", "marker"}});
        QVERIFY(QTest::qWaitFor([&] { return bound.count("marker") == 1 && unbound.count("marker") == 1; }, kWaitMs));
        QCOMPARE(bound.count(KxRemoteCommands::kUpdateTwitchToken), 1);
        QCOMPARE(unbound.count(KxRemoteCommands::kUpdateTwitchToken), 0);
        // The controller is shared, so the handler is put back for the other tests.
        m_rcc.addExternalTaskHandler(KxRemoteCommands::kSubscribeSubjects,
                                     [this](QWebSocket&, const QJsonObject& m) { m_recorder.requests.append(m); });
    }

private:
    // Takes the same kSecret that brokenFramesAndClose() expects in the delegate's request header.
    RemoteCommandController m_rcc{nullptr, nullptr, kSecret};
    Recorder m_recorder;
};

// Runs the tests with a QCoreApplication, which provides the event loop for sockets without
// needing a display. The .moc include supplies the meta-object code of a Q_OBJECT class defined in
// a .cpp file.
QTEST_GUILESS_MAIN(TstTwitchDelegate)
#include "tst_twitch_delegate.moc"
