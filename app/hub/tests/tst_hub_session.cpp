// The application object with a ZD77 on the virtual bus and the desktop
// session: sleep and wake from logind's PrepareForSleep on the private test
// bus, tool-tip notices, and the main window's resize and close.

#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/OpenDeviceThread.h"
#include "hub/AppEntry.h"
#include "profiles/profileservices/HotkeyProfileController.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetTrayIcon.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "widgets/OrvTooltipButton.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "OrvSleepWatcher.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using namespace HubTest;

namespace {

// Puts the application object through sleep, tool-tip, resize and close events with one simulated
// device attached, and checks the traces they leave in three recorders: usage events,
// device-connected notices and profile switch requests. initTestCase wires the recorders, builds
// the store, window and tray icon and opens the device once; the later slots share all of that and
// run in declaration order. sleepAndWake comes first because it expects the recorders to be empty,
// and the close rows come last because they end the application's event loop.
const QString kSerial = QStringLiteral("SLEEP0000077");

// Sends PrepareForSleep as logind does, from a connection owning its name.
class FakeLogind
{
public:
    // The connection has a name of its own, so it stays apart from the default session connection.
    // Ready means both that the bus was reached and that the service name was granted; if another
    // owner holds the name, registerService fails and isReady() is false.
    explicit FakeLogind(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("orv.test.hub.fakelogind")))
    {
        m_ready = m_bus.isConnected() && m_bus.registerService(QLatin1String(OrvSleepWatcher::kService));
    }
    // Drops the named connection from QtDBus's registry; the underlying link closes when m_bus,
    // the last reference here, is destroyed.
    ~FakeLogind() { QDBusConnection::disconnectFromBus(m_bus.name()); }
    bool isReady() const { return m_ready; }
    // The argument is true just before the system sleeps and false once it has resumed.
    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(OrvSleepWatcher::kPath),
                                                         QLatin1String(OrvSleepWatcher::kInterface),
                                                         QLatin1String(OrvSleepWatcher::kSignal));
        signal << sleeping;
        // A signal has no reply, so this returns before any receiver has seen it. Callers must run
        // the event loop before they look at the effect.
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_ready = false;
};

} // namespace

class TestHubSession : public QObject
{
    Q_OBJECT

public:
    // The application object is borrowed: it is built before the test object and has to outlive
    // it.
    explicit TestHubSession(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void sleepAndWake();
    void sleepAgainBeforeTheWakeSetUp();
    void tooltipShownTwiceGivesOneEvent();
    void resizeStoresTheHeight();
    void anotherWindowIsIgnored();
    void closeMinimisesThenQuits_data();
    void closeMinimisesThenQuits();

private:
    int switchesTo(const QString& id) const;
    MainController& m_app;
    // The application gets the address of this recorder in initTestCase, so it must stay in place
    // while the application can still report.
    RecordingAnalytics m_analytics;
    // Created on the main window and not deleted here.
    RecordingDrawer* m_drawer = nullptr;
    QList<QVariant> m_connected;    // data of each 250
    QList<QVariantList> m_switches; // each 554's request
};

// Runs once before the other slots. If a check fails here, Qt Test runs none of them, so they may
// rely on the window, the tray icon and the open device without testing for them again.
void TestHubSession::initTestCase()
{
    // The recorder is handed over before init(), so that usage events go to it from the start.
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    QVERIFY(m_app.mainWindow() && m_app.uiController() && m_app.trayIcon());
    m_drawer = new RecordingDrawer(m_app.mainWindow());
    m_app.uiController()->setupWidgetDrawer(m_drawer, 0, QString());

    // Connected notices are taken from the application's own routing, which makes the repeated
    // set-up after a wake visible as one more entry in m_connected.
    m_app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::Received,
                   [this](QObject*, int, const QVariant& data) { m_connected << data; });
    // Switch requests are watched as they leave the application. Data that is not a list becomes
    // an empty list here, which switchesTo() then rejects as malformed.
    connect(&m_app, &MainController::eventDidDispatch, this, [this](QObject*, int id, const QVariant& data) {
        if (id == EVENT_PROFILE_WIDGET_SWITCH)
            m_switches << data.toList();
    });

    ZdSim::Bus::instance().reset();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    // The manager finds a plugged device some time after plug() returns, so the list is polled; 0
    // is the success result of getDeviceList.
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(id), 5000);
    DeviceController* device = m_app.deviceController();
    device->setDeviceManager(manager);
    OpenDeviceThread* thread = device->getOpenDeviceThread(id);
    QVERIFY(thread);
    // Set with |= below, so that a later event of another kind cannot clear it again.
    bool opened = false;
    connect(thread, &OpenDeviceThread::eventDidDispatch, this,
            [&opened](QObject*, int eventId, const QVariant&) { opened |= eventId == DEVICE_EVENT_DEVICE_CONNECTED; });
    // The thread object deletes itself after it has finished, so the pointer must not be used past
    // the wait below.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(opened, 20000);
    // The interface is created only after the thread has announced the device as connected.
    device->createDeviceInterface(id, QStringLiteral("ZD77"), &m_app);
    QVERIFY(device->isDeviceConnected());
    QCOMPARE(m_app.getDeviceSN(), kSerial);
    QTest::qWait(300); // the set-up writes of the sub-interfaces settle
}

