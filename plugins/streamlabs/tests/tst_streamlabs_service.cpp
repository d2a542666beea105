// The Streamlabs service over real loopback connections: the fake Streamlabs
// Desktop on one side, the application's command server (with its run
// secret) and Streamlabs agents as its clients on the other. Waits go through
// OrvClock's scale; the back-off is measured on the fake's own clock.

#include "StreamlabsTestSupport.h"

#include "FakeStreamlabsDesktop.h"
#include "OrvClock.h"
#include "SlobsAgent.h"
#include "StreamlabsApi.h"
#include "StreamlabsRpcRouter.h"
#include "StreamlabsService.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"

#include <QtCore/QJsonArray>
#include <QtWebSockets/QWebSocket>
#include <memory>

using namespace StreamlabsTest;
using namespace SlobsAgentPrivate;
using Admission = FakeStreamlabsDesktop::Admission;

namespace {

// Goes to both the fake and the service; tokenNeverLeaves searches every push and log line for it.
const QString kToken = QStringLiteral("slobs-token-7f3e91c2");
const QByteArray kSecret = QByteArrayLiteral("streamlabs-test-run-secret");
// Turns the service's 1 s wait into 20 ms and its 30 s wait into 600 ms.
constexpr double kScale = 0.02;

// Every push any probe saw, for the check that none holds the token.
QStringList& allPushes()
{
    // Outlives the rigs and their probes, so the last test can look through the pushes of all
    // earlier ones.
    static QStringList pushes;
    return pushes;
}

// A Streamlabs action's agent, subscribed to the service's subject, with
// every push it receives.
class Probe
{
public:
    // The handlers are set before the agent connects, so no early message is missed. Then one step
    // leads to the next: the registration message makes the agent subscribe, and the answer to
    // that sets subscribed. The lambdas keep this pointer, so a Probe must stay at its address.
    explicit Probe(quint16 port)
    {
        agent.addRccEventHandler(KxRemoteCommands::kRegisterToServer, [this](const QJsonObject&) {
            agent.subscribe(KxRemoteSubjects::kSubjectStreamlabsResponse, QStringLiteral("probe"),
                            QStringLiteral("com.orvane.slobs.webapp.stream"));
        });
        agent.addRccEventHandler(KxRemoteCommands::kSubscribeSubject, [this](const QJsonObject&) { subscribed = true; });
        for (const QString& task : {kQueryAuthStateResult, kQueryStreamingStatusResult, kQueryRecordingStatusResult,
                                    kQueryScenesResult, kQueryCollectionsResult, kQueryAudioListResult}) {
            agent.addRccEventHandler(task, [this](const QJsonObject& m) {
                // This list is cleared between the steps of a test; the copy in allPushes() stays.
                pushes.append(m);
                allPushes().append(compact(m));
            });
        }
        agent.connectRcc(QStringLiteral("ws://127.0.0.1:%1").arg(port));
    }
    QList<QJsonObject> of(const QString& task) const
    {
        // Keeps the order of arrival: at(0) is the oldest push since the list was last cleared,
        // last() the newest.
        QList<QJsonObject> out;
        for (const QJsonObject& m : pushes)
            if (m.value("task").toString() == task)
                out.append(m);
        return out;
    }
    int count(const QString& task) const { return int(of(task).size()); }
    // Asks for the auth state and waits for its push: what the service
    // pushed before has then arrived.
    bool sync()
    {
        // Compares with an earlier count because auth pushes may already be in the list. The
        // answer stays there afterwards, so a test that counts auth pushes has to include one for
        // each sync.
        const int before = count(kQueryAuthStateResult);
        agent.queryAuthState();
        return QTest::qWaitFor([&] { return count(kQueryAuthStateResult) > before; }, kWaitMs);
    }

    SlobsAgent agent;
    QList<QJsonObject> pushes;
    bool subscribed = false;
};

class LedDispatcher : public IRemoteCommandDispatcher
{
public:
    // Records LED commands that come without a client socket. The same task sent by a connected
    // agent has a client and is not counted.
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        if (!client && message.value("task").toString() == KxRemoteCommands::kUpdateFunctionKeyLedAppControl)
            leds.append(message);
    }
    QList<QJsonObject> of(const QString& function) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : leds)
            if (m.value("functionName").toString() == function)
                out.append(m);
        return out;
    }
    QList<QJsonObject> leds;
};

// The fake, the command server with its dispatcher, the service and probes.
struct Rig
{
    // The order matters: the command server must listen before a probe can connect to its port,
    // and the service is registered before the first probe could send it a task. A failure in here
    // cannot end the calling test, so it is kept in ok, which each test checks first.
    explicit Rig(int probes = 1)
    {
        fake.setToken(kToken);
        ok = fake.listen() && rcc.init();
        rcc.attachDispatcher(&dispatcher);
        service.init(&rcc);
        for (int i = 0; i < probes; ++i)
            this->probes.push_back(std::make_unique<Probe>(rcc.listeningPort()));
        // Pushes go to subscribers, so a test that began earlier could miss some. If the fake or
        // the server failed to start, the && skips this wait.
        ok = ok && QTest::qWaitFor([&] {
            return std::all_of(this->probes.begin(), this->probes.end(), [](const auto& p) { return p->subscribed; });
        }, kWaitMs);
    }
    // The service lets go of the server while that still exists. Some tests have called closeSlobs
    // or deinit themselves before, so both must bear being called again.
    ~Rig()
    {
        service.closeSlobs();
        service.deinit();
    }
    Probe& probe(int i = 0) { return *probes.at(size_t(i)); }

