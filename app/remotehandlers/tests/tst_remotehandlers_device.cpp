// The command handlers against a real device controller with controllers on
// the virtual bus and the real ZD77 dealer: what the handlers ask of the
// device reaches the wire, and model checks use the connected model.

#include "DealerTestSupport.h"
#include "DeviceTestSupport.h"
#include "HandlerTestSupport.h"
#include "HostAudioFixture.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "device/DeviceController.h"
#include "device/IDeviceDealerHub.h"
#include "device/OpenDeviceThread.h"
#include "device/Zd77Dealer.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "tasks/PluginTaskCommand.h"

#include "KxDeviceManager.h"
#include "ZdSimSettings.h"
#include "OrvClock.h"

#include <QtCore/QTemporaryDir>

#include <memory>

using namespace HandlerTest;
using ZdSim::Bus;

namespace {

const QString kSerial77 = QStringLiteral("SNHANDLER0077");
const QString kSerial44 = QStringLiteral("SNHANDLER0044");
const QString kNotice = QStringLiteral(R"({"task":"remote.command.subject.message"})");

// The application object over a real device controller: device operations go
// to the controller, bus events are offered to it (and so to the current
// dealer) first, as the hub does; the dealers reach it as their hub.
class DeviceHost : public Host, public IDeviceDealerHub
{
public:
    DeviceController* controller = nullptr;
    // Device events of the open thread.
    QList<QPair<int, QVariant>> deviceEvents;

    QObject* context() override { return this; }
    bool hasKnobInterface() override { return controller->hasKnobInterface(); }
    bool hasLedInterface() override { return controller->hasLedInterface(); }
    KxDeviceType getDeviceType() override { return controller->getDeviceType(); }
    bool setHeadphoneSource(int mix) override
    {
        calls << QStringLiteral("setHeadphoneSource(%1)").arg(mix);
        return controller->setHeadphoneSource(Zd77KnobButton::MIXER(mix));
    }
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node) override
    {
        const int result = controller->enableMonitor(node);
        calls << QStringLiteral("enableMonitor -> %1").arg(result);
        return result;
    }
    bool startZd77PluginMutingWorkaround() override
    {
        Zd77Dealer* zd77 = dynamic_cast<Zd77Dealer*>(controller->getKxDeviceDealer());
        if (!zd77)
            return false;
        calls << QStringLiteral("startZd77PluginMutingWorkaround()");
        zd77->startZd77PluginMutingWorkaround(mixer);
        return true;
    }
    void turnOffPanel() override { controller->turnOffPanel(); }
    void eventReceived(int eventId, const QVariant& value) override
    {
        if (controller && controller->eventProcessed(eventId, value, mixer))
            return;
        events.append({eventId, value});
    }

    // IDeviceDealerHub
    void raiseEvent(int eventId, const QVariant& data) override { eventReceived(eventId, data); }
    void updateGoogleAnalytics(const QString&, const QMap<QString, QString>&) override {}
    void triggerTouchEffect(const QVariant&) override {}
    void runInteractiveLed() override { Host::runInteractiveLed(); }
    void updateAutoInstallingProgress() override {}
    void InstallNextPackageOrHidePackageInstallWindow() override {}
    void doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround() override {}
    void doZd77PluginMuteOutOfSyncWorkaround() override {}
    // The hub's routine on the dealer's worker: wait out the record's
    // countdown, clear the running flag and hand the re-application to the
    // GUI thread.
    void doZd77PluginMutingWorkaround() override
    {
        while (mixer.pluginMutingCountdown.fetch_sub(1) >= 1)
            OrvClock::sleepMs(1);
        mixer.pluginMutingRunning = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Zd77Dealer* zd77 = dynamic_cast<Zd77Dealer*>(controller->getKxDeviceDealer()))
                    zd77->ZD77PluginMuting(mixer);
                ++mutings;
            },
            Qt::QueuedConnection);
    }
    int mutings = 0; // re-applications run, on the GUI thread
    void doSetupMixerDashboardColor() override {}
};

} // namespace

class TestDeviceHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutDevice();
    void zd77();
    void zd44();
    void turnOffPanel();

private:
    // Opens the controller through the device controller's open thread and
    // creates its device interface, as the hub does.
    bool connectDevice(const QString& id);
    QStringList run(const QJsonObject& request);
    // The volume steps written for channel `channel` of any core mixer.
    QList<int> volumeWrites(int channel) const;
    int storedVolume(int deck, int channel);

    QString m_id77;
    QString m_id44;
    std::unique_ptr<QTemporaryDir> m_home;
    std::shared_ptr<RecordingPluginSystem> m_plugins;
    std::unique_ptr<RecordingProfiles> m_profiles;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<DeviceHost> m_host;
    std::unique_ptr<DealerTest::RecordingUi> m_dealerUi;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<DeviceController> m_controller;
    std::unique_ptr<MixerCommandHandlers> m_handlers;
    std::unique_ptr<Client> m_requester;
    std::unique_ptr<Client> m_subscriber;
};

