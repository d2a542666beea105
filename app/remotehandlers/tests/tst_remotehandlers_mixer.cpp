// The mixer and output command handlers behind a real command server on
// 127.0.0.1, with the real profile controller and a recording application
// object and UI facade.

#include "HandlerTestSupport.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QTemporaryDir>

#include <memory>

using namespace HandlerTest;

namespace {

const QString kMixerParams = QStringLiteral("remote.subject.audio.mixer.params");
const QString kMixerMute = QStringLiteral("remote.subject.mixer.mute");
const QString kHeadphone = QStringLiteral("remote.subject.headphone.output");
const QString kMonitor = QStringLiteral("remote.subject.monitor");
const QString kNotice = QStringLiteral(R"({"task":"remote.command.subject.message"})");

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestMixerHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void beforeAnyDevice_data();
    void beforeAnyDevice();
    void queryMute();
    void muteInDualMix();
    void muteOutsideTheMixer_data();
    void muteOutsideTheMixer();
    void muteSelectionAndMonitor_data();
    void muteSelectionAndMonitor();
    void volume_data();
    void volume();
    void effectQuery_data();
    void effectQuery();
    void effectUpdate();
    void outputs_data();
    void outputs();
    void monitor();
    void requestMixerParams_data();
    void requestMixerParams();

private:
    void startProfiles();
    // Runs request from the requester; returns the frames it got back.
    QStringList run(const QJsonObject& request);
    // The stored muted flags of mix deck, channels 0..5, as "010000".
    QString storedMuted(int deck);

    std::unique_ptr<QTemporaryDir> m_home;
    std::shared_ptr<RecordingPluginSystem> m_plugins;
    std::unique_ptr<RecordingProfiles> m_profiles;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<MixerCommandHandlers> m_handlers;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<Client> m_requester;
    std::unique_ptr<Client> m_subscriber;
};

// One server and its two clients for all cases; the application object,
// the UI facade, the handlers and the stores are new in each.
void TestMixerHandlers::initTestCase()
{
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<Dispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_requester = std::make_unique<Client>();
    m_subscriber = std::make_unique<Client>();
    QVERIFY(m_requester->open(m_rcc->listeningPort()));
    QVERIFY(m_subscriber->open(m_rcc->listeningPort()));
    for (const QString& s : {kMixerParams, kMixerMute, kHeadphone, kMonitor})
        QVERIFY(m_subscriber->subscribe(s));
}

void TestMixerHandlers::cleanupTestCase()
{
    m_requester.reset();
    m_subscriber.reset();
    m_rcc.reset();
    m_dispatcher.reset();
}

void TestMixerHandlers::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_plugins = std::make_shared<RecordingPluginSystem>();
    m_host = std::make_unique<Host>();
    m_host->server = m_rcc.get();
    m_ui = std::make_unique<Ui>();
    m_handlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_dispatcher->handlers.clear();
    m_handlers->install(m_dispatcher->handlers);
    QCOMPARE(m_dispatcher->handlers.size(), 12);
}

void TestMixerHandlers::cleanup()
{
    QVERIFY(m_requester->sync());
    QVERIFY(m_subscriber->sync());
    m_requester->take();
    m_subscriber->take();
    m_dispatcher->handlers.clear();
    m_handlers.reset();
    m_host.reset();
    m_ui.reset();
    m_profiles.reset();
    m_plugins.reset();
    m_home.reset();
}

// The real profile controller with one mixer profile, current in the mixer
// record, whose nodes are loaded as the hub loads them.
void TestMixerHandlers::startProfiles()
{
    m_profiles = std::make_unique<RecordingProfiles>();
    QVERIFY(m_profiles->init(m_plugins, DEVICE_ZD77));
    PluginTaskCommand tasks;
    QJsonObject created;
    m_profiles->executeTask(tasks.createMixerProfile(QStringLiteral("P")), created);
    const QString id = created.value("success").toObject().value("id").toString();
    QVERIFY(!id.isEmpty());
    QJsonObject content;
    m_profiles->executeTask(tasks.queryMixerProfileContent(id), content);
    ParserTaskCommand parser;
    m_host->mixer.profileId = id;
    m_host->mixer.mixerNodes = parser.parserMixerProfileContent(content);
    QCOMPARE(m_host->mixer.mixerNodes.size(), 2);
    QCOMPARE(m_host->mixer.mixerNodes.at(1).knobs.size(), 6);
    m_host->tasks = m_profiles.get();
    m_profiles->tasks.clear();
}

