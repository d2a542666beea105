// The connection set-up of the application object with controllers on the
// virtual bus: the ZD77's pages, profiles and services once per run, the
// steps that come again at every connection, the touch vendor kept per serial
// number and the reports that change nothing.

#include "HubTestSupport.h"

#include "base/DeviceInfo.h"
#include "device/DeviceController.h"
#include "device/LedSetting.h"
#include "device/OpenDeviceThread.h"
#include "device/Zd77Dealer.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "CloudAccountRecords.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimSettings.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <array>
#include <optional>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBSETUP0077");

QStringList g_log;
QtMessageHandler g_previous = nullptr;

// The profile tasks run, when (on the test's clock) and whether on the GUI
// thread.
struct Task
{
    QString name;
    qint64 atMs = 0;
    bool onGuiThread = false;
};
QList<Task> g_tasks;
QElapsedTimer g_clock;
// Started right after the application object was made.
QElapsedTimer g_sinceStart;

// One ordered trace of the connection: page calls, analytics events,
// profile tasks, pages shown and the hub's own lines.
QStringList g_trace;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category == "orv.hub") {
        g_log << text;
        if (type != QtDebugMsg)
            g_trace << QStringLiteral("hub.") + text;
    } else if (category == "orv.profiles" && text.startsWith(QLatin1String("[KxProfileController][executeTask]"))) {
        g_trace << QStringLiteral("task.") + text.section(QLatin1Char(' '), 1);
        g_tasks << Task{text.section(QLatin1Char(' '), 1), g_clock.elapsed(),
                        QThread::currentThread() == QCoreApplication::instance()->thread()};
    } else if (category == "orv.ui" && text.startsWith(QLatin1String("[UiController][showWidgetById]"))) {
        g_trace << QStringLiteral("ui.showWidgetById(%1)").arg(text.section(QLatin1Char(' '), 1));
    }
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

const QString kSerial44 = QStringLiteral("HUBSETUP0044");

// The firmware this application was built for, with the given touch vendor
// and touch version.
void setTargets(const ZdSim::ControllerPtr& c, int vendor, int touch = 165, bool zd44 = false)
{
    QByteArray v = c->versionAnswer();
    const std::array<std::array<int, 4>, 4> zd77{{{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}}};
    const std::array<std::array<int, 4>, 4> small{{{22, 1, 21, 17}, {22, 2, 15, 17}, {0, 0, 0, 0}, {0, 0, 1, 7}}};
    const auto& parts = zd44 ? small : zd77;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(parts[p][i]);
    v[19] = char(touch);
    v[20] = char(vendor);
    c->setVersionAnswer(v);
}

// Whether `markers` appear in `trace` in this order, each as the start of an
// entry; the first marker missing (in order) is named in `missing`.
bool inOrder(const QStringList& trace, const QStringList& markers, QString* missing)
{
    int at = 0;
    for (const QString& marker : markers) {
        while (at < trace.size() && !trace.at(at).startsWith(marker))
            ++at;
        if (at == trace.size()) {
            *missing = marker;
            return false;
        }
        ++at;
    }
    return true;
}

// The audio-core frames the test controller received since the log was
// cleared, each cut to its length.
QList<QByteArray> coreFrames()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial && r.data.size() > 3 && quint8(r.data[0]) == 0xFE)
            out << r.data.left(quint8(r.data[2]));
    return out;
}

// Whether everything given to the device layer is on the wire: its command
// engine (and the panel's frame sender) have nothing queued. The effect
// frames queue behind what the connection's set-up still has queued (its
// knob and mixer writes are paced up to 500 ms each), so a spell without an
// effect frame does not tell that they went out.
bool allSent(DeviceController* device)
{
    return !device->hasPendingOutput();
}

// The effect settings of a DSP profile as the device takes them.
struct Effects
{
    bool gateOn = false;
    KxEffect::NoiseGate gate;
    bool drcOn = false;
    KxEffect::DynamicRangeCompression first;
    KxEffect::DynamicRangeCompression second;
    int outputGain = 0;
    bool echoOn = false;
    KxEffect::Echo echo;
    bool reverbOn = false;
    KxEffect::Reverb reverb;
    bool eqOn = false;
    QList<KxEffect::Equalizer> bands = QList<KxEffect::Equalizer>(8);
};

// The effect parameters the controller's audio core holds: the last echo and
// reverb, noise gate and compressor frames and the equaliser bands. (The
// switch frames are left out: which of them an effect sends depends on what
// it was before.)
struct CoreState
{
    QMap<quint8, QByteArray> frames;
    QMap<quint8, QByteArray> bands;
    bool operator==(const CoreState&) const = default;
};

// The controller's audio core now.
CoreState coreState()
{
    const ZdSim::DeviceSettings settings = ZdSim::deviceSettings(*ZdSim::Bus::instance().find(kSerial));
    CoreState state{{}, settings.eqBands};
    for (const quint8 opcode : {quint8(0x94), quint8(0x9E), quint8(0x9F)})
        state.frames.insert(opcode, settings.lastCoreFrame.value(opcode));
    return state;
}

// Whether the controller's audio core holds `state` with everything given to
// the device layer sent.
bool coreHolds(DeviceController* device, const CoreState& state)
{
    return allSent(device) && coreState() == state;
}

