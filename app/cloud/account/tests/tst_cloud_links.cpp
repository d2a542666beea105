// The linked streaming accounts against the fake cloud on 127.0.0.1: linking
// through the browser with its check polling and its bound, re-authorisation,
// the list, removal, token refresh and checks, the Twitch broadcaster lookup
// with its shared budget, and the request table of every operation.

#include "CloudTestSupport.h"

#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace CloudTest;

namespace {

// Handed to the fake hosts in init() and expected back as client_id in the query of the
// authorisation page.
const QString kClientId = QStringLiteral("fake-client-id-0002");
// Letters and hyphens need no percent-encoding, so a plain text search through an encoded address
// finds this token wherever it might stand.
const QString kMemberToken = QStringLiteral("member-access-link");
// Factor applied to the controller's waits: a 3000 ms pause takes 60 ms. The fixed waits of 200
// and 300 ms further down rest on it, as each spans at least three pauses; raise the factor and
// they must grow too.
constexpr double kScale = 0.02;

QJsonObject liveUrl(const QString& url)
{
    return {{"streams", QJsonArray{QJsonObject{{"live_url", url}}}}};
}

// The status here is part of the JSON body. The HTTP status is a separate argument of setReply(),
// so a caller that wants both to agree passes the number twice.
QJsonObject twitchError(int status, const QString& message)
{
    return {{"data", QJsonObject{{"status", status}, {"message", message}}}};
}

} // namespace

// Drives one CloudMemberController per data row against a local server. A test sets the server's
// replies, calls the controller and lets the event loop run; results are then read in three
// places: the requests the server recorded, the events collected by Events and the pages collected
// by Browser. Since polling has no visible end of its own, tests prove it stopped by noting the
// hit count, waiting several pauses and comparing again.
class TestCloudLinks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs no test function when initTestCase() fails, so a broken loopback network shows
    // up once here and not as a time-out in each test.
    void initTestCase() { QVERIFY(warmUpNetwork()); }
    void init();
    void cleanup();

    void requestTable_data();
    void requestTable();
    void linkingOpensThePageAndPollsUntilLinked();
    void requestTypes_data();
    void requestTypes();
    void otherKindOpensNothing();
    void pollingEndsAfter200Checks();
    void authoriseAgain_data();
    void authoriseAgain();
    void listRemovalAndTokenRefresh();
    void tokenChecksAskUntilInvalid_data();
    void tokenChecksAskUntilInvalid();
    void broadcaster_data();
    void broadcaster();
    void broadcasterBudgetIsShared();

private:
    // Declared in the order of creation, with the server first. Members are destroyed in reverse
    // order, so even without cleanup() the controller would go before the server it talks to.
    std::unique_ptr<FakeCloudService> m_cloud;
    std::unique_ptr<CloudMemberController> m_member;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<Browser> m_browser;
};

// Qt Test calls this before each data row, not just once per function, so rows share no server,
// counters, retry counts or recorded events.
void TestCloudLinks::init()
{
    // Set again for each row because pollingEndsAfter200Checks() leaves a smaller scale behind. It
    // has to come before the controller is built, as the controller fixes the length of its
    // refresh timer at construction.
    OrvClock::setScale(kScale);
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
    m_cloud = std::make_unique<FakeCloudService>();
    // QVERIFY returns from init() on failure, and Qt Test then skips the test function, so no test
    // runs without its server.
    QVERIFY(m_cloud->start());
    m_cloud->pointCloudHostsAt(kClientId, QStringLiteral("fake-secret"));
    m_member = std::make_unique<CloudMemberController>();
    // Signs the member in. This token is what the requests marked as bearer carry and what the
    // local page posts when an account is linked.
    AccessTokenInfo info = member(kMemberToken);
    m_member->initAccessTokenInfo(info);
    m_events = std::make_unique<Events>(*m_member);
    m_browser = std::make_unique<Browser>();
}

