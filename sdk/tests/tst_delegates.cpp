// The command-server client delegates against a plain loopback WebSocket
// server that records the exact frames and the handshake it receives.

#include "KxCommandServerAccess.h"
#include "KxVantorProxy.h"
#include "delegates/JsonStringConverter.h"
#include "delegates/KxMixerPluginDelegate.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtNetwork/QHostAddress>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <functional>
#include <memory>

namespace {

// An upper limit and not a fixed delay: the QTRY macros return as soon as the condition holds, so
// a generous value costs time only when a test fails.
constexpr int kWaitMs = 5000;

// Records every text frame and the secret header of each handshake.
class FrameServer : public QObject
{
    Q_OBJECT
public:
    // Port 0 lets the system pick a free port, which port() then reports, so tests need not agree
    // on a number. A fixed port is passed only to bring a server back where an earlier one was.
    // Listening on the loopback address keeps it out of reach of other machines.
    explicit FrameServer(quint16 port = 0)
    {
        m_server.listen(QHostAddress::LocalHost, port);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* socket = m_server.nextPendingConnection();
            socket->setParent(&m_server);  // the server hands the socket over
            secrets.append(socket->request().rawHeader(KxCommandServerAccess::kSecretHeader));
            // The space is added in any case, so a handshake without either header is recorded as
            // a single blank, and one with both as name, blank, token. mixerFrames() and
            // knobFrames() check these two forms.
            libraries.append(socket->request().rawHeader(KxCommandServerAccess::kLibraryHeader) + ' '
                             + socket->request().rawHeader(KxCommandServerAccess::kLibraryTokenHeader));
            // Sockets stay in this list after they disconnect. The pointers remain valid because
            // the server owns the sockets until it is destroyed, but whoever sends through the
            // list has to expect closed ones.
            sockets.append(socket);
            // Frames of all connections go into one list in order of arrival, so it shows the
            // order within a connection but not which connection a frame came by.
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this](const QString& frame) { frames.append(frame); });
            // The greeting makes the delegate emit its first response, and that is how the tests
            // learn that a connection is open. This is why response counts start at one for each
            // connection made.
            socket->sendTextMessage(QStringLiteral("{\"success\":true,\"task\":\"remote.command.register.to.server\"}"));
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Says goodbye to the connected clients first and then stops listening, so that the delegates
    // see their connections end.
    void close()
    {
        for (QWebSocket* s : std::as_const(sockets))
            s->close();
        m_server.close();
    }

    QStringList frames;
    QByteArrayList secrets;
    QByteArrayList libraries;  // "<library> <token>" of each handshake
    QList<QWebSocket*> sockets;

private:
    // Declared last and so destroyed first: its child sockets go while the lists their handlers
    // append to still exist.
    QWebSocketServer m_server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
};

} // namespace

class TestDelegates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void mixerFrames_data();
    void mixerFrames();
    void knobFrames_data();
    void knobFrames();
    void receivedFrames_data();
    void receivedFrames();
    void serverGoesAwayAndComesBack();
    void sentWhileConnecting();
    void heldDroppedWhenTheAttemptFails();
    void noPortNoConnection();
    void jsonConverter_data();
    void jsonConverter();
};

// Runs before each test function and each data row. The proxy is one instance for the whole
// process, so the library name and token set by knobFrames() would otherwise show up in the
// handshakes of later tests. The port is not reset here; every test that connects sets its own.
void TestDelegates::init()
{
    KxVantorProxy::getInstance()->setSecret("test-secret");
    KxVantorProxy::getInstance()->setLibrary(QString());
    KxVantorProxy::getInstance()->setLibraryToken(QByteArray());
}