    // Connects with the right token and waits until the initial queries are
    // answered; then forgets what was pushed so far.
    bool authorize()
    {
        // Twenty requests are one auth, 14 subscriptions and 5 queries. The fake records a request
        // before the service has handled its answer, so the pushes are waited for too; otherwise a
        // late one would be counted by the test that follows.
        service.connectSlobs(kToken, fake.port());
        if (!QTest::qWaitFor([&] { return fake.requests().size() >= 20 && probe().count(kQueryStreamingStatusResult) >= 2
                                          && probe().count(kQueryScenesResult) >= 2; }, kWaitMs))
            return false;
        return forget();
    }
    // Waits until every push sent so far has reached every probe, then
    // forgets them and the LED commands.
    bool forget()
    {
        // One auth query, whose push every probe then has seen.
        std::vector<int> before;
        // One count for each probe, since they may have received different numbers of auth pushes
        // so far.
        for (auto& p : probes)
            before.push_back(p->count(kQueryAuthStateResult));
        // One probe asks, and all are waited for, because the service's answer goes to every
        // subscriber.
        probe().agent.queryAuthState();
        for (size_t i = 0; i < probes.size(); ++i) {
            Probe* p = probes.at(i).get();
            if (!QTest::qWaitFor([&] { return p->count(kQueryAuthStateResult) > before.at(i); }, kWaitMs))
                return false;
        }
        // Clears after the last probe has caught up. The auth push made for this purpose is
        // dropped as well, so counts start at 0 again.
        for (auto& p : probes)
            p->pushes.clear();
        dispatcher.leds.clear();
        return true;
    }

    // Members are destroyed from the bottom up: probes first, then the service, the dispatcher,
    // the server it was attached to, and the fake last.
    FakeStreamlabsDesktop fake;
    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    LedDispatcher dispatcher;
    StreamlabsService service;
    // Held by pointer, so that a growing vector does not move a Probe away from the this its
    // lambdas captured.
    std::vector<std::unique_ptr<Probe>> probes;
    bool ok = false;
};

QJsonObject scene(const QString& id, const QString& name, const QJsonArray& nodes = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"nodes", nodes}};
}

QJsonObject node(const QString& sceneId, const QString& itemId, const QString& sourceId, const QString& name)
{
    // The item id is given both as "id" and as "sceneItemId". Nodes start visible, so that a test
    // can see an event hide one.
    return QJsonObject{{"id", itemId}, {"sceneItemId", itemId}, {"sceneId", sceneId}, {"sourceId", sourceId},
                       {"name", name}, {"visible", true}, {"sceneNodeType", "item"}};
}

} // namespace

class TestStreamlabsService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void handshake();
    void wrongToken_data();
    void wrongToken();
    void awkwardTextSurvives();
    void statusEvents_data();
    void statusEvents();
    void sceneAndSourceEvents();
    void lossWhileLiveAndBackOff();
    void closeSlobsEndsAttempts();
    void requestIds();
    void refusedTargets();
    void badInputKeepsCaches();

    void queriesReachEverySubscriber();
    void tasksWhileDisconnected();
    void refreshCollectionsTwice();
    void refreshAudioListNarrows();
    void threeAgentsLightTheStreamLed();
    void malformedTasks();

    // Stays the last slot: Qt Test runs slots in the order of their declaration, and this one
    // looks at what the others left behind.
    void tokenNeverLeaves();
};

void TestStreamlabsService::initTestCase()
{
    // Installed before the first Rig exists, so that no line of the service is missed.
    LogCapture::install();
    OrvClock::setScale(kScale);
}

void TestStreamlabsService::handshake()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setModel("offline", "offline");
    rig.service.connectSlobs(kToken, rig.fake.port());
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requests().size() >= 20 && rig.probe().count(kQueryStreamingStatusResult) >= 2; }, kWaitMs));
    QVERIFY(rig.probe().sync());

    // A single path in the list also says that the service opened a single connection.
    QCOMPARE(rig.fake.paths(), QStringList{FakeStreamlabsDesktop::kPath});
    const QList<FakeStreamlabsDesktop::Request> requests = rig.fake.requests();
    QCOMPARE(requests.size(), 20);
    QCOMPARE(requests.at(0).id.toInt(), 1);
    QCOMPARE(requests.at(0).method, QStringLiteral("auth"));
    QCOMPARE(requests.at(0).resource, QStringLiteral("TcpServerService"));
    QCOMPARE(requests.at(0).args, QJsonArray{kToken});
    // The subscriptions come before the queries, so a change that happens while the state is being
    // read still arrives as an event.
    const QStringList expected = {
        "streamingStatusChange", "recordingStatusChange", "sceneAdded", "sceneRemoved", "itemAdded",
        "itemRemoved", "itemUpdated", "sourceUpdated", "sourceAdded", "sourceRemoved", "sceneSwitched",
        "collectionSwitched", "collectionAdded", "collectionRemoved",
        "getModel", "activeSceneId", "getSources", "getScenes", "getModel"};
    // Request 0 is the auth with id 1, so both lists are shifted against the index: for i = 15 the
    // id is 16 and the method is expected.at(14), the first "getModel".
    for (int i = 1; i < 20; ++i) {
        QCOMPARE(requests.at(i).id.toInt(), i + 1);
        QCOMPARE(requests.at(i).method, expected.at(i - 1));
    }
    QCOMPARE(rig.fake.undecodableFrames(), QStringList());

    // One auth push from the handshake (the second answers the sync).
    const QList<QJsonObject> auth = rig.probe().of(kQueryAuthStateResult);
    QCOMPARE(auth.size(), 2);
    QCOMPARE(auth.at(0), SlobsAgent::toAuthState(true, true, rig.fake.port()));
    QCOMPARE(rig.probe().of(kQueryStreamingStatusResult).last(), SlobsAgent::toStreamingStatus("offline"));
}

