// The operations of the built-in plug-in system: action makers, services and
// tasks, install and uninstall, package queries. The plug-in libraries are the
// fixtures of fixture/, offered as the delivered plug-ins; each records the
// calls it receives in a call log (PluginTestLog.h).

#include "PluginTestLog.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/builtin/InstalledLibraries.h"

#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "settings/CommonSettingController.h"

#include "KXPlugin.h"
#include "KxPluginLibrary.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace PluginTestLog;

namespace {

const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);

// The calls of one kind (`call`: "startService", "onTask", ...) the fixtures received.
QStringList callsNamed(const QString& call)
{
    return calls().filter(QRegularExpression(QStringLiteral("^\\S+ %1( |$)").arg(call)));
}

int messageCount(const QString& pattern)
{
    return messages.filter(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'))).size();
}

QString libraryFile(const QString& source)
{
    return KxPluginLibrary::libraryFileName(source);
}

QString dllsFile(const QString& name)
{
    return OrvPaths::filePath(OrvPaths::Dlls, name);
}

QJsonObject fixtureConfig(const QString& target)
{
    QFile file(kFixtures + QStringLiteral("/config/") + target + QStringLiteral("/CategoryConfig.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The records on the disk, once the store writer has written them.
QJsonObject installRecord()
{
    return QJsonDocument::fromJson(StoreWrites::fileBytes(dllsFile(QLatin1String(InstalledLibraries::kRecordFileName))))
        .object();
}

bool storedEnabled(const QString& category)
{
    bool read = false;
    const QByteArray bytes = StoreWrites::fileBytes(dllsFile(QStringLiteral("package.repo")), &read);
    if (!read)
        return false;
    for (const QJsonValue& element : QJsonDocument::fromJson(bytes).array()) {
        if (element.toObject().value(QStringLiteral("category")).toString() == category)
            return element.toObject().value(QStringLiteral("enabled")).toBool(true);
    }
    return false;
}

// An action of the application, as the action classes register them.
class FakeAction : public KXPlugin
{
public:
    explicit FakeAction(int layout)
        : layout(layout)
    {
    }
    bool init(const QString& id, const QJsonObject& settings) override { return initFromObject(id, settings); }
    void eventReceived(const QJsonObject&, QJsonObject&) override {}
    QWidget* pluginWidget() override { return nullptr; }
    QWidget* propertyWidget() override { return nullptr; }
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }

    int layout;
};

struct Row
{
    const char* category;
    const char* keyName;
    bool layouts;
};

// The application's own action kinds.
const Row kRows[] = {
    {"com.orvane.mixer.pageswitch", "kOrvanePageSwitch", false},
    {"com.orvane.mixer.volume", "kOrvaneMixerVolume", false},
    {"com.orvane.mixer.effect", "kOrvaneMixerEffect", false},
    {"com.orvane.orvaneMixer.muteAudioChannel", "kOrvaneMixerMuteAudioChannel", false},
    {"com.orvane.orvaneMixer.switchHotkeyProfile", "kOrvaneMixerSwitchHotkeyProfile", false},
    {"com.orvane.orvaneMixer.switchMixerProfile", "kOrvaneMixerSwitchMixerProfile", false},
    {"com.orvane.orvaneMixer.switchDspProfile", "kOrvaneMixerSwitchDspProfile", false},
    {"com.orvane.orvaneMixer.switchKnobProfile", "kOrvaneMixerSwitchKnobProfile", false},
    {"com.orvane.orvaneMixer.monitor", "kOrvaneMonitor", false},
    {"com.orvane.orvaneMixer.mixSwitch", "kOrvaneMixSwitch", false},
    {"com.orvane.mixer.soundboard.player", "kOrvaneSoundboardPlayer", false},
    {"com.orvane.mixer.soundboard.stop", "kOrvaneSoundboardStop", false},
    {"com.orvane.mixer.mixer.volumes", "kMixerMixerVolumes", true},
    {"com.orvane.system.multiaction", "kSystemMultiAction", false},
    {"com.orvane.system.delay", "kSystemDelay", false},
    {"com.orvane.system.webview", "kSystemWebView", true},
    {"com.orvane.system.panel.off", "kSystemPanelOff", false},
    {"com.orvane.system.page.indicator", "kSystemPageIndicator", false},
    {"com.orvane.system.group", "kSystemGroup", false},
    {"com.orvane.system.group.back", "kSystemGroupBack", false},
    {"com.orvane.plugin.unsupport", "kUnsupportPlugin", false},
};
// Its class is left unregistered.
const char* const kUnregistered = "com.orvane.system.group.back";

} // namespace

class TestPluginsBuiltin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void makers_data();
    void makers();
    void libraryActions_data();
    void libraryActions();
    void libraryKnobs();

    void services();
    void tasks();

    void refusedInstall_data();
    void refusedInstall();
    void installOverOpenLibrary();
    void installWithoutService();
    void installNotDelivered();
    void failedCopyKeepsLibrary();
    void failedOpenRestoresPrevious();
    void uninstall();

    void queries();

private:
    std::unique_ptr<BuiltInPluginSystem> start();
    // A package folder with the fixture's description (changed by `edit`)
    // and, when `libraryFolder` is given, its library.
    QString package(const QString& target, const QString& libraryFolder, const QString& source,
                    const std::function<void(QJsonObject&)>& edit = {});
    int install(BuiltInPluginSystem& system, const QString& category, const QString& folder);

    std::unique_ptr<QTemporaryDir> m_home;
    QTemporaryDir m_logs;
    OrvMemoryCredentialStore m_credentials;
};

void TestPluginsBuiltin::initTestCase()
{
    QVERIFY(m_logs.isValid());
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.debug=true"));
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    OrvCredentialStore::setInstance(&m_credentials);

    BuiltInActionRegistry* registry = BuiltInActionRegistry::getInstance();
    for (const Row& row : kRows) {
        const QString category = QLatin1String(row.category);
        if (category == QLatin1String(kUnregistered))
            continue;
        if (row.layouts)
            registry->registerLayoutAction(category, [](int layout) { return new FakeAction(layout); });
        else
            registry->registerAction(category, [] { return new FakeAction(-1); });
    }
}

void TestPluginsBuiltin::init()
{
    m_home = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("home-XXXXXX")));
    QVERIFY(useTemporaryHome(*m_home));
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/shipped"));
    KxVantorAttr::getInstance()->setPort(5555);
    clearLogs();
}

