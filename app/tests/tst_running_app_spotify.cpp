// The running program with the delivered Spotify library (from
// build/Frameworks): the Spotify fake in a thread of its own with the home's
// Spotify hosts pointed at it, a stored account (the record's file and its
// secrets in the private keyring). A plugged controller starts the library's
// service, which refreshes its token (Basic client header, the token only in
// the body) and polls the player; SIGTERM stops the service before the
// library goes, and no secret reaches the log. A next action on a function
// key skips the track at the fake when the key is pressed. The now-playing
// widget on the touch cells takes the player states the service pushes.
//
// A key acts on what the service has pushed to it (the authorisation, the
// player's device and state): each press is made once, when the program's log
// says the key would act on it (the action's "a press ..." line), never again
// after a guessed time. That a press sent nothing (more) is read from an
// event that comes after it would have been sent: the key's line saying it
// ignored the press, or the player's next polls at the fake.

#include "RunningAppHarness.h"

#include "FakeSpotifyService.h"
#include "PanelTouch.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QTest>

#include <functional>
#include <limits>

namespace {

const QString kSerial = QStringLiteral("SIMSPOTIFY00001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kAccess = QStringLiteral("running-spotify-access-5e1a");
const QString kRefresh = QStringLiteral("running-spotify-refresh-77c0");

class SpotifyFake : public FakeSpotifyService
{
public:
    bool start()
    {
        setAccessToken(kAccess);
        setRefreshToken(kRefresh);
        return FakeSpotifyService::start();
    }
};

class SpotifyFakeThread : public FakeThread<SpotifyFake>
{
public:
    QString baseUrl() const { return m_base; }
    QList<LoopbackHttpServer::Request> requestsTo(const QString& path) const
    {
        QList<LoopbackHttpServer::Request> out;
        call([&](SpotifyFake& f) {
            out = f.requestsTo(path);
            return true;
        });
        return out;
    }
    void setPlaying(bool playing)
    {
        call([&](SpotifyFake& f) {
            f.model().playing = playing;
            return true;
        });
    }
    QString issuedAccessToken() const
    {
        QString token;
        call([&](SpotifyFake& f) {
            token = f.accessToken();
            return true;
        });
        return token;
    }

    // The fake as at its start, its request log empty, with `change` made.
    void reset(const std::function<void(SpotifyFake&)>& change = {})
    {
        call([&](SpotifyFake& f) {
            f.model() = FakeSpotifyService().model();
            f.clearTokenReply();
            f.refuseRenewals(0, LoopbackHttpServer::Route());
            f.setAccessToken(kAccess);
            f.setRefreshToken(kRefresh);
            if (change)
                change(f);
            f.clearRequests();
            return true;
        });
    }
    void setTokenStatus(int status)
    {
        call([&](SpotifyFake& f) {
            if (status == 0) {
                f.clearTokenReply();
            } else {
                LoopbackHttpServer::Route route;
                route.status = status;
                route.body = R"({"error":"server_error"})";
                route.contentType = "application/json";
                f.setTokenReply(route);
            }
            return true;
        });
    }
    // The Web API takes only `token` from now on (the program's is revoked).
    void revokeAccessToken(const QString& token)
    {
        call([&](SpotifyFake& f) {
            f.setAccessToken(token);
            return true;
        });
    }
    // The accounts service refuses the next `count` renewals with 401,
    // each answer `delayMs` late.
    void refuseRenewals(int count, int delayMs)
    {
        call([&](SpotifyFake& f) {
            LoopbackHttpServer::Route route;
            route.status = 401;
            route.body = R"({"error":"invalid_client"})";
            route.contentType = "application/json";
            route.delayMs = delayMs;
            f.refuseRenewals(count, route);
            return true;
        });
    }
    int track() const
    {
        int t = -1;
        call([&](SpotifyFake& f) {
            t = f.model().track;
            return true;
        });
        return t;
    }

protected:
    void started(SpotifyFake& fake) override { m_base = fake.baseUrl(); }

private:
    QString m_base;
};

} // namespace

class TestRunningAppSpotify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void storedAccountRefreshesAndPolls();
    void nextActionOnFunctionKey();
    void playPauseOnFunctionKey();
    void nowPlayingOnTouchCells();
    void keysWorkAfterAFailedFirstRenewal();
    void refusedTokenMidSessionIsRenewed();
    void pressDuringARefusedRenewalIsDropped();
    void playWithoutAnActiveDeviceStartsPlayback();

private:
    // The next action, or the play/pause action assigned to `device`, on
    // function key 0 under an id of its own (m_key: the log names it, so
    // that no line of an earlier program counts); the program started, the
    // controller plugged.
    bool startWithNextKey();
    bool startWithPlayKey(const QString& device);
    bool startAndPlug();
    // The log lines holding `text` that name the key of the program started
    // last.
    QStringList keyLines(const QString& text) const;
    // What a press of the key does, each time the program's log said it
    // changed, in order ("is sent", "pauses", "sends nothing (...)", ...).
    QStringList pressOutcomes() const;
    // Waits until the last of them is `outcome`, said after the first
    // `after` of them.
    bool waitForPressOutcome(const QString& outcome, qsizetype after = 0);
    // Presses function key 0 once (down and up).
    bool press();
    // The player's polls at the fake that arrived after `request`.
    int pollsAfter(const LoopbackHttpServer::Request& request) const;
    // The account record and its secrets in the private keyring, the
    // Spotify hosts pointed at the fake; false (with a skip) when the
    // keyring is not usable.
    bool storeAccount();
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    SpotifyFakeThread m_fake;
    QProcess m_app;
    QString m_key; // the id of the key action of the program started last
    int m_starts = 0;
};

