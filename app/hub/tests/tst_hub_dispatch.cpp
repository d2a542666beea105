// The hub: device layer first, the bootstrap and window events, the timers
// (scaled), the analytics events, and what is ignored.

#include "HubTestSupport.h"

#include <unistd.h>

#include "base/KxVantorAttr.h"
#include "hub/CategoryAnalyticsNames.h"
#include "device/DeviceController.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetTrayIcon.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "StoreWrites.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace HubTest;

namespace {
// The factor behind every lower time bound in this file. With 0.01 a delay of 300 ms is expected
// after about 3 ms and one of 20 000 ms after about 200 ms, so a bound here holds only while the
// application's clock runs at the same scale.
constexpr double kScale = 0.01;
const QString kLink = QStringLiteral("corvalen://package/install/com.orvane.example");

// Walks all widgets rather than the top-level ones, so a tray icon that was replaced but is still
// alive is counted too, wherever it sits. The cast gives null for other widgets, which adds 0.
int trayIcons()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        n += qobject_cast<WidgetTrayIcon*>(w) != nullptr;
    return n;
}
} // namespace

// The cases share one application object, and Qt Test runs the slots in the order they are
// declared, so that order is part of the test. The quit before the main UI must come first, then
// the settings, then the main window, which the later cases use without making it. A case moved
// upwards may find a null window or a hub that is not connected yet.
class TestHubDispatch : public QObject
{
    Q_OBJECT

public:
    // Keeps a reference to the application, so the application must outlive the test object.
    explicit TestHubDispatch(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase();
    void init();

    void softwareScanWrittenIntoTheLogFolder();
    void quitBeforeMainUiReachesNobody();
    void commonSettingsReachTheDealersAlsoWhenTheFileExisted();
    void mainUiConnectsTheHubOnce();
    void trayIconReplaced();
    void exceptionPathQuits();
    void raiseMainWindow_data();
    void raiseMainWindow();
    void consumedAndUnnamedIdsStopEarly_data();
    void consumedAndUnnamedIdsStopEarly();
    void delayedQuitAndSystemInfo_data();
    void delayedQuitAndSystemInfo();
    void hideWindowAtLaunch();
    void analytics_data();
    void analytics();
    void systemInfoRefusedWhileRunning();
    void systemInfoOneHandler_data();
    void systemInfoOneHandler();
    void categoryAnalyticsNames();

private:
    MainController& m_app;
    RaisedEvents m_raised;
    RecordingAnalytics m_analytics;
    RecordingSystemInfo m_systemInfo;
    // Handed to the device controller through KxDeviceDealer::own in initTestCase(). These
    // pointers are kept for looking at and steering the dealers; the test never deletes them.
    RecordingDealer* m_zd77 = nullptr;
    RecordingDealer* m_zd44 = nullptr;
    // Counts runs of the replaced quit route. init() does not clear it, so a case that causes a
    // quit sets it back to 0 itself; otherwise the next exact comparison would be off by the quits
    // left over.
    int m_quits = 0;
};

void TestHubDispatch::initTestCase()
{
    // The recorders and the window set-up are handed over before init(), and the folder that
    // init() leaves in the system-info recorder is checked at the end of this method.
    HubNeighbours n;
    n.analytics = &m_analytics;
    n.systemInfo = &m_systemInfo;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.init();
    m_zd77 = new RecordingDealer;
    m_zd44 = new RecordingDealer;
    m_app.deviceController()->setupDeviceDealer(&m_app, KxDeviceDealer::own(m_zd77), KxDeviceDealer::own(m_zd44));
    // The quit operation is recorded: the real one ends the process's loop.
    QVERIFY(m_app.hasRoute(EVENT_QUIT_AP));
    // The handler captures this test object, so it must not run after the test is gone. A failing
    // QCOMPARE inside returns from the lambda alone, before the count is raised, so a wrong sender
    // also shows up as a missing quit in the calling case.
    m_app.setRoute(EVENT_QUIT_AP, MainController::RouteSender::None, [this](QObject* sender, int, const QVariant&) {
        QCOMPARE(sender, nullptr);
        ++m_quits;
    });
    QCOMPARE(KxVantorAttr::getInstance()->version, QStringLiteral("1.1.2.73"));
    // No cloud marker: the production services.
    QCOMPARE(CloudServiceUrlManager::getCloudType(), CloudAPI::Official);
    // The system description goes to the collection the program handed over.
    // The user's own folder of it, never one name in the shared temporary
    // folder.
    QCOMPARE(m_systemInfo.folder, QDir::tempPath() + QStringLiteral("/orvane-%1/CorvalenAppSystemAndLog").arg(::geteuid()));
}

// Runs before each test function and again before each data row. Without clearing the consume
// sets, the row in which the ZD44 dealer takes 103 would swallow that id in later rows as well.
// The state of the application and the counters of m_systemInfo are left as they are, so cases
// that compare those reset them.
void TestHubDispatch::init()
{
    m_raised.events.clear();
    m_analytics.events.clear();
    m_zd77->offered.clear();
    m_zd44->offered.clear();
    m_zd77->consume.clear();
    m_zd44->consume.clear();
}

void TestHubDispatch::softwareScanWrittenIntoTheLogFolder()
{
    // The callback was stored during initTestCase(); calling it by hand plays the end of the
    // software scan. The file must then hold the same text byte for byte, with nothing added
    // before or after.
    QVERIFY(m_systemInfo.completion);
    m_systemInfo.completion(QStringLiteral("Editor 1.2\nRecorder 3.4\n"));
    QFile file(m_systemInfo.folder + QStringLiteral("/softwares_version.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Editor 1.2\nRecorder 3.4\n"));
}

// Tells raising an event apart from acting on it. The recorder sees the quit once, yet the route's
// counter stays 0, because the application's own events are not led back into the hub before the
// main UI exists. The tray event does arrive, since it is passed straight to eventReceived().
void TestHubDispatch::quitBeforeMainUiReachesNobody()
{
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    QVERIFY(m_app.trayIcon());
    m_app.quitAp();
    QCOMPARE(m_raised.count(EVENT_QUIT_AP), 1);
    QCOMPARE(m_quits, 0);
    // Not even the device layer saw the quit.
    QCOMPARE(m_zd77->offered, QList<int>{EVENT_INIT_TRAY_ICON});
    QVERIFY(m_app.trayIcon());
}

void TestHubDispatch::commonSettingsReachTheDealersAlsoWhenTheFileExisted()
{
    // Creates the file beforehand, so that the event below meets an existing file. The dealers
    // must be told that the settings are ready in that case too.
    CommonSettingController::getInstance()->createCommonSettingsFile();
    QVERIFY(StoreWrites::fileExists(CommonSettingController::commonSettingsFilePath()));
    QCOMPARE(m_app.settings(), nullptr);
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    QCOMPARE(m_app.settings(), CommonSettingController::getInstance());
    // 125 itself first, then 128 for the dealers; the ZD77 dealer is asked first.
    QCOMPARE(m_zd77->offered, (QList<int>{EVENT_INIT_COMMON_SETTING, EVENT_COMMON_SETTING_READY}));
    QCOMPARE(m_zd44->offered, (QList<int>{EVENT_INIT_COMMON_SETTING, EVENT_COMMON_SETTING_READY}));
}

void TestHubDispatch::mainUiConnectsTheHubOnce()
{
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    // Both pointers are kept so that the second event can be shown to reuse the same objects
    // instead of making new ones.
    MainWindow* window = m_app.mainWindow();
    UiController* ui = m_app.uiController();
    QVERIFY(window && ui);
    QVERIFY(window->isVisible());
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("ArgeeBeta")});
    QCOMPARE(m_analytics.events.first().second.value(QStringLiteral("Result")), QStringLiteral("No"));
    QCOMPARE(m_analytics.settings, CommonSettingController::getInstance());

    // A second 100 keeps both and does not connect the hub twice.
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QCOMPARE(m_app.mainWindow(), window);
    QCOMPARE(m_app.uiController(), ui);
    // One raised quit must run the route once. Had the second event connected the hub again, the
    // same signal would arrive twice and the count would be 2.
    m_app.quitAp();
    QCOMPARE(m_quits, 1);
    // The facade's events reach the hub.
    emit ui->eventDidDispatch(ui, EVENT_QUIT_AP, 0);
    QCOMPARE(m_quits, 2);
    m_quits = 0;
}

