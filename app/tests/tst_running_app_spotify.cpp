// The running program with the delivered Spotify library (from
// build/Frameworks): the Spotify fake in a thread of its own with the home's
// Spotify hosts pointed at it, a stored account (the record's file and its
// secrets in the private keyring). A plugged controller starts the library's
// service, which refreshes its token (Basic client header, the token only in
// the body) and polls the player; SIGTERM stops the service before the
// library goes, and no secret reaches the log. A next action on a function
// key skips the track at the fake when the key is pressed. The now-playing
// widget on the touch cells takes the player states the service pushes.

#include "RunningAppHarness.h"

#include "FakeSpotifyService.h"
#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QTest>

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

private:
    // The account record and its secrets in the private keyring, the
    // Spotify hosts pointed at the fake; false (with a skip) when the
    // keyring is not usable.
    bool storeAccount();
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    SpotifyFakeThread m_fake;
    QProcess m_app;
};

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
        m_app.waitForFinished(5000);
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
    QVERIFY2(QTest::qWaitFor([&] { return !m_fake.requestsTo(QStringLiteral("/api/token")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const LoopbackHttpServer::Request refresh = m_fake.requestsTo(QStringLiteral("/api/token")).first();
    QCOMPARE(refresh.target, QByteArray("/api/token"));
    QCOMPARE(refresh.headers.value("authorization"),
             "Basic " + (QByteArray(FakeSpotifyService::kClientId) + ':' + QByteArray(FakeSpotifyService::kClientSecret)).toBase64());
    QVERIFY(refresh.body.contains("refresh_token=" + kRefresh.toUtf8()));
    // Then the player polls with the new token.
    QVERIFY2(QTest::qWaitFor([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const QString issued = m_fake.issuedAccessToken();
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/v1/me/player")).first().headers.value("authorization"),
             "Bearer " + issued.toUtf8());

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
    QVERIFY(m_run.storeActions({{QStringLiteral("run-next-0"), QStringLiteral("com.orvane.spotify.next"),
                                 QJsonObject{{"version", 2},
                                             {"titlelist", QJsonArray{"Next"}},
                                             {"iconlist", QJsonArray{":/Spotify/images/mainpage_btn_spotify_next.png"}}},
                                 0}}));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(QTest::qWaitFor([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));

    // The action learns the authorisation and the device from the service's
    // pushes; until both arrived a press sends nothing, so press again.
    const QString next = QStringLiteral("/v1/me/player/next");
    bool skipped = false;
    for (int attempt = 0; attempt < 6 && !skipped; ++attempt) {
        const QString down = QString::fromLatin1(ZdSim::InputReport().keys(0x08).bytes().toHex());
        const QString up = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
        QCOMPARE(command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + down), QStringList{QStringLiteral("ok")});
        QCOMPARE(command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + up), QStringList{QStringLiteral("ok")});
        skipped = QTest::qWaitFor([&] { return !m_fake.requestsTo(next).isEmpty(); }, 8000);
    }
    QVERIFY2(skipped, qPrintable(m_run.logTail()));
    QTest::qWait(500);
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
    const QString device = QStringLiteral("device-computer");
    QVERIFY(m_run.storeActions({{QStringLiteral("run-play-0"), QStringLiteral("com.orvane.spotify.play"),
                                 QJsonObject{{"version", 2},
                                             {"titlelist", QJsonArray{"Pause", "Play"}},
                                             {"iconlist", QJsonArray{":/Spotify/images/mainpage_btn_spotify_play_off.png",
                                                                     ":/Spotify/images/mainpage_btn_spotify_play_on.gif"}},
                                             {"DeviceId", device},
                                             {"DeviceName", "Studio Computer"}},
                                 0}}));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(QTest::qWaitFor([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));

    const QString down = QString::fromLatin1(ZdSim::InputReport().keys(0x08).bytes().toHex());
    const QString up = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
    // Until the action knows the authorisation and the player state a press
    // sends nothing, so press again; likewise until it has seen the device
    // playing.
    const auto pressUntil = [&](const QString& path) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + down) != QStringList{QStringLiteral("ok")}
                || command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + up) != QStringList{QStringLiteral("ok")})
                return false;
            if (QTest::qWaitFor([&] { return !m_fake.requestsTo(path).isEmpty(); }, 8000))
                return true;
        }
        return false;
    };
    QVERIFY2(pressUntil(QStringLiteral("/v1/me/player/play")), qPrintable(m_run.logTail()));
    const LoopbackHttpServer::Request play = m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).first();
    QCOMPARE(play.method, QByteArray("PUT"));
    QCOMPARE(play.target, ("/v1/me/player/play?device_id=" + device).toLatin1());
    QVERIFY(m_fake.requestsTo(QStringLiteral("/v1/me/player/pause")).isEmpty());
    QVERIFY2(pressUntil(QStringLiteral("/v1/me/player/pause")), qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.requestsTo(QStringLiteral("/v1/me/player/pause")).first().method, QByteArray("PUT"));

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
    QVERIFY2(QTest::qWaitFor([&] { return !m_fake.requestsTo(QStringLiteral("/v1/me/player")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("SpotifyInfoUi::downloadHttpImage: Not http image \"/cover.jpg\""), 30000),
             qPrintable(m_run.logTail()));
    // A touch on the widget sends nothing to the fake; the widget goes on
    // taking the pushes of the next polls.
    const int before = int(m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).size());
    const QString down = QString::fromLatin1(ZdSim::InputReport().touch(80, 60).bytes().toHex());
    const QString up = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
    QCOMPARE(command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + down), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + up), QStringList{QStringLiteral("ok")});
    const int polls = int(m_fake.requestsTo(QStringLiteral("/v1/me/player")).size());
    QVERIFY2(QTest::qWaitFor([&] { return int(m_fake.requestsTo(QStringLiteral("/v1/me/player")).size()) >= polls + 2; }, 30000),
             qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(int(m_fake.requestsTo(QStringLiteral("/v1/me/player/play")).size()), before);
}

QTEST_MAIN(TestRunningAppSpotify)
#include "tst_running_app_spotify.moc"
