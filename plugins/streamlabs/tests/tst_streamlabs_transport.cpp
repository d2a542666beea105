// The Streamlabs Desktop client's transport and vocabulary: SockJS framing
// (alone and against the loopback fake of Streamlabs Desktop), the request
// builders and records of the remote API, and the agent's messages, push
// writers and readers, LED commands and dispatch.

#include "StreamlabsTestSupport.h"

#include "FakeStreamlabsDesktop.h"
#include "KxCommandServerAccess.h"
#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "SlobsAgent.h"
#include "SockJsSocket.h"
#include "StreamlabsApi.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

using namespace StreamlabsTest;
using namespace StreamlabsApiPrivate;

namespace {

// A plain WebSocket server standing for the command server: it records the
// frames and the handshake of its one client and sends what the test asks.
class RecordingServer : public QObject
{
public:
    // Port 0 lets the system pick a free port, which url() reads back, so servers of different
    // tests never fight over a fixed number.
    RecordingServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            // With the server as parent, the socket is destroyed together with it and needs no
            // delete here.
            client->setParent(&server);  // the server hands the socket over
            // The upgrade request is complete once newConnection fires, so the header can be read
            // here, before a frame has arrived.
            secretHeader = client->request().rawHeader(KxCommandServerAccess::kSecretHeader);
            connect(client, &QWebSocket::textMessageReceived, this, [this](const QString& f) { frames.append(f); });
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()); }

    QWebSocketServer server{QStringLiteral("rcc"), QWebSocketServer::NonSecureMode};
    // Null until the server has accepted its client. A test that sends from this side has to wait
    // for it, as agentDispatch does in addition to the agent's own connected signal.
    QWebSocket* client = nullptr;
    QByteArray secretHeader;
    // Text frames in order of arrival. agentMessages takes the size before a call and the last
    // entry after it, so nothing may clear the list in between.
    QStringList frames;
};

} // namespace

// Qt Test runs the private slots in the order of declaration, initTestCase first, and calls a slot
// once per row of the slot with the same name plus _data. Each test builds its own sockets and
// fakes; what outlives a test is the clock scale and the secret that agentMessages sets.
class TestStreamlabsTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void wrapFrame();
    void unwrapFrame_data();
    void unwrapFrame();
    void socketAgainstFake();
    void attemptEndsOnce_data();
    void attemptEndsOnce();
    void busyThreadDoesNotCountAgainstTheGuard();

    void builders_data();
    void builders();
    void recordReaders();

    void ledCommands_data();
    void ledCommands();
    void pushReaders();
    void agentMessages();
    void agentDispatch();
};

void TestStreamlabsTransport::initTestCase()
{
    // Shrinks the times that pass through OrvClock to a hundredth, for instance 1000 ms to 10 ms,
    // so the tests that sit out the connect guard stay quick. It has to be set before the first
    // socket opens.
    OrvClock::setScale(0.01);
}

