// The page, profile, LED, setting-page, connection-state and token command
// handlers behind a real command server on 127.0.0.1, and the Twitch token
// answer that only the Twitch library's clients receive.

#include "HandlerTestSupport.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>

#include <memory>

using namespace HandlerTest;

namespace {

const QString kTwitchSubject = QStringLiteral("remote.subject.twitch.token.events");

// Every log line of the process while installed, whatever its category.
QMutex g_logMutex;
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_logMutex);
    g_log << text;
}

} // namespace

class TestProfileHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void profileLists();
    void knobProfiles();
    void uiForwarding_data();
    void uiForwarding();
    void withoutUi();
    void appControl();
    void twitchWithoutAccount();
    void twitchAccountsOnlyToTheTwitchLibrary();

private:
    QStringList run(const QJsonObject& request);

    OrvMemoryCredentialStore m_credentials;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<ProfileCommandHandlers> m_handlers;
    std::unique_ptr<Client> m_requester;
};

void TestProfileHandlers::initTestCase()
{
    OrvCredentialStore::setInstance(&m_credentials);
    // 1500 ms answers in 150 ms.
    OrvClock::setScale(0.1);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<Dispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_requester = std::make_unique<Client>();
    QVERIFY(m_requester->open(m_rcc->listeningPort()));
}

void TestProfileHandlers::cleanupTestCase()
{
    m_requester.reset();
    m_rcc.reset();
    m_dispatcher.reset();
    OrvCredentialStore::setInstance(nullptr);
}

void TestProfileHandlers::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_dispatcher->handlers.clear();
    m_host = std::make_unique<Host>();
    m_host->server = m_rcc.get();
    m_ui = std::make_unique<Ui>();
    m_host->uiFacade = m_ui.get();
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_handlers = std::make_unique<ProfileCommandHandlers>(*m_host, *m_tokens);
    m_handlers->install(m_dispatcher->handlers);
    m_handlers->installTokenHandlers(m_dispatcher->handlers);
    QCOMPARE(m_dispatcher->handlers.size(), 14);
}

void TestProfileHandlers::cleanup()
{
    QVERIFY(m_requester->sync());
    m_requester->take();
    m_dispatcher->handlers.clear();
    m_handlers.reset();
    m_tokens.reset();
    m_host.reset();
    m_ui.reset();
    m_home.reset();
}

QStringList TestProfileHandlers::run(const QJsonObject& request)
{
    m_requester->send(request);
    if (!m_requester->sync())
        return {QStringLiteral("<no sync>")};
    return m_requester->take();
}

void TestProfileHandlers::profileLists()
{
    // Before the first connection: the bare task.
    QCOMPARE(run({{"task", "remote.command.query.hotkey.profile"}}),
             QStringList{R"({"task":"remote.command.query.hotkey.profile"})"});
    QCOMPARE(run({{"task", "remote.command.query.mixer.profile"}}),
             QStringList{R"({"task":"remote.command.query.mixer.profile"})"});

    auto plugins = std::make_shared<RecordingPluginSystem>();
    RecordingProfiles profiles;
    QVERIFY(profiles.init(plugins, DEVICE_ZD77));
    m_host->tasks = &profiles;
    PluginTaskCommand tasks;
    QJsonObject r;
    profiles.executeTask(tasks.createMixerProfile(QStringLiteral("Second")), r);
    profiles.executeTask(tasks.createWidgetsProfile(QStringLiteral("Keys")), r);

    for (const auto& [command, task] :
         {std::pair{QStringLiteral("remote.command.query.hotkey.profile"), tasks.queryWidgetsProfiles()},
          std::pair{QStringLiteral("remote.command.query.mixer.profile"), tasks.queryMixerProfiles()}}) {
        QJsonObject direct;
        profiles.KxProfileController::executeTask(task, direct);
        const QJsonArray list = direct.value("success").toArray();
        QVERIFY2(!list.isEmpty(), qPrintable(command));
        profiles.tasks.clear();
        const QStringList replies = run({{"task", command}});
        QCOMPARE(replies.size(), 1);
        QCOMPARE(parse(replies.first()), (QJsonObject{{"task", command}, {"success", list}}));
        QCOMPARE(profiles.tasks, QList<QJsonObject>{task});
    }
}