// The controller's audio core once `e`, given to the device controller
// directly, effect by effect, is on the wire; none if it did not get there.
// The values are held for a moment and handed to the device's task thread,
// which queues their frames together: once the first of them is on the wire
// (each effect switch sends one), the rest are queued, and they are all out
// when nothing is left queued.
std::optional<CoreState> coreStateFor(DeviceController* device, const Effects& e)
{
    const qsizetype before = coreFrames().size();
    device->setNoiseGateEnable(e.gateOn);
    device->setNoiseGate(e.gate);
    device->setDRCEnable(e.drcOn);
    device->setDRC(e.first, e.second, e.outputGain);
    device->setEchoEnable(e.echoOn);
    device->setEcho(e.echo);
    device->setReverbEnable(e.reverbOn);
    device->setReverb(e.reverb);
    device->setEQEnable(e.eqOn);
    device->setAudioEffectEQ(e.bands);
    if (!QTest::qWaitFor([&] { return coreFrames().size() > before && allSent(device); }, 30000))
        return std::nullopt;
    return coreState();
}

} // namespace

class TestHubConnect : public QObject
{
    Q_OBJECT

public:
    explicit TestHubConnect(MainController& app) : m_app(app), m_raised(app) { g_sinceStart.start(); }

protected:
    // The volume check's timer never runs a pass by itself: a set-up starts
    // it inside the event loop, and its first timeout may come before the
    // test's next look at it (the interval is 10 ms at this time scale).
    // That timeout holds it instead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched && watched == m_app.volumeCheckTimer()) {
            holdVolumeCheck();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void initTestCase();
    void zd77SetUpRunsOncePerRun();
    void confirmedStoredLoginLeavesTheLoadingPage();
    void reportsThatChangeNothing();
    void listingDuringAnOpenOpensNothing();
    void touchPoint_data();
    void touchPoint();
    void resyncsRunOnWorkerAndSendOnGuiThread();
    void volumeCheck();
    void dashboardColorFollowsMode_data();
    void dashboardColorFollowsMode();
    void muteResyncReplaysOnceAfterTheLastArming();
    void resyncWithoutZd77LogsAndSendsNothing();
    void dspProfileReachesPageDeviceAndAnalytics();
    void dspProfileTheFacadeDoesNotKnow();
    void touchFirmware164StopsAfterTheDecision();
    void zd44Connection();
    void unreadableSerialGoesOn();
    void pulledOutDuringSetUpStopsIt();

private:
    // Plugs a ZD77 (or the ZD44) and waits until its connection set-up ran.
    void plugAndWait(int vendor, int touch = 165, bool zd44 = false);
    void unplug(const QString& serial = kSerial)
    {
        if (!m_app.deviceController()->isDeviceConnected())
            return;
        const bool zd44 = serial == kSerial44;
        ZdSim::Bus::instance().unplug(serial);
        m_app.onDeviceLeft(TestSupport::deviceIdOf(zd44 ? ZdSim::Model::ZD77L : ZdSim::Model::ZD77, serial));
    }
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
    // Whether the device manager's last word on `deviceId` is not an arrival:
    // after an unplug, its threads have then announced the leave, closed
    // what was open of the controller and dropped it from their list (a
    // second interface's leave finds nothing more to do).
    bool managerDoneWith(const QString& deviceId)
    {
        QMutexLocker locker(&m_announcedLock);
        return !m_present.value(deviceId.toUpper());
    }

    MainController& m_app;
    RaisedEvents m_raised;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    QPointer<QTimer> m_heldTimer;
    int m_heldInterval = 0;
    // The device manager's last announcement by device id (true: arrived),
    // taken on its threads.
    QMutex m_announcedLock; // guards m_present
    QHash<QString, bool> m_present;
};

void TestHubConnect::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true\norv.profiles.debug=true\norv.ui.debug=true"));
    g_previous = qInstallMessageHandler(capture);
    QCoreApplication::instance()->installEventFilter(this);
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
    KxSdk::KxDeviceManager* manager = KxSdk::KxDeviceManager::getInstance();
    m_app.deviceController()->setDeviceManager(manager);
    connect(
        manager, &KxSdk::KxDeviceManager::deviceArrived, this,
        [this](const QString&, const QString& id) {
            QMutexLocker locker(&m_announcedLock);
            m_present.insert(id.toUpper(), true);
        },
        Qt::DirectConnection);
    connect(
        manager, &KxSdk::KxDeviceManager::deviceLeft, this,
        [this](const QString& id) {
            QMutexLocker locker(&m_announcedLock);
            m_present.insert(id.toUpper(), false);
        },
        Qt::DirectConnection);

    // Without a profile service the DSP set-up makes its facade and stops.
    QVERIFY(!m_app.profileController());
    const qsizetype events = m_analytics.events.size();
    m_app.initMicDspProfiles();
    QVERIFY(m_app.dspProfiles());
    QCOMPARE(m_analytics.events.size(), events);
}

