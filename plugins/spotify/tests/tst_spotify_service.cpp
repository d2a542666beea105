// The Spotify service and its loop against the fakes on 127.0.0.1 (the
// Spotify fake in a thread of its own, whose arrival times show the pacing),
// time scaled: init and the saved record, the login through the browser,
// the pacing of commands, the play rules, polling, the API limit, the repeat
// and shuffle reconciliation, suspend and wake-up. No log line of any test
// holds a token or the client secret.

#include "SpotifyTestSupport.h"

#include "service/SpotifyService.h"

#include "api/OrvHttpServer.h"
#include "constants/KxSpotify.h"

#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

using namespace SpotifyTest;

namespace {

const QString kSeedAccess = QStringLiteral("fake-spotify-access-seed");
const QString kSeedRefresh = QStringLiteral("fake-spotify-refresh-seed");
const QString kId = QLatin1String(FakeSpotifyService::kClientId);
const QString kSecret = QLatin1String(FakeSpotifyService::kClientSecret);

QJsonObject storedRecord()
{
    return {{KxSpotify::kFieldVersion, 1},
            {KxSpotify::kFieldUserId, "fake-user-1"},
            {KxSpotify::kFieldUserEmail, "listener@example.com"},
            {KxSpotify::kFieldUserName, "Fake Listener"},
            {KxSpotify::kFieldAccessToken, kSeedAccess},
            {KxSpotify::kFieldRefreshToken, kSeedRefresh},
            {KxSpotify::kFieldUserProduct, "premium"},
            {KxSpotify::kFieldClientId, kId},
            {KxSpotify::kFieldClientSecret, kSecret}};
}

LoopbackHttpServer::Route route(int status, const QByteArray& body = QByteArray(), const QByteArray& retryAfter = QByteArray())
{
    LoopbackHttpServer::Route r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json";
    if (!retryAfter.isEmpty())
        r.headers << qMakePair(QByteArray("Retry-After"), retryAfter);
    return r;
}

// The browser of the login: follows the authorisation address's redirects.
class Browser : public QObject
{
    Q_OBJECT
public:
    QNetworkAccessManager manager;
    int opened = 0;
    bool follow = true;
public slots:
    void open(const QUrl& url)
    {
        ++opened;
        if (!follow)
            return;
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
};

} // namespace

class TestSpotifyService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initRecords_data();
    void initRecords();
    void failedFirstRefreshRetries();
    void oneRefreshAtStartThenPollsWithItsToken();
    void refreshAnsweredWhileTheThreadIsHeld();
    void nothingIsSentWhileARefreshWaits();
    void loginThroughTheBrowser();
    void cancelLoginEndsIt();
    void skipsArePaced();
    void volumeNeedsAKnownVolume();
    void playRules();
    void playWithoutAnActiveDeviceTransfersThenPlays();
    void refusedTokenIsRenewedOnceAndTheRequestSentAgain();
    void refusedRenewalLeavesTheServiceUnauthorised();
    void commandsHeldByAFailedRenewalAreDropped_data();
    void commandsHeldByAFailedRenewalAreDropped();
    void commandsWaitForAnActiveDevice();
    void pausedPlayerIsPolledOnly();
    void apiLimitStopsTheLoop();
    void repeatThenShuffle();
    void suspendAndWakeUp();

private:
    // The service started with the stored record, its first poll seen.
    bool startActive();
    int count(const QString& path, const QByteArray& method = QByteArray()) const;
    // One command as a key sends it: "next", "previous", "pause", "play" (on
    // the fake's active device), "volume" (to 70), "repeat" (track),
    // "shuffle" (on).
    void command(const QString& name);

    std::unique_ptr<ThreadedServices> m_services;
    std::unique_ptr<SpotifyService> m_service;
    QList<QJsonObject> m_infos;
    QList<bool> m_throttles;
};

void TestSpotifyService::initTestCase()
{
    LogCapture::install();
}

void TestSpotifyService::init()
{
    OrvClock::setScale(0.1);
    LogCapture::clear();
    m_services = std::make_unique<ThreadedServices>();
    QVERIFY(m_services->start());
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setAccessToken(kSeedAccess);
        f.setRefreshToken(kSeedRefresh);
        return true;
    });
    m_infos.clear();
    m_throttles.clear();
    m_service = std::make_unique<SpotifyService>();
    connect(m_service.get(), &SpotifyService::playingInfoDidUpdate, this, [this](const QJsonObject& o) { m_infos << o; });
    connect(m_service.get(), &SpotifyService::spotifyThrottled, this, [this](bool t) { m_throttles << t; });
}

