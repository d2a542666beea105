// The plug-in system facade over recording neighbours (FacadeFakes.h), the
// real built-in plug-in system with test actions registered as the
// application's own, and the fixture plug-in libraries (fixture/) offered as
// the delivered plug-ins.

#include "FacadeFakes.h"
#include "PluginTestLog.h"

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/api/IMultiActionProvider.h"
#include "plugins/builtin/BuiltInActionRegistry.h"

#include "base/KxVantorAttr.h"
#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "settings/OrvPlistFormat.h"
#include "tasks/PluginTaskCommand.h"

#include "KXPlugin.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "StoredSettings.h"
#include "TestHome.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/PropertyLostDelegates.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtCore/QUuid>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include <memory>

using namespace FacadeFakes;
using namespace OrvKxPluginEventType;

namespace {

// PLUGIN_FIXTURE_DIR must expand to a string literal, because QStringLiteral accepts nothing else.
// init() appends "/shipped" to this path, so the fixture libraries have to sit in that subfolder.
const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);

// Built-in kinds of the tests: on both models, on the ZD77 only, on the ZD44
// only, and the multi-action.
const QString kBoth = QStringLiteral("com.orvane.mixer.pageswitch");
const QString kZd77Only = QStringLiteral("com.orvane.mixer.volume");
// Together with kZd77Only this kind drives the device cases: with a ZD77 connected a request for
// it yields {"error": "nullptr"} and a placeholder, with a ZD44 it yields a real action.
const QString kZd44Only = QStringLiteral("com.orvane.orvaneMixer.switchKnobProfile");
const QString kMulti = QStringLiteral("com.orvane.system.multiaction");
// A kind of the fixture library BridgeTwitch.
const QString kLibraryKind = QStringLiteral("com.orvane.twitch.viewer");

// Lets a TestAction call back into the facade that is delivering an event to it. It owns nothing
// and is set by make() alone. A case that builds its facade directly leaves it null, so such a
// case must not send a payload with "deleteId".
KxVantorPluginSystem* g_facade = nullptr;
class TestAction;
// Holds non-owning pointers, added by the TestAction constructor and removed by its destructor. A
// lookup through actionOf() that returns null therefore proves that the object was really
// destroyed, not just forgotten by the facade.
QList<TestAction*> g_actions; // alive test actions

// An action of the application. It appends what it receives to the journal,
// writes the event payload's "reply" members into the reply and its id into
// the reply's "seen"; a payload "deleteId" makes it delete that instance
// through the facade; a key down reports {"keyDown": true} as new settings for
// its own id or for the payload's "settingsFor". Its init fails for a
// preset {"fail": true}.
class TestAction : public KXPlugin
{
    Q_OBJECT
public:
    // Builds a small panel tree whose object names matter: the root carries a name the facade
    // relays, "base" is a child it also listens to, and "other" is a child it has to ignore.
    // panelRelay() emits from each of the three.
    TestAction()
    {
        g_actions.append(this);
        m_property = new PropertyLostDelegates();
        m_property->setObjectName(QStringLiteral("WidgetPluginOpenFile"));
        auto* base = new PropertyLostDelegates(m_property);
        base->setObjectName(QStringLiteral("base"));
        auto* other = new PropertyLostDelegates(m_property);
        other->setObjectName(QStringLiteral("other"));
    }
    ~TestAction() override
    {
        // m_id is still empty when init() has refused the settings, so the line then ends in a
        // blank: "action destroyed ". unsupportedAndFailed() compares exactly that text.
        note(QStringLiteral("action destroyed ") + m_id);
        g_actions.removeAll(this);
        // Deleting the root panel also deletes "base" and "other", which are its QObject children.
        // The key face needs no delete because it is a member, so widgets fetched from an action
        // die with the action.
        delete m_property;
    }
    bool init(const QString& id, const QJsonObject& settings) override
    {
        // Noted before the settings are judged, so a refused init still appears in the journal.
        // The last number is the multi-action flag as it stood when init was called, for example:
        // action init pp {"preset":{"p":1}} 1.
        note(QStringLiteral("action init %1 %2 %3").arg(id, compact(settings)).arg(m_multiActionMode));
        if (settings.value(QStringLiteral("preset")).toObject().value(QStringLiteral("fail")).toBool())
            return false;
        // The id is taken over only on success. An action that refused its settings keeps an empty
        // id and cannot be found through actionOf() by the id of the request.
        m_id = id;
        return true;
    }
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override
    {
        note(QStringLiteral("action event %1 %2").arg(m_id, compact(event)));
        const QJsonObject inner = event.value(kFieldEvent).toObject();
        const QJsonObject payload = inner.value(kFieldPayload).toObject();
        const QJsonObject answer = payload.value(QStringLiteral("reply")).toObject();
        // Members of the payload's "reply" overwrite members of the same name in the caller's
        // reply. This lets a case put "success": false there and check that the facade does not
        // replace it with true.
        for (auto it = answer.begin(); it != answer.end(); ++it)
            reply.insert(it.key(), it.value());
        // Appends to the array already in the reply instead of replacing it. In a broadcast one
        // reply passes through the instances in turn, so "seen" ends up recording the order of
        // delivery, such as ["a", "b", "c"].
        QJsonArray seen = reply.value(QStringLiteral("seen")).toArray();
        seen.append(m_id);
        reply.insert(QStringLiteral("seen"), seen);
        if (payload.contains(QStringLiteral("deleteId"))) {
            // The nested deletion answers into its own object, so an "error" or "success" from it
            // cannot leak into the reply of the event still being delivered.
            QJsonObject ignored;
            g_facade->deletePluginInstance(payload.value(QStringLiteral("deleteId")).toString(), ignored);
        }
        if (inner.value(kFieldType).toString() == kKeyDownEvent) {
            // toString(m_id) falls back to the action's own id when "settingsFor" is absent or no
            // text. An empty string counts as text and stays empty, which gives
            // eventsFromActions() a report with an empty target.
            emit eventSent(QJsonObject{
                {kFieldTarget, payload.value(QStringLiteral("settingsFor")).toString(m_id)},
                {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent},
                                          {kFieldPayload, QJsonObject{{QStringLiteral("keyDown"), true}}}}}});
        }
    }
    void eventReceived(const QJsonObject& event, QJsonObject& reply, int source) override
    {
        // Writes its own line and then runs the two-argument overload, so one call with a source
        // leaves two journal lines: "action source a1 2" followed by "action event a1 ...". Counts
        // of journal lines have to allow for this.
        note(QStringLiteral("action source %1 %2").arg(m_id).arg(source));
        eventReceived(event, reply);
    }
    // Returns the address of a member, so the caller may show the widget or set its parent but
    // must not delete it. The pointer is dead once the action is destroyed.
    QWidget* pluginWidget() override { return &m_face; }
    QWidget* propertyWidget() override { return m_property; }
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }

    PropertyLostDelegates* panel(const QString& name)
    {
        // findChild() searches the children and never the object it is called on, so the root
        // panel needs the comparison of its own name. An unknown name gives null.
        return name == m_property->objectName() ? m_property : m_property->findChild<PropertyLostDelegates*>(name);
    }

private:
    QWidget m_face;
    PropertyLostDelegates* m_property;
};

