// The device controller on the virtual bus: open attempts and the device
// interface's events at a hub, the sub-interfaces of each model, routing of
// bus events to two recording dealers, device information, knob coupling and
// the guard against overlapping open attempts.

#include "DealerTestSupport.h"
#include "DeviceTestSupport.h"
#include "base/DeviceInfo.h"
#include "device/DeviceController.h"
#include "device/KxDeviceInterface.h"
#include "device/OpenDeviceThread.h"
#include "records/AppEventIds.h"

#include "KxCore.h"
#include "OrvDriverInstall.h"
#include "OrvSystemTools.h"
#include "KxDeviceManager.h"
#include "LoadWait.h"
#include "OrvClock.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>

using namespace DeviceTest;
using DealerTest::RecordingDealer;
using DealerTest::RecordingHub;
using ZdSim::Bus;

namespace {

const QString kSerial77 = QStringLiteral("SNCTRL0000077");
const QString kSerial44 = QStringLiteral("SNCTRL0000044");

// A device controller with two recording dealers sharing one log, and a hub
// that offers every event to it first.
struct Rig
{
    Rig()
    {
        // The raw pointers are kept for the tests to set up and inspect; the controller deletes
        // the dealers, when it replaces or cleans them or is itself deleted.
        zd77 = new RecordingDealer(QStringLiteral("zd77"), &log);
        zd44 = new RecordingDealer(QStringLiteral("zd44"), &log);
        controller.setDeviceManager(KxSdk::KxDeviceManager::getInstance());
        controller.setupDeviceDealer(&hub, KxDeviceDealer::own(zd77), KxDeviceDealer::own(zd44));
        hub.controller = &controller;
        // Drops the two "setup" entries, so a test's log starts with the calls it causes itself.
        log.clear();
    }
    ~Rig()
    {
        // Takes the rig down from any state a test leaves, also after a failed check: the
        // interface first, then the core, and the dealers last.
        if (controller.hasDeviceInterface())
            controller.removeDeviceInterface();
        controller.resetState();
        controller.closeDevice();
        controller.deleteZD77Core();
        controller.cleanDeviceDealer();
    }

    // Declared before the controller so that it is destroyed after it: dealers write "deleted"
    // entries to the log when they go. The hub likewise outlives the controller.
    QStringList log;
    RecordingHub hub;
    DeviceController controller;
    // Valid until the dealers are replaced or cleaned.
    RecordingDealer* zd77 = nullptr;
    RecordingDealer* zd44 = nullptr;
};

// Starts a thread as the hub does: its events queued to the hub, deleted when
// it finishes.
void start(OpenDeviceThread* thread, RecordingHub& hub)
{
    // Both connections are made before start(), since a quick thread could otherwise report or
    // finish unheard.
    QObject::connect(thread, &OpenDeviceThread::eventDidDispatch, &hub, &RecordingHub::eventReceived);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Opens the controller of `id` through the controller's open thread and
// creates the device interface with the hub as receiver, as the hub does on
// event 250. Returns the model name the attempt reported.
QString connectDevice(Rig& rig, const QString& id)
{
    // Counting from the present value lets the function be used again on a rig that has already
    // seen a connection.
    const int before = rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED);
    // No thread is given while another open attempt runs; the empty return tells the caller.
    OpenDeviceThread* thread = rig.controller.getOpenDeviceThread(id);
    if (!thread)
        return QString();
    start(thread, rig.hub);
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, without which the queued events would not reach the hub. A failed
    // attempt is not noticed as such: the loop then runs its full 20 seconds.
    while (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == before && t.elapsed() < 20000)
        QTest::qWait(5);
    if (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == before)
        return QString();
    // The event carries a map with one device id as key and the model name as value. It is read as
    // the newest event, so nothing else may have arrived after it.
    const QVariantMap map = rig.hub.received.last().second.toMap();
    rig.controller.createDeviceInterface(map.firstKey(), map.first().toString(), &rig.hub);
    return map.first().toString();
}

} // namespace

// Qt Test runs the private slots in the order declared, with a _data slot before its test. The two
// simulated devices are plugged once and shared by all tests; whatever belongs to one test lives
// in its Rig.
class TestDeviceController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void listingOpenAndKeyEvents();
    void modelWithoutButtonsEffectsOrMicrophone();
    void routingWithoutInterface_data();
    void routingWithoutInterface();
    void routedEventsReachOnlyTheModelsDealer();
    void dealersLifecycle();
    void deviceInfoAndUpgrade();
    void knobSync();
    void secondOpenAttemptRefusedWhileOneRuns();
    void closeWhileAnOpenAttemptRuns_data();
    void closeWhileAnOpenAttemptRuns();
    void endWhileAnOpenAttemptRuns();
    void passThroughsWithoutDevice();
    void closingSequenceOnTheWire();
    void driverStatus_data();
    void driverStatus();
    void driverInstallation_data();
    void driverInstallation();

private:
    ZdSim::ControllerPtr m_zd77;
    ZdSim::ControllerPtr m_zd44;
    QString m_id77;
    QString m_id44;
};