void TestPluginsBuiltin::cleanup()
{
    m_home.reset();
}

void TestPluginsBuiltin::cleanupTestCase()
{
    OrvCredentialStore::setInstance(nullptr);
    PluginTestLog::stop();
}

std::unique_ptr<BuiltInPluginSystem> TestPluginsBuiltin::start()
{
    auto system = std::make_unique<BuiltInPluginSystem>();
    system->init();
    clearLogs();
    return system;
}

QString TestPluginsBuiltin::package(const QString& target, const QString& libraryFolder, const QString& source,
                                    const std::function<void(QJsonObject&)>& edit)
{
    const QString folder = m_home->filePath(QStringLiteral("package-") + target);
    QDir().mkpath(folder);
    QJsonObject config = fixtureConfig(target);
    if (edit)
        edit(config);
    writeFile(folder + QStringLiteral("/CategoryConfig.json"), QJsonDocument(config).toJson());
    if (!libraryFolder.isEmpty()) {
        const QString to = folder + QLatin1Char('/') + libraryFile(source);
        QFile::remove(to);
        QFile::copy(kFixtures + QLatin1Char('/') + libraryFolder + QLatin1Char('/') + libraryFile(source), to);
    }
    return folder;
}

int TestPluginsBuiltin::install(BuiltInPluginSystem& system, const QString& category, const QString& folder)
{
    int code = -1;
    int callbacks = 0;
    system.install(category, folder, nullptr, [&](int result) {
        code = result;
        ++callbacks;
    });
    return callbacks == 1 ? code : -callbacks;
}

// --- action makers ---------------------------------------------------------------

void TestPluginsBuiltin::makers_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<bool>("layouts");
    for (const Row& row : kRows)
        QTest::newRow(row.category) << QString::fromLatin1(row.category) << QString::fromLatin1(row.keyName)
                                    << row.layouts;
}

