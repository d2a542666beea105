// libBridgeStreamlabs as the application loads it: opened from the delivered
// folder (build/Frameworks) by the application's loader with a real dlopen;
// its manifest, versions, titles in two languages, actions, the service's
// lifetime over a recording command router and the fake Streamlabs Desktop,
// the tasks, and the package check of the application's validator.

#include "../../tests/StreamlabsTestSupport.h"

#include "FakeStreamlabsDesktop.h"
#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "OrvClock.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInValidator.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <memory>

using namespace StreamlabsTest;

namespace {

// A text distinctive enough that finding it in a log line means that the token was logged.
const QString kToken = QStringLiteral("slobs-library-token-93fa");
const QString kPackage = QStringLiteral("com.orvane.slobs");
const QString kServiceTask = QStringLiteral("remote.command.slobs.service.task");

// What a library registers on the application's command router.
class RecordingRcc : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject& message) override { pushes.append(message); }
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        // A second registration of the same task replaces the first, so the map alone cannot show
        // that one took place. The two counters do: add, remove, add leaves one handler, with adds
        // at 2 and removes at 1.
        handlers.insert(task, std::move(handler));
        ++adds;
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        handlers.remove(task);
        // Counts every call, also one for a task that is not registered, so a superfluous removal
        // shows up.
        ++removes;
    }
    void dispatchEvent(const QJsonObject& message) override { dispatched.append(message); }
    void executeEvent(const QJsonObject&, QJsonObject&) override {}

    QMap<QString, ExternalTaskHandler> handlers;
    int adds = 0;
    int removes = 0;
    QList<QJsonObject> pushes;
    QList<QJsonObject> dispatched;
};

QJsonObject task(const QString& name, const QJsonObject& payload = QJsonObject())
{
    // An empty payload is left out instead of being sent as {}: task("disconnect") gives
    // {"task":"disconnect"}.
    QJsonObject t{{QStringLiteral("task"), name}};
    if (!payload.isEmpty())
        t.insert(QStringLiteral("payload"), payload);
    return t;
}

bool loggedAnywhere(const QString& text)
{
    // Searches every line since LogCapture::install(), so a token logged in one test is still
    // found by the checks of later ones.
    const QStringList lines = LogCapture::lines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

} // namespace

class TestStreamlabsLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void manifestVersionsAndTitles();
    void germanTitles();
    void makeWidget_data();
    void makeWidget();
    void startWithoutPortThenConnect();
    void startTwiceLeavesOneHandler();
    void tasks_data();
    void tasks();
    void tasksBeforeStartDoNothing();
    void validatorAcceptsThePackage();

private:
    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
    std::unique_ptr<FakeStreamlabsDesktop> m_fake;
    // Shared by all tests of the class, so its counters keep growing and tests compare
    // differences. It is destroyed before m_loader would be; cleanupTestCase therefore resets the
    // loader first, while a service could still unregister here.
    RecordingRcc m_rcc;
};

void TestStreamlabsLibrary::initTestCase()
{
    // Comes before the library is loaded, so that the lines written while loading are searched for
    // the token too.
    LogCapture::install();
    // The start and task objects are logged as debug lines. With those switched off, the search
    // for the token would pass without having seen them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.streamlabs.debug=true\norv.plugins.debug=true"));
    QStandardPaths::setTestModeEnabled(true);
    // Shortens the waits that go through OrvClock: 1000 ms become 20 ms.
    OrvClock::setScale(0.02);
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("BridgeStreamlabs"), kPackage);
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestStreamlabsLibrary::cleanupTestCase()
{
    // Stopping and releasing the loader comes before the check, so that the lines written on the
    // way out are searched as well.
    m_loader->stopService();
    m_loader.reset();
    // The token never reached a log line.
    QVERIFY(!loggedAnywhere(kToken));
}

void TestStreamlabsLibrary::init()
{
    // Each test, and each data row, gets a new fake with empty records and its own port, which is
    // why the tests read port() again every time.
    m_fake = std::make_unique<FakeStreamlabsDesktop>();
    m_fake->setToken(kToken);
    QVERIFY(m_fake->listen());
}

void TestStreamlabsLibrary::cleanup()
{
    // Also runs after a test that failed half-way, so the next one starts without a service. The
    // service stops before the fake goes, otherwise it would see a lost connection and begin to
    // retry.
    m_loader->stopService();
    QVERIFY(m_rcc.handlers.isEmpty());
    m_fake.reset();
}

