// The member account at the hub: the login check, the token notices through
// the real command server to clients bound to their libraries, the linked
// account list, the member results and the automatic installation queue.
// Real settings store (the login in the private Secret Service), recording
// pages and popups; the two-hour refresh scaled to 720 ms.

#include "HubAccountFakes.h"
#include "HubTestSupport.h"

#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"
#include "StoreWrites.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "CloudAccountRecords.h"
#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace HubTest;

namespace {

// The command server is built with this secret and each client's request presents it. The library
// token is a separate value that only the bound clients send.
const QByteArray kSecret = "hub-account-test-secret";
// The tokens are distinctive fixed strings, so cleanupTestCase() can find any of the three by a
// plain text search of the captured log.
const QString kMemberToken = QStringLiteral("member-access-9f1c");
const QString kTwitchToken = QStringLiteral("twitch-token-77ab");
const QString kTwitchRefresh = QStringLiteral("twitch-refresh-31cd");

// One client of the command server with the frames it received.
struct Client
{
    QWebSocket socket;
    // Everything received since the last clear. open() and subscribe() empty it when they end, so
    // a test sees only the frames that follow the handshake.
    QStringList frames;

    // Opens the connection and waits up to 5 s for the server's first frame, which counts as the
    // greeting whatever it holds. With an empty library the request carries an empty library
    // token.
    bool open(quint16 port, const QString& library = QString())
    {
        // Connected before the socket opens, so the first frame cannot be missed. The lambda holds
        // this object's address, so a Client has to stay where it was opened.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& f) { frames << f; });
        const QByteArray token = library.isEmpty() ? QByteArray() : RemoteRunSecret::libraryToken(library);
        socket.open(KxCommandServerAccess::makeRequest(port, kSecret, library, token));
        const bool greeted = QTest::qWaitFor([this] { return !frames.isEmpty(); }, 5000);
        frames.clear();
        return greeted;
    }
    // Any frame ends the wait as the answer. The list must therefore be empty on entry, as open()
    // and an earlier subscribe() leave it; a leftover frame would make this return true at once.
    bool subscribe(const QString& subject)
    {
        socket.sendTextMessage(
            QString::fromUtf8(compact({{QStringLiteral("task"), QStringLiteral("remote.command.subscribe.subject")},
                                       {QStringLiteral("subject"), subject}})));
        const bool answered = QTest::qWaitFor([this] { return !frames.isEmpty(); }, 5000);
        frames.clear();
        return answered;
    }
    // The "params" of every frame whose message task is `task`.
    QList<QJsonObject> params(const QString& task) const
    {
        // A frame may carry the task at its top level or inside a "message" object, and both forms
        // are read. Text that is not a JSON object parses to an empty one, whose task matches no
        // name. A matching frame without "params" still counts, as an empty object, so the size of
        // the list is the number of messages.
        QList<QJsonObject> out;
        for (const QString& f : frames) {
            const QJsonObject o = QJsonDocument::fromJson(f.toUtf8()).object();
            const QJsonObject m =
                o.contains(QStringLiteral("message")) ? o.value(QStringLiteral("message")).toObject() : o;
            if (m.value(QStringLiteral("task")).toString() == task)
                out << m.value(QStringLiteral("params")).toObject();
        }
        return out;
    }
};

// Written by captureLog(), which Qt may call from any thread that logs; hence the lock.
QStringList g_logLines;
QMutex g_logLock;
QtMessageHandler g_previous = nullptr;

// Keeps each line and passes it on. The lock covers only the append, so the previous handler's
// output does not hold up other threads. Passing on matters: QtTest's own handler is the previous
// one, and ignoreMessage() in memberResults() works through it.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logLock);
        g_logLines << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Builds a linked account whose id fields follow from the user name: "t1" gives "id-t1" and
// "b-t1". Google accounts get the Twitch token strings too, so a test can tell whether the hub
// took a token from the account or from the member login.
AccountInfo account(AccountInfo::TYPE type, const QString& user, int version = 1, const QString& message = {},
                    int status = -1)
{
    AccountInfo a;
    a.type = type;
    a.id = QStringLiteral("id-") + user;
    a.username = user;
    a.accessToken = kTwitchToken;
    a.refreshToken = kTwitchRefresh;
    a.broadcasterId = QStringLiteral("b-") + user;
    a.providerVersion = version;
    a.errorMessage = message;
    a.errorStatus = status;
    return a;
}

} // namespace