void TestStreamlabsTransport::wrapFrame()
{
    // The object is encoded twice: first to the text {"a":"x"}, then as the single string of an
    // array, which is why its quotes carry backslashes.
    QCOMPARE(SockJsSocket::wrapFrame(QJsonObject{{"a", "x"}}), QStringLiteral(R"(["{\"a\":\"x\"}"])"));
    // Apostrophes, quotes, backslashes and line breaks survive the server's
    // decoding of the array of strings.
    const QJsonObject awkward{{"n", "it's a \"b\" \\c\nd"}, {"m", QJsonArray{1, "x"}}};
    // Undoes the two layers one by one: the outer parse gives an array with one string, the inner
    // parse gives the object back. Each layer needs its own escaping, or the quote and the line
    // break in the text would end the string early or make it invalid JSON.
    const QJsonArray outer = QJsonDocument::fromJson(SockJsSocket::wrapFrame(awkward).toUtf8()).array();
    QCOMPARE(outer.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(outer.at(0).toString().toUtf8()).object(), awkward);
}

void TestStreamlabsTransport::unwrapFrame_data()
{
    QTest::addColumn<QString>("frame");
    // Tells whether the frame is of the message kind, which is separate from whether an object
    // could be read from it: a damaged message frame is true with an empty list.
    QTest::addColumn<bool>("messageFrame");
    QTest::addColumn<QList<QJsonObject>>("messages");

    QTest::newRow("one") << QStringLiteral(R"(a["{\"id\":1}"])") << true << QList<QJsonObject>{{{"id", 1}}};
    // The outer decoding turns the frame's string into {"n":"a\"b"}, and the inner one turns that
    // value into a"b. Stopping after one layer would leave a backslash in the text.
    QTest::newRow("escaped quote") << QStringLiteral(R"(a["{\"n\":\"a\\\"b\"}"])") << true
                                   << QList<QJsonObject>{{{"n", "a\"b"}}};
    QTest::newRow("apostrophe") << QStringLiteral(R"(a["{\"n\":\"it's\"}"])") << true
                                << QList<QJsonObject>{{{"n", "it's"}}};
    // An empty object counts as a message, so the result has two entries and not one.
    QTest::newRow("two messages") << QStringLiteral(R"(a["{}","{\"id\":2}"])") << true
                                  << QList<QJsonObject>{{}, {{"id", 2}}};
    // The string holds valid JSON, but an array and not an object, so it yields no message.
    QTest::newRow("inner array") << QStringLiteral(R"(a["[1,2]"])") << true << QList<QJsonObject>{};
    // 5 and null are not strings and "x" is not JSON; one bad element does not stop the reader
    // from reaching the object after it.
    QTest::newRow("other elements skipped") << QStringLiteral(R"(a[5,"x","{\"id\":3}",null])") << true
                                            << QList<QJsonObject>{{{"id", 3}}};
    // The start of the frame decides its kind, so the result stays true although the array is cut
    // off and nothing can be read from it.
    QTest::newRow("broken") << QStringLiteral(R"(a["{\"id\":)") << true << QList<QJsonObject>{};
    QTest::newRow("not an array") << QStringLiteral(R"(a[}])") << true << QList<QJsonObject>{};
    QTest::newRow("open") << QStringLiteral("o") << false << QList<QJsonObject>{};
    QTest::newRow("heartbeat") << QStringLiteral("h") << false << QList<QJsonObject>{};
    QTest::newRow("close") << QStringLiteral(R"(c[3000,"Go away!"])") << false << QList<QJsonObject>{};
    // The letter alone, with no array after it, does not make a message frame.
    QTest::newRow("bare a") << QStringLiteral("a") << false << QList<QJsonObject>{};
    QTest::newRow("empty") << QString() << false << QList<QJsonObject>{};
}

void TestStreamlabsTransport::unwrapFrame()
{
    QFETCH(QString, frame);
    QFETCH(bool, messageFrame);
    QFETCH(QList<QJsonObject>, messages);
    // The list starts empty, so the rows hold for a reader that appends to it as well as for one
    // that clears it first.
    QList<QJsonObject> out;
    QCOMPARE(SockJsSocket::unwrapFrame(frame, out), messageFrame);
    QCOMPARE(out, messages);
}

void TestStreamlabsTransport::socketAgainstFake()
{
    FakeStreamlabsDesktop fake;
    QVERIFY(fake.listen());
    SockJsSocket socket;
    QStringList texts;
    QList<QJsonObject> messages;
    int disconnects = 0;
    connect(&socket, &SockJsSocket::textMessageReceived, this, [&](const QString& t) { texts.append(t); });
    connect(&socket, &SockJsSocket::jsonMessageReceived, this, [&](const QJsonObject& m) { messages.append(m); });
    connect(&socket, &SockJsSocket::disconnected, this, [&] { ++disconnects; });

    // Not connected: closing does nothing.
    socket.close();
    QVERIFY(!socket.isValid());

    socket.open(QStringLiteral("127.0.0.1"), fake.port());
    // The "o" frame is the SockJS greeting. Comparing the whole list, and not just its size, also
    // rules out any other text before it.
    QVERIFY(QTest::qWaitFor([&] { return texts == QStringList{"o"}; }, kWaitMs));
    QVERIFY(socket.isValid());
    QCOMPARE(fake.paths(), QStringList{FakeStreamlabsDesktop::kPath});

    // Frames other than message frames arrive as they were sent.
    fake.sendFrame(QStringLiteral("h"));
    // The close frame is handed on as text and does not end the connection by itself: the request
    // further down still goes through the same socket.
    fake.sendFrame(QStringLiteral(R"(c[3000,"Go away!"])"));
    QVERIFY(QTest::qWaitFor([&] { return texts.size() == 3; }, kWaitMs));
    QCOMPARE(texts, (QStringList{"o", "h", R"(c[3000,"Go away!"])"}));

    // A request with awkward text reaches the fake intact; its answer and
    // two messages in one frame come back in order.
    const QString name = QStringLiteral("it's \"q\" \\ \n end");
    // The request is only queued here. The fake can read and answer it once the event loop runs,
    // in the wait below.
    socket.sendJsonMessage(QJsonObject{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "makeSceneActive"},
                                       {"params", QJsonObject{{"resource", "ScenesService"}, {"args", QJsonArray{name}}}}});
    // Called directly and before the loop runs again, so these two messages leave ahead of the
    // answer to request 7. That is why the ids are expected as 8, 9, 7.
    fake.sendMessages({QJsonObject{{"id", 8}}, QJsonObject{{"id", 9}}});
    QVERIFY(QTest::qWaitFor([&] { return messages.size() == 3; }, kWaitMs));
    QCOMPARE(fake.undecodableFrames(), QStringList());
    QCOMPARE(fake.requests().size(), 1);
    QCOMPARE(fake.requests().at(0).id.toInt(), 7);
    // The scene name went through both encodings and came out with its apostrophe, quotes,
    // backslash and line break unchanged.
    QCOMPARE(fake.requests().at(0).args, QJsonArray{name});
    QCOMPARE(messages.at(0).value("id").toInt(), 8);
    QCOMPARE(messages.at(1).value("id").toInt(), 9);
    QCOMPARE(messages.at(2).value("id").toInt(), 7);
    QCOMPARE(messages.at(2).value("result").toBool(), true);

    // A plain text message is sent unchanged, so the fake cannot decode it.
    socket.sendTextMessage(QStringLiteral("not a frame"));
    QVERIFY(QTest::qWaitFor([&] { return !fake.undecodableFrames().isEmpty(); }, kWaitMs));
    QCOMPARE(fake.undecodableFrames(), QStringList{"not a frame"});

    socket.close();
    // Closing finishes in the event loop, so the signal has to be waited for before isValid() is
    // checked.
    QVERIFY(QTest::qWaitFor([&] { return disconnects == 1; }, kWaitMs));
    QVERIFY(!socket.isValid());
}

void TestStreamlabsTransport::attemptEndsOnce_data()
{
    // The admission mode is carried as an int and cast back to the enum in the test.
    QTest::addColumn<int>("admission");
    QTest::addColumn<bool>("listening");
    QTest::newRow("refused before the handshake") << int(FakeStreamlabsDesktop::Admission::Refuse) << true;
    QTest::newRow("never answered: the guard aborts") << int(FakeStreamlabsDesktop::Admission::Hang) << true;
    // Accept has no effect in this row, because the fake never listens. It only has to differ from
    // Hang, so that the test expects the socket error message.
    QTest::newRow("nothing listening") << int(FakeStreamlabsDesktop::Admission::Accept) << false;
}

// An attempt can end through a socket error or through the guard's timeout. Whichever comes first
// must be the only one reported, so the test counts the signals and keeps counting after the
// first.
void TestStreamlabsTransport::attemptEndsOnce()
{
    QFETCH(int, admission);
    QFETCH(bool, listening);
    quint16 port = 0;
    FakeStreamlabsDesktop fake;
    fake.setAdmission(FakeStreamlabsDesktop::Admission(admission));
    if (listening) {
        QVERIFY(fake.listen());
        port = fake.port();
    } else {
        // The probe borrows a free port from the system and gives it back at the end of this
        // block, which leaves a port number with no listener of this test behind it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // An announced message that never comes fails the test, so it may be announced only for the
    // rows that log it: the refused ones, and not the one where the guard aborts a silent attempt.
    // It has to stand before open().
    if (FakeStreamlabsDesktop::Admission(admission) != FakeStreamlabsDesktop::Admission::Hang)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QAbstractSocket::SocketError"));

    SockJsSocket socket;
    int connects = 0;
    int disconnects = 0;
    connect(&socket, &SockJsSocket::connected, this, [&] { ++connects; });
    connect(&socket, &SockJsSocket::disconnected, this, [&] { ++disconnects; });
    socket.open(QStringLiteral("127.0.0.1"), port);
    // Waits for more than zero and not for exactly one, so that two signals in quick succession
    // end the wait and then fail the exact count below.
    QVERIFY(QTest::qWaitFor([&] { return disconnects > 0; }, kWaitMs));
    // Well past the (scaled) guard: still one end, no connection.
    QTest::qWait(int(OrvClock::scaled(3 * SockJsSocket::kConnectTimeoutMs)));
    QCOMPARE(disconnects, 1);
    QCOMPARE(connects, 0);
    // One attempt seen by the fake shows that the socket does not try again on its own. Without a
    // listener the fake has nothing to count.
    if (listening)
        QCOMPARE(fake.attempts().size(), 1);
}

// The thread is busy elsewhere for twice the guard right after the attempt
// starts (as at the program's start): the handshake that follows still
// connects, since the guard counts the link's time, not the program's.
void TestStreamlabsTransport::busyThreadDoesNotCountAgainstTheGuard()
{
    FakeStreamlabsDesktop fake;
    QVERIFY(fake.listen());
    SockJsSocket socket;
    int connects = 0;
    int disconnects = 0;
    connect(&socket, &SockJsSocket::connected, this, [&] { ++connects; });
    connect(&socket, &SockJsSocket::disconnected, this, [&] { ++disconnects; });
    socket.open(QStringLiteral("127.0.0.1"), fake.port());
    // Sleeping keeps this thread's event loop from running, so neither network events nor timers
    // are handled. A guard that simply measured time since open() would be overdue when the loop
    // resumes and would abort a healthy attempt.
    QThread::msleep(quint64(OrvClock::scaled(2 * SockJsSocket::kConnectTimeoutMs)));
    // Either signal ends the wait, so a wrong disconnect shows up at once and not as a timeout.
    QVERIFY(QTest::qWaitFor([&] { return connects > 0 || disconnects > 0; }, kWaitMs));
    QCOMPARE(connects, 1);
    QCOMPARE(disconnects, 0);
    QVERIFY(socket.isValid());
    socket.close();
}

// Each row holds a built request and the method, resource and arguments expected in it; builders()
// checks the envelope that they all share.
void TestStreamlabsTransport::builders_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QJsonArray>("args");

    const StreamlabsApi api;
    QTest::newRow("auth") << api.makeAuthObject("T") << "auth" << "TcpServerService" << QJsonArray{"T"};
    QTest::newRow("model") << api.makeQueryModelObject() << "getModel" << "StreamingService" << QJsonArray{};
    QTest::newRow("toggle stream") << api.makeToggleStreamObject() << "toggleStreaming" << "StreamingService" << QJsonArray{};
    QTest::newRow("toggle record") << api.makeToggleRecordObject() << "toggleRecording" << "StreamingService" << QJsonArray{};
    QTest::newRow("scenes") << api.makeGetSceneListObject() << "getScenes" << "ScenesService" << QJsonArray{};
    QTest::newRow("active") << api.makeGetActiveSceneObject() << "activeSceneId" << "ScenesService" << QJsonArray{};
    QTest::newRow("set active") << api.makeSetActiveSceneObject("s1") << "makeSceneActive" << "ScenesService"
                                << QJsonArray{"s1"};
    // A single scene item is addressed by a resource text: the type name followed by a JSON array
    // of scene id, scene item id and source id. The flag is the only argument.
    QTest::newRow("visibility") << api.makeSetSourceVisibleObject("s1", "i1", "src1", true) << "setVisibility"
                                << R"(SceneItem["s1", "i1", "src1"])" << QJsonArray{true};
    QTest::newRow("visibility, awkward id") << api.makeSetSourceVisibleObject("s\"1\\", "i1", "src1", false)
                                            << "setVisibility" << R"(SceneItem["s\"1\\", "i1", "src1"])"
                                            << QJsonArray{false};
    QTest::newRow("collections") << api.makeGetCollectionListObject() << "collections" << "SceneCollectionsService"
                                 << QJsonArray{};
    QTest::newRow("schema") << api.makeGetCollectionSchemaObject() << "fetchSceneCollectionsSchema"
                            << "SceneCollectionsService" << QJsonArray{};
    // The scene id chooses the method: an empty one asks for all sources without arguments, while
    // "s1" in the next row asks for that scene's sources and passes the id on.
    QTest::newRow("all audio") << api.makeGetAudioListObject(QString()) << "getSources" << "AudioService" << QJsonArray{};
    QTest::newRow("scene audio") << api.makeGetAudioListObject("s1") << "getSourcesForScene" << "AudioService"
                                 << QJsonArray{"s1"};
    QTest::newRow("mute") << api.makeSetAudioMuteObject("A", true) << "setMuted" << R"(AudioSource["A"])"
                          << QJsonArray{true};
    // A subscription has the same shape as a call: the event's name stands as the method, and the
    // arguments are empty.
    QTest::newRow("stream change") << api.makeStreamStatusSubscription() << "streamingStatusChange" << "StreamingService"
                                   << QJsonArray{};
    QTest::newRow("record change") << api.makeRecordStatusSubscription() << "recordingStatusChange" << "StreamingService"
                                   << QJsonArray{};
    QTest::newRow("scene added") << api.makeSceneAddSubscription() << "sceneAdded" << "ScenesService" << QJsonArray{};
    QTest::newRow("scene removed") << api.makeSceneRemoveSubscription() << "sceneRemoved" << "ScenesService" << QJsonArray{};
    QTest::newRow("scene switched") << api.makeSceneSwitchSubscription() << "sceneSwitched" << "ScenesService" << QJsonArray{};
    QTest::newRow("item added") << api.makeSceneItemAddSubscription() << "itemAdded" << "ScenesService" << QJsonArray{};
    QTest::newRow("item removed") << api.makeSceneItemRemoveSubscription() << "itemRemoved" << "ScenesService" << QJsonArray{};
    QTest::newRow("item updated") << api.makeSceneItemUpdateSubscription() << "itemUpdated" << "ScenesService" << QJsonArray{};
    QTest::newRow("collection added") << api.makeCollectionAddSubscription() << "collectionAdded"
                                      << "SceneCollectionsService" << QJsonArray{};
    QTest::newRow("collection removed") << api.makeCollectionRemoveSubscription() << "collectionRemoved"
                                        << "SceneCollectionsService" << QJsonArray{};
    QTest::newRow("collection switched") << api.makeCollectionSwitchSubscription() << "collectionSwitched"
                                         << "SceneCollectionsService" << QJsonArray{};
    QTest::newRow("source added") << api.makeSourceAddSubscription() << "sourceAdded" << "SourcesService" << QJsonArray{};
    QTest::newRow("source removed") << api.makeSourceRemoveSubscription() << "sourceRemoved" << "SourcesService"
                                    << QJsonArray{};
    QTest::newRow("source updated") << api.makeSourceUpdateSubscription() << "sourceUpdated" << "SourcesService"
                                    << QJsonArray{};
    // The argument goes in as the number 5 and is stored as the text "5", unlike the booleans
    // above, which keep their type.
    QTest::newRow("number arg as text") << api.makeJsonRpcObject("m", api.makeArgsObject("R", 5)) << "m" << "R"
                                        << QJsonArray{"5"};
}