namespace {
const QString kSent = QStringLiteral("is sent");
const QString kNotAuthorised = QStringLiteral("sends nothing (not authorised)");
} // namespace

void TestRunningAppSpotify::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    QVERIFY(m_fake.begin());
}

void TestRunningAppSpotify::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
}

bool TestRunningAppSpotify::storeAccount()
{
    if (!m_run.startKeyring()) {
        qWarning("gnome-keyring-daemon did not start on the private bus");
        return false;
    }
    if (!m_run.putSecrets({QStringLiteral("SPOTIFY/access token"), kAccess, QStringLiteral("SPOTIFY/refresh token"), kRefresh,
                           QStringLiteral("SPOTIFY/client secret"), QLatin1String(FakeSpotifyService::kClientSecret)})) {
        qWarning("the private keyring took no entries");
        return false;
    }
    {
        QSettings s(m_run.configFolder() + QStringLiteral("/SpotifyConfiguration.plist"), OrvPlistFormat::format());
        s.beginGroup(QStringLiteral("SPOTIFY"));
        s.setValue(QStringLiteral("version"), 1);
        s.setValue(QStringLiteral("user id"), QStringLiteral("fake-user-1"));
        s.setValue(QStringLiteral("user email"), QStringLiteral("listener@example.com"));
        s.setValue(QStringLiteral("user name"), QStringLiteral("Fake Listener"));
        s.setValue(QStringLiteral("product"), QStringLiteral("premium"));
        s.setValue(QStringLiteral("client id"), QByteArray(FakeSpotifyService::kClientId).toBase64());
        s.endGroup();
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    return m_run.setCloudHosts({{QStringLiteral("spotifyAccountsUrl"), m_fake.baseUrl()},
                                {QStringLiteral("spotifyApiUrl"), m_fake.baseUrl()}});
}

void TestRunningAppSpotify::storedAccountRefreshesAndPolls()
{
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("SpotifyDll::startService"), 30000), qPrintable(m_run.logTail()));

    // The refresh: the client in the Basic header, the token in the body only.
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/api/token")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const LoopbackHttpServer::Request refresh = m_fake.requestsTo(QStringLiteral("/api/token")).first();
    QCOMPARE(refresh.target, QByteArray("/api/token"));
    QCOMPARE(refresh.headers.value("authorization"),
             "Basic " + (QByteArray(FakeSpotifyService::kClientId) + ':' + QByteArray(FakeSpotifyService::kClientSecret)).toBase64());
    QVERIFY(refresh.body.contains("refresh_token=" + kRefresh.toUtf8()));
    // Then the player polls with the new token: one refresh at the start.
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const QString issued = m_fake.issuedAccessToken();
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/v1/me/player")).first().headers.value("authorization"),
             "Bearer " + issued.toUtf8());
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/api/token")).size(), 1);

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString log = m_run.log();
    // The service stops before the library object goes.
    const qsizetype stopped = log.indexOf(QStringLiteral("SpotifyDll::stopService"));
    QVERIFY2(stopped >= 0, qPrintable(m_run.logTail()));
    QVERIFY(stopped < log.indexOf(QStringLiteral("SpotifyDll::~SpotifyDll()")));
    for (const QString& secret : {kAccess, kRefresh, issued, QString::fromLatin1(FakeSpotifyService::kClientSecret)})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// The next action stored on function key 0: once the service has polled the
