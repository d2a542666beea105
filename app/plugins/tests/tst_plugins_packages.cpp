// Package changes and queries of the plug-in system: import, install and
// uninstall through the facade by package kind, the package-change channel and
// its handles, the cloud package list, the package queries and the facade's
// services. The package runtimes are recording fakes (PackageFakes.h) whose
// completions the tests release; the built-in plug-in system is the real one
// over the fixture libraries of fixture/.

#include "PackageFakes.h"
#include "PluginTestLog.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/packages/CloudPackageList.h"
#include "plugins/packages/PackageChangeNotifier.h"

#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "profiles/results/SupportedCategories.h"

#include "KXPlugin.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace PluginTestLog;

namespace {

// Both constants built from this macro and the id strings below are compile-time literals. The
// fixture root is only read: shipped libraries load from it, and importLibrary() copies out of it
// instead of writing there.
const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);
const QString kV2 = QStringLiteral("5a9c1c2e-0000-4000-8000-000000000001");
// The lower-case spelling matters. cloudList() shows this id classified as WidgetV1 as written and
// as PackageV2 once upper-cased. uninstallPackage() receives only an id and no kind, so the
// uninstall tests rely on the id alone leading to the right runtime.
const QString kV1 = QStringLiteral("f00aded2-e173-45c4-b372-5080d3cd5cb4");

// The profile side's answer to "is this instance a step of a multi-action".
class InfoSource : public IPluginInfoSource
{
public:
    // Null means that the instance is not a multi-action step. A listed id gets a freshly made
    // PluginInfo that the caller owns, with just the id and the mode filled in.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override
    {
        if (!multiActionSteps.contains(id))
            return nullptr;
        auto info = std::make_unique<PluginInfo>();
        info->id = id;
        info->multiActionMode = true;
        return info;
    }
    QList<PluginInfo*> queryPluginListByCategory(const QString&) const override { return {}; }
    // Tests fill this set directly. The source lives as long as the test object, so init() empties
    // it to keep one test's steps out of the next.
    QSet<QString> multiActionSteps;
};

// An action of the application that answers every event.
class BuiltInAction : public KXPlugin
{
public:
    bool init(const QString& id, const QJsonObject&) override
    {
        m_id = id;
        return true;
    }
    // The reply carries "seen" and no "error" key. importLibrary() takes the absence of "error" as
    // the sign that an instance still exists, so adding such a key here would make a living action
    // look deleted.
    void eventReceived(const QJsonObject&, QJsonObject& reply) override { reply.insert(QStringLiteral("seen"), m_id); }
    QWidget* pluginWidget() override { return nullptr; }
    QWidget* propertyWidget() override { return nullptr; }
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
};

// Turns a notification into one comparable string. QJsonObject keeps its keys sorted, so the
// expected texts always have "payload" before "task", whatever order the sender inserted them in.
// A variant that holds no JSON object comes out as {}.
QString compact(const QVariant& message)
{
    return QString::fromUtf8(QJsonDocument(message.toJsonObject()).toJson(QJsonDocument::Compact));
}

// Fills just the fields an import needs here; the others keep their defaults. updateV2() sets the
// delivered flag itself afterwards.
LocalPackageValueObject localPackage(int type, const QString& uuid, const QString& path)
{
    LocalPackageValueObject package;
    package.type = type;
    package.uuid = uuid;
    package.path = path;
    return package;
}

} // namespace

// A record of the store's cloud list with the three fields the plug-in
// system reads.
static WidgetStore::ItemMajorData storeItem(const QString& name, const QString& key, const QString& version)
{
    WidgetStore::ItemMajorData record;
    record.name = name;
    record.packageUuid = key;
    record.version = version;
    return record;
}

// Qt Test runs the private slots in order of declaration and wraps each data row in init() and
// cleanup(). The facade is not built in init(): the channel and cloud list tests work without one,
// and the others call makeFacade() first. After that a test typically seeds the fakes, calls the
// facade, releases the queued completions and compares the recorded log with the codes it
// received.
class TestPluginsPackages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // the channel and the cloud list
    void changeHandles();
    void changeNotifications();
    void observerChangingObservers();
    void cloudList();

    // through the facade
    void uninstallV2();
    void uninstallBuiltIn();
    void uninstallV1_data();
    void uninstallV1();
    void updateV2_data();
    void updateV2();
    void importsReportToTheirOwnCaller();
    void importV1_data();
    void importV1();
    void importLibrary();
    void withoutPackageSystem();
    void facadeNotifications();
    void queries();
    void services();

