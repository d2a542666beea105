// The ZD77 dealer's set-up steps: saved outputs raised back through the hub,
// the first-run tutorial and what's-new pages, the driver guide and the
// action catalogue; the outputs and level meters; the knob mixer control
// against a ZD77 on the virtual bus, with a real command server and an
// authenticated subscriber.

#include "DealerTestSupport.h"
#include "DeviceTestSupport.h"
#include "HostAudioFixture.h"
#include "device/OpenDeviceThread.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ZdSimSettings.h"
#include "device/KxDeviceInterface.h"
#include "device/KxKnobInterface.h"
#include "device/KxLedInterface.h"
#include "device/KxScreen.h"
#include "device/LedSetting.h"
#include "device/MixerEventSlot.h"

#include "KxDeviceManager.h"
#include "device/DeviceController.h"
#include "device/Zd77Dealer.h"
#include "records/IDealerResultParser.h"
#include "settings/CommonSettingController.h"

#include "KxCommandServerAccess.h"
#include "OrvClock.h"
#include "remote/RemoteCommandController.h"

#include <QtWebSockets/QWebSocket>
#include "OrvDriverInstall.h"
#include "OrvSystemTools.h"
#include "TestHome.h"

#include <QtCore/QSemaphore>
#include <QtCore/QVersionNumber>

#include <memory>
#include <tuple>
#include <vector>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

using DealerTest::RecordingHub;
using DealerTest::RecordingTaskRunner;

namespace {
// A result parser whose catalogue the test gives; the knob parsers are the ZD44's.
class CatalogueParser : public IDealerResultParser
{
public:
    // Called through without a check by parserPluginCategory, so it has to be set before the
    // parser is handed to a dealer that queries its catalogue; calling an empty std::function
    // throws std::bad_function_call.
    std::function<QList<AudioMixer::PluginHotKeyNode>(KxDeviceType, QJsonObject&)> catalogue;

    // Passes the result on by reference, so the callback sees the very object the dealer got from
    // the profile runner and could change it. The settings argument is dropped.
    QList<AudioMixer::PluginHotKeyNode> parserPluginCategory(KxDeviceType type, QJsonObject& result,
                                                             CommonSettingController*) override
    {
        return catalogue(type, result);
    }
    QList<AudioMixer::PluginKnobNode> parserKnobCategory(KxDeviceType, QJsonObject&) override { return {}; }
    QList<AudioMixer::KnobProfiles> parserKnobProfiles(QJsonArray&) override { return {}; }
    int parserRecentUsedKnobProfile(QJsonObject&, QList<AudioMixer::KnobProfiles>) override { return 0; }
    QList<QList<QVariant>> parserKnobProfileContent(QJsonArray&) override { return {}; }
};
} // namespace
using DealerTest::RecordingUi;

namespace {

// One serial for every connection to the virtual bus. The wire helpers further down filter the bus
// log by it, so a rig using another serial would count no writes at all.
const QString kSerial = QStringLiteral("SNCTRL0000077");

// Records what the dealer raises, then lets the hub hand it on as usual;
// `seen` holds every event id the hub got, from the device or raised.
class RaisingHub : public RecordingHub
{
    Q_OBJECT
public:
    // Holds only what came through raiseEvent, with its payload, while `seen` also takes events
    // delivered to eventReceived. Comparing the two tells a raised event from one the device sent.
    QList<QPair<int, QVariant>> raised;
    QList<int> seen;
    // Both lists are filled before the base hands the event on. If handling one event raises
    // another, the outer one therefore stands first, and the lists show the order of raising
    // rather than the order of completion.
    void raiseEvent(int eventId, const QVariant& data) override
    {
        raised.append({eventId, data});
        seen << eventId;
        RecordingHub::raiseEvent(eventId, data);
    }

    // The hub's routines of the two re-synchronisations, as the hub runs
    // them on the worker: wait on the record's countdown (held at `gate`
    // first while `hold` is set), clear the running flag, then hand the
    // final step to the GUI thread by a queued call.
    void doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround() override
    {
        // The countdown and the running flag go by reference: they are the record's own atomics,
        // which the dealer also works on from the GUI thread while this routine waits.
        workaround(mixerData.deckSyncCountdown, mixerData.deckSyncRunning, true);
    }
    void doZd77PluginMutingWorkaround() override
    {
        workaround(mixerData.pluginMutingCountdown, mixerData.pluginMutingRunning, false);
    }

    // Set on the GUI thread and read by the worker, hence atomic. With `hold` set, one release of
    // `gate` lets exactly one worker go on, so a test can place several requests before the first
    // has been served.
    std::atomic<bool> hold{false};
    QSemaphore gate;
    // Atomic because the workers raise these two. The counters after them are touched only in the
    // queued final step and by the tests, which share the hub's thread, so plain integers do.
    std::atomic<int> workersRun{0};
    std::atomic<int> workersOnGuiThread{0};
    int deckSyncs = 0; // final steps run, on the GUI thread
    int mutings = 0;
    int finalStepsOffGuiThread = 0;

    // Runs the event loop while it waits; a blocking wait would keep the queued final steps from
    // running at all. The numbers are totals since the last reset, not increments: after one deck
    // sync and one muting, waiting for another muting takes (1, 2).
    bool waitForFinalSteps(int deck, int muting)
    {
        return QTest::qWaitFor([&] { return deckSyncs >= deck && mutings >= muting; }, 5000);
    }

public slots:
    // Found before the base's slot by the device interface's connection.
    void eventReceived(QObject* sender, int eventId, const QVariant& data)
    {
        // Noted before the base handles the event, so a device event precedes whatever the dealer
        // raises in answer: a knob turn reads 264, 508, 506.
        seen << eventId;
        RecordingHub::eventReceived(sender, eventId, data);
    }

private:
    // Shared body of both re-synchronisations, run on a worker. It touches only atomics and the
    // semaphore; everything that needs the dealer, the record's plain fields or the UI is left to
    // the lambda queued to the hub's thread.
    void workaround(std::atomic<int>& countdown, std::atomic<bool>& running, bool deckSync)
    {
        ++workersRun;
        if (QThread::currentThread() == thread())
            ++workersOnGuiThread;
        // The limit of ten seconds counts in real time, outside the scaled clock. A test that
        // leaves early without releasing the gate thus delays the worker but does not block it for
        // good.
        if (hold)
            gate.tryAcquire(1, 10000);
        // fetch_sub returns the value before the subtraction. From 3 it yields 3, 2 and 1,
        // sleeping three times, then 0, and leaves -1 behind, so the count has to be set anew for
        // the next run. A count raised during the loop lengthens the wait.
        while (countdown.fetch_sub(1) >= 1)
            OrvClock::sleepMs(1);
        // Lowered before the final step is queued. Once that step has run the flag is surely down,
        // so a request made afterwards starts its own worker; lowered later, such a request could
        // be folded into a pass that is already over.
        running = false;
        // The hub is the context object, so the lambda runs in the thread the hub lives in and is
        // dropped if the hub is destroyed first. The queued connection keeps it asynchronous even
        // when this routine is called on that same thread.
        QMetaObject::invokeMethod(
            this,
            [this, deckSync] {
                if (QThread::currentThread() != thread())
                    ++finalStepsOffGuiThread;
                // Looked up when the step runs rather than when it was queued, because the dealer
                // may have been cleaned away meanwhile. dynamic_cast turns a null pointer or a
                // dealer of another type into null, and the step then ends without being counted.
                auto* zd77 = dynamic_cast<Zd77Dealer*>(controller ? controller->getKxDeviceDealer() : nullptr);
                if (!zd77)
                    return;
                // Counted before the dealer is called. The record is handed over as it stands now,
                // not as it was at the request, which is what lets several requests share one pass
                // and still send the newest state.
                if (deckSync) {
                    ++deckSyncs;
                    zd77->ZD77KnobChangeAudioMixerModeDeckDeviceSync(mixerData);
                } else {
                    ++mutings;
                    zd77->ZD77PluginMuting(mixerData);
                }
            },
            Qt::QueuedConnection);
    }
};

// The UI facade with actions on keys and cells; counts calls of the mixer
// page's nodes made off the GUI thread (answered empty).
class Zd77Ui : public RecordingUi
{
public:
    // Action id by key position. A position without an entry yields an empty string, which the
    // dealer takes as a key without an action. Positions outside the real keys may be filled too,
    // as badKeyCellAndGesture() does.
    QMap<int, QString> keyIds;
    QMap<QPair<int, int>, QString> cellIds;
    std::atomic<int> offGuiThread{0};

    // The base is called only for its entry in the call log; its answer is dropped in favour of
    // the id the test has placed. getPluginIdWithPos works the same way for the cells.
    QString getFunctionKeyIdWithPos(int pos) override
    {
        RecordingUi::getFunctionKeyIdWithPos(pos);
        return keyIds.value(pos);
    }
    QString getPluginIdWithPos(int column, int row) override
    {
        RecordingUi::getPluginIdWithPos(column, row);
        return cellIds.value({column, row});
    }
    // Off the GUI thread the base is not entered, so its state is not used from two threads. The
    // worker gets an empty node and the mistake shows in offGuiThread, which the
    // re-synchronisation tests expect to stay 0.
    AudioMixer::PluginAudioMixerNode getMixerData(int mix) override
    {
        if (QThread::currentThread() != qApp->thread()) {
            ++offGuiThread;
            return {};
        }
        return RecordingUi::getMixerData(mix);
    }
};

// A command server on 127.0.0.1 and one authenticated client per subject;
// each subject keeps the frames it got, in order.
class Subscriber
{
public:
    // Starts the server, then connects the subjects one after the other. Each step that fails or
    // times out turns `ok` false, and it stays false because every later result is joined to it by
    // &&. Callers check `ok` before they rely on any frame.
    explicit Subscriber(const QStringList& subjects) : rcc(nullptr, nullptr, kSecret)
    {
        ok = rcc.init();
        for (const QString& subject : subjects) {
            auto client = std::make_unique<QWebSocket>();
            // The lambda keeps a pointer into the map. Map nodes stay put while further subjects
            // are inserted, so it remains valid. Copying m_frames and then changing it would
            // detach the map and leave the lambdas writing to the old data.
            QStringList* frames = &m_frames[subject];
            QObject::connect(client.get(), &QWebSocket::textMessageReceived,
                             [frames](const QString& f) { *frames << f; });
            // The port is known only once init() has run. The request carries the same secret the
            // server was built with, which is what makes the client an authenticated one.
            client->open(KxCommandServerAccess::makeRequest(rcc.listeningPort(), kSecret));
            // The server's first frame shows that the connection has been accepted. The
            // subscription goes out only after it, and a second frame answers the subscription.
            // Both are dropped below, so a test starts with an empty list.
            ok = ok && QTest::qWaitFor([&] { return !frames->isEmpty(); }, 5000);
            client->sendTextMessage(
                QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"%1"})").arg(subject));
            ok = ok && QTest::qWaitFor([&] { return frames->size() >= 2; }, 5000);
            frames->clear();
            m_clients.push_back(std::move(client));
        }
    }

    // Indexing inserts an empty list for a subject that was not given to the constructor. settle()
    // would from then on wait for a marker that no client receives and give up after five seconds,
    // so ask only for subscribed subjects.
    QStringList& frames(const QString& subject) { return m_frames[subject]; }
    // Waits until `subject` holds at least `n` frames.
    bool waitFor(const QString& subject, int n)
    {
        return QTest::qWaitFor([&] { return m_frames[subject].size() >= n; }, 5000);
    }
    // Lets every frame sent so far arrive: a marker sent on every subject
    // after them comes after them (one socket per subject, in order). The
    // markers are left out of the frames.
    bool settle()
    {
        // The running number keeps a late marker of an earlier call from being taken for this one.
        // The marker must match the server's compact JSON to the letter, since it is looked up as
        // a whole string.
        const QString task = QStringLiteral("test.settle.%1").arg(++m_settles);
        const QString marker = QStringLiteral(R"({"task":"%1"})").arg(task);
        for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
            rcc.sendSubjectMessage(it.key(), QJsonObject{{QStringLiteral("task"), task}});
        // Runs the event loop until the marker has reached every subject's list. A check that some
        // subject stayed silent means something only after this, as a frame could otherwise still
        // be on its way.
        const bool arrived = QTest::qWaitFor(
            [&] {
                for (const QStringList& f : std::as_const(m_frames))
                    if (!f.contains(marker))
                        return false;
                return true;
            },
            5000);
        for (QStringList& f : m_frames)
            f.removeAll(marker);
        return arrived;
    }
    // Forgets every frame sent so far, those still on their way included.
    void clear()
    {
        // Settling first matters: emptying the lists alone would let frames sent earlier arrive
        // afterwards and be counted for the next step.
        settle();
        for (QStringList& f : m_frames)
            f.clear();
    }

    static inline const QByteArray kSecret = "zd77-dealer-test-secret";
    RemoteCommandController rcc;
    bool ok = false;

private:
    std::vector<std::unique_ptr<QWebSocket>> m_clients;
    QMap<QString, QStringList> m_frames;
    int m_settles = 0;
};

const QString kParams = QStringLiteral("remote.subject.audio.mixer.params");
const QString kMute = QStringLiteral("remote.subject.mixer.mute");
const QString kVolume = QStringLiteral("remote.subject.mixer.volume");
const QString kMonitor = QStringLiteral("remote.subject.monitor");
const QString kHeadphone = QStringLiteral("remote.subject.headphone.output");
// The complete text of the bare notice that carries no values. Tests compare whole frames with it,
// so a notice with an added field would no longer match.
const QString kPing = QStringLiteral(R"({"task":"remote.command.subject.message"})");

