// The ePTZ engine client and the camera service against the loopback fake
// engine's "/Optivo" endpoint: start-up exchange, retries, switching a
// camera, the mode read-back, image pacing, bad frames, and the service's
// handlers and pushes on a recording command router.

#include "RecordingRouter.h"

#include "eptz/KxPluginDelegateOptivoEptz.h"
#include "eptz/OptivoEptzClient.h"
#include "eptz/OptivoEptzStateManager.h"
#include "eptz/OptivoService.h"

#include "FakeOptivoEngine.h"
#include "remote/RemoteCommandController.h"
#include "TestHome.h"

#include "CloudServiceUrlManager.h"
#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "StoreWrites.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <algorithm>
#include <memory>

using namespace Optivo::ePTZ;

namespace {

// Keeps arrival order and repeats, so callers can compare a run of frames exactly or count how
// often one request was sent.
QStringList types(const QList<FakeOptivoEngine::Frame>& frames)
{
    QStringList out;
    for (const auto& f : frames)
        out.append(f.requestType());
    return out;
}

} // namespace

// Client, service and fake engine share the test's thread, so nothing arrives unless the event
// loop runs. The tests therefore wait with QTRY_*, QSignalSpy::wait() or qWait(); a blocking sleep
// would stall both ends. Qt Test calls init() and cleanup() around each test function and each
// data row, so every row starts with a fresh engine.
class TestOptivoEptz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startUpExchange();
    void noEngineRetriesEvery5s();
    void switching_data();
    void switching();
    void unknownOrUnsupportedCameraSendsNothing();
    void modeReadBackAndFolding();
    void toggleOfAnUnreadCameraReadsItsStateFirst();
    void imagesArePaced();
    void badFramesChangeNothing_data();
    void badFramesChangeNothing();
    void linkLossDropsRecords();
    void serviceHandlersAndPushes();
    void delegateThroughCommandServer();
    void delegateFramesBothWays();

private:
    // A client linked to the fake with camera c1 known and its support in.
    std::unique_ptr<OptivoEptzClient> readyClient();

    // Made in init() and destroyed in cleanup(). The clients and services are locals of the test
    // functions, so they are gone before the engine is.
    std::unique_ptr<FakeOptivoEngine> m_engine;
};

// Runs once, ahead of the first init(), so the temporary home is in place before a test stores a
// camera image.
void TestOptivoEptz::initTestCase()
{
    useTemporaryHome();
}

// The scale shortens the waits that go through OrvClock: the 5 s retry becomes 5000 x 0.02 = 100
// ms.
void TestOptivoEptz::init()
{
    OrvClock::setScale(0.02);
    m_engine = std::make_unique<FakeOptivoEngine>();
    QVERIFY(m_engine->listen());
    FakeOptivoEngine::Camera c1;
    c1.id = QStringLiteral("c1");
    c1.name = QStringLiteral("Cam One");
    m_engine->setCameras({c1});
    // OptivoService::init() takes no URL, so the service tests reach the fake through these
    // settings. The struct is read, changed in one field and written back, which leaves the other
    // hosts as they were.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = m_engine->url();
    CloudServiceUrlManager::setSettings(hosts);
}

void TestOptivoEptz::cleanup()
{
    m_engine.reset();
    // The scale is global to the process, so it goes back to real time after each test.
    OrvClock::setScale(1.0);
}

// Returns null when the support signal does not come within 4 s. A QVERIFY here would leave just
// this helper and not the test, so each caller checks the pointer itself. On return the device
// check may still be sending requests, which is why callers wait a little before they start
// counting frames.
std::unique_ptr<OptivoEptzClient> TestOptivoEptz::readyClient()
{
    auto client = std::make_unique<OptivoEptzClient>();
    // The spy has to exist before init(), or a signal sent early would be missed.
    QSignalSpy support(client.get(), &OptivoEptzClient::deviceEptzSupport);
    client->init(m_engine->url());
    if (!support.wait(4000))
        return nullptr;
    return client;
}