void TestDeviceHandlers::initTestCase()
{
    OrvClock::setScale(0.001);
    Bus::instance().reset();
    HostAudioFixture::publishController(kSerial77);
    Bus::instance().plug(ZdSim::Model::ZD77, kSerial77, QStringLiteral("ZD77"));
    Bus::instance().plug(ZdSim::Model::ZD77L, kSerial44, QStringLiteral("ZD77L"));
    m_id77 = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial77);
    m_id44 = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial44);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(m_id77) && list.contains(m_id44), 5000);
}

void TestDeviceHandlers::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_plugins = std::make_shared<RecordingPluginSystem>();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<Dispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());

    m_host = std::make_unique<DeviceHost>();
    m_host->server = m_rcc.get();
    m_ui = std::make_unique<Ui>();
    m_host->uiFacade = m_ui.get();
    m_dealerUi = std::make_unique<DealerTest::RecordingUi>();
    m_controller = std::make_unique<DeviceController>();
    m_controller->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    m_controller->setupDeviceDealer(m_host.get());
    m_controller->setUiController(m_dealerUi.get());
    m_controller->setMainWindow(m_dealerUi.get());
    m_host->controller = m_controller.get();

    m_handlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_handlers->install(m_dispatcher->handlers);

    m_requester = std::make_unique<Client>();
    m_subscriber = std::make_unique<Client>();
    QVERIFY(m_requester->open(m_rcc->listeningPort()));
    QVERIFY(m_subscriber->open(m_rcc->listeningPort()));
    for (const char* s :
         {"remote.subject.audio.mixer.params", "remote.subject.mixer.mute", "remote.subject.headphone.output"})
        QVERIFY(m_subscriber->subscribe(QString::fromLatin1(s)));
}

void TestDeviceHandlers::cleanup()
{
    m_requester.reset();
    m_subscriber.reset();
    m_handlers.reset();
    if (m_controller->hasDeviceInterface())
        m_controller->removeDeviceInterface();
    m_controller->resetState();
    m_controller->closeDevice();
    m_controller->cleanDeviceDealer();
    m_controller.reset();
    m_rcc.reset();
    m_dispatcher.reset();
    m_host.reset();
    m_dealerUi.reset();
    m_ui.reset();
    m_profiles.reset();
    m_plugins.reset();
    m_home.reset();
}

bool TestDeviceHandlers::connectDevice(const QString& id)
{
    OpenDeviceThread* thread = m_controller->getOpenDeviceThread(id);
    if (!thread)
        return false;
    DeviceHost* host = m_host.get();
    QObject::connect(thread, &OpenDeviceThread::eventDidDispatch, host,
                     [host](QObject*, int eventId, const QVariant& data) {
                         host->deviceEvents.append({eventId, data});
                     });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    auto connected = [host]() -> QVariantMap {
        for (const auto& e : host->deviceEvents)
            if (e.first == DEVICE_EVENT_DEVICE_CONNECTED)
                return e.second.toMap();
        return {};
    };
    if (!QTest::qWaitFor([&] { return !connected().isEmpty(); }, 20000))
        return false;
    const QVariantMap map = connected();
    m_controller->createDeviceInterface(map.firstKey(), map.first().toString(), m_host.get());
    return m_controller->hasKnobInterface();
}

QStringList TestDeviceHandlers::run(const QJsonObject& request)
{
    m_requester->send(request);
    if (!m_requester->sync() || !m_subscriber->sync())
        return {QStringLiteral("<no sync>")};
    return m_requester->take();
}

QList<int> TestDeviceHandlers::volumeWrites(int channel) const
{
    QList<int> steps;
    for (const QByteArray& w : DeviceTest::writesOf(kSerial77)) {
        if (!DeviceTest::startsWith(w, {0x01, 0x10}) || w.size() < 5 || quint8(w[3]) != 1)
            continue;
        const int reg = quint8(w[2]);
        if (reg >= 0x27 && reg <= 0x3A && (reg - 0x27) % 7 == channel)
            steps << quint8(w[4]);
    }
    return steps;
}

int TestDeviceHandlers::storedVolume(int deck, int channel)
{
    QJsonObject content;
    m_profiles->KxProfileController::executeTask(PluginTaskCommand().queryMixerProfileContent(m_host->mixer.profileId),
                                                 content);
    for (const auto& node : ParserTaskCommand().parserMixerProfileContent(content))
        if (node.deck == deck && channel < node.knobs.size())
            return node.knobs.at(channel).volume;
    return -1;
}

