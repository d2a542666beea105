// The Twitch chat IRC service over real loopback connections: the Twitch
// actions' client and the application's command server on one side, the fake
// Twitch chat (wss with the trusted test certificate) and the fake Helix API
// on the other. Intervals run on OrvClock's scale; times are read on the
// fakes' own clocks.

#include "TwitchTestSupport.h"

#include "FakeHelixService.h"
#include "FakeTwitchChat.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "CloudServiceUrlManager.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchHosts.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "services/TwitchChatHold.h"
#include "services/TwitchIrcLine.h"
#include "services/TwitchStudioServices.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <memory>

using namespace TwitchTest;

namespace {

// Applied once in initTestCase(). The tests take their bounds from interval() or
// OrvClock::scaled(), so they follow this value instead of repeating it.
constexpr double kScale = 0.2;
const QString kAlice = QStringLiteral("alicechan");
const QString kBob = QStringLiteral("bobchan");
const QString kAliceToken = QStringLiteral("alice-oauth-5c1d9e");
const QString kBobToken = QStringLiteral("bob-oauth-77ab10");
// Rig adds this token to no account, so both fakes refuse it for either user.
const QString kBadToken = QStringLiteral("refused-oauth-0f0f0f");
// Compared word for word with the line the service sends between NICK and JOIN.
const QString kCaps = QStringLiteral("CAP REQ :twitch.tv/commands twitch.tv/tags");

// One retry interval of the service in scaled milliseconds. It is meaningful only after
// initTestCase() has set the scale.
qint64 interval()
{
    return OrvClock::scaled(TwitchStudioServices::kRetryIntervalMs);
}

// A Twitch action's client, subscribed to the acknowledgement subject.
struct Action
{
    KxPluginTwitchDelegate delegate;
    QList<QJsonObject> pushes;
    // Set when the reply to the subscription arrives. Rig waits for it, because an acknowledgement
    // published earlier would not reach this client.
    bool subscribed = false;
    Action()
    {
        // Sorts the responses: the greeting triggers the subscription, the subscription's reply
        // sets the flag, and the rest is kept as a push. Replies that carry "result" are kept out
        // of pushes, so the lists built from it hold published messages only.
        QObject::connect(&delegate, &IPluginDelegate::response, &delegate, [this](const QJsonObject& r) {
            if (r.value("task").toString() == KxRemoteCommands::kRegisterToServer)
                delegate.subscribeSubjects({KxRemoteSubjects::kSubjectTwitchAckEvents});
            else if (r.contains("result") || r.value("task").toString() == KxRemoteCommands::kSubscribeSubjects)
                subscribed = true;
            else
                pushes.append(r);
        });
        delegate.connectToServer();
    }
    // Lists one user's acknowledgements in order of arrival. Status words such as "Twitch join"
    // and raw chat lines share this list, so tests can check which came first as well as how many
    // there were.
    QStringList acks(const QString& user) const
    {
        QStringList out;
        for (const QJsonObject& p : pushes) {
            const QJsonObject params = p.value("params").toObject();
            if (p.value("task").toString() == KxRemoteCommands::kUpdateTwitchStatus
                && params.value("userName").toString() == user)
                out.append(params.value("ackMessage").toString());
        }
        return out;
    }
    // Works like acks(), but for the results of token checks.
    QStringList tokenStatus(const QString& user) const
    {
        QStringList out;
        for (const QJsonObject& p : pushes) {
            const QJsonObject params = p.value("params").toObject();
            if (p.value("task").toString() == KxRemoteCommands::kNotifyTwitchTokenStatus
                && params.value("userName").toString() == user)
                out.append(params.value("ackTokenStatus").toString());
        }
        return out;
    }
    // Takes the strings by value, so the delegate gets modifiable copies while callers pass the
    // shared constants.
    void connectIrc(QString user, QString token) { delegate.connectTwitchIrc(user, token); }
    // The sender is the key under which the service reports a line it could not send; unsent()
    // reads these keys back.
    void send(QString user, QString command, const QString& sender = QString())
    {
        delegate.sendTwitchCommand(user, command, sender);
    }
    // The senders of every line reported unsent for user, and the last reason.
    QStringList unsent(const QString& user, QString* reason = nullptr) const
    {
        // Collects over all pushes so far, so the result only grows: after k1 and k2 came back in
        // one push and k3 in another, it holds all three.
        QStringList out;
        for (const QJsonObject& p : pushes) {
            const QJsonObject params = p.value("params").toObject();
            if (params.value("userName").toString() != user
                || params.value("ackMessage").toString() != TwitchChatStatus::kUnsent)
                continue;
            for (const QJsonValue& sender : params.value(TwitchChatStatus::kUnsentKey).toArray())
                out.append(sender.toString());
            // Left untouched when no push matches, so a caller polling with the same string keeps
            // its earlier value.
            if (reason)
                *reason = params.value(TwitchChatStatus::kReasonKey).toString();
        }
        return out;
    }
    void join(QString user) { delegate.joinTwitchIRC(user); }
    void check(QString user, QString token) { delegate.checkTwitchIrcToken(user, token); }
};

// Fakes, command server, service and one action of the Twitch library.
struct Rig
{
    // Members are destroyed in reverse order: first the action, then the service, then the
    // controller and the fakes they talk to. Keep the service below the controller, whose address
    // it is given.
    FakeTwitchChat chat;
    FakeHelixService helix;
    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    TwitchStudioServices service;
    std::unique_ptr<Action> action;
    // Tells whether the fakes, the command server and the subscription all came up. A test has to
    // check it before using the rig.
    bool ok = false;