// player (an active device at the fake), a press and release of the key on
// the virtual controller reaches the action, its agent, the command server,
// the service and the fake's Web API.
void TestRunningAppSpotify::nextActionOnFunctionKey()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset();
    QVERIFY(startWithNextKey());

    // The action learns the authorisation and the device from the service's
    // pushes; once both arrived, one press skips.
    QVERIFY2(waitForPressOutcome(kSent), qPrintable(m_run.logTail()));
    QVERIFY(press());
    const QString next = QStringLiteral("/v1/me/player/next");
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(next).isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    // Once: no second skip came before the player's next two polls.
    QVERIFY2(LoadWait::until([&] { return pollsAfter(m_fake.requestsTo(next).first()) >= 2; }, 30000),
             qPrintable(m_run.logTail()));
    const QList<LoopbackHttpServer::Request> skips = m_fake.requestsTo(next);
    QCOMPARE(skips.size(), 1);
    QCOMPARE(skips.first().method, QByteArray("POST"));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// The play/pause action on function key 0, assigned to the fake's active
// device, which starts paused: a press plays on it; once the service
// reports it playing, the next press pauses.
void TestRunningAppSpotify::playPauseOnFunctionKey()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset();
    const QString device = QStringLiteral("device-computer");
    QVERIFY(startWithPlayKey(device));

    // Once the action knows the authorisation, a press plays on the device;
    // once it has seen the device playing, a press pauses.
    QVERIFY2(waitForPressOutcome(QStringLiteral("plays on \"%1\"").arg(device)), qPrintable(m_run.logTail()));
    const qsizetype told = pressOutcomes().size();
    QVERIFY(press());
    const QString playPath = QStringLiteral("/v1/me/player/play");
    const QString pausePath = QStringLiteral("/v1/me/player/pause");
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(playPath).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const LoopbackHttpServer::Request play = m_fake.requestsTo(playPath).first();
    QCOMPARE(play.method, QByteArray("PUT"));
    QCOMPARE(play.target, ("/v1/me/player/play?device_id=" + device).toLatin1());
    QVERIFY2(waitForPressOutcome(QStringLiteral("pauses"), told), qPrintable(m_run.logTail()));
    QVERIFY(m_fake.requestsTo(pausePath).isEmpty());
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(pausePath).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.requestsTo(pausePath).first().method, QByteArray("PUT"));
    QCOMPARE(m_fake.requestsTo(playPath).size(), 1);

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// The now-playing widget, 3 x 2 cells in its first layout on the page the
// panel shows first: the library makes it with that layout, and the
// player state the service pushes from the fake reaches it (the fake's
// album picture is a plain-http address, which the widget does not fetch).
void TestRunningAppSpotify::nowPlayingOnTouchCells()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    RunningAppHarness::KeyAction cell{QStringLiteral("run-now-playing"), QStringLiteral("com.orvane.spotify.info"),
                                      QJsonObject{{"version", 2},
                                                  {"titlelist", QJsonArray{"Song Information"}},
                                                  {"iconlist", QJsonArray{":/Spotify/images/touchpanel_widget_spotify_songinfor.png"}}},
                                      0};
    cell.slot = QStringLiteral("widget");
    cell.type = QStringLiteral("widgets");
    cell.w = 3;
    cell.h = 2;
    cell.page = 2;
    cell.layout = 0;
    QVERIFY(m_run.storeActions({cell}));
    // Playing: the widget runs its animation.
    m_fake.setPlaying(true);
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("[dll] makeInstance() \"com.orvane.spotify.info\" 0"), 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("SpotifyInfoUi::downloadHttpImage: Not http image \"/cover.jpg\""), 30000),
             qPrintable(m_run.logTail()));
    // A touch on the widget sends nothing to the fake; the widget goes on
    // taking the pushes of the next polls.
    const int before = int(m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).size());
    QVERIFY(tapPanel(m_run, kSerial, 80, 60));
    const int polls = int(m_fake.requestsTo(QStringLiteral("/v1/me/player")).size());
    QVERIFY2(LoadWait::until(
                 [&] { return int(m_fake.requestsTo(QStringLiteral("/v1/me/player")).size()) >= polls + 2; }, 30000),
             qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(int(m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).size()), before);
}