void TestProfileHandlers::knobProfiles()
{
    // A ZD77 editor holds no knob profiles.
    QCOMPARE(run({{"task", "remote.command.query.knob.profile"}}),
             QStringList{R"({"success":[],"task":"remote.command.query.knob.profile"})"});
    m_ui->knobProfiles = {{QStringLiteral("k1"), QStringLiteral("Stream")}, {QStringLiteral("k2"), QString()}};
    QCOMPARE(
        run({{"task", "remote.command.query.knob.profile"}}),
        QStringList{
            R"({"success":[{"id":"k1","title":"Stream"},{"id":"k2","title":""}],"task":"remote.command.query.knob.profile"})"});
}

void TestProfileHandlers::uiForwarding_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("calls");
    auto row = [](const char* name, const char* request, QStringList calls) {
        QTest::newRow(name) << QString::fromUtf8(request) << calls;
    };
    row("page switch", R"({"task":"remote.command.update.pageswitch","page":3})", {"showWidgetsPage(3)"});
    row("page switch to page 1", R"({"task":"remote.command.update.pageswitch","page":0})", {"showWidgetsPage(0)"});
    row("page switch to page 5", R"({"task":"remote.command.update.pageswitch","page":4})", {"showWidgetsPage(4)"});
    // A number that names no page of the panel is refused.
    row("page switch without page", R"({"task":"remote.command.update.pageswitch"})", {});
    row("page switch to page -1", R"({"task":"remote.command.update.pageswitch","page":-1})", {});
    row("page switch to page 6", R"({"task":"remote.command.update.pageswitch","page":5})", {});
    row("page switch to a text", R"({"task":"remote.command.update.pageswitch","page":"2"})", {});
    row("hot-key profile", R"({"task":"remote.command.update.hotkey.profile","profileId":"h1"})",
        {"updateWidgetProfile(h1)"});
    row("mixer profile", R"({"task":"remote.command.update.mixer.profile","profileId":"m1"})",
        {"updateMixerProfile(m1)"});
    row("knob profile", R"({"task":"remote.command.update.knob.profile","profileId":"k1"})", {"switchKnobProfile(k1)"});
    row("knob profile without id", R"({"task":"remote.command.update.knob.profile"})", {"switchKnobProfile()"});
    row("login page", R"({"task":"remote.command.update.setting.loginpage"})", {"switchSettingPage(4)"});
    row("launch page 0", R"({"task":"LaunchSettingPage","params":{"page":0}})", {"switchSettingPage(4)"});
    row("launch page 1", R"({"task":"LaunchSettingPage","params":{"page":1}})", {"switchSettingPage(4)"});
    row("launch page 2", R"({"task":"LaunchSettingPage","params":{"page":2}})", {});
    row("launch page 3", R"({"task":"LaunchSettingPage","params":{"page":3}})", {"switchSettingPage(2)"});
    row("launch page 4", R"({"task":"LaunchSettingPage","params":{"page":4}})", {"switchSettingPage(2)"});
    row("launch page 5", R"({"task":"LaunchSettingPage","params":{"page":5}})", {"switchSettingPage(6)"});
    row("launch page 6", R"({"task":"LaunchSettingPage","params":{"page":6}})", {"switchSettingPage(5)"});
    row("launch page 7", R"({"task":"LaunchSettingPage","params":{"page":7}})", {"switchSettingPage(3)"});
    row("launch page -1", R"({"task":"LaunchSettingPage","params":{"page":-1}})", {});
    row("launch page 8", R"({"task":"LaunchSettingPage","params":{"page":8}})", {});
    row("launch page at top level", R"({"task":"LaunchSettingPage","page":6})", {"switchSettingPage(4)"});
    row("launch without params", R"({"task":"LaunchSettingPage"})", {"switchSettingPage(4)"});
    row("obs state",
        R"({"task":"remote.command.update.websocket.connect.state","plugin":"obs","state":true,"auth":false})",
        {"updateObsState(true,false)"});
    row("OBS is another name",
        R"({"task":"remote.command.update.websocket.connect.state","plugin":"OBS","state":true,"auth":true})", {});
    row("led level of a function key",
        R"({"task":"remote.command.update.function.key.led.level","sender":"fk2","level":9})",
        {"onFunctionKeyRender()"});
    row("image colour of a function key", R"({"task":"remote.command.update.function.key.Image.Color","sender":"fk0"})",
        {"onFunctionKeyRender()"});
    row("led level of another action", R"({"task":"remote.command.update.function.key.led.level","sender":"screen1"})",
        {});
    row("led level of a key out of range", R"({"task":"remote.command.update.function.key.led.level","sender":"fk4"})",
        {});
}

