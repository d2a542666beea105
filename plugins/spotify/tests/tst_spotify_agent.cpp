// The Spotify actions' agent against a WebSocket server on 127.0.0.1 that
// plays the command server: the exact frame of each command, the dispatch of
// incoming frames by "task", broken frames, and nothing sent after
// disconnectRcc.

#include "SpotifyTestSupport.h"

#include "actions/SpotifyAgent.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <functional>

using namespace SpotifyTest;

using Command = std::function<void(SpotifyAgent&)>;
// Lets a std::function travel through QVariant, which the "command" data column and its QFETCH
// need.
Q_DECLARE_METATYPE(Command)

class TestSpotifyAgent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void dispatchByTask();
    void brokenFrames_data();
    void brokenFrames();
    void nothingAfterDisconnect();

private:
    QJsonObject nextFrame();

    std::unique_ptr<QWebSocketServer> m_server;
    // The server's end of the agent's connection. It is a child of m_server, which deletes it, and
    // is null until the newConnection handler has run.
    QWebSocket* m_peer = nullptr;
    // Text frames received from the agent, in order of arrival.
    QStringList m_frames;
    std::unique_ptr<SpotifyAgent> m_agent;
};

void TestSpotifyAgent::initTestCase()
{
    LogCapture::install();
}

// Builds a new server and agent for each row, so that handlers and frames of one row cannot reach
// the next. Port 0 lets the system pick a free port.
void TestSpotifyAgent::init()
{
    m_frames.clear();
    m_peer = nullptr;
    m_server = std::make_unique<QWebSocketServer>(QStringLiteral("rcc"), QWebSocketServer::NonSecureMode);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    // Connected before the agent dials in, so that the peer's message handler is in place before
    // the agent can send its first command.
    connect(m_server.get(), &QWebSocketServer::newConnection, this, [this] {
        m_peer = m_server->nextPendingConnection();
        m_peer->setParent(m_server.get());  // the server hands the socket over
        connect(m_peer, &QWebSocket::textMessageReceived, this, [this](const QString& t) { m_frames << t; });
    });
    m_agent = std::make_unique<SpotifyAgent>();
    // The spy must exist before connectRcc, or a signal sent early would be missed and the wait
    // would run to its time-out.
    QSignalSpy connected(m_agent.get(), &SpotifyAgent::connected);
    m_agent->connectRcc(QStringLiteral("ws://127.0.0.1:%1").arg(m_server->serverPort()));
    QVERIFY(connected.wait(kWaitMs));
    // The agent's connected signal and the server's newConnection are separate events, and either
    // may come first. The tests use m_peer straight away, so it is waited for as well.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer, kWaitMs);
}

// The agent goes first, while the server it is connected to still exists; resetting the server
// then deletes m_peer too.
void TestSpotifyAgent::cleanup()
{
    m_agent.reset();
    m_server.reset();
}

QJsonObject TestSpotifyAgent::nextFrame()
{
    if (!QTest::qWaitFor([this] { return !m_frames.isEmpty(); }, kWaitMs))
        return QJsonObject();
    return QJsonDocument::fromJson(m_frames.takeFirst().toUtf8()).object();
}

// Pairs each call with the exact bytes expected. The keys stand in alphabetical order because
// QJsonObject keeps them sorted, so "params" comes before "task" whatever the order of insertion.
// Device, volume and state values are nested in "params", whereas the subscribe items stand at the
// top level.
void TestSpotifyAgent::commands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("subscribe") << Command([](SpotifyAgent& a) { a.subscribe("remote.subject.spotify", "id-1", "com.orvane.spotify.next"); })
                               << QByteArray(R"({"category":"com.orvane.spotify.next","id":"id-1","subject":"remote.subject.spotify","task":"remote.command.subscribe.subject"})");
    QTest::newRow("subscribe list") << Command([](SpotifyAgent& a) { a.subscribe(QStringList{"a", "b"}); })
                                    << QByteArray(R"({"subjects":["a","b"],"task":"remote.command.subscribe.subjects"})");
    QTest::newRow("authorisation") << Command([](SpotifyAgent& a) { a.queryAuthorizationState(); })
                                   << QByteArray(R"({"task":"SpotifyQueryAuthorizationState"})");
    QTest::newRow("settings") << Command([](SpotifyAgent& a) { a.showSettingsLogin(); })
                              << QByteArray(R"({"task":"remote.command.update.setting.loginpage"})");
    QTest::newRow("devices") << Command([](SpotifyAgent& a) { a.queryDevices(); }) << QByteArray(R"({"task":"SpotifyQueryDevices"})");
    QTest::newRow("transfer") << Command([](SpotifyAgent& a) { a.transferDevice("d1"); })
                              << QByteArray(R"({"params":{"device_id":"d1"},"task":"SpotifyTransferDevice"})");
    // An empty device id is still sent as a member; it is not left out of "params".
    QTest::newRow("play empty") << Command([](SpotifyAgent& a) { a.play(""); })
                                << QByteArray(R"({"params":{"device_id":""},"task":"SpotifyPlay"})");
    QTest::newRow("pause") << Command([](SpotifyAgent& a) { a.pause(); }) << QByteArray(R"({"task":"SpotifyPause"})");
    QTest::newRow("next") << Command([](SpotifyAgent& a) { a.nextTrack(); }) << QByteArray(R"({"task":"SpotifyNextTrack"})");
    QTest::newRow("previous") << Command([](SpotifyAgent& a) { a.prevTrack(); }) << QByteArray(R"({"task":"SpotifyPrevTrack"})");
    QTest::newRow("volume") << Command([](SpotifyAgent& a) { a.setVolume(55); })
                            << QByteArray(R"({"params":{"volume":55},"task":"SpotifySetVolume"})");
    QTest::newRow("shuffle") << Command([](SpotifyAgent& a) { a.setShuffleState(true); })
                             << QByteArray(R"({"params":{"state":true},"task":"SpotifyShuffleState"})");
    QTest::newRow("repeat") << Command([](SpotifyAgent& a) { a.setRepeateState(2); })
                            << QByteArray(R"({"params":{"state":2},"task":"SpotifyRepeatMode"})");
}

