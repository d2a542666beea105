// The member's own requests against the fake cloud on 127.0.0.1: the login
// form and its encoding, the login, refresh, logout and profile replies, the
// refresh timer, the bearer's origin, bounded retries and time-outs, deletion
// and the quit with requests outstanding, and log lines without secrets.

#include "CloudTestSupport.h"

#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace CloudTest;

namespace {

// Both client values go to the fake hosts in init() and are looked for in the forms the controller
// sends.
const QString kClientId = QStringLiteral("fake-client-id-0001");
// Long and unusual enough that finding it in a log line cannot be chance, which
// logsCarryNoSecret() depends on.
const QString kClientSecret = QStringLiteral("fake-client-secret-5e3d");
constexpr double kScale = 0.02; // a 3000 ms pause takes 60 ms, a 30 s time-out 600 ms

} // namespace

// Each test sets up a CloudMemberController against its own local server, scripts the replies,
// makes one call or a few and lets the event loop run. Outcomes are judged from the events
// collected by Events, the requests the server recorded, the controller's own token record and,
// where retries have no other trace, the captured log. Tests that expect nothing more to happen
// wait for a fixed time and compare counts again, so those waits have to stay longer than the
// scaled pause.
class TestCloudMember : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run early: Qt Test executes no test function once initTestCase() has failed.
    void initTestCase() { QVERIFY(warmUpNetwork()); }
    void init();
    void cleanup();

    void loginForm_data();
    void loginForm();
    void loginReplies_data();
    void loginReplies();
    void facebookLoginPollsUntilTheLogin();
    void refresh_data();
    void refresh();
    void refreshTimerTicksWithNobodySignedIn();
    void bearerStaysOnTheCloudsOrigin();
    void logoutAndProfile();
    void retriesAreBounded();
    void silentRouteFailsAfterTheTimeOut();
    void deletionWithRequestsOutstanding();
    void quitWithARequestOutstanding();
    void logsCarryNoSecret();

private:
    // The server is declared first and therefore destroyed last, after the controller that talks
    // to it.
    std::unique_ptr<FakeCloudService> m_cloud;
    std::unique_ptr<CloudMemberController> m_member;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<Browser> m_browser;
};

// Runs before every data row. Nobody is signed in afterwards; a test that needs tokens calls
// initAccessTokenInfo() itself.
void TestCloudMember::init()
{
    // Has to precede the controller, which fixes its 12-hour refresh timer at construction. At
    // this scale the timer needs 864 s, so it does not tick in the middle of a test.
    OrvClock::setScale(kScale);
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
    m_cloud = std::make_unique<FakeCloudService>();
    // On failure QVERIFY leaves init() and Qt Test skips the test, so no controller is left
    // without a server.
    QVERIFY(m_cloud->start());
    m_cloud->pointCloudHostsAt(kClientId, kClientSecret);
    m_member = std::make_unique<CloudMemberController>();
    m_events = std::make_unique<Events>(*m_member);
    m_browser = std::make_unique<Browser>();
}

// Reverse order of init(): the listener goes before the controller it was built on, the controller
// before its server. It also runs after a failed test, which may have left requests open.
void TestCloudMember::cleanup()
{
    m_browser.reset();
    m_events.reset();
    m_member.reset();
    m_cloud.reset();
}

// Every value goes through one form encoder: the five characters keep their
// wire forms, and the server's form decoding gives back exactly what was typed.
void TestCloudMember::loginForm_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    // Pieces looked for in the raw body, before any decoding.
    QTest::addColumn<QStringList>("wireForms");

    // The plus sign matters most: form decoding turns a bare "+" into a blank, so "a+b" would
    // arrive as "a b" unless it is sent as %2B.
    QTest::newRow("five characters") << "me+tag!@example.com" << "a+b!c@d#e$f"
                                      << QStringList{"email=me%2Btag%21%40example.com",
                                                     "password=a%2Bb%21c%40d%23e%24f"};
    // Text that looks like an escape must have its percent sign escaped. Sent as it stands,
    // "ab%41" would be decoded to "abA", which is a different password.
    QTest::newRow("escape typed") << "x@example.com" << "ab%41" << QStringList{"password=ab%2541"};
    // Unescaped, the password would end at "k" and the server would see an additional field v with
    // the value w.
    QTest::newRow("form separators") << "x@example.com" << "k&v=w" << QStringList{"password=k%26v%3Dw"};
    // Blanks travel as %20, not as "+", and those at both ends are kept: nothing trims what was
    // typed.
    QTest::newRow("blanks") << "x@example.com" << " two words " << QStringList{"password=%20two%20words%20"};
    // The text is escaped byte by byte in UTF-8: ü becomes C3 BC, ß C3 9F and € E2 82 AC. The
    // address with its ö is checked through decoding alone.
    QTest::newRow("non-ASCII") << "jörg@example.com" << "Grüße€" << QStringList{"password=Gr%C3%BC%C3%9Fe%E2%82%AC"};
    // Empty values are still sent as fields, and the controller does not hold the login back
    // because of them.
    QTest::newRow("empty") << "" << "" << QStringList{"email=&password="};
}