// An action that is its own multi-action delegate. The class has no Q_OBJECT, so qobject_cast
// cannot tell it from a plain TestAction, and multiActions() uses dynamic_cast to find it. The
// editing calls give fixed neutral answers and change nothing.
class TestMultiAction : public TestAction, public IMultiActionProvider, public IMultiActionDelegate
{
public:
    IMultiActionDelegate* queryMultiActionDelegate() override { return this; }
    void accept(IMultiActionEditor*) override {}
    void ignore(IMultiActionEditor*) override {}
    void setScheduler(KxActionScheduler*) override {}
    int queryActionListInfo(QJsonArray&) override { return 0; }
    int insertAction(const QString&, QString&, int, const QString&, const QJsonObject&) override { return 0; }
    int deleteAction(const QString&) override { return -1; }
    int editActionTitle(const QString&, const QString&) override { return 0; }
    int editActionDelayTime(const QString&, int) override { return 0; }
    int editActionDelayTimeUnit(const QString&, TimeUnit) override { return 0; }
    int changeActionIndex(const QString&, int) override { return -1; }
    int actionIndexOf(const QString&) override { return -1; }
    int actionDelayTime(const QString&) override { return -1; }
    TimeUnit actionDelayTimeUnitType(const QString&) override { return TimeUnit::Millisecond; }
    QString actionTitle(const QString&) const override { return QString(); }
    QString actionIconFilePath(const QString&) const override { return QString(); }
    void queryPropertyView(const QString&) override {}
    int queryActionItemInfo(const QString&, QJsonObject&) override { return 0; }
    int runAction(int) override { return -1; }
};

// The profile's records: ids in `steps` are steps of a multi-action.
class StepSource : public IPluginInfoSource
{
public:
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override
    {
        // Null stands for an id without a record. A record is made afresh for each query and
        // belongs to the caller, and it always says that the action is a multi-action step.
        if (!steps.contains(id))
            return nullptr;
        auto info = std::make_unique<PluginInfo>();
        info->id = id;
        info->multiActionMode = true;
        return info;
    }
    QList<PluginInfo*> queryPluginListByCategory(const QString&) const override { return {}; }

    QSet<QString> steps;
};

TestAction* actionOf(const QString& id)
{
    // Linear search that returns the first live action with this id, or null. It covers actions a
    // case puts on its own stack as well as those the registry made, because both register
    // themselves on construction.
    for (TestAction* action : g_actions) {
        if (action->m_id == id)
            return action;
    }
    return nullptr;
}

QJsonObject request(const QString& category, const QString& id = QString(), const QJsonObject& extra = {})
{
    // The extra members go in first, so the explicit category and id win over members of the same
    // name. An empty id leaves the member out altogether, which is how creation() asks the facade
    // to choose an id.
    QJsonObject r = extra;
    r.insert(QStringLiteral("category"), category);
    if (!id.isEmpty())
        r.insert(QStringLiteral("id"), id);
    return r;
}

QJsonObject actionEvent(const QJsonValue& target, const QString& type, const QJsonObject& payload = {})
{
    // An empty payload is left out, so passing {} gives the same event as passing none. Expected
    // journal texts rely on it: {"event":{"type":"orv.kx.plugin.event.key.up"},"target":"v"} has
    // no payload member.
    QJsonObject inner{{kFieldType, type}};
    if (!payload.isEmpty())
        inner.insert(kFieldPayload, payload);
    QJsonObject e{{kFieldEvent, inner}};
    // The target is a QJsonValue rather than a string so that cases can build odd events:
    // Undefined leaves the member out, while "" and 7 are inserted as they are.
    if (!target.isUndefined())
        e.insert(kFieldTarget, target);
    return e;
}

QStringList journalMatching(const QString& pattern)
{
    // The pattern matches anywhere in a line unless it is anchored, and the order of the journal
    // is kept. Comparing the result with a list therefore checks the sequence of the chosen lines
    // too.
    return journal.filter(QRegularExpression(pattern));
}

// Records every message as PluginTestLog does, but hands only warnings and
// worse on to the test log: the facade's debug lines would exceed its limit.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        PluginTestLog::captureMessage(type, context, message);
        return;
    }
    // The level becomes a prefix of the recorded text, which is why patterns begin with "^debug"
    // or "^warning". The line goes both to the message list and, with "qt " before it, to the call
    // log, where lifecycle() can compare its position with calls made by the fixture libraries.
    const QString line = (type == QtDebugMsg ? QStringLiteral("debug ") : QStringLiteral("info ")) + message;
    PluginTestLog::messages.append(line);
    PluginTestLog::appendLine(QStringLiteral("qt ") + line);
}

int messageCount(const QString& pattern)
{
    return PluginTestLog::messagesMatching(pattern).size();
}

} // namespace

class TestPluginsFacade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lifecycle();
    void secondInitRepeatsNothing();
    void exceptionPath();
    void deleteAllPlugins();
    void libraryKnobMaker();
    void packageStartUp();
    void categories_data();
    void categories();
    void categoryLists();
    void creation();
    void creationProviders();
    void unsupportedAndFailed();
    void deletion();
    void routing();
    void broadcast();
    void eventsFromActions();
    void eventsFromPackages();
    void multiActions();
    void widgetQueries();
    void placeholderFollowsLanguage();
    void panelRelay();
    void endToEnd();
    void standIns();

private:
    std::unique_ptr<KxVantorPluginSystem> make(KxDeviceType model = DEVICE_ZD77);

    // Supplies the makers for a facade and gives the case access to the fakes they produced. The
    // fakes are destroyed with the facade, and the package system already by exceptionHandler(),
    // so these pointers must not be used after that.
    Parts m_parts;
    std::unique_ptr<QTemporaryDir> m_home;
    // Contains the call log and the temporary homes of the cases. It is a plain member, so it
    // lives for the whole run while m_home is renewed for each case.
    QTemporaryDir m_logs;
};

void TestPluginsFacade::initTestCase()
{
    QVERIFY(m_logs.isValid());
    // Several cases compare the text of debug lines, so the debug level of this category is
    // switched on explicitly instead of depending on the environment's logging rules.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.debug=true"));
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    // Installed after the log has been started, because recordMessage() writes each message it
    // receives to that log.
    qInstallMessageHandler(recordMessage);
    // The registry is a process-wide singleton, so the kinds are registered once here and not in
    // init(). Each maker returns a new object, which gives two requests for one kind two separate
    // actions.
    BuiltInActionRegistry* registry = BuiltInActionRegistry::getInstance();
    for (const QString& category : {kBoth, kZd77Only, kZd44Only})
        registry->registerAction(category, [] { return new TestAction(); });
    registry->registerAction(kMulti, [] { return new TestMultiAction(); });
}

void TestPluginsFacade::init()
{
    // The X characters are replaced by random ones, so each case gets a fresh empty home inside
    // the log folder. Settings stored by one case cannot then be read by the next from the same
    // path.
    m_home = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("home-XXXXXX")));
    QVERIFY(useTemporaryHome(*m_home));
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/shipped"));
    KxVantorAttr::getInstance()->setPort(5555);
    // Set for each case because packageStartUp() switches the singleton to another language.
    // Without this line the result of a later case could depend on the order of the run.
    KxVantorAttr::getInstance()->setAppLanguageIndex(1);
    journal.clear();
    PluginTestLog::clearLogs();
    // Drops the pointers to fakes that were destroyed with the facade of the case before.
    m_parts = Parts();
}

void TestPluginsFacade::cleanup()
{
    // The facade was a local of the case and is gone by now, so the global pointer would dangle.
    g_facade = nullptr;
    m_home.reset();
}

void TestPluginsFacade::cleanupTestCase()
{
    PluginTestLog::stop();
}

std::unique_ptr<KxVantorPluginSystem> TestPluginsFacade::make(KxDeviceType model)
{
    // Start-up and device connection both run before the logs are cleared, so a case sees only
    // what it causes itself. The device must be connected because the category lists stay empty
    // until then, as categoryLists() checks. The caller owns the facade and g_facade merely points
    // at it.
    auto facade = std::make_unique<KxVantorPluginSystem>(m_parts.makers());
    facade->init();
    facade->deviceDidConnect(model);
    g_facade = facade.get();
    journal.clear();
    PluginTestLog::clearLogs();
    return facade;
}