// One compact frame per command, exactly.
void TestSpotifyAgent::commands()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, frame);
    command(*m_agent);
    // The frame arrives through the event loop and so has to be waited for. Comparing with 1 also
    // fails when a command has produced two frames by then.
    QTRY_COMPARE_WITH_TIMEOUT(m_frames.size(), 1, kWaitMs);
    QCOMPARE(m_frames.first().toUtf8(), frame);
}

// The handler of the message's task runs with the whole message; a second
// registration replaces the first; a task without a handler, or a message
// without "task", is dropped.
void TestSpotifyAgent::dispatchByTask()
{
    QList<QJsonObject> first;
    QList<QJsonObject> second;
    QList<QJsonObject> greetings;
    m_agent->addRccEventHandler("NotificationSpotifyCurrentlyPlaying", [&](const QJsonObject& m) { first << m; });
    m_agent->addRccEventHandler("NotificationSpotifyCurrentlyPlaying", [&](const QJsonObject& m) { second << m; });
    m_agent->addRccEventHandler("remote.command.register.to.server", [&](const QJsonObject& m) { greetings << m; });
    m_peer->sendTextMessage(R"({"task":"remote.command.register.to.server","success":true})");
    m_peer->sendTextMessage(R"({"task":"unknown"})");
    m_peer->sendTextMessage(R"({"success":true})");
    m_peer->sendTextMessage(R"({"task":"NotificationSpotifyCurrentlyPlaying","params":{"is_playing":true}})");
    // WebSocket messages keep their order and this one was sent last, so once it has arrived the
    // three before it have been handled and the checks below need no further wait.
    QTRY_COMPARE_WITH_TIMEOUT(second.size(), 1, kWaitMs);
    QCOMPARE(first.size(), 0);
    // The exact comparison shows that the handler gets the whole message, "task" included, and
    // that the other messages did not reach it.
    QCOMPARE(greetings, (QList<QJsonObject>{QJsonObject{{"task", "remote.command.register.to.server"}, {"success", true}}}));
    QCOMPARE(second.first().value("params").toObject().value("is_playing").toBool(), true);
}

// The array is valid JSON but not an object, while "{task" fails in the parser; both must end in
// the same log line.
void TestSpotifyAgent::brokenFrames_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("array") << "[]";
    QTest::newRow("not JSON") << "{task";
    QTest::newRow("empty") << "";
}

void TestSpotifyAgent::brokenFrames()
{
    QFETCH(QString, text);
    int calls = 0;
    // Would catch a broken frame that is dispatched as a message with no task: the sum would then
    // be 101 instead of 100.
    m_agent->addRccEventHandler(QString(), [&](const QJsonObject&) { ++calls; });
    m_agent->addRccEventHandler("mark", [&](const QJsonObject&) { calls += 100; });
    LogCapture::clear();
    m_peer->sendTextMessage(text);
    // Sent after the broken frame, so its arrival proves that the broken one has been handled, and
    // that the agent goes on dispatching afterwards.
    m_peer->sendTextMessage(R"({"task":"mark"})");
    QTRY_COMPARE_WITH_TIMEOUT(calls, 100, kWaitMs);
    QCOMPARE(LogCapture::count("[SpotifyAgent] Content was broken"), 1);
}

void TestSpotifyAgent::nothingAfterDisconnect()
{
    m_agent->disconnectRcc();
    m_agent->nextTrack();
    m_agent->play("d1");
    m_agent->sendRccEvent(QJsonObject{{"task", "x"}});
    // The absence of a frame cannot be waited for by a condition, so the event loop runs for a
    // while to let a frame sent by mistake arrive.
    QTest::qWait(100);
    QVERIFY(m_frames.isEmpty());
    m_agent->disconnectRcc();  // again: nothing
}

QTEST_GUILESS_MAIN(TestSpotifyAgent)
#include "tst_spotify_agent.moc"
