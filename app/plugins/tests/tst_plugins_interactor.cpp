// The service interactor: service tasks reach the fixture libraries by
// provider through a plug-in system that hands them to a real built-in plug-in
// system; connection data goes through the settings store (secrets in an
// in-memory credential store); subject messages reach a recording router.

#include "PluginTestLog.h"
#include "RecordingPluginSystem.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/services/ServiceInteractor.h"

#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "settings/CommonSettingController.h"

#include "CloudAccountRecords.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace PluginTestLog;

namespace {

// Drives ServiceInteractor against a real BuiltInPluginSystem whose libraries are fixtures that
// log each task they receive. A case calls start() to build and attach the plug-in system, acts on
// the interactor, and compares what tasks() reads back from the log. The interactor borrows its
// pointers, so cleanup() blanks it before it destroys the objects behind them. The environment,
// the shipped path and the credential store are process-wide, so init() resets them before each
// case.
const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);

// Hands service tasks to a built-in plug-in system, as the facade does.
class ForwardingPluginSystem : public RecordingPluginSystem
{
public:
    // Borrows the system. In the test class m_builtIn owns it and has to outlive this object.
    explicit ForwardingPluginSystem(BuiltInPluginSystem* system) : system(system) {}
    void executeTask(const QString& provider, const QJsonObject& task, QJsonObject& reply) override
    {
        // The reply goes through by reference, so what a library writes into it gets back to the
        // interactor; the "limited" row of apiLimit() depends on that.
        system->onTask(provider, task, reply);
    }
    BuiltInPluginSystem* system;
};

// Keeps subject messages and drops everything else. The three lists grow together, so one index
// describes the same message in each.
class RecordingRouter : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString& subject, const QJsonObject& message) override
    {
        // Reads the store while the message is being sent, which shows whether the settings were
        // written first. Had the interactor announced before storing, a fresh store would give -1
        // here instead of 59650.
        QString token;
        int port = -1;
        CommonSettingController::getInstance()->getStreamlabsToken(token, port);
        subjects << subject;
        messages << message;
        storedPortAtSend << port;
    }
    void addExternalTaskHandler(const QString&, ExternalTaskHandler) override {}
    void removeExternalTaskHandler(const QString&) override {}
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}

    QStringList subjects;
    QList<QJsonObject> messages;
    QList<int> storedPortAtSend;
};

// "<library> <task json>" for each task the fixtures received.
QStringList tasks()
{
    // The log line 'fx_spotify onTask {"task":"suspend"}' becomes 'fx_spotify {"task":"suspend"}':
    // the marker with its two spaces is eight characters long, hence at + 8.
    QStringList out;
    for (const QString& line : calls()) {
        // Lines without the marker give -1 and are skipped, so loading and unloading calls never
        // show up among the tasks.
        const int at = line.indexOf(QStringLiteral(" onTask "));
        if (at > 0)
            out << line.left(at) + QLatin1Char(' ') + line.mid(at + 8);
    }
    // Lines stay in order of arrival, so comparing the whole list checks the order of the tasks
    // too.
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each case and, where there is a _data function, around
// each row. Every row therefore has its own home and plug-in system.
class TestPluginsInteractor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sleepAndWake();
    void nothingWithoutPluginSystem();
    void apiLimit_data();
    void apiLimit();
    void accountTasks();
    void streamlabsForm();
    void obsForm();
    void streamlabsAccount();
    void spotifyAccount_data();
    void spotifyAccount();

private:
    // A built-in plug-in system over the delivered fixtures, or over a copy
    // of them without the Spotify library.
    void start(bool withSpotify = true);

    std::unique_ptr<QTemporaryDir> m_home;
    // Lives as long as the test object and holds the call log as well as the home of each case.
    QTemporaryDir m_logs;
    // Shared by all cases, as only a pointer to it is registered; init() empties it.
    OrvMemoryCredentialStore m_credentials;
    // Declared before m_plugins, which points into it, so that implicit destruction also removes
    // the user before the used.
    std::unique_ptr<BuiltInPluginSystem> m_builtIn;
    std::unique_ptr<ForwardingPluginSystem> m_plugins;
    ServiceInteractor m_interactor;
};

void TestPluginsInteractor::initTestCase()
{
    // Checked first, because the call log and every home are placed inside this folder.
    QVERIFY(m_logs.isValid());
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    OrvCredentialStore::setInstance(&m_credentials);
}

