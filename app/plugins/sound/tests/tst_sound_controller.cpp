// The sound control: the device list, control and play requests, the
// built-in sounds and the repeat, with the real player on the in-memory host
// audio (what plays on which device lands in its captured output) and with a
// recording player; then the command server's two sound routines.

#include "HandlerTestSupport.h"
#include "HostAudioFixture.h"
#include "LoadWait.h"
#include "SoundTestWav.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "plugins/sound/KxSoundController.h"
#include "remotehandlers/CommandRoutines.h"

#include "MacSoundPlayer.h"
#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace HandlerTest;
using HostAudio::ObjectId;
using HostAudio::System;

namespace {

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("orv.plugins.sound"))
        g_log << text;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

bool logged(const QString& part)
{
    for (const QString& line : std::as_const(g_log))
        if (line.contains(part))
            return true;
    return false;
}

// A player that records what it is asked, into a log the test keeps (a
// released player's calls stay readable). end() is its sound playing to its end.
class RecordingPlayer : public SoundPlayer
{
public:
    RecordingPlayer(std::shared_ptr<QStringList> log, QMap<QString, QString> devices)
        : m_log(std::move(log)), m_devices(std::move(devices))
    {
    }
    void getDeviceList(QMap<QString, QString>& devices) override { devices.insert(m_devices); }
    void setVolume(int volume) override { note(QStringLiteral("setVolume(%1)").arg(volume)); }
    void pause() override { note(QStringLiteral("pause")); }
    void play() override { note(QStringLiteral("play")); }
    void resume() override { note(QStringLiteral("resume")); }
    void stop() override { note(QStringLiteral("stop")); }
    void setFile(const QString& path) override { note(QStringLiteral("setFile(%1)").arg(path)); }
    void setOutputDevice(const QString& uid) override { note(QStringLiteral("setOutputDevice(%1)").arg(uid)); }
    void end() { emit finished(); }

private:
    void note(const QString& call) { *m_log << objectName() + QLatin1Char(':') + call; }
    std::shared_ptr<QStringList> m_log;
    QMap<QString, QString> m_devices;
};

QStringList playCalls(const QString& id, const QString& file, const QString& device)
{
    return {id + ":stop", id + ":setFile(" + file + ")", id + ":setOutputDevice(" + device + ")", id + ":play",
            id + ":setVolume(50)"};
}

float peakOf(ObjectId device)
{
    System::instance().clearCapturedOutput(device);
    System::instance().runCycle(device, 512);
    return SoundTest::peak(System::instance().capturedOutput(device, 0));
}

} // namespace

class TestSoundController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void deviceList();
    void control_data();
    void control();
    void stopReleasesThePlayer();
    void withoutPlayersNothingPlays();
    void repeatAfterTheEnd();
    void repeatDroppedAfterAStop_data();
    void repeatDroppedAfterAStop();
    void playsOnTheChosenDevices();
    void realSoundRepeatsUntilReplaced();
    void commandServerRoutines();

private:
    KxSoundController::PlayerMaker recordingMaker(const QMap<QString, QString>& devices)
    {
        return [this, devices] { return std::make_shared<RecordingPlayer>(m_calls, devices); };
    }
    static KxSoundController::PlayerMaker hostAudioMaker()
    {
        return [] { return std::make_shared<MacSoundPlayer>(makeHostAudioSoundOutput()); };
    }
    QString wav(const QString& name, int frames, float amplitude)
    {
        const QString path = m_dir.filePath(name);
        return SoundTest::writeToneWav(path, frames, amplitude) ? path : QString();
    }

    QTemporaryDir m_dir;
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
};

void TestSoundController::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.sound.debug=true"));
    g_previous = qInstallMessageHandler(recordMessage);
    QVERIFY(m_dir.isValid());
    // The built-in sounds the build put beside the program.
    OrvPaths::setResourcesPath(QStringLiteral(ORV_BUILT_RESOURCES));
}

void TestSoundController::cleanupTestCase()
{
    System::instance().removeAllDevices();
    OrvPaths::setResourcesPath(QString());
    qInstallMessageHandler(g_previous);
}

void TestSoundController::init()
{
    System::instance().removeAllDevices();
    g_log.clear();
    m_calls->clear();
}