// Takes things down in reverse order of init(): Events was built on the controller and goes before
// it, and the server goes last so that the controller is destroyed while its peer still exists.
// Resetting a pointer that is still null does nothing, so a partly finished init() is no problem.
void TestCloudLinks::cleanup()
{
    m_browser.reset();
    m_events.reset();
    m_member.reset();
    m_cloud.reset();
}

// Method, path, body and headers of each request, as the cloud expects them.
void TestCloudLinks::requestTable_data()
{
    using Call = std::function<void(CloudMemberController&)>;
    // The alias is spelled out again in requestTable(), since QFETCH has to name exactly the type
    // the column was added with.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("target");
    // Streamed values must match the column's type exactly. A bare string literal becomes a
    // QString, hence the QByteArray() around the methods and the int() around the event ids in the
    // rows.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("bearer");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QStringList>("form");
    // Event the row waits for after its request was checked, or -1 to wait for none.
    QTest::addColumn<int>("event");

    const QString form = QStringLiteral("application/x-www-form-urlencoded");
    QTest::newRow("list") << Call([](CloudMemberController& c) { c.doRequestCdnList(); })
                          << "/api/v3/orv/platform/accounts/?params=all&refresh=1" << QByteArray("GET") << true
                          << QString() << QStringList() << int(EVENT_MEMBER_ACCOUNT_LIST);
    // The account id travels in the JSON body here, not in the path, so its slash stays as it is:
    // the target has no trace of "acc/1".
    QTest::newRow("refresh linked token")
        << Call([](CloudMemberController& c) { c.doRefreshCdnAccountToken("acc/1"); })
        << "/api/v2/orv/platform/accounts/refresh/" << QByteArray("POST") << true << "application/json"
        << QStringList() << int(EVENT_CDN_ACCOUNT_TOKEN_REFRESHED);
    // No bearer although a member is signed in: this request identifies the application by client
    // id and secret, and the member token comes into play later, on the page.
    QTest::newRow("request id") << Call([](CloudMemberController& c) { c.doRequestId(2, false); })
                                << "/api/v2/orv/authentication/request/id/" << QByteArray("POST") << false << form
                                << QStringList{"client_id", "client_secret"} << -1;
    // Sends the same request as the row above. What sets a re-authorisation apart shows up on the
    // page that is opened afterwards, see authoriseAgain().
    QTest::newRow("authorise again") << Call([](CloudMemberController& c) { c.doRequestIdYoutubeInvalid(); })
                                     << "/api/v2/orv/authentication/request/id/" << QByteArray("POST") << false
                                     << form << QStringList{"client_id", "client_secret"} << -1;
    // The blank in the id checks the escaping of a path segment: "t 1" has to arrive as t%201.
    QTest::newRow("token check") << Call([](CloudMemberController& c) { c.doCheckTwitchTokenInvalid("t 1"); })
                                 << "/api/v2/orv/streams/t%201/" << QByteArray("GET") << true << QString()
                                 << QStringList() << -1;
    // The second argument "k" appears nowhere in the request. It is a key for the caller and comes
    // back with the event, see broadcaster().
    QTest::newRow("broadcaster") << Call([](CloudMemberController& c) { c.doGetTwitchBroadCaster("tw1", "k"); })
                                 << "/api/v2/orv/related/urls/tw1/" << QByteArray("GET") << true << QString()
                                 << QStringList() << -1;
    QTest::newRow("remove") << Call([](CloudMemberController& c) { c.doRemoveAccount("acc9"); })
                            << "/api/v2/orv/platform/accounts/acc9/" << QByteArray("DELETE") << true << QString()
                            << QStringList() << -1;
}