void TestHubDispatch::trayIconReplaced()
{
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    // Two tray events were handled here, after an earlier case had already made an icon, and still
    // a single one may be alive.
    QCOMPARE(trayIcons(), 1);
    // The tray's quit reaches the hub with the tray as sender.
    m_app.trayIcon()->quitApp();
    // The tray is the sender of this event, but the route is registered with RouteSender::None, so
    // its handler still checks for a null sender.
    QCOMPARE(m_quits, 1);
    m_quits = 0;
}

void TestHubDispatch::exceptionPathQuits()
{
    // No plug-in system yet: only the quit is raised.
    m_app.execeptionHandler();
    // The recorder and the route must agree here: raised once and, now that the main UI exists,
    // also handled once.
    QCOMPARE(m_raised.count(EVENT_QUIT_AP), 1);
    QCOMPARE(m_quits, 1);
    m_quits = 0;
}

void TestHubDispatch::raiseMainWindow_data()
{
    // The payload column is a QVariant because the rows mix strings with an integer. Each row must
    // bring the window up, but just the package link may open the store as well.
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("opensStore");
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("integer from the tray") << QVariant(0) << false;
    QTest::newRow("package link") << QVariant(kLink) << true;
    QTest::newRow("other link") << QVariant(QStringLiteral("corvalen://other/thing")) << false;
}