void TestDeviceController::initTestCase()
{
    OrvClock::setScale(0.001);
    // Starts from an empty bus, so the two devices plugged next are the ones the tests find.
    Bus::instance().reset();
    m_zd77 = Bus::instance().plug(ZdSim::Model::ZD77, kSerial77, QStringLiteral("ZD77"));
    m_zd44 = Bus::instance().plug(ZdSim::Model::ZD77L, kSerial44, QStringLiteral("ZD77L"));
    m_id77 = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial77);
    m_id44 = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial44);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    // The condition is polled because a plugged device need not be listed at once. A return of 0
    // and both ids are required before the first test may run.
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(m_id77) && list.contains(m_id44),
                             5000);
}

void TestDeviceController::cleanupTestCase()
{
    // These settings are static and outlive a test. A failed check leaves a test function at once
    // and skips the resets at its end, so they are repeated here.
    KxDeviceInterface::stopFwUpgrade();
    OrvSystemTools::setMacOSVersionForTest(std::nullopt);
    OrvSystemTools::setExtensionListingForTest(std::nullopt);
}

void TestDeviceController::listingOpenAndKeyEvents()
{
    Rig rig;
    // An empty id asks for a listing of the devices instead of an attempt to open one.
    OpenDeviceThread* listing = rig.controller.getOpenDeviceThread(QString());
    QVERIFY(listing);
    start(listing, rig.hub);
    QTRY_COMPARE_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_DEVICE_LIST_FOUND), 1, 10000);
    const QVariantMap found = rig.hub.received.last().second.toMap();
    QCOMPARE(found.value(m_id77).toString(), QStringLiteral("ZD77"));
    QVERIFY(found.contains(m_id44));
    // A listing reports devices but leaves the controller without an interface.
    QVERIFY(!rig.controller.hasDeviceInterface());

    QCOMPARE(connectDevice(rig, m_id77), QStringLiteral("ZD77"));
    QVERIFY(rig.controller.hasDeviceInterface());
    QVERIFY(rig.controller.isDeviceConnected());
    QCOMPARE(rig.controller.getDeviceType(), DEVICE_ZD77);
    QCOMPARE(rig.controller.getCurrentDeviceId(), m_id77);
    QCOMPARE(rig.controller.getCurrentDeviceNameGa(), QStringLiteral("ZD77"));
    QVariantMap expected{{m_id77, QStringLiteral("ZD77")}};
    QCOMPARE(rig.controller.getDeviceDataVariantForm().toMap(), expected);
    // This model has all six sub-interfaces; modelWithoutButtonsEffectsOrMicrophone covers the one
    // with three.
    for (bool has : {rig.controller.hasButtonInterface(), rig.controller.hasScreenInterface(),
                     rig.controller.hasKnobInterface(), rig.controller.hasLedInterface(),
                     rig.controller.hasAudioEffectInterface(), rig.controller.hasKxMicInterface()})
        QVERIFY(has);
    // The cast is needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(rig.controller.getKxDeviceDealer(), static_cast<KxDeviceDealer*>(rig.zd77));

    // A key press reaches the hub once, also after a second creation call.
    for (int round = 1; round <= 2; ++round) {
        // Creating the interface again must not connect the hub a second time. If it did, the
        // second press would count twice and the total would be 3 instead of 2.
        if (round == 2)
            rig.controller.createDeviceInterface(m_id77, QStringLiteral("ZD77"), &rig.hub);
        QTest::qWait(20);
        m_zd77->injectInput(ZdSim::InputReport().keys(wireKeys(0x01)).bytes());
        QTRY_COMPARE_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_BTN_KEY_PRESS), round, 5000);
        m_zd77->injectInput(ZdSim::InputReport().keys(0).bytes());
        QTRY_COMPARE_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_BTN_KEY_RELEASE), round, 5000);
        // The polling check passes as soon as the count is reached, so a duplicate that comes late
        // shows up only after this wait.
        QTest::qWait(30);
        QCOMPARE(rig.hub.count(DEVICE_EVENT_BTN_KEY_PRESS), round);
    }

    // The departure sequence of the hub: nothing reaches it afterwards.
    rig.controller.setStopPushFrame();
    rig.controller.setDeviceDisconnected();
    rig.controller.removeDeviceInterface();
    rig.controller.resetState();
    // Called twice on purpose: a reset of an already reset controller must change nothing more.
    rig.controller.resetState();
    QVERIFY(!rig.controller.isDeviceConnected());
    QVERIFY(!rig.controller.hasKnobInterface());
    QCOMPARE(rig.controller.getKxDeviceDealer(), nullptr);
    // Id and name survive the removal of the interface and the reset; closeDevice is what clears
    // them.
    QCOMPARE(rig.controller.getCurrentDeviceId(), m_id77);
    rig.controller.closeDevice();
    QVERIFY(rig.controller.getCurrentDeviceId().isEmpty());
    QVERIFY(rig.controller.getCurrentDeviceName().isEmpty());
}