bool TestRunningAppSpotify::startWithNextKey()
{
    m_key = QStringLiteral("run-next-%1").arg(++m_starts);
    if (!m_run.storeActions({{m_key, QStringLiteral("com.orvane.spotify.next"),
                              QJsonObject{{"version", 2},
                                          {"titlelist", QJsonArray{"Next"}},
                                          {"iconlist", QJsonArray{":/Spotify/images/mainpage_btn_spotify_next.png"}}},
                              0}}))
        return false;
    return startAndPlug();
}

bool TestRunningAppSpotify::startWithPlayKey(const QString& device)
{
    m_key = QStringLiteral("run-play-%1").arg(++m_starts);
    if (!m_run.storeActions({{m_key, QStringLiteral("com.orvane.spotify.play"),
                              QJsonObject{{"version", 2},
                                          {"titlelist", QJsonArray{"Pause", "Play"}},
                                          {"iconlist", QJsonArray{":/Spotify/images/mainpage_btn_spotify_play_off.png",
                                                                  ":/Spotify/images/mainpage_btn_spotify_play_on.gif"}},
                                          {"DeviceId", device},
                                          {"DeviceName", "Studio Computer"}},
                              0}}))
        return false;
    return startAndPlug();
}

bool TestRunningAppSpotify::startAndPlug()
{
    if (!m_run.start(m_app) || !m_run.acceptChannel())
        return false;
    return command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets) == QStringList{QStringLiteral("ok")};
}

QStringList TestRunningAppSpotify::keyLines(const QString& text) const
{
    // The key's own lines name it "<id>: ...", the host's events '"target":"<id>"'.
    const QString own = QLatin1Char(' ') + m_key + QLatin1Char(':');
    const QString target = QLatin1Char('"') + m_key + QLatin1Char('"');
    QStringList lines;
    for (const QString& line : m_run.log().split(QLatin1Char('\n')))
        if (line.contains(text) && (line.contains(own) || line.contains(target)))
            lines << line;
    return lines;
}

QStringList TestRunningAppSpotify::pressOutcomes() const
{
    // "[SpotifyNextWidget] run-next-1: a press is sent"
    const QString marker = QLatin1Char(' ') + m_key + QStringLiteral(": a press ");
    QStringList outcomes;
    for (const QString& line : keyLines(marker))
        outcomes << line.mid(line.indexOf(marker) + marker.size()).trimmed();
    return outcomes;
}

bool TestRunningAppSpotify::waitForPressOutcome(const QString& outcome, qsizetype after)
{
    return LoadWait::until(
        [&] {
            const QStringList outcomes = pressOutcomes();
            return outcomes.size() > after && outcomes.last() == outcome;
        },
        30000);
}

bool TestRunningAppSpotify::press()
{
    return pressFunctionKey(m_run, kSerial, 0);
}

int TestRunningAppSpotify::pollsAfter(const LoopbackHttpServer::Request& request) const
{
    int n = 0;
    for (const LoopbackHttpServer::Request& r : m_fake.requestsTo(QStringLiteral("/v1/me/player")))
        n += r.method == "GET" && r.arrivedMs > request.arrivedMs ? 1 : 0;
    return n;
}

// The first renewal at start fails (500) and the retry 5 s later succeeds:
// the actions, which asked for the authorisation state when they connected
// and were told "not authorised", learn of the change, and next works.
void TestRunningAppSpotify::keysWorkAfterAFailedFirstRenewal()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset();
    m_fake.setTokenStatus(500);
    QVERIFY(startWithNextKey());
    // The renewal at start and the first retry both failed.
    QVERIFY2(LoadWait::until([&] { return m_fake.requestsTo(QStringLiteral("/api/token")).size() >= 2; }, 30000),
             qPrintable(m_run.logTail()));
    // The action is up and was told it is not authorised: a press reaches it
    // and sends nothing (it says so where it would have sent the skip).
    QVERIFY2(waitForPressOutcome(kNotAuthorised), qPrintable(m_run.logTail()));
    const QString ignored = QStringLiteral("[APP EVENT][APP Triggered]");
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !keyLines(ignored).isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    const QString next = QStringLiteral("/v1/me/player/next");
    QVERIFY(m_fake.requestsTo(next).isEmpty());
    // The retry succeeds: the action learns of it, and a press skips once.
    m_fake.setTokenStatus(0);
    QVERIFY2(waitForPressOutcome(kSent), qPrintable(m_run.logTail()));
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(next).isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return pollsAfter(m_fake.requestsTo(next).first()) >= 2; }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.requestsTo(next).size(), 1);
    QCOMPARE(keyLines(ignored).size(), 1);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// Mid-session the Web API refuses the program's token (401): the program