void TestHubDispatch::raiseMainWindow()
{
    QFETCH(QVariant, payload);
    QFETCH(bool, opensStore);
    // Minimised first, so that the checks below prove a change and not the state left by the
    // previous row.
    m_app.mainWindow()->showMinimized();
    m_app.eventReceived(&m_app, EVENT_RAISE_MAIN_WINDOW, payload);
    QVERIFY(!m_app.mainWindow()->isMinimized());
    QVERIFY(m_app.mainWindow()->isVisible());
    // The recorder holds what the application raises itself, not what is fed to eventReceived().
    // For the package link that is one store event carrying the unchanged payload; for the other
    // three rows there is none.
    QCOMPARE(m_raised.count(EVENT_OPEN_STORE_AND_SELECT_ITEM), opensStore ? 1 : 0);
    if (opensStore)
        QCOMPARE(m_raised.events.last().second, payload);
}

void TestHubDispatch::consumedAndUnnamedIdsStopEarly_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("consumedByZd44");
    // Lists what the second dealer was offered. In each row it is the id itself, since the ZD77
    // dealer, which is asked first, consumes nothing here.
    QTest::addColumn<QList<int>>("zd44Offered");
    QTest::newRow("103 consumed by the device layer")
        << int(EVENT_RAISE_MAIN_WINDOW) << true << QList<int>{EVENT_RAISE_MAIN_WINDOW};
    QTest::newRow("555 unnamed") << 555 << false << QList<int>{555};
    QTest::newRow("562 unnamed") << 562 << false << QList<int>{562};
    QTest::newRow("outside both ranges") << 2100 << false << QList<int>{2100};
    QTest::newRow("61 without its operation yet")
        << int(EVENT_INTERNET_RETRY) << false << QList<int>{EVENT_INTERNET_RETRY};
}

void TestHubDispatch::consumedAndUnnamedIdsStopEarly()
{
    QFETCH(int, id);
    QFETCH(bool, consumedByZd44);
    QFETCH(QList<int>, zd44Offered);
    if (consumedByZd44)
        m_zd44->consume.insert(id);
    // The window is minimised and the payload is a valid package link, so 103 would restore the
    // window and open the store if it got past the device layer. That makes the empty records
    // below meaningful.
    m_app.mainWindow()->showMinimized();
    m_app.eventReceived(&m_app, id, kLink);
    QCOMPARE(m_zd77->offered, QList<int>{id});
    QCOMPARE(m_zd44->offered, zd44Offered);
    QVERIFY(m_raised.events.isEmpty());
    QVERIFY(m_analytics.events.isEmpty());
    QVERIFY(m_app.mainWindow()->isMinimized());
}

void TestHubDispatch::delayedQuitAndSystemInfo_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("payload");
    // Holds the unscaled delay; the test turns it into a lower bound with kScale and a tenth of
    // slack. For 3000 that is 3000 * 0.01 * 0.9 = 27 ms, for 20 000 it is 180 ms.
    QTest::addColumn<int>("delayMs");
    QTest::newRow("1250 quits after 300 ms") << int(EVENT_QUIT_DELAYED) << 0 << 300;
    QTest::newRow("127 with 3 s") << int(EVENT_COLLECT_GA_SYSTEM_INFO) << 3 << 3000;
    QTest::newRow("127 with 0 waits 20 s") << int(EVENT_COLLECT_GA_SYSTEM_INFO) << 0 << 20000;
}