void TestSpotifyService::cleanup()
{
    m_service.reset();
    const QStringList secrets{kSeedAccess, kSeedRefresh, kSecret, QStringLiteral("fake-spotify-access-"),
                              QStringLiteral("fake-spotify-refresh-"), QLatin1String(FakeSpotifyService::kCode)};
    for (const QString& line : LogCapture::lines())
        for (const QString& secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    m_services.reset();
}

bool TestSpotifyService::startActive()
{
    m_service->init(QJsonObject{{"payload", storedRecord()}});
    if (!m_service->oauthorized())
        return false;
    return QTest::qWaitFor([this] { return !m_infos.isEmpty(); }, kWaitMs);
}

int TestSpotifyService::count(const QString& path, const QByteArray& method) const
{
    int n = 0;
    for (const LoopbackHttpServer::Request& r : m_services->spotify.requestsTo(path))
        n += (method.isEmpty() || r.method == method) ? 1 : 0;
    return n;
}

void TestSpotifyService::initRecords_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<bool>("authorised");
    QTest::addColumn<QString>("userId");  // of getConfiguration afterwards
    QTest::newRow("no payload") << QJsonObject() << false << QString();
    QJsonObject zero = storedRecord();
    zero.insert(KxSpotify::kFieldVersion, 0);
    QTest::newRow("version 0") << QJsonObject{{"payload", zero}} << false << QString();
    QTest::newRow("stored record") << QJsonObject{{"payload", storedRecord()}} << true << "fake-user-1";
    QJsonObject noRefresh = storedRecord();
    noRefresh.insert(KxSpotify::kFieldRefreshToken, "");
    QTest::newRow("no refresh token") << QJsonObject{{"payload", noRefresh}} << false << "fake-user-1";
}

// init: the record is taken (or cleared) and refreshed once when it holds
// both tokens; getConfiguration gives the nine keys.
void TestSpotifyService::initRecords()
{
    QFETCH(QJsonObject, object);
    QFETCH(bool, authorised);
    QFETCH(QString, userId);
    m_service->init(object);
    QCOMPARE(m_service->oauthorized(), authorised);
    QJsonObject config;
    m_service->getConfiguration(config);
    QCOMPARE(config.size(), 9);
    QCOMPARE(config.value(KxSpotify::kFieldVersion).toInt(), 1);
    QCOMPARE(config.value(KxSpotify::kFieldUserId).toString(), userId);
    QCOMPARE(count("/api/token"), authorised ? 1 : 0);
    if (authorised) {
        // The refreshed token replaced the stored one.
        QVERIFY(config.value(KxSpotify::kFieldAccessToken).toString() != kSeedAccess);
        QCOMPARE(config.value(KxSpotify::kFieldRefreshToken).toString(), kSeedRefresh);
    }
    if (object.isEmpty() || userId.isEmpty())
        for (const QString& key : config.keys())
            if (key != KxSpotify::kFieldVersion)
                QCOMPARE(config.value(key).toString(), QString());
}

// A failing first refresh leaves the service unauthorised; the loop retries
// every scaled 5000 ms and nothing else runs until one brings a token. An
// answer without an access token does not authorise.
void TestSpotifyService::failedFirstRefreshRetries()
{
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setTokenReply(route(200, R"({"error":"temporarily_unavailable"})"));
        return true;
    });
    QSignalSpy changes(m_service.get(), &SpotifyService::authorisationChanged);
    m_service->init(QJsonObject{{"payload", storedRecord()}});
    QVERIFY(!m_service->oauthorized());
    QTRY_VERIFY_WITH_TIMEOUT(count("/api/token") >= 3, kWaitMs);
    QCOMPARE(changes.size(), 0);
    QVERIFY(!m_service->oauthorized());
    const QList<LoopbackHttpServer::Request> tries = m_services->spotify.requestsTo("/api/token");
    for (qsizetype i = 2; i < tries.size(); ++i)  // the retries after init's refresh and the first retry
        QVERIFY2(tries.at(i).arrivedMs - tries.at(i - 1).arrivedMs >= OrvClock::scaled(5000) * 8 / 10,
                 qPrintable(QString::number(tries.at(i).arrivedMs - tries.at(i - 1).arrivedMs)));
    QCOMPARE(count("/v1/me/player"), 0);
    QVERIFY(LogCapture::count("Failed to oauth before, so we do it agian.") >= int(tries.size()) - 1);

    m_services->spotify.call([](FakeSpotifyService& f) {
        f.clearTokenReply();
        return true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_service->oauthorized(), kWaitMs);
    // The retry that succeeded is told, once.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player") >= 1, kWaitMs);
}