void TestDeviceController::modelWithoutButtonsEffectsOrMicrophone()
{
    Rig rig;
    QCOMPARE(connectDevice(rig, m_id44), QStringLiteral("ZD77L"));
    // The device reports the name ZD77L, yet its type is DEVICE_ZD44, and the dealer chosen below
    // follows the type.
    QCOMPARE(rig.controller.getDeviceType(), DEVICE_ZD44);
    QVERIFY(rig.controller.hasScreenInterface());
    QVERIFY(rig.controller.hasKnobInterface());
    QVERIFY(rig.controller.hasLedInterface());
    QVERIFY(!rig.controller.hasButtonInterface());
    QVERIFY(!rig.controller.hasAudioEffectInterface());
    QVERIFY(!rig.controller.hasKxMicInterface());
    // The ZD77 gets its own name from this call, this model an empty text.
    QVERIFY(rig.controller.getCurrentDeviceNameGa().isEmpty());
    QCOMPARE(rig.controller.getKxDeviceDealer(), static_cast<KxDeviceDealer*>(rig.zd44));

    // Calls for a missing sub-interface must fail through their return value: false from these, -1
    // from the volume calls below.
    QVERIFY(!rig.controller.setEchoEnable(true));
    QVERIFY(!rig.controller.setReverb(KxEffect::Reverb()));
    QVERIFY(!rig.controller.setEQ(KxEffect::Equalizer::BAND(0), KxEffect::Equalizer()));
    QVERIFY(!rig.controller.setMicType(AudioMixer::MicType(1)));
    QList<KxSdk::AudioFormat> formats;
    QVERIFY(!rig.controller.getAudioFormats(formats));
    // A marker value: a failed read has to leave the output argument as it was, which the
    // comparison after the call proves.
    unsigned char step = 77;
    QCOMPARE(rig.controller.getHeadphoneVolume(step), -1);
    QCOMPARE(step, 77);
    QCOMPARE(rig.controller.setHeadphoneVolume(50), -1);
    QCOMPARE(rig.controller.getLineOutVolume(step), -1);
    QCOMPARE(rig.controller.setLineOutVolume(50), -1);
}