// All the tests share one hub, one settings store and one set of connections, and QtTest runs the
// slots in the order declared here. Maps, stored tokens and account versions last from one test to
// the next, so moving a test can change what a later one starts with.
class TestHubAccount : public QObject
{
    Q_OBJECT

public:
    explicit TestHubAccount(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void loginCheck_data();
    void loginCheck();
    void newerCheckReplacesAWaitingOne();
    void twitchNoticesArmOneRefresh();
    void youtubeNoticesMergeWithTheFirstCategory();
    void tokensReachOnlyTheTwitchLibrary();
    void linkedAccounts_data();
    void linkedAccounts();
    void emptyListClearsAndListsServices();
    void memberResults();
    void linkedTokenResultsChangeNothing();
    void installQueueEndsWithAHide();

private:
    void storeMemberToken(const QString& token);
    // Hands the event to the hub directly, within the caller's stack. Effects made in the handler
    // can be compared right after it; those that pass through probes or sockets need QTRY or a
    // wait.
    void send(int id, const QVariant& data) { m_app.eventReceived(&m_app, id, data); }

    MainController& m_app;
    RaisedEvents m_raised;
    RecordingAnalytics m_analytics;
    RecordingCloud m_cloud;
    ScriptedProbe m_probe;
    RecordingStore m_store;
    UiRecordingPopups m_popups;
    // The three page pointers are found in initTestCase() and are not deleted here.
    RecordingLoginPage* m_login = nullptr;
    RecordingInfoPage* m_info = nullptr;
    RecordingLoadingPage* m_loading = nullptr;
    CommonSettingController* m_settings = nullptr;
    // Owned here, while the hub holds only the raw pointer given to setCommandServer(). That
    // pointer has to be taken back before the server is destroyed.
    std::unique_ptr<RemoteCommandController> m_rcc;
    Client m_twitch;  // bound to the Twitch library
    Client m_youtube; // bound to the YouTube library
    Client m_plain;   // the run secret only, subscribed to both token subjects
};

// The fakes and both setup callbacks are handed over before init() and initMainUi(), so that the
// pages fetched afterwards are the recording ones.
void TestHubAccount::initTestCase()
{
    HubNeighbours n;
    n.analytics = &m_analytics;
    n.cloudAccount = &m_cloud;
    n.networkProbe = &m_probe;
    n.widgetStore = &m_store;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    send(EVENT_INIT_COMMON_SETTING, 0);
    // Fetched only after the event that sets up the common settings; the tests use this pointer
    // without checking it again.
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    m_app.initMainUi();
    // The cast gives null both for a missing page and for one that is not the recording type, and
    // the check below stops the run in either case.
    m_login = dynamic_cast<RecordingLoginPage*>(m_app.getWidgetById(MainWindow::PAGE_LOGIN));
    m_info = dynamic_cast<RecordingInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    m_loading = dynamic_cast<RecordingLoadingPage*>(m_app.getWidgetById(MainWindow::PAGE_LOADING_DEVICE));
    QVERIFY(m_login && m_info && m_loading);

    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_rcc->attachDispatcher(&m_app);
    m_app.setCommandServer(m_rcc.get(), false);
    // The port is asked for after init(), once the server listens, and all three clients connect
    // to it.
    const quint16 port = m_rcc->listeningPort();
    QVERIFY(m_twitch.open(port, RemoteTokenPublisher::kTwitchLibrary));
    QVERIFY(m_twitch.subscribe(KxRemoteSubjects::kSubjectTwitchTokenEvents));
    QVERIFY(m_youtube.open(port, RemoteTokenPublisher::kYoutubeLibrary));
    QVERIFY(m_youtube.subscribe(KxRemoteSubjects::kSubjectYoutubeTokenEvents));
    // This client subscribes to both token subjects but presents no library token. Its empty frame
    // list in later tests shows that a subscription alone does not bring tokens.
    QVERIFY(m_plain.open(port));
    QVERIFY(m_plain.subscribe(KxRemoteSubjects::kSubjectTwitchTokenEvents));
    QVERIFY(m_plain.subscribe(KxRemoteSubjects::kSubjectYoutubeTokenEvents));

    // Installed last, so the lines logged while the hub and the server start are not collected.
    // The tokens first come into use in the tests, after this point.
    g_previous = qInstallMessageHandler(captureLog);
}

// Runs before each test and before each data row. The popups are not reset here, so tests that
// count them compare with a count taken beforehand.
void TestHubAccount::init()
{
    m_cloud.log.clear();
    m_store.log.clear();
    m_analytics.events.clear();
    m_login->calls.clear();
    m_info->calls.clear();
    m_loading->calls.clear();
    // Both probes succeed unless a test says otherwise; loginCheck() changes them for its rows.
    m_probe.google = m_probe.orvane = true;
    // The keychain's bounded waits run at full length.
    OrvClock::setScale(1.0);
    // Lets frames still on their way from the previous test arrive, so that the clears below
    // remove them too.
    QTest::qWait(50);
    m_twitch.frames.clear();
    m_youtube.frames.clear();
    m_plain.frames.clear();
}

void TestHubAccount::cleanupTestCase()
{
    // The handler is put back first: after that nothing appends to the list, and the loop can read
    // it without the lock.
    qInstallMessageHandler(g_previous);
    // No log line of the whole run carried a token.
    for (const QString& line : std::as_const(g_logLines))
        for (const QString& secret : {kMemberToken, kTwitchToken, kTwitchRefresh})
            QVERIFY2(!line.contains(secret), qPrintable(line));
    // The hub lets go of the server before reset() destroys it.
    m_app.setCommandServer(nullptr, false);
    m_rcc.reset();
}

// Stores a member login and reads it back. An empty token also empties the refresh token, which
// gives the "no stored token" state. A QCOMPARE that fails here marks the test as failed but
// returns only from this helper, so the caller runs on.
void TestHubAccount::storeMemberToken(const QString& token)
{
    AccessTokenInfo info;
    info.userId = QStringLiteral("42");
    info.accessToken = token;
    info.refreshToken = token.isEmpty() ? QString() : QStringLiteral("member-refresh-0001");
    info.loginType = QStringLiteral("Orvane");
    m_settings->setAccessTokenInfo(info);
    QCOMPARE(m_settings->getAccessTokenInfo().accessToken, token);
}

void TestHubAccount::loginCheck_data()
{
    QTest::addColumn<bool>("google");
    QTest::addColumn<bool>("orvane");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("outcome"); // login, refresh or offline
    // Everything needed for a refresh is present in this row, so only the force flag can lead to
    // the login page.
    QTest::newRow("forced with a stored token") << true << true << true << kMemberToken << "login";
    QTest::newRow("no stored token") << true << true << false << QString() << "login";
    QTest::newRow("first probe fails, second answers") << false << true << false << kMemberToken << "refresh";
    // A stored token does not help without a connection: the information page is expected and no
    // refresh is sent.
    QTest::newRow("both probes fail") << false << false << false << kMemberToken << "offline";
}

// Each row starts one check and compares the traces of all three outcomes, so a check that took
// two branches would fail as well. The third row, for example, expects one doRefreshToken(1), no
// login page call and no page 1205.
void TestHubAccount::loginCheck()
{
    QFETCH(bool, google);
    QFETCH(bool, orvane);
    QFETCH(bool, force);
    QFETCH(QString, stored);
    QFETCH(QString, outcome);
    storeMemberToken(stored);
    m_settings->setKeepLoginAccount(true);
    m_settings->setLoginAccount(QStringLiteral("member@example.com"));
    m_probe.google = google;
    m_probe.orvane = orvane;

    // Storing the login may already have led to probes; only those of the check below are to be
    // compared.
    m_probe.asked.clear();
    m_app.checkAccountLogin(force);
    // The probes answer from the event loop: nothing is decided before.
    QVERIFY(m_login->calls.isEmpty() && m_info->calls.isEmpty());
    QCOMPARE(m_cloud.log, QStringList());
    QTRY_VERIFY(m_probe.idle());
    // The second probe is asked only after the first has failed. With google true the list is just
    // "google"; with google false it is "google", "orvane", whatever the second one answers.
    QCOMPARE(m_probe.asked, google ? QStringList{QStringLiteral("google")}
                                   : (QStringList{QStringLiteral("google"), QStringLiteral("orvane")}));

    const bool login = outcome == QLatin1String("login");
    const bool refresh = outcome == QLatin1String("refresh");
    QCOMPARE(m_login->calls.contains(QStringLiteral("updateKeepLoginAccount(1)")), login);
    QCOMPARE(m_login->calls.contains(QStringLiteral("updateLoginAccount(member@example.com)")), login);
    QCOMPARE(m_cloud.count(QStringLiteral("doRefreshToken(1)")), refresh ? 1 : 0);
    QCOMPARE(m_info->calls.contains(QStringLiteral("setStackPage(1205)")), outcome == QLatin1String("offline"));
    if (outcome != QLatin1String("offline"))
        QCOMPARE(m_app.isLoggedIn(), refresh);
    // Without a device the refresh shows the device loading page.
    if (refresh)
        QVERIFY(!m_loading->calls.isEmpty());
    // 61 runs the same check, never forced.
    if (refresh) {
        // Emptied so that the count of 1 below can come only from the retry event.
        m_cloud.log.clear();
        send(EVENT_INTERNET_RETRY, 0);
        QTRY_COMPARE(m_cloud.count(QStringLiteral("doRefreshToken(1)")), 1);
    }
}

// A logout (forced check) while the connection's check still waits for the
// probes: only the newer check decides; the stored login is not refreshed.
void TestHubAccount::newerCheckReplacesAWaitingOne()
{
    storeMemberToken(kMemberToken);
    m_settings->setKeepLoginAccount(true);
    m_app.checkAccountLogin(false);
    // Called in the same turn as the check above, so no probe has answered yet and the first check
    // is still undecided.
    m_app.checkAccountLogin(true);
    QTRY_VERIFY(m_probe.idle());
    // Gives a replaced check that was still alive time to act before the counts are taken.
    QTest::qWait(20);
    QCOMPARE(m_cloud.count(QStringLiteral("initAccessTokenInfo")), 1);
    QCOMPARE(m_cloud.count(QStringLiteral("doRefreshToken(1)")), 0);
    QVERIFY(m_login->calls.contains(QStringLiteral("updateKeepLoginAccount(1)")));
    QVERIFY(!m_app.isLoggedIn());
}

// The scale turns 7,200,000 ms into 720 ms. The notices come at 0 and 360 ms; if each armed its
// own refresh, they would fire at about 720 and 1080 ms. The 600 ms wait after the first refresh
// reaches about 1320 ms, so a second one would be counted.
void TestHubAccount::twitchNoticesArmOneRefresh()
{
    // Two hours take 720 ms here; nothing in this test waits on the keychain.
    OrvClock::setScale(0.0001);
    // init() empties this log before its 50 ms wait, so entries made during that wait are dropped
    // here.
    m_cloud.log.clear();
    // The list under a user name starts with the account id, then the token. The request expected
    // below names the id and the user.
    const QMap<QString, QList<QString>> tokens{{QStringLiteral("alice"), {QStringLiteral("a-1"), kTwitchToken}}};
    m_app.notifyUpdateTwitchToken(tokens);
    QCOMPARE(m_cloud.log, QStringList{QStringLiteral("doGetTwitchBroadCaster(a-1,alice)")});
    QTest::qWait(360); // one hour
    m_app.notifyUpdateTwitchToken(tokens);
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud.count(QStringLiteral("doRequestCdnList")), 1, 3000);
    QTest::qWait(600); // past two hours after the second notice
    QCOMPARE(m_cloud.count(QStringLiteral("doRequestCdnList")), 1);