// Checks the form twice: the raw body for the exact escapes, then the decoded fields for the
// original text. The first catches an encoding that another decoder might read differently, the
// second a value that was altered.
void TestCloudMember::loginForm()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QStringList, wireForms);

    m_member->doOrvaneLogin(email, password);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_LOGIN_SUCCESS));
    const auto requests = m_cloud->requests(FakeCloudService::loginPath());
    QCOMPARE(requests.size(), 1);
    const LoopbackHttpServer::Request& r = requests.first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(header(r, "content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    // A login identifies itself by client id and secret in the form, so it carries no bearer.
    QVERIFY(!r.headers.contains("authorization"));
    for (const QString& wire : wireForms)
        QVERIFY2(r.body.contains(wire.toLatin1()), r.body.constData());
    // The complete list of names is compared, so a field added to the form fails here as well as
    // one left out.
    QCOMPARE(formNames(r), (QStringList{"client_id", "client_secret", "email", "password"}));
    QCOMPARE(formValue(r, "client_id"), kClientId);
    QCOMPARE(formValue(r, "client_secret"), kClientSecret);
    QCOMPARE(formValue(r, "email"), email);
    QCOMPARE(formValue(r, "password"), password);
}

// The parser decides, never the status; only a complete record is taken.
void TestCloudMember::loginReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Bytes after which the server drops the connection, or -1 to send the whole reply.
    QTest::addColumn<int>("cutAfter");
    QTest::addColumn<int>("event");

    const QByteArray complete = QJsonDocument(FakeCloudService::loginReply("new-access", "new-refresh")).toJson();
    // Identical to the complete reply except for the access token, so the failure can be blamed on
    // that one field.
    QJsonObject emptyAccess = FakeCloudService::loginReply("", "new-refresh");
    QTest::newRow("complete") << complete << 200 << -1 << int(EVENT_MEMBER_LOGIN_SUCCESS);
    // The counterpart of the HTTP error row: a readable, complete record wins over status 500.
    QTest::newRow("complete with an error status") << complete << 500 << -1 << int(EVENT_MEMBER_LOGIN_SUCCESS);
    QTest::newRow("empty access token") << QJsonDocument(emptyAccess).toJson() << 200 << -1
                                        << int(EVENT_MEMBER_LOGIN_FAIL);
    // This is valid JSON, and account_id is what completes the linking of an account, but it holds
    // no tokens and so is no login.
    QTest::newRow("account id only") << QByteArray(R"({"account_id":"a1"})") << 200 << -1
                                     << int(EVENT_MEMBER_LOGIN_FAIL);
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 200 << -1 << int(EVENT_MEMBER_LOGIN_FAIL);
    QTest::newRow("HTTP error") << QByteArray(R"({"detail":"bad credentials"})") << 401 << -1
                                << int(EVENT_MEMBER_LOGIN_FAIL);
    // Status 200 and a good body, but cut after 20 bytes: what arrives is the beginning of a JSON
    // document and cannot be taken as a record.
    QTest::newRow("dropped connection") << complete << 200 << 20 << int(EVENT_MEMBER_LOGIN_FAIL);
}