void TestPluginsFacade::lifecycle()
{
    // Built by hand because make() would clear the very lines compared here. Construction alone
    // already makes the parts in a fixed order, and the SDK v1 runtime is handed the facade, agent
    // and presenter once those exist.
    auto facade = std::make_unique<KxVantorPluginSystem>(m_parts.makers());
    QCOMPARE(journal, (QStringList{"agent made", "agent init", "presenter made", "built-in made", "legacy made",
                                   "legacy given facade agent presenter", "package system made"}));
    QCOMPARE(m_parts.legacyFacade, facade.get());

    journal.clear();
    QVERIFY(facade->init());
    // The order is the point of this list: application info, agent and settings function are in
    // place before the package programs are launched, the monitor callbacks follow the launch, and
    // the SDK v1 runtime starts last.
    QCOMPARE(journal,
             (QStringList{"package system app info", "agent setup package system", "package system settings func",
                          "package system launch 4711", "package system launched", "package system monitor changing",
                          "package system monitor changed", "package system monitor ga",
                          "package system monitor build icon", "legacy init"}));
    // The libraries open between the package system's start-up and the SDK v1 runtime's.
    const QStringList calls = PluginTestLog::calls();
    // The texts are looked up by exact equality, so the spelling has to stay identical to the line
    // the facade logs. A corrected word on one side alone would make indexOf() return -1.
    const qsizetype builtIn = calls.indexOf("qt info KxVantorPluginSystem: Initialize Built-in Sustem");
    const qsizetype widgets = calls.indexOf("qt info KxVantorPluginSystem: Initialize Widget Package System");
    // For a list of strings indexOf() with a regular expression has to match the whole entry,
    // hence the trailing ".*" for the arguments of the call.
    const qsizetype opened = calls.indexOf(QRegularExpression("fx_twitch init .*"));
    QVERIFY(calls.indexOf("qt info KxVantorPluginSystem: Initialize Package System") < builtIn);
    QVERIFY(builtIn < opened && opened < widgets);
    QVERIFY(calls.indexOf("qt debug [KxVantorPluginSystem] All Package did connect") < builtIn);

    journal.clear();
    PluginTestLog::clearLogs();
    facade.reset();
    // The three parts are cleaned while all of them still exist, and only then destroyed. The
    // agent is told to let go of the package system just before that is destroyed, and as the
    // agent itself goes last it never holds a pointer to a dead package system.
    QCOMPARE(journal, (QStringList{"presenter clean", "legacy clean", "package system clean", "legacy destroyed",
                                   "presenter destroyed", "agent setup null", "package system destroyed",
                                   "built-in destroyed", "agent destroyed"}));
    QCOMPARE(PluginTestLog::messages.first(), "debug ENTER KxVantorPluginSystem::~KxVantorPluginSystem()");
    QCOMPARE(PluginTestLog::messages.last(), "debug LEAVE KxVantorPluginSystem::~KxVantorPluginSystem()");
    QCOMPARE(KxVantorPluginSystem::relayedPanelNames().size(), 6);
}

void TestPluginsFacade::secondInitRepeatsNothing()
{
    KxVantorPluginSystem facade(m_parts.makers());
    QVERIFY(facade.init());
    journal.clear();
    PluginTestLog::clearLogs();
    QVERIFY(facade.init());
    // Empty logs after a successful second call show that init() can be repeated: no package
    // launch, no library opened again and no log line.
    QCOMPARE(journal, QStringList());
    QCOMPARE(PluginTestLog::calls(), QStringList());
}

void TestPluginsFacade::exceptionPath()
{
    auto facade = make();
    facade->exceptionHandler();
    // The exception path takes down the package system alone, detaching the agent first. From here
    // on m_parts.packageSystem points to a destroyed object and the case no longer touches it.
    QCOMPARE(journal, (QStringList{"agent setup null", "package system destroyed"}));
    QCOMPARE(messageCount("^warning KxVantorPluginSystem::exceptionHandler\\(\\)$"), 1);

    journal.clear();
    // These calls normally reach the package system, as other cases show for the shutdown and the
    // clean-up. Now they must pass it over without a crash, while built-in actions can still be
    // created. The last check of the case searches the journal for any contact, the destruction of
    // the facade included.
    facade->shutdownBroadcast();
    facade->systemSleep();
    facade->deleteAllPlugins();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "a"), result);
    QCOMPARE(result, (QJsonObject{{"id", "a"}}));
    facade.reset();
    QCOMPARE(journalMatching("package system"), QStringList());
}

// Appending the knob controller hands it a maker for the knob actions of the
// loaded libraries; it serves nothing once the plug-in system is gone.
void TestPluginsFacade::libraryKnobMaker()
{
    FakeKnobs knobs;
    auto facade = make();
    facade->append(&knobs);
    // Both functions are copied into the fake controller or refer to state there, and they remain
    // callable after the facade is gone. That is why the end of the case can still call them.
    QVERIFY(knobs.libraryMaker.serves && knobs.libraryMaker.make);
    QVERIFY(knobs.libraryMaker.serves(QStringLiteral("com.orvane.optivo.zoom")));
    QVERIFY(!knobs.libraryMaker.serves(QStringLiteral("com.orvane.optivo.snapshot")));
    QVERIFY(!knobs.libraryMaker.serves(QStringLiteral("com.orvane.system.input")));
    // The maker returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr. The action is released before the facade, while the plug-in system that made it
    // still exists.
    std::unique_ptr<KXPlugin> action(knobs.libraryMaker.make(QStringLiteral("com.orvane.optivo.zoom")));
    QVERIFY(action);
    QCOMPARE(action->m_category, QStringLiteral("com.orvane.optivo.zoom"));
    action.reset();

    facade.reset();
    // After the facade's end the functions must answer false and null instead of reaching into the
    // destroyed plug-in system.
    QVERIFY(!knobs.libraryMaker.serves(QStringLiteral("com.orvane.optivo.zoom")));
    QVERIFY(!knobs.libraryMaker.make(QStringLiteral("com.orvane.optivo.zoom")));
}

void TestPluginsFacade::deleteAllPlugins()
{
    // Outlives the facade, whose destruction stops the sound of what is left.
    FakeSound sound;
    auto facade = make();
    FakeKnobs knobs;
    knobs.ids = {"knob"};
    facade->append(&knobs);
    facade->deleteAllPlugins();
    // With no instances at all the call still cleans the three parts, and it logs one line and
    // nothing more.
    QCOMPARE(PluginTestLog::messages, QStringList{"debug KxVantorPluginSystem::deleteAllPlugins()"});
    QCOMPARE(journal, (QStringList{"presenter clean", "legacy clean", "package system clean"}));

    facade->setSoundController(&sound);
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "b1"), result);
    // A ZD77 is connected, so this ZD44 kind gives a placeholder while "b1" above is a real
    // action. The case thus covers both sorts of entry.
    facade->createPluginInstance(request(kZd44Only, "u1"), result);
    m_parts.packageSystem->packages = {{"pkgA", {"v1", "v2"}}};
    journal.clear();
    facade->deleteAllPlugins();
    // Unlike a single deletion, the sweep destroys "b1" without sending it a removal event first:
    // the journal has no event line between the presenter's clean-up and the destruction. The
    // sound is stopped for each widget before the package system is cleaned.
    QCOMPARE(journal, (QStringList{"presenter clean", "action destroyed b1", "legacy clean", "sound stop v1",
                                   "sound stop v2", "package system clean"}));

    // The placeholder is gone; the knob action is still there.
    result = {};
    facade->deletePluginInstance("u1", result);
    QCOMPARE(result, (QJsonObject{{"error", "No such plugin"}}));
    result = {};
    facade->sentEvent(actionEvent("knob", kKeyUpEvent), result);
    QCOMPARE(result.value("success"), QJsonValue(true));
}