// Runs the row's call and compares the first request that reaches the server. Later ones are
// ignored on purpose, because several of these calls go on by themselves: a removal asks for the
// list, a request id leads to checks, a failed answer to another try.
void TestCloudLinks::requestTable()
{
    using Call = std::function<void(CloudMemberController&)>;
    QFETCH(Call, call);
    QFETCH(QString, target);
    QFETCH(QByteArray, method);
    QFETCH(bool, bearer);
    QFETCH(QString, contentType);
    QFETCH(QStringList, form);
    QFETCH(int, event);

    // Gives the token check row an answer for its odd path. The other rows do not ask for this
    // path, so setting it for all of them changes nothing.
    m_cloud->setReply(FakeCloudService::streamsPath("t 1"), QJsonObject{});
    call(*m_member);
    QTRY_VERIFY(!m_cloud->server().requests().isEmpty());
    const LoopbackHttpServer::Request r = m_cloud->server().requests().first();
    QCOMPARE(QString::fromLatin1(r.target), target);
    QCOMPARE(r.method, method);
    // A row without bearer expects an empty value here, so a token sent along by mistake fails the
    // comparison.
    QCOMPARE(header(r, "authorization"), bearer ? QStringLiteral("Bearer ") + kMemberToken : QString());
    QCOMPARE(header(r, "content-type"), contentType);
    // An empty list means that the row has no form body to look into.
    if (!form.isEmpty())
        QCOMPARE(formNames(r), form);
    // The expected body is written for the single JSON row of the table, with its id "acc/1". A
    // second row with this content type would need its own expected body.
    if (contentType == QLatin1String("application/json")) {
        // Compares bytes, not parsed values: the body has to be the indented form of the document,
        // and a compact one with equal content fails.
        QCOMPARE(r.body, QJsonDocument(QJsonObject{{"accounts_id", QJsonArray{"acc/1"}}}).toJson(QJsonDocument::Indented));
        QVERIFY(r.body.contains('\n'));
    }
    if (event >= 0)
        QVERIFY(m_events->waitFor(event));
}

