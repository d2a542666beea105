// The token, panel, page-indicator, package-support and DSP profile handlers
// behind a real command server on 127.0.0.1, with the pending markers that
// collapse bursts, and the token publisher's YouTube push and periodic
// Twitch refresh, which reach only the owning library's clients.

#include "HandlerTestSupport.h"
#include "NeighbourFakes.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <memory>

using namespace HandlerTest;

namespace {

const QString kYoutubeSubject = QStringLiteral("remote.subject.youtube.token.events");
const QString kTwitchSubject = QStringLiteral("remote.subject.twitch.token.events");
// The linked accounts of a Twitch token map: [account id, token, refresh
// token, broadcaster id (, broadcaster name)] by user name.
using AccountMap = QMap<QString, QStringList>;
const QString kDspSubject = QStringLiteral("remote.subject.switch.dsp.profile");

} // namespace

class TestDeferredHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageIndicator_data();
    void pageIndicator();
    void panelAndPackageSupport();
    void dspListAndSwitch();
    void dspSwitchLatestWins();
    void dspBadSwitches_data();
    void dspBadSwitches();
    void twitchRefreshCollapses();
    void twitchRefreshBacksOffWhileRefusalsGoOn();
    void youtubeCategoriesAnsweredOnlyToTheLibrary();
    void youtubeWithoutAccount();
    void twitchNoticeArmsOnePeriodicRefresh();
    void twitchRenewalOfOneAccount_data();
    void twitchRenewalOfOneAccount();

private:
    QStringList run(const QJsonObject& request);
    Client* libraryClient(const QString& library, const QString& subject);

    OrvMemoryCredentialStore m_credentials;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    QStringList m_log;
    std::unique_ptr<NeighbourFakes::Cloud> m_cloud;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<DeferredCommandHandlers> m_handlers;
    std::unique_ptr<Client> m_requester;
    std::unique_ptr<Client> m_subscriber;
    std::vector<std::unique_ptr<Client>> m_libraries;
};

void TestDeferredHandlers::initTestCase()
{
    OrvCredentialStore::setInstance(&m_credentials);
    // 1000 ms in 200 ms (room for the round trips between requests); the
    // periodic refresh test sets its own scale.
    OrvClock::setScale(0.2);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<Dispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
}

void TestDeferredHandlers::cleanupTestCase()
{
    m_rcc.reset();
    m_dispatcher.reset();
    OrvCredentialStore::setInstance(nullptr);
}

void TestDeferredHandlers::init()
{
    OrvClock::setScale(0.2);
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_log.clear();
    m_host = std::make_unique<Host>();
    m_host->server = m_rcc.get();
    m_ui = std::make_unique<Ui>();
    m_host->uiFacade = m_ui.get();
    m_cloud = std::make_unique<NeighbourFakes::Cloud>(m_log);
    m_host->cloud = m_cloud.get();
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_handlers = std::make_unique<DeferredCommandHandlers>(*m_host, *m_tokens);
    m_handlers->install(m_dispatcher->handlers);
    QCOMPARE(m_dispatcher->handlers.size(), 7);
    m_requester = std::make_unique<Client>();
    m_subscriber = std::make_unique<Client>();
    QVERIFY(m_requester->open(m_rcc->listeningPort()));
    QVERIFY(m_subscriber->open(m_rcc->listeningPort()));
    for (const QString& s : {QStringLiteral("remote.subject.page.indicator"), kDspSubject, kYoutubeSubject})
        QVERIFY(m_subscriber->subscribe(s));
}

void TestDeferredHandlers::cleanup()
{
    m_libraries.clear();
    m_requester.reset();
    m_subscriber.reset();
    m_dispatcher->handlers.clear();
    m_handlers.reset();
    m_tokens.reset();
    m_cloud.reset();
    m_host.reset();
    m_ui.reset();
    m_home.reset();
}

// Sends the request; the frames the requester got back (none expected).
QStringList TestDeferredHandlers::run(const QJsonObject& request)
{
    m_requester->send(request);
    if (!m_requester->sync())
        return {QStringLiteral("<no sync>")};
    return m_requester->take();
}