void TestDeviceHandlers::withoutDevice()
{
    Bus::instance().clearLog();
    QCOMPARE(run({{"task", "remote.command.query.mixer.volume"}}),
             QStringList{R"({"error":"No device","task":"remote.command.query.mixer.volume"})"});
    QCOMPARE(run({{"task", "remote.command.update.headphone.output"}, {"on", true}}), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList{kNotice});
    QCOMPARE(run({{"task", "RequestMixerParams"}}), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList());
    QVERIFY(m_host->calls.isEmpty());
    QCOMPARE(DeviceTest::writesOf(kSerial77).size(), 0);
}

void TestDeviceHandlers::zd77()
{
    QVERIFY(connectDevice(m_id77));
    m_profiles = std::make_unique<RecordingProfiles>();
    QVERIFY(m_profiles->init(m_plugins, DEVICE_ZD77));
    PluginTaskCommand tasks;
    QJsonObject r;
    m_profiles->executeTask(tasks.createMixerProfile(QStringLiteral("P")), r);
    m_host->mixer.profileId = r.value("success").toObject().value("id").toString();
    m_profiles->executeTask(tasks.queryMixerProfileContent(m_host->mixer.profileId), r);
    m_host->mixer.mixerNodes = ParserTaskCommand().parserMixerProfileContent(r);
    QCOMPARE(m_host->mixer.mixerNodes.size(), 2);
    m_host->tasks = m_profiles.get();

    // The mixer parameters go to the subscribers, with mode and deck.
    m_host->mixer.mixerMode = 1;
    m_host->mixer.deckSelected = 1;
    QCOMPARE(run({{"task", "RequestMixerParams"}}), QStringList());
    const QStringList pushes = m_subscriber->take();
    QCOMPARE(pushes.size(), 1);
    const QJsonObject push = parse(pushes.first());
    QCOMPARE(push.value("method").toString(), QStringLiteral("UpdateMixerParams"));
    QCOMPARE(push.value("params").toObject().value("mode").toInt(), 1);
    QCOMPARE(push.value("params").toObject().value("deck_selected").toInt(), 1);
    QCOMPARE(run({{"task", "remote.command.query.mixer.volume"}}),
             QStringList{R"({"mode":1,"success":1,"task":"remote.command.query.mixer.volume"})"});

    // Single mix: the headphone source reaches the device.
    m_host->mixer.mixerMode = 0;
    Bus::instance().clearLog();
    QCOMPARE(run({{"task", "remote.command.update.headphone.output"}, {"on", true}}), QStringList());
    QTRY_COMPARE(DeviceTest::countWrites(kSerial77, {0x01, 0x10, 0x15, 0x01, 1}), 1);
    QCOMPARE(m_subscriber->take(), QStringList{kNotice});

    // Unmuting the microphone of mix 0 applies the editor's monitor flags
    // on the device; the current dealer is the ZD77 dealer.
    AudioMixer::PluginAudioMixerNode node0 = m_host->mixer.mixerNodes.at(0);
    node0.knobs[0].monitor = true;
    m_ui->mixerData.insert(0, node0);
    m_host->calls.clear();
    Bus::instance().clearLog();
    QCOMPARE(
        run(parse(
            R"({"task":"remote.command.update.mixer.mute","muted":false,"mixers":[{"mixer":0,"channels":[{"category":0,"muted":true}]}]})")),
        QStringList());
    QCOMPARE(m_host->calls, (QStringList{"enableMonitor -> 0", "startZd77PluginMutingWorkaround()"}));
    QTRY_VERIFY(!DeviceTest::writesOf(kSerial77).isEmpty());
    QTRY_COMPARE(m_host->mutings, 1);

    // The dual mix with a mute request from an action: one stored change,
    // the plug-ins hear of it, the requester gets nothing, and the dealer
    // puts the mixer page's mute flags on the device in one command.
    m_host->mixer.mixerMode = 1;
    m_host->mixer.deckSelected = 0;
    AudioMixer::PluginAudioMixerNode page1 = m_host->mixer.mixerNodes.at(1);
    page1.knobs[5].muted = true; // the mixer page shows the new state
    m_dealerUi->mixerData.insert(0, m_host->mixer.mixerNodes.at(0));
    m_dealerUi->mixerData.insert(1, page1);
    m_profiles->tasks.clear();
    m_host->calls.clear();
    m_subscriber->take();
    Bus::instance().clearLog();
    QCOMPARE(
        run(parse(
            R"({"mixers":[{"channels":[{"category":5,"muted":true},{"category":2}],"mixer":1}],"muted":true,"task":"remote.command.update.mixer.mute"})")),
        QStringList());
    const QList<QJsonObject> updates = m_profiles->named("profile.controller.task.update");
    QCOMPARE(updates.size(), 1);
    QCOMPARE(
        updates.first(),
        (QJsonObject{
            {"task", "profile.controller.task.update.mixer.profile.knob.parameters"},
            {"param", QJsonObject{{"id", m_host->mixer.profileId}, {"deck", 1}, {"category", 5}, {"muted", true}}}}));
    QVERIFY(m_subscriber->take().contains(
        QStringLiteral(R"({"method":"NotificationAudioMixerMuted","params":{"knob":8,"muted":true,"part":2}})")));
    QTRY_COMPARE(m_host->mutings, 2);
    // A read behind the writes (on a worker: the main thread never waits for
    // the controller): everything queued before it is on the wire.
    QTest::qWait(120);
    bool muted = false;
    DeviceTest::onWorker([&] { return m_controller->getMixerMute(0, 0, muted); });
    QCOMPARE(DeviceTest::countWrites(kSerial77, {0x01, 0x10, 0x11}), 1);
    // The Audience mix's flags on the device: chat muted, console not.
    const int audienceFlags = quint8(Bus::instance().find(kSerial77)->registers(0x10, 0x12, 1).at(0));
    QCOMPARE(audienceFlags & (1 << 5), 1 << 5);
    QCOMPARE(audienceFlags & (1 << 2), 0);
    QVERIFY(m_host->mixer.mixerNodes.at(1).knobs.at(5).muted);
    QVERIFY(!m_host->mixer.mixerNodes.at(1).knobs.at(2).muted);

    // A channel volume goes through the ZD77 dealer's two events: the device
    // gets the step (a fifth of the percentage), the profile the volume, the
    // channel's mute is taken back and the subscribers hear of it (dual mix,
    // Creator mix: part 1).
    Zd77Dealer* dealer = static_cast<Zd77Dealer*>(m_controller->getKxDeviceDealer(DEVICE_ZD77));
    dealer->setProfileController(m_profiles.get());
    dealer->setRemoteCommandController(m_rcc.get());
    for (const auto& [requested, applied] : {std::pair{80, 80}, std::pair{150, 100}}) {
        m_host->mixer.mixerNodes[0].knobs[3].muted = true;
        m_host->events.clear();
        m_profiles->tasks.clear();
        m_subscriber->take();
        Bus::instance().clearLog();
        QCOMPARE(
            run({{"task", "remote.command.update.mixer.volume"}, {"deck", 0}, {"category", 3}, {"volume", requested}}),
            QStringList());
        QVERIFY(m_host->events.isEmpty()); // both taken by the dealer
        QTRY_VERIFY(!volumeWrites(3).isEmpty());
        QCOMPARE(volumeWrites(3), QList<int>{applied / 5});
        QCOMPARE(storedVolume(0, 3), applied);
        QVERIFY(!m_host->mixer.mixerNodes[0].knobs[3].muted);
        QCOMPARE(m_host->mixer.mixerNodes[0].knobs[3].volume, applied);
        QVERIFY(m_subscriber->sync());
        QCOMPARE(m_subscriber->take(),
                 QStringList{compact({{"method", "NotificationAudioMixerVolumeChanged"},
                                      {"params", QJsonObject{{"part", 1}, {"knob", 6}, {"vol", applied}}}})});
    }
}