void TestStreamlabsTransport::builders()
{
    QFETCH(QJsonObject, request);
    QFETCH(QString, method);
    QFETCH(QString, resource);
    QFETCH(QJsonArray, args);
    QCOMPARE(request.value("jsonrpc").toString(), QStringLiteral("2.0"));
    // Builders leave the id out. A sender that wants to match an answer to its request has to add
    // one, as the request in socketAgainstFake carries id 7.
    QVERIFY(!request.contains("id"));
    QCOMPARE(request.value("method").toString(), method);
    const QJsonObject params = request.value("params").toObject();
    QCOMPARE(params.value("resource").toString(), resource);
    QCOMPARE(params.value("args").toArray(), args);
    // Resource and args are the only entries, so a stray extra parameter fails the row.
    QCOMPARE(params.size(), 2);
}

void TestStreamlabsTransport::recordReaders()
{
    // The record starts with values other than the defaults, to show that reading resets fields
    // which are absent or of the wrong type. "yes" is not a boolean, so visible goes from false
    // back to its default true; 1 is not one either, so locked is false.
    Source node;
    node.name = QStringLiteral("old");
    node.visible = false;
    fromJson(QJsonObject{{"visible", "yes"}, {"locked", 1}}, node);
    QVERIFY(node.name.isEmpty() && node.id.isEmpty() && node.sceneItemId.isEmpty());
    QVERIFY(node.visible && node.recordVisible && node.streamVisible);
    QVERIFY(!node.locked);

    QList<Scene> scenes;
    // Elements that are not objects are dropped: of the two entries only the second becomes a
    // scene.
    fromJson(QJsonArray{1, QJsonObject{{"id", "a"}}}, scenes);
    QCOMPARE(scenes.size(), 1);
    QCOMPARE(scenes.at(0).id, QStringLiteral("a"));

    Scene scene;
    scene.nodes.append(Source());
    fromJson(QJsonObject{{"id", "s"}}, scene);
    QCOMPARE(scene.nodes.size(), 1); // no "nodes": kept
    fromJson(QJsonObject{{"id", "s"}, {"nodes", "text"}}, scene);
    QCOMPARE(scene.nodes.size(), 0); // not an array: emptied

    CollectionSchema collection;
    collection.scenes.append(Scene());
    // Unlike the nodes of a scene, scenes of the wrong type leave the old list as it is, so the
    // one appended above survives, while the valid sources array is read.
    fromJson(QJsonObject{{"id", "c"}, {"scenes", "text"}, {"sources", QJsonArray{QJsonObject{{"channel", 3}}}}}, collection);
    QCOMPARE(collection.scenes.size(), 1);
    QCOMPARE(collection.sources.size(), 1);
    QCOMPARE(collection.sources.at(0).channel, 3);

    AudioSource audio;
    // Types are not converted: the number 4 does not become the id "4", and the text "true" does
    // not count as true.
    fromJson(QJsonObject{{"sourceId", 4}, {"muted", "true"}}, audio);
    QVERIFY(audio.sourceId.isEmpty());
    QVERIFY(!audio.muted);

    // Writers and readers agree.
    CollectionSchema full;
    full.id = QStringLiteral("c1");
    full.name = QStringLiteral("Main");
    Scene s;
    s.id = QStringLiteral("s1");
    Source item;
    item.sceneItemId = QStringLiteral("i1");
    // Both flags are set against their defaults, visible being true and locked false otherwise, so
    // a field lost on the way would show.
    item.visible = false;
    item.locked = true;
    s.nodes.append(item);
    full.scenes.append(s);
    full.sources.append(SourceSchema{QStringLiteral("src"), QStringLiteral("Mic"), QStringLiteral("wasapi"), 2});
    CollectionSchema back;
    fromJson(toJson(full), back);
    // Comparing the two JSON forms covers what the writer puts out. A field that it left out would
    // be missing on both sides, so the two flags are also checked directly.
    QCOMPARE(toJson(back), toJson(full));
    QCOMPARE(back.scenes.at(0).nodes.at(0).locked, true);
    QCOMPARE(back.scenes.at(0).nodes.at(0).visible, false);
}