void TestStreamlabsService::wrongToken_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("false") << int(FakeStreamlabsDesktop::WrongToken::False);
    QTest::newRow("JSON-RPC error") << int(FakeStreamlabsDesktop::WrongToken::Error);
}

void TestStreamlabsService::wrongToken()
{
    // The enum travels through the data table as an int, which QFETCH knows without a
    // registration, and is cast back below.
    QFETCH(int, answer);
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setWrongTokenAnswer(FakeStreamlabsDesktop::WrongToken(answer));
    // The two answers take different ways through the service and log different lines.
    // ignoreMessage has to come before the line is written, and the test fails if the line never
    // appears.
    if (FakeStreamlabsDesktop::WrongToken(answer) == FakeStreamlabsDesktop::WrongToken::False)
        QTest::ignoreMessage(QtCriticalMsg, "auth failed");
    else
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^unrecognized response"));
    rig.service.connectSlobs(QStringLiteral("wrong-token"), rig.fake.port());
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryAuthStateResult) == 1; }, kWaitMs));
    QVERIFY(rig.probe().sync());
    // Covers the push made on the refusal and the answer to the sync. Both still carry the port;
    // after closeSlobs it would be 0.
    for (const QJsonObject& push : rig.probe().of(kQueryAuthStateResult))
        QCOMPARE(push, SlobsAgent::toAuthState(false, true, rig.fake.port()));
    // The auth request stays the only one: after a refusal the service neither subscribes nor
    // queries.
    QCOMPARE(rig.fake.requests().size(), 1);
    QCOMPARE(rig.fake.resourceIdOf("streamingStatusChange"), QString());
    QCOMPARE(rig.fake.openConnections(), 1); // the connection stays open
}

void TestStreamlabsService::awkwardTextSurvives()
{
    Rig rig;
    QVERIFY(rig.ok);
    // The id is the four characters s, quote, 1, backslash, and the name adds an apostrophe and a
    // line break. These have to be escaped again at each level of JSON they pass through.
    const QString awkwardId = QStringLiteral("s\"1\\");
    const QString awkwardName = QStringLiteral("He said \"go\" \\ it's\nnext line");
    rig.fake.setScenes(QJsonArray{scene(awkwardId, awkwardName, {node(awkwardId, "i1", "src1", awkwardName)})});
    rig.fake.setActiveSceneId(awkwardId);
    QVERIFY(rig.authorize());

    rig.probe().agent.queryScenes();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 1; }, kWaitMs));
    QList<StreamlabsApiPrivate::Scene> scenes;
    QString activeId;
    SlobsAgent::fromSceneList(rig.probe().of(kQueryScenesResult).at(0), scenes, activeId);
    QCOMPARE(activeId, awkwardId);
    QCOMPARE(scenes.size(), 1);
    QCOMPARE(scenes.at(0).name, awkwardName);
    QCOMPARE(scenes.at(0).nodes.at(0).name, awkwardName);

    rig.probe().agent.setActiveScene(awkwardId);
    rig.probe().agent.setSourceVisible(scenes.at(0).nodes.at(0), false);
    rig.probe().agent.setAudioMute(QStringLiteral("A\"x"), true);
    // setMuted was sent last, and requests keep their order, so the other two are there as well
    // once it has arrived.
    QVERIFY(QTest::qWaitFor([&] { return !rig.fake.requestsOf("setMuted").isEmpty(); }, kWaitMs));
    QCOMPARE(rig.fake.requestsOf("makeSceneActive").at(0).args, QJsonArray{awkwardId});
    // The resource is a name followed by a JSON array written as text, so the id is escaped once
    // inside it: quote and backslash each get a backslash in front. The raw string shows exactly
    // the characters that the fake must read.
    const QString itemResource = QStringLiteral(R"(SceneItem["s\"1\\", "i1", "src1"])");
    const QString audioResource = QStringLiteral(R"(AudioSource["A\"x"])");
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).resource, itemResource);
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).args, QJsonArray{false});
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).resource, audioResource);
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).args, QJsonArray{true});
    QCOMPARE(rig.fake.undecodableFrames(), QStringList());
}

void TestStreamlabsService::statusEvents_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("lit");
    QTest::newRow("live") << true << "live" << true;
    QTest::newRow("starting") << true << "starting" << true;
    QTest::newRow("ending") << true << "ending" << false;
    QTest::newRow("recording") << false << "recording" << true;
    // The same word has different effects: "starting" lights the stream LED, but a recording that
    // is starting leaves its LED dark.
    QTest::newRow("record starting") << false << "starting" << false;
}