private:
    void makeFacade();

    // Held by pointer because each test gets a new directory, whereas m_logs below stays for the
    // whole run and contains these homes.
    std::unique_ptr<QTemporaryDir> m_home;
    QTemporaryDir m_logs;
    // Handed to OrvCredentialStore as a plain pointer, so cleanupTestCase() has to take it back
    // before this member is destroyed.
    OrvMemoryCredentialStore m_credentials;
    InfoSource m_source;
    std::shared_ptr<PluginInfoQueryService> m_info;
    // This pointer and the ones to the legacy runtime, presenter and built-in system do not own
    // anything. The factories in makeFacade() set them while the facade owns the objects, so they
    // are usable only after makeFacade() and until cleanup() resets the facade. Once
    // exceptionHandler() has dropped the package system, this one must not be used either.
    PackageFakes::PackageSystem* m_v2 = nullptr;
    PackageFakes::Legacy* m_v1 = nullptr;
    PackageFakes::Presenter* m_views = nullptr;
    BuiltInPluginSystem* m_builtIn = nullptr;
    // The facade gets a plain pointer to this fake, so the fake has to outlive the facade;
    // cleanup() resets them in that order.
    std::unique_ptr<PackageFakes::Sound> m_sound;
    std::unique_ptr<KxVantorPluginSystem> m_facade;
};

void TestPluginsPackages::initTestCase()
{
    QVERIFY(m_logs.isValid());
    // The registry is a singleton, so one registration serves each facade built later.
    // importLibrary() creates an instance of this action to show that a library import leaves
    // application actions alone.
    BuiltInActionRegistry::getInstance()->registerAction(QStringLiteral("com.orvane.mixer.pageswitch"),
                                                         [] { return new BuiltInAction(); });
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    OrvCredentialStore::setInstance(&m_credentials);
}

// Runs before each data row, so no home directory, shipped path, recorded call or multi-action
// step carries over from the previous one.
void TestPluginsPackages::init()
{
    // QTemporaryDir replaces the XXXXXX with unique characters, which lets all homes sit side by
    // side below m_logs.
    m_home = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("home-XXXXXX")));
    QVERIFY(useTemporaryHome(*m_home));
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/shipped"));
    KxVantorAttr::getInstance()->setPort(5555);
    PackageFakes::log.clear();
    m_source.multiActionSteps.clear();
    clearLogs();
}

// The facade goes first because it still refers to the sound fake, the query service and files in
// the home directory. The home goes last, once the objects that were set up over it are gone.
void TestPluginsPackages::cleanup()
{
    m_facade.reset();
    m_info.reset();
    m_sound.reset();
    m_home.reset();
}

void TestPluginsPackages::cleanupTestCase()
{
    // Removes the pointer to m_credentials while that member still exists.
    OrvCredentialStore::setInstance(nullptr);
    PluginTestLog::stop();
}

// Builds the facade with recording fakes for the server agent's neighbours and the real built-in
// system, then brings it to the state the tests start from: initialised, with a sound controller
// and a connected device. Each factory notes the raw pointer before giving up ownership, which is
// how tests reach objects that the facade owns.
void TestPluginsPackages::makeFacade()
{
    PluginSystemParts parts;
    parts.makeAgent = [] { return std::make_unique<EmptyPackageServerAgent>(); };
    parts.makePresenter = [this] {
        auto presenter = std::make_unique<PackageFakes::Presenter>();
        m_views = presenter.get();
        return presenter;
    };
    parts.makeBuiltIn = [this] {
        auto builtIn = std::make_unique<BuiltInPluginSystem>();
        m_builtIn = builtIn.get();
        return builtIn;
    };
    // The facade, agent and presenter are offered to the SDK v1 runtime, but the fake has no need
    // of them and ignores them.
    parts.makeLegacySdkV1 = [this](KxVantorPluginSystem*, IPackageServerAgent*, IPluginViewPresenter*) {
        auto legacy = std::make_unique<PackageFakes::Legacy>();
        m_v1 = legacy.get();
        return legacy;
    };
    parts.makePackageSystem = [this] {
        auto system = std::make_unique<PackageFakes::PackageSystem>();
        m_v2 = system.get();
        return system;
    };
    m_facade = std::make_unique<KxVantorPluginSystem>(parts);
    m_info = std::make_shared<PluginInfoQueryService>(&m_source);
    m_facade->setPluginInfoQueryService(m_info);
    QVERIFY(m_facade->init());
    m_sound = std::make_unique<PackageFakes::Sound>();
    m_facade->setSoundController(m_sound.get());
    m_facade->deviceDidConnect(KxDeviceType(DEVICE_ZD77));
    // Building and connecting may already have recorded calls. Clearing both logs here lets tests
    // compare PackageFakes::log with an exact list that holds only what they triggered themselves.
    PackageFakes::log.clear();
    clearLogs();
}