void TestHubDispatch::delayedQuitAndSystemInfo()
{
    QFETCH(int, id);
    QFETCH(int, payload);
    QFETCH(int, delayMs);
    // For the delayed quit both sides must have happened: one raised event plus one run of the
    // route make 2. For the system info one collection is enough.
    auto done = [&] {
        return id == EVENT_QUIT_DELAYED ? m_raised.count(EVENT_QUIT_AP) + m_quits == 2 : m_systemInfo.collected == 1;
    };
    m_systemInfo.collected = 0;
    QElapsedTimer clock;
    clock.start();
    m_app.eventReceived(&m_app, id, payload);
    // The event may only start the timer; work done inside the call itself would fail here.
    QVERIFY(!done());
    // The limit is far above the longest scaled delay of 200 ms, so a busy machine does not fail
    // the case. Being late is tolerated, being early is not.
    QTRY_VERIFY_WITH_TIMEOUT(done(), 10000);
    // Never early (coarse timers may fire 5 % before their time).
    QVERIFY2(clock.elapsed() >= qint64(delayMs * kScale * 0.9), qPrintable(QString::number(clock.elapsed())));
    if (id == EVENT_QUIT_DELAYED)
        QCOMPARE(m_raised.events.last().first, int(EVENT_QUIT_AP));
    m_quits = 0;
}

void TestHubDispatch::hideWindowAtLaunch()
{
    m_app.mainWindow()->showNormal();
    QElapsedTimer clock;
    clock.start();
    m_app.eventReceived(&m_app, EVENT_HIDE_WINDOW_AT_LAUNCH, 0);
    QVERIFY(m_app.mainWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.mainWindow()->isVisible(), 10000);
    // 12 000 ms scaled by 0.01 is 120 ms, and with a tenth of slack the window must have stayed
    // for at least 108 ms.
    QVERIFY(clock.elapsed() >= qint64(12000 * kScale * 0.9));
    // Shows the window again, so that the hidden state does not pass on to the cases after this
    // one.
    m_app.mainWindow()->showNormal();
}

void TestHubDispatch::analytics_data()
{
    using Params = QMap<QString, QString>;
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Params>("params");
    const QString n = QStringLiteral("Name");
    QTest::newRow("78") << int(EVENT_GA_APP_SIDEBAR_MENU) << QVariant("Mixer") << "AppSidebarMenu"
                        << Params{{n, "Mixer"}};
    // The settings menu opens the settings and hands on 78.
    QTest::newRow("51") << int(EVENT_OPEN_SETTINGS) << QVariant(0) << "AppSidebarMenu" << Params{{n, "Settings Menu"}};
    // So do the drawer's import and store entries.
    QTest::newRow("62") << int(EVENT_IMPORT_PACKAGE_MENU) << QVariant("/tmp/packages") << "AppSidebarMenu"
                        << Params{{n, "Import Widget Menu"}};
    QTest::newRow("64") << int(EVENT_OPEN_WIDGET_STORE) << QVariant(0) << "AppSidebarMenu"
                        << Params{{n, "Widget Store Menu"}};
    QTest::newRow("79") << int(EVENT_GA_SETTINGS_SIDEBAR_MENU) << QVariant("Output") << "SettingsSidebarMenu"
                        << Params{{n, "Output"}};
    QTest::newRow("87") << int(EVENT_GA_GUIDE_PAGE) << QVariant("3") << "GuidePage" << Params{{n, "3"}};
    QTest::newRow("91") << int(EVENT_GA_ECO_SYSTEM_INSTALL) << QVariant("obs") << "EcoSystemInstall"
                        << Params{{n, "obs"}};
    QTest::newRow("92") << int(EVENT_GA_CREATE_HOTKEY_FAIL) << QVariant("full") << "CreateHotkeyFail"
                        << Params{{"Result", "full"}};
    // The integer payload has to arrive as the text "12", because the parameters are a map of
    // strings.
    QTest::newRow("93") << int(EVENT_GA_PANEL_PAGE_USAGE) << QVariant(12) << "PanelPageUsage"
                        << Params{{"Count", "12"}};
    QTest::newRow("86") << int(EVENT_GA_GUIDE_SKIP) << QVariant() << "GuideSkip" << Params{};
    QTest::newRow("88") << int(EVENT_GA_FAQ) << QVariant() << "FAQ" << Params{};
    QTest::newRow("89") << int(EVENT_GA_OPEN_ROUTING_TABLE) << QVariant() << "OpenRoutingTable" << Params{};
    // The payload "x" appears nowhere in the expected parameters: this id reports the fixed name
    // "Backup".
    QTest::newRow("346") << int(SETTING_EVENT_GA_BACKUP) << QVariant("x") << "BackupRecovery" << Params{{n, "Backup"}};
    // No device yet: the digest of the empty serial number; the payload is not read.
    QTest::newRow("90") << int(EVENT_GA_CHANGE_PAGE_POS) << QVariant("ignored") << "ChangePagePos"
                        << Params{{"Count", "d41d8cd98f00b204e9800998ecf8427e"}};
}