// Linking a Twitch account: the authorisation page with the request type,
// the request id and the member token; checks 3000 ms apart until the
// account id arrives; then no more checks.
void TestCloudLinks::linkingOpensThePageAndPollsUntilLinked()
{
    // The server hands out a fixed request id, so the address of the checks is known before
    // linking starts.
    const QString check = FakeCloudService::requestIdCheckPath(QLatin1String(FakeCloudService::kRequestId));
    // An answer without account_id means that the user has not finished in the browser yet, and
    // the controller asks again.
    m_cloud->setReply(check, QJsonObject{{"detail", "waiting"}});
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    // Notes when each check reaches the server. Other paths, such as the one that hands out the
    // request id, are left out so that the gaps below are between checks alone.
    connect(&m_cloud->server(), &LoopbackHttpServer::requestReceived, this, [&](const QString& path) {
        if (path == check)
            arrivals << clock.elapsed();
    });

    m_member->doRequestId(int(AccountInfo::TWITCH), false);
    // The page cannot open at once, since the request id has to come back from the server first.
    QTRY_COMPARE(m_browser->opened.size(), 1);
    // The member token goes in the body of a form post from a local page
    // that only this user can read, never in an address.
    const QUrl opened = m_browser->opened.first();
    QVERIFY2(opened.isLocalFile(), qPrintable(opened.toString()));
    // The mask 0x0077 covers the read, write and execute bits of the group and of others.
    // Permissions 0x6600 leave 0 and pass; 0x6644 leave 0x0044 and fail.
    QCOMPARE(QFile::permissions(opened.toLocalFile()) & 0x0077, QFileDevice::Permissions());
    // What was opened is the local page; address(0) gives the cloud address it leads to, whose
    // query is checked next.
    const QUrl page = m_browser->address(0);
    QCOMPARE(page.path(), FakeCloudService::authorizePath());
    const QUrlQuery query(page);
    QCOMPARE(query.queryItemValue("client_id"), kClientId);
    QCOMPARE(query.queryItemValue("request_type"), QStringLiteral("orv_twitch_account"));
    QCOMPARE(query.queryItemValue("request_id"), QLatin1String(FakeCloudService::kRequestId));
    QVERIFY(!query.hasQueryItem("token"));
    // Goes beyond the query check above: the token must not stand in the path or the fragment
    // either.
    QVERIFY(!page.toString(QUrl::FullyEncoded).contains(kMemberToken));
    // Comparing the whole map makes the token the sole field of the posted form; any extra field
    // fails.
    QCOMPARE(m_browser->posted(0), (QMap<QString, QString>{{"token", kMemberToken}}));
    // The page is gone once the browser had its time to read it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(opened.toLocalFile()),
                             10000 + OrvClock::scaled(CloudMemberController::kTokenPageLifeMs));

    // Four checks give at least three gaps to measure. The answer is still "waiting", so the list
    // goes on growing while the test waits.
    QTRY_VERIFY(arrivals.size() >= 4);
    // Only a lower bound is tested: a gap is the pause of 60 ms plus the time of the answer, so a
    // slow machine makes it longer but not shorter.
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= OrvClock::scaled(CloudMemberController::kRetryDelayMs),
                 qPrintable(QString::number(arrivals.at(i) - arrivals.at(i - 1))));
    // Repeat counts are kept by the full address of the check, so the key has to be built the way
    // the controller builds it.
    const QString address = CloudServiceUrlManager::getFullRequestIdCheckUrl(QLatin1String(FakeCloudService::kRequestId));
    // Three and not four: the next check goes out after the previous answer was counted, so with
    // four arrivals three answers are surely counted, while the fourth may still be on its way.
    QVERIFY(m_member->getRequestUrlRepeatCount(address) >= 3);
    QVERIFY(m_events->list.isEmpty());

    // Swaps the answer while polling runs; the next check picks it up and ends the link.
    m_cloud->setReply(check, QJsonObject{{"account_id", "acc-9"}});
    QVERIFY(m_events->waitFor(EVENT_MEMBER_SUB_ACCOUNT_ADDED));
    QCOMPARE(m_events->data(EVENT_MEMBER_SUB_ACCOUNT_ADDED).toInt(), 0);
    // Success clears the count, so a later link over the same address starts with the full number
    // of tries.
    QCOMPARE(m_member->getRequestUrlRepeatCount(address), 0);
    // Taken after the event. The 300 ms that follow would hold about five more checks if polling
    // had gone on.
    const int hits = m_cloud->hitCount(check);
    QTest::qWait(300);
    QCOMPARE(m_cloud->hitCount(check), hits);
    QCOMPARE(m_events->ids(), QList<int>{EVENT_MEMBER_SUB_ACCOUNT_ADDED});
}

void TestCloudLinks::requestTypes_data()
{
    // Numeric value of AccountInfo::TYPE, cast back in the test: 1 gives the YouTube request types
    // and 2 the Twitch ones.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("requestType");
    QTest::newRow("YouTube account") << 1 << false << "orv_youtube_account";
    QTest::newRow("YouTube login") << 1 << true << "orv_youtube_login";
    QTest::newRow("Twitch account") << 2 << false << "orv_twitch_account";
    QTest::newRow("Twitch login") << 2 << true << "orv_twitch_login";
}

// Calls doAddSubAccount() directly with a request id of its own. No answer has to be awaited
// first, so the page is open when the call returns and the size is compared without waiting.
void TestCloudLinks::requestTypes()
{
    QFETCH(int, kind);
    QFETCH(bool, login);
    QFETCH(QString, requestType);
    // The ampersand proves that the id is escaped in the query. Unescaped, "r&1" would be split at
    // the separator and request_id would read "r".
    m_member->doAddSubAccount(AccountInfo::TYPE(kind), login, QStringLiteral("r&1"));
    QCOMPARE(m_browser->opened.size(), 1);
    const QUrlQuery query(m_browser->address(0));
    QCOMPARE(query.queryItemValue("request_type"), requestType);
    QCOMPARE(query.queryItemValue("request_id", QUrl::FullyDecoded), QStringLiteral("r&1"));
    QVERIFY(!query.hasQueryItem("token"));
    // A linked account's page gets the member token, posted; a login page none.
    QCOMPARE(m_browser->opened.first().isLocalFile(), !login);
    QCOMPARE(m_browser->posted(0).value("token"), login ? QString() : kMemberToken);
}