// --- the channel and the cloud list ---

void TestPluginsPackages::changeHandles()
{
    PackageChangeNotifier notifier;
    // Handles count up from 1 and are not reused: after handle 1 is dropped, the next registration
    // gets 2. A caller that holds on to an old handle can therefore not remove somebody else's
    // observer by accident.
    QCOMPARE(notifier.monitor([](QVariant) {}), 1);
    notifier.ignore(1);
    QCOMPARE(notifier.monitor([](QVariant) {}), 2);
    notifier.ignore(42); // unknown: nothing
    QCOMPARE(notifier.observers().keys(), QList<int>{2});
}

// Every observer gets the task, lowest handle first; an empty one is skipped.
void TestPluginsPackages::changeNotifications()
{
    PackageChangeNotifier notifier;
    QStringList seen;
    auto observer = [&seen](const char* name) {
        return [&seen, name](QVariant message) { seen << QLatin1String(name) + QLatin1Char(' ') + compact(message); };
    };
    notifier.monitor(observer("first"));
    // The empty observer takes a place in the list like the others, so the test proves that the
    // walk passes over it and still reaches the third.
    notifier.monitor(PackageChangeNotifier::Observer());
    notifier.monitor(observer("third"));

    notifier.notify(PackageChangeNotifier::Status, QJsonObject{{QStringLiteral("a"), 1}});
    // Sent without a payload, so the message is just {"task":200}; the key is left out rather than
    // set to null. An array payload, as in the next call, is passed on as it is.
    notifier.notify(PackageChangeNotifier::ChangeCompleted);
    notifier.notify(PackageChangeNotifier::WidgetsPaused, QJsonArray{QStringLiteral("id-1")});
    QCOMPARE(seen,
             (QStringList{R"(first {"payload":{"a":1},"task":203})", R"(third {"payload":{"a":1},"task":203})",
                          R"(first {"task":200})", R"(third {"task":200})", R"(first {"payload":["id-1"],"task":201})",
                          R"(third {"payload":["id-1"],"task":201})"}));
}

// An observer that removes itself and another one while being called does not
// break the walk: the observers of the moment are all called once.
void TestPluginsPackages::observerChangingObservers()
{
    PackageChangeNotifier notifier;
    int calls = 0;
    // Captured by reference because the first observer needs a handle that exists only after the
    // second registration. By the time notify() runs it holds 2.
    int second = 0;
    notifier.monitor([&](QVariant) {
        ++calls;
        // The closure removes itself and then goes on using its captures, so the walk has to keep
        // the running observer alive until it returns.
        notifier.ignore(1);
        notifier.ignore(second);
        // Registered during the walk, so it must not be called by it. The first observer makes
        // calls 1, the second is still called although already removed and makes it 2, and this
        // one, with handle 3, is all that remains.
        notifier.monitor([&](QVariant) { ++calls; });
    });
    second = notifier.monitor([&](QVariant) { ++calls; });
    notifier.notify(PackageChangeNotifier::Progress, QJsonObject());
    QCOMPARE(calls, 2);
    QCOMPARE(notifier.observers().keys(), QList<int>{3});
}

void TestPluginsPackages::cloudList()
{
    // The second item differs from the first only in the case of its key and must come out as
    // PackageV2, which pins the comparison with the known v1 ids as case-sensitive. The third
    // shows that an item without a version stays in the list.
    const QList<WidgetStore::ItemMajorData> items{
        storeItem(QStringLiteral("Clock"), kV1, QStringLiteral("1.0.2")),
        storeItem(QStringLiteral("Clock upper"), kV1.toUpper(), QStringLiteral("1.0")),
        storeItem(QStringLiteral("Counter"), kV2, QString()),
    };
    const QList<LocalPackageValueObject> list = CloudPackageList::fromStoreItems(items);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).type, int(LocalPackageValueObject::WidgetV1));
    QCOMPARE(list.at(0).uuid, kV1);
    QCOMPARE(list.at(0).name, QStringLiteral("Clock"));
    QCOMPARE(list.at(0).version, QStringLiteral("1.0.2"));
    QVERIFY(list.at(0).path.isEmpty() && list.at(0).errors.isEmpty());
    QCOMPARE(list.at(1).type, int(LocalPackageValueObject::PackageV2));
    QCOMPARE(list.at(2).type, int(LocalPackageValueObject::PackageV2));
    for (const char* uuid : {"a03e6ca4-1132-40fa-b83f-15b53bab9767", "a13e6ca4-1132-40fa-b83f-15b53bab9527",
                             "d757d369-1528-432d-9527-ed84b87062db"})
        QVERIFY(CloudPackageList::isV1Package(QLatin1String(uuid)));
    QVERIFY(CloudPackageList::fromStoreItems({}).isEmpty());
}