// Counts the recorded requests that name this profile and have the expected shape. A malformed
// request is not counted, so comparing the result with 1 checks the shape as well. With an empty
// id, entry 21 must still be a non-null value that reads as an empty text.
int TestHubSession::switchesTo(const QString& id) const
{
    int n = 0;
    for (const QVariantList& request : m_switches) {
        // 100 entries, all null but entry 21.
        bool wellFormed = request.size() == 100;
        // Entry 21 must be set and the others null: at i = 20 the left side is false, so the entry
        // has to be null; at i = 21 it is true, so it has to be non-null. The first mismatch ends
        // the loop.
        for (int i = 0; wellFormed && i < request.size(); ++i)
            wellFormed = (i == 21) == !request.at(i).isNull();
        n += wellFormed && request.at(21).toString() == id;
    }
    return n;
}

// Covers the whole path from the bus signal through the watcher to the application. The stray wake
// is sent first, while m_switches and m_connected are still empty from the set-up.
void TestHubSession::sleepAndWake()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        QSKIP("no private bus (run through scripts/test.sh)");
    // The watcher listens on the system bus. The variable has to point to the private bus before
    // start() connects, or the signals sent here would not reach it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    FakeLogind logind(address);
    QVERIFY(logind.isReady());
    OrvSleepWatcher watcher;
    // Connected before start(), so that no signal can arrive without a receiver.
    AppEntry::connectSleepWatcher(watcher, m_app);
    QVERIFY(watcher.start());
    // The usage events identify the device by this digest of its serial number: 16 bytes, written
    // as 32 hex digits.
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(kSerial.toUtf8(), QCryptographicHash::Md5).toHex());
    const QString dummy = QString::fromLatin1(HotkeyProfileController::kDummyProfileId);
    m_analytics.events.clear();

    // A wake without a sleep does nothing, now or 12 000 ms (scaled) later.
    logind.prepareForSleep(false);
    // A fixed wait, because a polled check for an empty list would succeed at once and prove
    // nothing.
    QTest::qWait(200);
    QVERIFY(m_switches.isEmpty());
    QVERIFY(m_connected.isEmpty());
    QVERIFY(m_analytics.events.isEmpty());

    // Two sleep notices: one switch to the dummy profile, one usage event.
    logind.prepareForSleep(true);
    logind.prepareForSleep(true);
    QTRY_VERIFY(m_app.isAsleep());
    QTRY_COMPARE(m_switches.size(), 1);
    QTRY_COMPARE(m_analytics.names(), QStringList{QStringLiteral("SystemSleep")});
    // The second notice adds nothing.
    QTest::qWait(100);
    QCOMPARE(m_switches.size(), 1);
    QCOMPARE(switchesTo(dummy), 1);
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("SystemSleep")});
    QCOMPARE(m_analytics.events.first().second, (QMap<QString, QString>{{QStringLiteral("Name"), md5}}));

    // Wake: the current profile (none without a profile service) at once,
    // the device set up again 12 000 ms (scaled) later.
    int connectedAtSwitch = -1;
    // Notes how many connected notices had arrived when the switch went out. The start value -1
    // tells "no switch seen" from 0, which proves that the switch came before the set-up.
    auto at = connect(&m_app, &MainController::eventDidDispatch, this, [&](QObject*, int id, const QVariant&) {
        if (id == EVENT_PROFILE_WIDGET_SWITCH)
            connectedAtSwitch = int(m_connected.size());
    });
    logind.prepareForSleep(false);
    QTRY_COMPARE(m_switches.size(), 2);
    // The lambda refers to a local variable, so the connection must end before this function does.
    disconnect(at);
    QCOMPARE(connectedAtSwitch, 0);
    QCOMPARE(switchesTo(QString()), 1);
    // QTRY_COMPARE gives up after 5 s, so this relies on the shortened delay.
    QTRY_COMPARE(m_connected.size(), 1);
    QCOMPARE(m_connected.first(), m_app.deviceController()->getDeviceDataVariantForm());
    QCOMPARE(m_analytics.names(), (QStringList{QStringLiteral("SystemSleep"), QStringLiteral("SystemWakeup")}));
    QCOMPARE(m_analytics.events.last().second, (QMap<QString, QString>{{QStringLiteral("Name"), md5}}));
    QCOMPARE(md5.size(), 32);
    QVERIFY(!m_app.isAsleep());
}