void TestStreamlabsTransport::ledCommands_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("lit");
    QTest::newRow("stream live") << true << "live" << true;
    QTest::newRow("stream starting") << true << "starting" << true;
    // The status is matched with its exact case, so "Live" leaves the LED off.
    QTest::newRow("stream Live") << true << "Live" << false;
    QTest::newRow("stream offline") << true << "offline" << false;
    QTest::newRow("stream empty") << true << "" << false;
    QTest::newRow("record recording") << false << "recording" << true;
    // "starting" lights the LED for streaming only; for recording, the lit row is "recording".
    QTest::newRow("record starting") << false << "starting" << false;
    QTest::newRow("record empty") << false << "" << false;
}

void TestStreamlabsTransport::ledCommands()
{
    QFETCH(bool, stream);
    QFETCH(QString, status);
    QFETCH(bool, lit);
    const QJsonObject command = stream ? SlobsAgent::setStreamingLed(status) : SlobsAgent::setRecordingLed(status);
    // The whole object is compared, so an additional or missing key fails as well as a wrong
    // value.
    QCOMPARE(command, (QJsonObject{{"task", "remote.command.update.function.key.led.App.Control"},
                                   {"sender", ""},
                                   {"appName", "SLOBS"},
                                   {"functionName", stream ? "STREAM" : "RECORD"},
                                   {"status", lit}}));
}