// --- through the facade ---

// The package's widgets are taken down (sound stopped, package told, views
// removed except for a multi-action step's, which has none), then the package
// is removed; 201 refreshes the categories.
void TestPluginsPackages::uninstallV2()
{
    makeFacade();
    m_v2->installed.insert(kV2, QStringLiteral("1.0"));
    m_v2->widgets.insert(kV2, {QStringLiteral("w1"), QStringLiteral("w2")});
    m_views->views = {QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("other")};
    m_source.multiActionSteps = {QStringLiteral("w2")};
    // Setup has already queried the widget list, so the refresh is checked as an increase over
    // this count and not as an absolute number.
    const int listQueries = m_v2->widgetListQueries;

    QList<int> codes;
    m_facade->uninstallPackage(kV2, [&](int code) { codes << code; });
    // Each widget is finished before the next one starts. w2 is a multi-action step, so it gets
    // the sound stop and the disappear but no view removal, and the package is removed only after
    // both.
    QCOMPARE(PackageFakes::log, (QStringList{"sound stop w1", "v2 disappear w1", "views remove w1", "sound stop w2",
                                             "v2 disappear w2", "v2 uninstall " + kV2}));
    // The uninstall is asynchronous: the caller hears nothing until the runtime completes. Only
    // then does 201 arrive and the widget list get queried once more.
    QVERIFY(codes.isEmpty());
    QVERIFY(m_v2->pending.release(201));
    QCOMPARE(codes, QList<int>{201});
    QCOMPARE(m_v2->widgetListQueries, listQueries + 1);
    // Only the view of w1 is gone. "other" belongs to no widget of this package and has to
    // survive.
    QCOMPARE(m_views->views, (QSet<QString>{QStringLiteral("w2"), QStringLiteral("other")}));
}

void TestPluginsPackages::uninstallBuiltIn()
{
    makeFacade();
    QList<int> codes;
    m_facade->uninstallPackage(QStringLiteral("com.orvane.twitch"), [&](int code) { codes << code; });
    // The refusal comes before uninstallPackage() returns, with no completion to release. No
    // runtime is touched, a warning is logged and the shipped library file stays in place.
    QCOMPARE(codes, QList<int>{500});
    QVERIFY(PackageFakes::log.isEmpty());
    QVERIFY(!messagesMatching(QStringLiteral("^warning \\[TKQ-5648\\] Not support built-in package uninstallation"))
                 .isEmpty());
    QVERIFY(QFile::exists(OrvPaths::path(OrvPaths::ShippedPlugins) + QStringLiteral("/libBridgeTwitch.so")));
}

void TestPluginsPackages::uninstallV1_data()
{
    QTest::addColumn<int>("runtime");
    QTest::addColumn<int>("reported");
    QTest::newRow("removed") << 200 << 201;
    // Only 200 is translated; a failure code such as 404 reaches the caller unchanged.
    QTest::newRow("failed") << 404 << 404;
}

// The SDK v1 runtime pauses the package's widgets (observers get 201 with
// their ids), then removes the package; its 200 is reported as 201.
void TestPluginsPackages::uninstallV1()
{
    QFETCH(int, runtime);
    QFETCH(int, reported);
    makeFacade();
    m_v1->widgets.insert(kV1, {QStringLiteral("v1-a")});
    QStringList seen;
    // Has to be registered before the uninstall, because the pause message goes out during
    // uninstallPackage() itself, ahead of the runtime's completion.
    m_facade->monitorPackageChanges([&](QVariant message) { seen << compact(message); });
    const int refreshes = m_v1->refreshes;

    QList<int> codes;
    m_facade->uninstallPackage(kV1, [&](int code) { codes << code; });
    QCOMPARE(PackageFakes::log, (QStringList{"v1 pause " + kV1, "v1 uninstall " + kV1}));
    QCOMPARE(seen, QStringList{R"({"payload":["v1-a"],"task":201})"});
    QVERIFY(m_v1->pending.release(runtime));
    QCOMPARE(codes, QList<int>{reported});
    // The categories are refreshed only if the package was really removed, so the 404 row expects
    // the count to stay as it was.
    QCOMPARE(m_v1->refreshes, refreshes + (runtime == 200 ? 1 : 0));
}