// Each row holds a call and the exact text it must put on the wire. QJsonObject keeps its keys
// sorted, so the expected keys stand in alphabetical order and not in the order of the arguments:
// updateMixerVolume(2, 5, 80) gives category 5, deck 2, task, volume 80.
void TestDelegates::mixerFrames_data()
{
    using Op = std::function<void(KxMixerPluginDelegate&)>;
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("frame");
    // Taking an Op parameter turns each generic lambda into the one std::function type that the
    // column holds. Passing the lambdas straight to the row would give every row a type of its
    // own.
    auto row = [](const char* name, Op op, const char* frame) { QTest::newRow(name) << op << QString::fromUtf8(frame); };

    row("subscribeSubjects", [](auto& d) { d.subscribeSubjects({"remote.subject.monitor", "remote.subject.mixer.mute"}); },
        R"({"subjects":["remote.subject.monitor","remote.subject.mixer.mute"],"task":"remote.command.subscribe.subjects"})");
    // An empty list must still send the command, with an empty array in it, and not be skipped or
    // lose the key.
    row("subscribeSubjects empty", [](auto& d) { d.subscribeSubjects({}); },
        R"({"subjects":[],"task":"remote.command.subscribe.subjects"})");
    row("subscribeSubject", [](auto& d) { d.subscribeSubject("remote.subject.monitor"); },
        R"({"subject":"remote.subject.monitor","task":"remote.command.subscribe.subject"})");
    row("subjectSendMessage", [](auto& d) { d.subjectSendMessage("remote.subject.sound.board.stop"); },
        R"({"subject":"remote.subject.sound.board.stop","task":"remote.command.subject.send.message"})");
    row("queryMixerMute", [](auto& d) { d.queryMixerMute(); }, R"({"task":"remote.command.query.mixer.mute"})");
    row("updateMixerMute", [](auto& d) { d.updateMixerMute(true, QJsonArray{0, 1}); },
        R"({"mixers":[0,1],"muted":true,"task":"remote.command.update.mixer.mute"})");
    row("queryMixerVolume", [](auto& d) { d.queryMixerVolume(); }, R"({"task":"remote.command.query.mixer.volume"})");
    row("updateMixerVolume", [](auto& d) { d.updateMixerVolume(2, 5, 80); },
        R"({"category":5,"deck":2,"task":"remote.command.update.mixer.volume","volume":80})");
    row("queryMixerEffect", [](auto& d) { d.queryMixerEffect(); }, R"({"task":"remote.command.query.mixer.effect"})");
    row("updateMixerEffect", [](auto& d) { d.updateMixerEffect(false, 3, 7); },
        R"({"effectType":3,"enable":false,"presetId":7,"task":"remote.command.update.mixer.effect"})");
    row("queryHeadphoneOutput", [](auto& d) { d.queryHeadphoneOutput(); },
        R"({"task":"remote.command.query.headphone.output"})");
    row("updateHeadphoneOutput", [](auto& d) { d.updateHeadphoneOutput(true); },
        R"({"on":true,"task":"remote.command.update.headphone.output"})");
    row("queryMonitor", [](auto& d) { d.queryMonitor(); }, R"({"task":"remote.command.query.monitor"})");
    row("updateMonitor", [](auto& d) { d.updateMonitor(false); }, R"({"on":false,"task":"remote.command.update.monitor"})");
    row("updatePageSwitch", [](auto& d) { d.updatePageSwitch(3); }, R"({"page":3,"task":"remote.command.update.pageswitch"})");
    row("queryHotkeyProfile", [](auto& d) { d.queryHotkeyProfile(); }, R"({"task":"remote.command.query.hotkey.profile"})");
    row("updateHotkeyProfile", [](auto& d) { d.updateHotkeyProfile("p-1"); },
        R"({"profileId":"p-1","task":"remote.command.update.hotkey.profile"})");
    row("queryMixerProfile", [](auto& d) { d.queryMixerProfile(); }, R"({"task":"remote.command.query.mixer.profile"})");
    // The quotes inside the id have to arrive escaped, which shows that the frame is built by a
    // JSON writer and not by joining strings.
    row("updateMixerProfile", [](auto& d) { d.updateMixerProfile("m \"2\""); },
        R"({"profileId":"m \"2\"","task":"remote.command.update.mixer.profile"})");
    row("enterGroup", [](auto& d) { d.enterGroup("g1"); }, R"({"id":"g1","task":"remote.command.enter.group"})");
    row("updateFunctionKeyLedLevel", [](auto& d) { d.updateFunctionKeyLedLevel("k", 4); },
        R"({"level":4,"sender":"k","task":"remote.command.update.function.key.led.level"})");
    // The capitals in this task name and in the Image.Color one below are part of the text and
    // must not be evened out to match the rest.
    row("updateFunctionKeyLedAppControl", [](auto& d) { d.updateFunctionKeyLedAppControl("k", "OBS", "stream", true); },
        R"({"appName":"OBS","functionName":"stream","sender":"k","status":true,"task":"remote.command.update.function.key.led.App.Control"})");
    row("updateFunctionKeyImageColor", [](auto& d) { d.updateFunctionKeyImageColor("k"); },
        R"({"sender":"k","task":"remote.command.update.function.key.Image.Color"})");
    row("turnOffPanel", [](auto& d) { d.turnOffPanel(); }, R"({"task":"remote.command.turn.off.panel"})");
    row("queryPageNumber", [](auto& d) { d.queryPageNumber(); }, R"({"task":"QueryPageIndicatorNumber"})");
    row("unicode", [](auto& d) { d.updateHotkeyProfile(QStringLiteral("Pr\u00f6file")); },
        "{\"profileId\":\"Pr\xc3\xb6" "file\",\"task\":\"remote.command.update.hotkey.profile\"}");
}