// Each row names the ids either dealer takes and the calls expected in order. The ZD77 dealer is
// asked first, and the ZD44 dealer only if the first declines, so "calls" also shows who was not
// asked.
void TestDeviceController::routingWithoutInterface_data()
{
    QTest::addColumn<int>("eventId");
    QTest::addColumn<QList<int>>("zd77Consumes");
    QTest::addColumn<QList<int>>("zd44Consumes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("calls");
    const QList<int> none;
    QTest::newRow("knob click, ZD77 dealer takes it")
        << 263 << QList<int>{263} << none << true << QStringList{"zd77.eventProcessed(263)"};
    // The first dealer declines, so both appear in the log and the result comes from the second.
    QTest::newRow("knob turn, ZD44 dealer takes it")
        << 264 << none << QList<int>{264} << true
        << QStringList{"zd77.eventProcessed(264)", "zd44.eventProcessed(264)"};
    QTest::newRow("LED change, nobody takes it")
        << 321 << none << none << false << QStringList{"zd77.eventProcessed(321)", "zd44.eventProcessed(321)"};
    // Both dealers would take this id; the single expected call shows that the first success ends
    // the search.
    QTest::newRow("other id, ZD77 dealer first")
        << 128 << QList<int>{128} << QList<int>{128} << true << QStringList{"zd77.eventProcessed(128)"};
    QTest::newRow("other id, nobody takes it")
        << 2001 << none << none << false << QStringList{"zd77.eventProcessed(2001)", "zd44.eventProcessed(2001)"};
}

void TestDeviceController::routingWithoutInterface()
{
    QFETCH(int, eventId);
    QFETCH(QList<int>, zd77Consumes);
    QFETCH(QList<int>, zd44Consumes);
    QFETCH(bool, result);
    QFETCH(QStringList, calls);
    Rig rig;
    // The recording dealer answers true for the ids in this set.
    rig.zd77->consumes = QSet<int>(zd77Consumes.begin(), zd77Consumes.end());
    rig.zd44->consumes = QSet<int>(zd44Consumes.begin(), zd44Consumes.end());
    AudioMixerData data;
    // No device has been connected on this rig, so there is no model to choose a dealer by and
    // both are offered the event.
    QCOMPARE(rig.controller.eventProcessed(eventId, QVariant(2), data), result);
    QCOMPARE(rig.log, calls);
}

void TestDeviceController::routedEventsReachOnlyTheModelsDealer()
{
    // A new rig for each model, so that nothing of the first connection affects the second.
    for (const QString& id : {m_id77, m_id44}) {
        Rig rig;
        // Both dealers would accept all four ids, so an event sent to the wrong one shows up in
        // the log rather than being passed on.
        rig.zd77->consumes = {263, 264, 321, 700};
        rig.zd44->consumes = {263, 264, 321, 700};
        QVERIFY(!connectDevice(rig, id).isEmpty());
        const QString model = id == m_id77 ? QStringLiteral("zd77") : QStringLiteral("zd44");
        // Leaves out whatever the dealers were told while connecting.
        rig.log.clear();
        AudioMixerData data;
        QVERIFY(rig.controller.eventProcessed(263, QVariant(2), data));
        // The event carries a list of two values, and the dealer is expected to receive the
        // second: {1, 40} becomes knobTurned(40).
        QVERIFY(rig.controller.eventProcessed(264, QVariantList{1, 40}, data));
        QVERIFY(rig.controller.eventProcessed(321, QStringLiteral("led"), data));
        QCOMPARE(rig.log, (QStringList{model + ".knobClicked(2)", model + ".knobTurned(40)",
                                       model + ".ledChanged(led)"}));
        // Other ids still go to the ZD77 dealer first, whatever the model.
        rig.log.clear();
        QVERIFY(rig.controller.eventProcessed(700, QVariant(), data));
        QCOMPARE(rig.log, QStringList{"zd77.eventProcessed(700)"});
    }
}

void TestDeviceController::dealersLifecycle()
{
    // Log, hub and windows stand outside the inner block, because the log is read after the
    // controller's end and the dealers still write to it then.
    QStringList log;
    RecordingHub hub;
    DealerTest::RecordingUi ui;
    DealerTest::RecordingUi window;
    {
        DeviceController controller;
        auto* zd77 = new RecordingDealer(QStringLiteral("zd77"), &log);
        auto* zd44 = new RecordingDealer(QStringLiteral("zd44"), &log);
        controller.setupDeviceDealer(&hub, KxDeviceDealer::own(zd77), KxDeviceDealer::own(zd44));
        QCOMPARE(log, (QStringList{"zd77.setup", "zd44.setup"}));
        QCOMPARE(zd77->mainController(), static_cast<IDeviceDealerHub*>(&hub));
        QCOMPARE(zd44->deviceController(), &controller);
        QCOMPARE(controller.getKxDeviceDealer(DEVICE_ZD77), static_cast<KxDeviceDealer*>(zd77));
        QCOMPARE(controller.getKxDeviceDealer(DEVICE_ZD44), static_cast<KxDeviceDealer*>(zd44));
        // A type without a dealer gives null, and so does the call without a type while no device
        // is connected.
        QCOMPARE(controller.getKxDeviceDealer(KxDeviceType(5)), nullptr);
        QCOMPARE(controller.getKxDeviceDealer(), nullptr);

        controller.setUiController(&ui);
        controller.setMainWindow(&window);
        QCOMPARE(zd77->uiController(), static_cast<IDeviceDealerUi*>(&ui));
        QCOMPARE(zd44->uiController(), static_cast<IDeviceDealerUi*>(&ui));
        QCOMPARE(zd77->mainWindow(), static_cast<IDeviceDealerUi*>(&window));
        // The main window is passed to the ZD77 dealer alone, unlike the UI controller, which both
        // receive.
        QCOMPARE(zd44->mainWindow(), nullptr);

        // Setting up again replaces the earlier dealers.
        log.clear();
        controller.setupDeviceDealer(&hub, KxDeviceDealer::own(new RecordingDealer(QStringLiteral("a"), &log)),
                                     KxDeviceDealer::own(new RecordingDealer(QStringLiteral("b"), &log)));
        // Replacement goes model by model: the old dealer is deleted before the new one is set up,
        // and its clean step is not run. The pointers zd77 and zd44 are dead from here on.
        QCOMPARE(log, (QStringList{"zd77.deleted", "a.setup", "zd44.deleted", "b.setup"}));

        log.clear();
        controller.cleanDeviceDealer();
        // cleanDeviceDealer, in contrast to replacement, runs each dealer's clean step before
        // deleting it.
        QCOMPARE(log, (QStringList{"a.clean", "a.deleted", "b.clean", "b.deleted"}));
        AudioMixerData data;
        // With no dealers left an event is declined instead of failing.
        QVERIFY(!controller.eventProcessed(263, QVariant(), data));

        // Set-up creates both models' dealers.
        controller.setupDeviceDealer(&hub);
        QVERIFY(controller.getKxDeviceDealer(DEVICE_ZD77));
        QVERIFY(controller.getKxDeviceDealer(DEVICE_ZD44));
        controller.setUiController(&ui);
        // The dealers created by the controller itself do not take this event.
        QVERIFY(!controller.eventProcessed(128, QVariant(), data));

        // Deleting the controller deletes the dealers left, the ZD44 dealer first.
        controller.setupDeviceDealer(&hub, KxDeviceDealer::own(new RecordingDealer(QStringLiteral("c"), &log)),
                                     KxDeviceDealer::own(new RecordingDealer(QStringLiteral("d"), &log)));
        // Discards the two set-up entries, so what remains below comes from the controller's
        // destructor.
        log.clear();
    }
    QCOMPARE(log, (QStringList{"d.deleted", "c.deleted"}));
}

void TestDeviceController::deviceInfoAndUpgrade()
{
    // The last two values are read back below as the touch version, 12, and the touch vendor id,
    // where 0x57 appears as the hexadecimal text "57".
    setVersions(m_zd77, {1, 2, 3, 4}, {2, 0, 1, 7}, {3, 1, 0, 9}, {1, 1, 2, 5}, 12, 0x57);
    Rig rig;
    DeviceInfo info;
    info.serialNumber = QStringLiteral("untouched");
    rig.controller.getDeviceInfo(&info);
    // Without a device interface the structure passed in must stay as it was.
    QCOMPARE(info.serialNumber, QStringLiteral("untouched"));

    QVERIFY(!connectDevice(rig, m_id77).isEmpty());
    rig.controller.getDeviceInfo(&info);
    QCOMPARE(info.serialNumber, kSerial77);
    QString driver = QStringLiteral("x");
    QVERIFY(rig.controller.getDriverVersion(driver));
    // Compares two ways to the same value: the structure's field and the direct call.
    QCOMPARE(info.driverVersion, driver);
    QVERIFY(!info.firmwareVersion.isEmpty());
    QVERIFY(info.n9h26Version != 0);
    QVERIFY(info.mcuVersion != 0);
    QVERIFY(info.xmosVersion != 0);
    QCOMPARE(info.touchVersion, 12);
    QCOMPARE(info.touchVid, QStringLiteral("57"));
    QString fw;
    QVERIFY(rig.controller.getFirmwareVersion(fw));

    // During an upgrade the versions read empty.
    KxDeviceInterface::startFwUpgrade();
    QVERIFY(rig.controller.isUpgrading());
    QVERIFY(!rig.controller.getFirmwareVersion(fw));
    // The structure still holds the values read before, so the checks below prove that an upgrade
    // overwrites them with empty texts and zeros instead of skipping them.
    rig.controller.getDeviceInfo(&info);
    QVERIFY(info.firmwareVersion.isEmpty());
    QVERIFY(info.touchVid.isEmpty());
    QCOMPARE(info.n9h26Version, 0);
    QCOMPARE(info.mcuVersion, 0);
    QCOMPARE(info.xmosVersion, 0);
    QCOMPARE(info.touchVersion, 0);
    // resetState also ends the upgrade mark, which is static and would otherwise reach the
    // following tests.
    rig.controller.resetState();
    QVERIFY(!rig.controller.isUpgrading());

    // Two upgrade calls with one receiver: each outcome arrives once per call
    // (a package that cannot be unpacked fails with -9).
    rig.controller.upgradeFirmware(&rig.hub, QStringLiteral("/nonexistent/ZD77FW.bin"), false, QString());
    // Compared directly after the call, with no waiting: this failure is reported before
    // upgradeFirmware returns.
    QCOMPARE(rig.hub.failures, QList<int>{-9});
    rig.controller.upgradeFirmware(&rig.hub, QStringLiteral("/nonexistent/ZD77FW.bin"), false, QString());
    // If the second call connected the receiver again without dropping the first connection, three
    // entries would stand here.
    QCOMPARE(rig.hub.failures, (QList<int>{-9, -9}));
    QVERIFY(rig.hub.progress.isEmpty());

    // Without a core object closeDevice leaves id and name alone.
    rig.controller.removeDeviceInterface();
    // The core must go before closeDevice for this case; with a core, closeDevice clears both, as
    // listingOpenAndKeyEvents checks.
    rig.controller.deleteZD77Core();
    rig.controller.closeDevice();
    QCOMPARE(rig.controller.getCurrentDeviceId(), m_id77);
    QCOMPARE(rig.controller.getCurrentDeviceName(), QStringLiteral("ZD77"));
}

void TestDeviceController::knobSync()
{
    Rig rig;
    QVERIFY(!connectDevice(rig, m_id44).isEmpty());
    using K = Zd44KnobButton;
    TestSupport::LogCapture logs;
    // The list is read in pairs. A knob paired with itself and a knob without a partner are both
    // refused with -1.
    QCOMPARE(rig.controller.setZd44KnobSync({K::KNOB_1, K::KNOB_1}), -1);
    QCOMPARE(rig.controller.setZd44KnobSync({K::KNOB_2}), -1);
    // A refused list must not have started a coupling before it was refused.
    QVERIFY(TestSupport::LogCapture::matching(QStringLiteral("sync from to")).isEmpty());
    // Two pairs, 0 with 1 and 0 with 2. The log lines below name the second knob of a pair first,
    // hence "1 0" and "2 0".
    QCOMPARE(rig.controller.setZd44KnobSync({K::KNOB_0, K::KNOB_1, K::KNOB_0, K::KNOB_2}), 0);

    QCOMPARE(TestSupport::LogCapture::matching(QStringLiteral("sync from to")),
             (QStringList{"sync from to 1 0", "sync from to 2 0"}));
    // Two knobs in absolute mode couple; a knob of another mode does not.
    QCOMPARE(rig.controller.cancelZd44KnobSync(K::KNOB_2), 0);
    QCOMPARE(rig.controller.setZd44KnobMode(K::KNOB_3, K::KNOB_MODE_RELATIVE), 0);
    QCOMPARE(rig.controller.setZd44KnobSync({K::KNOB_0, K::KNOB_3}), -9);
}

void TestDeviceController::secondOpenAttemptRefusedWhileOneRuns()
{
    // Set before the attempt starts, because it catches the next feature transfer of the device.
    // The transfer signals "entered" and then blocks until "go" is released.
    auto hold = TestSupport::holdNextFeatureTransfer(m_zd77);

    Rig rig;
    OpenDeviceThread* first = rig.controller.getOpenDeviceThread(m_id77);
    QVERIFY(first);
    start(first, rig.hub);
    // From here the attempt is known to be inside the transfer, so the refusal below does not
    // depend on timing.
    QVERIFY(hold->entered.tryAcquire(1, 10000));
    QCOMPARE(rig.controller.getOpenDeviceThread(m_id77), nullptr);
    // A listing needs no core object and is always given.
    OpenDeviceThread* listing = rig.controller.getOpenDeviceThread(QString());
    QVERIFY(listing);
    // Deleted by hand: the thread was never started, so no finished signal would do it.
    delete listing;
    hold->go.release();
    QTRY_COMPARE_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED), 1, 20000);
    // The refused attempt must not have reported a failure to the hub, nor disturbed the one
    // running.
    QCOMPARE(rig.hub.count(DEVICE_EVENT_DEVICE_CONNECT_FAILED), 0);
    rig.controller.createDeviceInterface(m_id77, QStringLiteral("ZD77"), &rig.hub);
    QVERIFY(rig.controller.isDeviceConnected());
    DeviceInfo info;
    rig.controller.getDeviceInfo(&info);
    QCOMPARE(info.serialNumber, kSerial77);
}