// Calls the application directly, without the bus, so it also works when sleepAndWake was skipped.
// The first wake still yields its set-up although the system is asleep again; the second wake adds
// another, which takes the count from 1 to 2 and leaves the application awake.
void TestHubSession::sleepAgainBeforeTheWakeSetUp()
{
    // The set-up after a wake is not cancelled by a sleep that comes first.
    m_connected.clear();
    m_app.notifySystemSleep();
    m_app.notifySystemWakeUp();
    m_app.notifySystemSleep();
    QVERIFY(m_app.isAsleep());
    QTRY_COMPARE(m_connected.size(), 1);
    // Gives a surplus set-up time to arrive before the count is read again.
    QTest::qWait(50);
    QCOMPARE(m_connected.size(), 1);
    m_app.notifySystemWakeUp();
    QTRY_COMPARE(m_connected.size(), 2);
}

// The event's name comes from the button's gaV4Lab property, not from the tip text. Two tips
// without a Leave between them count as one; after the Leave the next tip counts again.
void TestHubSession::tooltipShownTwiceGivesOneEvent()
{
    OrvTooltipButton button(m_app.mainWindow());
    button.setProperty("gaV4Lab", QStringLiteral("LAB_TIP_AUDIO_ROUTING_TABLE_EFFECTS"));
    button.setToolTip(QStringLiteral("tip"));
    m_analytics.events.clear();
    for (int i = 0; i < 2; ++i) {
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(&button, &tip);
    }
    // Delivers whatever is still posted to the application, so that a second event would already
    // be in the count.
    QCoreApplication::sendPostedEvents(&m_app);
    QTRY_COMPARE(m_analytics.events.size(), 1);
    QCOMPARE(m_analytics.events.first().first, QStringLiteral("Tooltip"));
    QCOMPARE(m_analytics.events.first().second,
             (QMap<QString, QString>{{QStringLiteral("Name"), QStringLiteral("LAB_TIP_AUDIO_ROUTING_TABLE_EFFECTS")}}));

    // Leaving the button re-arms it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&button, &tip);
    QTRY_COMPARE(m_analytics.events.size(), 2);
}

void TestHubSession::resizeStoresTheHeight()
{
    MainWindow* window = m_app.mainWindow();
    m_drawer->calls.clear();
    // The width is kept, so only the height changes. The drawer is then checked without a further
    // wait: it must have been told by the time the stored height reads 700.
    window->resize(window->width(), 700);
    QTRY_COMPARE(CommonSettingController::getInstance()->getWindowHeight(), 700);
    QVERIFY2(m_drawer->calls.contains(QStringLiteral("updateDrawerHeight(700)")),
             qPrintable(m_drawer->calls.join('|')));
}

// The application filters the events of a window that is not its main window. Close type 1 would
// make it quit if it took that window for its own, and 333 is a height that no other slot sets.
void TestHubSession::anotherWindowIsIgnored()
{
    CommonSettingController::getInstance()->setCloseWindowType(1);
    QWidget other;
    other.installEventFilter(&m_app);
    other.show();
    other.resize(300, 333);
    other.close();
    QCoreApplication::processEvents();
    QVERIFY(m_app.trayIcon()); // no quit
    QVERIFY(CommonSettingController::getInstance()->getWindowHeight() != 333);
    QVERIFY(!m_app.mainWindow()->isMinimized());
}

void TestHubSession::closeMinimisesThenQuits_data()
{
    QTest::addColumn<int>("closeType");
    QTest::addColumn<bool>("minimisedFirst");
    // Setting 1 quits at once; setting 0 minimises first, and a close while
    // minimised quits.
    QTest::newRow("quit at once") << 1 << false;
    QTest::newRow("minimise first") << 0 << true;
}

// Each row goes all the way to the end of the event loop, so each one has to restore the window
// and the tray icon first.
void TestHubSession::closeMinimisesThenQuits()
{
    QFETCH(int, closeType);
    QFETCH(bool, minimisedFirst);
    CommonSettingController::getInstance()->setCloseWindowType(closeType);
    MainWindow* window = m_app.mainWindow();
    window->showNormal();
    // The row before has quit and thereby removed the tray icon; this event creates it again.
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    QVERIFY(m_app.trayIcon());

    window->close();
    QCOMPARE(window->isMinimized(), minimisedFirst);
    if (minimisedFirst) {
        QVERIFY(window->isMinimized());
        QVERIFY(m_app.trayIcon());
        window->close();
    }
    // Quitting: the tray icon goes at once, the loop ends 3000 ms (scaled) later.
    QCOMPARE(m_app.trayIcon(), nullptr);
    // Without this, a quit that never comes would hang the test in exec(). After 20 real seconds
    // the loop ends with 99, which fails the comparison with 0.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &m_app, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    QCOMPARE(m_app.exec(), 0);
}

// The second argument shortens the application's delays: 12 000 ms become 12 ms and 3000 ms become
// 3 ms. The fixed waits above are chosen to be longer than that.
ORV_HUB_TEST_MAIN(TestHubSession, 0.001)

#include "tst_hub_session.moc"