void TestDelegates::mixerFrames()
{
    QFETCH(std::function<void(KxMixerPluginDelegate&)>, op);
    QFETCH(QString, frame);

    // A new server for each row, so its lists start empty and the counts below refer to this row
    // alone.
    FrameServer server;
    KxVantorProxy::getInstance()->setPort(server.port());
    KxMixerPluginDelegate delegate;
    // The spy must exist before connecting, or the greeting could not be counted.
    QSignalSpy responses(&delegate, &KxMixerPluginDelegate::response);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);  // the greeting
    // Comparing the whole list also shows that exactly one handshake took place.
    QCOMPARE(server.secrets, QByteArrayList{"test-secret"});
    // The application's own delegates name no library.
    QCOMPARE(server.libraries, QByteArrayList{" "});

    // Called only after the greeting, so the frame goes over an open connection; sending earlier
    // is the subject of sentWhileConnecting().
    op(delegate);
    QTRY_COMPARE_WITH_TIMEOUT(server.frames.size(), 1, kWaitMs);
    QCOMPARE(server.frames.first(), frame);
}

void TestDelegates::knobFrames_data()
{
    using Op = std::function<void(KxPluginKnobDelegate&)>;
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("frame");
    auto row = [](const char* name, Op op, const char* frame) { QTest::newRow(name) << op << QString::fromUtf8(frame); };
    // The lambdas below capture this by value because they run in knobFrames(), long after this
    // function and its locals are gone.
    const QJsonObject params{{"value", 3}};
    row("subscribeSubjects", [](auto& d) { d.subscribeSubjects({"remote.subject.knob.events"}); },
        R"({"subjects":["remote.subject.knob.events"],"task":"remote.command.subscribe.subjects"})");
    row("subscribeSubjects empty", [](auto& d) { d.subscribeSubjects({}); },
        R"({"subjects":[],"task":"remote.command.subscribe.subjects"})");
    // The caller passes no page; the 6 in the expected frame is supplied by the delegate.
    row("launchHardwareSettingPage", [](auto& d) { d.launchHardwareSettingPage(); },
        R"({"params":{"page":6},"task":"LaunchSettingPage"})");
    row("updateKnobMode", [params](auto& d) { d.updateKnobMode(params); },
        R"({"params":{"value":3},"task":"UpdateKnobPluginMode"})");
    row("updateKnobValue", [params](auto& d) { d.updateKnobValue(params); },
        R"({"params":{"value":3},"task":"UpdateKnobPluginValue"})");
    row("updateKnobColor", [](auto& d) { d.updateKnobColor({{"color", "#ff0000"}}); },
        R"({"params":{"color":"#ff0000"},"task":"UpdateKnobPluginColor"})");
    row("updateKnobIntrinsicData", [](auto& d) { d.updateKnobIntrinsicData({}); },
        R"({"params":{},"task":"UpdateKnobPluginIntrinsicData"})");
}

void TestDelegates::knobFrames()
{
    QFETCH(std::function<void(KxPluginKnobDelegate&)>, op);
    QFETCH(QString, frame);

    FrameServer server;
    KxVantorProxy::getInstance()->setPort(server.port());
    // A library's delegates present its name and token.
    KxVantorProxy::getInstance()->setLibrary(QStringLiteral("BridgeKnob"));
    // Name and token are set before the delegate is made and connects, since they are read from
    // the request of the handshake.
    KxVantorProxy::getInstance()->setLibraryToken("knob-token");
    KxPluginKnobDelegate delegate;
    QSignalSpy responses(&delegate, &KxPluginKnobDelegate::response);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    QCOMPARE(server.secrets, QByteArrayList{"test-secret"});
    QCOMPARE(server.libraries, QByteArrayList{"BridgeKnob knob-token"});

    op(delegate);
    QTRY_COMPARE_WITH_TIMEOUT(server.frames.size(), 1, kWaitMs);
    QCOMPARE(server.frames.first(), frame);
}

void TestDelegates::receivedFrames_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QJsonObject>("result");
    // Anything that is not a JSON object, even an empty frame, must still give one response,
    // carrying this error object. An empty object is valid input and arrives as it is, so the two
    // cases stay distinguishable.
    const QJsonObject broken{{"error", "Content was broken"}};
    QTest::newRow("array") << "[1,2]" << broken;
    QTest::newRow("not json") << "nonsense{" << broken;
    QTest::newRow("empty") << "" << broken;
    QTest::newRow("empty object") << "{}" << QJsonObject();
    QTest::newRow("push") << R"({"method":"UpdateMixerParams","params":{"a":1}})"
                          << QJsonObject{{"method", "UpdateMixerParams"}, {"params", QJsonObject{{"a", 1}}}};
}

