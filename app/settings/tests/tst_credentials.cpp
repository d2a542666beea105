/*
 * Checks that the settings controller puts tokens, passwords and the client secret into the
 * keychain, while the settings files keep only empty entries in their place. The cases set and get
 * through the controller, then look past it at the two places behind it: the files through raw()
 * and the keychain through keychainValue(), both once the store writer is done. init() empties
 * both places before each case, so no case builds on another. Two cases swap in a store in memory
 * whose writes fail, to see what happens when the keychain refuses.
 */
#include "settings/CommonSettingController.h"
#include "base/OrvCredentialStore.h"
#include "OrvPaths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QtTest>

#include "StoredSettings.h"
#include "TestHome.h"

namespace {

CommonSettingController* store()
{
    return CommonSettingController::getInstance();
}

// The keychain entries that init() removes before each case. A secret kept under a further key has
// to be added here, or its value lives on into the next case.
const QStringList kEntries = {"TOKEN/accessToken", "TOKEN/refreshToken", "OBSWEBSOCKETS/password", "STREAMLABS/token",
                              "SPOTIFY/access token", "SPOTIFY/refresh token", "SPOTIFY/client secret"};

// What the keychain holds, once the store writer has handed it what it was given.
QString keychainValue(const QString& key, OrvCredentialStore::Result* result = nullptr)
{
    QString secret;
    // A writer that does not finish gives Failed with an empty secret, so a case expecting
    // NotFound cannot pass merely because the wait ran out.
    const auto r = StoreWrites::done() ? OrvCredentialStore::instance()->read(key, secret)
                                       : OrvCredentialStore::Result::Failed;
    if (result)
        *result = r;
    return secret;
}

// The value on the disk, once the store writer wrote what it was given.
QVariant raw(const QString& file, const QString& key)
{
    return StoredSettings::value(file, key);
}

// The file as an earlier version of the program left it.
void setRaw(const QString& file, const QString& key, const QVariant& value)
{
    // QVERIFY returns from the function it stands in, without a value, which is why this helper
    // returns void and reports its own failure.
    QVERIFY(StoredSettings::setValue(file, key, value));
}

// Messages also come from the store writer's thread, so the handler appends under a lock. The list
// is cleared before the handler is installed and searched after it is taken out again.
QMutex g_logLock;
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&g_logLock);
    g_log << message;
}