    // An empty map: the no-account message, and the refresh all the same.
    m_cloud.log.clear();
    m_app.notifyUpdateTwitchToken({});
    QTRY_COMPARE(m_twitch.params(KxRemoteCommands::kUpdateTwitchToken).size(), 1);
    QCOMPARE(m_twitch.params(KxRemoteCommands::kUpdateTwitchToken).first(),
             (QJsonObject{{QStringLiteral("noAccount"), true}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud.count(QStringLiteral("doRequestCdnList")), 1, 3000);
}

void TestHubAccount::youtubeNoticesMergeWithTheFirstCategory()
{
    send(EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(QList<AccountInfo>{account(AccountInfo::GOOGLE, "yuki")}));
    // The list's own push ("All") first.
    QTRY_COMPARE(m_youtube.params(KxRemoteCommands::kUpdateYoutubeToken).size(), 2); // no-account, then the account
    // Lets the pushes caused by the list settle, so that the frames cleared next do not return and
    // count as an answer to the notices.
    QTest::qWait(100);
    m_youtube.frames.clear();
    // All three notices come in one turn of the event loop, before any push can leave. One push is
    // expected for them, with the category of the first.
    m_app.notifyUpdateYoutubeToken(QStringLiteral("First"));
    m_app.notifyUpdateYoutubeToken(QStringLiteral("Second"));
    m_app.notifyUpdateYoutubeToken(QStringLiteral("Third"));
    QTRY_COMPARE(m_youtube.params(KxRemoteCommands::kUpdateYoutubeToken).size(), 1);
    // QTRY_COMPARE stops at the first push; the extra time is there to catch a second one.
    QTest::qWait(150);
    const QList<QJsonObject> pushed = m_youtube.params(KxRemoteCommands::kUpdateYoutubeToken);
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed.first().value(QStringLiteral("category")).toString(), QStringLiteral("First"));
    QCOMPARE(pushed.first().value(QStringLiteral("userName")).toString(), QStringLiteral("yuki"));
    QCOMPARE(m_plain.frames, QStringList());
}

void TestHubAccount::tokensReachOnlyTheTwitchLibrary()
{
    storeMemberToken(kMemberToken);
    TwitchTokenInfo info;
    info.accountId = QStringLiteral("a-7");
    info.userName = QStringLiteral("bob");
    info.token = kTwitchToken;
    info.refreshToken = kTwitchRefresh;
    info.broadcasterId = QStringLiteral("b-7");
    send(EVENT_TWITCH_TOKEN_INFO, QVariant::fromValue(info));
    // Four entries so far: id, token, refresh token and broadcaster id. The broadcaster's name
    // comes with the next event and is appended as the fifth, at index 4.
    QCOMPARE(m_app.twitchAccounts().value(QStringLiteral("bob")).size(), 4);

    // Carries only the user name and the broadcaster name. The tokens in the push below therefore
    // come from the entry that the previous event stored.
    TwitchTokenInfo caster;
    caster.userName = QStringLiteral("bob");
    caster.broadcasterName = QStringLiteral("Bob Live");
    send(EVENT_TWITCH_BROADCASTER, QVariant::fromValue(caster));
    QTRY_COMPARE(m_twitch.params(KxRemoteCommands::kUpdateTwitchToken).size(), 1);
    const QJsonObject p = m_twitch.params(KxRemoteCommands::kUpdateTwitchToken).first();
    QCOMPARE(p.value(QStringLiteral("token")).toString(), kTwitchToken);
    QCOMPARE(p.value(QStringLiteral("refreshToken")).toString(), kTwitchRefresh);
    QCOMPARE(p.value(QStringLiteral("broadcasterId")).toString(), QStringLiteral("b-7"));
    QCOMPARE(p.value(QStringLiteral("broadcasterName")).toString(), QStringLiteral("Bob Live"));
    // Two different tokens travel in one message: "token" is the Twitch account's, "accessToken"
    // the member's stored by the first line of this test.
    QCOMPARE(p.value(QStringLiteral("accessToken")).toString(), kMemberToken);
    QCOMPARE(m_app.twitchAccounts().value(QStringLiteral("bob")).value(4), QStringLiteral("Bob Live"));
    // An absent frame can only be shown by waiting; the Twitch client's push has already arrived
    // by now.
    QTest::qWait(150);
    QCOMPARE(m_plain.frames, QStringList());
    QCOMPARE(m_youtube.frames, QStringList());

    // 385 for a user the map does not hold: nothing changes, nothing is sent.
    m_twitch.frames.clear();
    // A copy, not a reference, so the comparison below would notice a change to the hub's map.
    const auto before = m_app.twitchAccounts();
    caster.userName = QStringLiteral("nobody");
    send(EVENT_TWITCH_BROADCASTER, QVariant::fromValue(caster));
    QTest::qWait(150);
    QCOMPARE(m_app.twitchAccounts(), before);
    QCOMPARE(m_twitch.frames, QStringList());
}

void TestHubAccount::linkedAccounts_data()
{
    QTest::addColumn<QList<AccountInfo>>("accounts");
    QTest::addColumn<int>("storedVersion"); // 0: none stored
    QTest::addColumn<bool>("accountAdded");
    QTest::addColumn<bool>("asks"); // the relogin question
    QTest::addColumn<int>("versionAfter");
    // Version 3 is newer than the stored 2, so the question is asked, and the stored version stays
    // 2.
    QTest::newRow("newer Twitch version asks")
        << QList<AccountInfo>{account(AccountInfo::TWITCH, "t1", 3)} << 2 << false << true << 2;
    // Here the version gives no reason to ask, since 1 with none stored is the case of the next
    // row, which stays silent. Status 400 alone brings the question, and version 1 is stored all
    // the same.
    QTest::newRow("status 400 asks even with an empty message")
        << QList<AccountInfo>{account(AccountInfo::TWITCH, "t2", 1, QString(), 400)} << 0 << false << true << 1;
    QTest::newRow("version 1, none stored: stored without asking")
        << QList<AccountInfo>{account(AccountInfo::TWITCH, "t3", 1)} << 0 << false << false << 1;
    QTest::newRow("YouTube with status 400 and another message")
        << QList<AccountInfo>{account(AccountInfo::GOOGLE, "y1", 1, QStringLiteral("Other"), 400)} << 0 << false
        << false << 0;
    QTest::newRow("YouTube refresh token error asks")
        << QList<AccountInfo>{account(AccountInfo::GOOGLE, "y2", 1, QStringLiteral("Account refresh token error"))} << 0
        << false << true << 0;
    // Last: the flag is never cleared.
    QTest::newRow("account added: the newer version is stored")
        << QList<AccountInfo>{account(AccountInfo::TWITCH, "t4", 3)} << 2 << true << false << 3;
}

// Sends one linked account and checks the question, the request that follows it, and the map
// entry. Each row has its own user name, so a version stored under "t1_Twitch" cannot affect the
// row for "t2". The expected version is compared for Twitch rows only.
void TestHubAccount::linkedAccounts()
{
    QFETCH(QList<AccountInfo>, accounts);
    QFETCH(int, storedVersion);
    QFETCH(bool, accountAdded);
    QFETCH(bool, asks);
    QFETCH(int, versionAfter);
    const AccountInfo& a = accounts.first();
    const QString key = a.username + QStringLiteral("_Twitch");
    // Zero leaves the key unset, which is the "none stored" case.
    if (storedVersion)
        m_settings->setCdnAccountVersion(key, storedVersion);
    if (accountAdded)
        send(EVENT_MEMBER_SUB_ACCOUNT_ADDED, 0);
    // The recording popup confirms by itself, so the request that follows a yes is already in the
    // cloud log when send() returns.
    m_popups.answers[UiPopupFactory::AccountHint].confirm = true;
    // Popups of earlier rows stay counted, so the rows compare with this number.
    const int made = m_popups.count(UiPopupFactory::AccountHint);

    send(EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(accounts));

    if (!asks) {
        QCOMPARE(m_popups.count(UiPopupFactory::AccountHint), made);
    } else {
        QCOMPARE(m_popups.count(UiPopupFactory::AccountHint), made + 1);
        QCOMPARE(m_cloud.count(a.type == AccountInfo::TWITCH ? QStringLiteral("doRequestIdTwitchInvalid")
                                                             : QStringLiteral("doRequestIdYoutubeInvalid")),
                 1);
    }
    if (a.type == AccountInfo::TWITCH) {
        QCOMPARE(m_settings->getCdnAccountVersion(key), versionAfter);
        QCOMPARE(m_app.twitchAccounts().value(a.username),
                 (QStringList{a.id, kTwitchToken, kTwitchRefresh, a.broadcasterId}));
    } else {
        // The second entry is the member's token, although account() put the Twitch token into the
        // account. This test does not store the member token itself: it relies on an earlier one
        // having left it in the settings.
        QCOMPARE(m_app.youtubeAccounts().value(a.username), (QStringList{a.id, kMemberToken}));
    }
}

void TestHubAccount::emptyListClearsAndListsServices()
{
    // Fills the Twitch map first, so that finding it empty later proves that the empty list
    // cleared it.
    send(EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(QList<AccountInfo>{account(AccountInfo::TWITCH, "t9")}));
    QVERIFY(!m_app.twitchAccounts().isEmpty());
    // Makes OBS a configured service, the one that the single analytics event below names.
    m_settings->setObsWebSocketsInfo(4455, QStringLiteral("obs-password"), QStringLiteral("127.0.0.1"));
    // Lets the pushes of the first list arrive before the clears, so that they are not mixed with
    // those of the empty list.
    QTest::qWait(100);
    m_twitch.frames.clear();
    m_youtube.frames.clear();
    m_analytics.events.clear();
    m_store.log.clear();

    send(EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(QList<AccountInfo>()));

    QVERIFY(m_app.twitchAccounts().isEmpty());
    QVERIFY(m_app.youtubeAccounts().isEmpty());
    QTRY_VERIFY(m_twitch.params(QStringLiteral("remote.command.clear.twitch.account")).size() == 1);
    QTRY_VERIFY(m_youtube.params(QStringLiteral("remote.command.clear.youtube.account")).size() == 1);
    // One analytics event per configured service (no Streamlabs or Spotify
    // library runs here).
    QList<QPair<QString, QMap<QString, QString>>> social;
    // Other analytics events may occur as well; only the "SocialAccount" ones are counted.
    for (const auto& e : m_analytics.events)
        if (e.first == QLatin1String("SocialAccount"))
            social << e;
    QCOMPARE(social.size(), 1);
    // The comparison includes the order: the bearer token has to be set before the first query is
    // sent.
    QCOMPARE(social.first().second.value(QStringLiteral("Result")), QStringLiteral("OBS"));
    // The store gets the member's bearer token.
    QCOMPARE(m_store.log, (QStringList{QStringLiteral("setBearerAccessToken"), QStringLiteral("doFirstQueryList")}));
    QTest::qWait(100);
    QCOMPARE(m_plain.frames, QStringList());
}

void TestHubAccount::memberResults()
{
    // 380: the forced check and the logout event.
    storeMemberToken(kMemberToken);
    // A refreshable login is stored, yet no refresh is expected: the check after this event is
    // forced and leads to the login page.
    send(EVENT_MEMBER_TOKEN_REFRESH_FAIL, 0);
    QTRY_VERIFY(m_login->calls.contains(QStringLiteral("updateKeepLoginAccount(1)")));
    QCOMPARE(m_cloud.count(QStringLiteral("doRefreshToken(1)")), 0);
    QCOMPARE(m_analytics.events.last().first, QStringLiteral("LogoutEvent"));
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Result")),
             QStringLiteral("Error Logout (Fail Refresh Token)"));