void TestStreamlabsService::statusEvents()
{
    QFETCH(bool, stream);
    QFETCH(QString, status);
    QFETCH(bool, lit);
    Rig rig;
    QVERIFY(rig.ok);
    QVERIFY(rig.authorize());
    // The row decides which of the two statuses is under test; the other one must stay silent, as
    // the last check confirms.
    const QString push = stream ? kQueryStreamingStatusResult : kQueryRecordingStatusResult;
    QVERIFY(rig.fake.sendEvent(stream ? "streamingStatusChange" : "recordingStatusChange", status));
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(push) == 1; }, kWaitMs));
    QCOMPARE(rig.probe().of(push).at(0), stream ? SlobsAgent::toStreamingStatus(status) : SlobsAgent::toRecordingStatus(status));
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 1; }, kWaitMs));
    QCOMPARE(rig.dispatcher.leds.at(0), stream ? SlobsAgent::setStreamingLed(status) : SlobsAgent::setRecordingLed(status));
    // Stated apart from the comparison above, whose expected side is built by SlobsAgent; the
    // table fixes the value independently of it.
    QCOMPARE(rig.dispatcher.leds.at(0).value("status").toBool(), lit);
    QCOMPARE(rig.probe().count(stream ? kQueryRecordingStatusResult : kQueryStreamingStatusResult), 0);
}

void TestStreamlabsService::sceneAndSourceEvents()
{
    Rig rig;
    QVERIFY(rig.ok);
    // src1 is shown in both scenes, so that renaming the source has two nodes to reach. src2 has
    // sound and is the one in the audio list.
    rig.fake.setScenes(QJsonArray{scene("s1", "One", {node("s1", "i1", "src1", "Cam"), node("s1", "i2", "src2", "Mic")}),
                                  scene("s2", "Two", {node("s2", "i3", "src1", "Cam")})});
    rig.fake.setAudioSources(QJsonArray{QJsonObject{{"sourceId", "src2"}, {"name", "Mic"}, {"muted", false}}});
    QVERIFY(rig.authorize());
    // Decodes the newest scene push, so each step checks the state after its own event. The counts
    // waited for below go on from the start of the test: 2, 3, then 4.
    auto lastScenes = [&] {
        QList<StreamlabsApiPrivate::Scene> scenes;
        QString activeId;
        SlobsAgent::fromSceneList(rig.probe().of(kQueryScenesResult).last(), scenes, activeId);
        return std::make_pair(scenes, activeId);
    };

    // An item update changes the cached node; one for an unknown node
    // changes nothing and still pushes.
    QVERIFY(rig.fake.sendEvent("itemUpdated", QJsonObject{{"sceneId", "s1"}, {"sceneItemId", "i2"}, {"name", "Mic 2"},
                                                          {"visible", false}, {"locked", true}}));
    // Sent second on purpose: the push that is examined comes after both events, so a wrong effect
    // of the unknown node would be in it.
    QVERIFY(rig.fake.sendEvent("itemUpdated", QJsonObject{{"sceneId", "s9"}, {"sceneItemId", "i9"}, {"visible", false}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 2; }, kWaitMs));
    auto [scenes, activeId] = lastScenes();
    QCOMPARE(scenes.at(0).nodes.at(1).name, QStringLiteral("Mic 2"));
    QCOMPARE(scenes.at(0).nodes.at(1).visible, false);
    QCOMPARE(scenes.at(0).nodes.at(1).locked, true);
    // The neighbour in the same scene keeps its state; the update applies to the one item named by
    // scene id and item id.
    QCOMPARE(scenes.at(0).nodes.at(0).visible, true);

    // A renamed source without audio renames its nodes in every scene.
    QVERIFY(rig.fake.sendEvent("sourceUpdated", QJsonObject{{"sourceId", "src1"}, {"name", "Camera"}, {"audio", false}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 3; }, kWaitMs));
    std::tie(scenes, activeId) = lastScenes();
    QCOMPARE(scenes.at(0).nodes.at(0).name, QStringLiteral("Camera"));
    QCOMPARE(scenes.at(1).nodes.at(0).name, QStringLiteral("Camera"));

    // A source with audio: its mute state reaches the audio list.
    QVERIFY(rig.fake.sendEvent("sourceUpdated", QJsonObject{{"sourceId", "src2"}, {"name", "Mic"}, {"audio", true}, {"muted", true}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryAudioListResult) == 1; }, kWaitMs));
    QList<StreamlabsApiPrivate::AudioSource> audio;
    SlobsAgent::fromAudioList(rig.probe().of(kQueryAudioListResult).at(0), audio);
    QCOMPARE(audio.size(), 1);
    QVERIFY(audio.at(0).muted);

    // A switch moves the active scene; an added source asks for the scenes
    // and the audio list again.
    QVERIFY(rig.fake.sendEvent("sceneSwitched", QJsonObject{{"id", "s2"}, {"name", "Two"}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 4; }, kWaitMs));
    QCOMPARE(lastScenes().second, QStringLiteral("s2"));
    // The number of requests so far is also the index of the next one, so before and before + 1
    // are the two that the event causes.
    const qsizetype before = rig.fake.requests().size();
    QVERIFY(rig.fake.sendEvent("sourceAdded", QJsonObject{{"sourceId", "src3"}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requests().size() == before + 2; }, kWaitMs));
    QCOMPARE(rig.fake.requests().at(before).method, QStringLiteral("getScenes"));
    QCOMPARE(rig.fake.requests().at(before + 1).method, QStringLiteral("getSources"));
}