// Every byte of every file under the settings folder, once the store writer
// wrote what it was given.
QByteArray allSettingsBytes()
{
    QByteArray all;
    if (!StoreWrites::done())
        return "(the store writer did not finish)";
    QDirIterator it(OrvPaths::path(OrvPaths::Config), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// True when a Secret Service owns its name on the session bus. Asks for the
// owner only, so that no bus activation starts a keyring daemon.
bool secretServiceRunning()
{
    // The interface is only there on a connected bus, so both are checked before it is asked.
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, init()
// before each case and before each data row, and clearAccessToken_data() only to supply the rows
// of clearAccessToken().
class TestCredentials : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nothingStored();
    void accessTokenRoundTrip();
    void legacySecretsMoveToKeychain();
    void clearAccessToken_data();
    void clearAccessToken();
    void streamlabsAndObs();
    void spotifyRecord();
    void secretsNeverInFilesOrLogs();
    void failedKeychainWriteKeepsFileClean();
};

void TestCredentials::initTestCase()
{
    useTemporaryHome();
    // These cases write and remove the application's own keychain entries, so
    // they run only against the private Secret Service of scripts/test.sh,
    // never against one that holds a user's secrets.
    if (qgetenv("ORV_PRIVATE_SECRET_SERVICE") != "1") {
        // QSKIP in initTestCase() skips the cases of the whole class, so init() never gets to
        // remove keychain entries when the private service is not in use.
        if (!secretServiceRunning())
            QSKIP("no Secret Service is running (scripts/test.sh starts a private one)");
        QSKIP("a Secret Service is running, but not the private one of scripts/test.sh: left untouched");
    }
    // The environment promised a service here, so its absence is a failure and not a skip;
    // otherwise a broken setup would look like a run with nothing to test.
    QVERIFY2(secretServiceRunning(), "scripts/test.sh reported its Secret Service ready, but none answers");
    // The Secret Service answers: a write and a read through the real keychain.
    OrvKeychainCredentialStore probe(QStringLiteral("com.orvane.corvalen.credentials.probe"));
    QString error;
    // The probe has a service name of its own, apart from the entries under test. The last read
    // must give NotFound and not just an empty text, since later cases tell a removed entry from
    // an empty one by that result.
    QCOMPARE(probe.write(QStringLiteral("probe"), QStringLiteral("x"), &error), OrvCredentialStore::Result::Ok);
    QString back;
    QCOMPARE(probe.read(QStringLiteral("probe"), back), OrvCredentialStore::Result::Ok);
    QCOMPARE(back, QStringLiteral("x"));
    QCOMPARE(probe.remove(QStringLiteral("probe")), OrvCredentialStore::Result::Ok);
    QCOMPARE(probe.read(QStringLiteral("probe"), back), OrvCredentialStore::Result::NotFound);
}

void TestCredentials::init()
{
    // A case that left early on a failed check may still have its local failing store installed.
    // This drops that pointer before anything below uses instance().
    OrvCredentialStore::setInstance(nullptr);
    // Once what the last case handed on is written: none of it lands in this one.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Config)));
    // Removing an entry that is not there must give Ok as well: before the first case none of
    // these has been stored.
    for (const QString& key : kEntries)
        QCOMPARE(OrvCredentialStore::instance()->remove(key), OrvCredentialStore::Result::Ok);
    // The controller is one instance shared by the cases, so it is initialised again, and only
    // after the folder and the keychain have been emptied.
    store()->init();
}

void TestCredentials::nothingStored()
{
    const AccessTokenInfo info = store()->getAccessTokenInfo();
    QVERIFY(info.userId.isEmpty() && info.accessToken.isEmpty() && info.refreshToken.isEmpty());
    QVERIFY(info.email.isEmpty() && info.loginType.isEmpty());
    QVERIFY(info.expireOn.isNull());
    // Keeping the account is the default when the flag was never stored; the "keep absent" row of
    // clearAccessToken_data() relies on it.
    QCOMPARE(store()->getKeepLoginAccount(), true);
    // A port of -1 stands for none stored, while the address falls back to the local host.
    QCOMPARE(store()->getObsWebSocketInfoJson(),
             (QJsonObject{{"port", -1}, {"password", ""}, {"ipAddress", "127.0.0.1"}}));
    QCOMPARE(store()->getSlobsWebSocketInfoJson(), (QJsonObject{{"port", -1}, {"token", ""}}));
    QJsonObject spotify;
    store()->getSpotifyInfo(spotify);
    // Nine members are there even with nothing stored: the version, which is 0, and eight empty
    // texts.
    QCOMPARE(spotify.size(), 9);
    // The fallback of -1 tells a missing or non-numeric version from a stored 0.
    QCOMPARE(spotify.value("version").toInt(-1), 0);
    // The fallback text makes a member that is not a string fail, where a plain toString() would
    // turn it into the expected empty text.
    for (const QString& k : spotify.keys())
        if (k != QLatin1String("version"))
            QCOMPARE(spotify.value(k).toString(QStringLiteral("<no text>")), QString());
}

void TestCredentials::accessTokenRoundTrip()
{
    AccessTokenInfo info;
    info.userId = QStringLiteral("1234567");
    info.accessToken = QStringLiteral("acc-Token-1");
    info.refreshToken = QStringLiteral("ref-Token-1");
    info.email = QStringLiteral("me@example.com");
    // The 345 milliseconds are there to be lost: the file keeps whole seconds, so 10:11:12.345
    // comes back as 10:11:12.
    info.expireOn = QDateTime(QDate(2024, 5, 1), QTime(10, 11, 12, 345));
    info.loginType = QStringLiteral("Orvane");
    store()->setAccessTokenInfo(info);

    const AccessTokenInfo back = store()->getAccessTokenInfo();
    QCOMPARE(back.userId, info.userId);
    QCOMPARE(back.accessToken, info.accessToken);
    QCOMPARE(back.refreshToken, info.refreshToken);
    QCOMPARE(back.email, info.email);
    QCOMPARE(back.expireOn, QDateTime(QDate(2024, 5, 1), QTime(10, 11, 12)));
    QCOMPARE(back.loginType, info.loginType);

    const QString file = CommonSettingController::commonSettingsFilePath();
    QCOMPARE(raw(file, "TOKEN/accessToken"), QVariant(QString()));
    QCOMPARE(raw(file, "TOKEN/refreshToken"), QVariant(QString()));
    QCOMPARE(raw(file, "TOKEN/expireOn"), QVariant(QStringLiteral("2024-05-01T10:11:12")));
    QCOMPARE(keychainValue("TOKEN/accessToken"), info.accessToken);
    QCOMPARE(keychainValue("TOKEN/refreshToken"), info.refreshToken);
}

void TestCredentials::legacySecretsMoveToKeychain()
{
    const QString common = CommonSettingController::commonSettingsFilePath();
    const QString spotify = CommonSettingController::spotifyFilePath();
    setRaw(common, "TOKEN/accessToken", QStringLiteral("legacy-access"));
    setRaw(common, "OBSWEBSOCKETS/password", QStringLiteral("legacy-obs"));
    // The client secret's legacy form in the file is Base64, unlike the two plain texts above, so
    // moving it has to decode it as well.
    setRaw(spotify, "SPOTIFY/client secret", QByteArray("legacy-client-secret").toBase64());

    // The read itself does the move: it returns the legacy value, hands it to the keychain and
    // empties the file's entry, which the next two checks confirm.
    QCOMPARE(store()->getAccessTokenInfo().accessToken, QStringLiteral("legacy-access"));
    QCOMPARE(keychainValue("TOKEN/accessToken"), QStringLiteral("legacy-access"));
    QCOMPARE(raw(common, "TOKEN/accessToken"), QVariant(QString()));
    QCOMPARE(store()->getAccessTokenInfo().accessToken, QStringLiteral("legacy-access")); // now from the keychain

    QCOMPARE(store()->getObsWebSocketInfoJson().value("password").toString(), QStringLiteral("legacy-obs"));
    QCOMPARE(raw(common, "OBSWEBSOCKETS/password"), QVariant(QString()));

    QJsonObject info;
    store()->getSpotifyInfo(info);
    QCOMPARE(info.value("client secret").toString(), QStringLiteral("legacy-client-secret"));
    QCOMPARE(keychainValue("SPOTIFY/client secret"), QStringLiteral("legacy-client-secret"));
    QCOMPARE(raw(spotify, "SPOTIFY/client secret").toString(), QString());
    QVERIFY(!allSettingsBytes().contains("legacy-"));
    // The Base64 form does not contain the text "legacy-", so the search above would miss it.
    QVERIFY(!allSettingsBytes().contains(QByteArray("legacy-client-secret").toBase64()));
}

// The rows spell out when the e-mail and login type outlive a logout: the keep flag is true or was
// never set, and the login type is not exactly "Facebook". The comparison minds the case, so
// "facebook" keeps the account.
void TestCredentials::clearAccessToken_data()
{
    // A QVariant and not a bool, since the flag has three states: true, false and never set.
    QTest::addColumn<QVariant>("keep");
    QTest::addColumn<QString>("loginType");
    QTest::addColumn<bool>("accountKept");
    QTest::newRow("keep, Orvane") << QVariant(true) << "Orvane" << true;
    QTest::newRow("keep absent, Orvane") << QVariant() << "Orvane" << true;
    QTest::newRow("keep, Facebook") << QVariant(true) << "Facebook" << false;
    QTest::newRow("keep, facebook lower-case") << QVariant(true) << "facebook" << true;
    QTest::newRow("no keep, Orvane") << QVariant(false) << "Orvane" << false;
}

void TestCredentials::clearAccessToken()
{
    QFETCH(QVariant, keep);
    QFETCH(QString, loginType);
    QFETCH(bool, accountKept);
    AccessTokenInfo info{"42", "a-tok", "r-tok", "me@example.com", QDateTime::currentDateTime(), loginType};
    store()->setAccessTokenInfo(info);
    // An invalid value leaves the flag unset. init() ran before this row, so no flag of an earlier
    // row remains in the file.
    if (keep.isValid())
        store()->setKeepLoginAccount(keep.toBool());
    store()->clearAccessTokenInfo();

    const AccessTokenInfo back = store()->getAccessTokenInfo();
    // These go in every row, whatever is kept of the account.
    QVERIFY(back.userId.isEmpty() && back.accessToken.isEmpty() && back.refreshToken.isEmpty());
    QVERIFY(back.expireOn.isNull());
    QCOMPARE(back.email, accountKept ? info.email : QString());
    QCOMPARE(back.loginType, accountKept ? loginType : QString());
    OrvCredentialStore::Result r;
    keychainValue("TOKEN/accessToken", &r);
    // The keychain entry is removed altogether, while the file's entries stay with empty values.
    QCOMPARE(r, OrvCredentialStore::Result::NotFound);
    // Emptied, not removed.
    QVERIFY(raw(CommonSettingController::commonSettingsFilePath(), "TOKEN/userId").isValid());
}

void TestCredentials::streamlabsAndObs()
{
    store()->setStreamlabsToken(QStringLiteral("slobs-Token"), 59650);
    QCOMPARE(keychainValue("STREAMLABS/token"), QStringLiteral("slobs-Token"));
    // An empty token removes the keychain entry, but the port given with it is still stored.
    store()->setStreamlabsToken(QString(), 59650);
    OrvCredentialStore::Result r;
    keychainValue("STREAMLABS/token", &r);
    QCOMPARE(r, OrvCredentialStore::Result::NotFound);
    // Both start with values other than the expected ones, so a getter that left them untouched
    // would fail.
    QString token = QStringLiteral("x");
    int port = 0;
    store()->getStreamlabsToken(token, port);
    QCOMPARE(token, QString());
    QCOMPARE(port, 59650);

    store()->setObsWebSocketsInfo(4455, QStringLiteral("obs-Pass"), QStringLiteral("192.168.1.20"));
    QCOMPARE(store()->getObsWebSocketInfoJson(),
             (QJsonObject{{"port", 4455}, {"password", "obs-Pass"}, {"ipAddress", "192.168.1.20"}}));
    QCOMPARE(raw(CommonSettingController::commonSettingsFilePath(), "OBSWEBSOCKETS/password"), QVariant(QString()));
    const QHash<QString, QVariant> page = store()->getZd77SettingPageData().toHash();
    QCOMPARE(page.value("Obs").toJsonObject().value("port").toInt(), 4455);
}

void TestCredentials::spotifyRecord()
{
    // "product" is left out on purpose, to see what a missing member turns into.
    QJsonObject in{{"version", 3},           {"user id", "uid"},         {"user email", "s@example.com"},
                   {"user name", "Name"},     {"access token", "sp-acc"}, {"refresh token", "sp-ref"},
                   {"client id", "cid-1"},    {"client secret", "sp-secret"}};
    store()->setSpotifyInfo(in);
    const QString file = CommonSettingController::spotifyFilePath();
    // The client id is no keychain entry: it stays in the file, as Base64, and is decoded on
    // reading.
    QCOMPARE(raw(file, "SPOTIFY/client id").toByteArray(), QByteArray("cid-1").toBase64());
    QCOMPARE(raw(file, "SPOTIFY/client secret"), QVariant(QString()));

    // The record is merged into the caller's object: "user id" is overwritten and "other" stays,
    // so the nine members of the record and "other" make ten.
    QJsonObject out{{"user id", "old"}, {"other", true}};
    store()->getSpotifyInfo(out);
    QCOMPARE(out.size(), 10);
    QCOMPARE(out.value("other").toBool(), true);
    QCOMPARE(out.value("user id").toString(), QStringLiteral("uid"));
    QCOMPARE(out.value("product").toString(QStringLiteral("<none>")), QString()); // absent member stored as empty
    QCOMPARE(out.value("version").toInt(), 3);
    QCOMPARE(out.value("client id").toString(), QStringLiteral("cid-1"));
    QCOMPARE(out.value("client secret").toString(), QStringLiteral("sp-secret"));
    QCOMPARE(out.value("access token").toString(), QStringLiteral("sp-acc"));
}

// Every secret goes through every path that touches it; none of them shows
// up in a settings file or a log line.
void TestCredentials::secretsNeverInFilesOrLogs()
{
    // One distinct value for each entry of kEntries, so that a failed search names the secret that
    // leaked.
    const QStringList secrets = {"Zq-acc-9f2", "Zq-ref-7c1", "Zq-obs-3a8", "Zq-slb-5d0", "Zq-spa-1b4", "Zq-spr-6e3", "Zq-sps-2c9"};
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    // Debug lines are switched on so that they are searched too, not only those logged by default.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));

    store()->setAccessTokenInfo({"1", secrets[0], secrets[1], "e@x", QDateTime::currentDateTime(), "Orvane"});
    store()->setObsWebSocketsInfo(1, secrets[2], "127.0.0.1");
    store()->setStreamlabsToken(secrets[3], 2);
    store()->setSpotifyInfo({{"access token", secrets[4]}, {"refresh token", secrets[5]}, {"client secret", secrets[6]}});
    store()->getAccessTokenInfo();
    store()->getObsWebSocketInfoJson();
    store()->getSlobsWebSocketInfoJson();
    QJsonObject sp;
    store()->getSpotifyInfo(sp);
    store()->getZd77SettingPageData();
    // A legacy secret, migrated; and a failing keychain, warned about.
    setRaw(CommonSettingController::commonSettingsFilePath(), "STREAMLABS/token", secrets[3]);
    // With the keychain entry gone, the next read finds only the copy in the file and has to take
    // the migration path.
    OrvCredentialStore::instance()->remove("STREAMLABS/token");
    store()->getSlobsWebSocketInfoJson();
    OrvMemoryCredentialStore failing;
    failing.failWrites = true;
    OrvCredentialStore::setInstance(&failing);
    store()->setObsWebSocketsInfo(1, secrets[2], "127.0.0.1");
    // The failing store is a local object, so it must not stay installed beyond this function.
    OrvCredentialStore::setInstance(nullptr);
    store()->clearAccessTokenInfo();
    // The keychain's answers are logged on the store writer's thread.
    const bool written = StoreWrites::done();

    // The handler and the filter rules are put back before the first check: a failed QVERIFY
    // returns at once and would leave the following cases with both.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(written);
    const QByteArray files = allSettingsBytes();
    // With no bytes at all the searches below would pass without having looked at anything.
    QVERIFY(!files.isEmpty());
    bool warned = false;
    for (const QString& line : g_log)
        warned = warned || line.contains(QStringLiteral("keychain write failed for OBSWEBSOCKETS/password"));
    // Proves that the refused write was really reached and logged; the line names the entry, and
    // the loop below shows that it does not carry the secret.
    QVERIFY(warned);
    for (const QString& secret : secrets) {
        QVERIFY2(!files.contains(secret.toUtf8()), qPrintable(secret));
        // The Spotify file uses Base64, so a secret could sit in a file in that form without
        // matching the plain search.
        QVERIFY2(!files.contains(secret.toUtf8().toBase64()), qPrintable(secret));
        for (const QString& line : g_log)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

// When the keychain refuses a secret, it is not written to a settings file
// instead, and a legacy copy stays where it was until it can be moved.
void TestCredentials::failedKeychainWriteKeepsFileClean()
{
    OrvMemoryCredentialStore failing;
    failing.failWrites = true;
    OrvCredentialStore::setInstance(&failing);
    // Qt Test fails the case when an expected message does not arrive, so these lines also check
    // that the warnings are given. Each covers one message, hence the repeat before the second
    // attempt.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain write failed for TOKEN/accessToken")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain write failed for TOKEN/refreshToken")));
    store()->setAccessTokenInfo({"1", "tok-a", "tok-r", "", QDateTime(), ""});
    const QString file = CommonSettingController::commonSettingsFilePath();
    QCOMPARE(raw(file, "TOKEN/accessToken"), QVariant(QString()));

    setRaw(file, "TOKEN/accessToken", QStringLiteral("legacy-still-here"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain write failed for TOKEN/accessToken")));
    // The read tries to move the legacy token and is refused. Its result does not matter here:
    // what counts is that the file's copy, the only one left, is not emptied.
    store()->getAccessTokenInfo();
    OrvCredentialStore::setInstance(nullptr);
    QCOMPARE(raw(file, "TOKEN/accessToken"), QVariant(QStringLiteral("legacy-still-here")));
}

// The guiless main makes a QCoreApplication, so the cases need no display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