// Both calls that can take the core away from a running attempt must give the same outcome.
void TestDeviceController::closeWhileAnOpenAttemptRuns_data()
{
    QTest::addColumn<bool>("throughClose");
    QTest::newRow("closeDevice") << true;
    QTest::newRow("deleteZD77Core") << false;
}

void TestDeviceController::closeWhileAnOpenAttemptRuns()
{
    QFETCH(bool, throughClose);
    auto hold = TestSupport::holdNextFeatureTransfer(m_zd77);

    Rig rig;
    OpenDeviceThread* attempt = rig.controller.getOpenDeviceThread(m_id77);
    QVERIFY(attempt);
    // Becomes null when the thread is deleted, which the plain pointer could not show.
    QPointer<OpenDeviceThread> watched(attempt);
    start(attempt, rig.hub);
    QVERIFY(hold->entered.tryAcquire(1, 10000));
    QCOMPARE(rig.controller.openAttempt(), attempt);

    // The device goes away while the attempt is inside the core: the core
    // stays with the attempt, which is marked stale.
    if (throughClose)
        rig.controller.closeDevice();
    else
        rig.controller.deleteZD77Core();
    // The plain pointer may still be used here, since the thread is blocked in its transfer and
    // cannot have finished.
    QVERIFY(attempt->isAbandoned());
    QCOMPARE(rig.controller.openAttempt(), nullptr);
    hold->go.release();

    // The attempt ends and reports; nothing is set up for its result, and the
    // thread goes with the core it kept.
    QTRY_COMPARE_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED), 1, 20000);
    // The hub would make this call on receiving the event. As the controller has given up its
    // core, it must create no interface for the late result.
    rig.controller.createDeviceInterface(m_id77, QStringLiteral("ZD77"), &rig.hub);
    QVERIFY(!rig.controller.hasDeviceInterface());
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 20000);

    // A new attempt opens the device as usual.
    QCOMPARE(connectDevice(rig, m_id77), QStringLiteral("ZD77"));
    QVERIFY(rig.controller.isDeviceConnected());
    // The new thread may or may not be gone by now; if one is still known, it must not be the
    // stale one.
    QVERIFY(!rig.controller.openAttempt() || !rig.controller.openAttempt()->isAbandoned());
}