void TestStreamlabsService::lossWhileLiveAndBackOff()
{
    Rig rig;
    QVERIFY(rig.ok);
    // The recording status is empty from the start, so the loss has the streaming status alone to
    // reset. The checks below rely on that: no recording push and a single LED command.
    rig.fake.setModel("offline", "");
    QVERIFY(rig.authorize());
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "live"));
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 1; }, kWaitMs));
    QVERIFY(rig.forget());
    // Empties the fake's records, so that attempts() starts with the first retry and its index
    // matches the one in waits.
    rig.fake.clearRecords();

    // Set before the drop, otherwise the first retry could still be accepted.
    rig.fake.setAdmission(Admission::Refuse);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QAbstractSocket::SocketError"));
    rig.fake.dropConnections();
    const qint64 droppedAt = rig.fake.now();
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 1; }, kWaitMs));
    // Brings everything pushed because of the loss to the probe. The auth push at index 0 is the
    // one from the loss, the later one answers the sync.
    QVERIFY(rig.probe().sync());
    QCOMPARE(rig.probe().of(kQueryAuthStateResult).at(0), SlobsAgent::toAuthState(false, true, rig.fake.port()));
    QCOMPARE(rig.probe().of(kQueryStreamingStatusResult), QList<QJsonObject>{SlobsAgent::toStreamingStatus("")});
    QCOMPARE(rig.probe().count(kQueryRecordingStatusResult), 0);
    QCOMPARE(rig.dispatcher.leds.at(0), SlobsAgent::setStreamingLed(""));

    // Refused attempts follow after 1, 2, 4, 8, 16 s and then every 30 s.
    const QList<int> waits = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    // One expected line for each of the seven refused attempts, since an ignoreMessage covers a
    // single message; the line for the drop itself was announced above.
    for (int i = 0; i < waits.size(); ++i)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QAbstractSocket::SocketError"));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.attempts().size() >= waits.size(); }, 30 * kWaitMs));
    // The first interval runs from the drop, each later one from the attempt before it.
    qint64 previous = droppedAt;
    for (int i = 0; i < waits.size(); ++i) {
        const qint64 at = rig.fake.attempts().at(i);
        const qint64 interval = at - previous;
        // In real time the steps are 20, 40, 80, 160, 320, 600 and 600 ms. The lower bound allows
        // 10 percent less, the upper one 300 ms more: the first attempt must come after 18 to 320
        // ms, the last after 540 to 900 ms. A wait doubled again to 60 s would take 1200 ms and
        // fail.
        const qint64 expected = qint64(waits.at(i) * kScale);
        QVERIFY2(interval >= expected * 9 / 10, qPrintable(QStringLiteral("attempt %1 after %2 ms").arg(i).arg(interval)));
        // Well below the next step, so that the wait does not keep growing.
        QVERIFY2(interval < expected + qint64(30000 * kScale) / 2,
                 qPrintable(QStringLiteral("attempt %1 after %2 ms").arg(i).arg(interval)));
        previous = at;
    }

    // A connection that opens starts the waits again at 1 s.
    rig.fake.setAdmission(Admission::Accept);
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.openConnections() == 1; }, 30 * kWaitMs));
    // last() needs a list that is not empty; the pushes from the loss and from the sync are still
    // in it.
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().of(kQueryAuthStateResult).last().value("authorized").toBool(); }, kWaitMs));
    rig.fake.setAdmission(Admission::Refuse);
    // Serves as the index of the next attempt, the first one after the second drop.
    const qsizetype attempts = rig.fake.attempts().size();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QAbstractSocket::SocketError"));
    rig.fake.dropConnections();
    const qint64 secondDrop = rig.fake.now();
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.attempts().size() > attempts; }, kWaitMs));
    // The limit is 300 ms. A wait that begins again at 1 s takes 20 ms; one that had stayed at 30
    // s would take 600 ms.
    QVERIFY(rig.fake.attempts().at(attempts) - secondDrop < qint64(30000 * kScale) / 2);
    rig.service.closeSlobs();
}

void TestStreamlabsService::closeSlobsEndsAttempts()
{
    Rig rig;
    QVERIFY(rig.ok);
    QVERIFY(rig.authorize());
    // Closing writes the same line as a connectSlobs call with port 0, which refusedTargets checks
    // directly.
    QTest::ignoreMessage(QtCriticalMsg, "StreamlabsService::connectSlobs 0");
    rig.service.closeSlobs();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryAuthStateResult) == 1; }, kWaitMs));
    QCOMPARE(rig.probe().of(kQueryAuthStateResult).at(0), SlobsAgent::toAuthState(false, false, 0));
    const qsizetype attempts = rig.fake.attempts().size();
    // 80 ms, enough for two retries if they went on: these would come after 20 ms and, another 40
    // ms later, after 60 ms.
    QTest::qWait(int(OrvClock::scaled(4000)));
    QCOMPARE(rig.fake.attempts().size(), attempts);
    QCOMPARE(rig.probe().count(kQueryAuthStateResult), 1);

    // An attempt still on its way is ended too: it never opens.
    rig.fake.clearRecords();
    // No event loop runs between the two calls, so the connection cannot have opened when it is
    // closed. The checks look at requests and open connections and not at attempts, as the fake
    // may have noticed the attempt itself.
    rig.service.connectSlobs(kToken, rig.fake.port());
    rig.service.closeSlobs();
    QTest::qWait(int(OrvClock::scaled(4000)));
    QCOMPARE(rig.fake.requests().size(), 0);
    QCOMPARE(rig.fake.openConnections(), 0);
    // Drops the pushes of the short connection before the scene query is counted.
    rig.probe().pushes.clear();

    // The caches are empty again.
    rig.probe().agent.queryScenes();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 1; }, kWaitMs));
    QCOMPARE(rig.probe().of(kQueryScenesResult).at(0), SlobsAgent::toSceneList({}, QString()));
}