QString compact(const QJsonObject& o)
{
    // QJsonObject keeps its keys sorted, so the text does not depend on the order in which the
    // dealer filled the object. That is why the expected strings name "category" before "deck" and
    // "param" before "task".
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One mix of six channels: volume 10 * (c + 1) + 5 * deck, none muted,
// the monitor on the microphone of mix 0.
AudioMixer::PluginAudioMixerNode mixNode(int deck)
{
    // Channel 2 holds 30 in mix 0 and 35 in mix 1; channel 0 holds 10 and 15. The two mixes differ
    // in every channel, so an expected number tells which of them a value was read from.
    AudioMixer::PluginAudioMixerNode node;
    node.deck = deck;
    for (int c = 0; c < 6; ++c) {
        AudioMixer::PluginAudioMixerSub sub;
        sub.deck = deck;
        sub.category = c;
        sub.volume = 10 * (c + 1) + 5 * deck;
        sub.monitor = deck == 0 && c == 0;
        node.knobs << sub;
    }
    return node;
}

// Lets everything the device layer holds for the test controller reach the
// wire: the knob interface's deferred volumes (100 ms) until none is left
// waiting, then the core's command queue (it spaces mutes by 500 ms) until it
// is empty.
bool settleWire(DeviceController& controller)
{
    // The order of the two waits counts. A deferred volume enters the core's queue only when its
    // delay has run out, so looking at the queue first could find it empty while volumes are still
    // to come. Without a device interface only the queue is asked.
    if (controller.hasDeviceInterface()) {
        const KxKnobInterface* knobs = KxDeviceInterface::getInstance(DEVICE_ZD77)->getKnobInterface();
        if (!QTest::qWaitFor([knobs] { return !knobs || !knobs->hasPendingVolumes(); }, 5000))
            return false;
    }
    // Waiting with the event loop running lets the timers fire that empty the queue. The limit is
    // twice that of the volumes, because mutes are spaced apart.
    return QTest::qWaitFor([&controller] { return !controller.hasPendingOutput(); }, 10000);
}

// Writes to the controller's registers (reads left out).
int mcuWrites()
{
    // Counts what the bus log holds at this moment. An expected 0 proves something only after
    // settleWire(), since writes may still sit in a queue.
    return DeviceTest::countWrites(kSerial, {0x01});
}

// Feature writes of the test controller that begin with `head`.
int wireCount(std::initializer_list<int> head)
{
    // A prefix match: a longer head narrows the count. {0x01, 0x10, 0x22} takes every write to
    // that register, while two more bytes also fix the length and the value written.
    return DeviceTest::countWrites(kSerial, head);
}

// Single-channel mixer volume writes of the test controller.
int volumeWrites()
{
    // Byte 2 is the register and byte 3 the number of values, so bulk writes, whose count differs
    // from 1, are left out. The casts are needed because plain char may be signed. Each comparison
    // chain adds 0 or 1 to the sum.
    int n = 0;
    for (const QByteArray& w : DeviceTest::writesOf(kSerial))
        n += DeviceTest::startsWith(w, {0x01, 0x10}) && quint8(w[2]) >= 0x27 && quint8(w[2]) <= 0x3A
             && quint8(w[3]) == 1;
    return n;
}

// Hub, UI, controller and dealer joined together without a device. The hub and the UI are declared
// before the controller and so outlive it, which the raw pointers it holds to them require.
struct Rig
{
    Rig()
    {
        // The dealers exist only after this call, so the lookup below has to follow it. The hub
        // gets the controller back because its final steps find the dealer through it.
        controller.setupDeviceDealer(&hub);
        hub.controller = &controller;
        // An unchecked cast that relies on the controller keeping a Zd77Dealer under this type.
        // setupAndClean() verifies that the pointer is not null.
        dealer = static_cast<Zd77Dealer*>(controller.getKxDeviceDealer(DEVICE_ZD77));
        controller.setUiController(&ui);
        controller.setMainWindow(&ui);
    }
    // A test that has disconnected by itself has no device interface left, and only the dealers
    // are cleaned. Otherwise the interface goes first and the core last, the same order as in
    // disconnectZd77(), because the upper layers use the lower ones.
    ~Rig()
    {
        if (controller.hasDeviceInterface()) {
            controller.removeDeviceInterface();
            controller.resetState();
            controller.closeDevice();
            controller.deleteZD77Core();
        }
        controller.cleanDeviceDealer();
    }

    RaisingHub hub;
    Zd77Ui ui;
    DeviceController controller;
    Zd77Dealer* dealer = nullptr;
};

// Opens a ZD77 on the virtual bus through the controller's open thread and
// creates its device interface, as the hub does.
bool connectZd77(Rig& rig)
{
    // The device is plugged in once per process and stays on the bus, so later rigs open the same
    // one. The clock scale is set in that first call only; a test that changes the scale has to
    // put 0.001 back itself.
    static const QString serial = kSerial;
    static ZdSim::ControllerPtr plugged;
    if (!plugged) {
        OrvClock::setScale(0.001);
        HostAudioFixture::publishController(serial);
        plugged = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, serial, QStringLiteral("ZD77"));
    }
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, serial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    rig.controller.setDeviceManager(manager);
    QMap<QString, QString> list;
    QElapsedTimer t;
    t.start();
    // The listing comes from the manager's own discovery and may lag behind the plug-in, so it is
    // polled. One timer covers both loops: five seconds for the listing, twenty from the same
    // start until the connected event.
    while (!(manager->getDeviceList(list) == 0 && list.contains(id)) && t.elapsed() < 5000)
        QTest::qWait(5);
    OpenDeviceThread* thread = rig.controller.getOpenDeviceThread(id);
    if (!thread)
        return false;
    // Connected before the thread starts, so that its events cannot be missed. The thread object
    // deletes itself through deleteLater once it has finished, so it must not be used after the
    // waiting loop.
    QObject::connect(thread, &OpenDeviceThread::eventDidDispatch, &rig.hub, &RecordingHub::eventReceived);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    while (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == 0 && t.elapsed() < 20000)
        QTest::qWait(5);
    if (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == 0)
        return false;
    // If several connected events were received, the last one wins. Its payload is a map whose
    // first key and value name the device for createDeviceInterface.
    QVariantMap map;
    for (const auto& e : rig.hub.received)
        if (e.first == DEVICE_EVENT_DEVICE_CONNECTED)
            map = e.second.toMap();
    rig.controller.createDeviceInterface(map.firstKey(), map.first().toString(), &rig.hub);
    // The knob interface decides about success, because the output and mixer handlers consume
    // their events without effect when there are no knobs.
    return rig.controller.hasKnobInterface();
}

void disconnectZd77(Rig& rig)
{
    // Interface, state, device, core: from the top layer down. Afterwards the rig has no device
    // interface, so its destructor does not repeat these steps.
    rig.controller.removeDeviceInterface();
    rig.controller.resetState();
    rig.controller.closeDevice();
    rig.controller.deleteZD77Core();
}

// A connected ZD77 with everything the mixer handlers need: settings, both
// mixes in the record and on the mixer page, a profile runner and a command
// server with subscribers of the mixer subjects. Opening takes a second or
// two, so the tests share one and reset() it.
struct MixerRig : Rig
{
    MixerRig() : sub({kParams, kMute, kVolume, kMonitor, kHeadphone})
    {
        // The device is opened before `ok` is looked at, but `sub` was already built in the
        // initialiser list. Event 128 then hands the settings store to the dealer; it is left
        // unconsumed by design, so the result is not checked.
        connected = connectZd77(*this) && sub.ok;
        controller.eventProcessed(128, QVariant(), hub.mixerData);
    }
    ~MixerRig() { disconnectZd77(*this); }

    // Brings the record, the page, the hub's counters and the dealer's pointers back to a known
    // state. The logs are emptied last. A QVERIFY failing in here leaves this function only: the
    // test is marked as failed, but mixer() carries on.
    void reset()
    {
        AudioMixerData& d = hub.mixerData;
        d.profileId = QStringLiteral("P");
        d.mixerNodes = {mixNode(0), mixNode(1)};
        d.mixerMode = 0;
        d.deckSelected = 0;
        d.modeDeckPreset = false;
        d.resendVolumes = false;
        // Has to follow the new nodes, mode and deck, since it copies them into the routing table.
        // Without it the table would still show what the previous test left.
        d.syncChannelStates();
        ui.mixerData.clear();
        ui.mixerData[0] = mixNode(0);
        ui.mixerData[1] = mixNode(1);
        ui.currentMix = 0;
        ui.keyIds.clear();
        ui.cellIds.clear();
        ui.offGuiThread = 0;
        hub.hold = false;
        hub.workersRun = 0;
        hub.workersOnGuiThread = 0;
        hub.deckSyncs = 0;
        hub.mutings = 0;
        hub.finalStepsOffGuiThread = 0;
        // Set again for every test because some take a pointer away, such as the command
        // controller in withoutCommandRouter(). The dealer merely borrows these objects; the rig
        // owns them, apart from the settings store.
        dealer->setSettings(CommonSettingController::getInstance());
        dealer->setUiController(&ui);
        dealer->setMainWindow(&ui);
        dealer->setProfileController(&profiles);
        dealer->setRemoteCommandController(&sub.rcc);
        // Let the device take what earlier work queued before a test looks at the wire.
        QVERIFY(settleWire(controller));
        // The wire has come to rest by now, so no further notices are caused by old work; those
        // already sent are awaited and dropped. Clearing the logs before these two waits would let
        // leftovers of the previous test into the next one.
        QVERIFY(sub.settle());
        sub.clear();
        profiles.tasks.clear();
        profiles.answer = nullptr;
        ui.calls.clear();
        hub.calls.clear();
        hub.raised.clear();
        hub.seen.clear();
        hub.received.clear();
        ZdSim::Bus::instance().clearLog();
    }

    // Enters at the controller, as the hub does, with the shared record. True means that a dealer
    // consumed the event, which includes events refused for a bad index.
    bool dispatch(int id, const QVariant& data) { return controller.eventProcessed(id, data, hub.mixerData); }

    QStringList taskTexts() const
    {
        QStringList out;
        for (const QJsonObject& t : profiles.tasks)
            out << compact(t);
        return out;
    }

    Subscriber sub;
    RecordingTaskRunner profiles;
    bool connected = false;
};

// Builds the payload from pairs of slot and value, so a test names only the slots it cares about
// by their MixerEventSlot constants and does not depend on their positions.
QVariantList mixerEvent(std::initializer_list<std::pair<int, QVariant>> filled)
{
    return OrvSlotList::build(filled);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and some tests depend on it.
// connectionSetup() needs settings nobody has written yet, and the tests that open the device with
// a Rig of their own come before the first use of the shared one.
class TestZd77Dealer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void connectionSetup();
    void setupAndClean();
    void savedOutputsRaisedThroughHub_data();
    void savedOutputsRaisedThroughHub();
    void tutorial_data();
    void tutorial();
    void driverGuide_data();
    void driverGuide();
    void pluginCategory();
    void outputsNeedSettingsAndKnobs();
    void levelMeters_data();
    void levelMeters();
    void syncChannelStates_data();
    void syncChannelStates();
    void connectedOutputs();
    void knobTurnEndToEnd();
    void knobTurnDeviceVolume_data();
    void knobTurnDeviceVolume();
    void knobPress();
    void mixerPageEvents();
    void outOfRangeChangesNothing_data();
    void outOfRangeChangesNothing();
    void withoutCommandRouter();

    void keyPressEndToEnd();
    void touchEndToEnd();
    void gestures_data();
    void gestures();
    void badKeyCellAndGesture_data();
    void badKeyCellAndGesture();
    void keyLightFromFace();
    void ledSettingChanged();
    void interactiveLights();
    void dualMixOnDeck0();
    void audienceDeck();
    void resyncsCoalesce();
    void modeDeckPresetAndNoRouter();
    void modeDeckWithoutKnobs();
    void cleanupTestCase();

private:
    // The shared connected rig, reset; null when the ZD77 could not be opened.
    MixerRig* mixer();
    // Built at the first call of mixer() and kept until cleanupTestCase(), so that the device is
    // opened once for all the mixer, key and light tests.
    std::unique_ptr<MixerRig> m_mixer;
};

MixerRig* TestZd77Dealer::mixer()
{
    // A failed connection is remembered: the rig stays in place with `connected` false, and each
    // later caller gets null at once instead of waiting through the timeouts again. Callers
    // therefore check the pointer before using it.
    if (!m_mixer)
        m_mixer = std::make_unique<MixerRig>();
    if (!m_mixer->connected)
        return nullptr;
    m_mixer->reset();
    return m_mixer.get();
}

void TestZd77Dealer::cleanupTestCase()
{
    // Disconnects the device and stops the command server while the application object still
    // exists. If no test asked for the shared rig, the pointer is null and nothing happens.
    m_mixer.reset();
}

void TestZd77Dealer::initTestCase()
{
    // Comes before anything that touches the settings store, so that the settings are read from
    // and written to a temporary home and connectionSetup() finds no saved values.
    useTemporaryHome();
}

void TestZd77Dealer::setupAndClean()
{
    Rig rig;
    QVERIFY(rig.dealer);
    QCOMPARE(rig.dealer->mainController(), static_cast<IDeviceDealerHub*>(&rig.hub));
    QCOMPARE(rig.dealer->deviceController(), &rig.controller);
    QCOMPARE(rig.dealer->settings(), nullptr);
    AudioMixerData data;
    // The settings store arrives with event 128, which stays unconsumed.
    QVERIFY(!rig.controller.eventProcessed(128, QVariant(), data));
    QCOMPARE(rig.dealer->settings(), CommonSettingController::getInstance());
    QVERIFY(rig.dealer->getSettingPageData().isValid());
    // clean() lets go of the borrowed pointers only. The settings store is a singleton and lives
    // on, but the dealer can no longer reach it, so the page data become invalid again.
    rig.dealer->clean();
    QCOMPARE(rig.dealer->mainController(), nullptr);
    QCOMPARE(rig.dealer->uiController(), nullptr);
    QCOMPARE(rig.dealer->mainWindow(), nullptr);
    QCOMPARE(rig.dealer->settings(), nullptr);
    QVERIFY(!rig.dealer->getSettingPageData().isValid());
    // Without a settings store the answer is true: an unknown state counts as a first run. This
    // agrees with the tutorial row "before the settings store", where the tutorial is shown
    // although no flag is set.
    QVERIFY(rig.dealer->getFirstRun());
}