// A kind other than YouTube or Twitch opens nothing and is not polled.
void TestCloudLinks::otherKindOpensNothing()
{
    // The refusal is visible in the log alone: there is no page and no event to wait for.
    LogCapture log;
    // 7 is neither of the two kinds with an authorisation page. The request id is still fetched,
    // as the kind is judged when the page is to be opened.
    m_member->doRequestId(7, false);
    QTRY_VERIFY(LogCapture::count(QStringLiteral("doAddSubAccount: no authorisation page")) == 1);
    QTest::qWait(200);
    QVERIFY(m_browser->opened.isEmpty());
    // The one request is the one for the request id. A check that was started in spite of the
    // refusal would be the second.
    QCOMPARE(m_cloud->server().requests().size(), 1);
}

// An always failing check ends after its 200th try without an event, and two
// attempts with different request ids count apart.
void TestCloudLinks::pollingEndsAfter200Checks()
{
    // Makes a pause 3 ms, so the 199 pauses between 200 tries take about 0.6 s. The controller
    // already exists at this point, so its refresh timer keeps the length it got under kScale.
    OrvClock::setScale(0.001);
    LogCapture log;
    const QString a = QStringLiteral("req-a");
    const QString b = QStringLiteral("req-b");
    m_member->doCheckAddSubAccount(a);
    // Gives the first id a head start of 20 checks, so the two counts run out of step and a mix-up
    // between them would show.
    QTRY_VERIFY(m_cloud->hitCount(FakeCloudService::requestIdCheckPath(a)) >= 20);
    m_member->doCheckAddSubAccount(b);
    // One give-up line for each id. The limit is generous because 400 requests have to go through
    // one event loop.
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::count(QStringLiteral("Too many errors for requestId")), 2, 60000);
    QTest::qWait(100);
    // At most 200 tries reach the server: under load a try can end by its
    // (scaled) time-out before the server has seen it.
    QVERIFY(m_cloud->hitCount(FakeCloudService::requestIdCheckPath(a)) <= 200);
    QVERIFY(m_cloud->hitCount(FakeCloudService::requestIdCheckPath(b)) <= 200);
    // The logged count ends at 199, once for each id: the 200th failure gives up instead of
    // announcing another try, so no line with 200 exists.
    QCOMPARE(LogCapture::count(QStringLiteral("request counts (199)")), 2);
    QCOMPARE(LogCapture::count(QStringLiteral("request counts (200)")), 0);
    // Giving up clears the counts just as success does, so the same ids could be polled again from
    // zero.
    QCOMPARE(m_member->getRequestUrlRepeatCount(CloudServiceUrlManager::getFullRequestIdCheckUrl(a)), 0);
    QCOMPARE(m_member->getRequestUrlRepeatCount(CloudServiceUrlManager::getFullRequestIdCheckUrl(b)), 0);
    QVERIFY(m_events->list.isEmpty());
}

// Authorising again forces a new platform login on the page and polls like
// a link: success is 379.
void TestCloudLinks::authoriseAgain_data()
{
    QTest::addColumn<bool>("youtube");
    QTest::addColumn<QString>("requestType");
    QTest::newRow("YouTube") << true << "orv_youtube_account";
    QTest::newRow("Twitch") << false << "orv_twitch_account";
}