void TestCloudMember::loginReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, cutAfter);
    QFETCH(int, event);

    // A member is signed in beforehand, so that a failed login can be shown to leave the existing
    // record alone.
    const AccessTokenInfo before = member();
    m_member->initAccessTokenInfo(before);
    // Built by hand, since cutAfterBytes is set on the route itself; the body is passed as raw
    // bytes because one row is not JSON.
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = body;
    route.contentType = "application/json";
    route.cutAfterBytes = cutAfter;
    m_cloud->setReply(FakeCloudService::loginPath(), route);

    m_member->doOrvaneLogin(QStringLiteral("member@example.com"), QStringLiteral("pw"));
    QVERIFY(m_events->waitFor(event));
    // One login gives one event, whether it succeeds or fails.
    QCOMPARE(m_events->list.size(), 1);
    QVERIFY(m_events->senders.first());
    if (event == EVENT_MEMBER_LOGIN_SUCCESS) {
        const AccessTokenInfo info = m_events->data(event).value<AccessTokenInfo>();
        QCOMPARE(info.loginType, QStringLiteral("Orvane"));
        QCOMPARE(info.accessToken, QStringLiteral("new-access"));
        QCOMPARE(info.refreshToken, QStringLiteral("new-refresh"));
        QCOMPARE(info.userId, QStringLiteral("4711"));
        // The event and the controller must agree: the record handed out is also the one used for
        // later requests.
        QCOMPARE(m_member->accessTokenInfo(), info);
    } else {
        // The type is checked besides the value, because toString() on an invalid QVariant gives
        // an empty string too and would hide a missing payload.
        QCOMPARE(m_events->data(event).typeId(), QMetaType::QString);
        QCOMPARE(m_events->data(event).toString(), QString());
        QCOMPARE(m_member->accessTokenInfo(), before);
    }
    // A login is never sent again.
    QTest::qWait(100);
    // The 100 ms wait is longer than the scaled pause of 60 ms, so a retry would have been seen.
    QCOMPARE(m_cloud->hitCount(FakeCloudService::loginPath()), 1);
}

// The browser login: the Facebook page opens with the request id, and the
// check is asked again until the cloud reports the completed login.
void TestCloudMember::facebookLoginPollsUntilTheLogin()
{
    const QString check = FakeCloudService::requestIdCheckPath(QLatin1String(FakeCloudService::kRequestId));
    // An answer without login data means "not yet" and leads to another check.
    m_cloud->setReply(check, QJsonObject{{"detail", "pending"}});
    m_member->doRequestId(int(AccountInfo::FACEBOOK), true);

    QTRY_COMPARE(m_browser->opened.size(), 1);
    // The address is opened directly here. With no member token to hand over there is no local
    // page in between.
    const QUrl page = m_browser->opened.first();
    QCOMPARE(page.path(), FakeCloudService::facebookAuthorizePath());
    const QUrlQuery query(page);
    QCOMPARE(query.queryItemValue("client_id"), kClientId);
    QCOMPARE(query.queryItemValue("request_type"), QStringLiteral("orv_facebook_login"));
    QCOMPARE(query.queryItemValue("request_id"), QLatin1String(FakeCloudService::kRequestId));

    // Three checks prove that asking goes on by itself; until the login is complete no event may
    // be raised.
    QTRY_VERIFY(m_cloud->hitCount(check) >= 3);
    QVERIFY(m_events->list.isEmpty());
    const auto checks = m_cloud->requests(check);
    QCOMPARE(checks.first().method, QByteArray("GET"));
    QVERIFY(!checks.first().headers.contains("authorization"));
    // The check is answered with the same kind of record as a password login. Only the loginType
    // tells them apart, "Facebook" here and "Orvane" there.
    m_cloud->setReply(check, FakeCloudService::loginReply());
    QVERIFY(m_events->waitFor(EVENT_MEMBER_LOGIN_SUCCESS));
    QCOMPARE(m_events->data(EVENT_MEMBER_LOGIN_SUCCESS).value<AccessTokenInfo>().loginType, QStringLiteral("Facebook"));
    const int hits = m_cloud->hitCount(check);
    // Long enough for two more checks at 60 ms each, had the polling not ended with the login.
    QTest::qWait(150);
    QCOMPARE(m_cloud->hitCount(check), hits);
}

