// The application object's plug-in task and hot-key profile handlers with a
// ZD77 on the virtual bus, the real profile service and plug-in system in a
// temporary home, recording pages and popups, and timers scaled.

#include "HubSubscriber.h"
#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "profiles/results/ParserTaskCommand.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "CloudAccountRecords.h"
#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimInput.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>

using namespace HubTest;

namespace {

// The same serial is used to connect the ZD77 and, in keyRoadEndToEnd, to find it again on the
// virtual bus, so both places must keep using this constant.
const QString kSerial = QStringLiteral("HUBHAND00077");

// Holds only messages of the category orv.hub. It is cleared before each test, so a count taken
// with linesWith covers the running test alone.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Installed as the Qt message handler. It stores orv.hub lines of every severity and swallows
// other output, except for fatal messages.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category pointer of a message context can be null, and a null must not reach the
    // comparison below.
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category == "orv.hub")
        g_log << text;
    // With debug, info, warning and critical ruled out, only a fatal message gets through to the
    // handler that was installed before.
    if (g_previous && type != QtDebugMsg && type != QtWarningMsg && type != QtCriticalMsg && type != QtInfoMsg)
        g_previous(type, context, text);
}

// Counts matching lines, not matches: a line that holds the text twice adds 1, because contains()
// gives a bool that is summed as 0 or 1.
int linesWith(const QString& part)
{
    int n = 0;
    for (const QString& line : std::as_const(g_log))
        n += line.contains(part);
    return n;
}

// A plug-in description list of `size` entries.
QVariantList pluginList(const QString& category, const QString& title, const QString& slot, int x, int y,
                        int size = 48)
{
    // All entries start as invalid variants, and those without a value below stay so. Entry 0 is
    // one of them; the tests that move or paste an action fill it with a plug-in id.
    QVariantList l(size);
    // Pairs of list index and value. The callers choose entries 1 (category), 2 (title), 3 (slot),
    // 6 (x) and 7 (y); the others are fixed.
    const QList<QPair<int, QVariant>> values{{1, category}, {2, title}, {3, slot},  {4, QStringLiteral("hotkey")},
                                             {5, 0},        {6, x},     {7, y},     {8, 1},
                                             {9, 1},        {10, 0},    {11, QString()}};
    // Values beyond the requested size are dropped instead of written past the end. With size 2
    // only entry 1, the category, is set and entry 0 stays invalid.
    for (const auto& [i, v] : values)
        if (i < size)
            l[i] = v;
    return l;
}

// An action with a widget and a property view; counts its app triggers.
class TestAction : public KXPlugin
{
public:
    ~TestAction() override
    {
        // The action keeps ownership of both widgets although pluginWidget() and propertyWidget()
        // hand out plain pointers, so these pointers end with the action.
        delete m_widget;
        delete m_view;
    }
    bool init(const QString& id, const QJsonObject&) override
    {
        m_id = id;
        return true;
    }
    // Only passes the event on for dispatch by type; the second object, meant for a reply, is left
    // as it came.
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_widget; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("test"); }
    QString actionIconFilePath() const override { return QString(); }
    int onAppTriggeredEvent(const QJsonObject&) override
    {
        ++g_triggered;
        return 0;
    }
    // Shared by all instances, so a test can watch triggers without access to the action object.
    // Nothing resets it, so tests save the value first and wait for that value plus one.
    static inline int g_triggered = 0;

private:
    QWidget* m_widget = new QWidget;
    QWidget* m_view = new QWidget;
};

// Both categories get a TestAction factory in initTestCase. kAction serves as the plain action,
// kMulti as the one that owns a group of steps.
const QString kAction = OrvPluginCategories::kSystemDelay;
const QString kMulti = OrvPluginCategories::kSystemMultiAction;

} // namespace

// Qt Test runs the private slots in the order of their declaration, and all of them share one
// application, device and profile store. Later tests build on what earlier ones left: the hot-key
// tests start from whichever profile is current, and the later mixer tests need the profile that
// mixerResetStoresDefaults loads. Moving a slot can therefore change its result.
class TestHubHandlers : public QObject
{
    Q_OBJECT

public:
    explicit TestHubHandlers(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    // Plug-in tasks.
    void functionKeyCreatedAtOffset();
    void keyRoadEndToEnd();
    void titleSplit_data();
    void titleSplit();
    void shortListReadsEmpty();
    void multiActionStepTouchesNoWidget();
    void pastedMultiActionClonesItsGroup();
    void failedTasksOnlyLog();
    void accountCheck_data();
    void accountCheck();
    void ignoredIdsAndSenders();
    // Hot-key profiles.
    void createSwitchesAndStoresTwoPages();
    void copyKeepsSourcePagesAndOrdersFollowUps();
    void switchToCurrentAndDummy();
    void pageIndicatorAndRestore();
    // Mixer profiles.
    void mixerResetStoresDefaults();
    void mixerResetAnnouncesTheDefaults();
    void groupCloneAndPageIndicatorMessages();
    void mixerCreateAndSwitchHideTheSwitchWindow();
    void mixerDeleteRemovesEffectSettingsEvenWhenItFails();
    // Analytics of the hot-key profile changes.
    void profileChangesNameTheRequestedTitle();

private:
    // Runs a task directly on the profile service and returns its reply at once, going around the
    // handlers under test. It is used to prepare data and to read back what a handler stored. A
    // reply that went well has a "success" entry.
    QJsonObject run(const QJsonObject& task)
    {
        QJsonObject result;
        m_app.profileController()->executeTask(task, result);
        return result;
    }
    // Reads an action back from the profile store. A reply without a "success" object gives an
    // empty object, which is how a deleted action is recognised.
    QJsonObject stored(const QString& id)
    {
        const QJsonObject reply = run(PluginTaskCommand().readPlugin(id));
        return reply.value("success").toObject();
    }
    // Names the application itself as sender. The handlers ignore requests from other senders, as
    // ignoredIdsAndSenders checks.
    void send(int id, const QVariant& data) { m_app.eventReceived(&m_app, id, data); }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    // Set in initTestCase and not owned here; it points to the page the application returned.
    // init() uses it without a check, which holds because Qt Test runs no test function after
    // initTestCase has failed.
    RecordingPage* m_panel = nullptr;
};

void TestHubHandlers::initTestCase()
{
    // The checks with linesWith count log lines, so debug output of this category has to be
    // switched on before anything is sent.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
    g_previous = qInstallMessageHandler(capture);

    // The recording analytics, pages and popups are all handed over before init() and before the
    // main UI event, so that they are in place when the window is built.
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);