QStringList TestMixerHandlers::run(const QJsonObject& request)
{
    m_requester->send(request);
    if (!m_requester->sync() || !m_subscriber->sync())
        return {QStringLiteral("<no sync>")};
    return m_requester->take();
}

QString TestMixerHandlers::storedMuted(int deck)
{
    QJsonObject content;
    m_profiles->KxProfileController::executeTask(PluginTaskCommand().queryMixerProfileContent(m_host->mixer.profileId),
                                                 content);
    QString flags;
    for (const auto& node : ParserTaskCommand().parserMixerProfileContent(content))
        if (node.deck == deck)
            for (const auto& k : node.knobs)
                flags += k.muted ? '1' : '0';
    return flags;
}

void TestMixerHandlers::beforeAnyDevice_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("pushes");
    const QStringList none;
    QTest::newRow("query mute") << R"({"task":"remote.command.query.mixer.mute"})"
                                << QStringList{R"({"error":"No device","task":"remote.command.query.mixer.mute"})"}
                                << none;
    QTest::newRow("query volume") << R"({"task":"remote.command.query.mixer.volume"})"
                                  << QStringList{R"({"error":"No device","task":"remote.command.query.mixer.volume"})"}
                                  << none;
    QTest::newRow("query headphone")
        << R"({"task":"remote.command.query.headphone.output"})"
        << QStringList{R"({"error":"No device","task":"remote.command.query.headphone.output"})"} << none;
    QTest::newRow("query monitor") << R"({"task":"remote.command.query.monitor"})"
                                   << QStringList{R"({"error":"No device","task":"remote.command.query.monitor"})"}
                                   << none;
    QTest::newRow("query effect without settings")
        << R"({"task":"remote.command.query.mixer.effect"})"
        << QStringList{R"({"error":"No device","task":"remote.command.query.mixer.effect"})"} << none;
    QTest::newRow("headphone update still notifies")
        << R"({"task":"remote.command.update.headphone.output","on":true})" << none << QStringList{kNotice};
    QTest::newRow("mix output still notifies")
        << R"({"task":"remote.command.update.mix.ouput","mix":1})" << none << QStringList{kNotice};
    QTest::newRow("mute update without profiles")
        << R"({"task":"remote.command.update.mixer.mute","muted":true,"mixers":[{"mixer":0,"channels":[{"category":0,"muted":true}]}]})"
        << none << QStringList{kNotice};
    QTest::newRow("mixer params") << R"({"task":"RequestMixerParams"})" << none << none;
    QTest::newRow("monitor update without UI")
        << R"({"task":"remote.command.update.monitor","on":true})" << none << none;
}

void TestMixerHandlers::beforeAnyDevice()
{
    QFETCH(QString, request);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, pushes);
    QCOMPARE(run(parse(request)), replies);
    QCOMPARE(m_subscriber->take(), pushes);
    QCOMPARE(m_host->calls.filter("setHeadphoneSource"), QStringList());
    QVERIFY(m_host->events.isEmpty());
}

void TestMixerHandlers::queryMute()
{
    startProfiles();
    m_host->mixer.mixerMode = 1;
    // The answer comes from the stored profile, not from the cached nodes.
    QJsonObject stored;
    m_profiles->executeTask(PluginTaskCommand().updateMixerKnobMuted(m_host->mixer.profileId, 1, 4, true), stored);
    const QStringList replies = run(object(R"({"task":"remote.command.query.mixer.mute"})"));
    QCOMPARE(replies.size(), 1);
    const QJsonObject reply = parse(replies.first());
    QCOMPARE(reply.value("mode").toInt(), 1);
    const QJsonArray mixers = reply.value("success").toArray();
    QCOMPARE(mixers.size(), 2);
    QCOMPARE(mixers.at(1).toObject().value("mixer").toInt(), 1);
    const QJsonArray channels = mixers.at(1).toObject().value("channels").toArray();
    QCOMPARE(channels.size(), 6);
    QCOMPARE(channels.at(4).toObject().value("muted").toBool(), true);
    QCOMPARE(channels.at(4).toObject().value("category").toInt(), 4);
    QCOMPARE(channels.at(0).toObject().value("type").toString(), m_host->mixer.mixerNodes.at(1).knobs.at(0).type);
    QCOMPARE(channels.at(0).toObject().keys(), (QStringList{"category", "muted", "type"}));
    QCOMPARE(m_host->mixer.mixerNodes.at(1).knobs.at(4).muted, false);
}