void TestPluginsBuiltin::makers()
{
    QFETCH(QString, category);
    QFETCH(QString, keyName);
    QFETCH(bool, layouts);
    const auto system = start();

    bool hasLayouts = !layouts;
    QVERIFY(system->isBuiltInWidget(category, &hasLayouts));
    QCOMPARE(hasLayouts, layouts);
    QVERIFY(system->isBuiltInWidget(category, nullptr));

    const int layout = layouts ? 2 : -1;
    std::unique_ptr<KXPlugin> action(system->makeBuiltInPluginInstance(category, layout));
    const QString failed = QStringLiteral(
        "critical KXPlugin \\*BuiltInPluginSystem::makeBuiltInPluginInstance\\(const QString &, int\\) "
        "\\[Failed to create instance\\( \"%1\" \\)\\]").arg(QRegularExpression::escape(category));
    if (category == QLatin1String(kUnregistered)) {
        QVERIFY(!action);
        QCOMPARE(messageCount(failed), 1);
    } else {
        QVERIFY(action);
        QCOMPARE(action->m_category, keyName);
        QVERIFY(action->m_id.isEmpty());
        QCOMPARE(static_cast<FakeAction*>(action.get())->layout, layout);
    }

    // The other kind of layout argument finds no maker.
    clearLogs();
    QVERIFY(!system->makeBuiltInPluginInstance(category, layouts ? -1 : 0));
    QCOMPARE(messageCount(QStringLiteral("critical BuiltInPluginSystem::makeBuiltInPluginInstance \"%1\"%2")
                              .arg(QRegularExpression::escape(category), layouts ? QString() : QStringLiteral(" 0"))),
             1);
    QCOMPARE(messageCount(failed), 1);
}

void TestPluginsBuiltin::libraryActions_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<bool>("layouts");
    QTest::addColumn<QString>("madeBy"); // empty: nothing is made
    QTest::newRow("library action") << "com.orvane.twitch.viewer" << true << false << "fx_twitch";
    QTest::newRow("library action with layouts") << "com.orvane.twitch.chatbox" << true << true << "fx_twitch";
    QTest::newRow("knob action") << "com.orvane.system.input" << false << false << "";
    QTest::newRow("action of a library not delivered") << "com.orvane.obsStudio.scene" << false << false << "";
}

void TestPluginsBuiltin::libraryActions()
{
    QFETCH(QString, category);
    QFETCH(bool, builtIn);
    QFETCH(bool, layouts);
    QFETCH(QString, madeBy);
    const auto system = start();

    bool hasLayouts = !layouts;
    QCOMPARE(system->isBuiltInWidget(category, &hasLayouts), builtIn);
    QCOMPARE(hasLayouts, layouts);

    const int layout = layouts ? 1 : -1;
    std::unique_ptr<KXPlugin> action(system->makeBuiltInPluginInstance(category, layout));
    if (madeBy.isEmpty()) {
        QVERIFY(!action);
        QCOMPARE(callsNamed(QStringLiteral("makeWidget")), QStringList());
        return;
    }
    QVERIFY(action);
    QCOMPARE(action->m_category, category);
    QCOMPARE(callsNamed(QStringLiteral("makeWidget")),
             QStringList{QStringLiteral("%1 makeWidget %2 %3").arg(madeBy, category).arg(layout)});
}

// Only an opened library's "knob" actions count as its knobs; the unload
// listener hears a library's categories before the library goes.
void TestPluginsBuiltin::libraryKnobs()
{
    auto system = start();
    QVERIFY(system->isLibraryKnob(QStringLiteral("com.orvane.optivo.zoom")));
    QVERIFY(!system->isLibraryKnob(QStringLiteral("com.orvane.optivo.snapshot")));
    QVERIFY(!system->isLibraryKnob(QStringLiteral("com.orvane.system.input")));
    QVERIFY(!system->isLibraryKnob(QStringLiteral("com.orvane.optivo.focus")));
    std::unique_ptr<KXPlugin> action(system->makeBuiltInPluginInstance(QStringLiteral("com.orvane.optivo.zoom"), -1));
    QVERIFY(action);
    action.reset();

    QList<QStringList> heard;
    system->setUnloadListener([&heard](const QStringList& categories) { heard.append(categories); });
    system.reset();
    QVERIFY(heard.contains(QStringList{"com.orvane.optivo.snapshot", "com.orvane.optivo.zoom"}));
}

// --- services and tasks ----------------------------------------------------------