void TestPluginsPackages::updateV2_data()
{
    QTest::addColumn<int>("uninstalled");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QList<int>>("codes");
    const QString folder = QStringLiteral("/packages/counter");
    QTest::newRow("replaced") << 201 << false
                              << QStringList{"v2 disappear w1", "v2 uninstall " + kV2,
                                             QStringLiteral("v2 install %1 %2").arg(kV2, folder)}
                              << QList<int>{200};
    // The store's download stays marked as such through the replacement.
    QTest::newRow("replaced from the store") << 201 << true
                                             << QStringList{"v2 disappear w1", "v2 uninstall " + kV2,
                                                            QStringLiteral("v2 install %1 %2 delivered").arg(kV2, folder)}
                                             << QList<int>{200};
    // A failed uninstall ends the update: no install entry may follow in the log, and the caller
    // gets the uninstall's 404.
    QTest::newRow("uninstall fails") << 404 << false << QStringList{"v2 disappear w1", "v2 uninstall " + kV2}
                                     << QList<int>{404};
}

// An installed SDK v2 package is uninstalled, then installed from the folder.
void TestPluginsPackages::updateV2()
{
    QFETCH(int, uninstalled);
    QFETCH(bool, delivered);
    QFETCH(QStringList, log);
    QFETCH(QList<int>, codes);
    makeFacade();
    // Without a sound controller the take-down must still work, and the expected logs begin with
    // the disappear call instead of a sound stop.
    m_facade->setSoundController(nullptr);
    m_v2->installed.insert(kV2, QStringLiteral("1.0"));
    m_v2->widgets.insert(kV2, {QStringLiteral("w1")});

    QList<int> got;
    LocalPackageValueObject package = localPackage(LocalPackageValueObject::PackageV2, kV2, QStringLiteral("/packages/counter"));
    package.delivered = delivered;
    // The id is already installed, so this import becomes an uninstall followed by an install. The
    // caller's callback is meant for the whole replacement: the intermediate 201 must not reach
    // it, only the final 200 or the failure.
    m_facade->importPackage(package, nullptr, [&](int code) { got << code; });
    QVERIFY(m_v2->pending.release(uninstalled));
    // The install is queued by the uninstall's completion, so the second release is possible only
    // after a 201. In the failing row nothing more is pending, which the next check confirms.
    if (uninstalled == 201)
        QVERIFY(m_v2->pending.release(200));
    QVERIFY(m_v2->pending.done.isEmpty());
    QCOMPARE(PackageFakes::log, log);
    QCOMPARE(got, codes);
}

// Two imports started before either completes: each caller hears its own code.
void TestPluginsPackages::importsReportToTheirOwnCaller()
{
    makeFacade();
    QList<int> first, second;
    // Neither id is installed, so each import queues a single completion, and they are released in
    // the order they were started. Different codes, 400 and 200, would expose a shared callback
    // that the second import overwrites.
    m_facade->importPackage(localPackage(LocalPackageValueObject::PackageV2, QStringLiteral("pkg-a"), "/a"), nullptr,
                            [&](int code) { first << code; });
    m_facade->importPackage(localPackage(LocalPackageValueObject::PackageV2, QStringLiteral("pkg-b"), "/b"), nullptr,
                            [&](int code) { second << code; });
    QVERIFY(m_v2->pending.release(400)); // pkg-a
    QVERIFY(m_v2->pending.release(200)); // pkg-b
    QCOMPARE(first, QList<int>{400});
    QCOMPARE(second, QList<int>{200});
}

void TestPluginsPackages::importV1_data()
{
    QTest::addColumn<int>("runtime");
    QTest::addColumn<bool>("content");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("installed") << 200 << true << QList<int>{200} << QStringList{R"({"task":200})"};
    // Registered but nothing installed: a failure, not silence.
    QTest::newRow("empty content") << 200 << false << QList<int>{400} << QStringList();
    QTest::newRow("refused") << 400 << true << QList<int>{400} << QStringList();
}