void TestMixerHandlers::muteInDualMix()
{
    startProfiles();
    m_host->mixer.mixerMode = 1;
    m_host->uiFacade = m_ui.get();
    m_host->zd77Dealer = true;
    const QString id = m_host->mixer.profileId;
    const QString channel2Before = storedMuted(1);

    const QStringList replies = run(object(
        R"({"mixers":[{"channels":[{"category":5,"muted":true},{"category":2}],"mixer":1}],"muted":true,"task":"remote.command.update.mixer.mute"})"));
    QCOMPARE(replies, QStringList());

    const QList<QJsonObject> updates = m_profiles->named("profile.controller.task.update");
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first(),
             (QJsonObject{{"task", "profile.controller.task.update.mixer.profile.knob.parameters"},
                          {"param", QJsonObject{{"id", id}, {"deck", 1}, {"category", 5}, {"muted", true}}}}));
    QCOMPARE(storedMuted(1), QStringLiteral("000001"));
    QCOMPARE(channel2Before.at(2), QLatin1Char('0'));

    QCOMPARE(
        m_subscriber->take(),
        (QStringList{kNotice, R"({"method":"NotificationAudioMixerMuted","params":{"knob":8,"muted":true,"part":2}})",
                     kNotice}));
    QCOMPARE(m_ui->calls.first(), QStringLiteral("setupMixerBarMuted(1,5,true)"));
    QCOMPARE(m_ui->calls.filter("setupMixerBarMuted").size(), 1);
    // Routing data after the change: channel 5 muted in mix 1 only.
    QCOMPARE(m_ui->calls.at(1), QStringLiteral("updateAudioRoutingData(00 00 00 00 00 01)"));
    QCOMPARE(m_ui->calls.last(), QStringLiteral("setupMixerProfileContent(2)"));
    QCOMPARE(m_host->mixer.mixerNodes.at(1).knobs.at(5).muted, true);
    QCOMPARE(m_host->mixer.mixerNodes.at(1).knobs.at(2).muted, false);
    QCOMPARE(m_host->calls, QStringList{"startZd77PluginMutingWorkaround()"});
}

void TestMixerHandlers::muteOutsideTheMixer_data()
{
    QTest::addColumn<QString>("mixers");
    QTest::newRow("mixer 7") << R"([{"mixer":7,"channels":[{"category":1,"muted":true}]}])";
    QTest::newRow("mixer -1") << R"([{"mixer":-1,"channels":[{"category":1,"muted":true}]}])";
    QTest::newRow("category 9") << R"([{"mixer":1,"channels":[{"category":9,"muted":true}]}])";
    QTest::newRow("category 6") << R"([{"mixer":0,"channels":[{"category":6,"muted":true}]}])";
    QTest::newRow("category -1") << R"([{"mixer":0,"channels":[{"category":-1,"muted":true}]}])";
    QTest::newRow("not arrays") << R"({"mixer":0})";
    QTest::newRow("channels not objects") << R"([{"mixer":0,"channels":[1,"x",null]}])";
}

void TestMixerHandlers::muteOutsideTheMixer()
{
    QFETCH(QString, mixers);
    startProfiles();
    m_host->mixer.mixerMode = 1;
    m_host->uiFacade = m_ui.get();
    QJsonObject request{{"task", "remote.command.update.mixer.mute"}, {"muted", true}};
    const QJsonDocument doc = QJsonDocument::fromJson(mixers.toUtf8());
    request.insert("mixers", doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));

    QCOMPARE(run(request), QStringList());
    QCOMPARE(m_profiles->named("profile.controller.task.update").size(), 0);
    QCOMPARE(storedMuted(0), QStringLiteral("000000"));
    QCOMPARE(storedMuted(1), QStringLiteral("000000"));
    QCOMPARE(m_ui->calls.filter("setupMixerBarMuted"), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList{kNotice});

    // A mixer record without nodes (no profile loaded yet) is no index
    // either.
    m_host->mixer.mixerNodes.clear();
    m_host->uiFacade = nullptr;
    QCOMPARE(
        run(object(
            R"({"task":"remote.command.update.mixer.mute","muted":true,"mixers":[{"mixer":0,"channels":[{"category":0,"muted":true}]}]})")),
        QStringList());
    QCOMPARE(m_profiles->named("profile.controller.task.update").size(), 0);
}