    explicit Rig(bool withLibraryToken = true)
    {
        // Both fakes know the same users and tokens, so a token means the same in a chat login and
        // in a token check.
        chat.addAccount(kAlice, kAliceToken);
        chat.addAccount(kBob, kBobToken);
        helix.addAccount(kAlice, kAliceToken);
        helix.addAccount(kBob, kBobToken);
        // The servers have to listen before their addresses and the listening port are read below.
        // The chain stops at the first failure.
        ok = chat.listen() && helix.listen() && rcc.init();
        // Starts from the current settings and replaces only the fields that lead to the fakes, so
        // the other hosts keep their values.
        CloudServiceSettings hosts = CloudServiceUrlManager::settings();
        hosts.twitchChatUrl = chat.chatUrl();
        hosts.twitchChatServer = chat.serverName();
        hosts.twitchHelixUrl = helix.helixUrl();
        hosts.twitchClientId = helix.clientId();
        CloudServiceUrlManager::setSettings(hosts);
        // The service checks clients against the library's own token.
        setLibrary(rcc.listeningPort(), true);
        service.init(&rcc);
        // From here to the action's subscription the library has the token only if the test wants
        // it; this makes the action one of the library's own clients or a stranger.
        setLibrary(rcc.listeningPort(), withLibraryToken);
        action = std::make_unique<Action>();
        ok = ok && QTest::qWaitFor([&] { return action->subscribed; }, kWaitMs);
        // The library gets its token back after the action has connected.
        // otherClientsSendNothing() relies on the action still counting as a stranger after this.
        setLibrary(rcc.listeningPort(), true);
    }
    // Shuts the service down while the controller, the fakes and the action all still exist.
    ~Rig() { service.deinit(); }

    // Counts all joins since the rig was built. To wait for a second join, pass times = 2; with
    // the default, an earlier join satisfies the wait at once.
    bool joined(const QString& user, int times = 1)
    {
        return QTest::qWaitFor([&] { return action->acks(user).count("Twitch join") >= times; }, kWaitMs);
    }
    // Waits until the retry cycle is over.
    bool idle() { return QTest::qWaitFor([&] { return !service.isRetrying(); }, kWaitMs); }
    // Lets a few retry intervals pass.
    static void settle(int intervals = 3) { QTest::qWait(int(interval() * intervals)); }
};

} // namespace