Client* TestDeferredHandlers::libraryClient(const QString& library, const QString& subject)
{
    auto client = std::make_unique<Client>();
    if (!client->open(m_rcc->listeningPort(), library, RemoteRunSecret::libraryToken(library))
        || !client->subscribe(subject))
        return nullptr;
    m_libraries.push_back(std::move(client));
    return m_libraries.back().get();
}

void TestDeferredHandlers::pageIndicator_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("pushed");
    QTest::newRow("stored page 0") << 0 << 1;
    QTest::newRow("stored page 4") << 4 << 5;
    QTest::newRow("no stored page") << -1 << 3;
}

void TestDeferredHandlers::pageIndicator()
{
    QFETCH(int, stored);
    QFETCH(int, pushed);
    CommonSettingController* settings = CommonSettingController::getInstance();
    m_host->settingsController = settings;
    m_host->hotkeyProfileId = QStringLiteral("hk-1");
    if (stored >= 0)
        settings->setWidgetsPage(QStringLiteral("hk-1"), stored);
    // Another profile's page is not read.
    settings->setWidgetsPage(QStringLiteral("hk-2"), 1);
    QCOMPARE(run({{"task", "QueryPageIndicatorNumber"}}), QStringList());
    QVERIFY(m_subscriber->sync());
    QCOMPARE(
        m_subscriber->take(),
        QStringList{QStringLiteral(R"({"params":{"page":%1},"task":"NotificationPageIndicatorChanged"})").arg(pushed)});
}

void TestDeferredHandlers::panelAndPackageSupport()
{
    QCOMPARE(run({{"task", "remote.command.turn.off.panel"}}), QStringList());
    QCOMPARE(run(parse(R"({"task":"remote.command.query.package.unsupport.list","params":{"pluginId":"p.1"}})")),
             QStringList());
    // At the top level, or not text, the id reads as empty.
    QCOMPARE(run(parse(R"({"task":"remote.command.query.package.unsupport.list","pluginId":"p.2"})")), QStringList());
    QCOMPARE(run(parse(R"({"task":"remote.command.query.package.unsupport.list","params":{"pluginId":7}})")),
             QStringList());
    QCOMPARE(run(parse(R"({"task":"remote.command.query.package.unsupport.list","params":[1]})")), QStringList());
    QCOMPARE(m_host->calls,
             (QStringList{"turnOffPanel()", "notifyPackageSupportListChange(p.1)", "notifyPackageSupportListChange()",
                          "notifyPackageSupportListChange()", "notifyPackageSupportListChange()"}));
}