void TestStreamlabsLibrary::manifestVersionsAndTitles()
{
    QCOMPARE(m_loader->getVersionCode(), 14);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.4"));
    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, kPackage);
    QCOMPARE(info.title, QStringLiteral("Streamlabs Desktop")); // translated by the loader
    QCOMPARE(info.library.source, QStringLiteral("BridgeStreamlabs"));
    QCOMPARE(info.library.provider, QStringLiteral("streamlabs"));
    QStringList categories;
    for (const BuiltInSystemPrivate::WidgetInfo& w : info.subnode) {
        categories.append(w.category);
        QCOMPARE(w.type, QStringLiteral("hotkey"));
        QVERIFY(w.supportMultiAction);
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
    }
    // The order counts in this comparison, not just the set of ids.
    QCOMPARE(categories, (QStringList{"com.orvane.slobs.webapp.mute", "com.orvane.slobs.webapp.record",
                                      "com.orvane.slobs.webapp.scene", "com.orvane.slobs.webapp.source",
                                      "com.orvane.slobs.webapp.stream"}));
    QMap<QString, QString> titles;
    m_loader->installMapping(titles);
    // Compares the whole map, so an additional key fails the test just as a missing one does.
    QCOMPARE(titles, (QMap<QString, QString>{{"LAB_SIDEBAR_GROUP_STLOBS", "Streamlabs Desktop"},
                                             {"LAB_SIDEBAR_STLOBS_MIXER_AUDIO", "Mute"},
                                             {"LAB_SIDEBAR_STLOBS_RECORD", "Record"},
                                             {"LAB_SIDEBAR_STLOBS_SCENE", "Scene"},
                                             {"LAB_SIDEBAR_STLOBS_SOURCE", "Source"},
                                             {"LAB_SIDEBAR_STLOBS_STREAM", "Stream"}}));
}

void TestStreamlabsLibrary::germanTitles()
{
    // Loaded while m_loader still holds the same library with its English texts; this loader's
    // mapping must give the German ones nevertheless.
    BuiltInRuntimeLoader german(QStringLiteral("BridgeStreamlabs"), kPackage);
    QVERIFY(german.load(QStringLiteral("de_DE"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    QMap<QString, QString> titles;
    german.installMapping(titles);
    QCOMPARE(titles.value("LAB_SIDEBAR_STLOBS_MIXER_AUDIO"), QStringLiteral("Ton aus"));
    QCOMPARE(titles.value("LAB_SIDEBAR_STLOBS_SOURCE"), QStringLiteral("Quelle"));
}

void TestStreamlabsLibrary::makeWidget_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("made");
    QTest::newRow("mute") << "com.orvane.slobs.webapp.mute" << true;
    QTest::newRow("source") << "com.orvane.slobs.webapp.source" << true;
    QTest::newRow("scene") << "com.orvane.slobs.webapp.scene" << true;
    QTest::newRow("stream") << "com.orvane.slobs.webapp.stream" << true;
    QTest::newRow("record") << "com.orvane.slobs.webapp.record" << true;
    // Differs from the "mute" row in case alone; ids are compared exactly, so no action is made.
    QTest::newRow("other case") << "com.orvane.slobs.webapp.MUTE" << false;
    QTest::newRow("package id") << "com.orvane.slobs" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStreamlabsLibrary::makeWidget()
{
    QFETCH(QString, category);
    QFETCH(bool, made);
    // The caller owns the action, and the unique_ptr deletes it at the end of the row. For an
    // unknown id it holds null, and the test returns before the members are read.
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, 3));
    QCOMPARE(action != nullptr, made);
    if (!action)
        return;
    QCOMPARE(action->m_category, category);
    QVERIFY(action->pluginWidget());
    QCOMPARE(action->pluginWidget()->size(), QSize(150, 108));
    QVERIFY(action->propertyWidget());
}

void TestStreamlabsLibrary::startWithoutPortThenConnect()
{
    m_loader->startService(&m_rcc, QJsonObject{{"token", kToken}});
    QVERIFY(m_rcc.handlers.contains(kServiceTask));
    // Without "port" the library passes 0 on. The service registers its handler but must not try
    // to connect, and the wait gives a wrong attempt time to show.
    QTest::qWait(100);
    QVERIFY(m_fake->attempts().isEmpty());

    // Filled beforehand, because an empty object could not show whether onTask cleared the reply.
    QJsonObject result{{"kept", 1}};
    m_loader->executeTask(task("connect", QJsonObject{{"token", kToken}, {"port", int(m_fake->port())}}), result);
    QCOMPARE(result, QJsonObject({{"kept", 1}}));
    QVERIFY(QTest::qWaitFor([&] { return !m_fake->requestsOf("auth").isEmpty(); }, kWaitMs));
    QCOMPARE(m_fake->requestsOf("auth").at(0).args, QJsonArray({kToken}));
}

void TestStreamlabsLibrary::startTwiceLeavesOneHandler()
{
    const int adds = m_rcc.adds;
    const int removes = m_rcc.removes;
    const QJsonObject start{{"token", kToken}, {"port", int(m_fake->port())}};
    m_loader->startService(&m_rcc, start);
    m_loader->startService(&m_rcc, start);
    QCOMPARE(m_rcc.handlers.size(), 1);
    // Two starts give two registrations, and the removal in between comes from the stopService
    // that startService calls first.
    QCOMPARE(m_rcc.adds - adds, 2);
    QCOMPARE(m_rcc.removes - removes, 1);
    QVERIFY(QTest::qWaitFor([&] { return !m_fake->requestsOf("auth").isEmpty(); }, kWaitMs));
    m_loader->stopService();
    QVERIFY(m_rcc.handlers.isEmpty());
    QCOMPARE(m_rcc.removes - removes, 2);
    // Finds no service and returns before closeSlobs and deinit, so the count stays at 2.
    m_loader->stopService(); // again: nothing more
    QCOMPARE(m_rcc.removes - removes, 2);
}

// Tasks on a running, connected service: which open a new connection.
void TestStreamlabsLibrary::tasks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("reconnect") << "reconnect" << true;
    QTest::newRow("disconnect") << "disconnect" << false;
    QTest::newRow("Reconnect (other case)") << "Reconnect" << false;
    QTest::newRow("DISCONNECT (other case)") << "DISCONNECT" << false;
    QTest::newRow("unknown") << "restart" << false;
    // An empty name makes tasks() leave out the "task" key altogether, while the payload stays
    // valid.
    QTest::newRow("no task") << "" << false;
}