    QVERIFY(HubTest::connectZd77(m_app, kSerial));

    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    QWidget* page = m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL);
    ui->setupWidgetZd77Panel(page);
    // The cast also proves that the recording page was registered: with any other page class it
    // gives null and the whole run stops here.
    m_panel = dynamic_cast<RecordingPage*>(page);
    QVERIFY(m_panel);

    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.profileController());
    // The factories are registered before the plug-in system hears of the device. Each call of a
    // factory makes a new TestAction, so actions do not share widgets.
    for (const QString& category : {kAction, kMulti})
        BuiltInActionRegistry::getInstance()->registerAction(category, [] { return new TestAction(); });
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);
    // A current hot-key profile to place actions in.
    const QJsonObject created = run(PluginTaskCommand().createWidgetsProfile(QStringLiteral("Base")));
    // A reply to the create task carries the new profile's id inside its "success" object. An id
    // that could not be read would make the switch on the next line fail.
    const QString base = created.value("success").toObject().value("id").toString();
    QVERIFY(run(PluginTaskCommand().switchWidgetsProfile(base)).contains("success"));
    m_app.initKxDeviceWidgetsProfiles();
    // Confirms that loading the profiles kept "Base" current; the tests that create actions need a
    // current profile to put them in.
    QCOMPARE(m_app.profileController()->queryCurrentHotkeyProfileId(), base);
}

// Runs before each test function and, for the data-driven ones, before each row. That is why
// titleSplit can compare the full list of analytics names for every row. TestAction::g_triggered
// and the stored profiles are not reset.
void TestHubHandlers::init()
{
    g_log.clear();
    m_analytics.events.clear();
    m_panel->calls.clear();
    m_popups.madeKinds.clear();
}

// For the slot "function_key" the editor's coordinates start at 100, while the store counts from
// 0: a request at (100, 101) is stored as (0, 1).
void TestHubHandlers::functionKeyCreatedAtOffset()
{
    send(PLUGIN_TASK_CREATE_PLUGIN,
         pluginList(kAction, QStringLiteral("Twitch - Viewer"),
                    QStringLiteral("function_key"), 100, 101));
    const QString id = m_app.rememberedPluginId();
    QVERIFY(!id.isEmpty());
    const QJsonObject plugin = stored(id);
    // The default of -1 makes a missing entry fail; with the usual default of 0 a missing x would
    // look like the expected 0.
    QCOMPARE(plugin.value("x").toInt(-1), 0);
    QCOMPARE(plugin.value("y").toInt(-1), 1);
    QCOMPARE(plugin.value("packageName").toString(), QStringLiteral("Twitch"));
    QCOMPARE(plugin.value("widgetName").toString(), QStringLiteral("Viewer"));

    // The names are compared in order. Placing on a function key adds HotkeyOnFnkey between the
    // two events that a placement on the panel also reports, as titleSplit shows.
    QCOMPARE(m_analytics.names(),
             QStringList({"CreateHotkeyWidgetPos", "HotkeyOnFnkey", "CreateHotkeyWidget"}));
    QCOMPARE(m_analytics.events.first().second.value("Result"), QStringLiteral("FnKey"));
    QCOMPARE(m_analytics.events.last().second.value("Name"), kAction);

    // The widget keeps the editor's position and is placed there.
    QWidget* widget = m_app.pluginSystem()->queryPluginWidget(id);
    QVERIFY(widget);
    {
        QCOMPARE(widget->objectName(), id);
        // The property names are the action's id followed by a suffix such as "x" or "title". The
        // position kept here is the 100 and 101 of the request, not the 0 and 1 of the store.
        QCOMPARE(widget->property(QByteArray(id.toUtf8() + "x")).toInt(), 100);
        QCOMPARE(widget->property(QByteArray(id.toUtf8() + "y")).toInt(), 101);
        QCOMPARE(widget->property(QByteArray(id.toUtf8() + "title")).toString(), QStringLiteral("Twitch - Viewer"));
        QCOMPARE(widget->property(QByteArray(id.toUtf8() + "packageId")).toString(), plugin.value("packageId").toString());
    }
    QVERIFY(m_panel->calls.contains(QStringLiteral("setupPluginPos(ptr,100,101,0)")));
}