void TestDeviceHandlers::zd44()
{
    QVERIFY(connectDevice(m_id44));
    QCOMPARE(m_controller->getDeviceType(), DEVICE_ZD44);
    m_profiles = std::make_unique<RecordingProfiles>();
    QVERIFY(m_profiles->init(m_plugins, DEVICE_ZD44));
    m_host->tasks = m_profiles.get();
    m_host->mixer.profileId = QStringLiteral("any");
    QCOMPARE(run({{"task", "RequestMixerParams"}}), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList());
    QVERIFY(m_profiles->tasks.isEmpty());

    // Not the ZD77 dealer: the re-application is not started.
    QCOMPARE(run(parse(R"({"task":"remote.command.update.mixer.mute","muted":true,"mixers":[]})")), QStringList());
    QVERIFY(!m_host->calls.contains("startZd77PluginMutingWorkaround()"));
}

void TestDeviceHandlers::turnOffPanel()
{
    QVERIFY(connectDevice(m_id77));
    RemoteTokenPublisher tokens(*m_host);
    DeferredCommandHandlers deferred(*m_host, tokens);
    deferred.install(m_dispatcher->handlers);
    const ZdSim::ControllerPtr device = Bus::instance().find(kSerial77);
    QVERIFY(device);
    QVERIFY(ZdSim::deviceSettings(*device).panelOn);
    QCOMPARE(run({{"task", "remote.command.turn.off.panel"}}), QStringList());
    QTRY_VERIFY(!ZdSim::deviceSettings(*device).panelOn);
}

QTEST_MAIN(TestDeviceHandlers)
#include "tst_remotehandlers_device.moc"