void TestDeferredHandlers::dspListAndSwitch()
{
    // The wait at its full 1000 ms: the requests between go back and forth
    // on loopback well inside it, and the pending marker shows they did.
    OrvClock::setScale(1.0);
    auto plugins = std::make_shared<RecordingPluginSystem>();
    RecordingProfiles profiles;
    QVERIFY(profiles.init(plugins, DEVICE_ZD77));
    EasyDspProfileHelper dsp;
    dsp.setProfileController(&profiles);
    dsp.switchToDefaultProfile();
    QJsonObject listed;
    dsp.list(listed);
    const QJsonArray list = listed.value("success").toArray();
    QCOMPARE(list.size(), 1);
    m_host->dsp = &dsp;

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run({{"task", "remote.command.query.dsp.profiles"}}), QStringList());
    QVERIFY(m_handlers->isDspListPending());
    QCOMPARE(run({{"task", "remote.command.switch.dsp.profile"}, {"profileId", "X"}}), QStringList());
    // A second query while the first is pending is absorbed.
    QCOMPARE(run({{"task", "remote.command.query.dsp.profiles"}}), QStringList());
    QVERIFY2(m_handlers->isDspListPending(), "the requests arrived after the list query had run");
    QVERIFY(QTest::qWaitFor([&] { return !m_subscriber->frames.isEmpty(); }, kWaitMs));
    QVERIFY(clock.elapsed() >= OrvClock::scaled(DeferredCommandHandlers::kDspListDelayMs));
    QTest::qWait(int(OrvClock::scaled(DeferredCommandHandlers::kDspListDelayMs)));
    QVERIFY(m_subscriber->sync());
    const QStringList pushes = m_subscriber->take();
    QCOMPARE(pushes.size(), 1);
    QCOMPARE(parse(pushes.first()),
             (QJsonObject{{"task", "remote.command.update.dsp.profiles"}, {"dspProfiles", list}}));
    const QJsonObject profile = list.first().toObject();
    QCOMPARE(QStringList(profile.keys()), (QStringList{"deviceIcon", "deviceName", "id", "title"}));
    // The switch asked for during the pending list query is applied.
    QCOMPARE(m_ui->calls, QStringList{"updateDspProfile(X)"});
    QVERIFY(!m_handlers->isDspListPending() && !m_handlers->isDspSwitchPending());

    // Without the DSP profiles, or without a command server, nothing is
    // pushed and the marker clears.
    m_host->dsp = nullptr;
    QCOMPARE(run({{"task", "remote.command.query.dsp.profiles"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !m_handlers->isDspListPending(); }, kWaitMs));
    m_host->dsp = &dsp;
    m_host->server = nullptr;
    QCOMPARE(run({{"task", "remote.command.query.dsp.profiles"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !m_handlers->isDspListPending(); }, kWaitMs));
    QVERIFY(m_subscriber->sync());
    QCOMPARE(m_subscriber->take(), QStringList());
}

void TestDeferredHandlers::dspSwitchLatestWins()
{
    // Both requests go out back to back, and the switch's delay runs at its
    // full length here, so the second always arrives while the first waits.
    OrvClock::setScale(1.0);
    m_requester->send({{"task", "remote.command.switch.dsp.profile"}, {"profileId", "A"}});
    QCOMPARE(run({{"task", "remote.command.switch.dsp.profile"}, {"profileId", "B"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !m_handlers->isDspSwitchPending(); }, kWaitMs));
    QTest::qWait(int(OrvClock::scaled(DeferredCommandHandlers::kDspSwitchDelayMs)) * 2);
    QCOMPARE(m_ui->calls, QStringList{"updateDspProfile(B)"});
    // A switch after it has run starts a new one; without a UI nothing breaks.
    m_host->uiFacade = nullptr;
    QCOMPARE(run({{"task", "remote.command.switch.dsp.profile"}, {"profileId", "C"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !m_handlers->isDspSwitchPending(); }, kWaitMs));
    QCOMPARE(m_ui->calls, QStringList{"updateDspProfile(B)"});
}

void TestDeferredHandlers::dspBadSwitches_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("id under params") << R"({"task":"remote.command.switch.dsp.profile","params":{"profileId":"X"}})";
    QTest::newRow("empty id") << R"({"task":"remote.command.switch.dsp.profile","profileId":""})";
    QTest::newRow("id not text") << R"({"task":"remote.command.switch.dsp.profile","profileId":12})";
    QTest::newRow("no id") << R"({"task":"remote.command.switch.dsp.profile"})";
}

void TestDeferredHandlers::dspBadSwitches()
{
    QFETCH(QString, request);
    QCOMPARE(run(parse(request)), QStringList());
    QVERIFY(!m_handlers->isDspSwitchPending());
    QTest::qWait(int(OrvClock::scaled(DeferredCommandHandlers::kDspSwitchDelayMs)) * 2);
    QCOMPARE(m_ui->calls, QStringList());
}

void TestDeferredHandlers::twitchRefreshCollapses()
{
    // 5 s in 1250 ms: the second request goes back and forth on loopback
    // well inside it, and the pending marker shows it did.
    OrvClock::setScale(0.25);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
    QVERIFY(m_handlers->isTwitchRefreshPending());
    QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
    QVERIFY2(m_handlers->isTwitchRefreshPending(), "the second request arrived after the refresh had gone out");
    QVERIFY(QTest::qWaitFor([&] { return !m_log.isEmpty(); }, kWaitMs));
    QVERIFY(clock.elapsed() >= OrvClock::scaled(DeferredCommandHandlers::kTwitchRefreshDelayMs));
    QTest::qWait(int(OrvClock::scaled(DeferredCommandHandlers::kTwitchRefreshDelayMs)));
    QCOMPARE(m_log, QStringList{"doRequestCdnList()"});

    // After the request went out, a new one waits again.
    QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
    QVERIFY(m_handlers->isTwitchRefreshPending());
    QVERIFY(QTest::qWaitFor([&] { return m_log.size() == 2; }, kWaitMs));

    // Without the member account the marker still clears (after the third
    // wait, twice the second).
    m_host->cloud = nullptr;
    QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !m_handlers->isTwitchRefreshPending(); },
                            int(OrvClock::scaled(4 * DeferredCommandHandlers::kTwitchRefreshDelayMs)) + kWaitMs));
    QCOMPARE(m_log.size(), 2);
}