void TestZd77Dealer::savedOutputsRaisedThroughHub_data()
{
    QTest::addColumn<int>("lineOut");
    QTest::addColumn<int>("mic");
    QTest::addColumn<QString>("lineOutText");
    QTest::addColumn<QString>("micText");
    // -1 stands for the default of the setting, which the test turns into 1 for both sources. The
    // expected texts are therefore those of source 1.
    QTest::newRow("defaults") << -1 << -1 << "Audience Mix"
                              << "Mic with Effects";
    QTest::newRow("creator mix, pure mic") << 0 << 0 << "Creator Mix"
                                           << "Mic without effects";
    QTest::newRow("chat mic") << 2 << 2 << "Chat Mic"
                              << "Chat Mic";
}

void TestZd77Dealer::savedOutputsRaisedThroughHub()
{
    QFETCH(int, lineOut);
    QFETCH(int, mic);
    QFETCH(QString, lineOutText);
    QFETCH(QString, micText);
    CommonSettingController* s = CommonSettingController::getInstance();
    s->setLineoutSource(lineOut < 0 ? 1 : lineOut);
    s->setMicSource(mic < 0 ? 1 : mic);
    // Two different volumes, 85 and 40, so that headphones and line-out cannot be mixed up
    // unnoticed in the events 331 and 332.
    s->setHeadphonesVolume(85);
    s->setLineoutVolume(40);

    Rig rig;
    AudioMixerData data;
    rig.dealer->initDeviceInterface(data);
    const int src = lineOut < 0 ? 1 : lineOut;
    const int micSrc = mic < 0 ? 1 : mic;
    // Only the first two calls are compared: the selectors are filled before anything is raised.
    // The hub's calls below are compared as a whole, so an additional report would be noticed
    // there.
    QCOMPARE(rig.ui.calls.mid(0, 2), (QStringList{QStringLiteral("setupLineOutSource(%1)").arg(src),
                                                  QStringLiteral("setupMicSource(%1)").arg(micSrc)}));
    QCOMPARE(rig.hub.calls, (QStringList{"updateGoogleAnalytics(AudioLineOutSource,Result=" + lineOutText + ")",
                                         "updateGoogleAnalytics(AudioChatMicSource,Result=" + micText + ")",
                                         "updateGoogleAnalytics(AudioHeadphones,Value=85)",
                                         "updateGoogleAnalytics(AudioLineOut,Value=40)"}));
    // Each event came back through the device controller to the dealer, which
    // consumed it; no device, so no audio format and no level stream.
    QCOMPARE(rig.hub.raised.size(), 4);
    QCOMPARE(rig.hub.raised[0].first, 329);
    QCOMPARE(rig.hub.raised[0].second.toInt(), src);
    QCOMPARE(rig.hub.raised[1].first, 330);
    QCOMPARE(rig.hub.raised[1].second.toInt(), micSrc);
    QCOMPARE(rig.hub.raised[2], (QPair<int, QVariant>(331, 85)));
    QCOMPARE(rig.hub.raised[3], (QPair<int, QVariant>(332, 40)));
    // The hub's `received` list keeps what no dealer consumed. Its being empty shows that all four
    // raised events found their way back and were taken.
    QVERIFY(rig.hub.received.isEmpty());

    // Without a UI facade nothing of the saved outputs is pushed.
    rig.hub.calls.clear();
    rig.hub.raised.clear();
    rig.dealer->setUiController(nullptr);
    rig.dealer->initDeviceInterface(data);
    QVERIFY(rig.hub.calls.isEmpty());
    QVERIFY(rig.hub.raised.isEmpty());
}

void TestZd77Dealer::tutorial_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("forceRun");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("pageAfter");
    // 14 is the page reached once everything has been seen, and each row has to end there.
    // Starting from 11 without a first or forced run shows only what is new since 11; starting
    // from 14 shows nothing.
    QTest::newRow("first run") << true << true << false << 11 << QStringList{"showDialogZd77Tutorial()"} << 14;
    QTest::newRow("forced run") << true << false << true << 12 << QStringList{"showDialogZd77Tutorial()"} << 14;
    QTest::newRow("what's new from 11") << true << false << false << 11 << QStringList{"showDialogZd77WhatsNew(11)"}
                                        << 14;
    QTest::newRow("all seen") << true << false << false << 14 << QStringList{} << 14;
    QTest::newRow("before the settings store")
        << false << false << false << 12 << QStringList{"showDialogZd77Tutorial()"} << 14;
}

void TestZd77Dealer::tutorial()
{
    QFETCH(bool, withSettings);
    QFETCH(bool, firstRun);
    QFETCH(bool, forceRun);
    QFETCH(int, page);
    QFETCH(QStringList, calls);
    QFETCH(int, pageAfter);
    CommonSettingController* s = CommonSettingController::getInstance();
    // The store is shared by all tests of the process, so each row sets both flags and the page
    // itself instead of relying on what an earlier row left.
    s->setZd77FirstRun(firstRun);
    s->setZd77ForceRun(forceRun);
    s->setZd77TutorialPage(page);
    Rig rig;
    // In the last row the dealer has no store. The tutorial is shown nevertheless, and the page in
    // the shared store still moves from 12 to 14.
    if (withSettings)
        rig.dealer->setSettings(s);
    rig.dealer->executeTutorial();
    QCOMPARE(rig.ui.calls, calls);
    QCOMPARE(s->getZd77TutorialPage(), pageAfter);
    QVERIFY(!s->getZd77FirstRun());
    QVERIFY(!s->getZd77ForceRun());
}

static QByteArray listingWith(int marks)
{
    // `marks` stars are put in front of the driver's line: 0 gives a line that begins with a tab,
    // 1 gives "*" and 2 gives "**", each followed by two tabs. The state in brackets stays the
    // same, so only the stars can make the difference between the rows.
    return QByteArray("--- com.apple.system_extension.driver_extension\n")
           + QByteArray(marks, '*').append(marks ? "\t" : "")
           + "\tABCDE12345\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated enabled]\n";
}

void TestZd77Dealer::driverGuide_data()
{
    QTest::addColumn<QString>("macOS");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("status");
    // The number of stars and the expected status are equal in these rows but mean different
    // things: the first is input for the listing, the second the controller's answer. Status 0
    // both installs and guides, 1 guides only, 2 does neither.
    QTest::newRow("missing: install and guide") << "12.0" << 0 << 0;
    QTest::newRow("not active: guide only") << "12.0" << 1 << 1;
    QTest::newRow("ready: nothing") << "12.0" << 2 << 2;
}

void TestZd77Dealer::driverGuide()
{
    QFETCH(QString, macOS);
    QFETCH(int, marks);
    QFETCH(int, status);
    // The overrides have to be in place before the controller is asked for its status. The other
    // conditions are held fixed, so the rows differ only through the listing. clearRequests()
    // drops what the previous row asked for.
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber::fromString(macOS));
    OrvSystemTools::setExtensionListingForTest(OrvSystemTools::ExtensionListing{true, listingWith(marks)});
    OrvDriverInstall::setHalPluginPresentForTest(false);
    OrvDriverInstall::setInstallerAppPresentForTest(true);
    OrvDriverInstall::clearRequests();
    OrvClock::setScale(0.001);
    Rig rig;
    QCOMPARE(rig.controller.getDriverInstallStatus(), status);
    rig.dealer->initZD77Driver();
    // Polled with a limit of 0, so that the event loop keeps running between the tries while the
    // installation works. Requests and UI calls are compared only after it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(rig.controller.waitForDriverInstall(0), 10000);
    QCOMPARE(rig.ui.calls, status == 2 ? QStringList{} : QStringList{"runDriverActivationGuide()"});
    // An installation is requested in one case only, when the driver is missing; a driver that is
    // present but not active needs the guide alone.
    QCOMPARE(OrvDriverInstall::requests().isEmpty(), status != 0);
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber());
}

void TestZd77Dealer::pluginCategory()
{
    Rig rig;
    // Three things are needed for success: the profile runner, the settings and the result parser.
    // They are added step by step, and as long as the parser is absent not even the query is sent,
    // which the empty task list shows.
    QVERIFY(!rig.dealer->initPluginCategory());
    RecordingTaskRunner profiles;
    rig.dealer->setProfileController(&profiles);
    rig.dealer->setSettings(CommonSettingController::getInstance());
    // Without a result parser the catalogue is left alone.
    QVERIFY(!rig.dealer->initPluginCategory());
    QVERIFY(profiles.tasks.isEmpty());

    profiles.answer = [](const QJsonObject&) { return QJsonObject{{"code", 0}}; };
    KxDeviceType seenType = DEVICE_NONE;
    QJsonObject seenResult;
    auto parser = std::make_unique<CatalogueParser>();
    // Captures locals by reference, although the dealer owns the parser and lives longer than they
    // do. That holds because the catalogue is only asked for within this function.
    parser->catalogue = [&](KxDeviceType type, QJsonObject& result) {
        seenType = type;
        seenResult = result;
        // A live widget with its second layout chosen, one whose choice lies
        // outside its layouts, and an action without a size event.
        QList<AudioMixer::PluginHotKeyNode> nodes(3);
        // Of the three actions in nodes[1] only `live` may be reported: index 1 of its two layouts
        // has the size 2 x 3. Index 5 of `stale` lies outside the two layouts, and the category of
        // `plain` has no size event. Exactly one analytics call is expected below.
        AudioMixer::PluginHotKeySub live;
        live.category = QStringLiteral("com.orvane.twitch.chatbox");
        live.layouts = {AudioMixer::PluginHotKeyLayout{}, AudioMixer::PluginHotKeyLayout{}};
        live.layouts[1].w = 2;
        live.layouts[1].h = 3;
        live.layoutIndex = 1;
        AudioMixer::PluginHotKeySub stale = live;
        stale.layoutIndex = 5;
        AudioMixer::PluginHotKeySub plain = live;
        plain.category = QStringLiteral("com.orvane.system.hotkey");
        nodes[1].subs = {plain, live, stale};
        return nodes;
    };
    rig.dealer->setResultParser(std::move(parser));
    QVERIFY(rig.dealer->initPluginCategory());
    QCOMPARE(profiles.tasks.size(), 1);
    QCOMPARE(profiles.tasks[0], PluginTaskCommand().queryPluginCategory());
    QCOMPARE(seenType, DEVICE_ZD77);
    QCOMPARE(seenResult, (QJsonObject{{"code", 0}}));
    QCOMPARE(rig.ui.calls, QStringList{"setupPluginCategory(3)"});
    QCOMPARE(rig.hub.calls, QStringList{"updateGoogleAnalytics(TwitchChatboxLayoutSize,Result=2 x 3)"});

    // After a package installation, in order.
    rig.ui.calls.clear();
    rig.hub.calls.clear();
    // Runs the same catalogue query again, between restoring the plug-in information and taking
    // away the mask. The two call lists fix the order within the UI and within the hub, not the
    // order between them.
    rig.dealer->refreshWhenPackageInstalled();
    QCOMPARE(rig.ui.calls, (QStringList{"restorePluginInfo()", "setupPluginCategory(3)", "showMask(0)",
                                        "enableWidgetStoreMainPage(1)"}));
    QCOMPARE(rig.hub.calls,
             (QStringList{"updateGoogleAnalytics(TwitchChatboxLayoutSize,Result=2 x 3)",
                          "updateAutoInstallingProgress()", "InstallNextPackageOrHidePackageInstallWindow()"}));
}

void TestZd77Dealer::outputsNeedSettingsAndKnobs()
{
    CommonSettingController* s = CommonSettingController::getInstance();
    s->setLineoutSource(1);
    s->setHeadphonesVolume(85);
    Rig rig;
    AudioMixerData data;
    // Consumed, but nothing is stored, sent or shown: first without the
    // settings store, then without a controller's knobs.
    for (bool withSettings : {false, true}) {
        // The first pass leaves the dealer without the store; the second hands it over with event
        // 128, so that only the knobs are lacking. The values 0 and 40 differ from the stored 1
        // and 85, so a write would be noticed in either pass.
        if (withSettings)
            QVERIFY(!rig.controller.eventProcessed(128, QVariant(), data));
        QVERIFY(rig.controller.eventProcessed(329, 0, data));
        QVERIFY(rig.controller.eventProcessed(331, 40, data));
        QCOMPARE(s->getLineoutSource(), 1);
        QCOMPARE(s->getHeadphonesVolume(), 85);
        QCOMPARE(data.headphoneVolume, 0);
        QVERIFY(rig.ui.calls.isEmpty());
    }
}