    // 303: Streamlabs and OBS have no browser login; other providers do.
    m_cloud.log.clear();
    send(SETTING_EVENT_ADD_ACCOUNT, 3);
    send(SETTING_EVENT_ADD_ACCOUNT, 7);
    QCOMPARE(m_cloud.log, QStringList());
    // The log is still empty at this point, so the one request found below belongs to this
    // provider.
    send(SETTING_EVENT_ADD_ACCOUNT, 1);
    QCOMPARE(m_cloud.log, QStringList{QStringLiteral("doRequestId(1,0)")});

    // 307 with fewer than three entries is refused; 306 with fewer than two does nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("SETTING_EVENT_OBS_CONNECTION")));
    // Two entries where three are needed. The warning announced above must appear: QtTest also
    // fails a test when an expected message never comes.
    send(SETTING_EVENT_OBS_CONNECTION, QVariantList{4455, QStringLiteral("pw")});
    send(SETTING_EVENT_STREAMLABS_AUTH, QVariantList{QStringLiteral("only-token")});

    // 370: the login is stored in the keychain, never in the settings file.
    AccessTokenInfo login;
    login.userId = QStringLiteral("43");
    login.accessToken = QStringLiteral("member-access-new-5e5e");
    login.refreshToken = QStringLiteral("member-refresh-new-6f6f");
    login.loginType = QStringLiteral("Orvane");
    m_cloud.log.clear();
    m_analytics.events.clear();
    send(EVENT_MEMBER_LOGIN_SUCCESS, QVariant::fromValue(login));
    QCOMPARE(m_settings->getAccessTokenInfo().accessToken, login.accessToken);
    QCOMPARE(m_cloud.log, (QStringList{QStringLiteral("doRequestProfile"), QStringLiteral("doRequestCdnList")}));
    QCOMPARE(m_analytics.events.last().first, QStringLiteral("LoginAccountType"));
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Result")), QStringLiteral("Orvane"));
    bool read = false;
    const QByteArray text = StoreWrites::fileBytes(CommonSettingController::commonSettingsFilePath(), &read);
    // An empty text would pass both checks below, so the file must first be known to have been
    // read.
    QVERIFY(read);
    QVERIFY(!text.contains(login.accessToken.toUtf8()));
    QVERIFY(!text.contains(login.refreshToken.toUtf8()));