void TestHubDispatch::analytics()
{
    using Params = QMap<QString, QString>;
    QFETCH(int, id);
    QFETCH(QVariant, payload);
    QFETCH(QString, name);
    // The alias is needed for this macro: the comma in QMap<QString, QString> would split its
    // arguments.
    QFETCH(Params, params);
    m_app.eventReceived(&m_app, id, payload);
    // Exactly one event, so an id that also opens a page or hands on another id must not report
    // twice.
    QCOMPARE(m_analytics.events.size(), 1);
    QCOMPARE(m_analytics.events.first().first, name);
    QCOMPARE(m_analytics.events.first().second, params);
}

void TestHubDispatch::systemInfoRefusedWhileRunning()
{
    m_systemInfo.collected = 0;
    // Cleared so that the check below can tell whether the refused call hooked a handler in spite
    // of the running collection.
    m_systemInfo.done = nullptr;
    m_systemInfo.running = true;
    // Qt Test fails the case if this exact warning does not appear, so the line also checks that
    // the refusal is reported.
    QTest::ignoreMessage(QtWarningMsg, "[MainController][collectGaSystemInfo][m_SysInfo is still running]");
    m_app.collectGaSystemInfo();
    m_systemInfo.running = false;
    QCOMPARE(m_systemInfo.collected, 0);
    QVERIFY(!m_systemInfo.done);
    QVERIFY(m_analytics.events.isEmpty());
}

void TestHubDispatch::systemInfoOneHandler_data()
{
    QTest::addColumn<bool>("consent");
    QTest::newRow("consent") << true;
    QTest::newRow("no consent") << false;
}

void TestHubDispatch::systemInfoOneHandler()
{
    QFETCH(bool, consent);
    CommonSettingController::getInstance()->setUserGa(consent);
    m_systemInfo.collected = m_systemInfo.collectAllCount = m_systemInfo.scans = 0;
    m_systemInfo.gaSystemInfo = {{QStringLiteral("Platform"), QStringLiteral("macOS Platform")}};
    // Three runs expose handlers that pile up. If each call added one without dropping the last,
    // the second notice would run two handlers and the count would be 1 + 2 = 3 instead of 2.
    for (int run = 1; run <= 3; ++run) {
        m_app.collectGaSystemInfo();
        QCOMPARE(m_systemInfo.collected, run);
        QVERIFY(m_systemInfo.done);
        // One done notice reaches one handler, however often it was hooked.
        m_systemInfo.done();
        QCOMPARE(m_systemInfo.collectAllCount, run);
        QCOMPARE(m_systemInfo.scans, run);
        // The record is not cleared between the runs, so it grows with them. Without consent
        // nothing is reported, although the collection and the software scan go on as before.
        QCOMPARE(m_analytics.names().count(QStringLiteral("SystemInfo")), consent ? run : 0);
    }
    if (consent)
        QCOMPARE(m_analytics.paramsOf(QStringLiteral("SystemInfo")).last(), m_systemInfo.gaSystemInfo);
    CommonSettingController::getInstance()->setUserGa(false);
}

void TestHubDispatch::categoryAnalyticsNames()
{
    // A known id gives its display name and an unknown one comes back unchanged. The match is
    // case-sensitive: "Twitch" with a capital letter counts as unknown.
    QCOMPARE(CategoryAnalyticsNames::lookup(QStringLiteral("com.orvane.twitch.viewer")),
             QStringLiteral("Twitch Viewer Count"));
    QCOMPARE(CategoryAnalyticsNames::lookup(QStringLiteral("com.orvane.optivo.eptz")), QStringLiteral("Optivo ePTZ"));
    QCOMPARE(CategoryAnalyticsNames::lookup(QStringLiteral("com.example.unknown")),
             QStringLiteral("com.example.unknown"));
    QCOMPARE(CategoryAnalyticsNames::lookup(QStringLiteral("com.orvane.Twitch.viewer")),
             QStringLiteral("com.orvane.Twitch.viewer"));
    QCOMPARE(CategoryAnalyticsNames::table().size(), 71);
    // Looking up an unknown id must not add it to the table, as operator[] of a Qt map would.
    // Hence the size is compared before and after.
    CategoryAnalyticsNames::lookup(QStringLiteral("com.example.other"));
    QCOMPARE(CategoryAnalyticsNames::table().size(), 71);
}

ORV_HUB_TEST_MAIN(TestHubDispatch, kScale)

#include "tst_hub_dispatch.moc"
