// The ZD77 dealer's set-up steps: saved outputs raised back through the hub,
// the first-run tutorial and what's-new pages, the driver guide and the
// action catalogue.

#include "DealerTestSupport.h"
#include "DeviceTestSupport.h"
#include "HostAudioFixture.h"
#include "device/OpenDeviceThread.h"
#include "records/AppEventIds.h"

#include "KxDeviceManager.h"
#include "device/DeviceController.h"
#include "device/Zd77Dealer.h"
#include "settings/CommonSettingController.h"

#include "KxCommandServerAccess.h"
#include "OrvClock.h"
#include "remote/RemoteCommandController.h"

#include <QtWebSockets/QWebSocket>
#include "OrvDriverInstall.h"
#include "OrvSystemTools.h"
#include "TestHome.h"

#include <QtCore/QVersionNumber>
#include <QtTest/QtTest>

using DealerTest::RecordingHub;
using DealerTest::RecordingTaskRunner;
using DealerTest::RecordingUi;

namespace {

// Records what the dealer raises, then lets the hub hand it on as usual.
class RaisingHub : public RecordingHub
{
public:
    QList<QPair<int, QVariant>> raised;
    void raiseEvent(int eventId, const QVariant& data) override
    {
        raised.append({eventId, data});
        RecordingHub::raiseEvent(eventId, data);
    }
};

struct Rig
{
    Rig()
    {
        controller.setupDeviceDealer(&hub);
        hub.controller = &controller;
        dealer = static_cast<Zd77Dealer*>(controller.getKxDeviceDealer(DEVICE_ZD77));
        controller.setUiController(&ui);
        controller.setMainWindow(&ui);
    }
    ~Rig() { controller.cleanDeviceDealer(); }

    RaisingHub hub;
    RecordingUi ui;
    DeviceController controller;
    Zd77Dealer* dealer = nullptr;
};

// Opens a ZD77 on the virtual bus through the controller's open thread and
// creates its device interface, as the hub does.
bool connectZd77(Rig& rig)
{
    static const QString serial = QStringLiteral("SNCTRL0000077");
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
    while (!(manager->getDeviceList(list) == 0 && list.contains(id)) && t.elapsed() < 5000)
        QTest::qWait(5);
    OpenDeviceThread* thread = rig.controller.getOpenDeviceThread(id);
    if (!thread)
        return false;
    QObject::connect(thread, &OpenDeviceThread::eventDidDispatch, &rig.hub, &RecordingHub::eventReceived);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    while (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == 0 && t.elapsed() < 20000)
        QTest::qWait(5);
    if (rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == 0)
        return false;
    QVariantMap map;
    for (const auto& e : rig.hub.received)
        if (e.first == DEVICE_EVENT_DEVICE_CONNECTED)
            map = e.second.toMap();
    rig.controller.createDeviceInterface(map.firstKey(), map.first().toString(), &rig.hub);
    return rig.controller.hasKnobInterface();
}

}  // namespace

class TestZd77Dealer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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
};

void TestZd77Dealer::initTestCase()
{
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
    rig.dealer->clean();
    QCOMPARE(rig.dealer->mainController(), nullptr);
    QCOMPARE(rig.dealer->uiController(), nullptr);
    QCOMPARE(rig.dealer->mainWindow(), nullptr);
    QCOMPARE(rig.dealer->settings(), nullptr);
    QVERIFY(!rig.dealer->getSettingPageData().isValid());
    QVERIFY(rig.dealer->getFirstRun());
}