void TestHubHandlers::keyRoadEndToEnd()
{
    send(PLUGIN_TASK_CREATE_PLUGIN,
         pluginList(kAction, QStringLiteral("Sys - Delay"), QStringLiteral("function_key"), 100, 100));
    const QString id = m_app.rememberedPluginId();
    QVERIFY(!id.isEmpty());
    // The panel knows the action on function key 0 and, when the key is
    // triggered, raises 410 with its id, as the real panel does.
    auto* zd77 = dynamic_cast<RecordingZd77Panel*>(m_panel);
    QVERIFY(zd77);
    zd77->functionKeyId = id;
    // Creating the action has already caused panel calls and analytics events, so both records are
    // emptied to leave only what the key press causes.
    m_panel->calls.clear();
    m_analytics.events.clear();
    // The counter runs on through all tests, so the result is measured against its value now.
    const int triggered = TestAction::g_triggered;

    const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    QVERIFY(device);
    // Function key 0 down and up, as the controller reports it on the wire.
    device->injectInput(ZdSim::InputReport().keys(0x08).bytes());
    device->injectInput(ZdSim::InputReport().bytes());
    // The injected reports reach the panel only while the event loop runs, so the call is waited
    // for and not checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->calls.contains(QStringLiteral("triggerFunctionKeyPlugin(0)")), 5000);
    // Raised from the page and not with send(), so the request takes the path of a panel event
    // into the application.
    m_panel->raiseEvent(PLUGIN_TASK_EXEC_PLUGIN_ACTION, id);

    QTRY_COMPARE_WITH_TIMEOUT(TestAction::g_triggered, triggered + 1, 5000);
    QVERIFY(m_analytics.names().contains(QStringLiteral("HotkeyTrigger")));
    for (const auto& e : std::as_const(m_analytics.events))
        if (e.first == QStringLiteral("HotkeyTrigger"))
            QCOMPARE(e.second.value("Name"), kAction);
}

// Only the first two parts count: "A - B - C" gives "A" and "B" and drops "C". Without a separator
// both names stay empty, even though the title has text, while " - W" has an empty package and
// still yields the widget "W".
void TestHubHandlers::titleSplit_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("widget");
    QTest::newRow("two parts") << "OBS - Scene" << "OBS" << "Scene";
    QTest::newRow("no separator") << "Plain" << "" << "";
    QTest::newRow("three parts") << "A - B - C" << "A" << "B";
    QTest::newRow("empty first part") << " - W" << "" << "W";
}

void TestHubHandlers::titleSplit()
{
    QFETCH(QString, title);
    QFETCH(QString, package);
    QFETCH(QString, widget);
    send(PLUGIN_TASK_CREATE_PLUGIN, pluginList(kAction, title, QStringLiteral("widget"), 2, 3));
    const QJsonObject plugin = stored(m_app.rememberedPluginId());
    QCOMPARE(plugin.value("packageName").toString(), package);
    QCOMPARE(plugin.value("widgetName").toString(), widget);
    // For the slot "widget" the position is stored as given, 2 stays 2, unlike the offset of 100
    // taken off for function keys.
    QCOMPARE(plugin.value("x").toInt(-1), 2);
    // A placement on the panel reports two events, without HotkeyOnFnkey, and the position event
    // says "Panel" where a function key gives "FnKey".
    QCOMPARE(m_analytics.names(), QStringList({"CreateHotkeyWidgetPos", "CreateHotkeyWidget"}));
    QCOMPARE(m_analytics.events.first().second.value("Result"), QStringLiteral("Panel"));
}

void TestHubHandlers::shortListReadsEmpty()
{
    // Only the category: everything else reads empty or 0; nothing crashes.
    send(PLUGIN_TASK_CREATE_PLUGIN, pluginList(kAction, QString(), QString(), 0, 0, 2));
    // The two-entry list still creates a real action, because the category alone is enough;
    // without a title there is nothing to split into names.
    const QJsonObject plugin = stored(m_app.rememberedPluginId());
    QCOMPARE(plugin.value("category").toString(), kAction);
    QCOMPARE(plugin.value("packageName").toString(), QString());
    // These handlers read fixed positions of the list, so an empty one checks that each read past
    // the end is caught.
    for (int id : {PLUGIN_TASK_UPDATE_PLUGIN, PLUGIN_TASK_PASTE_PLUGIN, PLUGIN_TASK_DELETE_GROUP_PLUGIN,
                   PLUGIN_TASK_RESTORE_PLUGIN, PLUGIN_TASK_SHOW_PLUGIN_INFO, PLUGIN_TASK_CREATE_GROUP_PLUGIN})
        send(id, QVariantList());
    // A value of the wrong type must be survived just like a list that is too short.
    send(PLUGIN_TASK_REINDEX_PLUGINS, QStringLiteral("not a task"));
    send(PLUGIN_TASK_CREATE_PLUGIN, QVariant());
    QCOMPARE(m_app.rememberedPluginId(), QString()); // 408 with an empty list remembered ""
}