void TestZd77Dealer::levelMeters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mixer");
    QTest::addColumn<QStringList>("meters");
    // The names follow the order in which the meters are updated, the numbers the order in the
    // report, where the system comes first. That is why the values read 5, 6, 1, 2, 3.
    const QStringList five0{"updateKnobAudioLevel(0,line_in,5)", "updateKnobAudioLevel(0,console,6)",
                            "updateKnobAudioLevel(0,system,1)", "updateKnobAudioLevel(0,game,2)",
                            "updateKnobAudioLevel(0,chat,3)"};
    QStringList five1 = five0;
    five1.replaceInStrings("(0,", "(1,");
    // In the single mix the microphone meter is fed from the report of mixer 1 but drawn on mixer
    // 0, so a report of mixer 0 leaves it out. In the dual mix each mixer reports its own
    // microphone.
    QTest::newRow("single mix, mixer 0: no mic meter") << 0 << 0 << five0;
    QTest::newRow("single mix, mixer 1: mic meter of mixer 0")
        << 0 << 1 << (QStringList{"updateKnobAudioLevel(0,mic,4)"} + five1);
    QTest::newRow("dual mix, mixer 0") << 1 << 0 << (QStringList{"updateKnobAudioLevel(0,mic,4)"} + five0);
    QTest::newRow("dual mix, mixer 1") << 1 << 1 << (QStringList{"updateKnobAudioLevel(1,mic,4)"} + five1);
}

void TestZd77Dealer::levelMeters()
{
    QFETCH(int, mode);
    QFETCH(int, mixer);
    QFETCH(QStringList, meters);
    Rig rig;
    AudioMixerData data;
    data.mixerMode = mode;
    KxSdk::MixerLevel levels;
    for (int i = 0; i < 6; ++i)
        levels.level[i] = quint16(i + 1); // system 1, game 2, chat 3, mic 4, line in 5, console 6
    // A list of thirty slots of which three are filled: 23 the mixer, 28 the levels and 29 the
    // output level. The others stay invalid variants.
    QVariantList report(30);
    report[23] = mixer;
    report[28] = QVariant::fromValue(levels);
    report[29] = 50;
    // A subscriber of the mixer parameters that presents the run's secret.
    const QByteArray secret = "zd77-dealer-test-secret";
    RemoteCommandController rcc(nullptr, nullptr, secret);
    QVERIFY(rcc.init());
    QWebSocket client;
    QStringList frames;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& f) { frames << f; });
    client.open(KxCommandServerAccess::makeRequest(rcc.listeningPort(), secret));
    // Two waits, as in Subscriber: the first frame shows the accepted connection, the second
    // answers the subscription. Dropping both makes the next frame the one caused by the report.
    QVERIFY(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    client.sendTextMessage(
        QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.audio.mixer.params"})"));
    QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 2; }, 5000));
    frames.clear();
    rig.dealer->setRemoteCommandController(&rcc);

    QVERIFY(rig.controller.eventProcessed(265, report, data));
    QCOMPARE(rig.ui.calls, meters);
    // Part 0 stands for the single mix whichever mixer reports; in the dual mix the parts are 1
    // and 2 for the mixers 0 and 1.
    const int part = mode == 1 ? mixer + 1 : 0;
    QVERIFY(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    // The notice has an order of its own, beginning with the microphone: the report's levels 1 to
    // 6 leave as 4, 5, 6, 1, 2, 3.
    QCOMPARE(frames.first(),
             QStringLiteral(R"({"method":"NotificationAudioMixerPeakUpdated","params":{"levels":[4,5,6,1,2,3],)"
                            R"("output":50,"part":%1}})")
                 .arg(part));
    // The command controller is a local declared after the rig and is destroyed before it, so the
    // dealer must let go of the pointer first.
    rig.dealer->setRemoteCommandController(nullptr);

    // A report without levels reads as all zero and does not crash.
    rig.ui.calls.clear();
    // An empty list has neither slot 23 nor slot 28. The mixer then reads as 0 and each level as
    // 0, and the meters are still updated.
    QVERIFY(rig.controller.eventProcessed(265, QVariantList{}, data));
    QVERIFY(rig.ui.calls.contains(QStringLiteral("updateKnobAudioLevel(0,chat,0)")));
}

void TestZd77Dealer::syncChannelStates_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("knobs");
    QTest::newRow("two full mixes") << 2 << 6;
    QTest::newRow("one mix") << 1 << 6;
    QTest::newRow("short mixes") << 2 << 3;
    QTest::newRow("no mixes") << 0 << 0;
}

void TestZd77Dealer::syncChannelStates()
{
    QFETCH(int, nodes);
    QFETCH(int, knobs);
    AudioMixerData data;
    data.mixerMode = 1;
    data.deckSelected = 1;
    data.lineOutSource = 2;
    data.micSource = 1;
    data.lineOutVolume = 64;
    data.headphoneVolume = 85;
    for (int n = 0; n < nodes; ++n) {
        AudioMixer::PluginAudioMixerNode node;
        for (int c = 0; c < knobs; ++c) {
            AudioMixer::PluginAudioMixerSub sub;
            // Volumes tell channel and mix apart: channel 3 has 3 in mix 0 and 13 in mix 1. The
            // mute flags alternate and are opposite in the two mixes, so a copy from the wrong mix
            // fails on both values.
            sub.volume = 10 * n + c;
            sub.muted = (c + n) % 2;
            sub.monitor = c == 0 && n == 0;
            node.knobs << sub;
        }
        data.mixerNodes << node;
    }
    data.syncChannelStates();
    QCOMPARE(data.routingTable.mixerMode, 1);
    QCOMPARE(data.routingTable.deckSelected, 1);
    // The monitor is read from the first channel of the first mix, so it is on only where that
    // channel exists.
    QCOMPARE(data.routingTable.micMonitor, nodes > 0 && knobs > 0);
    // The outputs the routing table shows come along whatever the mixes hold.
    QCOMPARE(data.routingTable.lineOutSource, 2);
    QCOMPARE(data.routingTable.micEffectOn, 1);
    QCOMPARE(data.routingTable.lineOutVolume, 64);
    QCOMPARE(data.routingTable.headphonesVolume, 85);
    // All six channel states are checked in every row. With short mixes of three channels, channel
    // 4 must read as volume 0 and not muted in both mixes instead of being read beyond the end.
    for (int c = 0; c < 6; ++c) {
        const AudioMixer::ChannelState& st = data.routingTable.channelStates[std::size_t(c)];
        const bool in0 = nodes > 0 && c < knobs;
        const bool in1 = nodes > 1 && c < knobs;
        QCOMPARE(st.mix0Volume, in0 ? c : 0);
        QCOMPARE(st.mix0Muted, in0 && c % 2);
        QCOMPARE(st.mix1Volume, in1 ? 10 + c : 0);
        QCOMPARE(st.mix1Muted, in1 && (c + 1) % 2);
    }
}

void TestZd77Dealer::connectedOutputs()
{
    CommonSettingController* s = CommonSettingController::getInstance();
    s->setHeadphonesVolume(85);
    s->setLineoutSource(1);
    Rig rig;
    QVERIFY(connectZd77(rig));
    AudioMixerData data;
    // Before the settings store: consumed, nothing stored.
    QVERIFY(rig.controller.eventProcessed(329, 0, data));
    QCOMPARE(s->getLineoutSource(), 1);
    QCOMPARE(data.lineOutSource, 0);

    QVERIFY(!rig.controller.eventProcessed(128, QVariant(), data));
    TestSupport::LogCapture logs;
    QVERIFY(rig.controller.eventProcessed(331, 40, data));
    // The store, the record and the routing view follow at once, as the handler runs
    // synchronously. The device takes the volume through its queue, so it is polled below.
    QCOMPARE(s->getHeadphonesVolume(), 40);
    QCOMPARE(data.headphoneVolume, 40);
    QCOMPARE(rig.ui.calls, QStringList{"updateAudioRoutingData(0,0)"});
    QVERIFY(TestSupport::LogCapture::captured()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("Headphone Volume 1-1 40")));
    unsigned char step = 0;
    // One step is 5 percent: 40 becomes step 8, as 85 becomes 17 in connectionSetup(). The read
    // goes through onWorker because it waits for the device, and it is repeated until the queued
    // write has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceTest::onWorker([&] { return rig.controller.getHeadphoneVolume(step); }) >= 0 && step == 8, 5000);

    QVERIFY(rig.controller.eventProcessed(329, 0, data));
    QCOMPARE(s->getLineoutSource(), 0);
    QCOMPARE(data.lineOutSource, 0);
    // Puts the stored source back to 1, since the store is shared with the tests that follow.
    s->setLineoutSource(1);

    // The stored audio format: all three keys, or nothing is set or sent.
    rig.hub.calls.clear();
    rig.ui.calls.clear();
    // "channel" is left out here. The format is taken as a whole or not at all, so neither the UI
    // nor the analytics may hear of it, although the rate and depth alone would be enough for the
    // analytics text.
    s->setAudioSampleRate(QStringLiteral("{\"sampleRate\":48000,\"depth\":24}"));
    rig.dealer->initAudioFormat();
    QVERIFY(!rig.ui.calls.contains(QStringLiteral("setupAudioFormat()")));
    QVERIFY(rig.hub.calls.isEmpty());
    s->setAudioSampleRate(QStringLiteral("{\"channel\":2,\"depth\":24,\"sampleRate\":48000}"));
    rig.dealer->initAudioFormat();
    QCOMPARE(rig.ui.calls.filter(QStringLiteral("setupAudioFormat()")).size(), 1);
    QCOMPARE(rig.hub.calls, QStringList{"updateGoogleAnalytics(AudioSampleRate,Result=24bit 48000Hz)"});
    // Disconnects by hand. The rig's destructor then finds no device interface and only cleans the
    // dealers.
    rig.controller.removeDeviceInterface();
    rig.controller.resetState();
    rig.controller.closeDevice();
    rig.controller.deleteZD77Core();
}

// Runs first, on a settings file with no saved values.
void TestZd77Dealer::connectionSetup()
{
    Rig rig;
    QVERIFY(connectZd77(rig));
    const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    QVERIFY(device);
    // Another format on the audio device first, so that the stored one shows.
    KxSdk::AudioFormat format;
    format.sampleRate = 96000;
    format.bitsPerChannel = 24;
    format.channelsPerFrame = 2;
    {
        // The host audio model confirms a rate change from its own thread;
        // at the suite's scale the write waits only a few milliseconds for
        // that, too short on a busy machine, so this write runs in real time.
        const double scale = OrvClock::scale();
        OrvClock::setScale(1.0);
        const bool written = rig.controller.setSampleRate(&format);
        OrvClock::setScale(scale);
        QVERIFY(written);
    }
    Subscriber sub({kMonitor});
    QVERIFY(sub.ok);
    rig.dealer->setRemoteCommandController(&sub.rcc);
    // The dealer reads both mixes from the mixer page when it sets up the knobs; without them
    // there would be nothing to apply.
    rig.ui.mixerData[0] = mixNode(0);
    rig.ui.mixerData[1] = mixNode(1);
    AudioMixerData& data = rig.hub.mixerData;
    QVERIFY(!rig.controller.eventProcessed(128, QVariant(), data));

    // Drops the events of the connection itself, so that the check for an empty list further down
    // speaks only about the events raised by initDeviceInterface.
    rig.hub.received.clear();
    rig.dealer->initDeviceInterface(data);
    // With nothing saved, the store answers with source 1 for line-out and microphone and 85 for
    // both volumes. Writing any of these settings in an earlier test would break this comparison.
    QCOMPARE(rig.hub.raised, (QList<QPair<int, QVariant>>{{329, 1}, {330, 1}, {331, 85}, {332, 85}}));
    QVERIFY(rig.hub.received.isEmpty()); // each came back to the dealer and was consumed
    QCOMPARE(data.headphoneVolume, 85);
    QCOMPARE(data.lineOutSource, 1);
    QVERIFY(rig.hub.calls.contains(QStringLiteral("updateGoogleAnalytics(AudioSampleRate,Result=24bit 48000Hz)")));
    QVERIFY(rig.controller.getSampleRate(&format));
    // The audio device was at 96000 before, so 48000 can only come from the stored format.
    QCOMPARE(format.sampleRate, 48000u);
    QCOMPARE(int(format.bitsPerChannel), 24);

    // On the wire: line-out source 1, microphone mode 1 on mixer 2 (and on
    // mixers 0 and 1 from the knob set-up), both volumes at step 17, the
    // knobs on both mixes of the single mix, headphones on deck 0, level
    // reports on.
    auto reg = [&](int address) { return int(quint8(device->registers(0x10, quint8(address), 1).at(0))); };
    // Volume 85 at 5 percent a step gives 17. These reads are retried because the writes pass
    // through the core's queue and arrive after initDeviceInterface has returned.
    QTRY_COMPARE_WITH_TIMEOUT(reg(0x3C), 17, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reg(0x3D), 17, 5000);
    QCOMPARE(reg(0x14), 1);
    // All bits under the mask have to be set, which is so only when both the microphone step and
    // the knob set-up have reached the device. The remaining bits of the register are not judged.
    QTRY_COMPARE_WITH_TIMEOUT(reg(0x20) & 0x0E, 0x0E, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reg(0x21), 0x80, 5000);
    QCOMPARE(reg(0x15), 0);
    QVERIFY(ZdSim::deviceSettings(*device).levelReporting);
    // The monitor subscribers hear of the knob set-up.
    QVERIFY(sub.waitFor(kMonitor, 1));
    QCOMPARE(sub.frames(kMonitor), QStringList{kPing});
    disconnectZd77(rig);
}