void TestMixerHandlers::muteSelectionAndMonitor_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("mixers");
    QTest::addColumn<QString>("mix0"); // stored afterwards
    QTest::addColumn<QString>("mix1");
    QTest::addColumn<int>("monitorCalls");

    // Stored state before: everything muted, so unmuting shows.
    QTest::newRow("single: unmute mic of mix 0 re-applies the monitor")
        << 0 << false << R"([{"mixer":0,"channels":[{"category":0,"muted":true},{"category":3,"muted":false}]}])"
        << "011111"
        << "111111" << 1;
    QTest::newRow("single: elements after mix 0 are not for it")
        << 0 << false
        << R"([{"mixer":0,"channels":[{"category":1,"muted":true}]},{"mixer":1,"channels":[{"category":1,"muted":true}]}])"
        << "101111"
        << "111111" << 0;
    QTest::newRow("single: muting does not touch the monitor")
        << 0 << true << R"([{"mixer":0,"channels":[{"category":0,"muted":true}]}])"
        << "111111"
        << "111111" << 0;
    QTest::newRow("dual: both mixes, mic of the first listed")
        << 1 << false
        << R"([{"mixer":1,"channels":[{"category":0,"muted":true}]},{"mixer":0,"channels":[{"category":0,"muted":true},{"category":5,"muted":true}]}])"
        << "011110"
        << "011111" << 1;
    QTest::newRow("dual: mic of the second listed only")
        << 1 << false
        << R"([{"mixer":0,"channels":[{"category":2,"muted":true}]},{"mixer":1,"channels":[{"category":0,"muted":true}]}])"
        << "110111"
        << "011111" << 0;
    QTest::newRow("entry without muted is not selected")
        << 1 << false << R"([{"mixer":0,"channels":[{"category":0},{"category":1,"muted":0}]}])"
        << "111111"
        << "111111" << 0;
}

void TestMixerHandlers::muteSelectionAndMonitor()
{
    QFETCH(int, mode);
    QFETCH(bool, muted);
    QFETCH(QString, mixers);
    QFETCH(QString, mix0);
    QFETCH(QString, mix1);
    QFETCH(int, monitorCalls);

    startProfiles();
    PluginTaskCommand tasks;
    QJsonObject r;
    for (int deck = 0; deck < 2; ++deck)
        for (int c = 0; c < 6; ++c)
            m_profiles->executeTask(tasks.updateMixerKnobMuted(m_host->mixer.profileId, deck, c, true), r);
    m_host->mixer.mixerMode = mode;
    m_host->uiFacade = m_ui.get();
    m_host->knob = true;
    AudioMixer::PluginAudioMixerNode node0;
    node0.knobs.resize(6);
    node0.knobs[0].monitor = true;
    m_ui->mixerData.insert(0, node0);

    QJsonObject request{{"task", "remote.command.update.mixer.mute"}, {"muted", muted}};
    request.insert("mixers", QJsonDocument::fromJson(mixers.toUtf8()).array());
    QCOMPARE(run(request), QStringList());
    QCOMPARE(storedMuted(0), mix0);
    QCOMPARE(storedMuted(1), mix1);
    QCOMPARE(m_host->calls.filter("enableMonitor").size(), monitorCalls);
    if (monitorCalls)
        QCOMPARE(m_host->calls.filter("enableMonitor").first(), QStringLiteral("enableMonitor(1,0,0,0,0,0)"));
    // Without a ZD77 dealer the re-application is only asked for.
    QCOMPARE(m_host->calls.last(), QStringLiteral("startZd77PluginMutingWorkaround()"));
}