// A create request that names an owner adds a step to that multi-action instead of placing
// something on the panel. The remembered id therefore stays that of the owner, and no analytics
// event is reported.
void TestHubHandlers::multiActionStepTouchesNoWidget()
{
    send(PLUGIN_TASK_CREATE_PLUGIN,
         pluginList(kMulti, QStringLiteral("Sys - Multi"),
                    QStringLiteral("widget"), 1, 1));
    const QString owner = m_app.rememberedPluginId();
    QVERIFY(!owner.isEmpty());
    // Creating the owner was reported as usual; those events must go before the silence of the
    // step can be checked.
    m_analytics.events.clear();

    QVariantList step = pluginList(kAction, QStringLiteral("P - S"),
                                   QStringLiteral("widget"), 0, 0);
    // Entry 24 holds the id of the owning multi-action and makes this request a step. In the group
    // clone request the same entry holds the source of the copy.
    step[24] = owner;
    step[42] = true;
    step[43] = QVariant::fromValue(QJsonObject{{"k", 1}});
    send(PLUGIN_TASK_CREATE_PLUGIN, step);
    QCOMPARE(m_app.rememberedPluginId(), owner);
    QVERIFY(m_analytics.events.isEmpty());
}

// Pasting a multi-action makes the new action at once, then asks in a second, delayed request for
// its steps to be cloned. Both halves are checked here; the cloning itself belongs to
// groupCloneAndPageIndicatorMessages.
void TestHubHandlers::pastedMultiActionClonesItsGroup()
{
    send(PLUGIN_TASK_CREATE_PLUGIN,
         pluginList(kMulti, QStringLiteral("Sys - Multi"),
                    QStringLiteral("widget"), 2, 2));
    const QString source = m_app.rememberedPluginId();
    RaisedEvents raised(m_app);
    // The temporary route collects the follow-up requests here instead of carrying them out. It
    // holds a reference to this local list, so the route has to be replaced again before the
    // function ends.
    QList<QVariantList> groupEvents;
    m_app.setRoute(PLUGIN_TASK_CREATE_GROUP_PLUGIN, MainController::RouteSender::Application,
                   [&groupEvents](QObject*, int, const QVariant& data) { groupEvents << data.toList(); });

    QVariantList paste = pluginList(kMulti, QStringLiteral("Sys - Multi"),
                                    QStringLiteral("widget"), 3, 2);
    // Entry 0 names the action to copy, while entries 6 and 7 give the place of the copy.
    paste[0] = source;
    send(PLUGIN_TASK_PASTE_PLUGIN, paste);
    const QString copy = m_app.rememberedPluginId();
    QVERIFY(copy != source);
    QVERIFY(m_app.pluginSystem()->queryPluginWidget(copy));
    // Nothing may have arrived yet: the clone request comes only after send() has returned and the
    // event loop runs.
    QVERIFY(groupEvents.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(groupEvents.size(), 1, 2000);
    // The clone request has 100 entries, with the source id in entry 24 and the id of the new
    // action in entry 11.
    QCOMPARE(groupEvents.first().size(), 100);
    QCOMPARE(groupEvents.first().at(24).toString(), source);
    QCOMPARE(groupEvents.first().at(11).toString(), copy);
    // Back to the handler's own route.
    m_app.setRoute(PLUGIN_TASK_CREATE_GROUP_PLUGIN, MainController::RouteSender::Application,
                   [this](QObject* sender, int id, const QVariant& data) { m_app.eventReceived_pluginTask(sender, id, data); });
}

void TestHubHandlers::failedTasksOnlyLog()
{
    // A task that fails must leave the remembered id as it was, so the id is saved for the
    // comparison further down.
    const QString before = m_app.rememberedPluginId();
    send(PLUGIN_TASK_DELETE_PLUGIN, QStringLiteral("no-such-plugin"));
    send(PLUGIN_TASK_EXEC_PLUGIN_ACTION, QStringLiteral("no-such-plugin"));
    QVariantList move = pluginList(QString(), QString(), QStringLiteral("widget"), 1, 1);
    move[0] = QStringLiteral("no-such-plugin");
    send(PLUGIN_TASK_UPDATE_PLUGIN, move);
    // Each failed task leaves exactly one line with its name, so both a silent failure and a
    // doubled message are caught.
    QCOMPARE(linesWith(QStringLiteral("PLUGIN_TASK_DELETE_PLUGIN")), 1);
    QCOMPARE(linesWith(QStringLiteral("PLUGIN_TASK_EXEC_PLUGIN_ACTION")), 1);
    QCOMPARE(linesWith(QStringLiteral("PLUGIN_TASK_UPDATE_PLUGIN")), 1);
    QVERIFY(m_analytics.events.isEmpty());
    QCOMPARE(m_app.rememberedPluginId(), before);

    // A created action's trigger is recorded with its category.
    send(PLUGIN_TASK_CREATE_PLUGIN, pluginList(kAction, QStringLiteral("A - B"),
                                               QStringLiteral("widget"), 0, 3));
    const QString id = m_app.rememberedPluginId();
    m_analytics.events.clear();
    const int triggered = TestAction::g_triggered;
    send(PLUGIN_TASK_EXEC_PLUGIN_ACTION, id);
    // The analytics event is there as soon as send() returns, whereas the trigger reaches the
    // action later and has to be waited for.
    QCOMPARE(m_analytics.names(), QStringList({"HotkeyTrigger"}));
    QCOMPARE(m_analytics.events.first().second.value("Name"), kAction);
    QTRY_COMPARE_WITH_TIMEOUT(TestAction::g_triggered, triggered + 1, 2000);
    send(PLUGIN_TASK_DELETE_PLUGIN, id);
    // An empty object means the store no longer knows the id, so the delete reached the profile
    // and not only the panel.
    QVERIFY(stored(id).isEmpty());
}

// A provider counts as ready when an account of the same type is linked: type 1 does not satisfy
// provider 2. Provider 7, OBS, is judged by its port instead, so 4455 suffices with no account
// linked. A port of -1 and a linked type of 0 stand for none.
void TestHubHandlers::accountCheck_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<int>("obsPort");
    QTest::addColumn<int>("linkedType");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("twitch, none linked") << 2 << -1 << 0 << true;
    QTest::newRow("youtube, none linked") << 1 << -1 << 0 << true;
    QTest::newRow("spotify linked") << 6 << -1 << 6 << false;
    QTest::newRow("twitch, other linked") << 2 << -1 << 1 << true;
    QTest::newRow("obs with port") << 7 << 4455 << 0 << false;
    QTest::newRow("obs without port") << 7 << -1 << 0 << true;
}