// An SDK v1 package goes to the SDK v1 runtime with the cloud list of the last
// store sync.
void TestPluginsPackages::importV1()
{
    QFETCH(int, runtime);
    QFETCH(bool, content);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, notices);
    makeFacade();
    // Must come before the import, since the facade passes on the list it holds at that moment.
    // Both items are handed over, each with its own type, and not only the one being imported.
    m_facade->syncCloudWidgetItems({storeItem(QStringLiteral("Clock"), kV1, QStringLiteral("1.0.2")),
                                    storeItem(QStringLiteral("Counter"), kV2, QStringLiteral("2.0"))});
    // The "empty content" row leaves this out: the runtime then reports 200 with no widgets behind
    // it, which the caller must see as 400 and the observers must not see at all.
    if (content)
        m_v1->content.insert(kV1, QJsonObject{{QStringLiteral("widgets"), QJsonArray{1}}});
    QStringList seen;
    m_facade->monitorPackageChanges([&](QVariant message) { seen << compact(message); });

    QList<int> got;
    m_facade->importPackage(localPackage(LocalPackageValueObject::WidgetV1, kV1, "/clock"), nullptr,
                            [&](int code) { got << code; });
    QCOMPARE(m_v1->seenCloudItems.size(), 2);
    QCOMPARE(m_v1->seenCloudItems.at(0).type, int(LocalPackageValueObject::WidgetV1));
    QCOMPARE(m_v1->seenCloudItems.at(1).type, int(LocalPackageValueObject::PackageV2));
    QVERIFY(m_v1->sawUnsupportedList);
    QVERIFY(m_v1->pending.release(runtime));
    QCOMPARE(got, codes);
    QCOMPARE(seen, notices);

    // An empty sync replaces the earlier list and does not add to it. The import that follows is
    // there only to look at the list passed on, so it has no callback and its completion is never
    // released.
    m_facade->syncCloudWidgetItems({});
    m_facade->importPackage(localPackage(LocalPackageValueObject::WidgetV1, kV1, "/clock"), nullptr, {});
    QVERIFY(m_v1->seenCloudItems.isEmpty());
}

// Importing a library package deletes exactly the instances of that
// package's actions (built-in actions and other libraries' stay), then
// installs the library; the categories are refreshed.
void TestPluginsPackages::importLibrary()
{
    makeFacade();
    const QString twitch = QStringLiteral("com.orvane.twitch.viewer");
    const QString system = QStringLiteral("com.orvane.system.openapp");
    const QString builtIn = QStringLiteral("com.orvane.mixer.pageswitch");
    // Two instances of the package being imported, one of another library and one of an
    // application action. Only the first two may disappear.
    for (const auto& [category, id] :
         {std::pair{twitch, "t1"}, std::pair{twitch, "t2"}, std::pair{system, "o1"}, std::pair{builtIn, "b1"}}) {
        QJsonObject result;
        m_facade->createPluginInstance(QJsonObject{{"category", category}, {"id", QLatin1String(id)}}, result);
        QVERIFY2(result.value(QStringLiteral("id")).toString() == QLatin1String(id),
                 qPrintable(compact(QVariant(result))));
    }
    // Sends a harmless event and reads the reply: an instance that no longer exists is answered
    // with an "error" key.
    auto alive = [this](const char* id) {
        QJsonObject reply;
        m_facade->sentEvent(QJsonObject{{"target", QLatin1String(id)}, {"event", QJsonObject{{"type", "probe"}}}},
                            reply);
        return !reply.contains(QStringLiteral("error"));
    };
    QVERIFY(alive("t1") && alive("t2") && alive("o1") && alive("b1"));

    // The package: a newer Twitch library with its description.
    const QString folder = m_home->filePath(QStringLiteral("twitch-package"));
    // The package is put together in the temporary home, so the import works on copies and the
    // fixtures remain as they are for later runs.
    QDir().mkpath(folder);
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/config/fx_twitch_newer/CategoryConfig.json"),
                        folder + QStringLiteral("/CategoryConfig.json")));
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/twitch-newer/libBridgeTwitch.so"),
                        folder + QStringLiteral("/libBridgeTwitch.so")));
    const int listQueries = m_v2->widgetListQueries;
    QList<int> codes;
    m_facade->importPackage(localPackage(LocalPackageValueObject::Library, QStringLiteral("com.orvane.twitch"), folder),
                            nullptr, [&](int code) { codes << code; });
    // No completion is released here: a library import is finished, and its code delivered, when
    // importPackage() returns.
    QCOMPARE(codes, QList<int>{200});
    QVERIFY(!alive("t1") && !alive("t2"));
    QVERIFY(alive("o1") && alive("b1"));
    QCOMPARE(m_v2->widgetListQueries, listQueries + 1);
}