void TestCloudMember::refresh_data()
{
    QTest::addColumn<bool>("isLogin");
    QTest::addColumn<QByteArray>("reply");
    // Events expected in this exact order. A login adds the confirmation after the refreshed
    // tokens, so a listener has the new tokens before it is told that the login holds.
    QTest::addColumn<QList<int>>("events");

    const QByteArray pair = R"({"access_token":"a2","refresh_token":"r2"})";
    QTest::newRow("confirms a login") << true << pair
                                      << QList<int>{EVENT_MEMBER_TOKEN_REFRESHED, EVENT_MEMBER_LOGIN_CONFIRMED};
    QTest::newRow("timer refresh") << false << pair << QList<int>{EVENT_MEMBER_TOKEN_REFRESHED};
    // Half a pair is refused as a whole. Although isLogin is true, no confirmation follows the
    // failure.
    QTest::newRow("no refresh token") << true << QByteArray(R"({"access_token":"a2"})")
                                      << QList<int>{EVENT_MEMBER_TOKEN_REFRESH_FAIL};
    QTest::newRow("no access token") << false << QByteArray(R"({"refresh_token":"r2"})")
                                     << QList<int>{EVENT_MEMBER_TOKEN_REFRESH_FAIL};
    QTest::newRow("not JSON") << false << QByteArray("oops") << QList<int>{EVENT_MEMBER_TOKEN_REFRESH_FAIL};
}

// Compares the complete event sequence, the one request sent and the record kept afterwards, for
// good and bad replies alike.
void TestCloudMember::refresh()
{
    QFETCH(bool, isLogin);
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, events);

    // Tokens a1 and r1 differ from the a2 and r2 of the reply, so each check shows clearly whether
    // an old or a new one was used.
    const AccessTokenInfo before = member(QStringLiteral("a1"), QStringLiteral("r1"));
    m_member->initAccessTokenInfo(before);
    m_cloud->server().setRoute(FakeCloudService::refreshPath(), 200, reply, "application/json");
    m_member->doRefreshToken(isLogin);
    // Waiting for the last event is enough: those before it are recorded by then. The short wait
    // after it is there to catch surplus ones.
    QVERIFY(m_events->waitFor(events.last()));
    QTest::qWait(50);
    QCOMPARE(m_events->ids(), events);

    const auto requests = m_cloud->requests(FakeCloudService::refreshPath());
    QCOMPARE(requests.size(), 1);
    const LoopbackHttpServer::Request& r = requests.first();
    QCOMPARE(r.method, QByteArray("POST"));
    // The refresh is sent with the old access token as bearer, and the old refresh token goes in
    // the form.
    QCOMPARE(header(r, "authorization"), QStringLiteral("Bearer a1"));
    QCOMPARE(header(r, "content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    QCOMPARE(formNames(r), (QStringList{"client_id", "client_secret", "refresh_token"}));
    QCOMPARE(formValue(r, "refresh_token"), QStringLiteral("r1"));

    if (events.first() == EVENT_MEMBER_TOKEN_REFRESHED) {
        // Built from the old record with two fields replaced: a refresh may change the tokens and
        // must leave the rest, such as the user, as it was.
        AccessTokenInfo after = before;
        after.accessToken = QStringLiteral("a2");
        after.refreshToken = QStringLiteral("r2");
        QCOMPARE(m_events->data(EVENT_MEMBER_TOKEN_REFRESHED).value<AccessTokenInfo>(), after);
        QCOMPARE(m_member->accessTokenInfo(), after);
    } else {
        QCOMPARE(m_events->data(EVENT_MEMBER_TOKEN_REFRESH_FAIL).toInt(), 0);
        // A failed refresh keeps the old tokens; it does not sign the member out.
        QCOMPARE(m_member->accessTokenInfo(), before);
    }
}

// Twelve hours after construction (scaled) a refresh goes out with nobody
// signed in; its rejection is a failed refresh.
void TestCloudMember::refreshTimerTicksWithNobodySignedIn()
{
    // The controller from init() has its timer running at the normal test scale, so it is
    // replaced; its listener has to go first.
    m_events.reset();
    m_member.reset();
    OrvClock::setScale(0.00001); // 12 hours: 432 ms
    m_member = std::make_unique<CloudMemberController>();
    // Put back at once. The timer already has its length, whereas the refresh itself would not
    // survive the tiny scale: a 30 s time-out would shrink to 0.3 ms.
    OrvClock::setScale(kScale);
    m_events = std::make_unique<Events>(*m_member);
    m_cloud->setReply(FakeCloudService::refreshPath(), QJsonObject{{"detail", "invalid refresh token"}}, 401);

    // Less than half of the 432 ms, so a refresh sent right at construction would be caught here.
    QTest::qWait(200);
    QCOMPARE(m_cloud->hitCount(FakeCloudService::refreshPath()), 0);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_TOKEN_REFRESH_FAIL, 5000));
    const auto r = m_cloud->requests(FakeCloudService::refreshPath()).first();
    // With nobody signed in the field is still sent, just empty.
    QCOMPARE(formValue(r, "refresh_token"), QString());
    // The scheme is there with no token after it; trimmed() removes the blank that may be left
    // behind it.
    QCOMPARE(header(r, "authorization").trimmed(), QStringLiteral("Bearer"));
    QCOMPARE(m_events->ids(), QList<int>{EVENT_MEMBER_TOKEN_REFRESH_FAIL});
}