// The device controller ends (the program's end) while an open attempt is
// inside its core's first read: the attempt's core closes, so its other
// reads are refused at once, and the end waits for the attempt and deletes
// it with its core; nothing of it runs on, and no event loop is needed.
void TestDeviceController::endWhileAnOpenAttemptRuns()
{
    auto hold = TestSupport::holdNextFeatureTransfer(m_zd77);
    // Stands outside the block so that it can be read once the rig is gone.
    QPointer<OpenDeviceThread> watched;
    qint64 releasedNs = 0;
    qint64 endedNs = 0;
    {
        Rig rig;
        OpenDeviceThread* attempt = rig.controller.getOpenDeviceThread(m_id77);
        QVERIFY(attempt);
        watched = attempt;
        start(attempt, rig.hub);
        QVERIFY(hold->entered.tryAcquire(1, 10000));
        rig.controller.closeDevice();
        QVERIFY(attempt->isRunning());
        // Taken before the release, so the measured time covers the rest of the attempt and the
        // whole tear-down.
        releasedNs = Bus::instance().nowNs();
        // Must come before the block ends: the destructor waits for the thread, which could not
        // end while its transfer is held.
        hold->go.release();
    }
    endedNs = Bus::instance().nowNs();
    // Checked with no event loop in between, so a deletion merely posted with deleteLater would
    // not pass.
    QVERIFY(watched.isNull());
    const qint64 tookMs = (endedNs - releasedNs) / 1000000;
    // Whole milliseconds after integer division. The limit of 300 ms grows with the measured
    // slowdown, so a busy machine does not fail the test.
    QVERIFY2(tookMs <= qint64(300 * LoadWait::slowdown()), qPrintable(QString::number(tookMs)));
}

void TestDeviceController::passThroughsWithoutDevice()
{
    Rig rig;
    // An address that must not be dereferenced. Without a device the calls below have to ignore it
    // and, where they could replace it, leave it unchanged.
    KxScreen* screen = reinterpret_cast<KxScreen*>(0x1);
    rig.controller.setPowerSaving(screen, 10);
    rig.controller.pushFrameBuffer(screen, QByteArray("x"));
    rig.controller.setGridRuleThenFindFirstScreen(screen, 3, 2);
    QCOMPARE(screen, reinterpret_cast<KxScreen*>(0x1));
    rig.controller.turnOffPanel();
    rig.controller.prepare4Closing();
    rig.controller.setAudioEffectEQ({});
    QVERIFY(!rig.controller.setHeadphoneSource(Zd77KnobButton::MIXER_1));
    QCOMPARE(rig.controller.setMixerVolume(0, 1, 50), -1);
    QCOMPARE(rig.controller.setZd44KnobValue(Zd44KnobButton::KNOB_0, 3), -1);
    QCOMPARE(rig.controller.enableMonitor(AudioMixer::PluginAudioMixerNode()), -1);
    QCOMPARE(rig.controller.setZd44KnobSync({Zd44KnobButton::KNOB_0, Zd44KnobButton::KNOB_1}), -1);
    QCOMPARE(rig.controller.cancelZd44KnobSync(Zd44KnobButton::KNOB_0), -1);
    // With no core the call does nothing: it neither creates an interface nor takes over the id
    // passed in.
    rig.controller.createDeviceInterface(m_id77, QStringLiteral("ZD77"), &rig.hub);
    QVERIFY(!rig.controller.hasDeviceInterface());
    QVERIFY(rig.controller.getCurrentDeviceId().isEmpty());
    QVERIFY(!rig.controller.isDeviceConnected());
}