void TestCloudLinks::authoriseAgain()
{
    QFETCH(bool, youtube);
    QFETCH(QString, requestType);
    // Set before the call, so the very first check succeeds and no pause has to be waited for.
    m_cloud->setReply(FakeCloudService::requestIdCheckPath(QLatin1String(FakeCloudService::kRequestId)),
                      QJsonObject{{"account_id", "acc-2"}});
    youtube ? m_member->doRequestIdYoutubeInvalid() : m_member->doRequestIdTwitchInvalid();
    QVERIFY(m_events->waitFor(EVENT_MEMBER_SUB_ACCOUNT_ADDED));
    QCOMPARE(m_browser->opened.size(), 1);
    const QString page = m_browser->address(0).toString(QUrl::FullyEncoded);
    // endsWith() also fixes the position: force_login=1 has to be the last parameter of the
    // address.
    QVERIFY2(page.endsWith(QStringLiteral("&force_login=1")) && !page.contains(kMemberToken), qPrintable(page));
    QCOMPARE(m_browser->posted(0).value("token"), kMemberToken);
    QCOMPARE(QUrlQuery(m_browser->address(0)).queryItemValue("request_type"), requestType);
}

// The list arrives as 373; a removal is followed by the list; a linked
// account's token refresh is 381 with its id; a failing list is asked again.
void TestCloudLinks::listRemovalAndTokenRefresh()
{
    const QJsonObject account{{"id", "12"},
                              {"email", "t@example.com"},
                              {"username", "streamer"},
                              {"provider", "TWITCH"},
                              {"login_account", false},
                              {"provider_version", 2},
                              {"assets", QJsonObject{{"access_token", "tw-a"}, {"refresh_token", "tw-r"}}}};
    // A 500 with an HTML body cannot be read as a list. The second hit proves that the controller
    // asks again on its own, and the good answer set next ends that same series.
    m_cloud->server().setRoute(FakeCloudService::accountsAllPath(), 500, "<html>busy</html>", "text/html");
    m_member->doRequestCdnList();
    QTRY_VERIFY(m_cloud->hitCount(FakeCloudService::accountsAllPath()) >= 2);
    m_cloud->setReply(FakeCloudService::accountsAllPath(), QJsonObject{{"accounts", QJsonArray{account}}});
    QVERIFY(m_events->waitFor(EVENT_MEMBER_ACCOUNT_LIST));
    const QList<AccountInfo> list = m_events->data(EVENT_MEMBER_ACCOUNT_LIST).value<QList<AccountInfo>>();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().username, QStringLiteral("streamer"));
    QCOMPARE(list.first().type, AccountInfo::TWITCH);
    // Cleared between the steps, so that ids() below shows what the removal alone has raised.
    m_events->list.clear();

    m_cloud->setReply(FakeCloudService::accountPath("12"), QJsonObject{{"message", "success"}});
    // Taken before the removal, so that exactly one more hit proves that the list is fetched once
    // and not repeatedly.
    const int lists = m_cloud->hitCount(FakeCloudService::accountsAllPath());
    m_member->doRemoveAccount(QStringLiteral("12"));
    QVERIFY(m_events->waitFor(EVENT_MEMBER_ACCOUNT_LIST));
    // A removal raises no event of its own; the caller learns of it from the new list.
    QCOMPARE(m_events->ids(), QList<int>{EVENT_MEMBER_ACCOUNT_LIST});
    QCOMPARE(m_cloud->hitCount(FakeCloudService::accountsAllPath()), lists + 1);
    m_events->list.clear();

    m_member->doRefreshCdnAccountToken(QStringLiteral("12"));
    QVERIFY(m_events->waitFor(EVENT_CDN_ACCOUNT_TOKEN_REFRESHED));
    QCOMPARE(m_events->data(EVENT_CDN_ACCOUNT_TOKEN_REFRESHED).toString(), QStringLiteral("12"));
}