// A refusal right after each renewal (Helix keeps refusing the new token):
// each wait is twice the one before, up to a minute; a refusal after a calm
// minute waits 5 s again.
void TestDeferredHandlers::twitchRefreshBacksOffWhileRefusalsGoOn()
{
    OrvClock::setScale(0.01);
    QElapsedTimer clock;
    QList<qint64> waits;
    for (int i = 0; i < 6; ++i) {
        clock.start();
        QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
        QVERIFY(QTest::qWaitFor([&] { return m_log.size() == i + 1; }, kWaitMs));
        waits << clock.elapsed();
    }
    const QList<int> wanted{5000, 10000, 20000, 40000, 60000, 60000};
    for (int i = 0; i < wanted.size(); ++i) {
        const qint64 scaled = OrvClock::scaled(wanted.at(i));
        QVERIFY2(waits.at(i) >= scaled && waits.at(i) < scaled + OrvClock::scaled(5000) + 100,
                 qPrintable(QStringLiteral("wait %1: %2 ms").arg(i).arg(waits.at(i))));
    }
    QTest::qWait(int(OrvClock::scaled(DeferredCommandHandlers::kTwitchRefreshCalmMs)) + 50);
    clock.start();
    QCOMPARE(run({{"task", "remote.command.refresh.twitch.token"}}), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return m_log.size() == 7; }, kWaitMs));
    QVERIFY(clock.elapsed() < OrvClock::scaled(10000));
}

void TestDeferredHandlers::youtubeCategoriesAnsweredOnlyToTheLibrary()
{
    // The push's wait at its full 500 ms: the requests go back and forth on
    // loopback well inside it, and the pending marker shows they did.
    OrvClock::setScale(1.0);
    m_host->youtube.insert(QStringLiteral("zed"), {"id-z", "yt-5ecret"});
    m_host->youtube.insert(QStringLiteral("Amy"), {"id-a"});
    Client* youtube = libraryClient(RemoteTokenPublisher::kYoutubeLibrary, kYoutubeSubject);
    Client* twitch = libraryClient(RemoteTokenPublisher::kTwitchLibrary, kYoutubeSubject);
    QVERIFY(youtube && twitch);

    QCOMPARE(run({{"task", "remote.command.query.youtube.token"}, {"category", "Chat"}}), QStringList());
    QVERIFY(m_tokens->isYoutubePushPending());
    QCOMPARE(run({{"task", "remote.command.query.youtube.token"}, {"category", "Watch"}}), QStringList());
    // Asked again while pending: answered once.
    QCOMPARE(run({{"task", "remote.command.query.youtube.token"}, {"category", "Chat"}}), QStringList());
    QVERIFY2(m_tokens->isYoutubePushPending(), "the requests arrived after the first push had gone out");
    QVERIFY(QTest::qWaitFor([&] { return youtube->frames.size() >= 4; }, kWaitMs));
    QTest::qWait(int(OrvClock::scaled(RemoteTokenPublisher::kYoutubePushDelayMs)) * 2);
    for (Client* c : {youtube, twitch, m_subscriber.get()})
        QVERIFY(c->sync());
    auto push = [](const char* user, const char* id, const char* token, const char* category) {
        return compact(
            {{"task", "remote.command.update.youtube.token"},
             {"params",
              QJsonObject{{"userName", user}, {"accountId", id}, {"accessToken", token}, {"category", category}}}});
    };
    QCOMPARE(youtube->take(),
             (QStringList{push("Amy", "id-a", "", "Chat"), push("zed", "id-z", "yt-5ecret", "Chat"),
                          push("Amy", "id-a", "", "Watch"), push("zed", "id-z", "yt-5ecret", "Watch")}));
    // Neither a plain subscriber nor another library hears the tokens.
    QCOMPARE(twitch->take(), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList());
    QVERIFY(!m_tokens->isYoutubePushPending());

    // A category under "params" reads as empty.
    QCOMPARE(run(parse(R"({"task":"remote.command.query.youtube.token","params":{"category":"Chat"}})")),
             QStringList());
    QVERIFY(QTest::qWaitFor([&] { return youtube->frames.size() >= 2; }, kWaitMs));
    QCOMPARE(parse(youtube->take().first()).value("params").toObject().value("category").toString(), QString());
}