// Tests that need the service build a Rig of their own, so connections, held lines and pushes
// don't carry over. The captured log, the clock's scale and the cloud settings are shared by the
// whole run.
class TstTwitchIrc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed first, so that cleanupTestCase() can search the log of the whole run.
        LogCapture::install();
        OrvClock::setScale(kScale);
        // The fake chat speaks wss, so without trust in its certificate the TLS handshake would
        // fail.
        QVERIFY(LoopbackHttpServer::trustTestCertificate());
    }

    void hostsFollowSettings()
    {
        CloudServiceSettings s = CloudServiceUrlManager::settings();
        // The double space is deliberate input: the split has to drop the empty piece and keep the
        // order.
        s.twitchChatPageHosts = QStringLiteral("www.twitch.tv  m.twitch.tv");
        s.twitchClipHosts = QStringLiteral("clips.twitch.tv www.twitch.tv");
        CloudServiceUrlManager::setSettings(s);
        const TwitchHosts hosts = TwitchHosts::current();
        QCOMPARE(hosts.chatPageHosts, (QStringList{"www.twitch.tv", "m.twitch.tv"}));
        QCOMPARE(hosts.clipHosts, (QStringList{"clips.twitch.tv", "www.twitch.tv"}));
    }

    // The loopback server's reply hook answers before the fixed routes and
    // leaves what it does not pick to them; arrival times never fall.
    void replyHook()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setRoute("/a", 200, "route");
        // Returning nullopt hands the request on to the fixed routes. The header is looked up in
        // lower case here although the client sends "X-Pick"; headerList keeps the name as it was
        // sent.
        server.setHandler([](const LoopbackHttpServer::Request& r) -> std::optional<LoopbackHttpServer::Route> {
            if (!r.headers.contains("x-pick"))
                return std::nullopt;
            LoopbackHttpServer::Route route;
            route.status = 202;
            route.body = "hook " + r.target;
            return route;
        });
        QNetworkAccessManager network;
        // Returns the reply's body, or "timed out", so that a failed comparison shows what
        // happened instead of an empty value.
        auto fetch = [&](bool pick) {
            QNetworkRequest request(server.url("/a?q=1"));
            if (pick)
                request.setRawHeader("X-Pick", "1");
            QNetworkReply* reply = network.get(request);
            if (!QTest::qWaitFor([&] { return reply->isFinished(); }, kWaitMs))
                return QByteArray("timed out");
            const QByteArray body = reply->readAll();
            reply->deleteLater();
            return body;
        };
        // Picked, not picked, picked again: the hook decides anew for each request. Its body shows
        // the target with the query, while the fixed route "/a" matches the same URL without it.
        QCOMPARE(fetch(true), QByteArray("hook /a?q=1"));
        QCOMPARE(fetch(false), QByteArray("route"));
        QCOMPARE(fetch(true), QByteArray("hook /a?q=1"));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests.first().headerList.contains(qMakePair(QByteArray("X-Pick"), QByteArray("1"))));
        // Equal times pass, since two requests may arrive within the same millisecond.
        for (int i = 1; i < requests.size(); ++i)
            QVERIFY(requests.at(i).arrivedMs >= requests.at(i - 1).arrivedMs);
        QVERIFY(requests.last().arrivedMs <= server.elapsedMs());
    }

    // A connect task opens one socket about one interval later, signs in and
    // joins; the echo publishes "Twitch join" and then the raw line.
    void connectJoinPingSendAndDrop()
    {
        Rig rig;
        QVERIFY(rig.ok);
        // Read on the chat's clock before the task is sent, so that it can be compared with the
        // connection time recorded there.
        const qint64 sent = rig.chat.elapsedMs();
        rig.action->connectIrc(kAlice, kAliceToken);
        QVERIFY(rig.joined(kAlice));
        QCOMPARE(rig.chat.connectionTimes().size(), 1);
        // Eight tenths of an interval leaves room for timer inaccuracy and still catches a socket
        // opened at once.
        QVERIFY(rig.chat.connectionTimes().first() - sent >= interval() * 8 / 10);
        // The whole list is compared, so the order of the login lines and the absence of further
        // ones are checked too.
        QCOMPARE(rig.chat.texts(), (QStringList{"PASS oauth:" + kAliceToken, "NICK " + kAlice, kCaps, "JOIN #" + kAlice}));
        const QStringList acks = rig.action->acks(kAlice);
        // The raw echo has to follow directly after the status word, which is why positions are
        // compared and not just presence.
        const int joinAt = int(acks.indexOf("Twitch join"));
        QVERIFY(joinAt >= 0 && joinAt + 1 < acks.size());
        QVERIFY(acks.at(joinAt + 1).contains(" JOIN #" + kAlice));
        // With the retry cycle over, a connection seen later could only come from the repeated
        // request.
        QVERIFY(rig.idle());

        // The same user and token again: nothing changes.
        rig.action->connectIrc(kAlice, kAliceToken);
        // A new socket would open about one interval after the request, so three intervals are
        // enough to notice one.
        Rig::settle();
        QCOMPARE(rig.chat.connectionTimes().size(), 1);
        QCOMPARE(rig.chat.openConnections(), 1);
        QVERIFY(!rig.service.isRetrying());

        // PING is answered and published raw; chat text holding the words is
        // no command.
        rig.chat.sendRaw(QStringLiteral("@badge-info=;color=#FF0000 :viewer!viewer@viewer.tmi.twitch.tv PRIVMSG #%1 :JOIN PING now\r\n").arg(kAlice));
        // Sent before the PING. When the PING has been answered and published, this line has
        // already been read, so the join count below would show a wrong reaction to its words.
        rig.chat.sendPing();
        // Looked up in frames() rather than texts(), so that the line end is checked as well.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.frames().contains("PONG :tmi.twitch.tv\r\n"); }, kWaitMs));
        QCOMPARE(rig.chat.frames().count("PONG :tmi.twitch.tv\r\n"), 1);
        QVERIFY(rig.action->acks(kAlice).contains("PING :tmi.twitch.tv\r\n"));
        QCOMPARE(rig.action->acks(kAlice).count("Twitch join"), 1);

        // Only a chat line of the own channel is relayed.
        for (const QString& bad : {QStringLiteral("PRIVMSG #other :hi"), QStringLiteral("JOIN #x"),
                                   QStringLiteral("PRIVMSG #alicechan :a\r\nJOIN #x"), QStringLiteral("PRIVMSG #alicechan :a\nb")})
            rig.action->send(kAlice, bad);
        // Bob has no connection at this point, so his line must not go out on Alice's socket.
        rig.action->send(kBob, QStringLiteral("PRIVMSG #bobchan :nobody"));
        // The valid line goes last. Requests from one client arrive in order, so once the chat has
        // it, the refused ones have been dealt with and the count below is final.
        rig.action->send(kAlice, QStringLiteral("PRIVMSG #alicechan :hi"));
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().contains("PRIVMSG #alicechan :hi"); }, kWaitMs));
        QCOMPARE(rig.chat.texts().size(), 4 + 2);  // login lines, PONG, the message

        // Join again on the joined socket.
        rig.action->join(kAlice);
        rig.action->join(kBob);
        // Six texts so far plus the capability request and the JOIN for Alice make eight. Bob's
        // join adds nothing, as he has no socket.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().size() == 8; }, kWaitMs));
        QCOMPARE(rig.chat.texts().mid(6), (QStringList{kCaps, "JOIN #" + kAlice}));

        // A dropped connection publishes the leave.
        rig.chat.dropConnections();
        QVERIFY(QTest::qWaitFor([&] { return rig.action->acks(kAlice).contains("Twitch leave"); }, kWaitMs));
        Rig::settle();
        QCOMPARE(rig.chat.connectionTimes().size(), 1);  // no reconnection
    }

    void twoConnectsMakeOneSocket()
    {
        Rig rig;
        QVERIFY(rig.ok);
        rig.action->connectIrc(kAlice, kAliceToken);
        // Arrives before the first request has opened its socket, so both end in the same attempt.
        // Once a socket exists that has not joined, a repeat rebuilds it instead, as
        // dropAfterARebuiltConnectionJoins() shows.
        rig.action->connectIrc(kAlice, kAliceToken);
        QVERIFY(rig.joined(kAlice));
        QVERIFY(rig.idle());
        QCOMPARE(rig.chat.connectionTimes().size(), 1);
    }

    // A connect without a user name opens nothing and keeps no place in the
    // retry cycle: the next user's socket is the first attempt.
    void connectWithoutAName()
    {
        Rig rig;
        QVERIFY(rig.ok);
        rig.action->connectIrc(QString(), kAliceToken);
        rig.action->connectIrc(kAlice, kAliceToken);
        QVERIFY(rig.joined(kAlice));
        QVERIFY(rig.idle());
        // An attempt spent on the nameless entry would show up here as a second connection.
        QCOMPARE(rig.chat.connectionTimes().size(), 1);
        // contains() compares whole strings, so "NICK " matches only a login with an empty name
        // and not "NICK alicechan".
        QVERIFY2(!rig.chat.texts().contains("NICK ") && !rig.chat.texts().contains("JOIN #"),
                 qPrintable(rig.chat.texts().join(QLatin1Char('|'))));
    }

    // Two users, the first (in the list's order) with a token the chat
    // refuses: the second still joins in the retry cycle, at its first tick.
    void aRefusedUserLeavesTheOthersTheirAttempts()
    {
        Rig rig;
        QVERIFY(rig.ok);
        // Alice is requested first and refused, so an attempt shared between the users would be
        // used up before Bob's turn.
        rig.action->connectIrc(kAlice, kBadToken);
        rig.action->connectIrc(kBob, kBobToken);
        QVERIFY(rig.joined(kBob));
        QVERIFY(rig.idle());
        QVERIFY(!rig.action->acks(kAlice).contains("Twitch join"));
        // A single login for Bob means that his first attempt was enough and that Alice's retries
        // did not reopen his connection.
        QCOMPARE(rig.chat.texts().count("NICK " + kBob), 1);
    }

    // A connect before the join rebuilds the socket; the old one goes without
    // a leave. The new socket's drop, right after its join and while the retry
    // cycle still runs, is published as a leave (the actions ask for the
    // account again on it), as is a drop after the cycle.
    void dropAfterARebuiltConnectionJoins_data()
    {
        QTest::addColumn<bool>("waitForTheCycle");
        QTest::newRow("within the retry cycle") << false;
        QTest::newRow("after the retry cycle") << true;
    }
    void dropAfterARebuiltConnectionJoins()
    {
        QFETCH(bool, waitForTheCycle);
        Rig rig;
        QVERIFY(rig.ok);
        // The chat receives JOIN but keeps its answer back, which leaves the socket open and not
        // joined when the second connect arrives.
        rig.chat.setHoldJoins(true);
        rig.action->connectIrc(kAlice, kAliceToken);
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().contains("JOIN #" + kAlice); }, kWaitMs));
        rig.action->connectIrc(kAlice, kAliceToken);
        // The second JOIN shows that the rebuilt socket has signed in. Releasing the answers
        // before that could let the first one join.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().count("JOIN #" + kAlice) >= 2; }, kWaitMs));
        rig.chat.setHoldJoins(false);
        QVERIFY(rig.joined(kAlice));
        // The join was published after the old socket was replaced, so a leave for that socket
        // would already be in the list.
        QVERIFY(!rig.action->acks(kAlice).contains("Twitch leave"));
        // Both rows check that they really are on the side of the cycle they claim, or the drop
        // below would test the wrong case.
        if (waitForTheCycle)
            QVERIFY(rig.idle());
        else
            QVERIFY(rig.service.isRetrying());
        rig.chat.dropConnections();
        QVERIFY2(QTest::qWaitFor([&] { return rig.action->acks(kAlice).contains("Twitch leave"); }, kWaitMs),
                 qPrintable(rig.action->acks(kAlice).join(QLatin1Char('|'))));
        // Exactly one: the drop publishes its leave, and the replaced socket doesn't add a second.
        QCOMPARE(rig.action->acks(kAlice).count("Twitch leave"), 1);
    }

    // A second user's connect, and a new token of that user, open that user's
    // connection only: the first user's stays joined, and its line goes out
    // at once meanwhile.
    void secondUserKeepsTheFirst()
    {
        Rig rig;
        QVERIFY(rig.ok);
        rig.action->connectIrc(kAlice, kAliceToken);
        QVERIFY(rig.joined(kAlice));
        QVERIFY(rig.idle());
        // Bob's refused login keeps the retry cycle busy while Alice's connection is up, which is
        // the situation where she could be disturbed.
        rig.action->connectIrc(kBob, kBadToken);
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().contains("JOIN #" + kBob); }, kWaitMs));
        rig.action->connectIrc(kBob, kBobToken);
        // Repeats Alice's own user and token, which must leave her connection alone even with
        // Bob's new token in progress.
        rig.action->connectIrc(kAlice, kAliceToken);
        const QString line = QStringLiteral("PRIVMSG #alicechan :meanwhile");
        rig.action->send(kAlice, line, "k1");
        QVERIFY(rig.joined(kBob));
        QVERIFY(rig.idle());
        Rig::settle();
        QCOMPARE(rig.chat.openConnections(), 2);
        QCOMPARE(rig.chat.texts().count(line), 1);
        // Nothing left waiting, together with the single copy in the chat, shows that the line was
        // sent and not stored.
        QCOMPARE(rig.service.heldCount(kAlice), 0);
        QVERIFY(!rig.action->acks(kAlice).contains("Twitch leave"));
        // A second NICK would mean that Alice's connection had been rebuilt, even if she had
        // joined again by now.
        QCOMPARE(rig.chat.texts().count("NICK " + kAlice), 1);
    }

    // At the controller's leave and at the quit the lines waiting for the
    // join are given back (reported unsent with the chat as it was), and a
    // later join sends none. From the quit on nothing is attempted, sent or
    // checked, and the connection that had not joined is closed.
    void heldLinesGivenBack_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("the controller leaves") << false;
        QTest::newRow("the quit") << true;
    }
    void heldLinesGivenBack()
    {
        QFETCH(bool, quit);
        Rig rig;
        QVERIFY(rig.ok);
        rig.chat.setHoldJoins(true);
        rig.action->connectIrc(kAlice, kAliceToken);
        const QString line = QStringLiteral("PRIVMSG #alicechan :hi");
        // Two lines with the same text but different senders: they have to be held and reported
        // separately, not merged.
        rig.action->send(kAlice, line, "k1");
        rig.action->send(kAlice, line, "k2");
        QVERIFY(QTest::qWaitFor([&] { return rig.service.heldCount(kAlice) == 2; }, kWaitMs));
        // The lines are given back only once the socket is open and waiting for its join, so the
        // quit row also has an unjoined connection to close.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().contains("JOIN #" + kAlice); }, kWaitMs));
        if (quit)
            rig.service.applicationQuits();
        else
            rig.service.giveBackHeld(QStringLiteral("the controller left"));
        QString reason;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rig.action->unsent(kAlice, &reason) == QStringList{"k1", "k2"};
            },
            kWaitMs));
        QCOMPARE(reason, quit ? QStringLiteral("quitting") : QStringLiteral("the controller left"));
        // Starts as true, and a missing key also reads as true, so the check passes only if the
        // push says explicitly that the chat was not at fault.
        bool trouble = true;
        for (const QJsonObject& p : rig.action->pushes)
            if (p.value("params").toObject().value("ackMessage").toString() == TwitchChatStatus::kUnsent)
                trouble = p.value("params").toObject().value(TwitchChatStatus::kChatTroubleKey).toBool(true);
        QVERIFY(!trouble);
        // Counted once the lines are back, so any later opening is one made after the quit.
        const qsizetype openings = rig.chat.connectionTimes().size();
        // Lets the held JOIN be answered. When only the controller left, Alice now joins, which is
        // the moment when a line still held would go out.
        rig.chat.setHoldJoins(false);
        if (quit) {
            QVERIFY(!rig.service.isRetrying());
            QVERIFY(QTest::qWaitFor([&] { return rig.chat.openConnections() == 0; }, kWaitMs));
            rig.action->send(kAlice, line, "k3");
            rig.action->connectIrc(kBob, kBobToken);
            rig.action->check(kBob, kBobToken);
            // k3 joins k1 and k2 in the list: a line sent after the quit is reported unsent and
            // not silently dropped.
            QVERIFY(QTest::qWaitFor([&] { return rig.action->unsent(kAlice).size() == 3; }, kWaitMs));
        } else {
            QVERIFY(rig.joined(kAlice));
        }
        Rig::settle();
        QCOMPARE(rig.chat.texts().count(line), 0);
        if (quit)
            QCOMPARE(rig.chat.connectionTimes().size(), openings);
        // Covers the check requested after the quit: it must not reach the Helix fake.
        QCOMPARE(rig.helix.server().requests().size(), 0);
        // Closing a connection that never joined is not published as a leave.
        QVERIFY(!rig.action->acks(kAlice).contains("Twitch leave"));
    }

    // Lines sent before the join wait for it: the join sends each once (a
    // later join sends none again); a drop, a refused login or a join that
    // never comes reports them unsent, naming their senders. A line for a
    // user without a connection is reported at once.
    void heldLines_data()
    {
        // "ending" selects what happens to the waiting lines. The reason is compared only for
        // endings that report lines unsent, so it is empty for "answered".
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("reason");
        QTest::newRow("answered") << "answer" << "";
        QTest::newRow("dropped") << "drop" << "the chat connection dropped";
        QTest::newRow("login refused") << "refuse" << "the chat server refused the login";
        QTest::newRow("never answered") << "silence" << "the chat did not join in time";
    }
    void heldLines()
    {
        QFETCH(QString, ending);
        QFETCH(QString, reason);
        Rig rig;
        QVERIFY(rig.ok);
        const QString line = QStringLiteral("PRIVMSG #alicechan :hi");
        // Bob never connects in this test, so his line has nothing to wait for and comes back at
        // once with its own reason.
        rig.action->send(kBob, QStringLiteral("PRIVMSG #bobchan :nobody"), "k0");
        QString said;
        QVERIFY(QTest::qWaitFor([&] { return rig.action->unsent(kBob, &said) == QStringList{"k0"}; }, kWaitMs));
        QCOMPARE(said, QStringLiteral("there is no chat connection"));

        rig.chat.setHoldJoins(true);
        rig.action->connectIrc(kAlice, ending == "refuse" ? kBadToken : kAliceToken);
        const QStringList senders{"k1", "k2", "k3", "k4"};
        for (const QString& sender : senders)
            rig.action->send(kAlice, line, sender);
        // All four have to be waiting before the ending is triggered. A line arriving afterwards
        // would take another path and be reported separately or sent directly.
        QVERIFY(QTest::qWaitFor([&] { return rig.service.heldCount(kAlice) == int(senders.size()); }, kWaitMs));
        const qint64 heldAt = rig.chat.elapsedMs();
        if (ending != "refuse")
            QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().contains("JOIN #" + kAlice); }, kWaitMs));
        // The chat has the JOIN but has not answered it, so a line seen here would have gone out
        // too early.
        QVERIFY(!rig.chat.texts().contains(line));
        if (ending == "answer")
            rig.chat.setHoldJoins(false);
        else if (ending == "drop")
            rig.chat.dropConnections();
        if (ending == "answer") {
            QVERIFY(QTest::qWaitFor([&] { return rig.chat.texts().count(line) == int(senders.size()); }, kWaitMs));
            // Compares each line with the join answer on its own connection. The check for zero or
            // more matters, because a negative time would make the first comparison true without
            // any answer.
            for (const FakeTwitchChat::Line& l : rig.chat.lines())
                if (l.text == line)
                    QVERIFY(l.arrivedMs >= rig.chat.joinAnsweredMs(l.connection) && rig.chat.joinAnsweredMs(l.connection) >= 0);
        } else {
            // In the "silence" row nothing happens until the hold time has run out, so that time
            // is added to the usual wait.
            QVERIFY(QTest::qWaitFor([&] { return !rig.action->unsent(kAlice).isEmpty(); },
                                    int(OrvClock::scaled(TwitchChatHold::kStaleMs)) + kWaitMs));
            QCOMPARE(rig.action->unsent(kAlice, &said), senders);
            QCOMPARE(said, reason);
            // heldAt is read after the lines were stored, so the measured time is a little shorter
            // than the real one; nine tenths allows for that.
            if (ending == "silence")
                QVERIFY(rig.chat.elapsedMs() - heldAt >= OrvClock::scaled(TwitchChatHold::kStaleMs) * 9 / 10);
        }
        QCOMPARE(rig.service.heldCount(kAlice), 0);
        // Joined (again) on a new connection: nothing goes out twice or late.
        rig.chat.setHoldJoins(false);
        // The joined connection has to go first: a connect with the same user and token would
        // otherwise change nothing, and there would be no second join to watch.
        if (ending == "answer") {
            rig.chat.dropConnections();
            QVERIFY(QTest::qWaitFor([&] { return rig.action->acks(kAlice).contains("Twitch leave"); }, kWaitMs));
        }
        rig.action->connectIrc(kAlice, kAliceToken);
        // An answered row has one join behind it and needs a second; the other rows reach their
        // first only now.
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.action->acks(kAlice).count("Twitch join") >= (ending == "answer" ? 2 : 1); }, kWaitMs * 2));
        QVERIFY(rig.idle());
        Rig::settle();
        // Four copies after an answered join, not eight: the second join sends none again. In the
        // other rows the lines were reported unsent and must not follow later.
        QCOMPARE(rig.chat.texts().count(line), ending == "answer" ? int(senders.size()) : 0);
        QCOMPARE(rig.action->unsent(kAlice).size(), ending == "answer" ? 0 : senders.size());
    }

    // A refused token's NOTICE is published raw and the socket never joins.
    void refusedToken()
    {
        Rig rig;
        QVERIFY(rig.ok);
        rig.action->connectIrc(kAlice, kBadToken);
        QVERIFY(QTest::qWaitFor([&] {
            return rig.action->acks(kAlice).contains(":tmi.twitch.tv NOTICE * :Login authentication failed\r\n");
        }, kWaitMs));
        QVERIFY(rig.idle());
        // A refusal does not end the retry cycle. Each attempt opens a new socket until
        // kMaxAttempts is reached, and the exact comparison after settle() shows that no more
        // follow.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.connectionTimes().size() >= TwitchStudioServices::kMaxAttempts; }, kWaitMs));
        Rig::settle();
        QVERIFY(!rig.action->acks(kAlice).contains("Twitch join"));
        QCOMPARE(rig.chat.connectionTimes().size(), TwitchStudioServices::kMaxAttempts);
    }

    // With the endpoint refusing or stopped, one cycle makes six attempts an
    // interval apart, then no timer remains.
    void sixAttempts_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("refusing") << false;
        QTest::newRow("stopped") << true;
    }
    void sixAttempts()
    {
        QFETCH(bool, stopped);
        Rig rig;
        QVERIFY(rig.ok);
        // A stopped chat can't record connections, so that row relies on the log. A refusing one
        // still notes the times of the attempts.
        if (stopped)
            rig.chat.stop();
        else
            rig.chat.setRefuse(true);
        // The captured log runs on across tests and rows, so only the difference from this count
        // belongs to the cycle below.
        const int before = LogCapture::count("[onConnectRetry] attempt for " + kAlice);
        rig.action->connectIrc(kAlice, kAliceToken);
        // The start of the cycle is waited for first. Without this, idle() would return at once,
        // before the request had even reached the service.
        QVERIFY(QTest::qWaitFor([&] { return rig.service.isRetrying(); }, kWaitMs));
        QVERIFY(rig.idle());
        Rig::settle();
        QCOMPARE(LogCapture::count("[onConnectRetry] attempt for " + kAlice) - before, TwitchStudioServices::kMaxAttempts);
        QVERIFY(!rig.service.isRetrying());
        if (!stopped) {
            const QList<qint64> times = rig.chat.connectionTimes();
            QCOMPARE(times.size(), TwitchStudioServices::kMaxAttempts);
            // Half an interval is enough to tell spaced attempts from a burst, without failing on
            // timer jitter.
            for (int i = 1; i < times.size(); ++i)
                QVERIFY2(times.at(i) - times.at(i - 1) >= interval() / 2, qPrintable(QString::number(times.at(i) - times.at(i - 1))));
        }
    }

    // Token checks: one request per user however many checks came within the
    // delay; the reply's status is published.
    void tokenCheck()
    {
        Rig rig;
        QVERIFY(rig.ok);
        rig.action->check(kAlice, kBadToken);
        // Follows the bad token within the delay and replaces it: Alice gets a single "Success",
        // so the last token counts.
        rig.action->check(kAlice, kAliceToken);
        rig.action->check(kBob, kBadToken);
        QVERIFY(QTest::qWaitFor([&] {
            return !rig.action->tokenStatus(kAlice).isEmpty() && !rig.action->tokenStatus(kBob).isEmpty();
        }, kWaitMs));
        QCOMPARE(rig.action->tokenStatus(kAlice), QStringList{"Success"});
        QCOMPARE(rig.action->tokenStatus(kBob), QStringList{"Invalid OAuth token"});
        const auto requests = rig.helix.requestsTo("/helix/search/categories");
        // Three checks, two users, two requests: Alice's two checks were merged, Bob's was not.
        QCOMPARE(requests.size(), 2);
        const auto& first = requests.first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.target, QByteArray("/helix/search/categories?first=1&query=Game"));
        QCOMPARE(first.headers.value("client-id"), rig.helix.clientId().toUtf8());
        QCOMPARE(first.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(first.arrivedMs <= requests.last().arrivedMs);

        // The Helix host gone: nothing is published, a warning names the status.
        rig.helix.stop();
        // Removes the earlier results, so that a status found for Alice below could only come from
        // the new check.
        rig.action->pushes.clear();
        const int warnings = LogCapture::count("[queryIRCTokenStatus] no answer for " + kAlice);
        rig.action->check(kAlice, kAliceToken);
        // The warning marks the end of the check. Only after it does an empty status list mean
        // that nothing was published.
        QVERIFY(QTest::qWaitFor([&] { return LogCapture::count("[queryIRCTokenStatus] no answer for " + kAlice) > warnings; }, kWaitMs));
        QVERIFY(rig.action->tokenStatus(kAlice).isEmpty());
    }

    void tokenCheckReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // value_or() in the test turns a missing status into an empty string, so rows with
        // QString() expect that there is no result to publish.
        QTest::addColumn<QString>("expected");  // empty: nothing published
        QTest::newRow("ok") << 200 << QByteArray(R"({"data":[]})") << "Success";
        QTest::newRow("401") << 401 << QByteArray(R"({"status":401,"message":"Invalid OAuth token"})") << "Invalid OAuth token";
        // The HTTP status alone is enough for a refusal; the body may be empty.
        QTest::newRow("401-no-body") << 401 << QByteArray() << "Invalid OAuth token";
        // The reverse case: with status 200 the message in the body decides.
        QTest::newRow("message-only") << 200 << QByteArray(R"({"message":"Invalid OAuth token"})") << "Invalid OAuth token";
        QTest::newRow("server-error") << 500 << QByteArray(R"({"status":500})") << QString();
        // A 200 whose body is not JSON must not count as "Success".
        QTest::newRow("unreadable") << 200 << QByteArray("<html>") << QString();
        QTest::newRow("network") << 0 << QByteArray() << QString();
    }
    void tokenCheckReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(TwitchTokenCheck::status(status, body).value_or(QString()), expected);
    }

    void ircLines_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<bool>("ping");
        QTest::addColumn<bool>("refused");
        QTest::newRow("join-echo") << ":alicechan!alicechan@alicechan.tmi.twitch.tv JOIN #alicechan\r\n" << true << false << false;
        // Channel names are compared without regard to case, and a frame without a line end is
        // still read.
        QTest::newRow("join-upper") << ":AliceChan!a@a JOIN #AliceChan" << true << false << false;
        QTest::newRow("join-other") << ":x!x@x JOIN #other\r\n" << false << false << false;
        QTest::newRow("ping") << "PING :tmi.twitch.tv\r\n" << false << true << false;
        // The words stand in the text of a PRIVMSG, so neither the join nor the ping may be
        // recognised.
        QTest::newRow("chat-words") << "@id=1 :v!v@v PRIVMSG #alicechan :JOIN #alicechan PING" << false << false << false;
        // One frame may carry several lines. Each is looked at, so the join and the ping are both
        // reported from the same frame.
        QTest::newRow("two-lines") << ":tmi.twitch.tv CAP * ACK :x\r\nPING :tmi.twitch.tv\r\n:a!a@a JOIN #alicechan\r\n" << true << true << false;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("only-tags") << "@a=b" << false << false << false;
        QTest::newRow("login-refused") << ":tmi.twitch.tv NOTICE * :Login authentication failed\r\n" << false << false << true;
        // The refusal counts only in a NOTICE; a viewer who types the same words must not end the
        // login.
        QTest::newRow("refusal-in-chat") << "@id=2 :v!v@v PRIVMSG #alicechan :Login authentication failed" << false << false
                                         << false;
    }
    void ircLines()
    {
        QFETCH(QString, frame);
        QFETCH(bool, joined);
        QFETCH(bool, ping);
        QFETCH(bool, refused);
        const TwitchIrc::Reaction r = TwitchIrc::react(frame, kAlice);
        QCOMPARE(r.joined, joined);
        QCOMPARE(r.ping, ping);
        QCOMPARE(r.loginRefused, refused);
    }

    // A client without the library token is served nothing.
    void otherClientsSendNothing()
    {
        Rig rig(false);
        QVERIFY(rig.ok);
        rig.action->connectIrc(kAlice, kAliceToken);
        rig.action->check(kAlice, kAliceToken);
        rig.action->send(kAlice, QStringLiteral("PRIVMSG #alicechan :hi"));
        rig.action->join(kAlice);
        // Longer than the one interval after which a connect would open its socket, so a request
        // that was served would show by now.
        Rig::settle(4);
        QVERIFY(rig.chat.connectionTimes().isEmpty());
        QVERIFY(rig.helix.requests().isEmpty());
        QVERIFY(!rig.service.isRetrying());
        // One log line at least for each of the four requests above, which shows that they arrived
        // and were turned away, not lost on the way.
        QVERIFY(LogCapture::count("from a client of another library") >= 4);
    }

    // Runs after the last test and searches everything logged since initTestCase(). No log line
    // may contain one of the tokens; a failure prints the line concerned.
    void cleanupTestCase()
    {
        for (const QString& token : {kAliceToken, kBobToken, kBadToken})
            for (const QString& line : LogCapture::lines())
                QVERIFY2(!line.contains(token), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TstTwitchIrc)
#include "tst_twitch_irc.moc"