// A redirect to another origin does not carry the member's bearer there; the
// profile request follows no redirect at all.
void TestCloudMember::bearerStaysOnTheCloudsOrigin()
{
    // A second server on its own port, and a different port is enough to make it another origin.
    LoopbackHttpServer other;
    QVERIFY(other.listen());
    // Answers with a valid pair of tokens. Had the redirect been followed, the refresh would have
    // succeeded, and the failure event expected below would not come.
    other.setRoute(FakeCloudService::refreshPath(), 200, R"({"access_token":"x","refresh_token":"y"})",
                   "application/json");
    other.setRoute(FakeCloudService::profilePath(), 200, R"({"id":1,"username":"u","email":"e"})", "application/json");
    m_member->initAccessTokenInfo(member());
    // 307 is the redirect that keeps method and body, so following it would carry the form with
    // the refresh token along, not just the bearer.
    m_cloud->server().setRedirect(FakeCloudService::refreshPath(), other.url(FakeCloudService::refreshPath()).toEncoded(), 307);
    m_cloud->server().setRedirect(FakeCloudService::profilePath(), other.url(FakeCloudService::profilePath()).toEncoded());

    m_member->doRefreshToken(false);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_TOKEN_REFRESH_FAIL));
    m_member->doRequestProfile();
    // The redirect answer counts as a failed try. The second hit on the cloud's own address shows
    // that the retry goes there and not to the target.
    QTRY_VERIFY(m_cloud->hitCount(FakeCloudService::profilePath()) >= 2);
    // Stronger than a look at the headers: no request of any kind has reached the other server.
    QCOMPARE(other.requests().size(), 0);
}

// The order matters: the profile is requested after the logout and still carries the member's
// bearer, because the logout leaves the record in place.
void TestCloudMember::logoutAndProfile()
{
    const AccessTokenInfo info = member();
    m_member->initAccessTokenInfo(info);
    m_member->doLogout();
    QVERIFY(m_events->waitFor(EVENT_MEMBER_LOGOUT_DONE));
    QCOMPARE(m_events->data(EVENT_MEMBER_LOGOUT_DONE).toInt(), 0);
    // The record stays until the caller sets another.
    QCOMPARE(m_member->accessTokenInfo(), info);
    const auto revoke = m_cloud->requests(FakeCloudService::revokePath()).first();
    QCOMPARE(revoke.method, QByteArray("POST"));
    QCOMPARE(header(revoke, "authorization"), QStringLiteral("Bearer member-access-1"));
    QCOMPARE(formNames(revoke), (QStringList{"client_id", "client_secret", "refresh_token"}));
    QCOMPARE(formValue(revoke, "refresh_token"), QStringLiteral("member-refresh-1"));

    m_member->doRequestProfile();
    QVERIFY(m_events->waitFor(EVENT_MEMBER_PROFILE));
    const Profile p = m_events->data(EVENT_MEMBER_PROFILE).value<Profile>();
    QCOMPARE(p.id, QStringLiteral("7"));
    QCOMPARE(p.username, QStringLiteral("fake-member"));
    const auto profile = m_cloud->requests(FakeCloudService::profilePath()).first();
    QCOMPARE(profile.method, QByteArray("GET"));
    QCOMPARE(header(profile, "authorization"), QStringLiteral("Bearer member-access-1"));
    // A GET without a body must not announce a content type.
    QVERIFY(!profile.headers.contains("content-type"));
}