// The stored record's token is refreshed once at the start: the loop's
// periodic refresh counts from it, and every poll carries the token the
// fake issued last.
void TestSpotifyService::oneRefreshAtStartThenPollsWithItsToken()
{
    QVERIFY(startActive());
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= 3, kWaitMs);
    QCOMPARE(count("/api/token"), 1);
    const QString issued = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    for (const LoopbackHttpServer::Request& poll : m_services->spotify.requestsTo("/v1/me/player"))
        QCOMPARE(poll.headers.value("authorization"), "Bearer " + issued.toUtf8());
    QCOMPARE(LogCapture::count("reply error"), 0);
}

// The refresh's wait runs the program's other events; one queued ahead of
// the refresh's request holds the GUI thread for three transfer time-outs
// (another part of the program setting itself up). The wait's time-outs do
// not count that time: the answer is taken, nothing is cancelled, and the one
// refresh's token is the polls' token.
void TestSpotifyService::refreshAnsweredWhileTheThreadIsHeld()
{
    const qint64 timeout = OrvClock::scaled(SpotifyApiCommand::kTransferTimeoutMs);
    bool held = false;
    QMetaObject::invokeMethod(
        this,
        [&] {
            held = true;
            QThread::msleep(3 * timeout);
        },
        Qt::QueuedConnection);
    m_service->init(QJsonObject{{"payload", storedRecord()}});
    QVERIFY(held);
    QVERIFY2(m_service->oauthorized(),
             qPrintable(QStringLiteral("%1 refresh(es) at the fake; ").arg(count("/api/token"))
                        + LogCapture::lines().join(QLatin1Char('\n'))));
    QCOMPARE(LogCapture::count("Operation canceled"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= 1, kWaitMs);
    QCOMPARE(count("/api/token"), 1);
    const QString issued = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player").first().headers.value("authorization"),
             "Bearer " + issued.toUtf8());
}

// A refresh that waits for its answer (a refused token renewed, the fake's
// answer trickling in for longer than the poll period): the loop's passes
// inside the wait send nothing, so no request goes with the refused token
// and no second refresh starts; every request after it carries the new
// token.
void TestSpotifyService::nothingIsSentWhileARefreshWaits()
{
    QVERIFY(startActive());
    const QString renewed = QStringLiteral("fake-spotify-access-renewed");
    m_services->spotify.call([&](FakeSpotifyService& f) {
        f.setAccessToken(QStringLiteral("fake-spotify-access-elsewhere"));
        LoopbackHttpServer::Route slow = route(
            200, QStringLiteral(R"({"access_token":"%1","token_type":"Bearer","expires_in":3600})").arg(renewed).toUtf8());
        // About 2.5 poll periods in all, each part well inside the transfer time-out.
        slow.chunkBytes = 16;
        slow.chunkDelayMs = int(OrvClock::scaled(1500));
        f.setTokenReply(slow);
        return true;
    });
    const int tokens = count("/api/token");
    QTRY_VERIFY_WITH_TIMEOUT(count("/api/token") == tokens + 1, kWaitMs);
    m_services->spotify.call([&](FakeSpotifyService& f) {
        f.setAccessToken(renewed);
        return true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("refused access token renewed") >= 1, kWaitMs);
    const int polls = count("/v1/me/player", "GET");
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= polls + 2, kWaitMs);
    QCOMPARE(count("/api/token"), tokens + 1);
    const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
    qsizetype renewal = all.size();
    while (renewal > 0 && all.at(renewal - 1).target != "/api/token")
        --renewal;
    for (qsizetype i = renewal; i < all.size(); ++i)
        QVERIFY2(all.at(i).headers.value("authorization") == "Bearer " + renewed.toUtf8(), all.at(i).target.constData());
    QVERIFY(m_service->oauthorized());
}