void TestPluginsBuiltin::services()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setStreamlabsToken(QStringLiteral("slobs-token"), 59650);
    settings->setObsWebSocketsInfo(4455, QStringLiteral("obs-password"), QStringLiteral("127.0.0.1"));
    settings->setSpotifyInfo(QJsonObject{{QStringLiteral("access token"), QStringLiteral("spotify-token")}});
    const auto system = start();

    system->startServices(nullptr);
    for (const char* category : {"com.orvane.audio.control", "com.orvane.multiaction", "com.orvane.orvaneMixer",
                                 "com.orvane.system"})
        QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::startServices\\] No service. \"%1\"")
                                  .arg(QLatin1String(category))),
                 1);
    for (const char* category : {"com.orvane.strimora", "com.orvane.obsStudio"})
        QCOMPARE(messageCount(QStringLiteral("warning \\[BuiltInPluginSystem::startServices\\] not loaded \"%1\"")
                                  .arg(QLatin1String(category))),
                 1);

    // Each library receives its own provider's connection data only.
    QJsonObject spotify;
    settings->getSpotifyInfo(spotify);
    QCOMPARE(spotify.value(QStringLiteral("access token")).toString(), QStringLiteral("spotify-token"));
    const QString compactSpotify = QString::fromUtf8(QJsonDocument(spotify).toJson(QJsonDocument::Compact));
    QCOMPARE(callsNamed(QStringLiteral("startService")),
             (QStringList{"fx_optivo startService {}", "fx_youtube startService {}", "fx_twitch startService {}",
                          "fx_spotify startService " + compactSpotify,
                          "fx_streamlabs startService {\"port\":59650,\"token\":\"slobs-token\"}"}));

    clearLogs();
    system->stopServices();
    QCOMPARE(callsNamed(QStringLiteral("stopService")).size(), 5);
    QVERIFY(callsNamed(QStringLiteral("stopService")).filter(QStringLiteral("fx_system")).isEmpty());
    QCOMPARE(messages.filter(QRegularExpression(QStringLiteral("obsStudio|strimora"))), QStringList());
}

void TestPluginsBuiltin::tasks()
{
    const QJsonObject task{{QStringLiteral("task"), QStringLiteral("wakeup")}};
    const QJsonObject untouched{{QStringLiteral("before"), true}};
    {
        const auto system = start();
        QJsonObject reply = untouched;
        system->onTask(QStringLiteral("spotify"), task, reply);
        QCOMPARE(reply.value(QStringLiteral("handledBy")).toString(), QStringLiteral("fx_spotify"));
        QCOMPARE(callsNamed(QStringLiteral("onTask")), QStringList{"fx_spotify onTask {\"task\":\"wakeup\"}"});

        clearLogs();
        reply = untouched;
        system->onTask(QStringLiteral("Spotify"), task, reply);
        system->onTask(QString(), task, reply);
        QCOMPARE(reply, untouched);
        QCOMPARE(callsNamed(QStringLiteral("onTask")), QStringList());

        // A task for every service, whatever its provider.
        system->tellServices(task);
        QStringList everyService;
        for (const char* library : {"fx_optivo", "fx_youtube", "fx_twitch", "fx_spotify", "fx_streamlabs"})
            everyService << QStringLiteral("%1 onTask {\"task\":\"wakeup\"}").arg(QLatin1String(library));
        QCOMPARE(callsNamed(QStringLiteral("onTask")), everyService);
        clearLogs();

        // Uninstalling switches the package off for the next start.
        system->uninstall(QStringLiteral("com.orvane.spotify"), [](int) {});
    }
    const auto system = start();
    QJsonObject reply = untouched;
    system->onTask(QStringLiteral("spotify"), task, reply);
    QCOMPARE(reply, untouched);
    QCOMPARE(callsNamed(QStringLiteral("onTask")), QStringList());
    QCOMPARE(messageCount(QStringLiteral("warning \\[BuiltInPluginSystem::Impl::executeTask\\] disabled "
                                         "\"com.orvane.spotify\"")),
             1);
}

// --- install and uninstall -------------------------------------------------------

void TestPluginsBuiltin::refusedInstall_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("logged");

    const QString spotify = QStringLiteral("com.orvane.spotify");
    QTest::newRow("missing folder") << "missing" << spotify << 500
                                    << "critical \\[BuiltInPluginSystem::install\\] NO folder to install .*";
    QTest::newRow("no description") << "empty" << spotify << 404
                                    << "critical \\[BuiltInPluginSystem::install\\] NO CategoryConfig.json .*";
    QTest::newRow("description is an array")
        << "array" << spotify << 401 << "critical \\[BuiltInPluginSystem::install\\] Invalid CategoryConfig.json";
    QTest::newRow("description is garbage")
        << "garbage" << spotify << 401 << "critical \\[BuiltInPluginSystem::install\\] Invalid CategoryConfig.json";
    QTest::newRow("description is a folder")
        << "folder" << spotify << 403 << "critical \\[BuiltInPluginSystem::install\\] Unable to open .*";
    QTest::newRow("recorder package") << "strimora" << "com.orvane.strimora" << 402
                                      << "critical Not support Strimora on macOS.";
    QTest::newRow("library file missing")
        << "nolibrary" << spotify << 401
        << "critical \\[BuiltInPluginSystem::install\\] Unable to find \".*/package-fx_spotify/libBridgeSpotify.so\"";
    QTest::newRow("another package's description")
        << "twitchAsSpotify" << spotify << 401
        << "critical \\[BuiltInPluginSystem::install\\] package claims another library .*";
    QTest::newRow("another package's library")
        << "twitchLibrary" << spotify << 401
        << "critical \\[BuiltInPluginSystem::install\\] package claims another library .*";
    QTest::newRow("unknown package with a known library")
        << "unknownWithTwitch" << "com.orvane.unknown" << 401
        << "critical \\[BuiltInPluginSystem::install\\] package claims another library .*";
    QTest::newRow("no library named") << "noSource" << spotify << 401
                                      << "critical \\[BuiltInPluginSystem::install\\] package claims another library .*";
    QTest::newRow("source leaving the folder")
        << "escape" << spotify << 401 << "critical \\[BuiltInPluginSystem::install\\] package claims another library .*";
}