void TestPluginsFacade::packageStartUp()
{
    // Language and version must be set before init(), since the application info is handed to the
    // package system during that call. Index 2 arrives there as "ja".
    KxVantorAttr::getInstance()->setAppLanguageIndex(2); // Japanese
    KxVantorAttr::getInstance()->version = "1.1.2.73";
    KxVantorPluginSystem facade(m_parts.makers());
    QVERIFY(facade.init());
    FakePackageSystem* packages = m_parts.packageSystem;
    QCOMPARE(packages->appInfo.language, "ja");
    QCOMPARE(packages->appInfo.version, "1.1.2.73");
    QCOMPARE(packages->appInfo.port, 5555);
    QCOMPARE(packages->appInfo.platform, "mac");
    QCOMPARE(PluginTestLog::messagesMatching("^debug \\[\\[launchExistedPackages\\]\\] 4711$").size(), 1);
    QCOMPARE(PluginTestLog::messagesMatching("^debug \\[KxVantorPluginSystem\\] \"ja\" \"mac\"").size(), 1);

    QSignalSpy sent(&facade, &KxInterfacePluginSystem::eventSent);
    QSignalSpy user(&facade, &KxVantorPluginSystem::userEvent);
    QSignalSpy ga(&facade, &KxVantorPluginSystem::ga);
    const QJsonObject settings = actionEvent("v1", kSetSettingsEvent, {{"a", 1}});
    // Calls the function the facade installed at start-up, as a package reporting new settings
    // would. The event has to come out of the facade once and unchanged.
    packages->updateSettings("v1", settings);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject(), settings);

    QString folder = "/keep";
    // The folder is passed by reference and could be altered by the receiver. It keeps "/keep",
    // and the count of two user events below shows that this callback does not raise one.
    packages->iconFolderChanging(folder);
    QCOMPARE(folder, "/keep");
    packages->iconFolderChanged("/icons");
    packages->buildIcon();
    QCOMPARE(user.size(), 2);
    QCOMPARE(user.at(0).first().toJsonObject(), (QJsonObject{{"task", "iconFolderChanged"}, {"folder", "/icons"}}));
    QCOMPARE(user.at(1).first().toJsonObject(), (QJsonObject{{"task", "buildIcon"}}));
    packages->gaEvent("press", {{"k", 1}});
    QCOMPARE(ga.size(), 1);
    QCOMPARE(ga.first().at(0).toString(), "press");
    QCOMPARE(ga.first().at(1).toJsonObject(), (QJsonObject{{"k", 1}}));
}

void TestPluginsFacade::categories_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("made");
    // Model 0 gets the same answers as the ZD77: the ZD77 kind is made and the ZD44 kind is
    // refused.
    QTest::newRow("model 0: ZD77 kind") << 0 << kZd77Only << true;
    QTest::newRow("model 0: ZD44 kind") << 0 << kZd44Only << false;
    QTest::newRow("ZD77: ZD77 kind") << 1 << kZd77Only << true;
    QTest::newRow("ZD77: ZD44 kind") << 1 << kZd44Only << false;
    QTest::newRow("ZD44: ZD77 kind") << 2 << kZd77Only << false;
    QTest::newRow("ZD44: ZD44 kind") << 2 << kZd44Only << true;
    QTest::newRow("ZD44: both") << 2 << kBoth << true;
}

void TestPluginsFacade::categories()
{
    QFETCH(int, model);
    QFETCH(QString, category);
    QFETCH(bool, made);
    auto facade = make(KxDeviceType(model));
    QJsonObject result;
    facade->createPluginInstance(request(category, "x"), result);
    // A created action is answered with its id. A refused one gets the literal text "nullptr" as
    // its error, not a JSON null.
    QCOMPARE(result, (made ? QJsonObject{{"id", "x"}} : QJsonObject{{"error", "nullptr"}}));
}

void TestPluginsFacade::categoryLists()
{
    KxVantorPluginSystem facade(m_parts.makers());
    facade.init();
    // The stale member proves that the query replaces the caller's object and does not merge into
    // it. As no device has connected yet, the result is an empty object even though init() has
    // run.
    QJsonObject out{{"stale", 1}};
    facade.queryAllPluginCategory(out);
    QCOMPARE(out, QJsonObject());

    facade.deviceDidConnect(DEVICE_ZD77);
    facade.queryAllPluginCategory(out);
    // The two catalogues treat emptiness differently: "Partner" is left out when SDK v1 has
    // nothing, while "PackageV2" is present as an empty array.
    QVERIFY(!out.contains("Partner"));
    QCOMPARE(out.value("PackageV2"), QJsonValue(QJsonArray()));
    QVERIFY(!out.value("built_in").toArray().isEmpty());
    QCOMPARE(facade.getWidgetPackageId(kLibraryKind), "com.orvane.twitch");

    const QJsonArray partner{
        QJsonObject{{"category", "v1pkg"}, {"subnode", QJsonArray{QJsonObject{{"category", "v1.kind"}}}}}};
    // "v2.kind" is offered by both packages on purpose. The lookup below has to return "pkgA", the
    // first one in list order.
    const QJsonArray v2{
        QJsonObject{{"category", "pkgA"}, {"subnode", QJsonArray{QJsonObject{{"category", "v2.kind"}}}}},
        QJsonObject{{"category", "pkgB"}, {"subnode", QJsonArray{QJsonObject{{"category", "v2.kind"}}}}}};
    m_parts.legacy->partner = partner;
    m_parts.legacy->categories = {"v1.kind"};
    m_parts.packageSystem->widgetList = v2;
    m_parts.packageSystem->categories = {"v2.kind"};
    // Connecting a device again rebuilds the lists, which brings in the catalogues just placed in
    // the fakes. The same step further down makes the SDK v1 entries vanish again.
    facade.deviceDidConnect(DEVICE_ZD44);
    facade.queryAllPluginCategory(out);
    QCOMPARE(out.value("Partner"), QJsonValue(partner));
    QCOMPARE(out.value("PackageV2"), QJsonValue(v2));
    QCOMPARE(facade.getWidgetPackageId("v2.kind"), "pkgA");
    QCOMPARE(facade.getWidgetPackageId("v1.kind"), "v1pkg");
    QCOMPARE(facade.getWidgetPackageId("no.such.kind"), QString());

    // Rebuilt from scratch: the SDK v1 catalogue and kinds are gone again.
    m_parts.legacy->partner = {};
    m_parts.legacy->categories = {};
    facade.deviceDidConnect(DEVICE_ZD77);
    facade.queryAllPluginCategory(out);
    QVERIFY(!out.contains("Partner"));
    // The size comes from the fixture library for a kind it knows, and an unknown kind falls back
    // to 1 by 1.
    QCOMPARE(facade.lookupLegacyPluginSize(kLibraryKind), QSize(2, 2));
    QCOMPARE(facade.lookupLegacyPluginSize("no.such.kind"), QSize(1, 1));
}