void TestSoundController::deviceList()
{
    KxSoundController sound(hostAudioMaker());
    QCOMPARE(compact(sound.getDeviceListJson()), QStringLiteral(R"({"devices":[],"total":0})"));
    QVERIFY(logged(QStringLiteral("[KxSoundController][getDeviceListJson][devicesJsonForm]")));
    HostAudioFixture::publishDevice("uid-c", "m", false, true, "Gamma");
    HostAudioFixture::publishDevice("uid-a", "m", false, true, "Alpha");
    HostAudioFixture::publishDevice("uid-mic", "m", true, false, "Microphone");
    HostAudioFixture::publishDevice("uid-b", "m", true, true, "Beta");
    QCOMPARE(compact(sound.getDeviceListJson()),
             QStringLiteral(R"({"devices":[{"deviceId":"uid-a","deviceName":"Alpha"},)"
                            R"({"deviceId":"uid-b","deviceName":"Beta"},{"deviceId":"uid-c","deviceName":"Gamma"}],)"
                            R"("total":3})"));
    // Read afresh: a device plugged in since is in the next list.
    HostAudioFixture::publishDevice("uid-0", "m", false, true, "New");
    const QJsonObject again = sound.getDeviceListJson();
    QCOMPARE(again.value("total").toInt(), 4);
    QCOMPARE(again.value("devices").toArray().first().toObject().value("deviceId").toString(), QStringLiteral("uid-0"));
}

void TestSoundController::control_data()
{
    QTest::addColumn<QString>("params"); // %1: an existing file
    QTest::addColumn<QString>("playedFile"); // empty: nothing played; %1 as above, %2 the built-in folder
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("listRead");

    QTest::newRow("no type plays") << R"({"fileName":"%1","outputDevice":"dev-a"})" << "%1"
                                   << "[KxSoundController][controlDevice][param]" << true;
    QTest::newRow("type 0 plays") << R"({"controlType":0,"fileName":"%1","outputDevice":"dev-a"})" << "%1"
                                  << "KxSoundController::control" << true;
    QTest::newRow("a text type plays") << R"({"controlType":"1","fileName":"%1","outputDevice":"dev-a"})" << "%1"
                                       << "KxSoundController::control" << true;
    QTest::newRow("type 2 is refused") << R"({"controlType":2,"fileName":"%1","outputDevice":"dev-a"})" << ""
                                       << "No such control type" << false;
    QTest::newRow("missing file, before the device check")
        << R"({"fileName":"/no/such/sound.wav","outputDevice":"nowhere"})" << ""
        << "[KxSoundController][controlDevice][file does not exist] /no/such/sound.wav" << false;
    QTest::newRow("device in another letter case") << R"({"fileName":"%1","outputDevice":"DEV-A"})" << ""
                                                   << "[KxSoundController][controlDevice][output device not exist] DEV-A"
                                                   << true;
    QTest::newRow("empty device") << R"({"fileName":"%1","outputDevice":""})" << ""
                                  << "[KxSoundController][controlDevice][output device not exist]" << false;
    QTest::newRow("built-in name") << R"({"fileName":"default2","outputDevice":"dev-b"})" << "%2/default2.wav"
                                   << "[KxSoundController][controlDevice][param]" << true;
    QTest::newRow("built-in name in another case") << R"({"fileName":"Default2","outputDevice":"dev-b"})" << ""
                                                   << "[KxSoundController][controlDevice][file does not exist] Default2"
                                                   << false;
}

void TestSoundController::control()
{
    QFETCH(QString, params);
    QFETCH(QString, playedFile);
    QFETCH(QString, logLine);
    QFETCH(bool, listRead);
    const QString file = wav(QStringLiteral("control.wav"), 480, 0.5f);
    const QString builtIn = QDir(KxSoundController::builtInSoundFolder()).absolutePath();
    KxSoundController sound(recordingMaker({{"dev-a", "A"}, {"dev-b", "B"}}));
    sound.control(QStringLiteral("snd"), parse(QString(params).replace(QLatin1String("%1"), file)));
    if (playedFile.isEmpty()) {
        QCOMPARE(*m_calls, QStringList());
    } else {
        const QString device = parse(params).value("outputDevice").toString();
        playedFile.replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), builtIn);
        QCOMPARE(*m_calls, playCalls(QStringLiteral("snd"), playedFile, device));
    }
    QVERIFY2(logged(logLine), qPrintable(g_log.join('\n')));
    QCOMPARE(logged(QStringLiteral("[getDeviceListJson][devicesJsonForm]")), listRead);
}

void TestSoundController::stopReleasesThePlayer()
{
    const QString file = wav(QStringLiteral("stop.wav"), 480, 0.5f);
    KxSoundController sound(recordingMaker({{"dev-a", "A"}}));
    const QJsonObject play{{"fileName", file}, {"outputDevice", "dev-a"}};
    sound.control(QStringLiteral("x"), play);
    const std::weak_ptr<SoundPlayer> first = sound.getSoundPlayer(QStringLiteral("x"));
    m_calls->clear();
    sound.control(QStringLiteral("x"), QJsonObject{{"controlType", 1}});
    QCOMPARE(*m_calls, QStringList{"x:stop"});
    QVERIFY(first.expired());
    QVERIFY(logged(QStringLiteral("[KxSoundController][forceStopDevice] x")));
    // Stopping an id without a player does nothing, quietly.
    g_log.clear();
    sound.forceStopDevice(QStringLiteral("x"));
    QCOMPARE(g_log, QStringList());
    // A later play makes a fresh player.
    sound.control(QStringLiteral("x"), play);
    QCOMPARE(m_calls->size(), 1 + 5);
    QVERIFY(sound.getSoundPlayer(QStringLiteral("x")) != nullptr);
}