// The platforms report an invalid token in different places: YouTube in data.message.code, Twitch
// in data.status. Each row has the shape its own check has to recognise.
void TestCloudLinks::tokenChecksAskUntilInvalid_data()
{
    QTest::addColumn<bool>("youtube");
    QTest::addColumn<QJsonObject>("invalid");
    QTest::addColumn<int>("event");
    QTest::newRow("YouTube") << true << QJsonObject{{"data", QJsonObject{{"message", QJsonObject{{"code", 401}}}}}}
                             << int(EVENT_YOUTUBE_ACCOUNT_TOKEN_INVALID);
    QTest::newRow("Twitch") << false << QJsonObject{{"data", QJsonObject{{"status", 403}}}}
                            << int(EVENT_TWITCH_ACCOUNT_TOKEN_INVALID);
}

// A token still accepted is asked about again every 3000 ms until the cloud
// reports it invalid.
void TestCloudLinks::tokenChecksAskUntilInvalid()
{
    QFETCH(bool, youtube);
    QFETCH(QJsonObject, invalid);
    QFETCH(int, event);
    const QString path = FakeCloudService::streamsPath("acc5");
    // An empty stream list counts as a token that still works: what matters is that no error is
    // reported.
    m_cloud->setReply(path, QJsonObject{{"streams", QJsonArray()}});
    youtube ? m_member->doCheckYoutuebTokenInvalid("acc5") : m_member->doCheckTwitchTokenInvalid("acc5");
    // Three checks mean that two pauses have passed with the token accepted, and none of them may
    // have raised an event.
    QTRY_VERIFY(m_cloud->hitCount(path) >= 3);
    QVERIFY(m_events->list.isEmpty());
    m_cloud->setReply(path, invalid);
    QVERIFY(m_events->waitFor(event));
    QCOMPARE(m_events->data(event).toInt(), 0);
    // After the invalid answer the 200 ms wait would leave room for three more checks, so an
    // unchanged count proves that the asking has ended.
    const int hits = m_cloud->hitCount(path);
    QTest::qWait(200);
    QCOMPARE(m_cloud->hitCount(path), hits);
}

void TestCloudLinks::broadcaster_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("status");
    // Requests expected in all: 1 when the first answer settles the matter, 4 for a first try and
    // three retries.
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("event");
    QTest::newRow("found") << liveUrl("https://www.twitch.tv/foo") << 200 << 1 << int(EVENT_TWITCH_BROADCASTER);
    QTest::newRow("401 at once") << twitchError(401, "Unauthorized") << 401 << 1 << int(EVENT_TWITCH_TOKEN_INVALID);
    // A 400 is final just because of its message; the retry row below shows what happens to an
    // error without such a message.
    QTest::newRow("refresh token error at once") << twitchError(400, "Account refresh token error") << 400 << 1
                                                 << int(EVENT_TWITCH_TOKEN_INVALID);
    QTest::newRow("other error: three retries") << twitchError(500, "upstream") << 500 << 4
                                                << int(EVENT_TWITCH_TOKEN_INVALID);
    // A well-formed answer with status 200 fails as well when its stream has no live_url, and is
    // retried like a server error.
    QTest::newRow("no live_url: three retries") << QJsonObject{{"streams", QJsonArray{QJsonObject{}}}} << 200 << 4
                                                << int(EVENT_TWITCH_TOKEN_INVALID);
}