void TestPluginsBuiltin::refusedInstall()
{
    QFETCH(QString, kind);
    QFETCH(QString, category);
    QFETCH(int, code);
    QFETCH(QString, logged);
    const auto system = start();

    QString folder;
    const QString shipped = QStringLiteral("shipped");
    if (kind == QLatin1String("missing")) {
        folder = m_home->filePath(QStringLiteral("nowhere"));
    } else if (kind == QLatin1String("empty")) {
        folder = m_home->filePath(QStringLiteral("empty"));
        QDir().mkpath(folder);
    } else if (kind == QLatin1String("array") || kind == QLatin1String("garbage") || kind == QLatin1String("folder")) {
        folder = package(QStringLiteral("fx_spotify"), shipped, QStringLiteral("BridgeSpotify"));
        const QString description = folder + QStringLiteral("/CategoryConfig.json");
        if (kind == QLatin1String("folder")) {
            QFile::remove(description);
            QDir().mkpath(description);
        } else {
            writeFile(description, kind == QLatin1String("array") ? QByteArray("[{\"category\": \"com.orvane.spotify\"}]")
                                                                 : QByteArray("{\"category\": \x01 garbage"));
        }
    } else if (kind == QLatin1String("strimora")) {
        folder = package(QStringLiteral("fx_spotify"), shipped, QStringLiteral("BridgeSpotify"), [](QJsonObject& c) {
            c.insert(QStringLiteral("category"), QStringLiteral("com.orvane.strimora"));
        });
    } else if (kind == QLatin1String("nolibrary")) {
        folder = package(QStringLiteral("fx_spotify"), QString(), QString());
    } else if (kind == QLatin1String("unknownWithTwitch")) {
        folder = package(QStringLiteral("fx_twitch"), shipped, QStringLiteral("BridgeTwitch"), [](QJsonObject& c) {
            c.insert(QStringLiteral("category"), QStringLiteral("com.orvane.unknown"));
        });
    } else if (kind == QLatin1String("twitchAsSpotify")) {
        folder = package(QStringLiteral("fx_twitch"), shipped, QStringLiteral("BridgeTwitch"));
    } else {
        folder = package(QStringLiteral("fx_spotify"), shipped, QStringLiteral("BridgeTwitch"), [&kind](QJsonObject& c) {
            QJsonObject library = c.value(QStringLiteral("library")).toObject();
            const QString source = kind == QLatin1String("twitchLibrary") ? QStringLiteral("BridgeTwitch")
                                   : kind == QLatin1String("noSource")    ? QString()
                                                                          : QStringLiteral("../shipped/BridgeTwitch");
            library.insert(QStringLiteral("source"), source);
            c.insert(QStringLiteral("library"), library);
        });
    }

    QCOMPARE(install(*system, category, folder), code);
    QCOMPARE(messageCount(logged), 1);

    // Nothing was closed, copied or recorded.
    QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] unload old .*")), 0);
    QCOMPARE(callsNamed(QStringLiteral("stopService")), QStringList());
    QCOMPARE(StoreWrites::entries(OrvPaths::path(OrvPaths::Dlls), {QStringLiteral("lib*")}, QDir::AllEntries), QStringList());
    QVERIFY(installRecord().isEmpty());
    QCOMPARE(system->getPackageVersion(QStringLiteral("com.orvane.spotify")), QStringLiteral("1.0.25"));
    QCOMPARE(system->getPackageVersion(QStringLiteral("com.orvane.twitch")), QStringLiteral("1.0.13"));
    QVERIFY(storedEnabled(QStringLiteral("com.orvane.spotify")));
}