void TestHubHandlers::accountCheck()
{
    QFETCH(int, provider);
    QFETCH(int, obsPort);
    QFETCH(int, linkedType);
    QFETCH(bool, dialog);
    // Written for every row, with -1 as well, so that the port 4455 of one row does not carry over
    // into the next.
    CommonSettingController::getInstance()->setObsWebSocketsInfo(obsPort, QString(), QStringLiteral("127.0.0.1"));
    QList<AccountInfo> accounts;
    // With type 0 the list stays empty but is still sent below, which removes the account that an
    // earlier row linked.
    if (linkedType) {
        AccountInfo a;
        a.type = AccountInfo::TYPE(linkedType);
        accounts << a;
    }
    m_app.eventReceived(&m_app, EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(accounts));
    send(PLUGIN_TASK_CHECK_ACCOUNT_STATUS, provider);
    QCOMPARE(m_popups.count(UiPopupFactory::AccountHint), 0); // never at once
    if (dialog) {
        QTRY_COMPARE_WITH_TIMEOUT(m_popups.count(UiPopupFactory::AccountHint), 1, 2000);
    } else {
        // That a popup does not appear can only be shown by giving it time to appear; the wait is
        // short because the timers are scaled down.
        QTest::qWait(50);
        QCOMPARE(m_popups.count(UiPopupFactory::AccountHint), 0);
    }
}

void TestHubHandlers::ignoredIdsAndSenders()
{
    const QString before = m_app.rememberedPluginId();
    const QVariantList create = pluginList(kAction, QStringLiteral("A - B"),
                                           QStringLiteral("widget"), 1, 1);
    // Another sender, or an id the handler does not own, changes nothing.
    QObject stranger;
    // The handlers are called directly here, past the routes, so that their own checks of sender
    // and id are what turns the request away.
    m_app.eventReceived_pluginTask(&stranger, PLUGIN_TASK_CREATE_PLUGIN, create);
    m_app.eventReceived_pluginTask(&m_app, 481, create);
    m_app.eventReceived_pluginTask(&m_app, 407, create);
    m_app.eventReceived_profileEvent_widget(&stranger, EVENT_PROFILE_WIDGET_CREATE, QVariantList{{}, {}, "x"});
    send(481, create);
    QCOMPARE(m_app.rememberedPluginId(), before);
    // Also covers the profile request from the stranger: a created profile would have reported
    // HotkeyProfileCreate.
    QVERIFY(m_analytics.events.isEmpty());
    QVERIFY(m_app.hasRoute(PLUGIN_TASK_CHECK_ACCOUNT_STATUS));
    // Id 481 has no route, so the request sent through the normal entry above found no handler
    // either.
    QVERIFY(!m_app.hasRoute(481));
}

void TestHubHandlers::createSwitchesAndStoresTwoPages()
{
    RaisedEvents raised(m_app);
    send(EVENT_PROFILE_WIDGET_CREATE, QVariantList{{}, {}, QStringLiteral("Streaming")});
    // Creating a profile also makes it current, and the application and the profile service must
    // agree on its id.
    const QString id = m_app.profileController()->queryCurrentHotkeyProfileId();
    QCOMPARE(m_app.getHotkeyProfileId(), id);
    QCOMPARE(CommonSettingController::getInstance()->getWidgetsPage(id), 2);
    QCOMPARE(m_analytics.names(), QStringList({"HotkeyProfileCreate", "HotkeyProfileCount"}));
    // The window is hidden only after send() has returned, so the count is 0 here and becomes 1
    // once the event loop runs.
    QCOMPARE(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW), 0);
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW), 1, 2000);
    // A new profile raises no package check; a copied one does, as the next test shows.
    QCOMPARE(raised.count(EVENT_CHECK_AUTO_INTALL_PACKAGE), 0);
}