void TestDelegates::receivedFrames()
{
    QFETCH(QString, frame);
    QFETCH(QJsonObject, result);

    FrameServer server;
    KxVantorProxy::getInstance()->setPort(server.port());
    KxMixerPluginDelegate mixer;
    KxPluginKnobDelegate knob;
    QSignalSpy mixerResponses(&mixer, &KxMixerPluginDelegate::response);
    QSignalSpy knobResponses(&knob, &KxPluginKnobDelegate::response);
    mixer.connectToServer();
    knob.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(knobResponses.size(), 1, kWaitMs);
    // The greeting is delivered like any other frame, so the frame under test is the second
    // response, index 1.
    QCOMPARE(mixerResponses.first().first().toJsonObject().value("task").toString(),
             QStringLiteral("remote.command.register.to.server"));

    // Which socket belongs to which delegate depends on the order of arrival, so both get the same
    // frame and both delegates must give the same result.
    for (QWebSocket* s : std::as_const(server.sockets))
        s->sendTextMessage(frame);
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(knobResponses.size(), 2, kWaitMs);
    QCOMPARE(mixerResponses.at(1).first().toJsonObject(), result);
    QCOMPARE(knobResponses.at(1).first().toJsonObject(), result);
}

void TestDelegates::serverGoesAwayAndComesBack()
{
    // Held by pointer so that the server can be destroyed and replaced within the test. Its port
    // is kept aside because the replacement has to listen where the proxy still points.
    auto server = std::make_unique<FrameServer>();
    const quint16 port = server->port();
    KxVantorProxy::getInstance()->setPort(port);
    KxMixerPluginDelegate mixer;
    KxPluginKnobDelegate knob;
    QSignalSpy mixerResponses(&mixer, &KxMixerPluginDelegate::response);
    QSignalSpy knobResponses(&knob, &KxPluginKnobDelegate::response);
    mixer.connectToServer();
    knob.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(knobResponses.size(), 1, kWaitMs);

    // The application goes away: sending is harmless and reaches nobody.
    server->close();
    server.reset();
    // Runs the event loop for a moment so that the delegates notice the closing before they are
    // asked to send.
    QTest::qWait(50);
    mixer.queryMonitor();
    knob.updateKnobValue({{"value", 1}});
    QTest::qWait(50);

    // It comes back (on the same port here); a new connect gives one greeting
    // each and frames flow again, each delivered once.
    server = std::make_unique<FrameServer>(port);
    QCOMPARE(server->port(), port);
    mixer.connectToServer();
    knob.connectToServer();
    // Two in total: the greeting before the break and exactly one after it. The delegates do not
    // reconnect in this test until connectToServer() is called again.
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(knobResponses.size(), 2, kWaitMs);
    mixer.queryMonitor();
    QTRY_COMPARE_WITH_TIMEOUT(server->frames.size(), 1, kWaitMs);
    QCOMPARE(server->frames.first(), QStringLiteral(R"({"task":"remote.command.query.monitor"})"));

    // Connecting again while connected replaces the connection without
    // doubling the delivery of frames.
    mixer.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 3, kWaitMs);
    // The list now also holds the mixer's replaced socket, which the state check skips once it is
    // closed. The frame raises the mixer from 3 responses to 4 and the knob from 2 to 3.
    for (QWebSocket* s : std::as_const(server->sockets))
        if (s->state() == QAbstractSocket::ConnectedState)
            s->sendTextMessage(QStringLiteral(R"({"task":"x"})"));
    QTRY_COMPARE_WITH_TIMEOUT(mixerResponses.size(), 4, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(knobResponses.size(), 3, kWaitMs);
    // The waits above end at the first matching count, so a second delivery arriving later would
    // go unnoticed. The pause gives it time to turn up before the counts are compared again.
    QTest::qWait(50);
    QCOMPARE(mixerResponses.size(), 4);
    QCOMPARE(knobResponses.size(), 3);
}