void TestMixerHandlers::volume_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("deck"); // -1: nothing raised
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("volume");
    QTest::newRow("deck 0 channel 3") << R"({"deck":0,"category":3,"volume":80})" << 0 << 3 << 80;
    QTest::newRow("audience chat") << R"({"deck":1,"category":5,"volume":0})" << 1 << 5 << 0;
    QTest::newRow("150 applies 100") << R"({"deck":0,"category":0,"volume":150})" << 0 << 0 << 100;
    QTest::newRow("negative applies 0") << R"({"deck":1,"category":1,"volume":-20})" << 1 << 1 << 0;
    QTest::newRow("missing volume applies 0") << R"({"deck":0,"category":2})" << 0 << 2 << 0;
    QTest::newRow("deck 2") << R"({"deck":2,"category":0,"volume":50})" << -1 << 0 << 0;
    QTest::newRow("deck -1") << R"({"deck":-1,"category":0,"volume":50})" << -1 << 0 << 0;
    QTest::newRow("category 6") << R"({"deck":0,"category":6,"volume":50})" << -1 << 0 << 0;
    QTest::newRow("category -1") << R"({"deck":0,"category":-1,"volume":50})" << -1 << 0 << 0;
}

void TestMixerHandlers::volume()
{
    QFETCH(QString, request);
    QFETCH(int, deck);
    QFETCH(int, category);
    QFETCH(int, volume);
    m_host->mixer.profileId = QStringLiteral("mixer-p");
    QJsonObject in = parse(request);
    in.insert("task", "remote.command.update.mixer.volume");
    QCOMPARE(run(in), QStringList());
    if (deck < 0) {
        QVERIFY(m_host->events.isEmpty());
        return;
    }
    QCOMPARE(m_host->events.size(), 2);
    QCOMPARE(m_host->events.at(0).first, int(EVENT_CHANGE_KNOB_AUDIO_VOLUME));
    QCOMPARE(m_host->events.at(1).first, int(EVENT_CANCEL_AUDIO_MUTED_BY_VOLUME));
    QCOMPARE(m_host->events.at(1).second, m_host->events.at(0).second);
    const QVariantList params = m_host->events.at(0).second.toList();
    QCOMPARE(params.size(), 100);
    QCOMPARE(params.at(21).toString(), QStringLiteral("mixer-p"));
    QCOMPARE(params.at(20).toInt(), deck);
    QCOMPARE(params.at(1).toInt(), category);
    QCOMPARE(params.at(18).toInt(), volume);
    int valid = 0;
    for (const QVariant& v : params)
        valid += v.isValid();
    QCOMPARE(valid, 4);
}

void TestMixerHandlers::effectQuery_data()
{
    QTest::addColumn<int>("reverbs");     // presets in the list
    QTest::addColumn<int>("reverbIndex"); // selected, held by the first
    QTest::addColumn<int>("reverbOn");    // preset that is on, -1 none
    QTest::addColumn<int>("eqs");
    QTest::addColumn<int>("eqIndex");
    QTest::addColumn<int>("eqOn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty lists")
        << 0 << 0 << -1 << 0 << 0 << -1
        << R"({"compressorEnable":true,"echoEnable":false,"eqEnable":false,"eqPresetId":0,"noiseGateEnable":true,"reverbEnable":false,"reverbPresetId":0,"success":0,"task":"remote.command.query.mixer.effect"})";
    QTest::newRow("selected presets on")
        << 3 << 2 << 2 << 4 << 1 << 1
        << R"({"compressorEnable":true,"echoEnable":false,"eqEnable":true,"eqPresetId":1,"noiseGateEnable":true,"reverbEnable":true,"reverbPresetId":2,"success":0,"task":"remote.command.query.mixer.effect"})";
    QTest::newRow("another preset on")
        << 3 << 0 << 1 << 4 << 3 << 0
        << R"({"compressorEnable":true,"echoEnable":false,"eqEnable":false,"eqPresetId":3,"noiseGateEnable":true,"reverbEnable":false,"reverbPresetId":0,"success":0,"task":"remote.command.query.mixer.effect"})";
    QTest::newRow("index outside the list")
        << 2 << 7 << 1 << 1 << -1 << 0
        << R"({"compressorEnable":true,"echoEnable":false,"eqEnable":false,"eqPresetId":-1,"noiseGateEnable":true,"reverbEnable":false,"reverbPresetId":7,"success":0,"task":"remote.command.query.mixer.effect"})";
}