void TestZd77Dealer::knobTurnEndToEnd()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    rig.hub.seen.clear();
    // Knob 2 at position 7, sent as a raw report. It takes the whole way through the device layer,
    // the hub and the dealer, and 7 steps of 5 percent make the volume 35.
    device->injectInput(ZdSim::InputReport().knobValue(2, 7).bytes());
    QVERIFY(rig.sub.waitFor(kParams, 1));
    QVERIFY(rig.sub.waitFor(kMute, 1));
    // The dealer answers the turn by raising two events with the same payload: 508 lets the mute
    // follow the volume, then 506 applies the volume. Mute comes first in the profile tasks and in
    // the UI calls for the same reason.
    QCOMPARE(rig.hub.seen, (QList<int>{264, 508, 506}));
    QCOMPARE(rig.hub.raised.size(), 2);
    const QVariantList list = rig.hub.raised[1].second.toList();
    QCOMPARE(list.size(), 100);
    QCOMPARE(rig.hub.raised[0].second.toList(), list);
    QCOMPARE(list[MixerEventSlot::Volume].toInt(), 35);
    QCOMPARE(list[MixerEventSlot::Channel].toInt(), 2);
    QCOMPARE(list[MixerEventSlot::Mix].toInt(), 0);
    QCOMPARE(list[MixerEventSlot::ProfileId].toString(), QStringLiteral("P"));
    QVERIFY(list[MixerEventSlot::FromDeviceKnob].toBool());
    QCOMPARE(
        rig.taskTexts(),
        (QStringList{
            R"({"param":{"category":2,"deck":0,"id":"P","muted":false},"task":"profile.controller.task.update.mixer.profile.knob.parameters"})",
            R"({"param":{"category":2,"deck":0,"id":"P","volume":35},"task":"profile.controller.task.update.mixer.profile.knob.parameters"})"}));
    QCOMPARE(rig.ui.calls, (QStringList{"setupMixerBarMuted(0,2,0)", "updateAudioRoutingData(0,0)",
                                        "setupMixerDashboardVolume(0,2,35)", "setupMixerBarVolume(0,2,35)",
                                        "updateAudioRoutingData(0,0)"}));
    // Without this the two comparisons below could pass while a surplus frame was still on its
    // way.
    QVERIFY(rig.sub.settle());
    // Plug-ins count the knobs from 3 for channel 0, so channel 2 is knob 5. Part 0 is the single
    // mix.
    QCOMPARE(rig.sub.frames(kParams),
             QStringList{R"({"method":"NotificationAudioMixerVolumeChanged","params":{"knob":5,"part":0,"vol":35}})"});
    QCOMPARE(rig.sub.frames(kMute), QStringList{kPing});
    QCOMPARE(rig.hub.mixerData.mixerNodes[0].knobs[2].volume, 35);
    QCOMPARE(rig.hub.mixerData.routingTable.channelStates[2].mix0Volume, 35);

    // Position 0 mutes the channel in profile, mixer bar and record.
    rig.profiles.tasks.clear();
    rig.ui.calls.clear();
    // Sent through the controller rather than the bus, so everything except the wire is finished
    // on return. Volume 0 makes event 508 set the mute that any higher position clears.
    QVERIFY(rig.controller.eventProcessed(264, QVariantList{2, 0}, rig.hub.mixerData));
    QCOMPARE(rig.profiles.tasks.first().value("param").toObject().value("muted"), QJsonValue(true));
    QCOMPARE(rig.ui.calls.first(), QStringLiteral("setupMixerBarMuted(0,2,1)"));
    QVERIFY(rig.hub.mixerData.mixerNodes[0].knobs[2].muted);
    QVERIFY(rig.hub.mixerData.routingTable.channelStates[2].mix0Muted);
    QCOMPARE(rig.hub.mixerData.mixerNodes[0].knobs[2].volume, 0);
}

void TestZd77Dealer::knobTurnDeviceVolume_data()
{
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("deck");
    QTest::addColumn<bool>("written");
    // A turn writes a volume to the device only when all three hold: the monitor is on, the mix is
    // dual and deck 0 is selected. Each further row breaks exactly one of them.
    QTest::newRow("monitor on, dual mix, deck 0") << true << 1 << 0 << true;
    QTest::newRow("monitor off") << false << 1 << 0 << false;
    QTest::newRow("single mix") << true << 0 << 0 << false;
    QTest::newRow("deck 1") << true << 1 << 1 << false;
}

void TestZd77Dealer::knobTurnDeviceVolume()
{
    QFETCH(bool, monitor);
    QFETCH(int, mode);
    QFETCH(int, deck);
    QFETCH(bool, written);
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    d.mixerMode = mode;
    d.deckSelected = deck;
    d.mixerNodes[0].knobs[0].monitor = monitor;
    // The mode, deck and monitor were changed by hand after reset(), so the routing table has to
    // be brought in line before the turn is handled.
    d.syncChannelStates();
    QVERIFY(rig.controller.eventProcessed(264, QVariantList{3, 10}, d));
    // Position 10 gives 50. The record takes the new volume on the selected deck in every row,
    // whether or not the device is written.
    QCOMPARE(d.mixerNodes[deck].knobs[3].volume, 50);
    if (written) {
        QTRY_VERIFY_WITH_TIMEOUT(volumeWrites() > 0, 5000);
        return;
    }

    // A volume of another channel from the mixer page always goes to the
    // device, after any the turn would have asked for (the deferred volumes
    // go out in the order asked, through one queue): once it is on the wire,
    // it is the only volume written.
    QVERIFY(rig.dispatch(506, mixerEvent({{MixerEventSlot::ProfileId, "P"},
                                          {MixerEventSlot::Mix, deck},
                                          {MixerEventSlot::Channel, 4},
                                          {MixerEventSlot::Volume, 40}})));
    QTRY_VERIFY_WITH_TIMEOUT(volumeWrites() > 0, 5000);
    QVERIFY(settleWire(rig.controller));
    // One write in all, the one for channel 4. Had the turn asked for one too, it would have gone
    // out earlier through the same queue and the count would be 2. This shows an absence without
    // waiting for a fixed time.
    QCOMPARE(volumeWrites(), 1);
}

void TestZd77Dealer::knobPress()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    d.mixerMode = 1;
    // A press acts on the mix the page shows, here mix 1, while the selected deck is still 0. The
    // tasks, the UI calls and the record below must all name mix 1, and mix 0 stays as it was.
    rig.ui.currentMix = 1;
    QVERIFY(rig.controller.eventProcessed(263, 2, d));
    QCOMPARE(
        rig.taskTexts(),
        QStringList{
            R"({"param":{"category":2,"deck":1,"id":"P","muted":true},"task":"profile.controller.task.update.mixer.profile.knob.parameters"})"});
    QVERIFY(rig.ui.calls.contains(QStringLiteral("setupMixerDashboardMuted(1,2,1)")));
    // The dashboard is updated before the mixer bar. Both calls must exist: an absent first call
    // would give index -1 and pass this comparison, which is why its presence is checked
    // beforehand.
    QVERIFY(rig.ui.calls.indexOf(QStringLiteral("setupMixerDashboardMuted(1,2,1)"))
            < rig.ui.calls.indexOf(QStringLiteral("setupMixerBarMuted(1,2,1)")));
    QVERIFY(d.mixerNodes[1].knobs[2].muted);
    QVERIFY(d.routingTable.channelStates[2].mix1Muted);
    QVERIFY(!d.mixerNodes[0].knobs[2].muted);
    QVERIFY(rig.sub.waitFor(kParams, 1));
    QVERIFY(rig.sub.settle());
    QCOMPARE(rig.sub.frames(kParams),
             QStringList{R"({"method":"NotificationAudioMixerMuted","params":{"knob":5,"muted":true,"part":2}})"});
    QCOMPARE(rig.sub.frames(kMute), QStringList{kPing});
    // One bulk mute update of all mixers; the monitor is left alone.
    QVERIFY(settleWire(rig.controller));
    QCOMPARE(wireCount({0x01, 0x10, 0x11, 0x03}), 1);
    QCOMPARE(wireCount({0x01, 0x10, 0x22}), 0);

    // Unmuting the microphone re-applies the monitor of mix 0; muting it does not.
    rig.ui.mixerData[1].knobs[0].muted = true;
    // The page's flag and the record's are set together, as they would be after a real mute. The
    // press takes the opposite of the page's flag, so this one unmutes.
    d.mixerNodes[1].knobs[0].muted = true;
    QVERIFY(rig.controller.eventProcessed(263, 0, d));
    QVERIFY(!d.mixerNodes[1].knobs[0].muted);
    QTRY_COMPARE_WITH_TIMEOUT(wireCount({0x01, 0x10, 0x22}), 1, 5000);
    ZdSim::Bus::instance().clearLog();
    // With the page's flag back at false the next press mutes again. The bulk mute update is still
    // written once, but the monitor register must not be touched.
    rig.ui.mixerData[1].knobs[0].muted = false;
    QVERIFY(rig.controller.eventProcessed(263, 0, d));
    QVERIFY(settleWire(rig.controller));
    QCOMPARE(wireCount({0x01, 0x10, 0x11, 0x03}), 1);
    QCOMPARE(wireCount({0x01, 0x10, 0x22}), 0);

    // In single mix the part is 0.
    d.mixerMode = 0;
    rig.sub.clear();
    // Channel 4 is knob 7. Although the page still shows mix 1, the part is 0, since the parts 1
    // and 2 exist only in the dual mix.
    QVERIFY(rig.controller.eventProcessed(263, 4, d));
    QVERIFY(rig.sub.waitFor(kParams, 1));
    QCOMPARE(rig.sub.frames(kParams),
             QStringList{R"({"method":"NotificationAudioMixerMuted","params":{"knob":7,"muted":true,"part":0}})"});
}

void TestZd77Dealer::mixerPageEvents()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    d.mixerMode = 1;
    using namespace MixerEventSlot;

    // Deck volume and mute of mix 1: profile and plug-ins only.
    QVERIFY(rig.dispatch(504, mixerEvent({{ProfileId, "P"}, {Mix, 1}, {Volume, 70}})));
    QVERIFY(rig.dispatch(503, mixerEvent({{ProfileId, "P"}, {Mix, 1}, {Muted, true}})));
    QCOMPARE(
        rig.taskTexts(),
        (QStringList{
            R"({"param":{"deck":1,"id":"P","volume":70},"task":"profile.controller.task.update.mixer.profile.deck.parameters"})",
            R"({"param":{"deck":1,"id":"P","muted":true},"task":"profile.controller.task.update.mixer.profile.deck.parameters"})"}));
    QVERIFY(rig.sub.waitFor(kParams, 2));
    QCOMPARE(rig.sub.frames(kParams),
             (QStringList{R"({"method":"NotificationAudioMixerVolumeChanged","params":{"knob":2,"part":2,"vol":70}})",
                          R"({"method":"NotificationAudioMixerMuted","params":{"knob":2,"muted":true,"part":2}})"}));
    QVERIFY(rig.ui.calls.isEmpty());
    QCOMPARE(d.mixerNodes[1].volume, 0);

    // A slider change to 40 on a muted channel: 508 clears the mute, 506 sets the volume.
    d.mixerNodes[0].knobs[4].muted = true;
    rig.profiles.tasks.clear();
    rig.sub.clear();
    const QVariantList slider = mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Channel, 4}, {Volume, 40}});
    // The same payload for both events. 508 looks at the volume: 40 is above 0, so the channel is
    // unmuted. Only 506 asks for a volume on the device; clearing the mute this way writes no mute
    // register, as the count of 0 below shows.
    QVERIFY(rig.dispatch(508, slider));
    QVERIFY(rig.dispatch(506, slider));
    QVERIFY(!d.mixerNodes[0].knobs[4].muted);
    QCOMPARE(d.mixerNodes[0].knobs[4].volume, 40);
    QVERIFY(settleWire(rig.controller));
    QVERIFY(volumeWrites() > 0);
    QCOMPARE(wireCount({0x01, 0x10, 0x11}), 0);

    // Channel mute from the page: profile, bar, record, the bulk mute update, plug-ins.
    rig.ui.calls.clear();
    rig.sub.clear();
    ZdSim::Bus::instance().clearLog();
    QVERIFY(rig.dispatch(505, mixerEvent({{ProfileId, "P"}, {Mix, 1}, {Channel, 3}, {Muted, true}})));
    QVERIFY(d.mixerNodes[1].knobs[3].muted);
    QCOMPARE(rig.ui.calls.first(), QStringLiteral("setupMixerBarMuted(1,3,1)"));
    QVERIFY(rig.sub.waitFor(kParams, 1));
    QCOMPARE(rig.sub.frames(kParams),
             QStringList{R"({"method":"NotificationAudioMixerMuted","params":{"knob":6,"muted":true,"part":2}})"});
    QTRY_COMPARE_WITH_TIMEOUT(wireCount({0x01, 0x10, 0x11, 0x03}), 1, 5000);

    // The monitor of mix 0: device, profile, ping, record.
    ZdSim::Bus::instance().clearLog();
    rig.profiles.tasks.clear();
    rig.sub.clear();
    QVERIFY(rig.dispatch(507, mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Channel, 0}, {Monitor, false}})));
    // Retried because the device write is queued. The profile task and the record were already
    // changed when dispatch() returned.
    QTRY_COMPARE_WITH_TIMEOUT(wireCount({0x01, 0x10, 0x22}), 1, 5000);
    QCOMPARE(
        rig.taskTexts(),
        QStringList{
            R"({"param":{"category":0,"deck":0,"id":"P","monitor":false},"task":"profile.controller.task.update.mixer.profile.knob.parameters"})"});
    QVERIFY(rig.sub.waitFor(kMonitor, 1));
    QVERIFY(!d.mixerNodes[0].knobs[0].monitor);
    QVERIFY(!d.routingTable.micMonitor);

    // Naming mix 2 changes only the record and the routing view.
    ZdSim::Bus::instance().clearLog();
    rig.profiles.tasks.clear();
    rig.ui.calls.clear();
    rig.sub.clear();
    QVERIFY(rig.dispatch(507, mixerEvent({{ProfileId, "P"}, {Mix, 2}, {Channel, 0}, {Monitor, true}})));
    QVERIFY(d.mixerNodes[0].knobs[0].monitor);
    QVERIFY(d.routingTable.micMonitor);
    // The arguments are mode and deck: dual mix, deck 0. Being the only entry, it shows that
    // neither the bar nor the dashboard was asked to change.
    QCOMPARE(rig.ui.calls, QStringList{"updateAudioRoutingData(1,0)"});
    QVERIFY(rig.profiles.tasks.isEmpty());
    QVERIFY(rig.sub.settle());
    QVERIFY(rig.sub.frames(kMonitor).isEmpty());
    QCOMPARE(wireCount({0x01, 0x10, 0x22}), 0);
}