// Sound playback off (the maker makes no player): no devices, a play request
// is refused with its log line, a stop does nothing.
void TestSoundController::withoutPlayersNothingPlays()
{
    KxSoundController sound([] { return std::shared_ptr<SoundPlayer>(); });
    QCOMPARE(sound.getDeviceListJson().value("total").toInt(), 0);
    const QString file = wav(QStringLiteral("off.wav"), 480, 0.5f);
    g_log.clear();
    sound.control(QStringLiteral("x"), QJsonObject{{"fileName", file}, {"outputDevice", "dev-a"}});
    QVERIFY(logged(QStringLiteral("[KxSoundController][controlDevice][output device not exist]")));
    QVERIFY(!sound.getSoundPlayer(QStringLiteral("x")));
    sound.control(QStringLiteral("x"), QJsonObject{{"controlType", 1}});
}

void TestSoundController::repeatAfterTheEnd()
{
    const QString file = wav(QStringLiteral("repeat.wav"), 480, 0.5f);
    KxSoundController sound(recordingMaker({{"dev-a", "A"}}));
    sound.devicePlay(QJsonObject{{"id", "r"}, {"fileName", file}, {"outputDevice", "dev-a"}});
    auto* player = static_cast<RecordingPlayer*>(sound.getSoundPlayer(QStringLiteral("r")).get());
    QCOMPARE(player->objectName(), QStringLiteral("r"));
    m_calls->clear();
    player->end();
    QCOMPARE(*m_calls, QStringList()); // not at once: after the pause
    QVERIFY(LoadWait::until([&] { return *m_calls == QStringList{"r:play"}; }, 5000));
    QCOMPARE(*m_calls, QStringList{"r:play"});
    player->end();
    QVERIFY(LoadWait::until([&] { return *m_calls == (QStringList{"r:play", "r:play"}); }, 5000));
    QCOMPARE(*m_calls, (QStringList{"r:play", "r:play"}));
}

void TestSoundController::repeatDroppedAfterAStop_data()
{
    QTest::addColumn<bool>("stopOnly");
    QTest::newRow("stopped") << true;
    QTest::newRow("another file played") << false;
}

void TestSoundController::repeatDroppedAfterAStop()
{
    QFETCH(bool, stopOnly);
    const QString first = wav(QStringLiteral("first.wav"), 480, 0.5f);
    const QString second = wav(QStringLiteral("second.wav"), 480, 0.5f);
    KxSoundController sound(recordingMaker({{"dev-a", "A"}}));
    sound.devicePlay(QJsonObject{{"id", "r"}, {"fileName", first}, {"outputDevice", "dev-a"}});
    auto* player = static_cast<RecordingPlayer*>(sound.getSoundPlayer(QStringLiteral("r")).get());
    m_calls->clear();
    player->end();
    if (stopOnly)
        sound.forceStopDevice(QStringLiteral("r"));
    else
        sound.devicePlay(QJsonObject{{"id", "r"}, {"fileName", second}, {"outputDevice", "dev-a"}});
    const QStringList expected = stopOnly ? QStringList{"r:stop"} : playCalls(QStringLiteral("r"), second, "dev-a");
    QCOMPARE(*m_calls, expected);
    LoadWait::elapse(KxSoundController::kRepeatDelayMs * 10);
    QCOMPARE(*m_calls, expected);
}

void TestSoundController::playsOnTheChosenDevices()
{
    const ObjectId left = HostAudioFixture::publishDevice("uid-left", "m", false, true, "Left");
    const ObjectId right = HostAudioFixture::publishDevice("uid-right", "m", false, true, "Right");
    const QString loud = wav(QStringLiteral("loud.wav"), 48000, 0.8f);
    const QString soft = wav(QStringLiteral("soft.wav"), 48000, 0.4f);
    KxSoundController sound(hostAudioMaker());
    // Two plays for one id: only the second file sounds, at volume 50.
    sound.control(QStringLiteral("one"), QJsonObject{{"fileName", loud}, {"outputDevice", "uid-left"}});
    sound.control(QStringLiteral("one"), QJsonObject{{"fileName", soft}, {"outputDevice", "uid-left"}});
    QVERIFY(LoadWait::until([&] { return peakOf(left) > 0.1f; }, 5000));
    QVERIFY(qAbs(peakOf(left) - 0.4f * 0.5f) < 0.01f);
    QCOMPARE(peakOf(right), 0.0f);
    // A second id plays at the same time, on its own player and device.
    sound.control(QStringLiteral("two"), QJsonObject{{"fileName", loud}, {"outputDevice", "uid-right"}});
    QVERIFY(LoadWait::until([&] { return peakOf(right) > 0.1f; }, 5000));
    QVERIFY(qAbs(peakOf(right) - 0.8f * 0.5f) < 0.01f);
    QVERIFY(qAbs(peakOf(left) - 0.4f * 0.5f) < 0.01f);
    QVERIFY(sound.getSoundPlayer(QStringLiteral("one")) != sound.getSoundPlayer(QStringLiteral("two")));
    // A stop silences its id at once and leaves the other.
    sound.control(QStringLiteral("one"), QJsonObject{{"controlType", 1}});
    QCOMPARE(peakOf(left), 0.0f);
    QVERIFY(peakOf(right) > 0.1f);
}