void TestDeferredHandlers::youtubeWithoutAccount()
{
    Client* youtube = libraryClient(RemoteTokenPublisher::kYoutubeLibrary, kYoutubeSubject);
    QVERIFY(youtube);
    m_tokens->notifyUpdateYoutubeToken(QStringLiteral("All"));
    m_tokens->notifyUpdateYoutubeToken(QStringLiteral("Chat"));
    QVERIFY(QTest::qWaitFor([&] { return !m_tokens->isYoutubePushPending(); }, kWaitMs));
    QVERIFY(youtube->sync());
    QCOMPARE(youtube->take(),
             QStringList{R"({"params":{"noAccount":true},"task":"remote.command.update.youtube.token"})"});

    // Without a command server nothing is sent and the marker clears.
    m_host->server = nullptr;
    m_tokens->notifyUpdateYoutubeToken(QStringLiteral("All"));
    QVERIFY(QTest::qWaitFor([&] { return !m_tokens->isYoutubePushPending(); }, kWaitMs));
    QVERIFY(youtube->sync());
    QCOMPARE(youtube->take(), QStringList());
}

void TestDeferredHandlers::twitchNoticeArmsOnePeriodicRefresh()
{
    // Two hours in 144 ms.
    OrvClock::setScale(0.00002);
    Client* twitch = libraryClient(RemoteTokenPublisher::kTwitchLibrary, kTwitchSubject);
    QVERIFY(twitch);

    m_tokens->notifyUpdateTwitchToken({});
    QVERIFY(m_tokens->isTwitchRefreshArmed());
    QVERIFY(twitch->sync());
    QCOMPARE(twitch->take(),
             QStringList{R"({"params":{"noAccount":true},"task":"remote.command.update.twitch.token"})"});
    // A second notice while armed arms nothing more; it asks for the
    // broadcasters in user-name order.
    m_tokens->notifyUpdateTwitchToken({{"zoe", {"id-z", "t"}}, {"al", {}}});
    QCOMPARE(m_log, (QStringList{"doGetTwitchBroadCaster(,al)", "doGetTwitchBroadCaster(id-z,zoe)"}));
    QVERIFY(QTest::qWaitFor([&] { return !m_tokens->isTwitchRefreshArmed(); }, kWaitMs));
    QTest::qWait(int(OrvClock::scaled(RemoteTokenPublisher::kTwitchRefreshPeriodMs)) * 2);
    QCOMPARE(m_log.mid(2), QStringList{"doRequestCdnList()"});
    QVERIFY(twitch->sync());
    QCOMPARE(twitch->take(), QStringList());

    // The next notice arms the next refresh.
    m_tokens->notifyUpdateTwitchToken({{"al", {"id-a"}}});
    QVERIFY(m_tokens->isTwitchRefreshArmed());
    QVERIFY(QTest::qWaitFor([&] { return m_log.count("doRequestCdnList()") == 2; }, kWaitMs));
}