void TestHubHandlers::copyKeepsSourcePagesAndOrdersFollowUps()
{
    const QString source = m_app.profileController()->queryCurrentHotkeyProfileId();
    // Five differs from the 2 pages a new profile gets, so finding 5 on the copy proves that the
    // number came from the source.
    CommonSettingController::getInstance()->setWidgetsPage(source, 5);
    RaisedEvents raised(m_app);
    // The title is entry 2 and the id of the source profile is entry 21, the last of the 22
    // entries.
    send(EVENT_PROFILE_WIDGET_COPY, QVariantList{{}, {}, QStringLiteral("Copy"), {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                {}, {}, {}, {}, {}, {}, {}, {}, {}, source});
    const QString copy = m_app.profileController()->queryCurrentHotkeyProfileId();
    QVERIFY(copy != source);
    QCOMPARE(CommonSettingController::getInstance()->getWidgetsPage(copy), 5);
    // Exactly two follow-ups are expected, and their order matters: first the package check, then
    // the hiding of the switch window.
    QTRY_COMPARE_WITH_TIMEOUT(raised.events.size(), 2, 2000);
    QCOMPARE(raised.events.at(0).first, int(EVENT_CHECK_AUTO_INTALL_PACKAGE));
    QCOMPARE(raised.events.at(0).second, QVariant(false));
    QCOMPARE(raised.events.at(1).first, int(EVENT_HIDE_PROFILE_SWITCH_WINDOW));
    QCOMPARE(raised.events.at(1).second, QVariant(0));
}

void TestHubHandlers::switchToCurrentAndDummy()
{
    KxProfileController* profile = m_app.profileController();
    const QString current = profile->queryCurrentHotkeyProfileId();
    // With 22 entries, index 21, which names the target profile, is the last valid one.
    QVariantList data(22);
    data[21] = current;
    {
        RaisedEvents raised(m_app);
        send(EVENT_PROFILE_WIDGET_SWITCH, data);
        QCOMPARE(linesWith(QStringLiteral("EVENT_PROFILE_WIDGET_SWITCH originProfileId == targetProfileId")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW), 1, 2000);
        // Leaves time for a late package check, so that the count of 0 below means something.
        QTest::qWait(20);
        QCOMPARE(raised.count(EVENT_CHECK_AUTO_INTALL_PACKAGE), 0);
        // Even a switch to the profile that is already current fills the panel again.
        QVERIFY(m_panel->calls.last().startsWith(QStringLiteral("setupWidgetProfileContent(")));
    }
    {
        const QString dummy = profile->queryDummyHotkeyProfileId();
        QVERIFY(!dummy.isEmpty());
        data[21] = dummy;
        m_panel->calls.clear();
        RaisedEvents raised(m_app);
        send(EVENT_PROFILE_WIDGET_SWITCH, data);
        QTest::qWait(30);
        // The dummy profile is refused quietly: no follow-up event is raised and the panel is not
        // touched.
        QVERIFY(raised.events.isEmpty());
        QVERIFY(m_panel->calls.isEmpty());
        // Asks for the real profile again, because the following tests take the current profile as
        // their starting point.
        data[21] = current;
        send(EVENT_PROFILE_WIDGET_SWITCH, data);
    }
}

void TestHubHandlers::pageIndicatorAndRestore()
{
    const QString current = m_app.profileController()->queryCurrentHotkeyProfileId();
    QVariantList data(22);
    // Entry 5 carries the number of pages. The restore request below still holds this 3, yet the
    // stored number goes back to 2, so restore does not read it from the request.
    data[5] = 3;
    data[21] = current;
    send(EVENT_PROFILE_WIDGET_PAGE_CHANGED, data);
    QCOMPARE(CommonSettingController::getInstance()->getWidgetsPage(current), 3);
    send(EVENT_PROFILE_WIDGET_RESTORE, data);
    QCOMPARE(CommonSettingController::getInstance()->getWidgetsPage(current), 2);
    QCOMPARE(m_app.getHotkeyProfileId(), current);
}

void TestHubHandlers::mixerResetStoresDefaults()
{
    // Loads the mixer profiles and sets audioMixerData().profileId, which the mixer tests after
    // this one rely on.
    m_app.initMixerProfiles();
    const QString current = m_app.audioMixerData().profileId;
    QVERIFY(!current.isEmpty());
    PluginTaskCommand tasks;
    // Something other than the defaults first.
    run(tasks.updateMixerDeckMutedAndVolume(current, 1, true, 20));
    // Every value that is checked later is first moved away from its default; otherwise a reset
    // that did nothing would pass.
    run(tasks.updateMixerKnobMutedAndVolume(current, 0, 3, true, 90));
    run(tasks.updateMixerKnobMonitor(current, 1, 5, true));
    run(tasks.updateMixerProfileMode(current, 1));
    run(tasks.updateMixerProfileOutput(current, 1));
    // The application keeps the mode in memory beside the stored one, and the reset has to bring
    // back both.
    m_app.audioMixerData().mixerMode = 1;

    // This request carries the bare profile id, not a list with the id in entry 21 as the other
    // mixer requests do.
    send(EVENT_PROFILE_MIXER_UPDATE_CONTENT, current);

    QJsonObject content = run(tasks.queryMixerProfileContent(current));
    const QList<AudioMixer::PluginAudioMixerNode> decks = ParserTaskCommand().parserMixerProfileContent(content);
    QCOMPARE(decks.size(), 2);
    for (const AudioMixer::PluginAudioMixerNode& deck : decks) {
        QCOMPARE(deck.volume, 100);
        QVERIFY(!deck.muted);
        // There may be more knobs than six, but the first six are read below, so fewer would go
        // past the end of the list.
        QVERIFY(deck.knobs.size() >= 6);
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(deck.knobs.at(k).volume, 50);
            QVERIFY(!deck.knobs.at(k).muted);
            QVERIFY(!deck.knobs.at(k).monitor);
        }
    }
    QJsonObject mode = run(tasks.queryMixerMode(current));
    QCOMPARE(ParserTaskCommand().parserMixerMode(mode), 0);
    QJsonObject output = run(tasks.queryMixerOutput(current));
    QCOMPARE(ParserTaskCommand().parserMixerOutput(output), 0);
    QCOMPARE(m_app.audioMixerData().mixerMode, 0);
    QCOMPARE(m_app.audioMixerData().deckSelected, 0);
}