void TestSoundController::realSoundRepeatsUntilReplaced()
{
    const ObjectId speakers = HostAudioFixture::publishDevice("uid-speakers", "m", false, true, "Speakers");
    const QString shortTone = wav(QStringLiteral("short.wav"), 2400, 0.6f);
    const QString other = wav(QStringLiteral("other.wav"), 48000, 0.2f);
    KxSoundController sound(hostAudioMaker());
    sound.control(QStringLiteral("loop"), QJsonObject{{"fileName", shortTone}, {"outputDevice", "uid-speakers"}});
    auto* player = static_cast<MacSoundPlayer*>(sound.getSoundPlayer(QStringLiteral("loop")).get());
    QVERIFY(LoadWait::until([&] { return player->isPlaying(); }, 5000));
    QSignalSpy ended(player, &SoundPlayer::finished);
    // Played to its end: it comes again, on the same device.
    System::instance().runCycle(speakers, 4096);
    QVERIFY(LoadWait::until([&] { return ended.size() == 1; }, 5000));
    QCOMPARE(ended.size(), 1);
    QVERIFY(LoadWait::until([&] { return player->isPlaying(); }, 5000));
    QVERIFY(qAbs(peakOf(speakers) - 0.6f * 0.5f) < 0.01f);
    // Another file for the id: only the new sound.
    sound.control(QStringLiteral("loop"), QJsonObject{{"fileName", other}, {"outputDevice", "uid-speakers"}});
    QVERIFY(LoadWait::until([&] { return qAbs(peakOf(speakers) - 0.2f * 0.5f) < 0.01f; }, 5000));
    QCOMPARE(sound.getSoundPlayer(QStringLiteral("loop")).get(), player);
}

void TestSoundController::commandServerRoutines()
{
    OrvMemoryCredentialStore credentials;
    OrvCredentialStore::setInstance(&credentials);
    const auto restore = qScopeGuard([] { OrvCredentialStore::setInstance(nullptr); });
    QTemporaryDir home;
    QVERIFY(useTemporaryHome(home));
    const ObjectId speakers = HostAudioFixture::publishDevice("uid-desk", "m", false, true, "Desk");
    HostAudioFixture::publishDevice("uid-phones", "m", false, true, "Phones");
    KxSoundController sound(hostAudioMaker());

    Dispatcher dispatcher;
    RemoteCommandController server(nullptr, nullptr, kSecret);
    QVERIFY(server.init());
    server.attachDispatcher(&dispatcher);
    Host host;
    host.server = &server;
    host.sound = &sound;
    CommandRoutines routines(host);
    routines.install(dispatcher.routines);

    Client client;
    QVERIFY(client.open(server.listeningPort()));
    QVERIFY(client.subscribe(QStringLiteral("remote.subject.sound.output.list")));
    client.send(parse(R"({"task":"remote.command.sound.output.list","params":{"id":"X"}})"));
    QVERIFY(client.sync());
    QCOMPARE(client.take(),
             QStringList{R"({"params":{"id":"X","payload":{"devices":[{"deviceId":"uid-desk","deviceName":"Desk"},)"
                         R"({"deviceId":"uid-phones","deviceName":"Phones"}],"total":2}},)"
                         R"("task":"remote.subject.sound.output.list"})"});

    client.send(parse(R"({"task":"remote.command.sound.control","params":{"id":"X","fileName":"default1","outputDevice":"uid-desk"}})"));
    QVERIFY(client.sync());
    QVERIFY(LoadWait::until([&] { return peakOf(speakers) > 0.01f; }, 5000));
    client.send(parse(R"({"task":"remote.command.sound.control","params":{"id":"X","controlType":1}})"));
    QVERIFY(client.sync());
    QCOMPARE(peakOf(speakers), 0.0f);
}

QTEST_MAIN(TestSoundController)
#include "tst_sound_controller.moc"