void TestDeferredHandlers::twitchRenewalOfOneAccount_data()
{
    // The new list of the accounts that were handed on as alice [id-a, T-a,
    // R, 123, alicechan] and bob [id-b, T-b, R, 456, bobchan]; the rest of
    // the list unchanged or not; whether only the renewed accounts are handed
    // on again, and the member account's calls after the list request.
    using Map = AccountMap;
    QTest::addColumn<QString>("renewed");
    QTest::addColumn<AccountMap>("now");
    QTest::addColumn<bool>("othersUnchanged");
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QStringList>("calls");
    const Map same{{"alice", {"id-a", "T-a", "R", "123"}}, {"bob", {"id-b", "T-b", "R", "456"}}};
    Map newToken = same;
    newToken["alice"][1] = "T-a2";
    Map added = same;
    added.insert("carol", {"id-c", "T-c", "R", "789"});
    Map removed = same;
    removed.remove("alice");
    Map otherId = same;
    otherId["alice"][0] = "id-x";
    QTest::newRow("bob, same tokens") << "bob" << same << true << true
                                      << QStringList{"doGetTwitchBroadCaster(id-b,bob)"};
    QTest::newRow("bob, alice's token changed")
        << "bob" << newToken << true << true
        << QStringList{"doGetTwitchBroadCaster(id-a,alice)", "doGetTwitchBroadCaster(id-b,bob)"};
    QTest::newRow("every account") << "" << same << true << true
                                   << QStringList{"doGetTwitchBroadCaster(id-a,alice)",
                                                  "doGetTwitchBroadCaster(id-b,bob)"};
    QTest::newRow("an account added") << "bob" << added << true << false << QStringList();
    QTest::newRow("an account removed") << "bob" << removed << true << false << QStringList();
    QTest::newRow("an account linked anew") << "bob" << otherId << true << false << QStringList();
    QTest::newRow("the YouTube accounts changed") << "bob" << same << false << false << QStringList();
}

// A refusal that names an account renews it alone, with a wait of its own
// beside the renewal of every account; the list that answers it clears that
// account by name (to the Twitch library only) and asks for its broadcaster,
// and the other accounts keep their handed entries. A list that adds, removes
// or links anew an account, or changes the YouTube accounts, is to be handed
// on whole; so is a list that no renewal waits for.
void TestDeferredHandlers::twitchRenewalOfOneAccount()
{
    QFETCH(QString, renewed);
    QFETCH(AccountMap, now);
    QFETCH(bool, othersUnchanged);
    QFETCH(bool, alone);
    QFETCH(QStringList, calls);
    OrvClock::setScale(0.02);
    Client* twitch = libraryClient(RemoteTokenPublisher::kTwitchLibrary, kTwitchSubject);
    Client* other = libraryClient(RemoteTokenPublisher::kYoutubeLibrary, kTwitchSubject);
    QVERIFY(twitch && other);
    const AccountMap handed{{"alice", {"id-a", "T-a", "R", "123", "alicechan"}},
                            {"bob", {"id-b", "T-b", "R", "456", "bobchan"}}};
    AccountMap list = now;
    QVERIFY(!m_tokens->handOnTwitchRenewal(handed, list, true));

    QJsonObject request{{"task", "remote.command.refresh.twitch.token"}};
    if (!renewed.isEmpty())
        request.insert("userName", renewed);
    QCOMPARE(run(request), QStringList());
    QVERIFY(m_handlers->isTwitchRefreshPending(renewed));
    QCOMPARE(m_handlers->isTwitchRefreshPending(QStringLiteral("alice")), false);
    QVERIFY(QTest::qWaitFor([&] { return m_log == QStringList{"doRequestCdnList()"}; }, kWaitMs));
    QCOMPARE(m_tokens->handOnTwitchRenewal(handed, list, othersUnchanged), alone);
    QCOMPARE(m_log.mid(1), calls);
    QVERIFY(twitch->sync() && other->sync());
    QStringList cleared;
    for (const QString& frame : twitch->take())
        cleared
            << QJsonDocument::fromJson(frame.toUtf8()).object().value("params").toObject().value("userName").toString();
    QCOMPARE(other->take(), QStringList());
    QStringList renewedNames;
    for (const QString& call : calls)
        renewedNames << call.section(QLatin1Char(','), 1).chopped(1);
    QCOMPARE(cleared, renewedNames);
    if (alone) {
        for (auto it = list.cbegin(); it != list.cend(); ++it)
            QCOMPARE(it.value(), renewedNames.contains(it.key()) ? now.value(it.key()) : handed.value(it.key()));
    }
    // Answered: the next list is not a renewal's.
    list = now;
    QVERIFY(!m_tokens->handOnTwitchRenewal(handed, list, true));
}

QTEST_GUILESS_MAIN(TestDeferredHandlers)
#include "tst_remotehandlers_deferred.moc"
