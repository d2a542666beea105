// The connection set-up of the application object with controllers on the
// virtual bus: the ZD77's pages, profiles and services once per run, the
// steps that come again at every connection, the touch vendor kept per serial
// number and the reports that change nothing.

#include "HubTestSupport.h"

#include "base/DeviceInfo.h"
#include "device/DeviceController.h"
#include "device/LedSetting.h"
#include "device/Zd77Dealer.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <array>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBSETUP0077");

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "orv.hub")
        g_log << text;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

int loggedCount(const QString& part)
{
    int n = 0;
    for (const QString& line : std::as_const(g_log))
        n += line.contains(part);
    return n;
}

// The firmware this application was built for, with the given touch vendor.
void setTargets(const ZdSim::ControllerPtr& c, int vendor)
{
    QByteArray v = c->versionAnswer();
    const std::array<std::array<int, 4>, 4> parts{{{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}}};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(parts[p][i]);
    v[19] = char(165);
    v[20] = char(vendor);
    c->setVersionAnswer(v);
}

} // namespace

class TestHubConnect : public QObject
{
    Q_OBJECT

public:
    explicit TestHubConnect(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase();
    void zd77SetUpRunsOncePerRun();
    void reportsThatChangeNothing();
    void touchPoint_data();
    void touchPoint();
    void resyncsRunOnWorkerAndSendOnGuiThread();
    void volumeCheck();
    void dashboardColorFollowsMode_data();
    void dashboardColorFollowsMode();
    void resyncWithoutZd77LogsAndSendsNothing();

private:
    void plugAndWait(int vendor);
    void holdVolumeCheck()
    {
        QTimer* timer = m_app.volumeCheckTimer();
        if (!timer || !timer->isActive())
            return;
        m_heldTimer = timer;
        m_heldInterval = timer->interval();
        timer->stop();
    }
    RecordingPage* page(int id) { return dynamic_cast<RecordingPage*>(m_app.getWidgetById(id)); }

    MainController& m_app;
    RaisedEvents m_raised;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    QPointer<QTimer> m_heldTimer;
    int m_heldInterval = 0;
};

void TestHubConnect::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
    g_previous = qInstallMessageHandler(capture);
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    ZdSim::Bus::instance().reset();
    // Opened by id: the test decides when a controller is opened.
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
}

void TestHubConnect::plugAndWait(int vendor)
{
    g_log.clear();
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77")), vendor);
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    // The open result 250 reaches the hub's connection set-up.
    m_app.openDeviceByThread(id);
    // The volume check's timer is held still as soon as it appears, so that
    // its passes (which fail here: the virtual controller's volumes cannot be
    // read) are run by the test alone.
    QTRY_VERIFY_WITH_TIMEOUT((holdVolumeCheck(), loggedCount(QStringLiteral("TOUCH Vendor Id")) > 0), 20000);
    holdVolumeCheck();
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->isDeviceConnected(), 5000);
}