void TestPluginsFacade::creation()
{
    auto facade = make();
    QJsonObject first;
    QJsonObject second;
    facade->createPluginInstance(request(kBoth), first);
    facade->createPluginInstance(request(kBoth), second);
    const QString id = first.value("id").toString();
    // 36 characters with 4 hyphens is a UUID without braces; the braced form would have 38.
    // fromString() accepts both, so the length check is what fixes the form.
    QCOMPARE(id.size(), 36);
    QCOMPARE(id.count('-'), 4);
    QVERIFY(!QUuid::fromString(id).isNull());
    QVERIFY(second.value("id").toString() != id);

    // One action per id; a second request still marks it a multi-action step.
    journal.clear();
    QJsonObject again;
    // The empty journal shows that an existing id gets neither a second init nor another settings
    // event. The flag is the one thing the repeated request changes.
    facade->createPluginInstance(request(kBoth, id, {{"multiActionMode", true}}), again);
    QCOMPARE(again, (QJsonObject{{"id", id}}));
    QCOMPARE(journal, QStringList());
    QVERIFY(actionOf(id)->m_multiActionMode);

    // "preset" wins for init; the settings event still carries "payload".
    journal.clear();
    QJsonObject result;
    facade->createPluginInstance(
        request(kBoth, "pp",
                {{"preset", QJsonObject{{"p", 1}}}, {"payload", QJsonObject{{"q", 2}}}, {"multiActionMode", true}}),
        result);
    facade->createPluginInstance(request(kBoth, "po", {{"payload", QJsonObject{{"q", 2}}}}), result);
    facade->createPluginInstance(request(kBoth, "none"), result);
    // Three cases are traced here. With both members, init sees only "preset" while the event
    // carries {"q":2}. With "payload" alone, init gets it under that name. With neither, init gets
    // {} and the event has no payload member. QJsonObject keeps its keys sorted, which makes these
    // texts stable.
    QCOMPARE(
        journal,
        (QStringList{
            R"(action init pp {"preset":{"p":1}} 1)",
            R"(action event pp {"event":{"payload":{"q":2},"type":"orv.kx.plugin.event.did.receive.settings"},"target":"pp"})",
            R"(action init po {"payload":{"q":2}} 0)",
            R"(action event po {"event":{"payload":{"q":2},"type":"orv.kx.plugin.event.did.receive.settings"},"target":"po"})",
            R"(action init none {} 0)",
            R"(action event none {"event":{"type":"orv.kx.plugin.event.did.receive.settings"},"target":"none"})"}));

    // A library's kind is made by its library.
    result = {};
    facade->createPluginInstance(request(kLibraryKind, "lib1"), result);
    QCOMPARE(result, (QJsonObject{{"id", "lib1"}}));
    QVERIFY(PluginTestLog::calls().contains("fx_twitch makeWidget com.orvane.twitch.viewer -1"));
}

void TestPluginsFacade::creationProviders()
{
    auto facade = make();
    FakePackageSystem* packages = m_parts.packageSystem;
    // "shared.kind" is offered by the package system and later by the knob controller as well.
    // Before the controller is appended the package system serves it; afterwards the knob
    // controller does, and the package system is not even asked to show it.
    packages->categories = {"shared.kind", "v2.kind"};
    FakeKnobs knobs;
    knobs.categories = {"shared.kind"};

    QJsonObject result;
    facade->createPluginInstance(request("shared.kind", "s0"), result);
    QCOMPARE(journal.first(), "package system appear s0");
    facade->append(&knobs);
    journal.clear();
    result = {};
    facade->createPluginInstance(request("shared.kind", "k1"), result);
    QCOMPARE(result, (QJsonObject{{"id", "k1"}}));
    QCOMPARE(journal, QStringList{"knob create k1 shared.kind"});

    // SDK v2: views of the request's size, the display view hosted in the key face.
    journal.clear();
    result = {};
    facade->createPluginInstance(request("v2.kind", "v1", {{"w", 2}, {"h", 3}}), result);
    QCOMPARE(result, (QJsonObject{{"id", "v1"}}));
    // The package learns of the widget first, then the presenter makes views of 2 by 3, and only
    // then can the display view be hosted. The next check confirms that the hosted view is the
    // presenter's own.
    QCOMPARE(journal, (QStringList{"package system appear v1", "presenter create v1 2 3", "package system host v1"}));
    QCOMPARE(packages->hosted.value("v1"), m_parts.presenter->queryPluginView("v1"));
    // Again: the views stay as they are.
    journal.clear();
    // The request carries no size this time. The package is told again that the widget appears,
    // but the views are not rebuilt, so the 2 by 3 ones survive.
    facade->createPluginInstance(request("v2.kind", "v1"), result);
    QCOMPARE(journal, QStringList{"package system appear v1"});
    QCOMPARE(messageCount("^warning to restore unsupported widgets, should not be here v1 "), 1);
    // A failing package: the critical line, the id all the same.
    packages->appearCode = -3;
    result = {};
    facade->createPluginInstance(request("v2.kind", "bad"), result);
    QCOMPARE(result, (QJsonObject{{"id", "bad"}}));
    QCOMPARE(messageCount("^critical .* -3 Failed to Create Widget \"v2.kind\"$"), 1);
    // A multi-action step gets no views.
    packages->appearCode = 0;
    StepSource steps;
    steps.steps = {"step"};
    // The facade learns from the profile record, not from the request, that "step" belongs to a
    // multi-action. The request itself carries no "multiActionMode".
    facade->setPluginInfoQueryService(std::make_shared<PluginInfoQueryService>(&steps));
    journal.clear();
    facade->createPluginInstance(request("v2.kind", "step"), result);
    QCOMPARE(journal, QStringList{"package system appear step"});

    // SDK v1: made once, then found.
    m_parts.legacy->categories = {"v1.kind"};
    // SDK v1 kinds are picked up when a device connects, so the connection is repeated after
    // changing the fake. The SDK v2 kinds above took effect without that step.
    facade->deviceDidConnect(DEVICE_ZD77);
    journal.clear();
    result = {};
    facade->createPluginInstance(request("v1.kind", "w1"), result);
    facade->createPluginInstance(request("v1.kind", "w1"), result);
    QCOMPARE(result, (QJsonObject{{"id", "w1"}}));
    QCOMPARE(journal, QStringList{"legacy create w1"});
}

void TestPluginsFacade::unsupportedAndFailed()
{
    auto facade = make(DEVICE_ZD44);
    QJsonObject result;
    // The answer is an error, yet an entry exists afterwards: a hidden key face and a property
    // view from the presenter, 1 by 1 since the request names no size. Callers can query and
    // delete it like any other instance.
    facade->createPluginInstance(request(kZd77Only, "u1"), result);
    QCOMPARE(result, (QJsonObject{{"error", "nullptr"}}));
    QCOMPARE(journal, (QStringList{"presenter create u1 1 1", "presenter suspend u1"}));
    QWidget* face = m_parts.presenter->queryPluginView("u1");
    QVERIFY(face && face->isHidden());
    QCOMPARE(facade->queryPluginWidget("u1"), face);
    QCOMPARE(facade->queryPluginPropertyWidget("u1"), m_parts.presenter->queryPropView("u1"));

    // An unknown kind: a placeholder of the request's size.
    journal.clear();
    result = {};
    facade->createPluginInstance(request("no.such.kind", "u2", {{"w", 3}, {"h", 2}}), result);
    QCOMPARE(result, (QJsonObject{{"error", "nullptr"}}));
    QCOMPARE(journal, (QStringList{"presenter create u2 3 2", "presenter suspend u2"}));

    // Made twice, listed once: one delete removes it.
    facade->createPluginInstance(request(kZd77Only, "u1"), result);
    QJsonObject removed;
    facade->deletePluginInstance("u1", removed);
    QCOMPARE(removed, (QJsonObject{{"success", QJsonObject{{"id", "u1"}}}}));
    removed = {};
    facade->deletePluginInstance("u1", removed);
    QCOMPARE(removed, (QJsonObject{{"error", "No such plugin"}}));

    // Bad requests: no kind, a kind that is no text.
    journal.clear();
    // Without a usable kind there is nothing to stand in for, so these requests must not make a
    // placeholder either. The empty journal after the loop checks that the presenter was not
    // called.
    for (const QJsonObject& bad :
         {QJsonObject{{"id", "b"}}, QJsonObject{{"id", "b"}, {"category", 5}}, QJsonObject{{"category", ""}}}) {
        result = {};
        facade->createPluginInstance(bad, result);
        QCOMPARE(result, (QJsonObject{{"error", "nullptr"}}));
    }
    QCOMPARE(journal, QStringList());

    // An action that refuses its settings is gone, without a placeholder.
    result = {};
    // Here the kind is supported but its init fails. The action is destroyed, the presenter is not
    // involved, and the id stays unknown to both the widget query and the deletion.
    facade->createPluginInstance(request(kBoth, "f1", {{"preset", QJsonObject{{"fail", true}}}}), result);
    QCOMPARE(result, (QJsonObject{{"error", "Failed to initialize plugin"}}));
    QCOMPARE(journal, (QStringList{R"(action init f1 {"preset":{"fail":true}} 0)", "action destroyed "}));
    QCOMPARE(facade->queryPluginWidget("f1"), nullptr);
    removed = {};
    facade->deletePluginInstance("f1", removed);
    QCOMPARE(removed, (QJsonObject{{"error", "No such plugin"}}));
}