void TestStreamlabsService::requestIds()
{
    // Ids wrap after the last one.
    StreamlabsRpcRouter wrapping(StreamlabsRpcRouter::kLastRequestId - 1);
    // The constructor takes the id before the first one to be given out. After the last id comes
    // 1, not 0, and both requests stay pending side by side.
    QCOMPARE(wrapping.nextId("a"), StreamlabsRpcRouter::kLastRequestId);
    QCOMPARE(wrapping.nextId("b"), 1);
    QVERIFY(wrapping.isPending(StreamlabsRpcRouter::kLastRequestId) && wrapping.isPending(1));

    StreamlabsRpcRouter router;
    QStringList seen;
    QStringList failed;
    // Handlers belong to a name, not to an id, so both requests made for "x" end in this one.
    router.setHandler("x", [&](const QJsonObject& m) { seen.append("x:" + QString::number(m.value("id").toInt())); });
    router.setErrorHandler([&](const QString& name, const QJsonObject&) { failed.append(name); });
    QCOMPARE(router.nextId("x"), 1);
    QCOMPARE(router.nextId("x"), 2);

    // An error reply ends its request; a later reply with that id is unknown.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^unrecognized response"));
    router.dispatch(QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"error", QJsonObject{{"code", -1}}}});
    QCOMPARE(failed, QStringList{"x"});
    // Id 1 is gone and id 2 is still waiting; the error reached the error handler and not the
    // handler of "x".
    QCOMPARE(router.pendingCount(), 1);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^no such id 1 "));
    router.dispatch(QJsonObject{{"id", 1}, {"result", true}});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^no such id 999 "));
    router.dispatch(QJsonObject{{"id", 999}, {"result", true}});
    router.dispatch(QJsonObject{{"id", 2}, {"result", true}});
    // Only the good reply to id 2 got through: neither the error for id 1 nor the late reply to it
    // is in the list.
    QCOMPARE(seen, QStringList{"x:2"});
    QCOMPARE(router.pendingCount(), 0);

    // A subscription moves its handler to the resource id; an event with
    // "EVENT" as its resource id does not call the event handler again.
    router.setHandler("EVENT", [&](const QJsonObject& r) { router.dispatchEvent(r); });
    router.setHandler("sub", [&](const QJsonObject& r) { seen.append("sub:" + r.value("data").toString()); });
    const int sub = router.nextId("sub");
    // From here on the handler is found under "R1", the id that the events carry, and no longer
    // under "sub".
    router.dispatch(QJsonObject{{"id", sub}, {"result", QJsonObject{{"_type", "SUBSCRIPTION"}, {"resourceId", "R1"}}}});
    QVERIFY(!router.hasHandler("sub") && router.hasHandler("R1"));
    // An event has no request id. It goes to the "EVENT" handler, from there to dispatchEvent, and
    // by its resource id to the moved handler, which adds "sub:d".
    router.dispatch(QJsonObject{{"id", QJsonValue::Null}, {"result", QJsonObject{{"_type", "EVENT"}, {"resourceId", "R1"}, {"data", "d"}}}});
    router.dispatch(QJsonObject{{"id", QJsonValue::Null}, {"result", QJsonObject{{"_type", "EVENT"}, {"resourceId", "EVENT"}}}});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UNABLE set"));
    // The first subscription took the handler of "sub" along to "R1", so there is none left for
    // "R2". That is logged, and the request still counts as answered.
    const int other = router.nextId("sub");
    router.dispatch(QJsonObject{{"id", other}, {"result", QJsonObject{{"_type", "SUBSCRIPTION"}, {"resourceId", "R2"}}}});
    QCOMPARE(seen.last(), QStringLiteral("sub:d"));
    QCOMPARE(router.pendingCount(), 0);
}

void TestStreamlabsService::refusedTargets()
{
    Rig rig;
    QVERIFY(rig.ok);
    QTest::ignoreMessage(QtCriticalMsg, "StreamlabsService::connectSlobs 0");
    rig.service.connectSlobs(kToken, 0);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^StreamlabsService::connectSlobs \\d+$"));
    // A real port with an empty token is refused as well. The port differs from run to run, so the
    // expected line is a pattern.
    rig.service.connectSlobs(QString(), rig.fake.port());
    // 40 ms, which is also longer than the first retry wait of 20 ms.
    QTest::qWait(int(OrvClock::scaled(2000)));
    QCOMPARE(rig.fake.attempts().size(), 0);
    QVERIFY(rig.probe().sync());
    QCOMPARE(rig.probe().of(kQueryAuthStateResult).at(0), SlobsAgent::toAuthState(false, false, 0));
}

void TestStreamlabsService::badInputKeepsCaches()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setScenes(QJsonArray{scene("s1", "One")});
    rig.fake.setActiveSceneId("s1");
    QVERIFY(rig.authorize());
    rig.probe().agent.queryScenes();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 1; }, kWaitMs));
    // The reference that the scene list is compared with after all the bad input.
    const QJsonObject before = rig.probe().of(kQueryScenesResult).at(0);

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^no such id 999 "));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^unrecognized response"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^unrecognized response"));
    // SockJS frames: a heartbeat, a close frame, an array cut off in the middle, and an array
    // whose three texts are valid JSON but not objects. The connection must outlast them all, the
    // close frame included.
    rig.fake.sendFrame("h");
    rig.fake.sendFrame(R"(c[3000,"Go away!"])");
    rig.fake.sendFrame(R"(a["{\"id\":)");
    rig.fake.sendFrame(R"(a["[1,2]","7","null"])");
    rig.fake.sendMessages({QJsonObject{{"id", 999}, {"result", QJsonArray{}}},
                           QJsonObject{{"id", 3}, {"error", QJsonObject{{"code", -32600}}}},
                           QJsonObject{{"jsonrpc", "2.0"}}});
    // Events for a resource that nobody subscribed to, and for the name of the event handler
    // itself, which must not call itself again.
    rig.fake.sendEventFor("nobody", "x");
    rig.fake.sendEventFor("EVENT", "x");
    rig.fake.sendEvent("sceneSwitched", "not an object");

    // The sceneSwitched event pushes the scenes even though its data is unusable. It was sent
    // last, so its push shows that everything before it has been handled.
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 2; }, kWaitMs));
    rig.probe().agent.queryScenes();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryScenesResult) == 3; }, kWaitMs));
    QCOMPARE(rig.probe().of(kQueryScenesResult).at(2), before);
    QCOMPARE(rig.fake.openConnections(), 1);
}