void TestStreamlabsTransport::pushReaders()
{
    // The start values differ from those of a reset, so the two outcomes can be told apart: a
    // message with another task changes nothing, while one with the right task but no fields gives
    // false, false and -1.
    bool authorized = true;
    bool configured = true;
    int port = 5;
    SlobsAgent::fromAuthState(QJsonObject{{"task", "onQueryScenes"}}, authorized, configured, port);
    QVERIFY(authorized && configured);
    QCOMPARE(port, 5);
    SlobsAgent::fromAuthState(QJsonObject{{"task", "onStreamlabsAuthResult"}}, authorized, configured, port);
    QVERIFY(!authorized && !configured);
    QCOMPARE(port, -1);
    SlobsAgent::fromAuthState(SlobsAgent::toAuthState(true, true, 59650), authorized, configured, port);
    QVERIFY(authorized && configured);
    QCOMPARE(port, 59650);
    // QJsonObject returns its keys sorted, hence the alphabetical order here.
    QCOMPARE(SlobsAgent::toAuthState(false, true, 1).keys(), (QStringList{"authorized", "configured", "port", "task"}));

    // The same variable runs through all three reads. "kept" survives because the streaming reader
    // ignores a recording message; each matching reader then replaces it.
    QString status = QStringLiteral("kept");
    SlobsAgent::fromStreamingStatus(SlobsAgent::toRecordingStatus("recording"), status);
    QCOMPARE(status, QStringLiteral("kept"));
    SlobsAgent::fromStreamingStatus(SlobsAgent::toStreamingStatus("live"), status);
    QCOMPARE(status, QStringLiteral("live"));
    SlobsAgent::fromRecordingStatus(SlobsAgent::toRecordingStatus("recording"), status);
    QCOMPARE(status, QStringLiteral("recording"));

    // A null active id is written as an empty text, and an empty list still appears as an array,
    // so both keys are present.
    QCOMPARE(SlobsAgent::toSceneList({}, QString()), (QJsonObject{{"task", "onQueryScenes"}, {"activeId", ""}, {"list", QJsonArray{}}}));
    // Starts with one scene to show that a message of the right task without a list empties it,
    // while activeId is still read.
    QList<Scene> scenes{Scene()};
    QString activeId;
    SlobsAgent::fromSceneList(QJsonObject{{"task", "onQueryScenes"}, {"activeId", "s2"}}, scenes, activeId);
    QCOMPARE(activeId, QStringLiteral("s2"));
    QVERIFY(scenes.isEmpty());
    Scene one;
    one.id = QStringLiteral("s1");
    one.name = QStringLiteral("Main");
    SlobsAgent::fromSceneList(SlobsAgent::toSceneList({one}, "s1"), scenes, activeId);
    QCOMPARE(scenes.size(), 1);
    QCOMPARE(scenes.at(0).name, QStringLiteral("Main"));

    QList<AudioSource> sources;
    // An element that is no object still gives a record here, with default fields. The reader for
    // arrays of scenes in recordReaders drops such an element instead.
    SlobsAgent::fromAudioList(QJsonObject{{"task", "onQueryAudioList"}, {"list", QJsonArray{1}}}, sources);
    QCOMPARE(sources.size(), 1);
    QVERIFY(sources.at(0).sourceId.isEmpty() && sources.at(0).name.isEmpty() && !sources.at(0).muted);
    // The task is checked before the list: the empty list of a scene message leaves the one source
    // in place.
    SlobsAgent::fromAudioList(QJsonObject{{"task", "onQueryScenes"}, {"list", QJsonArray{}}}, sources);
    QCOMPARE(sources.size(), 1);

    QList<CollectionSchema> collections;
    CollectionSchema c;
    c.id = QStringLiteral("c1");
    // Entries with the same id are not merged, so both copies arrive.
    SlobsAgent::fromCollectionList(SlobsAgent::toCollectionList({c, c}), collections);
    QCOMPARE(collections.size(), 2);
    SlobsAgent::fromCollectionList(QJsonObject{{"task", "onQueryCollections"}, {"list", "x"}}, collections);
    QVERIFY(collections.isEmpty());
}