// The login: the address opens in the browser (a URL handler here), the
// relay page and the receiver bring the code, the exchange the tokens; the
// profile then links the account.
void TestSpotifyService::loginThroughTheBrowser()
{
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    m_service->init(QJsonObject());
    m_service->setUserClientInfo(kId, kSecret);
    QJsonObject result;
    m_service->login([&](const QJsonObject& r) { result = r; });
    QVERIFY(m_service->isLoginInProgress());
    QTRY_VERIFY_WITH_TIMEOUT(!result.isEmpty(), kWaitMs);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(browser.opened, 1);
    const QString access = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    const QString refresh = m_services->spotify.call([](FakeSpotifyService& f) { return f.refreshToken(); });
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"access token", access}, {"refresh token", refresh}}}}));
    QVERIFY(m_service->oauthorized());
    QVERIFY(!m_service->isLoginInProgress());
    QVERIFY(!OrvHttpServer::getInstance()->isListening());

    QSignalSpy linked(m_service.get(), &SpotifyService::accountLinked);
    QJsonObject profile;
    m_service->requestSpotifyUserProfile([&](const QJsonObject& r) { profile = r; });
    QCOMPARE(profile.value("success").toBool(), true);
    QCOMPARE(profile.value("profile").toObject().value("id").toString(), QStringLiteral("fake-user-1"));
    QCOMPARE(linked.count(), 1);
    QVERIFY(m_service->isAccountLinked());
    QJsonObject config;
    m_service->getConfiguration(config);
    // The loop may have refreshed the token meanwhile on a busy machine:
    // the stored one is the login's or the fake's newest.
    const QString stored = config.value(KxSpotify::kFieldAccessToken).toString();
    const QString newest = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    QVERIFY2(stored == access || stored == newest, qPrintable(stored));
    QCOMPARE(config.value(KxSpotify::kFieldClientSecret).toString(), kSecret);
    QCOMPARE(config.value(KxSpotify::kFieldUserEmail).toString(), QStringLiteral("listener@example.com"));

    // Log out: the record is empty again.
    m_service->logout();
    m_service->getConfiguration(config);
    QCOMPARE(config.value(KxSpotify::kFieldAccessToken).toString(), QString());
    QVERIFY(!m_service->oauthorized());
}

// Cancelling ends the login: the flag comes back, the receiver closes, a
// code that still comes is refused.
void TestSpotifyService::cancelLoginEndsIt()
{
    m_service->init(QJsonObject());
    m_service->setUserClientInfo(kId, kSecret);
    Browser browser;
    browser.follow = false;  // the user never signs in
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QJsonObject result;
    m_service->login([&](const QJsonObject& r) { result = r; });
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened, 1, kWaitMs);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QSignalSpy cancelled(m_service.get(), &SpotifyService::loginDidCancel);
    m_service->cancelLogin();
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!m_service->isLoginInProgress());
    QVERIFY(!m_service->oauthorized());
    QVERIFY(!OrvHttpServer::getInstance()->isListening());
    QTest::qWait(200);
    QVERIFY(result.isEmpty());
    QCOMPARE(count("/api/token"), 0);
}

// Three nexts between passes go out one per skip period, at the fake's
// clock; next, next, previous sends one.
void TestSpotifyService::skipsArePaced()
{
    OrvClock::setScale(1.0);  // the real 66 ms skip gap, well above a loaded machine's jitter
    QVERIFY(startActive());
    m_service->nextTrack();
    m_service->nextTrack();
    m_service->nextTrack();
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/next", "POST"), 3, kWaitMs);
    const QList<LoopbackHttpServer::Request> nexts = m_services->spotify.requestsTo("/v1/me/player/next");
    const qint64 gap = OrvClock::scaled(66);
    for (qsizetype i = 1; i < nexts.size(); ++i)
        QVERIFY2(nexts.at(i).arrivedMs - nexts.at(i - 1).arrivedMs >= gap * 7 / 10,
                 qPrintable(QString::number(nexts.at(i).arrivedMs - nexts.at(i - 1).arrivedMs)));

    m_service->nextTrack();
    m_service->nextTrack();
    m_service->prevTrack();
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/next", "POST"), 4, kWaitMs);
    QTest::qWait(int(4 * gap));
    QCOMPARE(count("/v1/me/player/next", "POST"), 4);
    QCOMPARE(count("/v1/me/player/previous", "POST"), 0);
}

// setVolume before a player state is known sends nothing; afterwards the
// latest value goes out once.
void TestSpotifyService::volumeNeedsAKnownVolume()
{
    m_service->init(QJsonObject{{"payload", storedRecord()}});
    m_service->setVolume(30);
    QTRY_VERIFY_WITH_TIMEOUT(!m_infos.isEmpty(), kWaitMs);
    QTest::qWait(100);
    QCOMPARE(count("/v1/me/player/volume"), 0);
    m_service->setVolume(20);
    m_service->setVolume(35);
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/volume"), 1, kWaitMs);
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player/volume").first().target,
             QByteArray("/v1/me/player/volume?volume_percent=35"));
    // The value already wanted sets nothing.
    m_service->setVolume(35);
    QTest::qWait(100);
    QCOMPARE(count("/v1/me/player/volume"), 1);
}