void TestHubConnect::plugAndWait(int vendor, int touch, bool zd44)
{
    g_log.clear();
    const ZdSim::Model model = zd44 ? ZdSim::Model::ZD77L : ZdSim::Model::ZD77;
    const QString serial = zd44 ? kSerial44 : kSerial;
    // The device manager is done with an earlier unplug of this controller
    // (the test hands the hub its leave at once; the manager's threads take
    // theirs later): a leave it took after this plug would close the new
    // connection of the same controller.
    QTRY_VERIFY_WITH_TIMEOUT(managerDoneWith(TestSupport::deviceIdOf(model, serial)), 20000);
    setTargets(ZdSim::Bus::instance().plug(model, serial, zd44 ? QStringLiteral("ZD77L") : QStringLiteral("ZD77")),
               vendor, touch, zd44);
    const QString id = TestSupport::deviceIdOf(model, serial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    // The open result 250 reaches the hub's connection set-up.
    m_app.openDeviceByThread(id);
    // The volume check's timer is held still as soon as it appears (or at
    // its first timeout, see eventFilter), so that its passes are run by the
    // test alone.
    QTRY_VERIFY_WITH_TIMEOUT((holdVolumeCheck(), loggedCount(QStringLiteral("TOUCH Vendor Id")) > 0), 20000);
    holdVolumeCheck();
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->isDeviceConnected(), 5000);
}

void TestHubConnect::zd77SetUpRunsOncePerRun()
{
    CommonSettingController* store = CommonSettingController::getInstance();
    store->setScreenBrightness(40);
    store->setPowerSaving(300);
    g_trace.clear();
    RecordingPage::trace = &g_trace;
    m_analytics.trace = &g_trace;
    plugAndWait(0x57);
    RecordingPage::trace = nullptr;
    m_analytics.trace = nullptr;
    const QString task = QStringLiteral("task.profile.controller.task.");
    QString missing;
    QVERIFY2(
        inOrder(g_trace,
                {QStringLiteral("ui.showWidgetById(208)"), QStringLiteral("zd77Panel.initUi()"),
                 QStringLiteral("zd77Panel.setTouchEffect("), QStringLiteral("analytics.TouchEffects"),
                 QStringLiteral("dsp.setFolderGetter()"),
                 // The ZD77 profile set-up: catalogue, hot-key and mixer profiles.
                 task + QStringLiteral("query.plugin.category"), QStringLiteral("zd77Panel.setupPluginCategory("),
                 QStringLiteral("multiActionEditor.initSideList("), task + QStringLiteral("query.profiles"),
                 QStringLiteral("zd77Panel.setupWidgetsProfiles("), task + QStringLiteral("query.mixer.profiles"),
                 QStringLiteral("zd77Panel.setupMixerProfiles("),
                 // The DSP set-up: migration, list, the last used profile.
                 task + QStringLiteral("create.dsp"), task + QStringLiteral("query.dsp.profiles"),
                 task + QStringLiteral("query.dsp.recent"), QStringLiteral("dsp.setupMicDspProfiles(1,0)"),
                 QStringLiteral("dsp.setupMicDspData("), QStringLiteral("analytics.NoiseGate"),
                 QStringLiteral("analytics.NoiseGateGain"), QStringLiteral("analytics.Compressor"),
                 QStringLiteral("analytics.CompressorGain"), QStringLiteral("analytics.Echo"),
                 QStringLiteral("analytics.EchoGain"), QStringLiteral("analytics.Reverb"),
                 QStringLiteral("analytics.ReverbGain"), QStringLiteral("analytics.Equalizer"),
                 QStringLiteral("analytics.EqualizerGain"), QStringLiteral("dsp.setupMicCoreData()"),
                 QStringLiteral("analytics.MicType"), QStringLiteral("analytics.MicGain"),
                 QStringLiteral("analytics.MicProfileCount"),
                 // Drawer, frame handler, versions, analytics target.
                 QStringLiteral("drawer.initUi("), QStringLiteral("zd77Panel.setFrameHandler(set)"),
                 QStringLiteral("hub.Software Version"), QStringLiteral("hub.TOUCH Vendor Id"),
                 QStringLiteral("analytics.setClientId"), QStringLiteral("analytics.setGATarget(0)"),
                 // The decision, the login check, the device interface,
                 // the device-did-connect task, the routing data.
                 QStringLiteral("hub.[MainController][isHardwareNeedUpgrade]"),
                 QStringLiteral("ui.showWidgetById(205)"),
                 QStringLiteral("hub.[MainController][initDeviceInterface][Turn on Panel]"),
                 QStringLiteral("zd77Panel.updateDeviceConnected(1)"), task + QStringLiteral("sent.event.to.plugin"),
                 QStringLiteral("zd77Panel.updateAudioRoutingData()"), task + QStringLiteral("query.plugin.category")},
                &missing),
        qPrintable(missing + QStringLiteral(" missing in order from:\n") + g_trace.join(QLatin1Char('\n'))));
    // The command server listened before the first DSP set-up, and the
    // connection ends with the mask off and the store page enabled.
    QVERIFY(m_app.mainWindow()->findChild<QWidget*>(QStringLiteral("lblMask"))->isHidden());
    QVERIFY(m_popups.storePage()->isEnabled());

    // On the wire: panel on, the stored brightness and power saving (in
    // minutes); a frame handed to the panel's frame handler reaches the
    // controller's panel.
    const auto wire = [] { return ZdSim::deviceSettings(*ZdSim::Bus::instance().find(kSerial)); };
    QTRY_VERIFY_WITH_TIMEOUT(wire().powerSavingEnabled && wire().powerSavingTimeout == 5, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(int(wire().backLight), 40, 5000);
    QVERIFY(wire().panelOn);
    auto* zd77Panel = dynamic_cast<RecordingZd77Panel*>(page(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(zd77Panel && zd77Panel->frameHandler);
    ZdSim::Bus::instance().clearLog();
    zd77Panel->frameHandler(QByteArray(2048, '\x22'));
    QTRY_VERIFY_WITH_TIMEOUT(!ZdSim::Bus::instance().log(ZdSim::TransferRecord::Write).isEmpty(), 5000);
    RecordingPage* dspPage = page(MainWindow::PAGE_ZD77_DSP);
    QVERIFY(dspPage);
    QCOMPARE(dspPage->calls.filter(QStringLiteral("setupMicDspProfiles")).size(), 1);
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
    // The DSP set-up and the device-did-connect task come again.
    QCOMPARE(dspPage->calls.filter(QStringLiteral("setupMicDspProfiles")).size(), 2);
    QCOMPARE(loggedCount(QStringLiteral("[MainController][NotifyPluginDeviceConnected]")), 1);
    QCOMPARE(m_analytics.clientIds.size(), 2);
}

// The account check with a stored login shows the loading page (209); the
// refresh that confirms the login (378) gives way to the panel (201) and, the
// first time in the run, reports the automatic login's time. Without a
// controller 378 changes no page.
void TestHubConnect::confirmedStoredLoginLeavesTheLoadingPage()
{
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    CommonSettingController* store = CommonSettingController::getInstance();
    AccessTokenInfo info;
    info.userId = QStringLiteral("42");
    info.accessToken = QStringLiteral("connect-member-access-3a3a");
    info.refreshToken = QStringLiteral("connect-member-refresh-4b4b");
    info.loginType = QStringLiteral("Orvane");
    store->setAccessTokenInfo(info);
    if (store->getAccessTokenInfo().accessToken != info.accessToken)
        QSKIP("no Secret Service (run through scripts/test.sh)");

    // The time is counted from the start of the check, not from the start of
    // the program: let the program be older than that.
    if (const qint64 wait = 2100 - g_sinceStart.elapsed(); wait > 0)
        QTest::qWait(int(wait));
    g_trace.clear();
    m_analytics.events.clear();
    m_app.checkAccountLogin(false);
    QCOMPARE(g_trace.filter(QStringLiteral("ui.showWidgetById")), QStringList{QStringLiteral("ui.showWidgetById(209)")});
    m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN_CONFIRMED, 0);
    QCOMPARE(g_trace.filter(QStringLiteral("ui.showWidgetById")),
             (QStringList{QStringLiteral("ui.showWidgetById(209)"), QStringLiteral("ui.showWidgetById(201)")}));
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("ElapsedTimeAutoLogin")});
    bool number = false;
    const qint64 seconds = m_analytics.events.first().second.value(QStringLiteral("Value")).toLongLong(&number);
    QVERIFY(number);
    // Whole seconds of the wall clock: a second boundary may fall in between.
    QVERIFY2(seconds >= 0 && seconds <= 1, qPrintable(QString::number(seconds)));

    // Once per run.
    m_app.checkAccountLogin(false);
    m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN_CONFIRMED, 0);
    QCOMPARE(g_trace.filter(QStringLiteral("ui.showWidgetById(201)")).size(), 2);
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("ElapsedTimeAutoLogin")});

    // Without a controller: no page.
    unplug();
    g_trace.clear();
    m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN_CONFIRMED, 0);
    QCOMPARE(g_trace.filter(QStringLiteral("ui.showWidgetById(201)")), QStringList());
    store->clearAccessTokenInfo();
    plugAndWait(0x57);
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