void TestStreamlabsTransport::agentMessages()
{
    RecordingServer server;
    // The secret travels in a header of the WebSocket handshake, so it has to be set before
    // connectRcc() opens the connection. It is stored in the proxy's shared instance and not in
    // the agent.
    KxVantorProxy::getInstance()->setSecret(QByteArrayLiteral("agent-test-secret"));
    SlobsAgent agent;
    QSignalSpy connected(&agent, &SlobsAgent::connected);
    agent.connectRcc(server.url());
    QVERIFY(connected.wait(kWaitMs));
    QCOMPARE(server.secretHeader, QByteArrayLiteral("agent-test-secret"));

    Source source;
    source.sceneId = QStringLiteral("s1");
    source.sceneItemId = QStringLiteral("i1");
    source.sourceId = QStringLiteral("src1");
    // This name and the false flag below must not show up in the frame: setSourceVisible takes the
    // three ids from the source, but the flag from its second argument, which is true.
    source.name = QStringLiteral("not sent");
    source.visible = false;

    const QString task = QStringLiteral("remote.command.slobs.service.task");
    // Pairs a call with the complete frame it must send. The lambdas only run in the loop below,
    // by reference to the agent and the source. One subject goes out under "subject", a list under
    // "subjects" with a different task.
    const QList<QPair<std::function<void()>, QJsonObject>> cases = {
        {[&] { agent.queryAuthState(); }, {{"task", task}, {"event", "queryAuthState"}}},
        {[&] { agent.refreshModel(); }, {{"task", task}, {"event", "refreshModel"}}},
        {[&] { agent.queryStreamingStatus(); }, {{"task", task}, {"event", "queryStreamingStatus"}}},
        {[&] { agent.queryRecordingStatus(); }, {{"task", task}, {"event", "queryRecordingStatus"}}},
        {[&] { agent.toggleStreaming(); }, {{"task", task}, {"event", "toggleStreamingStatus"}}},
        {[&] { agent.toggleRecording(); }, {{"task", task}, {"event", "toggleRecordingStatus"}}},
        {[&] { agent.refreshScenes(); }, {{"task", task}, {"event", "refreshScenes"}}},
        {[&] { agent.queryScenes(); }, {{"task", task}, {"event", "queryScenes"}}},
        {[&] { agent.setActiveScene("s9"); }, {{"task", task}, {"event", "setActiveScene"}, {"activeId", "s9"}}},
        {[&] { agent.setSourceVisible(source, true); },
         {{"task", task}, {"event", "setSourceVisible"}, {"sceneId", "s1"}, {"sceneItemId", "i1"}, {"sourceId", "src1"}, {"visible", true}}},
        {[&] { agent.setAudioMute("A", true); }, {{"task", task}, {"event", "setAudioMute"}, {"sourceId", "A"}, {"muted", true}}},
        {[&] { agent.refreshCollections(); }, {{"task", task}, {"event", "refreshCollections"}}},
        {[&] { agent.queryCollections(); }, {{"task", task}, {"event", "queryCollections"}}},
        {[&] { agent.refreshAudioList("s1"); }, {{"task", task}, {"event", "refreshAudioList"}, {"sceneId", "s1"}}},
        {[&] { agent.queryAudioList(); }, {{"task", task}, {"event", "queryAudioList"}}},
        {[&] { agent.showSettingsLogin(); }, {{"task", "LaunchSettingPage"}, {"params", QJsonObject{{"page", 7}}}}},
        {[&] { agent.subscribe(QStringLiteral("remote.subject.streamlabs.response"), "id1", "cat"); },
         {{"task", "remote.command.subscribe.subject"}, {"subject", "remote.subject.streamlabs.response"}, {"id", "id1"}, {"category", "cat"}}},
        {[&] { agent.subscribe(QStringList{"a", "b"}, "id1", "cat"); },
         {{"task", "remote.command.subscribe.subjects"}, {"subjects", QJsonArray{"a", "b"}}, {"id", "id1"}, {"category", "cat"}}},
    };
    for (const auto& [call, expected] : cases) {
        // Each call's frame is awaited before the next call, so a frame cannot be credited to the
        // wrong one. Frames are compared as parsed objects, which makes the order of keys
        // irrelevant.
        const qsizetype before = server.frames.size();
        call();
        QVERIFY(QTest::qWaitFor([&] { return server.frames.size() == before + 1; }, kWaitMs));
        QCOMPARE(QJsonDocument::fromJson(server.frames.last().toUtf8()).object(), expected);
    }
}