void TestOptivoEptz::startUpExchange()
{
    OptivoEptzClient client;
    QSignalSpy connected(&client, &OptivoEptzClient::optivoSocketConnectChanged);
    QSignalSpy ar(&client, &OptivoEptzClient::optivoArModeChanged);
    QSignalSpy devices(&client, &OptivoEptzClient::deviceListChanged);
    qint64 opened = -1; // the engine's clock when it accepted the link
    // Connected before init() so the first link is not missed. Only the first time is kept; a
    // later link would otherwise move the base of the 20 ms check below.
    connect(m_engine.get(), &FakeOptivoEngine::linkOpened, this, [&] {
        if (opened < 0)
            opened = m_engine->now();
    });
    client.init(m_engine->url());
    // The AR mode is the last thing waited for here. The checks below then read the signals and
    // frames already collected, without waiting again.
    QVERIFY(ar.wait(3000));
    QCOMPARE(client.url().path(), QStringLiteral("/Optivo"));
    QCOMPARE(connected.size(), 1);
    QCOMPARE(connected.first().first().toJsonObject().value("connect").toBool(), true);
    QVERIFY(client.hasInitialized());
    const auto frames = m_engine->eptzRequests();
    QVERIFY(frames.size() >= 3);
    QCOMPARE(types(frames.mid(0, 3)), (QStringList{"getDeviceList", "isOptivoGraphRunning", "currentProfileMode"}));
    // Ids count up from 1000000, one per request, and travel as text: toString() would give an
    // empty string for a JSON number.
    QCOMPARE(frames[0].object.value("message-id").toString(), QStringLiteral("1000000"));
    QCOMPARE(frames[1].object.value("message-id").toString(), QStringLiteral("1000001"));
    QCOMPARE(frames[2].object.value("message-id").toString(), QStringLiteral("1000002"));
    // The client is linked after the engine accepted it, and asks for the
    // profile mode 20 ms after that. (The gap between two arrivals says
    // less: the engine, on this thread too, may take a frame late and the
    // next one at once.)
    QVERIFY(opened >= 0);
    // 19 instead of 20 leaves 1 ms for the rounding of the two clock readings.
    QVERIFY2(frames[2].atMs - opened >= 19, qPrintable(QString::number(frames[2].atMs - opened)));
    // Compact JSON on this endpoint.
    QVERIFY(!frames[0].text.contains(QLatin1Char('\n')));
    QCOMPARE(ar.first().first().toJsonObject().value("arMode").toBool(), false);
    QCOMPARE(devices.size(), 1);
    QCOMPARE(client.getDeviceList().size(), 1);
    QCOMPARE(client.getConnectParams("A"), (QJsonObject{{"pluginId", "A"}, {"connect", true}}));
}

// The engine comes back on its old port but refuses the links, so each try of the client is seen
// and timed while none succeeds.
void TestOptivoEptz::noEngineRetriesEvery5s()
{
    // Read before stop(), because the same port is needed again for listen() below.
    const QString url = m_engine->url();
    m_engine->stop();
    OptivoEptzClient client;
    QSignalSpy connected(&client, &OptivoEptzClient::optivoSocketConnectChanged);
    // An expected message that never comes fails the test, so these two lines also demand that the
    // client logs the socket error and the retry. Both are debug messages, hence the filter rule
    // that switches the category on; the empty rule set after the wait takes it off again.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[OptivoEptzClient\\]\\[socket error\\]"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[OptivoEptzClient\\]\\[m_retryTimer timeout\\]\\[url\\]"));
    QLoggingCategory::setFilterRules(QStringLiteral("orv.optivo.debug=true"));
    m_engine->setRefuseConnections(true);
    QVERIFY(m_engine->listen(QUrl(url).port()));
    client.init(url);
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->attempts().size() >= 4, 5000);
    QLoggingCategory::setFilterRules(QString());
    // Four or more failed tries, yet one signal: the lost state is reported once and not repeated
    // with each retry.
    QCOMPARE(connected.size(), 1);
    QCOMPARE(connected.first().first().toJsonObject().value("connect").toBool(), false);
    QVERIFY(!client.hasInitialized());
    const QList<qint64> at = m_engine->attempts();
    // Four attempts give three gaps, and each must last the scaled 5 s, less 5 ms for timer
    // jitter. There is no upper limit, so a slow machine does not fail this.
    for (int i = 1; i < at.size(); ++i)
        QVERIFY2(at[i] - at[i - 1] >= OrvClock::scaled(5000) - 5, qPrintable(QString::number(at[i] - at[i - 1])));
    QCOMPARE(client.getConnectParams("A").value("connect").toBool(), false);
}