void TestPluginsInteractor::init()
{
    m_home = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("home-XXXXXX")));
    QVERIFY(useTemporaryHome(*m_home));
    // Unlike the home, the credential store survives from case to case. A token left by
    // streamlabsForm() would break streamlabsAccount(), which expects a fresh store.
    m_credentials.entries.clear();
    // Undoes a start(false) of an earlier row, which points this path at its reduced copy.
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/shipped"));
    KxVantorAttr::getInstance()->setPort(5555);
    // apiLimit() sets this variable for the whole process. A leftover "true" would spoil the "no
    // result" row, which needs the library to answer nothing.
    qunsetenv("ORV_FIXTURE_API_LIMIT");
    m_interactor = ServiceInteractor();
    clearLogs();
}

void TestPluginsInteractor::cleanup()
{
    // Goes first, while m_plugins still exists, so that the interactor never holds a pointer to a
    // destroyed plug-in system.
    m_interactor = ServiceInteractor();
    // Reverse order of creation: m_plugins points at m_builtIn, and the home stays until the
    // plug-in system has shut down.
    m_plugins.reset();
    m_builtIn.reset();
    m_home.reset();
}

void TestPluginsInteractor::cleanupTestCase()
{
    // Unregistered here because m_credentials is destroyed together with the test object.
    OrvCredentialStore::setInstance(nullptr);
    PluginTestLog::stop();
}

void TestPluginsInteractor::start(bool withSpotify)
{
    if (!withSpotify) {
        // The reduced copy lies in the home, so it disappears with it after the case.
        const QString shipped = m_home->filePath(QStringLiteral("shipped"));
        QDir().mkpath(shipped);
        for (const char* source : {"BridgeTwitch", "BridgeYouTube", "BridgeStreamlabs"}) {
            const QString name = KxPluginLibrary::libraryFileName(QLatin1String(source));
            QVERIFY(QFile::copy(kFixtures + QStringLiteral("/shipped/") + name, shipped + QLatin1Char('/') + name));
        }
        // Must precede init() below, which looks for the delivered libraries in this folder.
        OrvPaths::setShippedPluginsPath(shipped);
    }
    m_builtIn = std::make_unique<BuiltInPluginSystem>();
    m_builtIn->init();
    m_plugins = std::make_unique<ForwardingPluginSystem>(m_builtIn.get());
    m_interactor.pluginSystem = m_plugins.get();
    // Loading makes the fixtures log calls as well; clearing now leaves only what the case itself
    // causes.
    clearLogs();
}

void TestPluginsInteractor::sleepAndWake()
{
    start();
    m_interactor.sleep();
    // Streamlabs is loaded too but gets no suspend task, and after waking only Spotify is told.
    // The full lists check both.
    QCOMPARE(tasks(), (QStringList{R"(fx_spotify {"task":"suspend"})", R"(fx_twitch {"task":"suspend"})",
                                   R"(fx_youtube {"task":"suspend"})"}));
    clearLogs();
    m_interactor.wakeUp();
    QCOMPARE(tasks(), (QStringList{R"(fx_spotify {"task":"wakeUp"})"}));
}

// Before the first device connection: nothing is sent, nothing fails, and the
// connection data is still stored (without a router, without a message).
void TestPluginsInteractor::nothingWithoutPluginSystem()
{
    start();
    // The libraries stay loaded and able to log, so an empty tasks() below means that the
    // interactor sent nothing.
    m_interactor.pluginSystem = nullptr;
    m_interactor.sleep();
    m_interactor.wakeUp();
    m_interactor.streamlabsReconnect();
    // The marker shows that executeTask leaves the caller's reply alone instead of clearing it.
    QJsonObject reply{{QStringLiteral("kept"), 1}};
    m_interactor.executeTask(QStringLiteral("spotify"), QJsonObject{{QStringLiteral("task"), QStringLiteral("x")}},
                             reply);
    QCOMPARE(reply, (QJsonObject{{QStringLiteral("kept"), 1}}));
    QVERIFY(tasks().isEmpty());
    QVERIFY(m_interactor.streamlabsSetAuth(QStringLiteral("slobs-token-0001"), 59650));
    QString token;
    int port = 0;
    QVERIFY(m_interactor.streamlabsGetAuth(token, port));
    QCOMPARE(token, QStringLiteral("slobs-token-0001"));
    QCOMPARE(port, 59650);
}