// A listing started while a device is being opened, and the listing result
// it brings, leave that open attempt alone: one open of the controller.
void TestHubConnect::listingDuringAnOpenOpensNothing()
{
    unplug();
    g_log.clear();
    ZdSim::Bus::instance().clearLog();
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77")), 0x57);
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    m_app.openDeviceByThread(QString());
    m_app.deviceListFound(QVariantMap{{id, QStringLiteral("ZD77")}});
    QCOMPARE(loggedCount(QStringLiteral("Connecting a device, return!")), 1);
    QTRY_VERIFY_WITH_TIMEOUT((holdVolumeCheck(), loggedCount(QStringLiteral("TOUCH Vendor Id")) > 0), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->isDeviceConnected(), 5000);
    QVERIFY(m_app.deviceInfo().serialNumber.startsWith(kSerial));
    int opens = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::Open))
        opens += r.serial == kSerial;
    QCOMPARE(opens, 1);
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
    // The controller's headphone and line-out steps, read on the controller
    // (this thread never waits for it).
    const auto stepOf = [](quint8 reg) {
        const ZdSim::ControllerPtr c = ZdSim::Bus::instance().find(kSerial);
        const QByteArray b = c ? c->registers(0x10, reg, 1) : QByteArray();
        return b.isEmpty() ? quint8(0xFF) : quint8(b.at(0));
    };
    unsigned char hp = stepOf(0x3C);
    unsigned char lo = stepOf(0x3D);

    // Stored 5 * step + 4 is the controller's step: nothing is corrected and
    // the check ends with its two finish lines.
    settings->setHeadphonesVolume(hp * 5 + 4);
    settings->setLineoutVolume(lo * 5 + 4);
    g_log.clear();
    // The reads run on a thread of their own: the pass returns before they
    // are weighed, and a pass while they run starts no second pair.
    m_app.onCheckHeadphoneLineoutVolume();
    m_app.onCheckHeadphoneLineoutVolume();
    QCOMPARE(loggedCount(QStringLiteral("Finish")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(loggedCount(QStringLiteral("Lineout Volume Finish")), 1, 10000);
    QCoreApplication::processEvents();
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
    QTRY_VERIFY_WITH_TIMEOUT(stepOf(0x3C) == 10 && stepOf(0x3D) == 6, 5000);
    const int other = 75;
    settings->setHeadphonesVolume(other);
    g_log.clear();
    m_app.onCheckHeadphoneLineoutVolume();
    QTRY_COMPARE_WITH_TIMEOUT(loggedCount(QStringLiteral("Lineout Volume Fail")), 1, 10000);
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume 1-2 %1").arg(other)), 1);
    QCOMPARE(loggedCount(QStringLiteral("Lineout Volume 1-2")), 0);
    QCOMPARE(loggedCount(QStringLiteral("Headphone Volume Fail ZD77 Current Volume 10; User Volume 15")), 1);
    QCOMPARE(loggedCount(QStringLiteral("Finish")), 0);

    // A pass whose reads are under way as the controller goes: they end
    // with its device interface and weigh nothing.
    g_log.clear();
    m_app.onCheckHeadphoneLineoutVolume();
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    QCoreApplication::processEvents();
    QCOMPARE(loggedCount(QStringLiteral("Volume Fail")) + loggedCount(QStringLiteral("Volume Finish")), 0);

    // Without a device every read fails: a failed read is not compared and
    // corrects nothing, the pass fails, and the check ends once the failures
    // pass thirty over the object's life.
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

// Armed three times 500 ms apart, the mute re-sync replays the last knob
// click once, 2000 ms after the third arming, on the GUI thread.
void TestHubConnect::muteResyncReplaysOnceAfterTheLastArming()
{
    if (!m_app.deviceController()->isDeviceConnected())
        plugAndWait(0x57);
    auto* zd77 = dynamic_cast<Zd77Dealer*>(m_app.deviceController()->getKxDeviceDealer());
    QVERIFY(zd77);
    AudioMixerData& mixer = m_app.audioMixerData();
    QVERIFY(mixer.mixerNodes.size() > 0 && mixer.mixerNodes[0].knobs.size() > 1);
    // The mixer page shows the profile's first mix.
    auto* panel = dynamic_cast<RecordingZd77Panel*>(page(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(panel);
    panel->mixerData = mixer.mixerNodes[0];
    // A click on channel 1 first: it is the one replayed.
    const auto knobTasks = [] {
        QList<Task> out;
        for (const Task& t : std::as_const(g_tasks))
            if (t.name.contains(QLatin1String("knob")))
                out << t;
        return out;
    };
    g_clock.start();
    g_tasks.clear();
    zd77->knobClicked(1, mixer);
    QCOMPARE(knobTasks().size(), 1);
    QCOMPARE(mixer.knobClickedParam, QVariant(1));

    g_tasks.clear();
    qint64 lastArming = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(int(OrvClock::scaled(500)));
        lastArming = g_clock.elapsed();
        zd77->startZd77PluginMuteOutOfSyncWorkaround(mixer);
    }
    QTRY_COMPARE_WITH_TIMEOUT(knobTasks().size(), 1, 5000);
    QTest::qWait(int(OrvClock::scaled(4000)));
    const QList<Task> replays = knobTasks();
    QCOMPARE(replays.size(), 1);
    QVERIFY(replays.first().onGuiThread);
    QVERIFY2(replays.first().atMs - lastArming >= OrvClock::scaled(2000) - 2,
             qPrintable(QString::number(replays.first().atMs - lastArming)));
    QVERIFY(!mixer.muteResyncRunning);
    QCOMPARE(mixer.knobClickedParam, QVariant(1));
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
    mixer.muteResyncDelayMs = 0;
    mixer.muteResyncRunning = true;
    m_app.doZd77PluginMuteOutOfSyncWorkaround();
    QVERIFY(!mixer.muteResyncRunning);
    // The dealer call is handed to the event loop, not made in place.
    QCOMPARE(loggedCount(QStringLiteral("zd77->")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedCount(QStringLiteral("zd77->ZD77KnobChangeAudioMixerModeDeckDeviceSync(m_audioMixerData)")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(loggedCount(QStringLiteral("zd77->ZD77PluginMuting(m_audioMixerData)")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedCount(
            QStringLiteral("zd77->ZD77KnobClicked(m_audioMixerData.m_knobClickedParam, m_audioMixerData, true)")),
        1, 5000);
}

// A DSP profile with every value its own: the DSP page, analytics and the
// device get exactly those, with reverb preset 2 and equaliser preset 3.
void TestHubConnect::dspProfileReachesPageDeviceAndAnalytics()
{
    if (!m_app.deviceController()->isDeviceConnected())
        plugAndWait(0x57);
    DeviceController* device = m_app.deviceController();
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(m_app.dspProfiles());
    QVERIFY(dsp);
    QJsonObject reply;
    dsp->create(reply, QStringLiteral("Studio"), QStringLiteral("Broadcast mic"),
                QStringLiteral(":/images/studio.png"));
    const QString id = reply.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    QVERIFY(!id.isEmpty());

    Effects e;
    e.gateOn = true;
    e.gate.openThreshold = -40.7;
    e.gate.closeThreshold = -50.0;
    e.gate.attackTime = 5;
    e.gate.holdTime = 50;
    e.gate.releaseTime = 300;
    e.drcOn = true;
    e.first = {-20.5, 2.5, 7, 40};
    e.second = {-10.0, 3.0, 3, 60};
    e.outputGain = 4;
    e.echoOn = false;
    e.echo.gain = -20;
    e.echo.time = 30.5;
    e.echo.delay = 200;
    e.reverbOn = true;
    e.eqOn = true;
    const int freqs[8] = {50, 100, 250, 500, 1000, 4000, 8000, 16000};
    for (int b = 0; b < 8; ++b)
        e.bands[b] = KxEffect::Equalizer{6, freqs[b], b - 3, 0.7};
    QVERIFY(dsp->setMicType(id, 1));
    QVERIFY(dsp->setMic(id, DspProfilePrivate::Mic{1, 30, 25, 10}));
    QVERIFY(dsp->setNoiseGateEnabled(id, e.gateOn));
    QVERIFY(dsp->setNoiseGate(id, e.gate));
    QVERIFY(dsp->setDrcEnabled(id, e.drcOn));
    QVERIFY(dsp->setDrc(id, 0, e.first));
    QVERIFY(dsp->setDrc(id, 1, e.second));
    QVERIFY(dsp->setDrcGain(id, e.outputGain));
    QVERIFY(dsp->setEchoEnabled(id, e.echoOn));
    QVERIFY(dsp->setEcho(id, e.echo));
    QVERIFY(dsp->setReverbEnabled(id, e.reverbOn));
    for (int n = 0; n < 4; ++n) {
        const KxEffect::Reverb preset{10.0 + n, 20.0, n == 2 ? 0.25 : 0.5, 0.5, n == 2 ? 0.75 : 0.5, 0.0, -10 - n, 0};
        QVERIFY(dsp->setReverb(id, n, preset));
        if (n == 2)
            e.reverb = preset;
    }
    QVERIFY(dsp->setReverbIndex(id, 2));
    QVERIFY(dsp->setEqEnabled(id, e.eqOn));
    QVERIFY(dsp->setEqPreset(id, 3, e.bands));
    QVERIFY(dsp->setEqIndex(id, 3));

    // The controller's audio core as these values leave it; then other values.
    const std::optional<CoreState> given = coreStateFor(device, e);
    QVERIFY(given);
    const CoreState expected = *given;
    const std::optional<CoreState> others = coreStateFor(device, Effects());
    QVERIFY(others && *others != expected);

    // Switching to the profile runs the DSP set-up.
    RecordingPage* dspPage = page(MainWindow::PAGE_ZD77_DSP);
    QVERIFY(dspPage);
    dspPage->calls.clear();
    m_analytics.events.clear();
    QVariantList event(22);
    event[21] = id;
    m_app.eventReceived(&m_app, EVENT_PROFILE_DSP_SWITCH, event);
    QCOMPARE(dsp->lastUsed(), id);
    QTRY_VERIFY_WITH_TIMEOUT(coreHolds(device, expected), 15000);
    QJsonObject list;
    dsp->list(list);
    const int count = int(list.value(QStringLiteral("success")).toArray().size());
    QCOMPARE(dspPage->calls.value(0), QStringLiteral("setupMicDspProfiles(%1,%2)").arg(count).arg(count - 1));
    QCOMPARE(dspPage->calls.value(1), QStringLiteral("setupMicDspData(Broadcast mic,:/images/studio.png,1,30,25,10)"));
    QCOMPARE(dspPage->calls.value(2), QStringLiteral("setupMicCoreData()"));
    const auto value = [this](const QString& name, const QString& key = QStringLiteral("Value")) {
        const auto all = m_analytics.paramsOf(name);
        return all.isEmpty() ? QString() : all.last().value(key);
    };
    QCOMPARE(value(QStringLiteral("MicType"), QStringLiteral("Result")), QStringLiteral("XLR +48V"));
    QCOMPARE(value(QStringLiteral("MicGain")), QStringLiteral("25"));
    QCOMPARE(value(QStringLiteral("MicProfileCount"), QStringLiteral("Count")), QString::number(count));
    QCOMPARE(value(QStringLiteral("NoiseGate"), QStringLiteral("Result")), QStringLiteral("On"));
    QCOMPARE(value(QStringLiteral("NoiseGateGain")),
             QStringLiteral("Threshold(-40)_AttackTime(5)_HoldTime(50)_ReleaseTime(300)"));
    QCOMPARE(value(QStringLiteral("CompressorGain")),
             QStringLiteral("Threshold(-20.5)_Ratio(250)_AttackTime(7)_ReleaseTime(40)_Output(4)"));
    QCOMPARE(value(QStringLiteral("Echo"), QStringLiteral("Result")), QStringLiteral("Off"));
    QCOMPARE(value(QStringLiteral("EchoGain")), QStringLiteral("Level(-20)_Time(30.5)_Delay(200)"));
    QCOMPARE(value(QStringLiteral("ReverbGain")),
             QStringLiteral("Level(-12)_Time(12)_RoomSize(2000)_Damp(25)_Diffsuion(75)"));
    QCOMPARE(value(QStringLiteral("EqualizerGain")),
             QStringLiteral("50Hz(-3)_100Hz(-2)_250Hz(-1)_500Hz(0)_1kHz(1)_4kHz(2)_8kHz(3)_16kHz(4)"));

    // Each run gives the device every effect again, and sends the ten events
    // again.
    const QStringList ten{QStringLiteral("NoiseGate"),  QStringLiteral("NoiseGateGain"),
                          QStringLiteral("Compressor"), QStringLiteral("CompressorGain"),
                          QStringLiteral("Echo"),       QStringLiteral("EchoGain"),
                          QStringLiteral("Reverb"),     QStringLiteral("ReverbGain"),
                          QStringLiteral("Equalizer"),  QStringLiteral("EqualizerGain")};
    m_analytics.events.clear();
    for (int run = 0; run < 2; ++run) {
        ZdSim::Bus::instance().clearLog();
        m_app.setupMicEffectData(id);
        // The core holds these values already: the run's own frames are
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!coreFrames().isEmpty() && coreHolds(device, expected), 15000);
    }
    QCOMPARE(m_analytics.names(), ten + ten);
}

// An id the facade does not know: empty name and icon, type -1 and the
// starting values on the page, in analytics and on the device, eight bands.
void TestHubConnect::dspProfileTheFacadeDoesNotKnow()
{
    if (!m_app.deviceController()->isDeviceConnected())
        plugAndWait(0x57);
    DeviceController* device = m_app.deviceController();
    RecordingPage* dspPage = page(MainWindow::PAGE_ZD77_DSP);
    const QString unknown = QStringLiteral("no-such-profile");
    Effects other;
    other.gateOn = other.drcOn = other.echoOn = other.reverbOn = true;
    other.reverb.damp = 0.9;
    QVERIFY(coreStateFor(device, other));
    const std::optional<CoreState> given = coreStateFor(device, Effects());
    QVERIFY(given);
    const CoreState starting = *given;
    const std::optional<CoreState> others = coreStateFor(device, other);
    QVERIFY(others && *others != starting);
    dspPage->calls.clear();
    m_analytics.events.clear();
    m_app.initMicDspProfileContent(unknown);
    QTRY_VERIFY_WITH_TIMEOUT(coreHolds(device, starting), 15000);
    QCOMPARE(dspPage->calls.value(0), QStringLiteral("setupMicDspData(,,-1,45,20,0)"));
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("MicType")).value(0).value(QStringLiteral("Result")),
             QStringLiteral("XLR"));
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("MicGain")).value(0).value(QStringLiteral("Value")),
             QStringLiteral("45"));
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("EqualizerGain")).value(0).value(QStringLiteral("Value")),
             QStringLiteral("50Hz(0)_100Hz(0)_250Hz(0)_500Hz(0)_1kHz(0)_4kHz(0)_8kHz(0)_16kHz(0)"));

    const AudioMixer::MicCoreData core = m_app.getMicEffectData(unknown);
    QCOMPARE(core.reverbs.size(), 4);
    QCOMPARE(core.equalizers.size(), 5);
    QCOMPARE(core.reverbs.first().presetIndex, -1);
    QCOMPARE(core.noiseGate.openThreshold, -96);
}