void TestHubHandlers::mixerResetAnnouncesTheDefaults()
{
    // The subscriber has to be listening before the reset is sent, since it collects the messages
    // that the reset causes.
    Subscriber actions;
    QVERIFY(actions.start(*m_app.commandServer(),
                          {QStringLiteral("remote.subject.audio.mixer.params"), QStringLiteral("remote.subject.mixer.volume")}));
    send(EVENT_PROFILE_MIXER_UPDATE_CONTENT, m_app.audioMixerData().profileId);
    // 4 + 6 volume notices and their subject messages (1 + 6).
    QTRY_VERIFY_WITH_TIMEOUT(actions.messages.size() >= 21, 5000);
    // The wait above ends as soon as 21 messages are in. This pause lets any surplus arrive, so
    // that the exact counts below would notice it.
    QTest::qWait(30);
    const QList<QJsonObject> volumes = actions.with("method", "NotificationAudioMixerVolumeChanged");
    const QList<QJsonObject> mutes = actions.with("method", "NotificationAudioMixerMuted");
    QCOMPARE(volumes.size(), 6);
    QCOMPARE(mutes.size(), 6);
    // Messages are compared in order of arrival: i = 0 must be knob 3 and i = 5 knob 8, each with
    // volume 50 and not muted.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(volumes.at(i).value("params").toObject(),
                 (QJsonObject{{"part", 0}, {"knob", 3 + i}, {"vol", 50}}));
        QCOMPARE(mutes.at(i).value("params").toObject(),
                 (QJsonObject{{"part", 0}, {"knob", 3 + i}, {"muted", false}}));
    }
    const QList<QJsonObject> mode = actions.with("method", "NotificationAudioMixerModeChanged");
    QCOMPARE(mode.size(), 1);
    QCOMPARE(mode.first().value("params").toObject(), (QJsonObject{{"mode", 0}, {"deck_selected", 0}}));
    QCOMPARE(actions.with("task", "remote.command.subject.message").size(), 7);
}

void TestHubHandlers::groupCloneAndPageIndicatorMessages()
{
    Subscriber actions;
    QVERIFY(actions.start(*m_app.commandServer(), {QStringLiteral("remote.subject.multiaction"),
                                                   QStringLiteral("remote.subject.page.indicator")}));
    send(PLUGIN_TASK_CREATE_PLUGIN, pluginList(kMulti, QStringLiteral("Sys - Multi"), QStringLiteral("widget"), 0, 2));
    const QString source = m_app.rememberedPluginId();
    // Built like the request that a pasted multi-action raises: 100 entries, the source id in 24
    // and the target id in 11.
    QVariantList clone(100);
    clone[24] = source;
    clone[11] = QStringLiteral("clone-target");
    send(PLUGIN_TASK_CREATE_GROUP_PLUGIN, clone);
    QCOMPARE(linesWith(QStringLiteral("PLUGIN_TASK_CREATE_GROUP_PLUGIN result")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(actions.messages.size(), 1, 5000);
    QCOMPARE(actions.messages.first().value("task").toString(), QStringLiteral("remote.command.update.multiaction.list"));
    QCOMPARE(actions.messages.first().value("params").toObject().value("pluginId").toString(),
             QStringLiteral("clone-target"));
    // The source has no steps, but the message must still carry "actions" as an array.
    QVERIFY(actions.messages.first().value("params").toObject().value("actions").isArray());

    QVariantList page(22);
    page[5] = 0;
    page[21] = m_app.profileController()->queryCurrentHotkeyProfileId();
    send(EVENT_PROFILE_WIDGET_PAGE_CHANGED, page);
    // The subscriber's messages are not cleared in between, so the page message is the second one
    // and not the first.
    QTRY_COMPARE_WITH_TIMEOUT(actions.messages.size(), 2, 5000);
    // Entry 5 was sent as 0, and the message reports page 1.
    QCOMPARE(actions.messages.last(), (QJsonObject{{"task", "NotificationPageIndicatorChanged"},
                                                   {"params", QJsonObject{{"page", 1}}}}));
}

void TestHubHandlers::mixerCreateAndSwitchHideTheSwitchWindow()
{
    const QString before = m_app.audioMixerData().profileId;
    RaisedEvents raised(m_app);
    m_app.audioMixerData().modeDeckPreset = false;
    send(EVENT_PROFILE_MIXER_CREATE, QVariantList{{}, {}, QStringLiteral("Podcast")});
    const QString created = m_app.audioMixerData().profileId;
    QVERIFY(created != before);
    // The event may come more than once, so only its arrival is required.
    QTRY_VERIFY_WITH_TIMEOUT(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW) >= 1, 2000);
    // Lets the remaining follow-ups of the creation run out before the record is cleared;
    // otherwise they would be counted for the switch.
    QTest::qWait(30);

    QVariantList data(22);
    data[21] = before;
    raised.events.clear();
    send(EVENT_PROFILE_MIXER_SWITCH, data);
    // The switch takes effect at once, while the hiding of the window follows later.
    QCOMPARE(m_app.audioMixerData().profileId, before);
    QTRY_VERIFY_WITH_TIMEOUT(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW) >= 1, 2000);
    // Late follow-ups must end inside this test, because the next one expects no hide event at
    // all.
    QTest::qWait(50);
}