void TestZd77Dealer::savedOutputsRaisedThroughHub_data()
{
    QTest::addColumn<int>("lineOut");
    QTest::addColumn<int>("mic");
    QTest::addColumn<QString>("lineOutText");
    QTest::addColumn<QString>("micText");
    QTest::newRow("defaults") << -1 << -1 << "Audience Mix" << "Mic with Effects";
    QTest::newRow("creator mix, pure mic") << 0 << 0 << "Creator Mix" << "Mic without effects";
    QTest::newRow("chat mic") << 2 << 2 << "Chat Mic" << "Chat Mic";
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
    s->setHeadphonesVolume(85);
    s->setLineoutVolume(40);

    Rig rig;
    AudioMixerData data;
    rig.dealer->initDeviceInterface(data);
    const int src = lineOut < 0 ? 1 : lineOut;
    const int micSrc = mic < 0 ? 1 : mic;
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
    QTest::newRow("first run") << true << true << false << 11 << QStringList{"showDialogZd77Tutorial()"} << 14;
    QTest::newRow("forced run") << true << false << true << 12 << QStringList{"showDialogZd77Tutorial()"} << 14;
    QTest::newRow("what's new from 11") << true << false << false << 11
                                        << QStringList{"showDialogZd77WhatsNew(11)"} << 14;
    QTest::newRow("all seen") << true << false << false << 14 << QStringList{} << 14;
    QTest::newRow("before the settings store") << false << false << false << 12
                                               << QStringList{"showDialogZd77Tutorial()"} << 14;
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
    s->setZd77FirstRun(firstRun);
    s->setZd77ForceRun(forceRun);
    s->setZd77TutorialPage(page);
    Rig rig;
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
    return QByteArray("--- com.apple.system_extension.driver_extension\n")
           + QByteArray(marks, '*').append(marks ? "\t" : "")
           + "\tABCDE12345\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated enabled]\n";
}

void TestZd77Dealer::driverGuide_data()
{
    QTest::addColumn<QString>("macOS");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("status");
    QTest::newRow("missing: install and guide") << "12.0" << 0 << 0;
    QTest::newRow("not active: guide only") << "12.0" << 1 << 1;
    QTest::newRow("ready: nothing") << "12.0" << 2 << 2;
}

void TestZd77Dealer::driverGuide()
{
    QFETCH(QString, macOS);
    QFETCH(int, marks);
    QFETCH(int, status);
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber::fromString(macOS));
    OrvSystemTools::setExtensionListingForTest(OrvSystemTools::ExtensionListing{true, listingWith(marks)});
    OrvDriverInstall::setHalPluginPresentForTest(false);
    OrvDriverInstall::setInstallerAppPresentForTest(true);
    OrvDriverInstall::clearRequests();
    OrvClock::setScale(0.001);
    Rig rig;
    QCOMPARE(rig.controller.getDriverInstallStatus(), status);
    rig.dealer->initZD77Driver();
    QTRY_VERIFY_WITH_TIMEOUT(rig.controller.waitForDriverInstall(0), 10000);
    QCOMPARE(rig.ui.calls, status == 2 ? QStringList{} : QStringList{"runDriverActivationGuide()"});
    QCOMPARE(OrvDriverInstall::requests().isEmpty(), status != 0);
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber());
}