    // 376: the login is cleared and the login page shown.
    m_login->calls.clear();
    send(EVENT_MEMBER_LOGOUT_DONE, 0);
    // The stored login is gone as soon as the event returns, while the login page waits for the
    // probes and needs QTRY.
    QVERIFY(m_settings->getAccessTokenInfo().accessToken.isEmpty());
    QTRY_VERIFY(m_login->calls.contains(QStringLiteral("updateKeepLoginAccount(1)")));
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Result")), QStringLiteral("Normal Logout"));
}

// A linked account's refreshed token (381) and the token-invalid results
// (382, 383) reach the hub, which does nothing with them: no request, page,
// message to a library, analytics event or log line; the token maps stay.
void TestHubAccount::linkedTokenResultsChangeNothing()
{
    send(EVENT_MEMBER_ACCOUNT_LIST,
         QVariant::fromValue(QList<AccountInfo>{account(AccountInfo::TWITCH, "t5"), account(AccountInfo::GOOGLE, "y5")}));
    QTest::qWait(700); // the YouTube push of the list
    const auto twitch = m_app.twitchAccounts();
    const auto youtube = m_app.youtubeAccounts();
    m_cloud.log.clear();
    m_analytics.events.clear();
    m_twitch.frames.clear();
    m_youtube.frames.clear();
    // Remembers how many lines there were, so that only later ones are compared. The lambda gives
    // the lock back at once: captureLog() takes the same non-recursive mutex, and holding it
    // through the events would block this thread at its first log line.
    const qsizetype lines = [] {
        QMutexLocker l(&g_logLock);
        return g_logLines.size();
    }();

    send(EVENT_CDN_ACCOUNT_TOKEN_REFRESHED, QStringLiteral("id-t5"));
    send(EVENT_YOUTUBE_ACCOUNT_TOKEN_INVALID, 0);
    send(EVENT_TWITCH_ACCOUNT_TOKEN_INVALID, 0);
    // As long as the wait for the list's own push above, so that a delayed push caused by these
    // events would show up as well.
    QTest::qWait(700);

    QCOMPARE(m_cloud.log, QStringList());
    QCOMPARE(m_analytics.events.size(), 0);
    // The page logs were last emptied in init(), so these three checks cover the list event at the
    // start too.
    QCOMPARE(m_login->calls, QStringList());
    QCOMPARE(m_info->calls, QStringList());
    QCOMPARE(m_loading->calls, QStringList());
    QCOMPARE(m_twitch.frames, QStringList());
    QCOMPARE(m_youtube.frames, QStringList());
    QCOMPARE(m_app.twitchAccounts(), twitch);
    QCOMPARE(m_app.youtubeAccounts(), youtube);
    QMutexLocker l(&g_logLock);
    // mid() from the remembered size yields just the new lines.
    QCOMPARE(g_logLines.mid(lines), QStringList());
}