// After the exception path has dropped the package system, an SDK v2 import
// fails at once and the queries answer from the other providers.
void TestPluginsPackages::withoutPackageSystem()
{
    makeFacade();
    m_facade->exceptionHandler();
    QList<int> codes;
    m_facade->importPackage(localPackage(LocalPackageValueObject::PackageV2, kV2, "/counter"), nullptr,
                            [&](int code) { codes << code; });
    QCOMPARE(codes, QList<int>{400});
    QVERIFY(!m_facade->isPackageExisting(kV2, nullptr));
    // With the package system gone no installed version can be found, and a missing version counts
    // as needing an update. The same rule makes an unknown id need one in queries().
    QVERIFY(m_facade->isPackageNeedUpdate(kV2, QStringLiteral("1.0")));
    QCOMPARE(m_facade->queryKxMinRequirement(kV2), QString());
}

void TestPluginsPackages::facadeNotifications()
{
    makeFacade();
    QStringList seen;
    // The facade hands out handles by the same rule as the notifier in changeHandles(): the first
    // is 1, and a dropped one is not given out again.
    QCOMPARE(m_facade->monitorPackageChanges([&](QVariant m) { seen << "1 " + compact(m); }), 1);
    m_facade->ignorePackageChanges(1);
    QCOMPARE(m_facade->monitorPackageChanges([&](QVariant m) { seen << "2 " + compact(m); }), 2);
    QCOMPARE(m_facade->monitorPackageChanges([&](QVariant m) { seen << "3 " + compact(m); }), 3);
    m_facade->updatePackageStatus(QJsonObject{{QStringLiteral("a"), 1}});
    m_facade->updatePackageProgress(QJsonObject{{QStringLiteral("p"), 50}});
    // An empty object is still a payload and arrives as {}, unlike the completion after it, which
    // has no payload key.
    m_facade->updatePackageCancelled(QJsonObject());
    m_facade->completePackageChangeTask();
    QCOMPARE(seen, (QStringList{R"(2 {"payload":{"a":1},"task":203})", R"(3 {"payload":{"a":1},"task":203})",
                                R"(2 {"payload":{"p":50},"task":202})", R"(3 {"payload":{"p":50},"task":202})",
                                R"(2 {"payload":{},"task":204})", R"(3 {"payload":{},"task":204})", R"(2 {"task":200})",
                                R"(3 {"task":200})"}));
}

void TestPluginsPackages::queries()
{
    makeFacade();
    m_v2->installed.insert(kV2, QStringLiteral("2.0"));
    m_v1->installed.insert(kV1, QStringLiteral("1.2.0"));

    // Which provider has it, and whether it is built in.
    bool builtIn = false;
    QVERIFY(m_facade->isPackageExisting(kV2, &builtIn));
    QCOMPARE(builtIn, false);
    // Sets the flag to true, which prepares the SDK v1 query below: it finds the package but must
    // not write the flag, so the value from this call has to remain.
    QVERIFY(m_facade->isPackageExisting(QStringLiteral("com.orvane.twitch"), &builtIn));
    QCOMPARE(builtIn, true);
    QVERIFY(m_facade->isPackageExisting(kV1, &builtIn));
    QCOMPARE(builtIn, true); // left as the caller had it
    QVERIFY(!m_facade->isPackageExisting(QStringLiteral("nobody"), nullptr));

    // Update when the cloud is newer part by part, or a version is missing.
    QVERIFY(m_facade->isPackageNeedUpdate(kV1, QStringLiteral("1.10")));
    QVERIFY(m_facade->isPackageNeedUpdate(kV1, QString()));
    // The installed 2.0 wins at the first part, 1 against 2, so the larger later parts of 1.9.9 do
    // not count.
    QVERIFY(!m_facade->isPackageNeedUpdate(kV2, QStringLiteral("1.9.9")));
    QVERIFY(m_facade->isPackageNeedUpdate(QStringLiteral("nobody"), QStringLiteral("1.0")));

    // An unknown package counts as removable; only built-in ones are refused.
    QVERIFY(m_facade->isPackageRemovable(QStringLiteral("nobody")));
    QVERIFY(m_facade->isPackageRemovable(kV2));
    QVERIFY(!m_facade->isPackageRemovable(QStringLiteral("com.orvane.twitch")));
    QVERIFY(m_facade->isBuiltInPackage(QStringLiteral("com.orvane.twitch")));
    // Ids are compared with their case, so a capital T makes it a different package.
    QVERIFY(!m_facade->isBuiltInPackage(QStringLiteral("com.orvane.Twitch")));
    QVERIFY(m_facade->isPackageCompatible(kV1, QString(), QString(), {}));

    m_v2->minApp.insert(kV2, QStringLiteral("1.1.2.60"));
    QCOMPARE(m_facade->queryKxMinRequirement(kV2), QStringLiteral("1.1.2.60"));
    QCOMPARE(m_facade->queryKxMinRequirement(QStringLiteral("nobody")), QString());
    const QString twitch = QStringLiteral("com.orvane.twitch");
    // For a library package the answer has to be the built-in system's own, passed through
    // unchanged.
    QCOMPARE(m_facade->queryKxMinRequirement(twitch), m_builtIn->getKxMinRequiredVersion(twitch));
}