// An offline cloud: the profile request stops after its tenth try, the
// request id after its tenth refused answer; each with one give-up warning,
// a pair of pause lines per pause and no event.
void TestCloudMember::retriesAreBounded()
{
    LogCapture log;
    // Nothing listens on an unused port, so each try is refused quickly and does not use up its
    // time-out.
    CloudServiceUrlManager::setSettings(
        FakeCloudService::hostsAt(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort())));
    m_member->doRequestProfile();
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::count(QStringLiteral("Too many errors for doRequestProfile")), 1, 10000);
    // The server sees nothing of these tries, so they are counted in the log. Ten tries have nine
    // pauses between them, and none follows the last.
    QCOMPARE(LogCapture::count(QStringLiteral("doRequestProfile Error (")), 10);
    QCOMPARE(LogCapture::count(QStringLiteral("CloudMemberCtrl eventLoopSleep enter")), 9);
    QCOMPARE(LogCapture::count(QStringLiteral("CloudMemberCtrl eventLoopSleep leave")), 9);

    // Points the hosts back at the running server and sets the client values again, since
    // setSettings() above has replaced the settings.
    m_cloud->pointCloudHostsAt(kClientId, kClientSecret);
    // Well-formed JSON with an empty id is refused like an error, so this half tests the bound
    // with a reachable server.
    m_cloud->setReply(FakeCloudService::requestIdPath(), QJsonObject{{"request_id", ""}});
    m_member->doRequestId(int(AccountInfo::TWITCH), false);
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::count(QStringLiteral("Too many errors for doRequestId")), 1, 10000);
    QTest::qWait(100);
    // Here the tries can be counted on both sides, as hits on the server and as lines in the log.
    QCOMPARE(m_cloud->hitCount(FakeCloudService::requestIdPath()), 10);
    QCOMPARE(LogCapture::count(QStringLiteral("doRequestId Error (")), 10);
    QVERIFY(m_events->list.isEmpty());
    // Without a usable request id there is no page to open, and giving up does not open one
    // either.
    QVERIFY(m_browser->opened.isEmpty());
}

// A route that never answers ends as a failed reply after the transfer time-out.
void TestCloudMember::silentRouteFailsAfterTheTimeOut()
{
    LoopbackHttpServer::Route silent;
    // The server takes the request and leaves it unanswered, so nothing but the controller's own
    // time-out can end it.
    silent.hang = true;
    m_cloud->setReply(FakeCloudService::refreshPath(), silent);
    m_member->initAccessTokenInfo(member());
    QElapsedTimer clock;
    clock.start();
    m_member->doRefreshToken(true);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_TOKEN_REFRESH_FAIL, 10000));
    // A lower bound of 600 - 50 = 550 ms: an earlier failure would have had another cause than the
    // time-out. The 50 ms allow for timer inaccuracy.
    QVERIFY(clock.elapsed() >= OrvClock::scaled(CloudMemberController::kTransferTimeoutMs) - 50);
    QCOMPARE(m_events->ids(), QList<int>{EVENT_MEMBER_TOKEN_REFRESH_FAIL});
}

// Deleting the controller with replies outstanding and retries pending
// crashes nothing, and no event follows.
void TestCloudMember::deletionWithRequestsOutstanding()
{
    LoopbackHttpServer::Route slow;
    // Answers about 100 ms after the request, when the controller is already gone.
    slow.delayMs = 100;
    slow.body = R"({"id":1,"username":"u","email":"e"})";
    m_cloud->setReply(FakeCloudService::profilePath(), slow);
    LoopbackHttpServer::Route silent;
    silent.hang = true;
    m_cloud->setReply(FakeCloudService::refreshPath(), silent);
    // This answer does not confirm the logout, so the controller starts the pause before its next
    // try. Together with the other two routes, deletion meets a late reply, a silent one and a
    // waiting retry.
    m_cloud->setReply(FakeCloudService::revokePath(), QJsonObject{{"message", "no"}});

    // Watches the signal itself, because Events has to be deleted along with the controller. The
    // spy keeps its count after the sender is gone.
    QSignalSpy events(m_member.get(), &CloudMemberController::eventDidDispatch);
    m_member->doRequestProfile();
    m_member->doRefreshToken(false);
    m_member->doLogout();
    QTRY_VERIFY(m_cloud->hitCount(FakeCloudService::revokePath()) >= 1
                && m_cloud->hitCount(FakeCloudService::refreshPath()) >= 1);
    QTest::qWait(20); // a retry's pause is pending now
    m_events.reset();
    m_member.reset();
    // Covers the late answer at 100 ms and several retry pauses of 60 ms, so whatever was still to
    // come has had its turn.
    QTest::qWait(400);
    QCOMPARE(events.size(), 0);
}