// play on the active paused device only asks for play; on another device it
// transfers first; on the playing device it does nothing.
void TestSpotifyService::playRules()
{
    QVERIFY(startActive());
    m_service->play(QStringLiteral("device-computer"));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/play"), 1, kWaitMs);
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player/play").first().target,
             QByteArray("/v1/me/player/play?device_id=device-computer"));
    QCOMPARE(count("/v1/me/player", "PUT"), 0);

    m_service->play(QStringLiteral("device-phone"));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/play"), 2, kWaitMs);
    const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
    qsizetype transfer = -1, play = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).method == "PUT" && all.at(i).target == "/v1/me/player")
            transfer = i;
        if (all.at(i).target == "/v1/me/player/play?device_id=device-phone")
            play = i;
    }
    QVERIFY(transfer >= 0 && play > transfer);

    // Playing now on the phone (polled): play there again sends nothing.
    QTRY_VERIFY_WITH_TIMEOUT(m_infos.last().value("success").toObject().value("is_playing").toBool()
                                 && m_infos.last().value("success").toObject().value("device").toObject().value("id")
                                        == QStringLiteral("device-phone"),
                             kWaitMs);
    m_service->play(QStringLiteral("device-phone"));
    QTest::qWait(150);
    QCOMPARE(count("/v1/me/player/play"), 2);
}

// No device active (the player answers 204): one play transfers playback to
// the device, and once the polls show it active and paused, starts it.
void TestSpotifyService::playWithoutAnActiveDeviceTransfersThenPlays()
{
    m_services->spotify.call([](FakeSpotifyService& f) {
        for (FakeSpotifyService::Device& d : f.model().devices)
            d.active = false;
        f.model().hasPlayback = false;
        return true;
    });
    QVERIFY(startActive());
    m_service->play(QStringLiteral("device-phone"));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/play"), 1, kWaitMs);
    const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
    qsizetype transfer = -1, activePoll = -1, play = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).method == "PUT" && all.at(i).target == "/v1/me/player") {
            QCOMPARE(all.at(i).body, QByteArray(R"({"device_ids":["device-phone"]})"));
            transfer = i;
        }
        if (all.at(i).method == "GET" && all.at(i).target == "/v1/me/player" && transfer >= 0 && activePoll < 0)
            activePoll = i;
        if (all.at(i).target == "/v1/me/player/play?device_id=device-phone")
            play = i;
    }
    QVERIFY(transfer >= 0 && activePoll > transfer && play > activePoll);
    QVERIFY(m_services->spotify.call([](FakeSpotifyService& f) { return f.model().playing; }));
    // Sent once: the next polls show it playing.
    QTRY_VERIFY_WITH_TIMEOUT(m_infos.last().value("success").toObject().value("is_playing").toBool(), kWaitMs);
    QCOMPARE(count("/v1/me/player/play"), 1);
    QCOMPARE(count("/v1/me/player", "PUT"), 1);
}

// The Web API refuses the access token mid-session (revoked, expired over a
// sleep): one renewal with the refresh token, and the refused skip goes
// once more with the new token.
void TestSpotifyService::refusedTokenIsRenewedOnceAndTheRequestSentAgain()
{
    QVERIFY(startActive());
    const int renewals = count("/api/token");
    QSignalSpy changes(m_service.get(), &SpotifyService::authorisationChanged);
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setAccessToken(QStringLiteral("fake-spotify-access-elsewhere"));
        return true;
    });
    m_service->nextTrack();
    QTRY_COMPARE_WITH_TIMEOUT(m_services->spotify.call([](FakeSpotifyService& f) { return f.model().track == 1; }), true,
                              kWaitMs);
    QCOMPARE(count("/api/token"), renewals + 1);
    const QString issued = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    const QList<LoopbackHttpServer::Request> skips = m_services->spotify.requestsTo("/v1/me/player/next");
    QVERIFY(!skips.isEmpty() && skips.size() <= 2);
    QCOMPARE(skips.last().headers.value("authorization"), "Bearer " + issued.toUtf8());
    // Polls go on with the new token; nothing is renewed again.
    const int polls = count("/v1/me/player", "GET");
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= polls + 2, kWaitMs);
    QCOMPARE(count("/api/token"), renewals + 1);
    QVERIFY(m_service->oauthorized());
    QCOMPARE(changes.size(), 0);
    QVERIFY(LogCapture::count("refused access token renewed") >= 1);
}