// The "after" column lists the requests expected behind setCurrentDevice, written as
// "request:value". Option 0 toggles, 1 switches on and 2 switches off; "enabled" is the state the
// caller believes the camera has, and in these rows it matters to the toggle. "idsSkipped" counts
// message ids used up without a frame being sent.
void TestOptivoEptz::switching_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("idsSkipped");
    // The caller says the camera is on, so the toggle sends false. Mode and preset still follow,
    // unlike in the plain "off" row, which sends the enable request alone.
    QTest::newRow("toggle off, preset 3") << 3 << 0 << true
                                         << QStringList{"setEnableEptz:false", "setEptzMode:manual", "setEptzPresetIndex:3"}
                                         << 0;
    QTest::newRow("off, auto framing") << 100 << 2 << false << QStringList{"setEnableEptz:false"} << 0;
    QTest::newRow("on, manual") << 0 << 1 << false << QStringList{"setEnableEptz:true"} << 0;
    // Option 7 is none of the three switches: no setEnableEptz goes out, but its id is still
    // consumed, so setEptzMode carries an id one higher.
    QTest::newRow("option 7, auto framing") << 100 << 7 << false << QStringList{"setEptzMode:autoframing"} << 1;
}

void TestOptivoEptz::switching()
{
    QFETCH(int, mode);
    QFETCH(int, option);
    QFETCH(bool, enabled);
    QFETCH(QStringList, after);
    QFETCH(int, idsSkipped);
    auto client = readyClient();
    QVERIFY(client);
    // Lets the rest of the device check pass. Its requests would otherwise land behind "from" and
    // shift the ids compared at the end.
    QTest::qWait(50);
    const int from = m_engine->frameCount();
    // Looks at the coming id without taking it: the selection sent next uses this very number.
    const int firstId = client->nextMessageId();
    const qint64 start = m_engine->now();
    client->manipulateOptivo("c1", static_cast<Mode>(mode), static_cast<SwitchOption>(option), enabled);
    // Evaluated afresh at each poll. The "set" prefix leaves out getCurrentDevice and the
    // read-backs, which come in between and are not part of the expected list.
    const auto sets = [&] {
        QList<FakeOptivoEngine::Frame> out;
        for (const auto& f : m_engine->framesFrom(from)) {
            if (f.requestType().startsWith(QLatin1String("set")))
                out.append(f);
        }
        return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sets().size() >= 1 + after.size(), 3000);
    // The poll above stops as soon as enough frames are there. This extra wait gives a surplus
    // request time to show up, so the exact count after it means something.
    QTest::qWait(100);
    const QList<FakeOptivoEngine::Frame> sent = sets();
    QCOMPARE(sent.size(), 1 + after.size());
    QCOMPARE(sent[0].requestType(), QStringLiteral("setCurrentDevice"));
    QCOMPARE(sent[0].object.value("id").toString(), QStringLiteral("c1"));
    // Sent half a second after the selection, which goes out at once.
    QVERIFY2(sent[1].atMs - start >= 495, qPrintable(QString::number(sent[1].atMs - start)));
    QStringList got;
    for (int i = 1; i < sent.size(); ++i) {
        const QJsonObject o = sent[i].object;
        QString value;
        // Rebuilds the "request:value" form of the data table. Each request carries one of the
        // keys enable, mode or index, and the key decides how the value is read.
        if (o.contains("enable"))
            value = o.value("enable").toBool() ? "true" : "false";
        else if (o.contains("mode"))
            value = o.value("mode").toString();
        else
            value = QString::number(o.value("index").toInt());
        got.append(sent[i].requestType() + ':' + value);
    }
    QCOMPARE(got, after);
    // The selection's id, then the question which camera is current, then
    // the switch's.
    const QList<FakeOptivoEngine::Frame> asked = m_engine->framesFrom(from);
    const auto question = std::find_if(asked.cbegin(), asked.cend(), [](const FakeOptivoEngine::Frame& f) {
        return f.requestType() == QLatin1String("getCurrentDevice");
    });
    QVERIFY(question != asked.cend());
    QCOMPARE(question->object.value("message-id").toString().toInt(), firstId + 1);
    QVERIFY(question->atMs <= sent[1].atMs);
    // With firstId N, the selection has N, the question N + 1 and the first switch request N + 2.
    // In the option 7 row it is N + 3, because one id was skipped.
    QCOMPARE(sent[1].object.value("message-id").toString().toInt(), firstId + 2 + idsSkipped);
}