void TestPluginsBuiltin::installOverOpenLibrary()
{
    CommonSettingController::getInstance()->setStreamlabsToken(QStringLiteral("slobs-token"), 59650);
    const auto system = start();
    const QString twitch = QStringLiteral("com.orvane.twitch");
    const QString folder = package(QStringLiteral("fx_twitch_newer"), QStringLiteral("twitch-newer"),
                                   QStringLiteral("BridgeTwitch"));

    for (int round = 0; round < 2; ++round) {
        clearLogs();
        QCOMPARE(install(*system, twitch, folder), 200);
        QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] unload old \"com.orvane.twitch\"")),
                 1);
        QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] remove true")), 1);
        QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] load dll complete")), 1);
        // The earlier copy was closed and the new one opened and started,
        // with the Twitch provider's payload (nothing of Streamlabs').
        const QString previous = round == 0 ? QStringLiteral("fx_twitch") : QStringLiteral("fx_twitch_newer");
        QCOMPARE(callsNamed(QStringLiteral("stopService")).filter(QRegularExpression("^" + previous + " ")).size(), 1);
        QCOMPARE(callsNamed(QStringLiteral("startService")), QStringList{"fx_twitch_newer startService {}"});
    }

    // One library serves the package: the installed one.
    QCOMPARE(system->getPackageVersion(twitch), QStringLiteral("1.0.30"));
    QVERIFY(system->isBuiltInWidget(QStringLiteral("com.orvane.twitch.follower")));
    clearLogs();
    std::unique_ptr<KXPlugin> action(system->makeBuiltInPluginInstance(QStringLiteral("com.orvane.twitch.follower"), -1));
    QVERIFY(action);
    QCOMPARE(callsNamed(QStringLiteral("makeWidget")),
             QStringList{"fx_twitch_newer makeWidget com.orvane.twitch.follower -1"});

    // The copy is in the dlls folder, recorded with its hash, and the package
    // stays enabled.
    const QString file = libraryFile(QStringLiteral("BridgeTwitch"));
    QCOMPARE(installRecord().value(file).toObject().value(QStringLiteral("sha256")).toString().toLatin1(),
             InstalledLibraries::sha256Of(dllsFile(file)));
    QCOMPARE(InstalledLibraries::sha256Of(dllsFile(file)),
             InstalledLibraries::sha256Of(kFixtures + QStringLiteral("/twitch-newer/") + file));
    QCOMPARE(StoreWrites::entries(OrvPaths::path(OrvPaths::Dlls), {QStringLiteral("lib*")}, QDir::AllEntries),
             QStringList{file});
    QVERIFY(storedEnabled(twitch));
}

void TestPluginsBuiltin::installWithoutService()
{
    const auto system = start();
    // A description that says disabled is installed set up all the same.
    const QString folder = package(QStringLiteral("fx_system"), QStringLiteral("shipped"), QStringLiteral("SystemActions"),
                                   [](QJsonObject& c) { c.insert(QStringLiteral("enabled"), false); });
    QCOMPARE(install(*system, QStringLiteral("com.orvane.system"), folder), 200);
    QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] startService")), 0);
    QCOMPARE(callsNamed(QStringLiteral("startService")), QStringList());
    QCOMPARE(callsNamed(QStringLiteral("init")).size(), 1);
    QVERIFY(system->isBuiltInWidget(QStringLiteral("com.orvane.system.openapp")));
    QVERIFY(system->isBuiltInPackage(QStringLiteral("com.orvane.system")));
    QVERIFY(storedEnabled(QStringLiteral("com.orvane.system")));
}

void TestPluginsBuiltin::installNotDelivered()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setStreamlabsToken(QStringLiteral("slobs-token"), 59650);
    settings->setObsWebSocketsInfo(4455, QStringLiteral("obs-password"), QStringLiteral("127.0.0.1"));
    const auto system = start();
    const QString obs = QStringLiteral("com.orvane.obsStudio");
    QVERIFY(!system->isBuiltInWidget(QStringLiteral("com.orvane.obsStudio.scene")));

    QCOMPARE(install(*system, obs, package(QStringLiteral("fx_obs"), QStringLiteral("obs"), QStringLiteral("Obs"))), 200);
    QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] unload old .*")), 0);
    // Started with the OBS connection only.
    QCOMPARE(callsNamed(QStringLiteral("startService")),
             QStringList{"fx_obs startService {\"ipAddress\":\"127.0.0.1\",\"password\":\"obs-password\",\"port\":4455}"});
    QVERIFY(system->isBuiltInWidget(QStringLiteral("com.orvane.obsStudio.scene")));
    QCOMPARE(system->getPackageVersion(obs), QStringLiteral("1.0.14"));
    QJsonObject list;
    system->installBuiltInPlugins(list);
    bool listed = false;
    for (const QJsonValue& package : list.value(QStringLiteral("built_in")).toArray())
        listed = listed || package.toObject().value(QStringLiteral("category")).toString() == obs;
    QVERIFY(listed);
}