// The renewal is refused too (the refresh token was revoked): the refused
// requests are not sent again, the service is unauthorised (and says so),
// and only the renewal is retried, every 5000 ms scaled.
void TestSpotifyService::refusedRenewalLeavesTheServiceUnauthorised()
{
    QVERIFY(startActive());
    QSignalSpy changes(m_service.get(), &SpotifyService::authorisationChanged);
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setAccessToken(QStringLiteral("fake-spotify-access-elsewhere"));
        f.setRefreshToken(QStringLiteral("fake-spotify-refresh-elsewhere"));
        return true;
    });
    m_service->nextTrack();
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->oauthorized(), kWaitMs);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), false);
    QTest::qWait(int(OrvClock::scaled(3000)));
    QVERIFY(count("/v1/me/player/next") <= 1);
    QVERIFY(m_services->spotify.call([](FakeSpotifyService& f) { return f.model().track == 0; }));
    QVERIFY(LogCapture::count("refused access token not renewed") >= 1);
}

void TestSpotifyService::command(const QString& name)
{
    if (name == QLatin1String("next"))
        m_service->nextTrack();
    else if (name == QLatin1String("previous"))
        m_service->prevTrack();
    else if (name == QLatin1String("pause"))
        m_service->pause();
    else if (name == QLatin1String("play"))
        m_service->play(QStringLiteral("device-computer"));
    else if (name == QLatin1String("volume"))
        m_service->setVolume(70);
    else if (name == QLatin1String("repeat"))
        m_service->setRepeatMode(1);
    else if (name == QLatin1String("shuffle"))
        m_service->setShuffle(true);
    else
        QFAIL(qPrintable(name));
}

void TestSpotifyService::commandsHeldByAFailedRenewalAreDropped_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<bool>("timesOut");  // the renewals get no answer, in place of a 401
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("path");  // the request of the first held command
    QTest::addColumn<bool>("again");     // the first is sent again after the last refusal

    QTest::newRow("next") << QStringList{"next"} << false << QStringList{"skipToNextTrack"} << "/v1/me/player/next" << true;
    QTest::newRow("previous") << QStringList{"previous"} << false << QStringList{"skipToPrevTrack"}
                              << "/v1/me/player/previous" << false;
    QTest::newRow("pause") << QStringList{"pause"} << false << QStringList{"pausePlayback"} << "/v1/me/player/pause" << false;
    QTest::newRow("play") << QStringList{"play"} << false << QStringList{"startPlayback"} << "/v1/me/player/play" << false;
    QTest::newRow("volume") << QStringList{"volume"} << false << QStringList{"setPlaybackVolume"}
                            << "/v1/me/player/volume" << false;
    QTest::newRow("repeat") << QStringList{"repeat"} << false << QStringList{"setRepeatMode"} << "/v1/me/player/repeat" << false;
    QTest::newRow("shuffle") << QStringList{"shuffle"} << false << QStringList{"togglePlaybackShuffle"}
                             << "/v1/me/player/shuffle" << false;
    QTest::newRow("several") << QStringList{"next", "next", "volume", "pause"} << false
                             << QStringList{"skipToNextTrack", "pausePlayback", "setPlaybackVolume"} << "/v1/me/player/next"
                             << true;
    QTest::newRow("next, renewals time out") << QStringList{"next"} << true << QStringList{"skipToNextTrack"}
                                             << "/v1/me/player/next" << false;
    QTest::newRow("volume, renewals time out") << QStringList{"volume"} << true << QStringList{"setPlaybackVolume"}
                                               << "/v1/me/player/volume" << true;
}