void TestMixerHandlers::effectQuery()
{
    QFETCH(int, reverbs);
    QFETCH(int, reverbIndex);
    QFETCH(int, reverbOn);
    QFETCH(int, eqs);
    QFETCH(int, eqIndex);
    QFETCH(int, eqOn);
    QFETCH(QString, expected);
    Dsp dsp;
    m_host->settingsController = CommonSettingController::getInstance();
    m_host->dsp = &dsp;
    AudioMixer::MicCoreData& data = m_host->micData;
    data.noiseGate.enabled = true;
    data.compressor.enabled = true;
    for (int i = 0; i < reverbs; ++i) {
        AudioMixer::MicReverb r;
        r.presetIndex = i == 0 ? reverbIndex : 0;
        r.enabled = i == reverbOn;
        data.reverbs << r;
    }
    for (int i = 0; i < eqs; ++i) {
        AudioMixer::MicEQ e;
        e.presetIndex = i == 0 ? eqIndex : 0;
        e.enabled = i == eqOn;
        data.equalizers << e;
    }
    QCOMPARE(run(object(R"({"task":"remote.command.query.mixer.effect"})")), QStringList{expected});
    QCOMPARE(m_host->calls, QStringList{"getMicEffectData(dsp-1)"});
}

void TestMixerHandlers::effectUpdate()
{
    QCOMPARE(run(object(R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":4,"presetId":3})")),
             QStringList());
    m_host->uiFacade = m_ui.get();
    QCOMPARE(run(object(R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":4,"presetId":3})")),
             QStringList());
    QCOMPARE(run(object(R"({"task":"remote.command.update.mixer.effect"})")), QStringList());
    // An effect outside the chain or a preset outside its box is refused.
    for (const char* bad : {R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":7})",
                            R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":-1})",
                            R"({"task":"remote.command.update.mixer.effect","effectType":2,"presetId":9})",
                            R"({"task":"remote.command.update.mixer.effect","effectType":2,"presetId":5})",
                            R"({"task":"remote.command.update.mixer.effect","effectType":4,"presetId":4})",
                            R"({"task":"remote.command.update.mixer.effect","effectType":4,"presetId":-1})"}) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("update.mixer.effect.*refused")));
        QCOMPARE(run(object(bad)), QStringList());
    }
    // The preset of the other effects is not looked at.
    QCOMPARE(run(object(R"({"task":"remote.command.update.mixer.effect","effectType":1,"presetId":9})")),
             QStringList());
    QCOMPARE(run(object(R"({"task":"remote.command.update.mixer.effect","effectType":2,"presetId":4})")),
             QStringList());
    QCOMPARE(m_ui->calls, (QStringList{"updateMicCoreData(true,4,3)", "updateMicCoreData(false,0,0)",
                                       "updateMicCoreData(false,1,9)", "updateMicCoreData(false,2,4)"}));
}

void TestMixerHandlers::outputs_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("knob");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("uiCalls");
    QTest::addColumn<QStringList>("hostCalls");
    QTest::addColumn<int>("monitorTasks");
    const QString headphoneOn = R"({"task":"remote.command.update.headphone.output","on":true})";
    const QString headphoneOff = R"({"task":"remote.command.update.headphone.output","on":false})";
    QTest::newRow("headphone, dual: audience mix")
        << headphoneOn << true << 1 << QStringList{"updateMixerDeck(1)", "updateMixerCurrentModeAndOutput(1,1)"}
        << QStringList() << 0;
    QTest::newRow("headphone, dual: creator mix")
        << headphoneOff << true << 1 << QStringList{"updateMixerDeck(0)", "updateMixerCurrentModeAndOutput(1,0)"}
        << QStringList() << 0;
    QTest::newRow("headphone, single: source and monitor")
        << headphoneOn << true << 0 << QStringList{"updateMicMonitor(true)", "updateMixerCurrentModeAndOutput(0,0)"}
        << QStringList{"setHeadphoneSource(1)"} << 1;
    QTest::newRow("headphone without knobs") << headphoneOn << false << 1 << QStringList() << QStringList() << 0;
    QTest::newRow("mix 1") << R"({"task":"remote.command.update.mix.ouput","mix":1})" << true << 1
                           << QStringList{"updateMixerDeck(1)", "updateMixerCurrentModeAndOutput(1,1)"} << QStringList()
                           << 0;
    QTest::newRow("mix 2 only notifies") << R"({"task":"remote.command.update.mix.ouput","mix":2})" << true << 1
                                         << QStringList() << QStringList() << 0;
    QTest::newRow("mix -1 only notifies")
        << R"({"task":"remote.command.update.mix.ouput","mix":-1})" << true << 1 << QStringList() << QStringList() << 0;
    QTest::newRow("single mix only notifies")
        << R"({"task":"remote.command.update.mix.ouput","mix":1})" << true << 0 << QStringList() << QStringList() << 0;
}