void TestStreamlabsService::queriesReachEverySubscriber()
{
    Rig rig(2);
    QVERIFY(rig.ok);
    // Written out by hand instead of calling queryScenes(), so that the names used between agent
    // and service are checked as literal text. No connection was made, so the answer comes from
    // empty caches.
    rig.probe(0).agent.sendRccEvent(QJsonObject{{"task", KxRemoteCommands::kSlobsServiceTask}, {"event", "queryScenes"}});
    const QJsonObject expected{{"task", "onQueryScenes"}, {"activeId", ""}, {"list", QJsonArray{}}};
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(0).count(kQueryScenesResult) == 1 && rig.probe(1).count(kQueryScenesResult) == 1; }, kWaitMs));
    QCOMPARE(rig.probe(0).pushes, QList<QJsonObject>{expected});
    QCOMPARE(rig.probe(1).pushes, QList<QJsonObject>{expected});

    // The other queries answer from the empty cache, LEDs off.
    QVERIFY(rig.forget());
    rig.probe(1).agent.queryStreamingStatus();
    rig.probe(1).agent.queryRecordingStatus();
    rig.probe(1).agent.queryCollections();
    rig.probe(1).agent.queryAudioList();
    // Waits at probe 0, although probe 1 asked: the answers reach a subscriber that sent nothing.
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(0).pushes.size() == 4; }, kWaitMs));
    QCOMPARE(rig.probe(0).pushes.mid(0, 4),
             (QList<QJsonObject>{SlobsAgent::toStreamingStatus(""), SlobsAgent::toRecordingStatus(""),
                                 SlobsAgent::toCollectionList({}), SlobsAgent::toAudioList({})}));
    // The two status queries each send an LED command along with their push; the collection and
    // audio queries send none.
    QCOMPARE(rig.dispatcher.leds, (QList<QJsonObject>{SlobsAgent::setStreamingLed(""), SlobsAgent::setRecordingLed("")}));
}

void TestStreamlabsService::tasksWhileDisconnected()
{
    Rig rig;
    QVERIFY(rig.ok);
    // One expected warning for each of the five tasks below, all of which need a connection.
    for (int i = 0; i < 5; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^makeJsonRpcRequest: ignore"));
    Probe& p = rig.probe();
    p.agent.toggleStreaming();
    p.agent.toggleRecording();
    p.agent.setActiveScene("s1");
    p.agent.setSourceVisible(StreamlabsApiPrivate::Source(), true);
    p.agent.setAudioMute("A", true);
    // The agent's messages arrive in order, so once the sync is answered the five tasks have been
    // handled and the counts below are final.
    QVERIFY(p.sync());
    QCOMPARE(p.pushes.size(), 1); // the sync's own auth push
    QCOMPARE(rig.fake.requests().size(), 0);
    QCOMPARE(rig.fake.attempts().size(), 0);
    QCOMPARE(rig.dispatcher.leds.size(), 0);
}

void TestStreamlabsService::refreshCollectionsTwice()
{
    Rig rig;
    QVERIFY(rig.ok);
    const QJsonArray collections{QJsonObject{{"id", "c1"}, {"name", "Main"}, {"scenes", QJsonArray{scene("s1", "One")}},
                                             {"sources", QJsonArray{QJsonObject{{"id", "src"}, {"name", "Mic"}, {"type", "t"}, {"channel", 1}}}}}};
    rig.fake.setCollections(collections);
    QVERIFY(rig.authorize());
    rig.probe().agent.refreshCollections();
    rig.probe().agent.refreshCollections();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().count(kQueryCollectionsResult) == 2; }, kWaitMs));
    for (const QJsonObject& push : rig.probe().of(kQueryCollectionsResult)) {
        QList<StreamlabsApiPrivate::CollectionSchema> list;
        SlobsAgent::fromCollectionList(push, list);
        // Still one entry in the second push: the second answer replaces the cached list and does
        // not add to it.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).scenes.size(), 1);
        QCOMPARE(list.at(0).sources.at(0).channel, 1);
    }
    QCOMPARE(rig.fake.requestsOf("fetchSceneCollectionsSchema").size(), 2);
}