void TestCloudLinks::broadcaster()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, status);
    QFETCH(int, hits);
    QFETCH(int, event);
    const QString path = FakeCloudService::relatedUrlsPath("tw1");
    m_cloud->setReply(path, reply, status);
    // The second argument is handed back unchanged, as userName on success and as the bare event
    // data on failure, which lets a caller tell which lookup ended.
    m_member->doGetTwitchBroadCaster(QStringLiteral("tw1"), QStringLiteral("streamer_Twitch"));
    QVERIFY(m_events->waitFor(event));
    QTest::qWait(200);
    QCOMPARE(m_cloud->hitCount(path), hits);
    QCOMPARE(m_events->ids(), QList<int>{event});
    if (event == EVENT_TWITCH_BROADCASTER) {
        const TwitchTokenInfo info = m_events->data(event).value<TwitchTokenInfo>();
        QCOMPARE(info.userName, QStringLiteral("streamer_Twitch"));
        // Taken from the end of live_url. The fields below stay empty, because the lookup fills in
        // nothing but the two names.
        QCOMPARE(info.broadcasterName, QStringLiteral("foo"));
        QCOMPARE(info.accountId, QString());
        QCOMPARE(info.token, QString());
        QCOMPARE(info.refreshToken, QString());
        QCOMPARE(info.broadcasterId, QString());
    } else {
        QCOMPARE(m_events->data(event).toString(), QStringLiteral("streamer_Twitch"));
    }
}

// Failures of lookups for different accounts draw on one budget of three; a
// success gives it back.
void TestCloudLinks::broadcasterBudgetIsShared()
{
    const QString a = FakeCloudService::relatedUrlsPath("a");
    const QString b = FakeCloudService::relatedUrlsPath("b");
    const QString ok = FakeCloudService::relatedUrlsPath("ok");
    m_cloud->setReply(a, twitchError(500, "upstream"), 500);
    m_cloud->setReply(b, twitchError(500, "upstream"), 500);
    m_cloud->setReply(ok, liveUrl("https://www.twitch.tv/bar"));

    // Both lookups start before the event loop runs again, so their failures come in mixed and
    // draw on the budget together.
    m_member->doGetTwitchBroadCaster("a", "ka");
    m_member->doGetTwitchBroadCaster("b", "kb");
    QTRY_COMPARE(m_events->ids().count(EVENT_TWITCH_TOKEN_INVALID), 2);
    QTest::qWait(200);
    // One of the two found the budget spent before its own three retries; its
    // give-up handed the budget back to the other.
    const int hitsA = m_cloud->hitCount(a);
    const int hitsB = m_cloud->hitCount(b);
    const QByteArray counts = QByteArray::number(hitsA) + " + " + QByteArray::number(hitsB);
    // With a budget each, both would make 4 requests. The smaller number shows that one lookup was
    // stopped early by the failures of the other.
    QVERIFY2(qMin(hitsA, hitsB) < 4, counts.constData());
    // The worst case is 3 + 4: one lookup fails three times and uses up the budget, the other
    // gives up and resets it, and the first then has another three retries and a last failing try.
    QVERIFY2(qMax(hitsA, hitsB) <= 7, counts.constData());
    m_events->list.clear();
    // Sets the hit counts back to zero too, which the exact count of 2 below relies on.
    m_cloud->clearRequests();

    // A success while a lookup is failing gives the budget back to it.
    m_member->doGetTwitchBroadCaster("a", "ka");
    // The second request proves that the first failure has been charged, so the success that
    // follows has something to give back.
    QTRY_COMPARE(m_cloud->hitCount(a), 2);
    m_member->doGetTwitchBroadCaster("ok", "kok");
    QVERIFY(m_events->waitFor(EVENT_TWITCH_BROADCASTER));
    QVERIFY(m_events->waitFor(EVENT_TWITCH_TOKEN_INVALID));
    QTest::qWait(200);
    // Alone the lookup would end after 4 requests. With one failure charged and then forgiven,
    // three more are charged and the next one gives up: 1 + 3 + 1 = 5, or more if the success came
    // later.
    QVERIFY2(m_cloud->hitCount(a) >= 5, QByteArray::number(m_cloud->hitCount(a)).constData());
}

// Supplies main(). As the Q_OBJECT class is defined in this source file, its moc output has to be
// included after it.
QTEST_MAIN(TestCloudLinks)
#include "tst_cloud_links.moc"
