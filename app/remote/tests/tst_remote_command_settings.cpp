// The command server over the application's own stores: the port reaches the
// application attributes, the Spotify record the settings store, and its
// secrets the credential store only.
#include "settings/CommonSettingController.h"
#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "OrvPaths.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandSettings.h"

#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include "StoredSettings.h"
#include "TestHome.h"

// Both cases share one in-memory credential store and one settings object, while each builds a
// server of its own. The Spotify case counts on finding no record at its start, so nothing run
// before it may store one.
class TestRemoteCommandSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void portReachesAttributes();
    void spotifyRecordThroughServer();

private:
    // Registered by address as the credential store instance, so it has to stay alive until
    // cleanupTestCase() unregisters it.
    OrvMemoryCredentialStore m_credentials;
    RemoteCommandSettings m_settings;
};

void TestRemoteCommandSettings::initTestCase()
{
    useTemporaryHome();
    OrvCredentialStore::setInstance(&m_credentials);
}

void TestRemoteCommandSettings::cleanupTestCase()
{
    OrvCredentialStore::setInstance(nullptr);
}

void TestRemoteCommandSettings::portReachesAttributes()
{
    // A listening port is above 0, so -1 can't match by chance: the last comparison holds only if
    // starting the server wrote the port to the attributes.
    KxVantorAttr::getInstance()->setPort(-1);
    RemoteCommandController server(nullptr, &m_settings, "settings-test-secret");
    QVERIFY(server.init());
    QVERIFY(server.listeningPort() > 0);
    QCOMPARE(KxVantorAttr::getInstance()->port(), int(server.listeningPort()));
}

void TestRemoteCommandSettings::spotifyRecordThroughServer()
{
    // init() isn't called in this case: the commands go straight into executeEvent(), so no open
    // port is needed.
    RemoteCommandController server(nullptr, &m_settings, "settings-test-secret");
    QJsonObject out;
    server.executeEvent({{"task", KxRemoteCommands::kSpotifySettingsGetInfo}}, out);
    const QJsonObject empty = out.value("payload").toObject();
    // With nothing stored, the answer still carries all nine keys of the record. The -1 default
    // tells a missing or non-numeric version apart from a real 0.
    QCOMPARE(empty.size(), 9);
    QCOMPARE(empty.value("version").toInt(-1), 0);

    const QJsonObject payload{{"version", 3},          {"user id", "u1"},     {"user email", "e@x"},
                              {"user name", "name"},   {"access token", "AT"}, {"refresh token", "RT"},
                              {"product", "premium"},  {"client id", "cid"},  {"client secret", "CS"}};
    out = {};
    server.executeEvent({{"task", KxRemoteCommands::kSpotifySettingsSetInfo}, {"payload", payload}}, out);
    QCOMPARE(out, QJsonObject());

    // Stored where the settings store keeps it: the plain fields in the file,
    // the secrets in the credential store.
    out = {};
    CommonSettingController::getInstance()->getSpotifyInfo(out);
    QCOMPARE(out, payload);
    const QString file = OrvPaths::filePath(OrvPaths::Config, QStringLiteral("SpotifyConfiguration.plist"));
    bool read = false;
    const QSettings::SettingsMap raw = StoredSettings::read(file, &read);
    QVERIFY(read);
    QVERIFY(QFile::exists(file));
    QCOMPARE(raw.value("SPOTIFY/user id").toString(), QStringLiteral("u1"));
    // An absent key and a blank value both read as an empty string, so this shows that the token
    // isn't in the file, not that the key is gone.
    QCOMPARE(raw.value("SPOTIFY/access token").toString(), QString());
    QCOMPARE(m_credentials.entries.value("SPOTIFY/access token"), QStringLiteral("AT"));
    QCOMPARE(m_credentials.entries.value("SPOTIFY/client secret"), QStringLiteral("CS"));

    out = {};
    server.executeEvent({{"task", KxRemoteCommands::kSpotifySettingsGetInfo}}, out);
    QCOMPARE(out.value("payload").toObject(), payload);
}

QTEST_MAIN(TestRemoteCommandSettings)
#include "tst_remote_command_settings.moc"