void TestStreamlabsTransport::agentDispatch()
{
    RecordingServer server;
    SlobsAgent agent;
    QSignalSpy connected(&agent, &SlobsAgent::connected);
    QSignalSpy disconnected(&agent, &SlobsAgent::disconnected);
    QStringList calls;
    // A later registration for the same task replaces the earlier one, so "first" must never be
    // recorded.
    agent.addRccEventHandler("push", [&](const QJsonObject&) { calls.append("first"); });
    // Replaces itself while it runs, so the agent has to keep the running handler alive until it
    // returns; otherwise the closure would be destroyed during its own call.
    agent.addRccEventHandler("push", [&](const QJsonObject& m) {
        calls.append("second:" + m.value("n").toString());
        // A handler may replace handlers while it runs.
        agent.addRccEventHandler("push", [&](const QJsonObject&) { calls.append("third"); });
    });
    // Calling an empty std::function throws, so the dispatch has to skip a null handler when the
    // message with the task "empty" arrives.
    agent.addRccEventHandler("empty", nullptr);
    agent.connectRcc(server.url());
    QVERIFY(connected.wait(kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return server.client != nullptr; }, kWaitMs));

    // Each ignoreMessage accounts for one message, hence two of them: one for "[]", which is valid
    // JSON but no object, and one for the text that does not parse.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^\[SlobsAgent\] Content was broken)"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^\[SlobsAgent\] Content was broken)"));
    server.client->sendTextMessage("[]");
    server.client->sendTextMessage("{not json");
    server.client->sendTextMessage(R"({"task":"unknown"})");
    server.client->sendTextMessage(R"({"task":"empty"})");
    // The first push reaches the second handler, which records "second:1" and installs the third.
    // The next push therefore records "third", which does not include n.
    server.client->sendTextMessage(R"({"task":"push","n":"1"})");
    server.client->sendTextMessage(R"({"task":"push","n":"2"})");
    // Frames arrive in the order sent, so once both pushes have been counted, the four messages
    // before them have been handled too and added nothing.
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 2; }, kWaitMs));
    QCOMPARE(calls, (QStringList{"second:1", "third"}));

    // The server going away is reported and nothing else happens.
    server.client->close();
    QVERIFY(disconnected.wait(kWaitMs));
    // Disconnecting and sending after the link is gone must simply return. No value is checked
    // afterwards; reaching the end of the test is the check.
    agent.disconnectRcc();
    agent.sendRccEvent(QJsonObject{{"task", "after"}});
}

// Supplies main(). The moc output is included after it because the test class, with its Q_OBJECT,
// is defined in this source file and not in a header.
QTEST_MAIN(TestStreamlabsTransport)
#include "tst_streamlabs_transport.moc"