void TestPluginsFacade::deletion()
{
    // Declared before the facade and therefore destroyed after it, because locals go in reverse
    // order and the facade keeps using the sound controller up to its own end.
    FakeSound sound;
    auto facade = make();
    FakePackageSystem* packages = m_parts.packageSystem;
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "b1"), result);
    journal.clear();
    QJsonObject first;
    QJsonObject second;
    facade->deletePluginInstance("b1", first);
    facade->deletePluginInstance("b1", second);
    QCOMPARE(first, (QJsonObject{{"success", QJsonObject{{"id", "b1"}}}}));
    QCOMPARE(second, (QJsonObject{{"error", "No such plugin"}}));
    // The action is told of its removal while it is still alive and is destroyed afterwards. The
    // second deletion adds nothing to the journal.
    QCOMPARE(journal, (QStringList{R"(action event b1 {"event":{"type":"orv.will.remove"},"target":"b1"})",
                                   "action destroyed b1"}));

    // Known to the package system and the map: the package system's only.
    facade->setSoundController(&sound);
    facade->createPluginInstance(request(kBoth, "both"), result);
    // Puts the same id into the fake package system, so two owners now claim it. Deletion asks the
    // package system first and stops there: the sound ends, the widget disappears, its views go,
    // and the built-in action of that id stays alive.
    packages->widgets.insert("both");
    journal.clear();
    result = {};
    facade->deletePluginInstance("both", result);
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"id", "both"}}}}));
    QCOMPARE(journal, (QStringList{"sound stop both", "package system disappear both", "presenter remove both"}));
    QVERIFY(actionOf("both"));

    // A package that fails to take its widget down: neither key.
    packages->widgets.insert("neg");
    // With -2 the answer stays an empty object, so a caller must not assume that one of "success"
    // and "error" is always present.
    packages->disappearCode = -2;
    result = {};
    facade->deletePluginInstance("neg", result);
    QCOMPARE(result, QJsonObject());
    // Gone from the repository, its display view still hosted.
    packages->hosted.insert("gone", nullptr);
    journal.clear();
    result = {};
    facade->deletePluginInstance("gone", result);
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"id", "gone"}}}}));
    QCOMPARE(journal, QStringList{"presenter remove gone"});

    // SDK v1 and knob instances.
    m_parts.legacy->instances.insert("w1");
    result = {};
    facade->deletePluginInstance("w1", result);
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"id", "w1"}}}}));
    QVERIFY(!m_parts.legacy->instances.contains("w1"));
    FakeKnobs knobs;
    knobs.ids = {"k1"};
    facade->append(&knobs);
    // A failing knob deletion passes its number through as the error, so "error" can be a number
    // here and a text elsewhere. Code 0 gives the usual success object.
    knobs.deleteCode = -1;
    result = {};
    facade->deletePluginInstance("k1", result);
    QCOMPARE(result, (QJsonObject{{"error", -1}}));
    knobs.deleteCode = 0;
    result = {};
    facade->deletePluginInstance("k1", result);
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"id", "k1"}}}}));
}

void TestPluginsFacade::routing()
{
    auto facade = make();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "a1"), result);
    // "a1" is known to both the facade's own map and the package system, so the case can tell
    // which one is asked first. "v" exists in the package system alone.
    m_parts.packageSystem->widgets = {"a1", "v"};
    m_parts.legacy->instances = {"w1"};
    journal.clear();

    QJsonObject reply{{"keep", 1}};
    facade->sentEvent(actionEvent("nobody", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"keep", 1}, {"error", "The target is invalid"}}));

    // The map wins over the package system; members already there stay.
    reply = {{"keep", 1}};
    facade->sentEvent(actionEvent("a1", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"keep", 1}, {"seen", QJsonArray{"a1"}}, {"success", true}}));
    QCOMPARE(journalMatching("^package system"), QStringList());
    // A provider's own "success": false stays.
    reply = {};
    // "success": true is filled in only when the receiver has not answered that member itself, so
    // a refusal by the action reaches the caller.
    facade->sentEvent(actionEvent("a1", kKeyUpEvent, {{"reply", QJsonObject{{"success", false}}}}), reply);
    QCOMPARE(reply.value("success"), QJsonValue(false));

    journal.clear();
    reply = {};
    facade->sentEvent(actionEvent("v", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"success", true}}));
    reply = {};
    facade->sentEvent(actionEvent("w1", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"success", true}}));
    QCOMPARE(journal,
             (QStringList{R"(package system event v {"event":{"type":"orv.kx.plugin.event.key.up"},"target":"v"})",
                          R"(legacy action w1 {"event":{"type":"orv.kx.plugin.event.key.up"},"target":"w1"})"}));

    // A knob action is reachable once the knob controller is registered.
    FakeKnobs knobs;
    knobs.ids = {"kn"};
    reply = {};
    facade->sentEvent(actionEvent("kn", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"error", "The target is invalid"}}));
    facade->append(&knobs);
    reply = {};
    facade->sentEvent(actionEvent("kn", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"knob", true}, {"success", true}}));
    // Appending null takes the controller out again, and the same id becomes an invalid target.
    facade->append(nullptr);
    reply = {};
    facade->sentEvent(actionEvent("kn", kKeyUpEvent), reply);
    QCOMPARE(reply, (QJsonObject{{"error", "The target is invalid"}}));
}

void TestPluginsFacade::broadcast()
{
    {
        // The inner scope ends this facade before the parts are replaced. It holds no instances,
        // and the broadcast still counts as a success, unlike an event for one unknown target.
        auto empty = make();
        QJsonObject reply;
        empty->sentEvent(actionEvent(QJsonValue::Undefined, kKeyUpEvent), reply);
        QCOMPARE(reply, (QJsonObject{{"success", true}}));
    }
    m_parts = Parts();
    auto facade = make();
    QJsonObject result;
    // Created in the order c, a, b, so the expected order a, b, c can only come from sorting by id
    // and not from the order of creation.
    for (const char* id : {"c", "a", "b"})
        facade->createPluginInstance(request(kBoth, id), result);
    FakeKnobs knobs;
    knobs.ids = {"kn"};
    facade->append(&knobs);
    m_parts.packageSystem->widgets = {"v"};

    // No target, an empty one or one that is no text: every map instance in
    // id order and the SDK v1 packages; neither packages nor knobs.
    for (const QJsonValue& target : {QJsonValue(QJsonValue::Undefined), QJsonValue(""), QJsonValue(7)}) {
        journal.clear();
        QJsonObject reply{{"keep", 1}};
        facade->sentEvent(actionEvent(target, kKeyUpEvent), reply);
        QCOMPARE(reply, (QJsonObject{{"keep", 1}, {"seen", QJsonArray{"a", "b", "c"}}, {"success", true}}));
        QCOMPARE(journalMatching("^legacy broadcast").size(), 1);
        QCOMPARE(journalMatching("^(package system|knob)"), QStringList());
    }

    // An instance that deletes a later one: the deleted one is passed over.
    QJsonObject reply;
    // Both receivers get the same payload: "a" deletes "c" during the broadcast, and "b" then asks
    // again for an id that is already gone. The delivery has to cope with the map changing under
    // it, and "c" must not be called after its destruction.
    facade->sentEvent(actionEvent(QJsonValue::Undefined, kKeyUpEvent, {{"deleteId", "c"}}), reply);
    QCOMPARE(reply.value("seen"), QJsonValue(QJsonArray{"a", "b"}));
    QCOMPARE(actionOf("c"), nullptr);

    // The quit: every instance is told, then the package programs.
    journal.clear();
    facade->shutdownBroadcast();
    // The quit event carries an empty target, which makes it a broadcast. Only "a" and "b" are
    // told because "c" was deleted above, and the package programs are shut down after the actions
    // have been reached.
    const QString quit =
        compact(QJsonObject{{kFieldTarget, ""}, {kFieldEvent, QJsonObject{{kFieldType, kApplicationWillQuitEvent}}}});
    QCOMPARE(journalMatching("^(action event|package system shutdown)"),
             (QStringList{"action event a " + quit, "action event b " + quit, "package system shutdown"}));
}