void TestHubConnect::zd77SetUpRunsOncePerRun()
{
    plugAndWait(0x57);
    RecordingPage* panel = page(MainWindow::PAGE_ZD77_PANEL);
    QVERIFY(panel);
    QVERIFY(panel->calls.contains(QStringLiteral("setTouchEffect(1)"))
            || panel->calls.contains(QStringLiteral("setTouchEffect(0)")));
    QCOMPARE(m_analytics.names().count(QStringLiteral("TouchEffects")), 1);
    QVERIFY(m_app.commandServer() && m_app.commandServer()->listeningPort() > 0);
    KxProfileController* profile = m_app.profileController();
    QVERIFY(profile);
    // The serial number as the device layer reads it.
    const QString serial = m_app.deviceInfo().serialNumber;
    QVERIFY(serial.startsWith(kSerial));
    QCOMPARE(m_analytics.clientIds, QStringList{serial});
    QCOMPARE(m_analytics.targets, QList<int>{0});
    QCOMPARE(m_raised.count(EVENT_COLLECT_GA_SYSTEM_INFO), 1);
    QTimer* timer = m_app.volumeCheckTimer();
    QVERIFY(timer && timer == m_heldTimer && !timer->isSingleShot() && !timer->parent());
    QCOMPARE(qint64(m_heldInterval), OrvClock::scaled(MainController::kVolumeCheckIntervalMs));
    QCOMPARE(CommonSettingController::getInstance()->getTouchType(serial), QStringLiteral("57"));
    // Steps in order: versions, the upgrade decision, then the device push.
    const int software = g_log.indexOf(QRegularExpression(QStringLiteral("^Software Version.*")));
    const int vendor = g_log.indexOf(QRegularExpression(QStringLiteral("^TOUCH Vendor Id.*")));
    QVERIFY(software >= 0 && vendor > software);
    QCOMPARE(loggedCount(QStringLiteral("H/W need to upgrade first")), 0);

    // Unplug and replug with vendor "0": no second page or profile set-up,
    // no second timer; the versions come again with the stored vendor.
    const int setups = panel->calls.size();
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    plugAndWait(0);
    QCOMPARE(m_app.deviceInfo().touchVid, QStringLiteral("57"));
    QCOMPARE(CommonSettingController::getInstance()->getTouchType(serial), QStringLiteral("57"));
    QCOMPARE(page(MainWindow::PAGE_ZD77_PANEL), panel);
    QCOMPARE(m_analytics.names().count(QStringLiteral("TouchEffects")), 1);
    QCOMPARE(m_app.profileController(), profile);
    QCOMPARE(m_app.volumeCheckTimer(), timer);
    QCOMPARE(m_raised.count(EVENT_COLLECT_GA_SYSTEM_INFO), 2);
    QCOMPARE(loggedCount(QStringLiteral("Software Version")), 1);
    QVERIFY(panel->calls.size() >= setups);
    QCOMPARE(m_analytics.clientIds.size(), 2);
}

void TestHubConnect::reportsThatChangeNothing()
{
    const QString current = m_app.deviceController()->getCurrentDeviceId();
    g_log.clear();
    m_app.singleDeviceConnectSucceeded(QVariant(QVariantMap()));
    QCOMPARE(loggedCount(QStringLiteral("no device connected")), 1);
    QCOMPARE(m_app.deviceController()->getCurrentDeviceId(), current);
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    m_app.deviceListFound(QVariant());
    QVERIFY(m_app.deviceController()->isDeviceConnected());
}

void TestHubConnect::touchPoint_data()
{
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("call");
    QTest::newRow("x and y") << QVariant(QVariantList{1.5, 2.5}) << QStringLiteral("triggerTouchEffect(1.5,2.5)");
    QTest::newRow("x only") << QVariant(QVariantList{3.0}) << QStringLiteral("triggerTouchEffect(3,0)");
    QTest::newRow("no list") << QVariant() << QStringLiteral("triggerTouchEffect(0,0)");
}

void TestHubConnect::touchPoint()
{
    QFETCH(QVariant, data);
    QFETCH(QString, call);
    RecordingPage* panel = page(MainWindow::PAGE_ZD77_PANEL);
    QVERIFY(panel);
    panel->calls.clear();
    m_app.triggerTouchEffect(data);
    QCOMPARE(panel->calls, QStringList{call});
}

// Knob enable and disable writes the controller received.
static int knobSwitches(int on)
{
    const QByteArray head = TestSupport::bytes({0x01, 0x10, 0x1D, 0x01, on ? 0x00 : 0x01}, 5);
    int n = 0;
    for (const QByteArray& w : TestSupport::featureWrites())
        n += w.startsWith(head);
    return n;
}