void TestPluginsInteractor::apiLimit_data()
{
    QTest::addColumn<bool>("pluginSystem");
    QTest::addColumn<bool>("spotify");
    QTest::addColumn<QByteArray>("answer"); // what the library puts in "result"; empty: nothing
    QTest::addColumn<bool>("limited");
    // In this row and the next the answer is set to true, so the expected false comes from the
    // missing plug-in system or library, not from the answer.
    QTest::newRow("no plug-in system") << false << true << QByteArray("true") << false;
    QTest::newRow("no Spotify library") << true << false << QByteArray("true") << false;
    QTest::newRow("no result") << true << true << QByteArray() << false;
    QTest::newRow("limited") << true << true << QByteArray("true") << true;
    // A "result" that is not a JSON bool counts as not limited, even when its text sounds like
    // agreement.
    QTest::newRow("not a bool") << true << true << QByteArray("yes") << false;
}

void TestPluginsInteractor::apiLimit()
{
    QFETCH(bool, pluginSystem);
    QFETCH(bool, spotify);
    QFETCH(QByteArray, answer);
    QFETCH(bool, limited);
    start(spotify);
    // Has to follow start(), which attaches the plug-in system and would undo this.
    if (!pluginSystem)
        m_interactor.pluginSystem = nullptr;
    if (!answer.isEmpty())
        qputenv("ORV_FIXTURE_API_LIMIT", answer);
    QCOMPARE(m_interactor.spotifyApiLimitReached(), limited);
}

void TestPluginsInteractor::accountTasks()
{
    start();
    m_interactor.spotifyAddAccout();
    m_interactor.spotifyUpdateAccout();
    m_interactor.spotifyLogout();
    m_interactor.streamlabsDisconnect();
    // These tasks carry a name and no payload, in contrast to the Streamlabs connect and reconnect
    // tasks in streamlabsForm().
    QCOMPARE(tasks(), (QStringList{R"(fx_spotify {"task":"addNew"})", R"(fx_spotify {"task":"update"})",
                                   R"(fx_spotify {"task":"logout"})", R"(fx_streamlabs {"task":"disconnect"})"}));
}

// Saving the form stores first, so the reconnect task carries the new values;
// subscribers learn the port, never the token.
void TestPluginsInteractor::streamlabsForm()
{
    start();
    RecordingRouter router;
    m_interactor.commandRouter = &router;
    const QString token = QStringLiteral("7f3c9a1be04d4c2a9e15");
    QVERIFY(m_interactor.streamlabsSetAuth(token, 59650));
    m_interactor.streamlabsReconnect();
    m_interactor.streamlabsConnect();

    // One message for three calls: only streamlabsSetAuth announces anything, while reconnect and
    // connect just send tasks.
    QCOMPARE(router.subjects, QStringList{QStringLiteral("remote.subject.streamlabs.token")});
    QCOMPARE(router.storedPortAtSend, QList<int>{59650});
    QCOMPARE(router.messages.first(),
             (QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.update.streamlabs.token")},
                          {QStringLiteral("params"), QJsonObject{{QStringLiteral("port"), 59650}}}}));
    for (const QJsonObject& message : router.messages)
        QVERIFY(!QJsonDocument(message).toJson().contains(token.toUtf8()));

    // The expected text has its keys in alphabetical order, as QJsonObject sorts them: port before
    // token here, and payload before task below.
    const QString payload = QStringLiteral(R"({"port":59650,"token":"%1"})").arg(token);
    QCOMPARE(tasks(), (QStringList{QStringLiteral(R"(fx_streamlabs {"payload":%1,"task":"reconnect"})").arg(payload),
                                   QStringLiteral(R"(fx_streamlabs {"payload":%1,"task":"connect"})").arg(payload)}));
    // The settings file keeps no token.
    bool read = false;
    QVERIFY(!StoreWrites::fileBytes(CommonSettingController::commonSettingsFilePath(), &read).contains(token.toUtf8()));
    // Without this, a file that could not be read might pass the check above simply by having no
    // bytes.
    QVERIFY(read);
}