void TestPluginsFacade::eventsFromActions()
{
    auto facade = make();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "a1"), result);
    facade->createPluginInstance(request(kBoth, "a2"), result);
    QSignalSpy sent(facade.get(), &KxInterfacePluginSystem::eventSent);
    QSignalSpy ga(facade.get(), &KxVantorPluginSystem::ga);

    QJsonObject reply;
    // A key down makes the test action emit new settings for itself. The facade must pass them on
    // once, with the action's id as target.
    facade->sentEvent(actionEvent("a1", kKeyDownEvent), reply);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject(), actionEvent("a1", kSetSettingsEvent, {{"keyDown", true}}));

    // An action that speaks for another one is not heard.
    facade->sentEvent(actionEvent("a1", kKeyDownEvent, {{"settingsFor", "a2"}}), reply);
    facade->sentEvent(actionEvent("a1", kKeyDownEvent, {{"settingsFor", ""}}), reply);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(messageCount("^warning \\[PluginController Received\\] dropped"), 2);

    emit actionOf("a2")->ga("pressed", {{"n", 1}});
    QCOMPARE(ga.size(), 1);
    QCOMPARE(ga.first().first().toString(), "pressed");

    // Called by the application itself (no sending action): relayed as it is.
    facade->onEventReceived(QJsonObject{{"target", "a2"}});
    QCOMPARE(sent.size(), 2);
}

void TestPluginsFacade::eventsFromPackages()
{
    auto facade = make();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "a1"), result);
    m_parts.packageSystem->widgets = {"v"};
    m_parts.legacy->instances = {"w1", "w2"};
    TestAction partner;
    partner.m_id = "w1";
    // Gives "w1" an action object behind the SDK v1 runtime, while "w2" is a known instance
    // without one. That difference decides which of the two can be reached by a relayed message.
    m_parts.legacy->actions = {{"w1", &partner}};
    journal.clear();

    const auto relayed = [](const QJsonValue& id) {
        return QJsonObject{{"method", "x"}, {"params", QJsonObject{{"id", id}}}};
    };
    facade->eventReceivedV2(relayed("v"));
    facade->eventReceivedV2(relayed("a1"));
    facade->eventReceivedV2(relayed("w1"));
    // Five lines from three messages: one for "v" from the package system, then two each for "a1"
    // and "w1", as the overload with a source writes a line and calls the plain one.
    QCOMPARE(journal.size(), 5);
    QCOMPARE(journal.at(0), R"(package system event v {"method":"x","params":{"id":"v"}})");
    QCOMPARE(journal.at(1), "action source a1 2");
    QCOMPARE(journal.at(3), "action source w1 2");

    journal.clear();
    // The ignored inputs are an instance without an action, an unknown id, an id that is a number,
    // no "params" at all, "params" that is no object, and "params" without an id. None may reach a
    // receiver.
    for (const QJsonObject& ignored : {relayed("w2"), relayed("nobody"), relayed(5), QJsonObject(),
                                       QJsonObject{{"params", "a1"}}, QJsonObject{{"params", QJsonObject()}}})
        facade->eventReceivedV2(ignored);
    QCOMPARE(journal, QStringList());
}

void TestPluginsFacade::multiActions()
{
    // The values around the expected -99, including its positive twin, must be refused. Each round
    // makes and destroys a whole facade from the same makers, so the parts are renewed before the
    // real one is built.
    for (int param : {-98, 0, 99})
        QVERIFY(!KxVantorPluginSystem(m_parts.makers()).isMultiActionWidgetParam(param));
    m_parts = Parts();
    auto facade = make();
    QVERIFY(facade->isMultiActionWidgetParam(-99));
    QJsonObject result;
    facade->createPluginInstance(request(kMulti, "m1"), result);
    facade->createPluginInstance(request(kBoth, "p1"), result);
    auto* multi = dynamic_cast<TestMultiAction*>(actionOf("m1"));
    QVERIFY(multi);
    // The cast is needed because the delegate is a base class subobject, whose address can differ
    // from that of the action itself.
    QCOMPARE(facade->queryMultiActionDelegate("m1"), static_cast<IMultiActionDelegate*>(multi));
    QCOMPARE(facade->queryMultiActionDelegate("p1"), nullptr);
    QCOMPARE(facade->queryMultiActionDelegate("none"), nullptr);
    // Two lookups returned null, for a plain action and for an unknown id, but the message may
    // appear only once.
    QCOMPARE(messageCount("Strange thing: No available multication plugin while requested$"), 1);

    m_parts.packageSystem->widgets = {"v"};
    journal.clear();
    facade->leavePluginPropertyWidget("v");
    facade->leavePluginPropertyWidget("p1");
    // Only the package system is told when a property view is left. The same call for the built-in
    // action "p1" leaves no trace.
    QCOMPARE(journal, QStringList{"package system property leaves v"});
}

void TestPluginsFacade::widgetQueries()
{
    auto facade = make();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "b1"), result);
    m_parts.packageSystem->categories = {"v2.kind"};
    facade->createPluginInstance(request("v2.kind", "v1", {{"w", 1}, {"h", 1}}), result);
    // An SDK v2 widget takes its two views from different owners: the key face from the presenter
    // and the property view from the package system. A built-in action supplies both itself, and
    // an SDK v1 instance gets both from the presenter.
    QCOMPARE(facade->queryPluginWidget("v1"), m_parts.presenter->queryPluginView("v1"));
    QCOMPARE(facade->queryPluginPropertyWidget("v1"), &m_parts.packageSystem->propertyView);
    TestAction* action = actionOf("b1");
    QCOMPARE(facade->queryPluginWidget("b1"), action->pluginWidget());
    QCOMPARE(facade->queryPluginPropertyWidget("b1"), action->propertyWidget());
    m_parts.legacy->instances = {"w1"};
    // The id was written straight into the fake, bypassing creation through the facade, so its
    // views have to be made by hand before they can be queried.
    m_parts.presenter->createViewObject("w1", 1, 1);
    QCOMPARE(facade->queryPluginWidget("w1"), m_parts.presenter->queryPluginView("w1"));
    QCOMPARE(facade->queryPluginPropertyWidget("w1"), m_parts.presenter->queryPropView("w1"));

    // Nobody's id, and a knob action's: no key face, the one placeholder.
    FakeKnobs knobs;
    knobs.ids = {"kn"};
    facade->append(&knobs);
    QCOMPARE(facade->queryPluginWidget("nobody"), nullptr);
    QCOMPARE(facade->queryPluginWidget("kn"), nullptr);
    QCOMPARE(messageCount("^warning \\[KxVantorPluginSystem\\]\\[QueryPluginWidget\\]\\[NoSuch UUID\\]"), 2);
    QWidget* placeholder = facade->queryPluginPropertyWidget("nobody");
    QVERIFY(placeholder);
    // The placeholder has no parent, and it has to outlive the facade that handed it out. A caller
    // must therefore not treat it as belonging to one id or delete it, since the same widget is
    // returned for other ids.
    QCOMPARE(placeholder->parent(), nullptr);
    QCOMPARE(facade->queryPluginPropertyWidget("kn"), placeholder);
    // One for the process: the next facade hands out the same.
    facade.reset();
    m_parts = Parts();
    facade = make();
    QCOMPARE(facade->queryPluginPropertyWidget("other"), placeholder);
}