void TestHubConnect::resyncsRunOnWorkerAndSendOnGuiThread()
{
    if (!m_app.deviceController()->isDeviceConnected())
        plugAndWait(0x57);
    auto* zd77 = dynamic_cast<Zd77Dealer*>(m_app.deviceController()->getKxDeviceDealer());
    QVERIFY(zd77);
    AudioMixerData& mixer = m_app.audioMixerData();
    QTRY_VERIFY_WITH_TIMEOUT(!mixer.deckSyncRunning && !mixer.pluginMutingRunning, 5000);

    // The device re-sync: the dealer disables the knobs and arms the worker;
    // the hub's routine re-sends the state and enables the knobs again.
    ZdSim::Bus::instance().clearLog();
    zd77->startKnobChangeAudioMixerModeDeckDeviceSyncWorkaround(mixer);
    QTRY_VERIFY_WITH_TIMEOUT(!mixer.deckSyncRunning, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(knobSwitches(1), 1, 5000);
    QCOMPARE(knobSwitches(0), 1);

    // The muting re-sync clears its flag and a later arming starts again.
    zd77->startZd77PluginMutingWorkaround(mixer);
    QTRY_VERIFY_WITH_TIMEOUT(!mixer.pluginMutingRunning, 5000);
    zd77->startZd77PluginMutingWorkaround(mixer);
    QTRY_VERIFY_WITH_TIMEOUT(!mixer.pluginMutingRunning, 5000);
    QCOMPARE(loggedCount(QStringLiteral("zd77->")), 0);
}

void TestHubConnect::volumeCheck()
{
    DeviceController* device = m_app.deviceController();
    CommonSettingController* settings = CommonSettingController::getInstance();
    QPointer<QTimer> timer = m_app.volumeCheckTimer();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    unsigned char hp = 0;
    unsigned char lo = 0;
    QCOMPARE(device->getHeadphoneVolume(hp), 0);
    QCOMPARE(device->getLineOutVolume(lo), 0);

    // Stored 5 * step + 4 is the controller's step: nothing is corrected and
    // the check ends with its two finish lines.
    settings->setHeadphonesVolume(hp * 5 + 4);
    settings->setLineoutVolume(lo * 5 + 4);
    g_log.clear();
    m_app.onCheckHeadphoneLineoutVolume();
    QCOMPARE(loggedCount(QStringLiteral("Volume 1-2")), 0);
    QCOMPARE(loggedCount(QStringLiteral("Fail")), 0);
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume Finish %1").arg(hp * 5 + 4)), 1);
    QCOMPARE(loggedCount(QStringLiteral("Lineout Volume Finish %1").arg(lo * 5 + 4)), 1);
    QVERIFY(!m_app.volumeCheckTimer());
    QTRY_VERIFY_WITH_TIMEOUT(!timer, 5000);

    // A new connection starts a new check. A headphone step that is not the
    // stored volume's is corrected and the pass fails.
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    settings->setHeadphonesVolume(50);
    settings->setLineoutVolume(30);
    plugAndWait(0x57);
    timer = m_app.volumeCheckTimer();
    QVERIFY(timer && timer == m_heldTimer);
    // The set-up queues the stored volumes; wait until the controller has them.
    QTRY_VERIFY_WITH_TIMEOUT(
        device->getHeadphoneVolume(hp) == 0 && hp == 10 && device->getLineOutVolume(lo) == 0 && lo == 6, 5000);
    const int other = 75;
    settings->setHeadphonesVolume(other);
    g_log.clear();
    m_app.onCheckHeadphoneLineoutVolume();
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume 1-2 %1").arg(other)), 1);
    QCOMPARE(loggedCount(QStringLiteral("Lineout Volume 1-2")), 0);
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume Fail ZD77 Current Volume 10; User Volume 15")), 1);
    QCOMPARE(loggedCount(QStringLiteral("Finish")), 0);

    // Without a device every read fails: a failed read is not compared and
    // corrects nothing, the pass fails, and the check ends once the failures
    // pass thirty over the object's life.
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    unsigned char unset = 7;
    QCOMPARE(device->getHeadphoneVolume(unset), -1);
    QCOMPARE(int(unset), 7);
    settings->setHeadphonesVolume(57);
    settings->setLineoutVolume(4);
    g_log.clear();
    int passes = 0;
    while (m_app.volumeCheckTimer() && passes < 40) {
        m_app.onCheckHeadphoneLineoutVolume();
        ++passes;
    }
    QVERIFY(timer);
    QVERIFY(!m_app.volumeCheckTimer());
    QVERIFY(passes >= 1 && passes < 30);
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume Fail ZD77 Current Volume -1; User Volume 11")), passes);
    QCOMPARE(loggedCount(QStringLiteral("Lineout Volume Fail ZD77 Current Volume -1; User Volume 0")), passes);
    QCOMPARE(loggedCount(QStringLiteral("Volume 1-2")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!timer, 5000);
}

void TestHubConnect::dashboardColorFollowsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("audience");
    QTest::addColumn<bool>("shown");
    QTest::newRow("single mix") << 0 << false << true;
    QTest::newRow("dual mix") << 1 << true << true;
    QTest::newRow("unknown mode") << 2 << false << false;
}

void TestHubConnect::dashboardColorFollowsMode()
{
    QFETCH(int, mode);
    QFETCH(bool, audience);
    QFETCH(bool, shown);
    if (!m_app.deviceController()->isDeviceConnected())
        plugAndWait(0x57);
    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setKnobAudienceColor(QStringLiteral("#a1b2c3"));
    LedSetting knob(LedSetting::SECTION_KNOB);
    knob.fromString(settings->getLedSetting(CommonSettingController::LED_KNOB));
    QVERIFY(knob.getColor().name() != QStringLiteral("#a1b2c3"));
    RecordingPage* panel = page(MainWindow::PAGE_ZD77_PANEL);
    QVERIFY(panel);
    QTest::qWait(50);
    panel->calls.clear();
    const int before = m_app.audioMixerData().mixerMode;
    m_app.audioMixerData().mixerMode = mode;
    m_app.doSetupMixerDashboardColor();
    m_app.audioMixerData().mixerMode = before;
    const QString colour = audience ? QStringLiteral("#a1b2c3") : knob.getColor().name();
    const QStringList calls = panel->calls.filter(QStringLiteral("setupMixerDashboardColor"));
    QCOMPARE(calls, shown ? QStringList{QStringLiteral("setupMixerDashboardColor(%1)").arg(colour)} : QStringList{});
}

void TestHubConnect::resyncWithoutZd77LogsAndSendsNothing()
{
    if (m_app.deviceController()->isDeviceConnected()) {
        ZdSim::Bus::instance().unplug(kSerial);
        m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    }
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    QVERIFY(!dynamic_cast<Zd77Dealer*>(m_app.deviceController()->getKxDeviceDealer()));
    AudioMixerData& mixer = m_app.audioMixerData();
    g_log.clear();
    mixer.deckSyncCountdown = 0;
    mixer.deckSyncRunning = true;
    m_app.doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround();
    QVERIFY(!mixer.deckSyncRunning);
    mixer.pluginMutingCountdown = 0;
    mixer.pluginMutingRunning = true;
    m_app.doZd77PluginMutingWorkaround();
    QVERIFY(!mixer.pluginMutingRunning);
    // The dealer call is handed to the event loop, not made in place.
    QCOMPARE(loggedCount(QStringLiteral("zd77->")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedCount(QStringLiteral("zd77->ZD77KnobChangeAudioMixerModeDeckDeviceSync(m_audioMixerData)")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(loggedCount(QStringLiteral("zd77->ZD77PluginMuting(m_audioMixerData)")), 1, 5000);
}

ORV_HUB_TEST_MAIN(TestHubConnect, 0.01)

#include "tst_hub_connect.moc"