void TestStreamlabsLibrary::tasks()
{
    QFETCH(QString, name);
    QFETCH(bool, reconnects);
    m_loader->startService(&m_rcc, QJsonObject{{"token", kToken}, {"port", int(m_fake->port())}});
    QVERIFY(QTest::qWaitFor([&] { return m_fake->requestsOf("auth").size() == 1; }, kWaitMs));
    // Created after the first auth request has arrived, so it counts later connections and not the
    // one from startService.
    QSignalSpy connected(m_fake.get(), &FakeStreamlabsDesktop::clientConnected);
    const QJsonObject payload{{"token", kToken}, {"port", int(m_fake->port())}};
    QJsonObject t = name.isEmpty() ? QJsonObject{{"payload", payload}} : task(name, payload);
    QJsonObject result;
    m_loader->executeTask(t, result);
    QVERIFY(result.isEmpty());
    if (reconnects) {
        QVERIFY(QTest::qWaitFor([&] { return m_fake->requestsOf("auth").size() == 2; }, kWaitMs));
    } else {
        // Long enough to notice a retry as well: the service's first retry waits 1000 ms, which is
        // 20 ms at scale 0.02. After "disconnect" none may come.
        QTest::qWait(150);
        QCOMPARE(m_fake->requestsOf("auth").size(), 1);
        QCOMPARE(connected.count(), 0);
    }
    QVERIFY(!loggedAnywhere(kToken));
}

void TestStreamlabsLibrary::tasksBeforeStartDoNothing()
{
    // The preceding cleanup() has stopped any service, so onTask returns at its null check
    // whatever the order of the tests. The payloads are valid, so nothing else can be what holds
    // the connection back.
    QJsonObject result;
    m_loader->executeTask(task("disconnect"), result);
    m_loader->executeTask(task("connect", QJsonObject{{"token", kToken}, {"port", int(m_fake->port())}}), result);
    m_loader->executeTask(task("reconnect", QJsonObject{{"token", kToken}, {"port", int(m_fake->port())}}), result);
    QTest::qWait(100);
    QVERIFY(m_fake->attempts().isEmpty());
    QVERIFY(result.isEmpty());
    QVERIFY(m_rcc.handlers.isEmpty());
}

// A package folder with the library's manifest and the delivered file.
void TestStreamlabsLibrary::validatorAcceptsThePackage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile manifest(QStringLiteral(":/Streamlabs/CategoryConfig.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QFile out(folder.filePath(QStringLiteral("CategoryConfig.json")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(manifest.readAll());
    // Writes the buffered text to disk, so that the validator reads a complete manifest.
    out.close();
    const QString file = KxPluginLibrary::libraryFileName(QStringLiteral("BridgeStreamlabs"));
    QVERIFY(QFile::copy(QStringLiteral(ORV_FRAMEWORKS_DIR "/") + file, folder.filePath(file)));
    // Stretches scaled waits while the validator works: 1000 ms become 4000 ms instead of 20 ms.
    // The scale is set back before the checks, because a failing QCOMPARE leaves the function at
    // once and would keep the long waits.
    OrvClock::setScale(4.0);
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    BuiltInValidator validator;
    const int code = validator.validate(folder.path(), QStringLiteral("CategoryConfig.json"));
    OrvClock::setScale(0.02);
    QCOMPARE(code, 0);
    QVERIFY(validator.getInfo());
    QCOMPARE(validator.getInfo()->category, kPackage);
    QCOMPARE(validator.getInfo()->versionName, QStringLiteral("1.0.4"));
}

QTEST_MAIN(TestStreamlabsLibrary)
#include "tst_streamlabs_library.moc"