void TestZd77Dealer::outOfRangeChangesNothing_data()
{
    using namespace MixerEventSlot;
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<int>("mixNodes");   // mix nodes in the record
    QTest::addColumn<int>("uiChannels"); // channel entries of the mixer page's nodes
    QTest::addColumn<int>("pageMix");    // the mix the mixer page shows
    QTest::addColumn<int>("deck");
    // Valid in itself. It is paired with an empty record or an empty page, so the refusal in those
    // rows comes from the state and not from the indices.
    const QVariant good = mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Channel, 1}, {Volume, 30}, {Muted, true}});
    QTest::newRow("volume of mix 2") << 506 << QVariant(mixerEvent({{Mix, 2}, {Channel, 1}, {Volume, 30}})) << 2 << 6
                                     << 0 << 0;
    QTest::newRow("mute of channel 6") << 505 << QVariant(mixerEvent({{Mix, 0}, {Channel, 6}, {Muted, true}})) << 2 << 6
                                       << 0 << 0;
    QTest::newRow("mute follows volume, channel -1")
        << 508 << QVariant(mixerEvent({{Mix, 1}, {Channel, -1}, {Volume, 0}})) << 2 << 6 << 0 << 0;
    QTest::newRow("deck volume of mix 5") << 504 << QVariant(mixerEvent({{Mix, 5}, {Volume, 30}})) << 2 << 6 << 0 << 0;
    QTest::newRow("monitor of channel 7") << 507 << QVariant(mixerEvent({{Mix, 0}, {Channel, 7}})) << 2 << 6 << 0 << 0;
    QTest::newRow("volume before the profile loads") << 506 << good << 0 << 6 << 0 << 0;
    QTest::newRow("mute before the profile loads") << 505 << good << 0 << 6 << 0 << 0;
    QTest::newRow("monitor before the profile loads") << 507 << good << 0 << 6 << 0 << 0;
    QTest::newRow("monitor, page not set up") << 507 << good << 2 << 0 << 0 << 0;
    QTest::newRow("short payload") << 506 << QVariant(QVariantList{1, 2}) << 0 << 6 << 0 << 0;
    QTest::newRow("press, page shows mix 2") << 263 << QVariant(1) << 2 << 6 << 2 << 0;
    QTest::newRow("press of knob 9") << 263 << QVariant(9) << 2 << 6 << 0 << 0;
    QTest::newRow("press, page not set up") << 263 << QVariant(1) << 2 << 0 << 0 << 0;
    QTest::newRow("press before the profile loads") << 263 << QVariant(1) << 0 << 6 << 0 << 0;
    QTest::newRow("turn of knob 6") << 264 << QVariant(QVariantList{6, 10}) << 2 << 6 << 0 << 0;
    // The knob and its position are fine here; only the selected deck, put into the record by the
    // test, lies outside the two mixes.
    QTest::newRow("turn on deck 3") << 264 << QVariant(QVariantList{1, 10}) << 2 << 6 << 0 << 3;
    QTest::newRow("turn, no payload") << 264 << QVariant() << 2 << 6 << 0 << 0;
}

void TestZd77Dealer::outOfRangeChangesNothing()
{
    QFETCH(int, event);
    QFETCH(QVariant, payload);
    QFETCH(int, mixNodes);
    QFETCH(int, uiChannels);
    QFETCH(int, pageMix);
    QFETCH(int, deck);
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    // mid() with 0 empties the record, which is the state before a profile has been loaded. The
    // page's nodes are shortened separately, because the handlers index the record and the page on
    // their own and either may be too short.
    d.mixerNodes = d.mixerNodes.mid(0, mixNodes);
    d.deckSelected = deck;
    for (AudioMixer::PluginAudioMixerNode& node : rig.ui.mixerData)
        node.knobs = node.knobs.mid(0, uiChannels);
    rig.ui.currentMix = pageMix;
    // A shared copy: the record detaches when something writes to it, so `before` keeps the old
    // values without a deep copy being made here.
    const QList<AudioMixer::PluginAudioMixerNode> before = d.mixerNodes;
    TestSupport::LogCapture logs;
    // Still consumed. A refused event must not be offered to others; the only trace is a log line
    // with "ignored".
    QVERIFY(rig.dispatch(event, payload));
    QVERIFY(logs.captured().join('\n').contains(QLatin1String("ignored")));
    QVERIFY(rig.profiles.tasks.isEmpty());
    // Reading the page is allowed, as that is how some handlers find out that the index does not
    // fit. Anything but a getter would have changed what the user sees.
    for (const QString& call : rig.ui.calls)
        QVERIFY2(call.startsWith("get"), qPrintable(call));
    QCOMPARE(d.mixerNodes.size(), before.size());
    // Runs over the mixes that existed before, so an empty record compares nothing here and is
    // covered by the size check above.
    for (int m = 0; m < before.size(); ++m)
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(d.mixerNodes[m].knobs[c].volume, before[m].knobs[c].volume);
            QCOMPARE(d.mixerNodes[m].knobs[c].muted, before[m].knobs[c].muted);
            QCOMPARE(d.mixerNodes[m].knobs[c].monitor, before[m].knobs[c].monitor);
        }
    QVERIFY(settleWire(rig.controller));
    QCOMPARE(mcuWrites(), 0);
    QVERIFY(rig.sub.frames(kParams).isEmpty() && rig.sub.frames(kMute).isEmpty() && rig.sub.frames(kMonitor).isEmpty());
    QVERIFY(rig.hub.raised.isEmpty());

    // The mute re-application refuses short mixes of the page as a whole.
    if (uiChannels == 0) {
        // Mix 0 of the page is complete again while mix 1 has no channels. The mutes go out as one
        // bulk write for all mixers, so the update is refused altogether rather than sent for the
        // half that is known.
        d.mixerMode = 1;
        rig.ui.mixerData[0] = mixNode(0);
        rig.dealer->ZD77PluginMuting(d);
        QVERIFY(settleWire(rig.controller));
        QCOMPARE(mcuWrites(), 0);
    }
}

void TestZd77Dealer::withoutCommandRouter()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    rig.dealer->setRemoteCommandController(nullptr);
    AudioMixerData& d = rig.hub.mixerData;
    using namespace MixerEventSlot;
    QVERIFY(rig.controller.eventProcessed(264, QVariantList{1, 20}, d));
    QVERIFY(rig.controller.eventProcessed(263, 5, d));
    QVERIFY(rig.dispatch(505, mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Channel, 0}, {Muted, true}})));
    QVERIFY(rig.dispatch(507, mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Channel, 0}, {Monitor, false}})));
    QVERIFY(rig.dispatch(504, mixerEvent({{ProfileId, "P"}, {Mix, 0}, {Volume, 10}})));
    // Two tasks from the turn, mute and volume, and one each from the press and the events 505,
    // 507 and 504 make six: the profile is kept up to date without a command router.
    QCOMPARE(rig.profiles.tasks.size(), 6);
    // Position 20 is the top of the range: 20 steps of 5 percent.
    QCOMPARE(d.mixerNodes[0].knobs[1].volume, 100);
    QVERIFY(d.mixerNodes[0].knobs[5].muted);
    QVERIFY(d.mixerNodes[0].knobs[0].muted);
    QVERIFY(!d.mixerNodes[0].knobs[0].monitor);
    QVERIFY(rig.ui.calls.contains(QStringLiteral("setupMixerBarVolume(0,1,100)")));
    QVERIFY(rig.ui.calls.contains(QStringLiteral("setupMixerBarMuted(0,5,1)")));
    // Two bulk updates, one from the press and one from event 505. The turn clears its mute
    // without writing the mute registers and so adds none.
    QTRY_VERIFY_WITH_TIMEOUT(wireCount({0x01, 0x10, 0x11, 0x03}) == 2, 5000);
    // The server still runs with its subscribers attached; only the dealer has lost its pointer.
    // settle() therefore works, and empty lists mean that the dealer published nothing.
    QVERIFY(rig.sub.settle());
    QVERIFY(rig.sub.frames(kParams).isEmpty() && rig.sub.frames(kMute).isEmpty() && rig.sub.frames(kMonitor).isEmpty());
}

// ---- Keys, touch and lights ---------------------------------------------------

void TestZd77Dealer::keyPressEndToEnd()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    rig.ui.keyIds[0] = QStringLiteral("K0");
    // A short press: its long-press window runs at full length here, since
    // at the suite's scale (1 ms) a busy machine's gap between the press and
    // the release reports would make it a long press.
    const double scale = OrvClock::scale();
    OrvClock::setScale(1.0);
    // Restores the scale even when a QVERIFY or QCOMPARE below returns early; otherwise the
    // following tests would run on the real clock and their waits would run out.
    const auto restoreScale = qScopeGuard([scale] { OrvClock::setScale(scale); });
    // Press and release are two reports: the first has the key's bit set, the empty one that
    // follows has none. The device layer turns them into 254, 255 and the click.
    device->injectInput(ZdSim::InputReport().keys(DeviceTest::wireKeys(1)).bytes());
    device->injectInput(ZdSim::InputReport().bytes());
    QTRY_VERIFY_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_BTN_CLICKED) == 1, 5000);
    OrvClock::setScale(scale);
    const PluginTaskCommand tasks;
    QCOMPARE(rig.profiles.tasks, (QList<QJsonObject>{tasks.keyDownEvent("K0"), tasks.keyUpEvent("K0")}));
    // The id is asked for twice, on the press and again on the release, so the release uses
    // whatever action the key holds by then. The key's plug-in is triggered by the release.
    QCOMPARE(rig.ui.calls,
             (QStringList{"getFunctionKeyIdWithPos(0)", "getFunctionKeyIdWithPos(0)", "triggerFunctionKeyPlugin(0)"}));
    // 254 and 255 were consumed here; 256 was left to the others.
    QVERIFY(!rig.hub.received.isEmpty());
    QCOMPARE(rig.hub.count(DEVICE_EVENT_BTN_KEY_PRESS) + rig.hub.count(DEVICE_EVENT_BTN_KEY_RELEASE), 0);

    // A key without an action: no task; the release still triggers the key.
    rig.profiles.tasks.clear();
    rig.ui.calls.clear();
    QVERIFY(rig.dispatch(254, 3));
    QVERIFY(rig.dispatch(255, 3));
    QVERIFY(rig.profiles.tasks.isEmpty());
    QCOMPARE(rig.ui.calls,
             (QStringList{"getFunctionKeyIdWithPos(3)", "getFunctionKeyIdWithPos(3)", "triggerFunctionKeyPlugin(3)"}));

    // A key-down result holding "error": the critical line with the result.
    rig.ui.keyIds[1] = QStringLiteral("K1");
    // The runner answers every task with an error. The press is consumed all the same; the failure
    // goes to the log together with the compact result.
    rig.profiles.answer = [](const QJsonObject&) { return QJsonObject{{"error", "boom"}}; };
    TestSupport::LogCapture logs;
    QVERIFY(rig.dispatch(254, 1));
    QVERIFY(logs.captured().join('\n').contains(
        QLatin1String(R"(Failed to execute task: fnkey key down {"error":"boom"})")));
}

void TestZd77Dealer::touchEndToEnd()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    KxScreen* screen = nullptr;
    // The grid of 5 columns and 4 rows has to be set before a touch can be turned into a cell. The
    // pointer is filled in by the call and stays null if no screen was found.
    rig.controller.setGridRuleThenFindFirstScreen(screen, 5, 4);
    QVERIFY(screen);
    rig.ui.cellIds[{0, 0}] = QStringLiteral("C00");
    // The point (100, 100) falls into the cell in column 0 and row 0, the only one with an action.
    // The empty report afterwards lifts the finger, and it is the release that triggers the
    // plug-in.
    device->injectInput(ZdSim::InputReport().touch(100, 100).bytes());
    device->injectInput(ZdSim::InputReport().bytes());
    QTRY_VERIFY_WITH_TIMEOUT(rig.ui.calls.contains(QStringLiteral("triggerScreenPlugin(0,0)")), 5000);
    const PluginTaskCommand tasks;
    QCOMPARE(rig.profiles.tasks, (QList<QJsonObject>{tasks.keyDownEvent("C00"), tasks.keyUpEvent("C00")}));
    // One effect per touch, although press and release both pass through the dealer. The filter
    // fixes only the first coordinate and leaves the rest of the call open.
    QCOMPARE(rig.hub.calls.filter("triggerTouchEffect(0.125,").size(), 1);
    QVERIFY(rig.hub.received.isEmpty());
}

void TestZd77Dealer::gestures_data()
{
    QTest::addColumn<int>("gesture");
    QTest::addColumn<bool>("analytics");
    // The values -1 to 3 are accepted and passed on unchanged as the page switch, -1 included.
    // Only the upward gesture is reported to the analytics.
    QTest::newRow("up") << 0 << true;
    QTest::newRow("down") << 1 << false;
    QTest::newRow("left") << 2 << false;
    QTest::newRow("right") << 3 << false;
    QTest::newRow("none") << -1 << false;
}

void TestZd77Dealer::gestures()
{
    QFETCH(int, gesture);
    QFETCH(bool, analytics);
    MixerRig* m = mixer();
    QVERIFY(m);
    QVERIFY(m->dispatch(262, QVariantList{0, gesture}));
    QCOMPARE(m->ui.calls, QStringList{QStringLiteral("switchWidgetsPage(%1)").arg(gesture)});
    QCOMPARE(m->hub.calls,
             analytics ? QStringList{"updateGoogleAnalytics(PanelHomePage,Value=Success)"} : QStringList{});
}