void TestOptivoEptz::unknownOrUnsupportedCameraSendsNothing()
{
    auto client = readyClient();
    QVERIFY(client);
    QTest::qWait(50);
    const int from = m_engine->frameCount();
    // ignoreMessage() covers one occurrence, so it is repeated for the empty id, which is turned
    // down like the unknown one.
    QTest::ignoreMessage(QtWarningMsg, "[OptivoEptzClient][manipulateOptivo][Not in current deviceList return]");
    client->manipulateOptivo("c9", Preset1, On, false);
    QTest::ignoreMessage(QtWarningMsg, "[OptivoEptzClient][manipulateOptivo][Not in current deviceList return]");
    client->manipulateOptivo("", Preset1, On, false);
    // Replaces what the engine reported for c1. The "osd" entry is true and still does not count
    // as ePTZ support: the call below is turned down as "all false".
    client->stateManager()->addDeviceSupportOption("c1", QJsonObject{{"zc66aiframing", false}, {"osd", true}});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("all false return"));
    client->manipulateOptivo("c1", Preset1, On, false);
    // Longer than the half second between a selection and its switch, so a switch sent late would
    // be caught too. The zero count also rules out the selection itself.
    QTest::qWait(600);
    QCOMPARE(m_engine->framesFrom(from).size(), 0);
}

void TestOptivoEptz::modeReadBackAndFolding()
{
    auto client = readyClient();
    QVERIFY(client);
    QSignalSpy enable(client.get(), &OptivoEptzClient::deviceEptzEnable);
    QTRY_VERIFY_WITH_TIMEOUT(enable.size() >= 1, 2000); // the device check's getEptzMode
    // Drops the device check's signal, so the wait after the switch ends on a new one.
    enable.clear();
    QTest::qWait(50);
    const int from = m_engine->frameCount();
    client->manipulateOptivo("c1", Preset4, On, false);
    QTRY_VERIFY_WITH_TIMEOUT(enable.size() >= 1, 3000);
    QTest::qWait(100);
    // Three close changes, one read-back.
    QCOMPARE(types(m_engine->framesFrom(from)).count("getEptzMode"), 1);
    QCOMPARE(types(m_engine->framesFrom(from)).count("getEptzPresetIndex"), 1);
    const QJsonObject last = enable.last().first().toJsonObject();
    // Preset4 comes back as mode 4: the preset number read from the engine becomes the mode when
    // the camera is in manual mode.
    QCOMPARE(last, (QJsonObject{{"deviceId", "c1"}, {"enable", true}, {"mode", 4}}));
    QCOMPARE(client->getEptzEnableParams("P", "c1"),
             (QJsonObject{{"pluginId", "P"}, {"deviceId", "c1"}, {"mode", 4}, {"enable", true}}));
}