void TestStreamlabsService::refreshAudioListNarrows()
{
    Rig rig(2);
    QVERIFY(rig.ok);
    const QJsonObject a{{"sourceId", "A"}, {"name", "Mic"}, {"muted", false}};
    const QJsonObject b{{"sourceId", "B"}, {"name", "Desktop"}, {"muted", true}};
    rig.fake.setAudioSources(QJsonArray{a, b});
    rig.fake.setSceneAudioSources("s1", QJsonArray{a});
    QVERIFY(rig.authorize());
    rig.probe(0).agent.refreshAudioList("s1");
    // Probe 0 asked, and probe 1 is looked at: narrowing to one scene changes the list for all
    // subscribers.
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(1).count(kQueryAudioListResult) == 1; }, kWaitMs));
    QCOMPARE(rig.fake.requests().last().method, QStringLiteral("getSourcesForScene"));
    QCOMPARE(rig.fake.requests().last().args, QJsonArray{"s1"});
    // Asks once more without naming a scene, to show that the narrowed list is what the service
    // now holds and not just what it pushed once.
    rig.probe(1).agent.queryAudioList();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(1).count(kQueryAudioListResult) == 2; }, kWaitMs));
    QList<StreamlabsApiPrivate::AudioSource> list;
    SlobsAgent::fromAudioList(rig.probe(1).of(kQueryAudioListResult).last(), list);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).sourceId, QStringLiteral("A"));

    // With no scene, all sources again.
    rig.probe(0).agent.refreshAudioList(QString());
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(1).count(kQueryAudioListResult) == 3; }, kWaitMs));
    QCOMPARE(rig.fake.requests().last().method, QStringLiteral("getSources"));
    SlobsAgent::fromAudioList(rig.probe(1).of(kQueryAudioListResult).last(), list);
    // list still held one entry from before. Two and not three means that the reader clears it
    // first.
    QCOMPARE(list.size(), 2);
}

void TestStreamlabsService::threeAgentsLightTheStreamLed()
{
    Rig rig(3);
    QVERIFY(rig.ok);
    QVERIFY(rig.authorize());
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "live"));
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 1; }, kWaitMs));
    QVERIFY(rig.forget());
    for (int i = 0; i < 3; ++i)
        rig.probe(i).agent.queryStreamingStatus();
    // An LED command goes out for each query, so three agents asking give three equal commands.
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 3; }, kWaitMs));
    for (const QJsonObject& led : rig.dispatcher.leds)
        QCOMPARE(led, SlobsAgent::setStreamingLed("live"));
    // Each push reached all three agents.
    QVERIFY(QTest::qWaitFor([&] { return rig.probe(2).count(kQueryStreamingStatusResult) == 3; }, kWaitMs));

    QVERIFY(rig.forget());
    // A change reported by Streamlabs Desktop gives one command, however many agents are
    // subscribed.
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "offline"));
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.leds.size() == 1; }, kWaitMs));
    // Gives surplus commands time to arrive before they are counted.
    QVERIFY(rig.probe(0).sync());
    QCOMPARE(rig.dispatcher.of("STREAM"), QList<QJsonObject>{SlobsAgent::setStreamingLed("offline")});
    QCOMPARE(rig.dispatcher.leds.size(), 1);
}

void TestStreamlabsService::malformedTasks()
{
    Rig rig;
    QVERIFY(rig.ok);
    // The three lines belong to the three messages sent below: one without an event, one with a
    // name the service does not handle, and one whose event is a number, which reads as an empty
    // string.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^\[onServiceTask\] Unknown task)"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^\[onServiceTask\] TODO "setWidgetSettings")"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(R"(^\[onServiceTask\] TODO "")"));
    rig.probe().agent.sendRccEvent(QJsonObject{{"task", KxRemoteCommands::kSlobsServiceTask}});
    rig.probe().agent.sendRccEvent(QJsonObject{{"task", KxRemoteCommands::kSlobsServiceTask}, {"event", "setWidgetSettings"}});
    rig.probe().agent.sendRccEvent(QJsonObject{{"task", KxRemoteCommands::kSlobsServiceTask}, {"event", 5}});
    QVERIFY(rig.probe().sync());
    // Nothing but the answer to the sync: none of the three messages caused a push.
    QCOMPARE(rig.probe().pushes.size(), 1);

    // After deinit the command server no longer routes the task here.
    rig.service.deinit();
    rig.probe().agent.queryAuthState();
    rig.probe().agent.sendRccEvent(QJsonObject{{"task", "sync.after.deinit"}});
    // A push that must not come cannot be waited for, so the test lets 40 ms pass and counts
    // again.
    QTest::qWait(int(OrvClock::scaled(2000)));
    QCOMPARE(rig.probe().pushes.size(), 1);

    // A service deleted without deinit leaves no handler that calls into it.
    auto other = std::make_unique<StreamlabsService>();
    // Registers on the same server in place of the service that was detached; its answer brings
    // the count to 2.
    other->init(&rig.rcc);
    rig.probe().agent.queryAuthState();
    QVERIFY(QTest::qWaitFor([&] { return rig.probe().pushes.size() == 2; }, kWaitMs));
    // The destructor has to remove the handler itself. If it stayed registered, the next query
    // would call into a deleted object.
    other.reset();
    rig.probe().agent.queryAuthState();
    QTest::qWait(int(OrvClock::scaled(2000)));
    QCOMPARE(rig.probe().pushes.size(), 2);
}

void TestStreamlabsService::tokenNeverLeaves()
{
    // Every push the probes of this program saw, and every line it logged.
    QVERIFY(!allPushes().isEmpty());
    for (const QString& push : allPushes())
        QVERIFY2(!push.contains(kToken), qPrintable(push));
    const QStringList lines = LogCapture::lines();
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        QVERIFY2(!line.contains(kToken), qPrintable(line));
}

QTEST_MAIN(TestStreamlabsService)
#include "tst_streamlabs_service.moc"