void TestPluginsPackages::services()
{
    makeFacade();
    // The SDK v2 categories come last, in package order.
    m_v2->widgetList = QJsonArray{
        QJsonObject{{"category", "pkg-a"},
                    {"subnode", QJsonArray{QJsonObject{{"category", "a.1"}}, QJsonObject{{"category", "a.2"}}}}},
        QJsonObject{{"category", "pkg-b"}, {"subnode", QJsonArray{QJsonObject{{"category", "b.1"}}}}},
    };
    // makeFacade() connected the device before widgetList was filled. Connecting again makes the
    // facade gather the categories with the new list.
    m_facade->deviceDidConnect(KxDeviceType(DEVICE_ZD77));
    QStringList zd77;
    appendZd77SupportCategories(zd77);
    const QStringList categories = m_facade->getSupportCategories();
    // Only the two ends are compared, because the categories of other providers may stand between
    // the device's own list and the packages' subnodes. The subnode categories are listed, not the
    // package entries above them.
    QCOMPARE(categories.mid(categories.size() - 3), (QStringList{"a.1", "a.2", "b.1"}));
    QCOMPARE(categories.mid(0, zd77.size()), zd77);

    // A second icon-folder hook replaces the first.
    QStringList hooks;
    m_facade->monitorIconFolderChanging([&](QString& folder) { hooks << "first " + folder; });
    m_facade->monitorIconFolderChanging([&](QString& folder) {
        hooks << "second " + folder;
        folder = QStringLiteral("/icons/rewritten");
    });
    // Passed by reference through the runtime's hook, so the rewritten path has to come back in
    // this same variable.
    QString folder = QStringLiteral("/icons");
    m_v2->iconFolderChanging(folder);
    QCOMPARE(hooks, QStringList{"second /icons"});
    QCOMPARE(folder, QStringLiteral("/icons/rewritten"));

    // A spy records only what is emitted after it is made, so it has to exist before buildIcon()
    // is triggered.
    QSignalSpy events(m_facade.get(), &KxVantorPluginSystem::userEvent);
    m_v2->buildIcon();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().first().toJsonObject(), (QJsonObject{{"task", "buildIcon"}}));

    // A category known only from an SDK v2 package yields the same empty pair as an unknown one;
    // only the library action below has names.
    QCOMPARE(m_facade->queryNames(QStringLiteral("a.1")), (QPair<QString, QString>()));
    QCOMPARE(m_facade->queryNames(QStringLiteral("nobody")), (QPair<QString, QString>()));
    const QString twitchAction = QStringLiteral("com.orvane.twitch.viewer");
    QVERIFY(!m_facade->queryNames(twitchAction).second.isEmpty());
    QCOMPARE(m_facade->queryNames(twitchAction), m_builtIn->queryNames(twitchAction));

    // Library services start and tasks reach them by provider.
    m_facade->startServices(nullptr);
    QVERIFY(!calls().filter(QStringLiteral("fx_twitch startService")).isEmpty());
    QJsonObject reply;
    // The task goes to a library by the provider's name alone, with no instance created, and the
    // reply names the library that handled it.
    m_facade->executeTask(QStringLiteral("spotify"), QJsonObject{{"task", "wakeUp"}}, reply);
    QCOMPARE(reply.value(QStringLiteral("handledBy")).toString(), QStringLiteral("fx_spotify"));
    m_facade->stopServices();
    QVERIFY(!calls().filter(QStringLiteral("fx_twitch stopService")).isEmpty());
}

// The test class is defined in a source file and has Q_OBJECT, so its generated moc code must be
// included below, after the class definition.
QTEST_MAIN(TestPluginsPackages)
#include "tst_plugins_packages.moc"