void TestZd77Dealer::pluginCategory()
{
    Rig rig;
    QVERIFY(!rig.dealer->initPluginCategory());
    RecordingTaskRunner profiles;
    rig.dealer->setProfileController(&profiles);
    rig.dealer->setSettings(CommonSettingController::getInstance());
    // Without a registered parser the catalogue is left alone.
    QVERIFY(!rig.dealer->initPluginCategory());
    QVERIFY(profiles.tasks.isEmpty());

    profiles.answer = [](const QJsonObject&) { return QJsonObject{{"code", 0}}; };
    KxDeviceType seenType = DEVICE_NONE;
    QJsonObject seenResult;
    Zd77Dealer::setCategoryParser([&](KxDeviceType type, QJsonObject& result, CommonSettingController*) {
        seenType = type;
        seenResult = result;
        // A live widget with its second layout chosen, one whose choice lies
        // outside its layouts, and an action without a size event.
        QList<AudioMixer::PluginHotKeyNode> nodes(3);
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
    });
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
    rig.dealer->refreshWhenPackageInstalled();
    QCOMPARE(rig.ui.calls, (QStringList{"restorePluginInfo()", "setupPluginCategory(3)", "showMask(0)",
                                        "enableWidgetStoreMainPage(1)"}));
    QCOMPARE(rig.hub.calls, (QStringList{"updateGoogleAnalytics(TwitchChatboxLayoutSize,Result=2 x 3)",
                                         "updateAutoInstallingProgress()",
                                         "InstallNextPackageOrHidePackageInstallWindow()"}));
    Zd77Dealer::setCategoryParser({});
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
    const QStringList five0{"updateKnobAudioLevel(0,line_in,5)", "updateKnobAudioLevel(0,console,6)",
                            "updateKnobAudioLevel(0,system,1)", "updateKnobAudioLevel(0,game,2)",
                            "updateKnobAudioLevel(0,chat,3)"};
    QStringList five1 = five0;
    five1.replaceInStrings("(0,", "(1,");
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
        levels.level[i] = quint16(i + 1);  // system 1, game 2, chat 3, mic 4, line in 5, console 6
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
    QVERIFY(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    client.sendTextMessage(
        QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.audio.mixer.params"})"));
    QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 2; }, 5000));
    frames.clear();
    rig.dealer->setRemoteCommandController(&rcc);

    QVERIFY(rig.controller.eventProcessed(265, report, data));
    QCOMPARE(rig.ui.calls, meters);
    const int part = mode == 1 ? mixer + 1 : 0;
    QVERIFY(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    QCOMPARE(frames.first(),
             QStringLiteral(R"({"method":"NotificationAudioMixerPeakUpdated","params":{"levels":[4,5,6,1,2,3],)"
                            R"("output":50,"part":%1}})")
                 .arg(part));
    rig.dealer->setRemoteCommandController(nullptr);

    // A report without levels reads as all zero and does not crash.
    rig.ui.calls.clear();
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
    for (int n = 0; n < nodes; ++n) {
        AudioMixer::PluginAudioMixerNode node;
        for (int c = 0; c < knobs; ++c) {
            AudioMixer::PluginAudioMixerSub sub;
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
    QCOMPARE(data.routingTable.micMonitor, nodes > 0 && knobs > 0);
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
    QCOMPARE(s->getHeadphonesVolume(), 40);
    QCOMPARE(data.headphoneVolume, 40);
    QCOMPARE(rig.ui.calls, QStringList{"updateAudioRoutingData(0,0)"});
    QVERIFY(TestSupport::LogCapture::captured().join(QLatin1Char('\n')).contains(
        QStringLiteral("Headphone Volume 1-1 40")));
    unsigned char step = 0;
    QTRY_VERIFY_WITH_TIMEOUT(rig.controller.getHeadphoneVolume(step) >= 0 && step == 8, 5000);

    QVERIFY(rig.controller.eventProcessed(329, 0, data));
    QCOMPARE(s->getLineoutSource(), 0);
    QCOMPARE(data.lineOutSource, 0);
    s->setLineoutSource(1);

    // The stored audio format: all three keys, or nothing is set or sent.
    rig.hub.calls.clear();
    rig.ui.calls.clear();
    s->setAudioSampleRate(QStringLiteral("{\"sampleRate\":48000,\"depth\":24}"));
    rig.dealer->initAudioFormat();
    QVERIFY(!rig.ui.calls.contains(QStringLiteral("setupAudioFormat()")));
    QVERIFY(rig.hub.calls.isEmpty());
    s->setAudioSampleRate(QStringLiteral("{\"channel\":2,\"depth\":24,\"sampleRate\":48000}"));
    rig.dealer->initAudioFormat();
    QCOMPARE(rig.ui.calls.filter(QStringLiteral("setupAudioFormat()")).size(), 1);
    QCOMPARE(rig.hub.calls, QStringList{"updateGoogleAnalytics(AudioSampleRate,Result=24bit 48000Hz)"});
    rig.controller.removeDeviceInterface();
    rig.controller.resetState();
    rig.controller.closeDevice();
    rig.controller.deleteZD77Core();
}

QTEST_MAIN(TestZd77Dealer)
#include "tst_device_zd77dealer.moc"