void TestProfileHandlers::uiForwarding()
{
    QFETCH(QString, request);
    QFETCH(QStringList, calls);
    m_ui->functionKeys = {{"fk0", 0}, {"fk2", 2}, {"fk4", 4}};
    QCOMPARE(run(parse(request)), QStringList());
    QCOMPARE(m_ui->calls, calls);
    QVERIFY(m_host->calls.isEmpty());
}

void TestProfileHandlers::withoutUi()
{
    m_host->uiFacade = nullptr;
    for (const char* request :
         {R"({"task":"remote.command.update.pageswitch","page":3})",
          R"({"task":"remote.command.update.hotkey.profile","profileId":"h1"})",
          R"({"task":"remote.command.update.setting.loginpage"})",
          R"({"task":"LaunchSettingPage","params":{"page":6}})",
          R"({"task":"remote.command.update.websocket.connect.state","plugin":"obs","state":true})",
          R"({"task":"remote.command.update.function.key.led.level","sender":"fk2"})"})
        QCOMPARE(run(parse(QString::fromUtf8(request))), QStringList());
    QCOMPARE(run({{"task", "remote.command.query.knob.profile"}}),
             QStringList{R"({"success":[],"task":"remote.command.query.knob.profile"})"});
    QVERIFY(m_ui->calls.isEmpty());
}

void TestProfileHandlers::appControl()
{
    auto send = [this](const char* app, const char* function, bool status) {
        return run({{"task", "remote.command.update.function.key.led.App.Control"},
                    {"appName", app},
                    {"functionName", function},
                    {"status", status}});
    };
    m_host->led = true;
    QCOMPARE(send("OBS", "RECORD", true), QStringList());
    QCOMPARE(send("OBS", "RECORD", true), QStringList());
    QCOMPARE(send("Slobs", "STREAM", true), QStringList());
    QCOMPARE(m_host->recording, QStringList{"OBS"});
    QCOMPARE(m_host->streaming, QStringList{"Slobs"});
    // Lower case, or another function, changes nothing and lights nothing.
    QCOMPARE(send("OBS", "record", false), QStringList());
    QCOMPARE(send("OBS", "PAUSE", false), QStringList());
    QCOMPARE(m_host->recording, QStringList{"OBS"});
    // Removing an absent name still lights the LEDs.
    QCOMPARE(send("Other", "STREAM", false), QStringList());
    QCOMPARE(send("OBS", "RECORD", false), QStringList());
    QCOMPARE(m_host->recording, QStringList());
    QCOMPARE(m_host->calls,
             (QStringList{"runInteractiveLed(OBS|)", "runInteractiveLed(OBS|)", "runInteractiveLed(OBS|Slobs)",
                          "runInteractiveLed(OBS|Slobs)", "runInteractiveLed(|Slobs)"}));

    // Without an LED interface the lists change and nothing is lit.
    m_host->led = false;
    m_host->calls.clear();
    QCOMPARE(send("OBS", "RECORD", true), QStringList());
    QCOMPARE(m_host->recording, QStringList{"OBS"});
    QVERIFY(m_host->calls.isEmpty());
}