void TestDeviceController::closingSequenceOnTheWire()
{
    Rig rig;
    QVERIFY(!connectDevice(rig, m_id77).isEmpty());
    QTest::qWait(300);  // the set-up writes of the sub-interfaces settle
    // Removes the writes made while connecting, so the indexes below refer to the closing sequence
    // alone.
    Bus::instance().clearLog();
    rig.controller.prepare4Closing();
    // Gives the position of the first write beginning with these bytes, or -1. The -1 is a
    // qsizetype because both returns of a lambda must have one type.
    auto indexOf = [](const QList<QByteArray>& writes, std::initializer_list<int> head) {
        for (qsizetype i = 0; i < writes.size(); ++i)
            if (startsWith(writes[i], head))
                return i;
        return qsizetype(-1);
    };
    QList<QByteArray> writes;
    qsizetype flash = -1;
    // The comma expression reads the writes again on each poll. It waits for the flash write and
    // at least one write after it, and the extra parentheses keep the macro from splitting it at
    // the commas.
    QTRY_VERIFY_WITH_TIMEOUT((writes = writesOf(kSerial77), flash = indexOf(writes, {0x01, 0x10, 0x0F, 0x01, 0x02}),
                              flash >= 0 && writes.size() > flash + 1),
                             5000);
    const qsizetype opening = indexOf(writes, {0x01, 0x04, 0x01});
    const qsizetype saving = indexOf(writes, {0x01, 0x09, 0x02, 0x01});
    // Needed on its own: a missing opening write has index -1 and would pass the comparison with
    // the next one.
    QVERIFY(opening >= 0);
    QVERIFY(opening < saving);
    QVERIFY(saving < flash);

    // Frames pushed afterwards stay off the wire.
    Bus::instance().clearLog();
    KxScreen* screen = nullptr;
    rig.controller.pushFrameBuffer(screen, QByteArray(1024, '\x11'));
    // The screen is still found, so the call ran normally and just the transfer is held back.
    QVERIFY(screen);
    QTest::qWait(100);
    QVERIFY(Bus::instance().log(ZdSim::TransferRecord::Write).isEmpty());
}

// A listing line of the driver extension with `marks` stars.
static QByteArray listingWith(int marks)
{
    // The tab after the stars is added only when there are some: 2 marks give "**", a tab and the
    // tab that starts the next text, 0 marks give that last tab alone.
    return QByteArray("--- com.apple.system_extension.driver_extension\n")
           + QByteArray(marks, '*').append(marks ? "\t" : "")
           + "\tABCDE12345\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated enabled]\n";
}

// On 10.15.7 the presence of the plug-in decides, and the listing has no say. On 11 and later the
// installer app must be present, and the number of marks then gives the status.
void TestDeviceController::driverStatus_data()
{
    QTest::addColumn<QString>("macOS");
    QTest::addColumn<bool>("halPlugin");
    QTest::addColumn<bool>("installerApp");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("status");
    QTest::newRow("10.15.7 with the plug-in") << "10.15.7" << true << false << 0 << 2;
    QTest::newRow("10.15.7 without it, listing says ready") << "10.15.7" << false << true << 2 << 0;
    QTest::newRow("11 without the installer app") << "11.2" << true << false << 2 << 0;
    QTest::newRow("12 with the app, one mark") << "12.0" << false << true << 1 << 1;
    QTest::newRow("12 with the app, two marks") << "12.0" << false << true << 2 << 2;
    QTest::newRow("12 with the app, not listed") << "12.0" << false << true << 0 << 0;
    // An empty version stands for a system other than macOS, where the status is 2 without a
    // driver of any kind.
    QTest::newRow("not macOS") << "" << false << false << 0 << 2;
}

void TestDeviceController::driverStatus()
{
    QFETCH(QString, macOS);
    QFETCH(bool, halPlugin);
    QFETCH(bool, installerApp);
    QFETCH(int, marks);
    QFETCH(int, status);
    // An empty text parses to a null version number, which is how the "not macOS" row is passed
    // on.
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber::fromString(macOS));
    OrvSystemTools::setExtensionListingForTest(OrvSystemTools::ExtensionListing{true, listingWith(marks)});
    OrvDriverInstall::setHalPluginPresentForTest(halPlugin);
    OrvDriverInstall::setInstallerAppPresentForTest(installerApp);
    DeviceController controller;
    QCOMPARE(controller.getDriverInstallStatus(), status);
}