void TestPluginsBuiltin::failedCopyKeepsLibrary()
{
    const auto system = start();
    // The temporary name cannot be written: a folder with content lies there.
    const QString blocker = dllsFile(libraryFile(QStringLiteral("BridgeSpotify")) + QStringLiteral(".installing"));
    QVERIFY(QDir().mkpath(blocker + QStringLiteral("/inside")));
    const QString folder = package(QStringLiteral("fx_spotify"), QStringLiteral("shipped"), QStringLiteral("BridgeSpotify"));

    QCOMPARE(install(*system, QStringLiteral("com.orvane.spotify"), folder), 401);
    QCOMPARE(messageCount(QStringLiteral("critical \\[BuiltInPluginSystem::install\\] install dll failed")), 1);
    QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::install\\] unload old .*")), 0);
    QCOMPARE(callsNamed(QStringLiteral("stopService")), QStringList());
    QCOMPARE(system->getPackageVersion(QStringLiteral("com.orvane.spotify")), QStringLiteral("1.0.25"));
    QVERIFY(StoreWrites::fileAbsent(dllsFile(libraryFile(QStringLiteral("BridgeSpotify")))));
    QVERIFY(installRecord().isEmpty());
}

void TestPluginsBuiltin::failedOpenRestoresPrevious()
{
    const auto system = start();
    const QString twitch = QStringLiteral("com.orvane.twitch");
    const QString file = libraryFile(QStringLiteral("BridgeTwitch"));
    QCOMPARE(install(*system, twitch,
                     package(QStringLiteral("fx_twitch_newer"), QStringLiteral("twitch-newer"), QStringLiteral("BridgeTwitch"))),
             200);
    const QByteArray installed = InstalledLibraries::sha256Of(dllsFile(file));

    // A build below the list's minimum version is copied but does not open:
    // the previous copy comes back, opened and recorded as before.
    clearLogs();
    QCOMPARE(install(*system, twitch,
                     package(QStringLiteral("fx_twitch_old"), QStringLiteral("twitch-old"), QStringLiteral("BridgeTwitch"))),
             400);
    QCOMPARE(messageCount(QStringLiteral("critical \\[BuiltInPluginSystem::install\\] load dll failed")), 1);
    QCOMPARE(InstalledLibraries::sha256Of(dllsFile(file)), installed);
    QCOMPARE(installRecord().value(file).toObject().value(QStringLiteral("sha256")).toString().toLatin1(), installed);
    QCOMPARE(system->getPackageVersion(twitch), QStringLiteral("1.0.30"));
    QCOMPARE(callsNamed(QStringLiteral("startService")), QStringList{"fx_twitch_newer startService {}"});
    QCOMPARE(StoreWrites::entries(OrvPaths::path(OrvPaths::Dlls), {QStringLiteral("lib*")}, QDir::AllEntries),
             QStringList{file});
}

void TestPluginsBuiltin::uninstall()
{
    const auto system = start();
    const QString spotify = QStringLiteral("com.orvane.spotify");
    const QString file = libraryFile(QStringLiteral("BridgeSpotify"));
    QCOMPARE(install(*system, spotify,
                     package(QStringLiteral("fx_spotify"), QStringLiteral("shipped"), QStringLiteral("BridgeSpotify"))),
             200);
    QVERIFY(StoreWrites::fileExists(dllsFile(file)));

    QList<int> codes;
    system->uninstall(spotify, [&codes](int code) { codes.append(code); });
    QCOMPARE(codes, QList<int>{201});
    QCOMPARE(messageCount(QStringLiteral("debug \\[BuiltInPluginSystem::uninstall\\] update false")), 1);
    QVERIFY(StoreWrites::fileAbsent(dllsFile(file)));
    QVERIFY(!installRecord().contains(file));
    QVERIFY(!system->isBuiltInPackage(spotify));
    QVERIFY(!storedEnabled(spotify));
    QVERIFY(!system->isBuiltInWidget(QStringLiteral("com.orvane.spotify.info")));

    // Nothing left to uninstall.
    codes.clear();
    system->uninstall(spotify, [&codes](int code) { codes.append(code); });
    QCOMPARE(codes, QList<int>{404});
    QCOMPARE(messageCount(QStringLiteral("critical \\[BuiltInPluginSystem::uninstall\\] Not DLL found \"com.orvane.spotify\"")),
             1);

    // A copy that cannot be deleted is reported, not hidden.
    const QString twitchFile = dllsFile(libraryFile(QStringLiteral("BridgeTwitch")));
    QVERIFY(QDir().mkpath(twitchFile + QStringLiteral("/inside")));
    codes.clear();
    system->uninstall(QStringLiteral("com.orvane.twitch"), [&codes](int code) { codes.append(code); });
    QCOMPARE(codes, QList<int>{500});
    QCOMPARE(messageCount(QStringLiteral("critical \\[BuiltInPluginSystem::uninstall\\] unable to delete \"%1\"")
                              .arg(QRegularExpression::escape(twitchFile))),
             1);
}