void TestHubHandlers::mixerDeleteRemovesEffectSettingsEvenWhenItFails()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    // There are effect settings under this id but no mixer profile, so the delete task fails while
    // there is still something to remove.
    const QString ghost = QStringLiteral("no-such-mixer-profile");
    settings->createMicEffect(ghost);
    QVERIFY(settings->isMicEffectExist(ghost));
    QVariantList data(22);
    data[21] = ghost;
    RaisedEvents raised(m_app);
    send(EVENT_PROFILE_MIXER_DELETE, data);
    // The one logged line shows that the delete task did fail, so the next check covers the
    // failure path.
    QCOMPARE(linesWith(QStringLiteral("EVENT_PROFILE_MIXER_DELETE")), 1);
    QVERIFY(!settings->isMicEffectExist(ghost));
    QTest::qWait(30);
    // After a failed delete the switch window is not told to hide; the wait before makes this
    // count of 0 meaningful.
    QCOMPARE(raised.count(EVENT_HIDE_PROFILE_SWITCH_WINDOW), 0);
}

// The test body below comes after this macro. That works because the class declares the slot, so
// the macro needs only the declaration.
ORV_HUB_TEST_MAIN(TestHubHandlers, 0.02)

// Each change that the profile task carried out is reported once, named by
// the title the request holds (third entry); a change that failed is not.
void TestHubHandlers::profileChangesNameTheRequestedTitle()
{
    // Builds a request of 22 entries with the title in entry 2 and the profile id in entry 21, the
    // two that these changes need.
    auto request = [](const QString& title, const QString& profileId) {
        QVariantList l(22);
        l[2] = title;
        l[21] = profileId;
        return l;
    };
    // Read anew on each call, because creating and copying both change the current profile.
    auto current = [this] { return m_app.profileController()->queryCurrentHotkeyProfileId(); };
    send(EVENT_PROFILE_WIDGET_CREATE, request(QStringLiteral("Alpha"), QString()));
    const QString alpha = current();
    send(EVENT_PROFILE_WIDGET_COPY, request(QStringLiteral("Alpha copy"), alpha));
    const QString copy = current();
    QVERIFY(copy != alpha);

    struct Step
    {
        int id;
        QString title;
        QString profileId;
        QString event; // empty: nothing reported
    };
    // The steps run in this order on the same two profiles. The restore asks for "Restored"
    // although the profile was just renamed "Renamed", so the reported name must come from the
    // request and not from the store. The last two name an unknown profile and must report
    // nothing.
    const Step steps[] = {
        {EVENT_PROFILE_WIDGET_UPDATE_TITLE, QStringLiteral("Renamed"), copy, QStringLiteral("HotkeyProfileEdit")},
        {EVENT_PROFILE_WIDGET_RESTORE, QStringLiteral("Restored"), copy, QStringLiteral("HotkeyProfileRestore")},
        {EVENT_PROFILE_WIDGET_DELETE, QStringLiteral("Alpha"), alpha, QStringLiteral("HotkeyProfileDelete")},
        {EVENT_PROFILE_WIDGET_DELETE, QStringLiteral("Gone"), QStringLiteral("no-such-profile"), QString()},
        {EVENT_PROFILE_WIDGET_UPDATE_TITLE, QStringLiteral("Gone"), QStringLiteral("no-such-profile"), QString()},
    };
    // The comparison is limited to these names because other events come along, such as the
    // HotkeyProfileCount that a creation also reports.
    const QStringList reported{"HotkeyProfileCreate", "HotkeyProfileCopy", "HotkeyProfileEdit",
                               "HotkeyProfileRestore", "HotkeyProfileDelete"};
    // Create and copy are checked before the loop, since each step in it clears the recorded
    // events.
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("HotkeyProfileCreate")),
             (QList<QMap<QString, QString>>{{{"Name", "Alpha"}}}));
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("HotkeyProfileCopy")),
             (QList<QMap<QString, QString>>{{{"Name", "Alpha copy"}}}));
    for (const Step& step : steps) {
        m_analytics.events.clear();
        send(step.id, request(step.title, step.profileId));
        QStringList got;
        for (const QString& n : m_analytics.names())
            if (reported.contains(n))
                got << n;
        if (step.event.isEmpty()) {
            QVERIFY2(got.isEmpty(), qPrintable(got.join(u',')));
            continue;
        }
        // Comparing the whole list catches a change that is reported twice as well as one reported
        // under another name.
        QCOMPARE(got, QStringList{step.event});
        QCOMPARE(m_analytics.paramsOf(step.event).first(), (QMap<QString, QString>{{"Name", step.title}}));
    }
}

#include "tst_hub_handlers.moc"