// renews it once with the refresh token, the polls go on with the new one
// and a press of next still skips, with the new token.
void TestRunningAppSpotify::refusedTokenMidSessionIsRenewed()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset();
    QVERIFY(startWithNextKey());
    QVERIFY2(waitForPressOutcome(kSent), qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const qsizetype renewals = m_fake.requestsTo(QStringLiteral("/api/token")).size();
    const QString revoked = m_fake.issuedAccessToken();
    m_fake.revokeAccessToken(QStringLiteral("running-spotify-issued-elsewhere"));
    QVERIFY2(LoadWait::until([&] { return m_fake.requestsTo(QStringLiteral("/api/token")).size() > renewals; }, 15000),
             qPrintable(m_run.logTail()));
    const QString renewed = m_fake.issuedAccessToken();
    QVERIFY(renewed != revoked);
    // The refused poll went again with the new token, and the next ones too.
    QVERIFY2(LoadWait::until(
                 [&] {
                     int fresh = 0;
                     for (const LoopbackHttpServer::Request& r : m_fake.requestsTo(QStringLiteral("/v1/me/player")))
                         fresh += r.headers.value("authorization") == "Bearer " + renewed.toUtf8() ? 1 : 0;
                     return fresh >= 2;
                 },
                 15000),
             qPrintable(m_run.logTail()));
    // One renewal for the refusal (the periodic one is a scaled half hour
    // away).
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/api/token")).size(), renewals + 1);
    // The renewal left the key authorised: one press skips.
    QCOMPARE(pressOutcomes().last(), kSent);
    const int before = m_fake.track();
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player/next")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/v1/me/player/next")).last().headers.value("authorization"),
             "Bearer " + renewed.toUtf8());
    QVERIFY(LoadWait::until([&] { return m_fake.track() == before + 1; }, 5000));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString log = m_run.log();
    for (const QString& secret : {revoked, renewed})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// The Web API refuses the program's token and the accounts service refuses