// Touch firmware 164 calls for an update: the connection stops after the
// decision, before the device-did-connect task, the mask and the store page.
void TestHubConnect::touchFirmware164StopsAfterTheDecision()
{
    unplug();
    m_app.mainWindow()->showMask(true);
    m_popups.storePage()->setEnabled(false);
    const int burns = m_raised.count(EVENT_BURN_FW);
    plugAndWait(0x57, 164);
    QCOMPARE(loggedCount(QStringLiteral("H/W need to upgrade first")), 1);
    QCOMPARE(m_raised.count(EVENT_BURN_FW), burns + 1);
    QCOMPARE(loggedCount(QStringLiteral("[MainController][NotifyPluginDeviceConnected]")), 0);
    QVERIFY(!m_app.mainWindow()->findChild<QWidget*>(QStringLiteral("lblMask"))->isHidden());
    QVERIFY(!m_popups.storePage()->isEnabled());
    unplug();
}

// A ZD44: its panel, knob category and knob profiles; no DSP page, no mixer
// profiles, no check timer. The DSP facade and the dealers let go of the
// ZD77's profile service, which the ZD44's replaces, and the other way round
// when the ZD77 comes back.
void TestHubConnect::zd44Connection()
{
    unplug();
    RecordingPage* dspPage = page(MainWindow::PAGE_ZD77_DSP);
    const QStringList dspCalls = dspPage->calls;
    QPointer<KxProfileController> zd77Profiles = m_app.profileController();
    QTimer* const timer = m_app.volumeCheckTimer();
    g_trace.clear();
    RecordingPage::trace = &g_trace;
    plugAndWait(0xca, 9, true);
    RecordingPage::trace = nullptr;
    QVERIFY(m_app.isCurrentDeviceTypeZD44());
    QString missing;
    const QString task = QStringLiteral("task.profile.controller.task.");
    QVERIFY2(inOrder(g_trace,
                     {QStringLiteral("zd44Panel.initUi()"), task + QStringLiteral("query.plugin.category"),
                      task + QStringLiteral("query.profiles"), QStringLiteral("zd44Panel.setupZd44KnobCategory("),
                      QStringLiteral("zd44Panel.setupKnobProfiles("), QStringLiteral("hub.TOUCH Vendor Id"),
                      task + QStringLiteral("sent.event.to.plugin")},
                     &missing),
             qPrintable(missing + QStringLiteral(" missing in order from:\n") + g_trace.join(QLatin1Char('\n'))));
    QVERIFY(g_trace.filter(QStringLiteral("mixer")).isEmpty());
    QVERIFY(g_trace.filter(QStringLiteral("dsp")).isEmpty());
    QCOMPARE(dspPage->calls, dspCalls);
    QCOMPARE(m_app.volumeCheckTimer(), timer);
    QTRY_VERIFY_WITH_TIMEOUT(zd77Profiles.isNull(), 5000);
    // Nor does the ZD77's dealer, which takes the ZD44's key and cell events
    // too: it holds no profile service, as when a ZD44 is the first model.
    QVERIFY(!m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD77)->profileController());

    // A DSP event now finds no stale profile service behind the facade.
    QVariantList event(22);
    event[21] = QStringLiteral("any");
    m_app.eventReceived(&m_app, EVENT_PROFILE_DSP_SWITCH, event);
    unplug(kSerial44);

    // The ZD77 again: its pages stay, and its profile set-up runs again, so
    // that a profile service of its own serves it and the ZD44's goes.
    QPointer<KxProfileController> zd44Profiles = m_app.profileController();
    QVERIFY(zd44Profiles);
    plugAndWait(0x57);
    KxProfileController* again = m_app.profileController();
    QVERIFY(again && again != zd44Profiles.data());
    QCOMPARE(m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD77)->profileController(),
             static_cast<IProfileTaskRunner*>(again));
    QTRY_VERIFY_WITH_TIMEOUT(zd44Profiles.isNull(), 5000);
    QVERIFY(!m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD44)->profileController());
    unplug();
}