// At the quit (the application's event loop ends) the network manager goes
// while the application object is still there: the reply outstanding is
// aborted unanswered, and a request asked for afterwards is not sent.
void TestCloudMember::quitWithARequestOutstanding()
{
    LoopbackHttpServer::Route silent;
    silent.hang = true;
    m_cloud->setReply(FakeCloudService::refreshPath(), silent);
    m_member->initAccessTokenInfo(member());
    // Created before the request, so it would see any event raised during the quit or after it.
    QSignalSpy events(m_member.get(), &CloudMemberController::eventDidDispatch);
    m_member->doRefreshToken(true);
    // The request must have reached the server before the quit, or there would be nothing
    // outstanding to abort.
    QTRY_COMPARE(m_cloud->hitCount(FakeCloudService::refreshPath()), 1);

    // Queued because exec() is not running yet and a direct quit() would have no effect. The call
    // is carried out as soon as the loop below starts, which ends it with code 0.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    QCOMPARE(QCoreApplication::exec(), 0);
    // Asks for a refresh once the network manager is gone; the hit count of 1 at the end shows
    // that it did not go out.
    m_member->doRefreshToken(true);
    // Past the transfer time-out, which would have failed the refresh.
    QTest::qWait(int(OrvClock::scaled(CloudMemberController::kTransferTimeoutMs)) + 300);
    // Neither the aborted reply nor the refused request raises an event, not even a failure.
    QCOMPARE(events.size(), 0);
    QCOMPARE(m_cloud->hitCount(FakeCloudService::refreshPath()), 1);
}

// Passwords, tokens and the client secret stay out of the log, whatever the
// replies carry.
void TestCloudMember::logsCarryNoSecret()
{
    LogCapture log;
    const QString password = QStringLiteral("pw-Secret+1!");
    m_member->doOrvaneLogin(QStringLiteral("member@example.com"), password);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_LOGIN_SUCCESS));
    // Failing replies that carry tokens: a refresh with one token only, a
    // profile answer that echoes the token, a login reply without an id.
    m_cloud->server().setRoute(FakeCloudService::refreshPath(), 200, R"({"access_token":"leaked-access-1"})",
                               "application/json");
    // The body repeats the token the server handed out at login, so an error line that quotes the
    // answer would give it away.
    m_cloud->server().setRoute(FakeCloudService::profilePath(), 200,
                               QByteArray("not json, token ") + FakeCloudService::kAccessToken, "text/plain");
    // Tokens without the rest of the record are an incomplete login. It fails, and the two leaked
    // values must not turn up in the failure's log line.
    m_cloud->server().setRoute(FakeCloudService::loginPath(), 200,
                               R"({"access_token":"leaked-access-2","refresh_token":"leaked-refresh-2"})",
                               "application/json");
    // The three requests run side by side; the waits below cover the end of each before the log is
    // read.
    m_member->doRefreshToken(true);
    m_member->doRequestProfile();
    m_member->doOrvaneLogin(QStringLiteral("member@example.com"), password);
    QVERIFY(m_events->waitFor(EVENT_MEMBER_TOKEN_REFRESH_FAIL));
    QVERIFY(m_events->waitFor(EVENT_MEMBER_LOGIN_FAIL));
    // The profile goes through all ten tries, so every error line it can write, the give-up line
    // included, is in the log by then.
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::count(QStringLiteral("Too many errors for doRequestProfile")), 1, 10000);

    const QString text = LogCapture::all();
    // These two lines prove that the success and the failure path were really logged. With an
    // empty log the search below would pass without testing anything.
    QVERIFY(text.contains(QStringLiteral("doRefreshToken Error (")));
    QVERIFY(text.contains(QStringLiteral("Get orvane access token")));
    // Holds what the controller sent as well as what came back in replies, both accepted and
    // rejected. On failure the message names the value that was found.
    for (const QString& secret : {password, kClientSecret, QString::fromLatin1(FakeCloudService::kAccessToken),
                                  QString::fromLatin1(FakeCloudService::kRefreshToken), QStringLiteral("leaked-access-1"),
                                  QStringLiteral("leaked-access-2"), QStringLiteral("leaked-refresh-2")})
        QVERIFY2(!text.contains(secret), qPrintable(secret));
}

// Supplies main(); the moc output of the class above is included after it because the class is
// defined in this source file.
QTEST_MAIN(TestCloudMember)
#include "tst_cloud_member.moc"
