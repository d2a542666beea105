// The member account end to end: the hub with the real member account client
// and reachability probe against the fake cloud on 127.0.0.1, the real
// settings store and the private Secret Service. A login leaves its tokens in
// the keychain and none in the settings file; the cloud's client secret,
// stored in the hosts group, stays in the keychain too; and no log line
// carries the password, a token or the client secret.

#include "HubTestSupport.h"

#include "cloud/account/NetworkProbe.h"
#include "cloud/account/CloudMemberController.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"

#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "StoreWrites.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtTest/QTest>

using namespace HubTest;

namespace {

const QString kPassword = QStringLiteral("pw+Secret!@#$1");
const QString kClientSecret = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0cafe");

QStringList g_logLines;
QMutex g_logLock;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker lock(&g_logLock);
        g_logLines << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text;
    }
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

QString capturedLog()
{
    QMutexLocker lock(&g_logLock);
    return g_logLines.join(QLatin1Char('\n'));
}

} // namespace

class TestHubCloudMember : public QObject
{
    Q_OBJECT

public:
    explicit TestHubCloudMember(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();

    void hostsGroupKeepsTheClientSecretInTheKeychain();
    void loginStoresTheTokensInTheKeychainOnly();
    void storedLoginIsConfirmedByOneRefresh();
    void unreachableHostsDoNotHoldTheCaller_data();
    void unreachableHostsDoNotHoldTheCaller();

private:
    void send(int id, const QVariant& data) { m_app.eventReceived(&m_app, id, data); }
    // The settings file and the keychain once the store writer handed them
    // what it was given.
    QByteArray settingsFile() const
    {
        return StoreWrites::fileBytes(CommonSettingController::commonSettingsFilePath());
    }
    static OrvCredentialStore::Result keychain(const QString& key, QString& secret)
    {
        if (!StoreWrites::done())
            return OrvCredentialStore::Result::Failed;
        return OrvCredentialStore::instance()->read(key, secret);
    }

    int count(int id) const { return int(m_memberEvents.count(id)); }

    MainController& m_app;
    QList<int> m_memberEvents; // the member controller's events, in order
    FakeCloudService m_cloud;
    std::unique_ptr<CloudMemberController> m_member;
    std::unique_ptr<NetworkProbe> m_probe;
    CommonSettingController* m_settings = nullptr;
};

void TestHubCloudMember::initTestCase()
{
    QString probeError;
    QString found;
    OrvCredentialStore* keychain = OrvCredentialStore::instance();
    if (keychain->write(QStringLiteral("probe/entry"), QStringLiteral("x"), &probeError) != OrvCredentialStore::Result::Ok
        || keychain->read(QStringLiteral("probe/entry"), found) != OrvCredentialStore::Result::Ok)
        QSKIP("no Secret Service (run through scripts/test.sh)");
    keychain->remove(QStringLiteral("probe/entry"));

    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt(QStringLiteral("fake-client-id"), kClientSecret);
    g_previous = qInstallMessageHandler(captureLog);
    m_member = std::make_unique<CloudMemberController>();
    connect(m_member.get(), &CloudMemberController::eventDidDispatch, this,
            [this](QObject*, int id, const QVariant&) { m_memberEvents << id; });
    m_probe = std::make_unique<NetworkProbe>();
    HubNeighbours n;
    n.cloudAccount = m_member.get();
    n.networkProbe = m_probe.get();
    m_app.setNeighbours(n);
    m_app.init();
    send(EVENT_INIT_COMMON_SETTING, 0);
    m_settings = m_app.settings();
    QVERIFY(m_settings);
}

void TestHubCloudMember::cleanupTestCase()
{
    if (g_previous)
        qInstallMessageHandler(g_previous);
    if (m_settings) {
        m_settings->clearAccessTokenInfo();
        m_settings->setCloudHosts(CloudServiceSettings());
    }
}

// The hosts group round trip: every address and the client id in the file,
// the client secret in the keychain and "" in the file.
void TestHubCloudMember::hostsGroupKeepsTheClientSecretInTheKeychain()
{
    CloudServiceSettings hosts = FakeCloudService::hostsAt(m_cloud.baseUrl(), "fake-client-id", kClientSecret);
    hosts.softwareTestInstallerUrl = m_cloud.baseUrl() + QStringLiteral("/installer.dmg");
    hosts.installerPublisher = QStringLiteral("Test Publisher");
    m_settings->setCloudHosts(hosts);
    const CloudServiceSettings back = m_settings->getCloudHosts();
    QCOMPARE(back.officialUrl, m_cloud.baseUrl());
    QCOMPARE(back.probeSiteUrl, m_cloud.baseUrl());
    QCOMPARE(back.softwareUpdateUrl, m_cloud.baseUrl());
    QCOMPARE(back.softwareUpdateTestUrl, m_cloud.baseUrl());
    QCOMPARE(back.softwareTestInstallerUrl, hosts.softwareTestInstallerUrl);
    QCOMPARE(back.installerPublisher, QStringLiteral("Test Publisher"));
    QCOMPARE(back.clientId, QStringLiteral("fake-client-id"));
    QCOMPARE(back.clientSecret, kClientSecret);
    QString secret;
    QCOMPARE(keychain(QStringLiteral("CloudHosts/clientSecret"), secret), OrvCredentialStore::Result::Ok);
    QCOMPARE(secret, kClientSecret);
    const QByteArray file = settingsFile();
    QVERIFY(file.contains("CloudHosts"));
    QVERIFY(file.contains(m_cloud.baseUrl().toLatin1()));
    QVERIFY(!file.contains(kClientSecret.toLatin1()));
    CloudServiceUrlManager::setSettings(back);
}

void TestHubCloudMember::loginStoresTheTokensInTheKeychainOnly()
{
    QVariantList login;
    for (int i = 0; i < 32; ++i)
        login << QVariant();
    login[30] = QString::fromLatin1(FakeCloudService::kEmail);
    login[31] = kPassword;
    send(EVENT_MEMBER_LOGIN, login);

    QTRY_VERIFY_WITH_TIMEOUT(count(EVENT_MEMBER_LOGIN_SUCCESS) == 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_settings->getAccessTokenInfo().accessToken,
                              QString::fromLatin1(FakeCloudService::kAccessToken), 10000);
    // The hub asks for the profile and the list with the new bearer.
    QTRY_VERIFY_WITH_TIMEOUT(m_cloud.hitCount(FakeCloudService::profilePath()) >= 1, 10000);
    QCOMPARE(m_cloud.requests(FakeCloudService::profilePath()).first().headers.value("authorization"),
             QByteArray("Bearer ") + FakeCloudService::kAccessToken);
    const auto loginRequest = m_cloud.requests(FakeCloudService::loginPath()).first();
    QVERIFY(loginRequest.body.contains("client_secret=" + QUrl::toPercentEncoding(kClientSecret)));

    QString stored;
    QCOMPARE(keychain(QStringLiteral("TOKEN/accessToken"), stored), OrvCredentialStore::Result::Ok);
    QCOMPARE(stored, QString::fromLatin1(FakeCloudService::kAccessToken));
    QCOMPARE(keychain(QStringLiteral("TOKEN/refreshToken"), stored), OrvCredentialStore::Result::Ok);
    QCOMPARE(stored, QString::fromLatin1(FakeCloudService::kRefreshToken));
    const AccessTokenInfo info = m_settings->getAccessTokenInfo();
    QCOMPARE(info.loginType, QStringLiteral("Orvane"));
    QCOMPARE(info.email, QString::fromLatin1(FakeCloudService::kEmail));

    const QByteArray file = settingsFile();
    QVERIFY(file.contains("TOKEN"));
    for (const QByteArray& secret : {QByteArray(FakeCloudService::kAccessToken), QByteArray(FakeCloudService::kRefreshToken),
                                     kPassword.toUtf8(), kClientSecret.toUtf8()})
        QVERIFY2(!file.contains(secret), secret.constData());

    const QString log = capturedLog();
    QVERIFY(log.contains(QStringLiteral("Get orvane access token")));
    for (const QString& secret : {QString::fromLatin1(FakeCloudService::kAccessToken),
                                  QString::fromLatin1(FakeCloudService::kRefreshToken), kPassword, kClientSecret})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// The account check with a stored login: both probes reach the fake, and one
// refresh with the stored bearer confirms the login (377, then 378), whose
// new tokens go to the keychain.
void TestHubCloudMember::storedLoginIsConfirmedByOneRefresh()
{
    m_cloud.clearRequests();
    m_memberEvents.clear();
    m_app.checkAccountLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(count(EVENT_MEMBER_LOGIN_CONFIRMED) == 1, 10000);
    // 378 right after 377 (the profile and list the hub asked for may come between others).
    QCOMPARE(m_memberEvents.indexOf(EVENT_MEMBER_LOGIN_CONFIRMED), m_memberEvents.indexOf(EVENT_MEMBER_TOKEN_REFRESHED) + 1);
    const auto probes = m_cloud.requests(FakeCloudService::probeSitePath());
    QCOMPARE(probes.size(), 1);
    QCOMPARE(probes.first().method, QByteArray("GET"));
    QCOMPARE(probes.first().headers.value("user-agent"), QByteArray("MyOwnBrowser 1.0"));
    const auto refreshes = m_cloud.requests(FakeCloudService::refreshPath());
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(refreshes.first().headers.value("authorization"), QByteArray("Bearer ") + FakeCloudService::kAccessToken);
    QTRY_COMPARE_WITH_TIMEOUT(m_settings->getAccessTokenInfo().accessToken, QStringLiteral("fake-access-refreshed"),
                              10000);
    QString stored;
    QCOMPARE(keychain(QStringLiteral("TOKEN/accessToken"), stored), OrvCredentialStore::Result::Ok);
    QCOMPARE(stored, QStringLiteral("fake-access-refreshed"));
    QCOMPARE(keychain(QStringLiteral("TOKEN/refreshToken"), stored), OrvCredentialStore::Result::Ok);
    QCOMPARE(stored, QStringLiteral("fake-refresh-refreshed"));
    const QString log = capturedLog();
    QVERIFY(!log.contains(QStringLiteral("fake-access-refreshed")));
    QVERIFY(!log.contains(QStringLiteral("fake-refresh-refreshed")));
}

void TestHubCloudMember::unreachableHostsDoNotHoldTheCaller_data()
{
    QTest::addColumn<bool>("closedPort"); // else: routes that never answer
    QTest::newRow("nothing listens") << true;
    QTest::newRow("never answers") << false;
}

// Both probes fail: the check returns before either has answered (the caller,
// the connection flow, goes on), then ends offline once both have failed, by
// the refusal or by the transfer time-out, without a refresh.
void TestHubCloudMember::unreachableHostsDoNotHoldTheCaller()
{
    QFETCH(bool, closedPort);
    m_cloud.clearRequests();
    LoopbackHttpServer::Route silent;
    silent.hang = true;
    if (closedPort) {
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
        CloudServiceUrlManager::setSettings(FakeCloudService::hostsAt(closed, "fake-client-id", kClientSecret));
    } else {
        m_cloud.setReply(FakeCloudService::probeSitePath(), silent);
        m_cloud.setReply(FakeCloudService::versionPath(), silent);
    }
    const auto failures = [] { return capturedLog().count(QStringLiteral("isOnline Ping")); };
    const qsizetype before = failures();

    m_app.checkAccountLogin(false);
    QCOMPARE(failures(), before);
    QTRY_COMPARE_WITH_TIMEOUT(failures(), before + 2, 10000);
    const QString log = capturedLog();
    QVERIFY(log.lastIndexOf(QStringLiteral("isOnline Ping Google Fail"))
            < log.lastIndexOf(QStringLiteral("isOnline Ping Orvane Fail")));
    // (A loaded machine may time a silent probe out before the server read it.)
    if (!closedPort) {
        QVERIFY(m_cloud.hitCount(FakeCloudService::probeSitePath()) <= 1);
        QVERIFY(m_cloud.hitCount(FakeCloudService::versionPath()) <= 1);
    }
    QTest::qWait(100);
    QCOMPARE(m_cloud.hitCount(FakeCloudService::refreshPath()), 0);

    CloudServiceUrlManager::setSettings(FakeCloudService::hostsAt(m_cloud.baseUrl(), "fake-client-id", kClientSecret));
    LoopbackHttpServer::Route up;
    up.body = "<html><body>up</body></html>";
    up.contentType = "text/html";
    m_cloud.setReply(FakeCloudService::probeSitePath(), up);
    m_cloud.setReply(FakeCloudService::versionPath(), QJsonObject{{QStringLiteral("version"), QStringLiteral("2")}});
}

ORV_HUB_TEST_MAIN(TestHubCloudMember, 0.02)
#include "tst_hub_cloudmember.moc"