// What a delegate sends before its connection is open (an action pressed as
// soon as its face shows) reaches the server once the connection opens, in
// order and once, through the delegates with a socket of their own and those
// of the common base.
void TestDelegates::sentWhileConnecting()
{
    FrameServer server;
    KxVantorProxy::getInstance()->setPort(server.port());
    KxMixerPluginDelegate mixer;
    KxPluginKnobDelegate knob;
    mixer.connectToServer();
    knob.connectToServer();
    // These three calls follow without a return to the event loop, so neither connection can have
    // completed its handshake yet and the frames have to be held.
    mixer.turnOffPanel();
    knob.updateKnobValue({{"value", 1}});
    mixer.queryMonitor();
    QTRY_COMPARE_WITH_TIMEOUT(server.frames.size(), 3, kWaitMs);
    // The two connections are served in any order; each keeps its own.
    QCOMPARE(server.frames.filter(QStringLiteral("remote.command")),
             QStringList({QStringLiteral(R"({"task":"remote.command.turn.off.panel"})"),
                          QStringLiteral(R"({"task":"remote.command.query.monitor"})")}));
    QVERIFY(server.frames.contains(QStringLiteral(R"({"params":{"value":1},"task":"UpdateKnobPluginValue"})")));
    // One more send over the open connection must bring the total to 4, which would not fit if the
    // held frames went out again with it.
    mixer.turnOffPanel();
    QTRY_COMPARE_WITH_TIMEOUT(server.frames.size(), 4, kWaitMs);
    QCOMPARE(server.frames.last(), QStringLiteral(R"({"task":"remote.command.turn.off.panel"})"));
}

// A connection that cannot be opened: what waited for it is dropped with a
// warning, and does not go out on the next connection, seconds later.
void TestDelegates::heldDroppedWhenTheAttemptFails()
{
    quint16 closedPort = 0;
    {
        // Borrows a free port from the system and releases it at the end of the block, leaving a
        // number on which nothing listens.
        FrameServer gone;
        closedPort = gone.port();
    }
    KxVantorProxy::getInstance()->setPort(closedPort);
    KxMixerPluginDelegate mixer;
    QSignalSpy lost(&mixer, &KxMixerPluginDelegate::disconnected);
    mixer.connectToServer();
    // Has to be announced before the message appears, and the test fails if it never does. The 1
    // in the text is the single turnOffPanel() call below.
    QTest::ignoreMessage(QtWarningMsg, "[CommandServer] the connection could not be opened; 1 held messages dropped");
    mixer.turnOffPanel();
    // The disconnected signal marks the end of the failed attempt; connecting again before it
    // would mix the two attempts.
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, kWaitMs);

    FrameServer server;
    KxVantorProxy::getInstance()->setPort(server.port());
    QSignalSpy responses(&mixer, &KxMixerPluginDelegate::response);
    mixer.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    mixer.queryMonitor();
    QTRY_COMPARE_WITH_TIMEOUT(server.frames.size(), 1, kWaitMs);
    // The whole list is compared, so a leftover turn.off.panel frame from the failed attempt would
    // show up here.
    QCOMPARE(server.frames, QStringList{QStringLiteral(R"({"task":"remote.command.query.monitor"})")});
}

void TestDelegates::noPortNoConnection()
{
    // Port 0 means there is nothing to connect to. Connecting and sending must then pass quietly,
    // without a response.
    KxVantorProxy::getInstance()->setPort(0);
    KxMixerPluginDelegate mixer;
    QSignalSpy responses(&mixer, &KxMixerPluginDelegate::response);
    mixer.connectToServer();
    mixer.queryMonitor();
    // An absence cannot be waited for with a QTRY macro, so the loop simply runs for a fixed time.
    QTest::qWait(100);
    QCOMPARE(responses.size(), 0);
}

// Only text whose top level is an object yields content. Arrays, bare numbers, cut-off text and
// empty text all give an empty object, so a caller cannot tell from the result whether the text
// was broken or merely empty. The delegates' error object in receivedFrames() does make that
// difference.
void TestDelegates::jsonConverter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("object");
    QTest::newRow("object") << R"({"a":[1]})" << QJsonObject{{"a", QJsonArray{1}}};
    QTest::newRow("array") << "[1]" << QJsonObject();
    QTest::newRow("broken") << R"({"a":)" << QJsonObject();
    QTest::newRow("empty") << "" << QJsonObject();
    QTest::newRow("number") << "5" << QJsonObject();
}

void TestDelegates::jsonConverter()
{
    QFETCH(QString, text);
    QFETCH(QJsonObject, object);
    QCOMPARE(JsonStringConverter::getJsonObjFromQString(text), object);
}

// The sockets and timed waits need the event loop of the QCoreApplication created here. The moc
// file included below covers both classes with Q_OBJECT in this source, FrameServer and
// TestDelegates.
QTEST_GUILESS_MAIN(TestDelegates)
#include "tst_delegates.moc"