void TestZd77Dealer::badKeyCellAndGesture_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("payload");
    // The accepted ranges are 0 to 3 for keys, 0 to 4 for columns, 0 to 3 for rows and -1 to 3 for
    // gestures. The rows take values just outside them, and key 7 further out.
    QTest::newRow("press of key 4") << 254 << QVariant(4);
    QTest::newRow("press of key -1") << 254 << QVariant(-1);
    QTest::newRow("release of key 7") << 255 << QVariant(7);
    QTest::newRow("cell past the last column") << 258 << QVariant(QVariantList{0, 5, 0});
    QTest::newRow("cell above the grid") << 260 << QVariant(QVariantList{0, 1, -1});
    QTest::newRow("tap past the last row") << 261 << QVariant(QVariantList{0, 0, 4});
    QTest::newRow("gesture 4") << 262 << QVariant(QVariantList{0, 4});
    QTest::newRow("gesture -2") << 262 << QVariant(QVariantList{0, -2});
}

void TestZd77Dealer::badKeyCellAndGesture()
{
    QFETCH(int, event);
    QFETCH(QVariant, payload);
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    KxScreen* screen = nullptr;
    rig.controller.setGridRuleThenFindFirstScreen(screen, 5, 4);
    // Ids are placed outside the valid positions too. If an index got through, it would find an
    // action and leave a task, instead of passing unnoticed because the position was empty.
    for (int k = -1; k < 8; ++k)
        rig.ui.keyIds[k] = QStringLiteral("K");
    for (int c = -1; c < 6; ++c)
        for (int r = -1; r < 5; ++r)
            rig.ui.cellIds[{c, r}] = QStringLiteral("C");
    TestSupport::LogCapture logs;
    QVERIFY(rig.dispatch(event, payload));
    QVERIFY(logs.captured().join('\n').contains(QLatin1String("ignored")));
    QVERIFY(rig.profiles.tasks.isEmpty());
    // Not even the getters are called, so the index is refused before the UI is asked. This is
    // stricter than for the mixer events, where reading the page first is allowed.
    QVERIFY(rig.ui.calls.isEmpty());
    QVERIFY(rig.hub.calls.isEmpty());
}

// Key light writes: (register, red, effect byte) of each single-key write.
QList<std::tuple<int, int, int>> keyLightWrites()
{
    // Byte 4 separates the two kinds of light write: 0x00 for a single key, 0x01 for the knob
    // rings that ringReds() collects. The entries keep the order of the log, so a test can tie
    // them to the order of its requests.
    QList<std::tuple<int, int, int>> out;
    for (const QByteArray& w : DeviceTest::writesOf(kSerial))
        if (DeviceTest::startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x00}))
            out << std::make_tuple(int(quint8(w[5])), int(quint8(w[7])), int(quint8(w[12])));
    return out;
}

QList<int> ringReds()
{
    // Returns the red part only, which is enough for the colours used with it: 0xa1 for the
    // audience colour and 0x10 for the knob colour.
    QList<int> out;
    for (const QByteArray& w : DeviceTest::writesOf(kSerial))
        if (DeviceTest::startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x01, 0xC0}))
            out << int(quint8(w[7]));
    return out;
}

void TestZd77Dealer::keyLightFromFace()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    const QColor face(0x40, 0x50, 0x60);
    // Light mode 0 turns the key off though it has an action; an action with
    // mode 1 shows the face colour; no action goes dark; key 4 sends nothing.
    QVERIFY(rig.dispatch(267, QVariantList{0, 1, "K1", face}));
    // The payload is light mode, key number, action id and face colour. Keys are counted from 1
    // here, unlike the positions from 0 in the events 254 and 255.
    QVERIFY(rig.dispatch(267, QVariantList{1, 2, "K2", face}));
    QVERIFY(rig.dispatch(267, QVariantList{1, 3, "", face}));
    QVERIFY(rig.dispatch(267, QVariantList{1, 4, "K4", face}));
    QTRY_COMPARE_WITH_TIMEOUT(keyLightWrites().size(), 3, 5000);
    // Reaching three writes is not enough: a fourth, for key 4, could still be queued. The count
    // is therefore taken again after the wire has come to rest.
    QVERIFY(settleWire(rig.controller));
    const auto writes = keyLightWrites();
    QCOMPARE(writes.size(), 3);
    // The registers do not follow the key numbers: key 1 is 0x3D, key 2 is 0x3F and key 3 is 0x3E.
    // The writes themselves come in the order of the events.
    QCOMPARE(std::get<0>(writes[0]), 0x3D);
    QCOMPARE(std::get<0>(writes[1]), 0x3F);
    QCOMPARE(std::get<0>(writes[2]), 0x3E);
    QCOMPARE(std::get<1>(writes[1]), 0x40);
    // Keys 1 and 3 off, key 2 lit: the effect byte tells them apart.
    QCOMPARE(std::get<2>(writes[0]), std::get<2>(writes[2]));
    QVERIFY(std::get<2>(writes[0]) != std::get<2>(writes[1]));
}

void TestZd77Dealer::ledSettingChanged()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    CommonSettingController* s = CommonSettingController::getInstance();
    LedSetting button(LedSetting::SECTION_FN_KEY);
    button.setMode(LedSetting::MODE_CONSTANT);
    button.setColor(QColor("#00ff00"));
    // Stored beforehand with a colour of its own. The setting of one key must leave this common
    // record as it is, and its mode and colour reappear in the UI call below.
    s->setLedSetting(CommonSettingController::LED_BUTTON, button.toString());
    s->setFnKeyRTColor("#222222");
    s->setFnKeyLBColor("#111111");
    s->setFnKeyRBColor("#333333");

    // A function-key setting of node index 2 stores only that key's colour,
    // then the key faces and their lights are rendered again.
    LedSetting key2(LedSetting::SECTION_FN_KEY);
    key2.setNodeIndex(2);
    key2.setColor(QColor("#abcdef"));
    QVERIFY(rig.dispatch(321, QVariant::fromValue(key2)));
    // The default passed to the getter differs from every colour used here, so a value that was
    // not stored would show as #0000ff.
    QCOMPARE(s->getFnKeyLBColor("#0000ff"), QStringLiteral("#abcdef"));
    QCOMPARE(s->getFnKeyRTColor("#0000ff"), QStringLiteral("#222222"));
    QCOMPARE(s->getFnKeyRBColor("#0000ff"), QStringLiteral("#333333"));
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_BUTTON), button.toString());
    QCOMPARE(rig.ui.calls,
             (QStringList{"updateFunctionKeyLedSetting(1,#00ff00,#222222,#abcdef,#333333)", "onFunctionKeyRender()"}));

    // A knob setting while the audience mix is the output: the knobs light in
    // the audience colour, the dashboard follows, the peak mode is reported.
    rig.ui.calls.clear();
    // Deck 1 makes the audience mix the output. The knob's own colour #102030 is stored but must
    // not light up: the rings are expected to show the red 0xa1 of the audience colour, and no
    // ring write may carry 0x10.
    rig.hub.mixerData.deckSelected = 1;
    s->setKnobAudienceColor("#a1b2c3");
    LedSetting knob(LedSetting::SECTION_KNOB);
    knob.setMode(LedSetting::MODE_KNOB_LIGHT);
    knob.setColor(QColor("#102030"));
    knob.setPeakEnable(true);
    QVERIFY(rig.dispatch(321, QVariant::fromValue(knob)));
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_KNOB), knob.toString());
    QTRY_VERIFY_WITH_TIMEOUT(ringReds().contains(0xa1), 5000);
    QVERIFY(!ringReds().contains(0x10));
    QCOMPARE(rig.ui.calls, QStringList{"setupMixerDashboardColor(#a1b2c3)"});
    QCOMPARE(rig.hub.calls, QStringList{"updateGoogleAnalytics(KnobPeakMode,Result=Enable)"});

    // A knob setting of another node index is the audience colour.
    knob.setNodeIndex(1);
    knob.setColor(QColor("#0a0b0c"));
    QVERIFY(rig.dispatch(321, QVariant::fromValue(knob)));
    // Compared in lower case, since only the colour matters and not the spelling in which it was
    // stored.
    QCOMPARE(s->getKnobAudienceColor().toLower(), QStringLiteral("#0a0b0c"));
}

void TestZd77Dealer::interactiveLights()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    CommonSettingController* s = CommonSettingController::getInstance();
    // The present values are read rather than assumed, because earlier tests may have written to
    // the shared store.
    const QString record = s->getLedSetting(CommonSettingController::LED_RECORD);
    const QString stream = s->getLedSetting(CommonSettingController::LED_STREAM);
    LedSetting light(LedSetting::SECTION_AROUND);
    light.setMode(LedSetting::MODE_BLINK);
    light.setColor(QColor("#405060"));
    // Element 0 equal to 2, or a list too short to name a light: nothing is
    // stored, the interactive lights run again.
    QVERIFY(rig.dispatch(326, QVariantList{2, QVariant::fromValue(light)}));
    QVERIFY(rig.dispatch(326, QVariantList{1}));
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_RECORD), record);
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_STREAM), stream);
    QCOMPARE(rig.hub.calls, (QStringList{"runInteractiveLed()", "runInteractiveLed()"}));
    // Element 0 chooses the light: 0 stores the record light and leaves the stream light as it
    // was.
    QVERIFY(rig.dispatch(326, QVariantList{0, QVariant::fromValue(light)}));
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_RECORD), light.toString());
    QCOMPARE(s->getLedSetting(CommonSettingController::LED_STREAM), stream);

    QVERIFY(rig.dispatch(327, 0));
    QVERIFY(!s->getStreamFirst());
    QVERIFY(rig.dispatch(327, 1));
    QVERIFY(s->getStreamFirst());
    // Three events 326 after their kind, of which two stored nothing, and two events 327 make five
    // runs of the interactive lights: each of these events refreshes them, whether or not it
    // changed a setting.
    QCOMPARE(rig.hub.calls.size(), 5);
}

// ---- Mixer mode, decks and re-synchronisation ---------------------------------

// What reached the wire since the log was cleared, one word per kind of
// write, repeats folded.
QStringList wireSteps()
{
    // Writes of other kinds are skipped and do not end a run. Only neighbours are folded: volumes,
    // volumes, mutes, volumes becomes volumes, mutes, volumes. The list thus shows the order of
    // the steps but not how many writes each took.
    QStringList out;
    for (const QByteArray& w : DeviceTest::writesOf(kSerial)) {
        using DeviceTest::startsWith;
        QString step;
        if (startsWith(w, {0x01, 0x10, 0x1D, 0x01}))
            step = quint8(w[4]) ? QStringLiteral("knobs off") : QStringLiteral("knobs on");
        else if (startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x01, 0xC0}))
            step = QStringLiteral("knob lights %1").arg(QColor(quint8(w[7]), quint8(w[8]), quint8(w[9])).name());
        else if (startsWith(w, {0x01, 0x10, 0x21, 0x01}))
            step = QStringLiteral("knob control %1").arg(int(quint8(w[4])));
        else if (startsWith(w, {0x01, 0x10, 0x22, 0x01}))
            step = QStringLiteral("monitor");
        else if (startsWith(w, {0x01, 0x10}) && quint8(w[2]) >= 0x27 && quint8(w[2]) <= 0x3A)
            step = QStringLiteral("volumes");
        else if (startsWith(w, {0x01, 0x10, 0x11, 0x03}))
            step = QStringLiteral("mutes");
        else if (startsWith(w, {0x01, 0x10, 0x15, 0x01}))
            step = QStringLiteral("headphones %1").arg(int(quint8(w[4])));
        else
            continue;
        if (out.isEmpty() || out.last() != step)
            out << step;
    }
    return out;
}

QVariantList modeDeckEvent(int mode, int deck, bool resend)
{
    using namespace MixerEventSlot;
    // `resend` asks for the volumes and mutes of the mixes to be sent to the device as well;
    // audienceDeck() shows what is left out without it.
    return mixerEvent({{ProfileId, "P"}, {MixerMode, mode}, {Deck, deck}, {ResendVolumes, resend}});
}