void TestDeviceController::driverInstallation_data()
{
    QTest::addColumn<QString>("macOS");
    QTest::addColumn<bool>("package");
    QTest::addColumn<bool>("installerApp");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QStringList>("requests");  // after "installPackage <resources> "
    QTest::addColumn<QStringList>("critical");
    QTest::newRow("new driver: activate")
        << "12.0" << true << true << 0
        << QStringList{"installPackage ZD77Driver.pkg", "startInstallerDetached activate"} << QStringList{};
    // A single mark is enough for the driver to count as known, which changes the request from a
    // plain activation to a forced one.
    QTest::newRow("known driver: force activation, then the helper")
        << "12.0" << true << true << 1
        << QStringList{"installPackage ZD77Driver.pkg", "runInstaller forceActivate 30", "startHelperDetached"}
        << QStringList{};
    QTest::newRow("missing package still installs")
        << "12.0" << false << true << 0
        << QStringList{"installPackage ZD77Driver.pkg", "startInstallerDetached activate"}
        << QStringList{"Miss the driver: "};
    // The two marks in the listing make no difference: without the app the sequence ends after the
    // package.
    QTest::newRow("missing installer app starts nothing more")
        << "13.1" << true << false << 2 << QStringList{"installPackage ZD77Driver.pkg"}
        << QStringList{"Failed to install driver"};
    QTest::newRow("10.15: plug-in package, still missing afterwards")
        << "10.15.7" << true << false << 0 << QStringList{"installPackage OrvAudioMixerPlugIn.pkg"}
        << QStringList{"Failed to install Corvalen driver(OrvAudioMixerPlugin.driver)"};
    QTest::newRow("not macOS: nothing runs") << "" << true << true << 0 << QStringList{} << QStringList{};
}

void TestDeviceController::driverInstallation()
{
    QFETCH(QString, macOS);
    QFETCH(bool, package);
    QFETCH(bool, installerApp);
    QFETCH(int, marks);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, critical);
    // Gets the folder layout of an application bundle, as installDriver is given the MacOS folder
    // and finds the packages in Resources beside it.
    QTemporaryDir bundle;
    QVERIFY(QDir(bundle.path()).mkpath(QStringLiteral("Contents/MacOS")));
    QVERIFY(QDir(bundle.path()).mkpath(QStringLiteral("Contents/Resources")));
    const QString resources = bundle.path() + QStringLiteral("/Contents/Resources");
    if (package) {
        // Empty files are enough, because nothing here reads their content.
        for (const char* name : {"ZD77Driver.pkg", "OrvAudioMixerPlugIn.pkg"}) {
            QFile f(resources + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber::fromString(macOS));
    OrvSystemTools::setExtensionListingForTest(OrvSystemTools::ExtensionListing{true, listingWith(marks)});
    // Stays absent in all rows, so the 10.15 row ends with its failure message even though the
    // package was requested.
    OrvDriverInstall::setHalPluginPresentForTest(false);
    OrvDriverInstall::setInstallerAppPresentForTest(installerApp);
    // The request list is static and would still hold the entries of the previous row.
    OrvDriverInstall::clearRequests();
    OrvClock::setScale(0.001);

    TestSupport::LogCapture logs;
    DeviceController controller;
    // The GUI thread keeps running while the installation goes on.
    int ticks = 0;
    // The timer fires only while this thread's event loop runs, so its ticks count how often the
    // thread was free.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    // The package installation takes a second (the administrator prompt);
    // installDriver returns at once: the installation still runs afterwards.
    OrvDriverInstall::setInstallDurationForTest(1000);
    controller.installDriver(bundle.path() + QStringLiteral("/Contents/MacOS"));
    // Still unfinished right after the call shows that installDriver did not wait. Off macOS
    // nothing is started, so there is nothing to find unfinished.
    if (!macOS.isEmpty())
        QVERIFY(!controller.waitForDriverInstall(0));
    // A wait of zero merely asks for the state; the polling around it runs the event loop and so
    // the timer.
    QTRY_VERIFY_WITH_TIMEOUT(controller.waitForDriverInstall(0), 10000);
    OrvDriverInstall::setInstallDurationForTest(0);
    // A call that blocked for the whole second would leave hardly any ticks; more than 10 is a low
    // bar for a 1 ms timer.
    if (!macOS.isEmpty())
        QVERIFY(ticks > 10);

    QStringList expected;
    // Puts the temporary folder into the expected texts. "installPackage " has 15 characters, so
    // mid(15) leaves the package name: "installPackage ZD77Driver.pkg" becomes "installPackage
    // <resources> ZD77Driver.pkg".
    for (const QString& r : requests)
        expected << (r.startsWith(QLatin1String("installPackage "))
                         ? QStringLiteral("installPackage %1 %2").arg(resources, r.mid(15))
                         : r);
    QCOMPARE(OrvDriverInstall::requests(), expected);
    const QStringList lines = TestSupport::LogCapture::captured();
    // Matched by the start of the line, since the message about a missing package goes on with
    // text that differs from run to run.
    for (const QString& c : critical) {
        bool found = false;
        for (const QString& line : lines)
            found = found || line.startsWith(c);
        QVERIFY2(found, qPrintable(c));
    }
    // Rows without expected messages must not log a failure either, so a stray one is caught here.
    if (critical.isEmpty()) {
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith(QLatin1String("Miss the driver")) && !line.startsWith(QLatin1String("Failed")),
                     qPrintable(line));
    }
    OrvSystemTools::setMacOSVersionForTest(std::nullopt);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here for the program to link.
QTEST_MAIN(TestDeviceController)
#include "tst_device_controller.moc"