void TestProfileHandlers::twitchWithoutAccount()
{
    Client twitch;
    QVERIFY(twitch.open(m_rcc->listeningPort(), RemoteTokenPublisher::kTwitchLibrary,
                        RemoteRunSecret::libraryToken(RemoteTokenPublisher::kTwitchLibrary)));
    QVERIFY(twitch.subscribe(kTwitchSubject));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run({{"task", "remote.command.query.twitch.token"}}), QStringList());
    QVERIFY(m_tokens->isTwitchAnswerPending());
    QTest::qWait(int(OrvClock::scaled(100)));
    QCOMPARE(run({{"task", "remote.command.query.twitch.token"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !twitch.frames.isEmpty(); }, kWaitMs));
    const qint64 arrived = clock.elapsed();
    QVERIFY2(arrived >= OrvClock::scaled(RemoteTokenPublisher::kTwitchAnswerDelayMs),
             qPrintable(QString::number(arrived)));
    // Nothing more arrives for the second query.
    QTest::qWait(int(OrvClock::scaled(RemoteTokenPublisher::kTwitchAnswerDelayMs)) * 2);
    QVERIFY(twitch.sync());
    QCOMPARE(twitch.take(),
             QStringList{R"({"params":{"noAccount":true},"task":"remote.command.update.twitch.token"})"});
    QVERIFY(!m_tokens->isTwitchAnswerPending());

    // The marker is clear again: a new query gets a new answer.
    QCOMPARE(run({{"task", "remote.command.query.twitch.token"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !twitch.frames.isEmpty(); }, kWaitMs));
    QCOMPARE(twitch.take().size(), 1);

    // Without a command server the answer is dropped, and the marker cleared.
    m_host->server = nullptr;
    m_tokens->queryTwitchToken();
    QVERIFY(QTest::qWaitFor([&] { return !m_tokens->isTwitchAnswerPending(); }, kWaitMs));
}

void TestProfileHandlers::twitchAccountsOnlyToTheTwitchLibrary()
{
    const QString accessToken = QStringLiteral("member-access-5ecret");
    AccessTokenInfo info;
    info.userId = QStringLiteral("42");
    info.accessToken = accessToken;
    CommonSettingController::getInstance()->setAccessTokenInfo(info);
    m_host->settingsController = CommonSettingController::getInstance();
    m_host->twitch.insert(QStringLiteral("zoe"), {"id-z", "tw-token-5ecret", "tw-refresh-5ecret", "b-z", "Zoe"});
    m_host->twitch.insert(QStringLiteral("al"), {"id-a"});

    const QByteArray libraryToken = RemoteRunSecret::libraryToken(RemoteTokenPublisher::kTwitchLibrary);
    Client twitch, plain, forged, selfMade, otherLibrary;
    QVERIFY(twitch.open(m_rcc->listeningPort(), RemoteTokenPublisher::kTwitchLibrary, libraryToken));
    QVERIFY(plain.open(m_rcc->listeningPort()));
    QVERIFY(forged.open(m_rcc->listeningPort(), RemoteTokenPublisher::kTwitchLibrary, QByteArray(64, 'f')));
    // A client (or another library) holding the run secret computes a Twitch
    // token of its own.
    QVERIFY(selfMade.open(m_rcc->listeningPort(), RemoteTokenPublisher::kTwitchLibrary,
                          RemoteRunSecret::libraryToken(RemoteTokenPublisher::kTwitchLibrary, kSecret)));
    QVERIFY(otherLibrary.open(m_rcc->listeningPort(), QStringLiteral("BridgeYouTube"),
                              RemoteRunSecret::libraryToken(QStringLiteral("BridgeYouTube"))));
    for (Client* c : {&twitch, &plain, &forged, &selfMade, &otherLibrary})
        QVERIFY(c->subscribe(kTwitchSubject));

    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    // The plain client asks; only the Twitch library hears the answer.
    plain.send({{"task", "remote.command.query.twitch.token"}});
    const bool arrived = QTest::qWaitFor([&] { return twitch.frames.size() >= 2; }, kWaitMs);
    for (Client* c : {&twitch, &plain, &forged, &selfMade, &otherLibrary})
        QVERIFY(c->sync());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(arrived);

    const QStringList frames = twitch.take();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(parse(frames.at(0)), (QJsonObject{{"task", "remote.command.update.twitch.token"},
                                               {"params", QJsonObject{{"userName", "al"},
                                                                      {"accountId", "id-a"},
                                                                      {"token", ""},
                                                                      {"refreshToken", ""},
                                                                      {"broadcasterId", ""},
                                                                      {"broadcasterName", ""},
                                                                      {"accessToken", accessToken}}}}));
    QCOMPARE(parse(frames.at(1)).value("params").toObject(), (QJsonObject{{"userName", "zoe"},
                                                                          {"accountId", "id-z"},
                                                                          {"token", "tw-token-5ecret"},
                                                                          {"refreshToken", "tw-refresh-5ecret"},
                                                                          {"broadcasterId", "b-z"},
                                                                          {"broadcasterName", "Zoe"},
                                                                          {"accessToken", accessToken}}));
    QCOMPARE(plain.take(), QStringList());
    QCOMPARE(forged.take(), QStringList());
    QCOMPARE(selfMade.take(), QStringList());
    QCOMPARE(otherLibrary.take(), QStringList());

    QVERIFY(!g_log.isEmpty());
    const QString all = g_log.join('\n');
    for (const QString& secret :
         {QStringLiteral("5ecret"), QString::fromLatin1(libraryToken), QString::fromLatin1(kSecret)})
        QVERIFY2(!all.contains(secret), qPrintable(all));
}

QTEST_GUILESS_MAIN(TestProfileHandlers)
#include "tst_remotehandlers_profiles.moc"