void TestPluginsFacade::placeholderFollowsLanguage()
{
    auto facade = make();
    QWidget* placeholder = facade->queryPluginPropertyWidget("nobody");
    auto* label = placeholder->findChild<QLabel*>();
    QVERIFY(label);
    // Without a translator Qt returns the source text, which here is the key itself. The German
    // text can thus be told from the untranslated state.
    QCOMPARE(label->text(), "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO");
    QTranslator german;
    QVERIFY(german.load(":/languages/language_de_DE.qm"));
    QCoreApplication::installTranslator(&german);
    QCOMPARE(facade->queryPluginPropertyWidget("nobody"), placeholder);
    QVERIFY(label->text().startsWith("Widget nicht installiert."));
    // Taken out before the last query, so the check covers the way back as well: the label must
    // return to the key and not keep the text it was given once.
    QCoreApplication::removeTranslator(&german);
    facade->queryPluginPropertyWidget("nobody");
    QCOMPARE(label->text(), "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO");
}

void TestPluginsFacade::panelRelay()
{
    auto facade = make();
    QJsonObject result;
    facade->createPluginInstance(request(kBoth, "b1"), result);
    TestAction* action = actionOf("b1");
    QSignalSpy user(facade.get(), &KxVantorPluginSystem::userEvent);
    // Two panels are heard for different reasons: "base" by its own name and the root because its
    // name is among the relayed ones. The count of two below proves that the signal from "other"
    // was not passed on.
    emit action->panel("base")->iconFolderChanged("/icons");
    emit action->panel("WidgetPluginOpenFile")->buildIcon();
    emit action->panel("other")->buildIcon(); // neither "base" nor a relayed panel
    QCOMPARE(user.size(), 2);
    QCOMPARE(user.at(0).first().toJsonObject(), (QJsonObject{{"task", "iconFolderChanged"}, {"folder", "/icons"}}));
    QCOMPARE(user.at(1).first().toJsonObject(), (QJsonObject{{"task", "buildIcon"}}));
    QString folder = "/keep";
    emit action->panel("base")->iconFolderChanging(folder);
    QCOMPARE(folder, "/keep");
}

void TestPluginsFacade::endToEnd()
{
    // The current profile p1 holds the fixture library's action k1.
    OrvPaths::ensure(OrvPaths::Config);
    // Written over what the stores of the cases before handed on.
    QVERIFY(StoreWrites::done());
    {
        // The inner scope matters: QSettings writes its changes at the latest in its destructor,
        // so the file is complete before the controller reads it.
        QSettings s(OrvPaths::filePath(OrvPaths::Config, "KxHotkeyProfiles.plist"), OrvPlistFormat::format());
        s.setValue("App Info/RecentUsedHotkeyProfileId", "p1");
        s.setValue("App Info/HotkeyProfileVersion", 103);
        s.beginGroup("ProfileGroup");
        s.beginWriteArray("ProfileArray", 1);
        s.setArrayIndex(0);
        s.setValue("profile_id", "p1");
        s.setValue("title", "One");
        s.setValue("type", "widgets");
        s.beginWriteArray("plugins", 1);
        s.setArrayIndex(0);
        const QVariantMap entry{{"id", "k1"},
                                {"category", kLibraryKind},
                                {"packageId", "com.orvane.twitch"},
                                {"type", "hotkey"},
                                {"slot", "widget"},
                                {"groupId", ""},
                                {"page", 2},
                                {"w", 1},
                                {"h", 1},
                                {"payload", QByteArray(R"({"v":1})")}};
        // Each map entry becomes one key of the plug-in record. The payload is stored as JSON text
        // in a byte array, and the end of the case parses it back the same way.
        for (auto it = entry.cbegin(); it != entry.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endArray();
        s.endArray();
        s.endGroup();
    }

    auto facade = std::make_shared<KxVantorPluginSystem>(m_parts.makers());
    KxProfileController controller;
    // The controller gets the facade before that is initialised, and the profile is loaded after
    // the device has connected. By then the kinds of the libraries are known, so loading can
    // create "k1" through the fixture library.
    QVERIFY(controller.init(facade, DEVICE_ZD77));
    QVERIFY(facade->init());
    // This connection closes the circle: without it the settings reported by the action would
    // leave the facade but never reach the stored profile.
    QObject::connect(facade.get(), &KxInterfacePluginSystem::eventSent, &controller,
                     &KxProfileController::eventReceived);
    facade->deviceDidConnect(DEVICE_ZD77);
    controller.loadActiveHotkeyProfile();
    QVERIFY(PluginTestLog::calls().contains("fx_twitch makeWidget com.orvane.twitch.viewer -1"));

    QJsonObject result;
    controller.executeTask(PluginTaskCommand().keyDownEvent("k1"), result);
    QCOMPARE(result.value("success"), QJsonValue(true));

    // Array index 0 is written by QSettings under the group "1", hence the two ones in the path.
    const QByteArray payload = StoredSettings::value(OrvPaths::filePath(OrvPaths::Config, "KxHotkeyProfiles.plist"),
                                                     "ProfileGroup/ProfileArray/1/plugins/1/payload")
                                   .toByteArray();
    // The stored payload started as {"v":1} and must now be {"keyDown":1} alone, so new settings
    // replace the old object and are not merged into it.
    QCOMPARE(QJsonDocument::fromJson(payload).object(), (QJsonObject{{"keyDown", 1}}));
}

void TestPluginsFacade::standIns()
{
    KxVantorPluginSystem facade(PluginSystemParts::standIns());
    QVERIFY(facade.init());
    facade.deviceDidConnect(DEVICE_ZD44);
    QJsonObject out;
    facade.queryAllPluginCategory(out);
    QVERIFY(!out.contains("Partner"));
    QCOMPARE(out.value("PackageV2"), QJsonValue(QJsonArray()));

    // A placeholder: a hidden pair; made again, the pair stays.
    QJsonObject result;
    facade.createPluginInstance(request(kZd77Only, "u1", {{"w", 2}, {"h", 2}}), result);
    QCOMPARE(result, (QJsonObject{{"error", "nullptr"}}));
    QWidget* face = facade.queryPluginWidget("u1");
    QWidget* property = facade.queryPluginPropertyWidget("u1");
    QVERIFY(face && property && face != property);
    QVERIFY(face->isHidden());
    // The presenter logs a critical line for the duplicate and keeps the first pair. A caller that
    // already holds the key face can go on using it.
    facade.createPluginInstance(request(kZd77Only, "u1"), result);
    QCOMPARE(messageCount("^critical Can not create plugin view because duplicated \"u1\"$"), 1);
    QCOMPARE(facade.queryPluginWidget("u1"), face);
    // A panel that took the key face deletes it; the presenter does not again.
    {
        // setParent() makes the panel the owner, and the end of the scope deletes the key face
        // along with it. The deletion that follows must notice this; deleting the widget a second
        // time would crash.
        QWidget panel;
        face->setParent(&panel);
    }
    result = {};
    facade.deletePluginInstance("u1", result);
    QCOMPARE(result, (QJsonObject{{"success", QJsonObject{{"id", "u1"}}}}));
    QCOMPARE(facade.queryPluginWidget("u1"), nullptr);

    // Built-in actions get their settings and removal events from the stand-in runtime.
    journal.clear();
    facade.createPluginInstance(request(kBoth, "b1", {{"payload", QJsonObject{{"q", 1}}}}), result);
    facade.deletePluginInstance("b1", result);
    QCOMPARE(
        journalMatching("^action event"),
        (QStringList{
            R"(action event b1 {"event":{"payload":{"q":1},"type":"orv.kx.plugin.event.did.receive.settings"},"target":"b1"})",
            R"(action event b1 {"event":{"type":"orv.will.remove"},"target":"b1"})"}));
}

QTEST_MAIN(TestPluginsFacade)
#include "tst_plugins_facade.moc"