// the next three renewals. Next is pressed while the first renewal waits and
// again after it was refused: those presses end as the refused requests do
// (the service says the commands were not sent, the keys are told the
// account is not authorised), and when the fourth renewal goes through no
// skip reaches the Web API unasked. A press after it skips once.
void TestRunningAppSpotify::pressDuringARefusedRenewalIsDropped()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset();
    // A renewal's answer is 40 % of the program's reply time-out late: wide
    // enough for presses to land inside the wait.
    const double scale = 0.1;
    const int late = int(5000 * scale * 0.4);
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(scale));
    const bool started = startWithNextKey();
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(RunningAppHarness::kTimeScale));
    QVERIFY(started);
    const QString next = QStringLiteral("/v1/me/player/next");
    // The key is ready (it knows the authorisation and the device): a press
    // skips.
    QVERIFY2(waitForPressOutcome(kSent), qPrintable(m_run.logTail()));
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(next).isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    const qsizetype told = pressOutcomes().size();
    const qsizetype renewals = m_fake.requestsTo(QStringLiteral("/api/token")).size();
    // Renewals are refused until every press below has reached the key, so
    // that none of them can come after the renewal that goes through,
    // however slow the machine.
    m_fake.refuseRenewals(std::numeric_limits<int>::max(), late);
    m_fake.revokeAccessToken(QStringLiteral("running-spotify-issued-elsewhere"));

    // A press reaches the key as a trigger: carried out while the key is
    // ready, logged and ignored while it is not.
    const auto handled = [&] {
        const QString log = m_run.log();
        return log.count(QStringLiteral(">>> Set Spotify next track")) + log.count(QStringLiteral("[APP EVENT][APP Triggered]"));
    };
    const qsizetype before = handled();
    int presses = 0;
    const auto pressCounted = [&] {
        ++presses;
        return press();
    };
    // Presses until the first renewal was refused (the retry after it has
    // reached the accounts service), then two more.
    bool refused = false;
    QDeadlineTimer deadline(LoadWait::scaled(30000));
    while (!refused && !deadline.hasExpired()) {
        QVERIFY(pressCounted());
        QTest::qWait(20);
        refused = m_fake.requestsTo(QStringLiteral("/api/token")).size() >= renewals + 2;
    }
    QVERIFY2(refused, qPrintable(m_run.logTail()));
    QVERIFY(pressCounted());
    QVERIFY(pressCounted());
    QVERIFY2(LoadWait::until([&] { return handled() >= before + presses; }, 30000), qPrintable(m_run.logTail()));
    const qsizetype refusedRenewals = m_fake.requestsTo(QStringLiteral("/api/token")).size();
    m_fake.refuseRenewals(0, 0);

    // The next renewal goes through: its token polls twice.
    QVERIFY2(LoadWait::until([&] { return m_fake.requestsTo(QStringLiteral("/api/token")).size() > refusedRenewals
                                           && m_fake.issuedAccessToken() != QStringLiteral("running-spotify-issued-elsewhere"); },
                             30000),
             qPrintable(m_run.logTail()));
    const QString renewed = m_fake.issuedAccessToken();
    const auto withRenewed = [&](const QString& path) {
        int n = 0;
        for (const LoopbackHttpServer::Request& r : m_fake.requestsTo(path))
            n += r.headers.value("authorization") == "Bearer " + renewed.toUtf8() ? 1 : 0;
        return n;
    };
    QVERIFY2(LoadWait::until([&] { return withRenewed(QStringLiteral("/v1/me/player")) >= 2; }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(withRenewed(next) == 0, qPrintable(m_run.logTail()));
    // The presses held by the renewal were dropped and said so.
    QVERIFY2(m_run.log().contains(QStringLiteral("commands not sent, no authorised access token: skipToNextTrack")),
             qPrintable(m_run.logTail()));

    // The key was told the account is not authorised, then of the renewal:
    // a press skips once.
    QVERIFY2(LoadWait::until([&] { return pressOutcomes().mid(told).contains(kNotAuthorised); }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(waitForPressOutcome(kSent, told), qPrintable(m_run.logTail()));
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return withRenewed(next) >= 1; }, 30000), qPrintable(m_run.logTail()));
    const int polls = withRenewed(QStringLiteral("/v1/me/player"));
    QVERIFY2(LoadWait::until([&] { return withRenewed(QStringLiteral("/v1/me/player")) >= polls + 1; }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(withRenewed(next), 1);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// No device is active (the player answers 204): one press of the play/pause
// key assigned to the computer transfers playback to it and then starts it,
// without a second press.
void TestRunningAppSpotify::playWithoutAnActiveDeviceStartsPlayback()
{
    m_run.dropChannel();
    if (!storeAccount())
        QSKIP("the private keyring is not usable");
    m_fake.reset([](SpotifyFake& f) {
        for (FakeSpotifyService::Device& d : f.model().devices)
            d.active = false;
        f.model().hasPlayback = false;
    });
    const QString device = QStringLiteral("device-computer");
    QVERIFY(startWithPlayKey(device));
    // The action asks for the devices once it is authorised; a press then
    // plays on its device.
    QVERIFY2(
        LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player/devices")).isEmpty(); }, 30000),
        qPrintable(m_run.logTail()));
    QVERIFY2(waitForPressOutcome(QStringLiteral("plays on \"%1\"").arg(device)), qPrintable(m_run.logTail()));
    const auto transfers = [&] {
        QList<LoopbackHttpServer::Request> out;
        for (const LoopbackHttpServer::Request& r : m_fake.requestsTo(QStringLiteral("/v1/me/player")))
            if (r.method == "PUT")
                out.append(r);
        return out;
    };
    QVERIFY(press());
    QVERIFY2(LoadWait::until([&] { return !transfers().isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    QCOMPARE(transfers().first().body, (R"({"device_ids":[")" + device + R"("]})").toUtf8());
    // No further press: the play follows the transfer.
    QVERIFY2(LoadWait::until([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).isEmpty(); }, 15000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).first().target,
             ("/v1/me/player/play?device_id=" + device).toLatin1());
    QCOMPARE(transfers().size(), 1);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppSpotify)
#include "tst_running_app_spotify.moc"