// The engine refused to say the camera's ePTZ state: a toggle pressed then
// (the action, knowing nothing, calls it off) reads the state in its turn
// with the camera and switches it the other way from what the engine says;
// with no answer in time it is not done and switches nothing.
void TestOptivoEptz::toggleOfAnUnreadCameraReadsItsStateFirst()
{
    FakeOptivoEngine::Camera c1 = m_engine->cameras().first();
    // The engine's camera is really on with preset 3, while the client, whose first read is
    // refused, will report it as off. The refusal must be set before init(), since the device
    // check asks right after linking.
    c1.eptzEnabled = true;
    c1.eptzMode = QStringLiteral("manual");
    c1.eptzPreset = 3;
    m_engine->setCameras({c1});
    m_engine->setAnswer("getEptzMode", FakeOptivoEngine::Answer::Error);
    auto client = std::make_unique<OptivoEptzClient>();
    QSignalSpy enable(client.get(), &OptivoEptzClient::deviceEptzEnable);
    client->init(m_engine->url());
    // The device check's answer: an error.
    QTRY_VERIFY_WITH_TIMEOUT(enable.size() >= 1, 5000);
    QCOMPARE(enable.last().first().toJsonObject().value("enable").toBool(), false);
    m_engine->setAnswer("getEptzMode", FakeOptivoEngine::Answer::Ok);

    QSignalSpy outcome(client.get(), &OptivoEptzClient::eptzSwitchOutcome);
    int from = m_engine->frameCount();
    // The caller passes false, so a client relying on that would send "on". The engine says the
    // camera is on, so the right outcome is a single "off".
    client->manipulateOptivo("c1", Preset3, Toggle, false, "P");
    QTRY_VERIFY_WITH_TIMEOUT(!outcome.isEmpty(), 5000);
    QVERIFY(outcome.first().first().toJsonObject().value("done").toBool());
    QStringList switched;
    for (const auto& f : m_engine->framesFrom(from))
        if (f.requestType() == QLatin1String("setEnableEptz"))
            switched << (f.object.value("enable").toBool() ? "on" : "off");
    QCOMPARE(switched, QStringList{"off"});
    QVERIFY(!types(m_engine->framesFrom(from)).filter("getEptzMode").isEmpty());

    // A change event whose read-back the engine refuses: not known again.
    // Then the engine stays silent.
    QTRY_VERIFY_WITH_TIMEOUT(client->stateManager()->isRecordingEnabled("c1"), 5000);
    m_engine->setAnswer("getEptzMode", FakeOptivoEngine::Answer::Error);
    m_engine->sendEptzEvent({{"event-type", "eptzParamChange"}, {"id", "c1"}});
    QTRY_VERIFY_WITH_TIMEOUT(!client->stateManager()->isRecordingEnabled("c1"), 5000);
    // Set after the record is gone, so the next toggle has to ask the engine and gets no answer at
    // all.
    m_engine->setAnswer("getEptzMode", FakeOptivoEngine::Answer::Silent);
    // Cleared so that first() below is the outcome of the second toggle.
    outcome.clear();
    from = m_engine->frameCount();
    client->manipulateOptivo("c1", Preset3, Toggle, false, "P");
    QTRY_VERIFY_WITH_TIMEOUT(!outcome.isEmpty(), 10000);
    QCOMPARE(outcome.first().first().toJsonObject().value("done").toBool(), false);
    QCOMPARE(outcome.first().first().toJsonObject().value("reason").toString(),
             QStringLiteral("the engine did not say the camera's ePTZ state in time"));
    // The pattern matches setEnableEptz, setEptzMode and setEptzPresetIndex, but not
    // setCurrentDevice, since selecting the camera is not a switch.
    QVERIFY(types(m_engine->framesFrom(from)).filter(QRegularExpression("^setE")).isEmpty());
}

void TestOptivoEptz::imagesArePaced()
{
    auto client = readyClient();
    QVERIFY(client);
    QSignalSpy images(client.get(), &OptivoEptzClient::eptzImageReceived);
    QTest::qWait(50);
    const int from = m_engine->frameCount();
    const qint64 start = m_engine->now();
    // What a tick of the state manager's image timer asks for.
    emit client->stateManager()->notifyImageTimerTimeout(
        QJsonObject{{"deviceId", "c1"}, {"updatePresetIndexs", QJsonArray{1, 2, 3}}});
    // The thread serves meanwhile: a timer of ours runs between the steps.
    bool served = false;
    // Four frames are expected in all, one updateEptzImage and three getEptzImage. Fewer than four
    // after 5 ms shows the pacing yields to the event loop; had the client slept between its
    // requests, this timer would have run after the last of them.
    QTimer::singleShot(5, this, [&] { served = m_engine->framesFrom(from).size() < 4; });
    QTRY_COMPARE_WITH_TIMEOUT(images.size(), 3, 3000);
    QVERIFY(served);
    QList<FakeOptivoEngine::Frame> gets;
    for (const auto& f : m_engine->framesFrom(from)) {
        if (f.requestType() == QLatin1String("getEptzImage"))
            gets.append(f);
    }
    QCOMPARE(types(m_engine->framesFrom(from)).first(), QStringLiteral("updateEptzImage"));
    QCOMPARE(gets.size(), 3);
    // The n-th is sent 20 ms x n after the tick at the earliest. (The gap
    // between two arrivals says less: the engine, on this thread too, may
    // take a frame late and the next one at once.)
    for (int i = 1; i < gets.size(); ++i)
        QVERIFY2(gets[i].atMs - start >= 19 * i, qPrintable(QString::number(gets[i].atMs - start)));
    const QJsonObject first = images.first().first().toJsonObject();
    QCOMPARE(first.value("presetIndex").toInt(), 1);
    QVERIFY(StoreWrites::fileExists(first.value("storedPath").toString()));
    // The path in the signal and the one the state manager keeps for c1, preset 1 must agree, as
    // later readers look the image up there.
    QCOMPARE(client->stateManager()->getStoredImagePath("c1", 1), first.value("storedPath").toString());
}

