// The application object with a ZD77 on the virtual bus: the interactive
// lights on the wire with their analytics events, then the quit sequence.

#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/LedSetting.h"
#include "device/OpenDeviceThread.h"
#include "plugins/EmptyPackageSystem.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/PluginSystemParts.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/shell/WidgetTrayIcon.h"

#include "KxDeviceManager.h"
#include "constants/KxRemoteCommands.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUB000000077");

// Red of the light each stored setting gives.
constexpr int kAuraRed = 0x21;
constexpr int kRecordRed = 0x22;
constexpr int kStreamRed = 0x23;

QString lightText(int red)
{
    LedSetting s(LedSetting::SECTION_AROUND);
    s.setMode(LedSetting::MODE_CONSTANT);
    s.setColor(QColor(red, 0, 0));
    return s.toString();
}

// Feature writes of the controller, oldest first (without the report id).
QList<QByteArray> writes()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature)
            out << r.data;
    return out;
}

// The red of the last aura write on the wire (byte 11); -1 without one.
int lastAuraRed()
{
    const QList<QByteArray> all = writes();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].startsWith(QByteArray::fromHex("0110e00a")) && all[i].size() > 11)
            return quint8(all[i][11]);
    return -1;
}

class RecordingPackageSystem : public EmptyPackageSystem
{
public:
    explicit RecordingPackageSystem(int* shutdowns) : m_shutdowns(shutdowns) {}
    void shutdownBroadcast() override { ++*m_shutdowns; }

private:
    int* m_shutdowns;
};

} // namespace

class TestHubDevice : public QObject
{
    Q_OBJECT

public:
    explicit TestHubDevice(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void interactiveLight_data();
    void interactiveLight();
    void sameRecordingAppTwiceStoppedOnce();
    void quitSendsClosingStateThenCloses();

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    int m_shutdowns = 0;
};

void TestHubDevice::initTestCase()
{
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.init();
    CommonSettingController* store = CommonSettingController::getInstance();
    store->setLedSetting(CommonSettingController::LED_AURA, lightText(kAuraRed));
    store->setLedSetting(CommonSettingController::LED_RECORD, lightText(kRecordRed));
    store->setLedSetting(CommonSettingController::LED_STREAM, lightText(kStreamRed));

    ZdSim::Bus::instance().reset();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(id), 5000);