// No OBS library is delivered: the task changes nothing but the data stays stored.
void TestPluginsInteractor::obsForm()
{
    start();
    m_interactor.obsSetConnectionData(4455, QStringLiteral("obs-secret"), QStringLiteral("192.168.1.20"));
    m_interactor.obsReconnect();
    QVERIFY(tasks().isEmpty());
    QCOMPARE(CommonSettingController::getInstance()->getObsWebSocketInfoJson(),
             (QJsonObject{{QStringLiteral("port"), 4455},
                          {QStringLiteral("password"), QStringLiteral("obs-secret")},
                          {QStringLiteral("ipAddress"), QStringLiteral("192.168.1.20")}}));
}

void TestPluginsInteractor::streamlabsAccount()
{
    AccountInfo info;
    // The preset value shows what the call leaves alone: the whole record on failure, and this
    // field on success.
    info.accessToken = QStringLiteral("kept");
    const AccountInfo before = info;
    QVERIFY(!m_interactor.streamlabsGetAccountInfo(info)); // a fresh store: empty token, port -1
    QCOMPARE(info, before);

    const QString token = QStringLiteral("9d2e5f1a6b7c8d90aa11");
    // Port 0 still counts as linked. The same token with -1, at the end of the case, does not, so
    // the port alone decides there.
    CommonSettingController::getInstance()->setStreamlabsToken(token, 0);
    QVERIFY(m_interactor.streamlabsGetAccountInfo(info));
    QCOMPARE(info.id, QStringLiteral("-1"));
    QCOMPARE(info.email, QStringLiteral("0"));
    QCOMPARE(info.type, AccountInfo::STREAMLABS);
    QCOMPARE(info.providerVersion, 1);
    QCOMPARE(info.loginAccount, false);
    QCOMPARE(info.accessToken, QStringLiteral("kept"));
    QVERIFY(!info.username.contains(token));
    // The last four characters follow four asterisks, so a token ending in aa11 gives ****aa11.
    // For a token as short as abc the tail would reveal all of it, so only the asterisks remain.
    QCOMPARE(info.username, QStringLiteral("****aa11"));
    QCOMPARE(ServiceInteractor::maskedToken(QStringLiteral("abc")), QStringLiteral("****"));

    CommonSettingController::getInstance()->setStreamlabsToken(token, -1);
    QVERIFY(!m_interactor.streamlabsGetAccountInfo(info));
}

void TestPluginsInteractor::spotifyAccount_data()
{
    QTest::addColumn<QString>("missing"); // the key left out; empty: none
    // Each other row leaves out one of the four keys, and any single gap makes the account count
    // as not linked.
    QTest::newRow("complete") << QString();
    QTest::newRow("no access token") << "access token";
    QTest::newRow("no refresh token") << "refresh token";
    QTest::newRow("no client id") << "client id";
    QTest::newRow("no client secret") << "client secret";
}

void TestPluginsInteractor::spotifyAccount()
{
    QFETCH(QString, missing);
    QJsonObject stored{{QStringLiteral("access token"), QStringLiteral("at")},
                       {QStringLiteral("refresh token"), QStringLiteral("rt")},
                       {QStringLiteral("client id"), QStringLiteral("cid")},
                       {QStringLiteral("client secret"), QStringLiteral("cs")}};
    // In the "complete" row missing names no stored key, so nothing is taken out.
    stored.remove(missing);
    CommonSettingController::getInstance()->setSpotifyInfo(stored);

    AccountInfo info;
    // Both outcomes show on these values: an incomplete record leaves them untouched, a complete
    // one clears the username but keeps providerVersion at 3.
    info.username = QStringLiteral("before");
    info.providerVersion = 3;
    const AccountInfo before = info;
    const bool linked = m_interactor.spotifyGetAccountInfo(info);
    QCOMPARE(linked, missing.isEmpty());
    if (!linked) {
        QCOMPARE(info, before);
        QVERIFY(!messagesMatching(QStringLiteral("^warning token or client info empty")).isEmpty());
        return;
    }
    QCOMPARE(info.type, AccountInfo::SPOTIFY);
    QCOMPARE(info.id, QString());
    QCOMPARE(info.email, QString());
    QCOMPARE(info.username, QString());
    QCOMPARE(info.providerVersion, 3);
}

QTEST_GUILESS_MAIN(TestPluginsInteractor)
#include "tst_plugins_interactor.moc"