// The rows cover text that is no JSON object, replies that match no open request, and events that
// are unknown or name no camera.
void TestOptivoEptz::badFramesChangeNothing_data()
{
    QTest::addColumn<QString>("frame");
    QTest::newRow("not json") << "{{";
    QTest::newRow("array") << "[1,2]";
    QTest::newRow("empty object") << "{}";
    QTest::newRow("unknown id") << R"({"status":"ok","message-id":42,"devices":[]})";
    QTest::newRow("id as text") << R"({"status":"ok","message-id":"1000000","devices":[]})";
    QTest::newRow("unknown event") << R"({"event-type":"somethingElse","id":"c1"})";
    QTest::newRow("event without id") << R"({"event-type":"eptzParamChange"})";
}

void TestOptivoEptz::badFramesChangeNothing()
{
    QFETCH(QString, frame);
    // Never linked: the frame is handed straight to the slot. No request is open, so even the text
    // id 1000000, the first one a client would use, has nothing to match.
    OptivoEptzClient client;
    QSignalSpy devices(&client, &OptivoEptzClient::deviceListChanged);
    QSignalSpy enable(&client, &OptivoEptzClient::deviceEptzEnable);
    client.onMessageReceived(frame);
    QTest::qWait(20);
    QCOMPARE(devices.size(), 0);
    QCOMPARE(enable.size(), 0);
    QCOMPARE(client.pendingRequests(), 0);
    // The counter still at its start shows that no request was even attempted, for instance a
    // read-back for the event without an id.
    QCOMPARE(client.nextMessageId(), 1000000);
}

void TestOptivoEptz::linkLossDropsRecords()
{
    auto client = readyClient();
    QVERIFY(client);
    // With no answer coming, the read-back started by the event stays open, so there is a record
    // for the link loss to drop.
    m_engine->setAnswer("getEptzMode", FakeOptivoEngine::Answer::Silent);
    m_engine->sendEptzEvent({{"event-type", "eptzParamChange"}, {"id", "c1"}});
    QTRY_VERIFY_WITH_TIMEOUT(client->pendingRequests() >= 1, 2000);
    // Created after the link is up, so the first signal it holds is the loss.
    QSignalSpy connected(client.get(), &OptivoEptzClient::optivoSocketConnectChanged);
    m_engine->closeAllLinks();
    QVERIFY(connected.wait(2000));
    QCOMPARE(connected.first().first().toJsonObject().value("connect").toBool(), false);
    QCOMPARE(client->pendingRequests(), 0);
    // And it comes back on its own.
    QVERIFY(connected.wait(3000));
    // The retry is scaled to about 100 ms, well inside the 3 s allowed.
    QCOMPARE(connected.last().first().toJsonObject().value("connect").toBool(), true);
}