// A connection result for a controller that is gone (its serial number cannot
// be read): nothing is set up for it.
void TestHubConnect::unreadableSerialGoesOn()
{
    unplug(kSerial44);
    unplug(kSerial);
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    g_log.clear();
    const int clientIds = int(m_analytics.clientIds.size());
    const int collects = m_raised.count(EVENT_COLLECT_GA_SYSTEM_INFO);
    m_app.singleDeviceConnectSucceeded(TestSupport::deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("GONE")),
                                       QStringLiteral("ZD77"));
    // No device behind the result: nothing is set up for it (no empty
    // serial, no upgrade decision), and the program stays disconnected.
    QCOMPARE(loggedCount(QStringLiteral("no device interface for")), 1);
    QCOMPARE(loggedCount(QStringLiteral("device serial number is empty")), 0);
    QCOMPARE(m_analytics.clientIds.size(), clientIds);
    QCOMPARE(m_raised.count(EVENT_COLLECT_GA_SYSTEM_INFO), collects);
    QCOMPARE(loggedCount(QStringLiteral("[MainController][isHardwareNeedUpgrade]")), 0);
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
}

// A controller pulled out after it was opened, before the hub's set-up ran:
// the device manager has closed its core, so the set-up stops at its first
// step, with no empty serial, no upgrade decision from empty versions, and no
// connection left.
void TestHubConnect::pulledOutDuringSetUpStopsIt()
{
    unplug(kSerial44);
    unplug(kSerial);
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    g_log.clear();
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77")), 0x57);
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    OpenDeviceThread* attempt = m_app.deviceController()->openAttempt();
    QVERIFY(attempt);
    // The open attempt ends and queues its result; the controller leaves
    // before the hub's loop runs the set-up.
    QVERIFY(attempt->wait(20000));
    ZdSim::Bus::instance().unplug(kSerial);
    // The device manager's thread sees the leave; until it has, the program
    // cannot know of it. The hub's loop does not run meanwhile.
    QDeadlineTimer seen(20000);
    while (!m_app.deviceController()->hasLeft() && !seen.hasExpired())
        QThread::msleep(2);
    QVERIFY(m_app.deviceController()->hasLeft());
    QTRY_VERIFY_WITH_TIMEOUT(loggedCount(QStringLiteral("the controller left: the set-up stops")) == 1, 20000);
    QCOMPARE(loggedCount(QStringLiteral("device serial number is empty")), 0);
    QCOMPARE(loggedCount(QStringLiteral("Firmware Version")), 0);
    QCOMPARE(loggedCount(QStringLiteral("[MainController][isHardwareNeedUpgrade]")), 0);
    QCOMPARE(loggedCount(QStringLiteral("H/W need to upgrade first")), 0);
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    QVERIFY(!m_app.deviceController()->hasDeviceInterface());
    // Its removal notice then changes nothing more.
    m_app.onDeviceLeft(id);
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
}

ORV_HUB_TEST_MAIN(TestHubConnect, 0.01)

#include "tst_hub_connect.moc"