// --- queries ---------------------------------------------------------------------

void TestPluginsBuiltin::queries()
{
    const auto system = start();

    QJsonObject list{{QStringLiteral("built_in"), QStringLiteral("earlier")}, {QStringLiteral("Partner"), 1}};
    system->installBuiltInPlugins(list);
    QStringList builtIn;
    for (const QJsonValue& package : list.value(QStringLiteral("built_in")).toArray())
        builtIn.append(package.toObject().value(QStringLiteral("category")).toString());
    QCOMPARE(builtIn, (QStringList{"com.orvane.audio.control", "com.orvane.multiaction", "com.orvane.orvaneMixer",
                                   "com.orvane.system", "com.orvane.optivo", "com.orvane.youtube", "com.orvane.twitch",
                                   "com.orvane.spotify", "com.orvane.slobs"}));
    QCOMPARE(list.value(QStringLiteral("Partner")).toInt(), 1);

    QCOMPARE(system->getWidgetPackage(QStringLiteral("com.orvane.mixer.volume")), QStringLiteral("com.orvane.orvaneMixer"));
    QCOMPARE(system->getWidgetPackage(QStringLiteral("com.orvane.twitch.chatbox")), QStringLiteral("com.orvane.twitch"));
    QCOMPARE(system->getWidgetPackage(QStringLiteral("com.orvane.nothing")), QString());

    const QString twitch = QStringLiteral("com.orvane.twitch");
    QCOMPARE(system->getPackageVersion(twitch), QStringLiteral("1.0.13"));
    QCOMPARE(system->getPackageVersion(QStringLiteral("com.orvane.obsStudio")), QString());
    QVERIFY(!system->canUpgradePackage(twitch, 23));
    QVERIFY(system->canUpgradePackage(twitch, 24));
    QVERIFY(!system->canUpgradePackage(QStringLiteral("com.orvane.obsStudio"), 99));
    QVERIFY(!system->canUpgradePackage(QStringLiteral("com.orvane.orvaneMixer"), 99));
    QVERIFY(system->isPackageCompatible(QStringLiteral("com.orvane.orvaneMixer")));
    QVERIFY(system->isPackageCompatible(twitch));
    QVERIFY(!system->isPackageCompatible(QStringLiteral("com.orvane.unknown")));
    QVERIFY(system->isLibrary(twitch));
    QVERIFY(!system->isLibrary(QStringLiteral("com.orvane.orvaneMixer")));
    QVERIFY(system->isBuiltInPackage(QStringLiteral("com.orvane.orvaneMixer")));
    QVERIFY(!system->isBuiltInPackage(QStringLiteral("com.orvane.unknown")));
    QCOMPARE(system->getKxMinRequiredVersion(QStringLiteral("com.orvane.unknown")), QString());

    QCOMPARE(system->queryNames(twitch), (QPair<QString, QString>{"Fixture Package", QString()}));
    QCOMPARE(system->queryNames(QStringLiteral("com.orvane.twitch.viewer")),
             (QPair<QString, QString>{"Fixture Package", "First Fixture Action"}));
    QCOMPARE(system->queryNames(QStringLiteral("com.orvane.nothing")), (QPair<QString, QString>{}));
    QCOMPARE(system->getTitle(QStringLiteral("LAB_FIXTURE_ACTION_1")), QStringLiteral("First Fixture Action"));
    QCOMPARE(system->getTitle(QStringLiteral("LAB_NO_SUCH_KEY")), QStringLiteral("LAB_NO_SUCH_KEY"));
}

QTEST_GUILESS_MAIN(TestPluginsBuiltin)
#include "tst_plugins_builtin.moc"