void TestHubAccount::installQueueEndsWithAHide()
{
    UiController* ui = m_app.uiController();
    ui->showPackageInstallWindow(QStringLiteral("com.orvane.pkg"), QStringLiteral("Pkg"), false);
    // A QPointer, because hiding may delete the window. It then turns null, which the checks below
    // accept as hidden.
    QPointer<RecordingPopup> window = m_popups.last(UiPopupFactory::PackageInstallWindow);
    QVERIFY(window && window->isVisible());
    // The flag is set while the queue is empty, which is the state after the last package. The
    // next step has nothing to install, so it hides the window and clears the flag.
    m_app.setAutoInstalling(true);
    m_app.clearAutoInstallQueue();

    m_app.InstallNextPackageOrHidePackageInstallWindow();
    QVERIFY(!m_app.isAutoInstalling());
    QVERIFY(!window || !window->isVisible());

    // A second call only hides: the flag stays clear and nothing is installed.
    ui->showPackageInstallWindow(QStringLiteral("com.orvane.pkg"), QStringLiteral("Pkg"), false);
    window = m_popups.last(UiPopupFactory::PackageInstallWindow);
    QVERIFY(window && window->isVisible());
    m_app.InstallNextPackageOrHidePackageInstallWindow();
    QVERIFY(!window || !window->isVisible());
    QVERIFY(!m_app.isAutoInstalling());
    // init() emptied the store log, so this covers both calls.
    QCOMPARE(m_store.log, QStringList());
    // The progress step with the flag clear changes nothing.
    m_app.updateAutoInstallingProgress();
    QCOMPARE(m_app.autoInstallQueue(), QStringList());
}

ORV_HUB_TEST_MAIN(TestHubAccount, 1.0)

#include "tst_hub_account.moc"