    DeviceController* device = m_app.deviceController();
    device->setDeviceManager(manager);
    OpenDeviceThread* thread = device->getOpenDeviceThread(id);
    QVERIFY(thread);
    bool connected = false;
    connect(thread, &OpenDeviceThread::eventDidDispatch, this, [&connected](QObject*, int eventId, const QVariant&) {
        connected |= eventId == DEVICE_EVENT_DEVICE_CONNECTED;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(connected, 20000);
    device->createDeviceInterface(id, QStringLiteral("ZD77"), &m_app);
    QVERIFY(device->hasLedInterface());
    QTest::qWait(300); // the set-up writes of the sub-interfaces settle
}

void TestHubDevice::interactiveLight_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<bool>("streamFirst");
    QTest::addColumn<QStringList>("recording");
    QTest::addColumn<QStringList>("streaming");
    QTest::addColumn<int>("red");
    const QStringList rec{QStringLiteral("Recorder")};
    const QStringList str{QStringLiteral("Streamer")};
    QTest::newRow("switch off, both live") << false << true << rec << str << kAuraRed;
    QTest::newRow("only recording") << true << true << rec << QStringList() << kRecordRed;
    QTest::newRow("only streaming") << true << false << QStringList() << str << kStreamRed;
    QTest::newRow("both, stream first") << true << true << rec << str << kStreamRed;
    QTest::newRow("both, record first") << true << false << rec << str << kRecordRed;
    QTest::newRow("nothing live") << true << true << QStringList() << QStringList() << kAuraRed;
}

void TestHubDevice::interactiveLight()
{
    QFETCH(bool, interactive);
    QFETCH(bool, streamFirst);
    QFETCH(QStringList, recording);
    QFETCH(QStringList, streaming);
    QFETCH(int, red);
    CommonSettingController* store = CommonSettingController::getInstance();
    store->setEnableInteractive(interactive);
    store->setStreamFirst(streamFirst);
    for (const QString& a : m_app.recordingApps())
        m_app.removeRecordingApp(a);
    for (const QString& a : m_app.streamingApps())
        m_app.removeStreamingApp(a);
    for (const QString& a : recording)
        m_app.addRecordingApp(a);
    for (const QString& a : streaming)
        m_app.addStreamingApp(a);

    ZdSim::Bus::instance().clearLog();
    m_analytics.events.clear();
    m_app.runInteractiveLed();
    QTRY_COMPARE_WITH_TIMEOUT(lastAuraRed(), red, 5000);

    // Six events, names as spelled, on every call.
    QCOMPARE(m_analytics.names(),
             (QStringList{"InteractiveEffects", "InteractivePrioirty", "InteractiveStreamLightMode",
                          "InteractiveStreamLightColor", "InteractiveRecordLightMode", "InteractiveRecordLightColor"}));
    const auto result = [&](int i) { return m_analytics.events[i].second.value(QStringLiteral("Result")); };
    QCOMPARE(result(0), interactive ? QStringLiteral("On") : QStringLiteral("Off"));
    QCOMPARE(result(1), streamFirst ? QStringLiteral("Stream") : QStringLiteral("Record"));
    QCOMPARE(result(2), QStringLiteral("mode:") + lightText(kStreamRed).left(8));
    QCOMPARE(result(5), QStringLiteral("color:") + lightText(kRecordRed).left(8));
}

void TestHubDevice::sameRecordingAppTwiceStoppedOnce()
{
    CommonSettingController::getInstance()->setEnableInteractive(true);
    for (const QString& a : m_app.streamingApps())
        m_app.removeStreamingApp(a);
    for (const QString& a : m_app.recordingApps())
        m_app.removeRecordingApp(a);
    // What a recording application reports through the command server.
    auto report = [this](bool status) {
        m_app.remoteEventReceived(nullptr, QJsonObject{{"task", KxRemoteCommands::kUpdateFunctionKeyLedAppControl},
                                                       {"appName", "Recorder"},
                                                       {"functionName", "RECORD"},
                                                       {"status", status}});
    };
    ZdSim::Bus::instance().clearLog();
    report(true);
    report(true);
    QCOMPARE(m_app.recordingApps(), QStringList{QStringLiteral("Recorder")});
    QTRY_COMPARE_WITH_TIMEOUT(lastAuraRed(), kRecordRed, 5000);

    // One stop ends it: the light does not stay on record.
    ZdSim::Bus::instance().clearLog();
    report(false);
    QVERIFY(m_app.recordingApps().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(lastAuraRed(), kAuraRed, 5000);
}

void TestHubDevice::quitSendsClosingStateThenCloses()
{
    PluginSystemParts parts = PluginSystemParts::standIns();
    int* shutdowns = &m_shutdowns;
    parts.makePackageSystem = [shutdowns] { return std::make_unique<RecordingPackageSystem>(shutdowns); };
    m_app.setPluginSystem(std::make_shared<KxVantorPluginSystem>(parts));
    m_app.eventReceived(&m_app, EVENT_INIT_TRAY_ICON, 0);
    QVERIFY(m_app.trayIcon());

    // Real time: the closing lights are paced by the device's own delays,
    // which the time scale does not shorten, and the quit waits for them.
    OrvClock::setScale(1.0);
    ZdSim::Bus::instance().clearLog();
    const qint64 quitAt = ZdSim::Bus::instance().nowNs();
    m_app.eventReceived(&m_app, EVENT_QUIT_AP, 0);
    // At once: the tray icon is gone and the plug-ins are told; the device stays open.
    QCOMPARE(m_app.trayIcon(), nullptr);
    QCOMPARE(m_shutdowns, 1);
    QVERIFY(m_app.deviceController()->hasDeviceInterface());
    // A second request while the sequence runs (the main window's close
    // event raises one) finds it under way.
    m_app.eventReceived(&m_app, EVENT_QUIT_AP, 0);
    QCOMPARE(m_shutdowns, 1);

    // Once the closing commands are out the device is closed and the loop
    // ends with 0.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &m_app, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    QCOMPARE(m_app.exec(), 0);
    OrvClock::setScale(0.001);
    QVERIFY(!m_app.deviceController()->hasDeviceInterface());

    // On the wire: the closing commands (the settings saved, then the flash
    // write), then the close of the controller.
    const QList<ZdSim::TransferRecord> log = ZdSim::Bus::instance().log();
    qsizetype flash = -1;
    qsizetype closed = -1;
    int saves = 0;
    int keyLights = 0;
    int auraLights = 0;
    qint64 lastLightNs = 0;
    qint64 closedNs = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].serial != kSerial)
            continue;
        // The closing state after the flash save: the four key lights and the
        // lights around (taken twice by the device), before the close.
        if (log[i].kind == ZdSim::TransferRecord::SetFeature && flash >= 0 && closed < 0) {
            if (log[i].data.startsWith(QByteArray::fromHex("0110c00a00")))
                ++keyLights;
            if (log[i].data.startsWith(QByteArray::fromHex("0110e00a")))
                ++auraLights;
            if (log[i].data.startsWith(QByteArray::fromHex("0110c00a")) || log[i].data.startsWith(QByteArray::fromHex("0110e00a")))
                lastLightNs = log[i].timeNs;
        }
        if (log[i].kind == ZdSim::TransferRecord::Close && closedNs == 0)
            closedNs = log[i].timeNs;
        if (log[i].kind == ZdSim::TransferRecord::SetFeature
            && log[i].data.startsWith(QByteArray::fromHex("01100f0102"))) {
            ++saves;
            if (flash < 0)
                flash = i;
        }
        if (log[i].kind == ZdSim::TransferRecord::Close)
            closed = i;
    }
    QVERIFY(flash >= 0);
    QVERIFY(closed > flash);
    // One quit, one save of the settings to the flash.
    QCOMPARE(saves, 1);
    QCOMPARE(keyLights, 4);
    QCOMPARE(auraLights, 2);
    // Closed as soon as the last of them was out, well before the deadline.
    QVERIFY2(closedNs - lastLightNs < 500 * 1000000LL,
             qPrintable(QStringLiteral("%1 ms").arg((closedNs - lastLightNs) / 1000000)));
    QVERIFY2(closedNs - quitAt < MainController::kQuitDeadlineMs * 1000000LL,
             qPrintable(QStringLiteral("%1 ms").arg((closedNs - quitAt) / 1000000)));
}

ORV_HUB_TEST_MAIN(TestHubDevice, 0.001)

#include "tst_hub_device.moc"