void TestZd77Dealer::dualMixOnDeck0()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    CommonSettingController::getInstance()->setLedSetting(
        CommonSettingController::LED_KNOB,
        QStringLiteral(R"({"color":"#007dff","mode":8,"peakEnable":false,"section":2,"speed":0})"));
    // The content query gets a title, which must turn up in the logged parameters; the other tasks
    // get a plain success.
    rig.profiles.answer = [](const QJsonObject& task) {
        if (task.value("task") == QLatin1String("profile.controller.task.query.mixer.profile.content"))
            return QJsonObject{{"success", QJsonObject{{"title", "Stream"}}}};
        return QJsonObject{{"result", true}};
    };
    OrvClock::setScale(0.05); // the dashboard colour comes 25 ms later
    QElapsedTimer sinceEvent;
    TestSupport::LogCapture logs;
    sinceEvent.start();
    QVERIFY(rig.dispatch(509, modeDeckEvent(1, 0, true)));
    // Checked right after the event: the colour is delayed, not set within the handler. At the
    // scale of 0.05 the delay is long enough for this check to come before it.
    QVERIFY(!rig.hub.calls.contains(QStringLiteral("doSetupMixerDashboardColor()")));

    QCOMPARE(d.mixerMode, 1);
    QCOMPARE(d.deckSelected, 0);
    QVERIFY(d.resendVolumes);
    QVERIFY(!d.modeDeckPreset);
    QCOMPARE(d.routingTable.mixerMode, 1);
    QCOMPARE(
        rig.taskTexts().mid(0, 3),
        (QStringList{R"({"param":{"id":"P","mode":1},"task":"profile.controller.task.update.profile.mixer.mode"})",
                     R"({"param":{"id":"P","output":0},"task":"profile.controller.task.update.profile.mixer.output"})",
                     R"({"param":{"id":"P"},"task":"profile.controller.task.query.mixer.profile.content"})"}));
    // The mixer parameters are kept by the server, not pushed.
    QVERIFY(logs.captured().join('\n').contains(
        QLatin1String(R"(Update the mixer parameters QJsonObject({"deck_selected":0,"mode":1,"title":"Stream"}))")));

    QVERIFY(rig.hub.waitForFinalSteps(1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(wireSteps().contains(QStringLiteral("knobs on")), 5000);
    QVERIFY(settleWire(rig.controller));
    // The knobs are switched off first and on again last, so that a turn cannot interfere while
    // the device is being brought in line. Volumes and mutes appear twice because both mixes are
    // sent.
    QCOMPARE(wireSteps(), (QStringList{"knobs off", "knob lights #007dff", "knob control 0", "monitor", "volumes",
                                       "mutes", "volumes", "mutes", "headphones 0", "knobs on"}));

    // Fourteen frames: one for the mode, one for the deck, six volumes and six mutes. settle()
    // then makes sure that no fifteenth follows.
    QVERIFY(rig.sub.waitFor(kParams, 14));
    QVERIFY(rig.sub.settle());
    QStringList expected{R"({"method":"NotificationAudioMixerModeChanged","params":{"deck_selected":0,"mode":1}})",
                         R"({"method":"NotificationAudioMixerDeckChanged","params":{"mix":0}})"};
    // Channel c goes out as knob c + 3 on part 1 with the volume 10 * (c + 1) of mix 0: channel 0
    // is knob 3 at 10, channel 5 is knob 8 at 60.
    for (int c = 0; c < 6; ++c)
        expected << QStringLiteral(
                        R"({"method":"NotificationAudioMixerVolumeChanged","params":{"knob":%1,"part":1,"vol":%2}})")
                        .arg(c + 3)
                        .arg(10 * (c + 1));
    for (int c = 0; c < 6; ++c)
        expected << QStringLiteral(
                        R"({"method":"NotificationAudioMixerMuted","params":{"knob":%1,"muted":false,"part":1}})")
                        .arg(c + 3);
    QCOMPARE(rig.sub.frames(kParams), expected);
    QCOMPARE(rig.sub.frames(kVolume).size(), 7);
    QCOMPARE(rig.sub.frames(kMute).size(), 7);
    QCOMPARE(rig.sub.frames(kMonitor), QStringList{kPing});
    QCOMPARE(rig.sub.frames(kHeadphone), QStringList{kPing});

    QTRY_VERIFY_WITH_TIMEOUT(rig.hub.calls.contains(QStringLiteral("doSetupMixerDashboardColor()")), 5000);
    // The timer was started before the event was dispatched, so it can only read too much, never
    // too little, and a busy machine cannot make this lower bound fail.
    QVERIFY(sinceEvent.elapsed() >= OrvClock::scaled(500));
    // Back to the scale the other tests rely on; connectZd77() sets it only once.
    OrvClock::setScale(0.001);
    // The waiting happened on a worker and everything touching the device, the record or the UI on
    // the GUI thread. All three counters would betray a step run on the wrong side.
    QCOMPARE(rig.hub.workersOnGuiThread.load(), 0);
    QCOMPARE(rig.hub.finalStepsOffGuiThread, 0);
    QCOMPARE(rig.ui.offGuiThread.load(), 0);
    QVERIFY(!d.deckSyncRunning);
}

void TestZd77Dealer::audienceDeck()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    d.mixerMode = 1;
    CommonSettingController::getInstance()->setKnobAudienceColor("#ff7d00");
    QVERIFY(rig.dispatch(509, modeDeckEvent(1, 1, false)));
    QVERIFY(rig.hub.waitForFinalSteps(1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(wireSteps().contains(QStringLiteral("knobs on")), 5000);
    QVERIFY(settleWire(rig.controller));
    // The monitor from mix 0 with deck 1: microphone 1 alone, then mixer 0's
    // microphone volume; no volumes or mutes of the mixes.
    QCOMPARE(wireSteps(), (QStringList{"knobs off", "knob lights #ff7d00", "knob control 1", "monitor", "volumes",
                                       "headphones 1", "knobs on"}));
    QCOMPARE(DeviceTest::countWrites(kSerial, {0x01, 0x10, 0x22, 0x01, 0x01}), 1);
    // Without the resend flag the mute registers are left alone. The single "volumes" step above
    // belongs to the monitor.
    QCOMPARE(wireCount({0x01, 0x10, 0x11}), 0);
    QVERIFY(rig.sub.waitFor(kParams, 14));
    // The first volume after the frames for mode and deck: channel 0 of mix 1, which is 10 + 5 =
    // 15, as knob 3 of part 2. The plug-ins get the volumes even though the device does not.
    QCOMPARE(
        rig.sub.frames(kParams).at(2),
        QStringLiteral(R"({"method":"NotificationAudioMixerVolumeChanged","params":{"knob":3,"part":2,"vol":15}})"));
}

void TestZd77Dealer::resyncsCoalesce()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    // Two mode changes before the worker has run: the knobs are disabled
    // twice, and one re-synchronisation sends the second event's state.
    rig.hub.hold = true;
    QVERIFY(rig.dispatch(509, modeDeckEvent(1, 0, true)));
    // Finds the running flag set, so no second worker starts. The record already holds deck 1 when
    // the final step reads it.
    QVERIFY(rig.dispatch(509, modeDeckEvent(1, 1, false)));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceTest::countWrites(kSerial, {0x01, 0x10, 0x1D, 0x01, 0x01}), 2, 5000);
    QVERIFY(d.deckSyncRunning);
    // One permit for the one worker. With a second worker the run would be held at the gate until
    // its limit, and workersRun would show 2.
    rig.hub.gate.release();
    QVERIFY(rig.hub.waitForFinalSteps(1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(wireSteps().contains(QStringLiteral("knobs on")), 5000);
    QVERIFY(settleWire(rig.controller));
    QCOMPARE(rig.hub.workersRun.load(), 1);
    QCOMPARE(rig.hub.deckSyncs, 1);
    // One headphone write in total, and the next line shows that it names deck 1. Deck 0 of the
    // first event never reached the wire.
    QCOMPARE(DeviceTest::countWrites(kSerial, {0x01, 0x10, 0x15, 0x01}), 1);
    QCOMPARE(DeviceTest::countWrites(kSerial, {0x01, 0x10, 0x15, 0x01, 0x01}), 1);
    QCOMPARE(wireCount({0x01, 0x10, 0x11}), 0);
    QVERIFY(!d.deckSyncRunning);

    // Two plug-in mute requests before the worker has run: one re-application
    // with the page's latest flags.
    ZdSim::Bus::instance().clearLog();
    rig.dealer->startZd77PluginMutingWorkaround(d);
    // Changed between the two requests, while the worker is still held at the gate. The final step
    // reads the page only when it runs, so the flag must be in the one update that is sent.
    rig.ui.mixerData[1].knobs[4].muted = true;
    rig.dealer->startZd77PluginMutingWorkaround(d);
    QVERIFY(d.pluginMutingRunning);
    rig.hub.gate.release();
    QVERIFY(rig.hub.waitForFinalSteps(1, 1));
    QVERIFY(settleWire(rig.controller));
    // The total since the reset: one worker for the deck and one for the mutes.
    QCOMPARE(rig.hub.workersRun.load(), 2);
    QCOMPARE(rig.hub.mutings, 1);
    QCOMPARE(wireCount({0x01, 0x10, 0x11, 0x03}), 1);
    // Read back from the device itself: bit 4 is channel 4 of mix 1, the flag set after the first
    // request.
    QCOMPARE(int(quint8(ZdSim::Bus::instance().find(kSerial)->registers(0x10, 0x12, 1).at(0))) & (1 << 4), 1 << 4);
    QVERIFY(!d.pluginMutingRunning);

    // Waiting on the worker, every device, UI and record step on the GUI thread.
    QCOMPARE(rig.hub.workersOnGuiThread.load(), 0);
    QCOMPARE(rig.hub.finalStepsOffGuiThread, 0);
    QCOMPARE(rig.ui.offGuiThread.load(), 0);

    // A later request starts a new worker.
    rig.hub.hold = false;
    rig.dealer->startZd77PluginMutingWorkaround(d);
    QVERIFY(rig.hub.waitForFinalSteps(1, 2));
}

void TestZd77Dealer::modeDeckPresetAndNoRouter()
{
    MixerRig* m = mixer();
    QVERIFY(m);
    MixerRig& rig = *m;
    AudioMixerData& d = rig.hub.mixerData;
    // The hub has loaded the record itself: the event's values are ignored.
    d.modeDeckPreset = true;
    d.mixerMode = 1;
    d.deckSelected = 1;
    d.profileId = QStringLiteral("Q");
    QVERIFY(rig.dispatch(509, modeDeckEvent(0, 0, true)));
    // The flag is good for one event. The next 509 takes its values from the payload again, as the
    // second half of this test shows.
    QVERIFY(!d.modeDeckPreset);
    QCOMPARE(d.mixerMode, 1);
    QCOMPARE(d.deckSelected, 1);
    QCOMPARE(d.profileId, QStringLiteral("Q"));
    QVERIFY(!rig.ui.calls.contains(QStringLiteral("updateAudioRoutingData(1,1)")));
    // The task uses the record's profile "Q", not the "P" of the event, so the preset covers the
    // profile as well as mode and deck.
    QCOMPARE(rig.profiles.tasks.first().value("param").toObject().value("id"), QJsonValue("Q"));
    QVERIFY(rig.hub.waitForFinalSteps(1, 0));
    // The frames for mode and deck have to be out before the router is taken away, or they would
    // be mistaken for something published without it.
    QVERIFY(rig.sub.waitFor(kParams, 2));

    // Without a command router: record, profile and device; nothing published.
    rig.dealer->setRemoteCommandController(nullptr);
    rig.profiles.tasks.clear();
    QVERIFY(rig.sub.settle());
    rig.sub.clear();
    TestSupport::LogCapture logs;
    QVERIFY(rig.dispatch(509, modeDeckEvent(0, 0, false)));
    QCOMPARE(d.mixerMode, 0);
    QCOMPARE(d.profileId, QStringLiteral("P"));
    QCOMPARE(rig.profiles.tasks.size(), 2); // mode and output, no query
    // Two in all: the final step of the first event and this one. Waiting for 1 would return at
    // once.
    QVERIFY(rig.hub.waitForFinalSteps(2, 0));
    // In the single mix the knob control is written as 0x80, the value connectionSetup() also
    // reads back; in the dual mix it is the deck number, 0 or 1.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceTest::countWrites(kSerial, {0x01, 0x10, 0x21, 0x01, 0x80}) >= 1, 5000);
    QVERIFY(rig.sub.settle());
    QVERIFY(rig.sub.frames(kParams).isEmpty() && rig.sub.frames(kVolume).isEmpty()
            && rig.sub.frames(kHeadphone).isEmpty());
    QVERIFY(!logs.captured().join('\n').contains(QLatin1String("Update the mixer parameters")));
}

void TestZd77Dealer::modeDeckWithoutKnobs()
{
    // No device: 509 changes nothing and leaves the preset flag set.
    Rig rig;
    RecordingTaskRunner profiles;
    rig.dealer->setProfileController(&profiles);
    AudioMixerData& d = rig.hub.mixerData;
    d.modeDeckPreset = true;
    QVERIFY(rig.controller.eventProcessed(509, modeDeckEvent(1, 1, true), d));
    // The flag is consumed only by an event that is carried out. Kept set, it still protects the
    // record the hub has loaded until a controller with knobs is there.
    QVERIFY(d.modeDeckPreset);
    QCOMPARE(d.mixerMode, 0);
    QVERIFY(profiles.tasks.isEmpty());
    QVERIFY(!d.deckSyncRunning);

    // The worker callbacks without a hub only warn.
    TestSupport::LogCapture logs;
    Zd77Dealer::deckSyncWorkaroundCallback(nullptr);
    Zd77Dealer::pluginMutingWorkaroundCallback(nullptr);
    QString log = logs.captured().join('\n');
    QVERIFY(log.contains(QLatin1String("Unable to do KnobChangeAudioMixerModeDeckDeviceSyncWorkaround.")));
    QVERIFY(log.contains(QLatin1String("Unable to do PluginMuting Workaround")));

    // Without a hub no worker starts, so the running flags stay clear and a
    // later request (with a hub) still starts one.
    TestSupport::LogCapture again;
    // Replaces the hub by null but keeps the controller, so only the hand-over to the worker is
    // impossible. A running flag raised here would stay up for good, since no worker would lower
    // it, and block each later request.
    rig.dealer->setup(nullptr, &rig.controller);
    rig.dealer->startKnobChangeAudioMixerModeDeckDeviceSyncWorkaround(d);
    rig.dealer->startZd77PluginMutingWorkaround(d);
    QVERIFY(!d.deckSyncRunning);
    QVERIFY(!d.pluginMutingRunning);
    log = again.captured().join('\n');
    QVERIFY(log.contains(QLatin1String("Unable to do KnobChangeAudioMixerModeDeckDeviceSyncWorkaround.")));
    QVERIFY(log.contains(QLatin1String("Unable to do PluginMuting Workaround")));
}

// Creates the application object and runs the tests. The moc output has to be included below
// because RaisingHub and TestZd77Dealer declare Q_OBJECT in this source file and not in a header.
QTEST_MAIN(TestZd77Dealer)
#include "tst_device_zd77dealer.moc"