void TestMixerHandlers::outputs()
{
    QFETCH(QString, request);
    QFETCH(bool, knob);
    QFETCH(int, mode);
    QFETCH(QStringList, uiCalls);
    QFETCH(QStringList, hostCalls);
    QFETCH(int, monitorTasks);
    startProfiles();
    m_host->knob = knob;
    m_host->mixer.mixerMode = mode;
    m_host->uiFacade = m_ui.get();
    // The editor selects the deck (and raises its bus event) before the mode
    // and output are shown.
    m_ui->onMixerDeck = [this](int deck) { m_host->mixer.deckSelected = deck; };

    QCOMPARE(run(parse(request)), QStringList());
    QCOMPARE(m_ui->calls, uiCalls);
    QCOMPARE(m_host->calls, hostCalls);
    const QList<QJsonObject> tasks = m_profiles->named("profile.controller.task.update");
    QCOMPARE(tasks.size(), monitorTasks);
    if (monitorTasks)
        QCOMPARE(tasks.first().value("param").toObject(),
                 (QJsonObject{{"id", m_host->mixer.profileId}, {"deck", 0}, {"category", 0}, {"monitor", true}}));
    QCOMPARE(m_subscriber->take(), QStringList{kNotice});
}

void TestMixerHandlers::monitor()
{
    m_host->uiFacade = m_ui.get();
    m_host->knob = true;
    m_ui->micMonitor = true;
    QCOMPARE(run(object(R"({"task":"remote.command.query.monitor"})")),
             QStringList{R"({"success":true,"task":"remote.command.query.monitor"})"});
    m_host->mixer.deckSelected = 1;
    m_host->mixer.mixerMode = 1;
    QCOMPARE(run(object(R"({"task":"remote.command.query.headphone.output"})")),
             QStringList{R"({"mode":1,"success":1,"task":"remote.command.query.headphone.output"})"});
    QCOMPARE(run(object(R"({"task":"remote.command.query.mixer.volume"})")),
             QStringList{R"({"mode":1,"success":1,"task":"remote.command.query.mixer.volume"})"});
    QCOMPARE(run(object(R"({"task":"remote.command.update.monitor","on":true})")), QStringList());
    QCOMPARE(m_ui->calls, QStringList{"updateMicMonitor(true)"});
    QCOMPARE(m_subscriber->take(), QStringList{kNotice});
}

void TestMixerHandlers::requestMixerParams_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("pushed");
    QTest::newRow("ZD77") << int(DEVICE_ZD77) << true;
    QTest::newRow("ZD44") << int(DEVICE_ZD44) << false;
    QTest::newRow("no device") << int(DEVICE_NONE) << false;
}

void TestMixerHandlers::requestMixerParams()
{
    QFETCH(int, type);
    QFETCH(bool, pushed);
    startProfiles();
    m_host->type = KxDeviceType(type);
    m_host->mixer.mixerMode = 1;
    m_host->mixer.deckSelected = 1;
    QCOMPARE(run(object(R"({"task":"RequestMixerParams"})")), QStringList());
    const QStringList frames = m_subscriber->take();
    QCOMPARE(m_profiles->tasks.size(), pushed ? 1 : 0);
    if (!pushed) {
        QCOMPARE(frames, QStringList());
        return;
    }
    QCOMPARE(frames.size(), 1);
    const QJsonObject push = parse(frames.first());
    QCOMPARE(push.value("method").toString(), QStringLiteral("UpdateMixerParams"));
    const QJsonObject params = push.value("params").toObject();
    QCOMPARE(params.value("mode").toInt(), 1);
    QCOMPARE(params.value("deck_selected").toInt(), 1);
    QCOMPARE(params.value("decks").toArray().size(), 2);

    // A profile that does not exist gives no "success": nothing is pushed.
    m_host->mixer.profileId = QStringLiteral("no-such-profile");
    QCOMPARE(run(object(R"({"task":"RequestMixerParams"})")), QStringList());
    QCOMPARE(m_subscriber->take(), QStringList());
}

QTEST_GUILESS_MAIN(TestMixerHandlers)
#include "tst_remotehandlers_mixer.moc"