// The Web API refuses the token and the accounts service refuses the next
// three renewals (401, or no answer at all). Commands a key sends while the
// first renewal waits are not kept for the one that succeeds seconds later:
// they end as the refused requests do, the service says it is no longer
// authorised, and nothing reaches the Web API unasked once a renewal goes
// through. A command made after that goes once.
void TestSpotifyService::commandsHeldByAFailedRenewalAreDropped()
{
    QFETCH(QStringList, held);
    QFETCH(bool, timesOut);
    QFETCH(QStringList, reported);
    QFETCH(QString, path);
    QFETCH(bool, again);
    // Three renewals and their retries, in well under a second.
    OrvClock::setScale(0.05);
    QVERIFY(startActive());
    QSignalSpy changes(m_service.get(), &SpotifyService::authorisationChanged);
    LoopbackHttpServer::Route refusal = route(401, R"({"error":"invalid_client"})");
    // Late enough that the commands reach the service inside the wait.
    refusal.delayMs = int(OrvClock::scaled(1000));
    refusal.hang = timesOut;
    // The commands go in when the first renewal reaches the fake: they are
    // delivered inside the renewal's wait, as a key's message is.
    struct Pressed
    {
        bool done = false;
    };
    const auto pressed = std::make_shared<Pressed>();
    const QStringList paths{"/v1/me/player/next",   "/v1/me/player/previous", "/v1/me/player/pause",
                            "/v1/me/player/play",   "/v1/me/player/volume",   "/v1/me/player/repeat",
                            "/v1/me/player/shuffle"};
    const int before = int(m_services->spotify.requests().size());
    const QMetaObject::Connection hook = m_services->spotify.call([&](FakeSpotifyService& f) {
        f.refuseRenewals(3, refusal);
        f.setAccessToken(QStringLiteral("fake-spotify-access-elsewhere"));
        return connect(&f.server(), &LoopbackHttpServer::requestReceived, this, [this, held, pressed](const QString& p) {
            if (p != QLatin1String("/api/token") || pressed->done)
                return;
            pressed->done = true;
            for (const QString& name : held)
                command(name);
        });
    });
    QTRY_VERIFY_WITH_TIMEOUT(pressed->done, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->oauthorized(), kWaitMs);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), false);
    // Once the last refusal is in, a key that has not yet heard of it sends
    // the command again, a retry period before the renewal that succeeds.
    if (again) {
        QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("[SpotifyService] Failed to update tokens") >= 2
                                     && !m_service->oauthorized(),
                                 kWaitMs);
        command(held.first());
    }

    // The fourth renewal goes through; two polls with its token later no
    // command has reached the Web API since the token was refused.
    QTRY_VERIFY_WITH_TIMEOUT(m_service->oauthorized(), 3 * kWaitMs);
    QCOMPARE(m_services->spotify.call([](FakeSpotifyService& f) { return f.renewalRefusalsLeft(); }), 0);
    const QString issued = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    const auto fresh = [&](const QString& target) {
        int n = 0;
        const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
        for (qsizetype i = before; i < all.size(); ++i)
            n += QString::fromLatin1(all.at(i).target).section(QLatin1Char('?'), 0, 0) == target
                         && all.at(i).headers.value("authorization") == "Bearer " + issued.toUtf8()
                     ? 1
                     : 0;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fresh(QStringLiteral("/v1/me/player")) >= 2, kWaitMs);
    const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
    for (qsizetype i = before; i < all.size(); ++i)
        QVERIFY2(!paths.contains(QString::fromLatin1(all.at(i).target).section(QLatin1Char('?'), 0, 0)),
                 all.at(i).target.constData());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().first().toBool(), true);
    // Told as a failed command is: its error result (beside the
    // authorisation the keys follow).
    const QStringList lines = LogCapture::lines().filter(QStringLiteral("commands not sent, no authorised access token"));
    QCOMPARE(lines.size(), again ? 2 : 1);
    for (const QString& task : reported)
        QVERIFY2(lines.first().contains(task), qPrintable(lines.first()));
    if (again)
        QVERIFY2(lines.last().endsWith(reported.first()), qPrintable(lines.last()));

    // A command now goes, once.
    command(held.first());
    QTRY_COMPARE_WITH_TIMEOUT(fresh(path), 1, kWaitMs);
    const int polls = fresh(QStringLiteral("/v1/me/player"));
    QTRY_VERIFY_WITH_TIMEOUT(fresh(QStringLiteral("/v1/me/player")) >= polls + 1, kWaitMs);
    QCOMPARE(fresh(path), 1);
    disconnect(hook);
}

// Volume, skips and play wait while the player's device is not active; the
// device list does not.
void TestSpotifyService::commandsWaitForAnActiveDevice()
{
    m_services->spotify.call([](FakeSpotifyService& f) {
        for (FakeSpotifyService::Device& d : f.model().devices)
            d.active = false;
        return true;
    });
    QVERIFY(startActive());
    m_service->pause();
    m_service->setVolume(40);  // the inactive device's volume (0) is known
    QJsonObject unused;
    m_service->queryDevices(unused);
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/devices"), 1, kWaitMs);
    const int polls = count("/v1/me/player", "GET");
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= polls + 1, kWaitMs);
    QCOMPARE(count("/v1/me/player/volume"), 0);
    QCOMPARE(count("/v1/me/player/pause"), 0);

    m_services->spotify.call([](FakeSpotifyService& f) {
        f.model().devices.first().active = true;
        return true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/volume"), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/pause"), 1, kWaitMs);
}