void TestOptivoEptz::serviceHandlersAndPushes()
{
    // A socket pair: the handlers answer on the server side.
    QWebSocketServer server(QStringLiteral("t"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QWebSocket peer;
    QSignalSpy pending(&server, &QWebSocketServer::newConnection);
    peer.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
    QVERIFY(pending.wait(2000));
    // The server is the socket's QObject parent as well. Declared after the server, the pointer
    // deletes the socket first, which also takes it off the server's list of children, so it is
    // not deleted twice.
    std::unique_ptr<QWebSocket> side(server.nextPendingConnection());
    QStringList replies;
    connect(&peer, &QWebSocket::textMessageReceived, this, [&](const QString& t) { replies.append(t); });

    RecordingRouter router;
    OptivoService service;
    service.init(&router);
    QCOMPARE(router.handlers.size(), 9);
    QVERIFY(service.client());
    // Registering the handlers makes the client but does not connect it; the first connect-state
    // query does that.
    QVERIFY(!service.client()->hasInitialized());

    // Undefined leaves the "params" key out altogether, which differs from passing an empty
    // object; both forms are used below.
    const auto ask = [&](const QString& task, const QJsonValue& params = QJsonValue::Undefined) {
        QJsonObject m{{"task", task}};
        if (!params.isUndefined())
            m.insert("params", params);
        // Inside a lambda a failed QVERIFY records the failure and leaves just the lambda; the
        // test itself goes on.
        QVERIFY(router.call(*side, m));
    };
    // Before the first connection: no reply, the link starts.
    ask("remote.command.query.optivo.connect.state", QJsonObject{{"pluginId", "A"}});
    QTRY_VERIFY_WITH_TIMEOUT(service.client()->hasInitialized(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!router.pushes.isEmpty(), 1000);
    QCOMPARE(router.pushes.first().first, QStringLiteral("remote.subject.optivo.eptz"));
    QCOMPARE(router.pushes.first().second,
             (QJsonObject{{"task", "remote.command.update.optivo.connected"}, {"params", QJsonObject{{"connect", true}}}}));
    QVERIFY(replies.isEmpty());

    ask("remote.command.query.optivo.connect.state", QJsonObject{{"pluginId", "A"}});
    ask("remote.command.query.optivo.connect.state"); // no params: no reply
    ask("remote.command.query.optivo.devicelist");
    // Has params but no pluginId, and gets no reply. Of the four queries two are answered, the
    // first and the device list, which is why replies[1] is the list.
    ask("remote.command.query.optivo.graphrunning.state", QJsonObject{});
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 2000);
    QCOMPARE(QJsonDocument::fromJson(replies[0].toUtf8()).object(),
             (QJsonObject{{"task", "remote.command.update.optivo.connected"},
                          {"params", QJsonObject{{"pluginId", "A"}, {"connect", true}}}}));
    const QJsonObject list = QJsonDocument::fromJson(replies[1].toUtf8()).object();
    QCOMPARE(list.value("task").toString(), QStringLiteral("remote.command.update.optivo.devicelist"));
    QVERIFY(list.value("params").isArray());

    service.deinit();
    QVERIFY(router.handlers.isEmpty());
    QVERIFY(!service.client());
    const int pushes = router.pushes.size();
    // Sent after deinit() with the push count taken before, so a client still alive behind the
    // service would show up as one more push.
    m_engine->sendEptzEvent({{"event-type", "graphStateChange"}, {"isRunning", false}});
    QTest::qWait(50);
    QCOMPARE(router.pushes.size(), pushes);

    OptivoService orphan;
    // Without a router the service logs the error and makes no client, and deinit() has to cope
    // with that state.
    QTest::ignoreMessage(QtCriticalMsg, "OptivoService::init NO RCC connection!!");
    orphan.init(nullptr);
    QVERIFY(!orphan.client());
    orphan.deinit();
}

// The action's channel on the application's real command server with the
// camera service registered on it and the fake engine behind.
void TestOptivoEptz::delegateThroughCommandServer()
{
    RemoteCommandController server;
    QVERIFY(server.init());
    OptivoService service;
    service.init(&server);

    KxPluginDelegateOptivoEptz delegate;
    QList<QJsonObject> got;
    connect(&delegate, &IPluginDelegate::response, this, [&](const QJsonObject& o) { got.append(o); });
    delegate.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(!got.isEmpty(), 3000);
    QCOMPARE(got.first(), (QJsonObject{{"task", "remote.command.register.to.server"}, {"success", true}}));

    delegate.subscribeSubjects({QStringLiteral("remote.subject.optivo.eptz")});
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, 2000);
    QCOMPARE(got[1], (QJsonObject{{"task", "remote.command.subscribe.subjects"},
                                  {"success", QJsonObject{{"result", true}}}}));
    // The first connect-state query starts the link; its state comes as a push.
    delegate.queryConnectState(QJsonObject{{"pluginId", "A"}});
    // Returns the first message with that task, or an empty object when there is none, so the
    // polls can test isEmpty().
    const auto findTask = [&](const QString& task) {
        for (const QJsonObject& o : std::as_const(got)) {
            if (o.value("task").toString() == task)
                return o;
        }
        return QJsonObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!findTask("remote.command.update.optivo.connected").isEmpty(), 3000);
    QCOMPARE(findTask("remote.command.update.optivo.connected").value("params").toObject(),
             (QJsonObject{{"connect", true}}));
    // The camera's support arrives after the device check.
    QTRY_VERIFY_WITH_TIMEOUT(!findTask("remote.command.update.optivo.eptz.support").isEmpty(), 4000);
    // Forgets the messages so far, so the answer to the second query is counted from zero.
    got.clear();
    delegate.queryConnectState(QJsonObject{{"pluginId", "A"}});
    // One answer (the pushes of the device check may still come beside it).
    const auto answers = [&] {
        // Compares the whole params object. A push has "connect" alone while an answer also names
        // the plugin, so pushes arriving meanwhile are not counted.
        int n = 0;
        for (const QJsonObject& o : std::as_const(got))
            n += o.value("params").toObject() == QJsonObject{{"pluginId", "A"}, {"connect", true}};
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(answers(), 1, 2000);

    const int from = m_engine->frameCount();
    delegate.manipulateEptz(
        QJsonObject{{"pluginId", "A"}, {"deviceId", "c1"}, {"option", 0}, {"mode", 3}, {"currentEnabled", false}});
    QTRY_VERIFY_WITH_TIMEOUT(types(m_engine->framesFrom(from)).contains("setEptzPresetIndex"), 3000);
    QStringList sets;
    for (const QString& t : types(m_engine->framesFrom(from))) {
        if (t.startsWith(QLatin1String("set")))
            sets.append(t);
    }
    QCOMPARE(sets, (QStringList{"setCurrentDevice", "setEnableEptz", "setEptzMode", "setEptzPresetIndex"}));
    // The switch's state comes as a push (after any of the device check).
    const auto switched = [&] {
        for (const QJsonObject& o : std::as_const(got))
            if (o.value("task").toString() == QLatin1String("remote.command.update.optivo.eptz.enable")
                && o.value("params").toObject() == QJsonObject{{"deviceId", "c1"}, {"enable", true}, {"mode", 3}})
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(switched(), 3000);
    // Takes the service off the command server while that server still exists.
    service.deinit();
}

// What the delegate writes and how it hands on what it cannot parse, on a
// plain server standing in for the command server.
void TestOptivoEptz::delegateFramesBothWays()
{
    QWebSocketServer server(QStringLiteral("t"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const int oldPort = KxVantorProxy::getInstance()->port();
    KxVantorProxy::getInstance()->setPort(server.serverPort());
    QSignalSpy pending(&server, &QWebSocketServer::newConnection);
    auto delegate = std::make_unique<KxPluginDelegateOptivoEptz>();
    QList<QJsonObject> got;
    connect(delegate.get(), &IPluginDelegate::response, this, [&](const QJsonObject& o) { got.append(o); });
    delegate->connectToServer();
    QVERIFY(pending.wait(2000));
    KxVantorProxy::getInstance()->setPort(oldPort);
    std::unique_ptr<QWebSocket> side(server.nextPendingConnection());
    QVERIFY(side->requestUrl().path().isEmpty() || side->requestUrl().path() == QLatin1String("/"));
    QStringList frames;
    connect(side.get(), &QWebSocket::textMessageReceived, this, [&](const QString& t) { frames.append(t); });
    // Gives the delegate's socket time to finish its side of the handshake before it is asked to
    // write.
    QTest::qWait(50);

    delegate->queryEptzImage(QJsonObject{{"deviceId", "D"}, {"presetIndex", 1}});
    delegate->subscribeSubjects({});
    // A null string is written as "" and the key stays in the message, as the third frame shows.
    delegate->updateFunctionKeyImageColor(QString());
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 3, 2000);
    // Compared as exact text. QJsonObject keeps its keys sorted, so "params", "sender" and
    // "subjects" stand before "task" whatever the order of insertion.
    QCOMPARE(frames[0], QStringLiteral(R"({"params":{"deviceId":"D","presetIndex":1},"task":"remote.command.query.optivo.eptz.image"})"));
    QCOMPARE(frames[1], QStringLiteral(R"({"subjects":[],"task":"remote.command.subscribe.subjects"})"));
    QCOMPARE(frames[2], QStringLiteral(R"({"sender":"","task":"remote.command.update.function.key.Image.Color"})"));

    // An array and plain text are both handed on as this error object, with one log line each. The
    // empty object is valid JSON and passes through unchanged, so it causes no message.
    const QJsonObject broken{{"error", "Content was broken"}};
    QTest::ignoreMessage(QtInfoMsg, "[Delegate][OptivoEptz][Error, QString can not be QJsonObject]");
    QTest::ignoreMessage(QtInfoMsg, "[Delegate][OptivoEptz][Error, QString can not be QJsonObject]");
    side->sendTextMessage(QStringLiteral("[1,2]"));
    side->sendTextMessage(QStringLiteral("not json"));
    side->sendTextMessage(QStringLiteral("{}"));
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 3, 2000);
    QCOMPARE(got, (QList<QJsonObject>{broken, broken, QJsonObject()}));

    // Closed with the normal code when the delegate goes.
    QSignalSpy closed(side.get(), &QWebSocket::disconnected);
    delegate.reset();
    QVERIFY(closed.wait(2000));
    QCOMPARE(side->closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

// Supplies main() with an application object, which the sockets and timers need for their event
// loop. The moc file is included because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestOptivoEptz)
#include "tst_optivo_eptz.moc"
