// The running program with the delivered Spotify library (from
// build/Frameworks): the Spotify fake in a thread of its own with the home's
// Spotify hosts pointed at it, a stored account (the record's file and its
// secrets in the private keyring). A plugged controller starts the library's
// service, which refreshes its token (Basic client header, the token only in
// the body) and polls the player; SIGTERM stops the service before the
// library goes, and no secret reaches the log.

#include "RunningAppHarness.h"

#include "FakeSpotifyService.h"
#include "settings/OrvPlistFormat.h"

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

private:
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

void TestRunningAppSpotify::storedAccountRefreshesAndPolls()
{
    if (!m_run.startKeyring())
        QSKIP("gnome-keyring-daemon did not start on the private bus");
    if (!m_run.putSecrets({QStringLiteral("SPOTIFY/access token"), kAccess, QStringLiteral("SPOTIFY/refresh token"), kRefresh,
                           QStringLiteral("SPOTIFY/client secret"), QLatin1String(FakeSpotifyService::kClientSecret)}))
        QSKIP("the private keyring took no entries");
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
        QCOMPARE(s.status(), QSettings::NoError);
    }
    QVERIFY(m_run.setCloudHosts({{QStringLiteral("spotifyAccountsUrl"), m_fake.baseUrl()},
                                 {QStringLiteral("spotifyApiUrl"), m_fake.baseUrl()}}));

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

QTEST_MAIN(TestRunningAppSpotify)
#include "tst_running_app_spotify.moc"