void TestSpotifyService::pausedPlayerIsPolledOnly()
{
    QVERIFY(startActive());
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") >= 4, kWaitMs);
    const QList<LoopbackHttpServer::Request> polls = m_services->spotify.requestsTo("/v1/me/player");
    for (qsizetype i = 1; i < polls.size(); ++i)
        QVERIFY2(polls.at(i).arrivedMs - polls.at(i - 1).arrivedMs >= OrvClock::scaled(3000) * 8 / 10,
                 qPrintable(QString::number(polls.at(i).arrivedMs - polls.at(i - 1).arrivedMs)));
    QTRY_COMPARE_WITH_TIMEOUT(m_infos.size(), count("/v1/me/player", "GET"), kWaitMs);
    for (const QJsonObject& info : m_infos)
        QVERIFY(!info.value("success").toObject().value("is_playing").toBool());
}

// A 429 with Retry-After 3 publishes the API-limit information, throttles,
// counts down and ends; nothing is polled or sent meanwhile.
void TestSpotifyService::apiLimitStopsTheLoop()
{
    QVERIFY(startActive());
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setReply("/v1/me/player", route(429, "{}", "3"));
        return true;
    });
    // The fake's request count when the throttle starts and when it ends.
    QList<int> counts;
    connect(m_service.get(), &SpotifyService::spotifyThrottled, this,
            [&](bool) { counts << int(m_services->spotify.requests().size()); });
    QTRY_COMPARE_WITH_TIMEOUT(m_throttles, QList<bool>{true}, kWaitMs);
    const QJsonObject limitInfo{{"success", QJsonObject{{"is_playing", false}, {"device", QJsonObject()}}}};
    QVERIFY(m_infos.contains(limitInfo));
    QVERIFY(m_service->isThrottled());
    m_service->nextTrack();
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.clearReply("/v1/me/player");
        return true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_throttles, (QList<bool>{true, false}), kWaitMs);
    QCOMPARE(counts.size(), 2);
    QCOMPARE(counts.at(1), counts.at(0));
    QVERIFY(!m_service->isThrottled());
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/next"), 1, kWaitMs);
    QVERIFY(LogCapture::count("[SpotifyService][API Rate Limit][RemainInSeconds]") >= 3);
}

// Repeat and shuffle both differing: the next publication corrects the
// repeat only, a later one the shuffle.
void TestSpotifyService::repeatThenShuffle()
{
    QVERIFY(startActive());
    m_service->setRepeatMode(2);
    m_service->setShuffle(true);
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/shuffle"), 1, kWaitMs);
    const QList<LoopbackHttpServer::Request> all = m_services->spotify.requests();
    qsizetype repeat = -1, shuffle = -1, pollBetween = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).target == "/v1/me/player/repeat?state=context")
            repeat = i;
        else if (all.at(i).target == "/v1/me/player/shuffle?state=true")
            shuffle = i;
        else if (repeat >= 0 && shuffle < 0 && all.at(i).target == "/v1/me/player")
            pollBetween = i;
    }
    QVERIFY(repeat >= 0);
    QVERIFY(pollBetween > repeat);
    QVERIFY(shuffle > pollBetween);
    QCOMPARE(count("/v1/me/player/repeat"), 1);
}

// Suspended: the empty information, no polls. Woken: a device-list request
// and polls again.
void TestSpotifyService::suspendAndWakeUp()
{
    QVERIFY(startActive());
    m_service->suspend();
    const QJsonObject empty = m_infos.last().value("success").toObject();
    QCOMPARE(empty.value("is_playing").toBool(), false);
    QCOMPARE(empty.value("device").toObject().value("id").toString(), QString());
    const int polls = count("/v1/me/player", "GET");
    QTest::qWait(int(OrvClock::scaled(3000) * 2));
    QVERIFY(count("/v1/me/player", "GET") <= polls + 1);  // one may have been on its way
    const int settled = count("/v1/me/player", "GET");
    m_service->wakeUp();
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/devices"), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(count("/v1/me/player", "GET") > settled, kWaitMs);
}

QTEST_MAIN(TestSpotifyService)
#include "tst_spotify_service.moc"
