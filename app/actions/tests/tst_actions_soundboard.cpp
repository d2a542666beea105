// The sound-board player and stop actions offscreen: the player's steps
// against a recording sound player, the panel by clicks and keys with the real
// player on the in-memory host audio, the stop by subject through the real
// command server on 127.0.0.1, and the default player of the sound module (or
// none, with sound playback off).

#include "ActionsTestSupport.h"
#include "LoggedLines.h"
#include "HandlerTestSupport.h"
#include "SoundTestWav.h"
#include "TestHome.h"

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/soundboard/PluginSoundBoardPlayer.h"
#include "actions/soundboard/PluginSoundBoardStop.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"

#include "HostAudio.h"
#include "KxVantorProxy.h"
#include "MacSoundPlayer.h"
#include "ModuleFolderForTests.h"
#include "SoundOutput.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWebSockets/QWebSocketServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <memory>

using namespace HandlerTest;
using ActionsTest::actionEvent;
using ActionsTest::child;
using ActionsTest::json;
using ActionsTest::kAppTriggered;
using ActionsTest::kKeyDown;
using ActionsTest::kKeyUp;
using ActionsTest::payloads;

namespace {


// A sound player that writes down what it is asked.
class RecordingPlayer : public SoundPlayer
{
public:
    // QMap keeps its keys sorted, so the panel gets uid-a (Headset) before uid-b (Speakers),
    // whatever the order of the initializer below. The edit cases count on this order.
    void getDeviceList(QMap<QString, QString>& out) override { out.insert(devices); }
    void setVolume(int volume) override { calls << QStringLiteral("setVolume(%1)").arg(volume); }
    void pause() override { calls << "pause"; }
    void play() override { calls << "play"; }
    void resume() override { calls << "resume"; }
    void stop() override { calls << "stop"; }
    // Logs the bare file name, so the expected lists don't depend on the path of the temporary
    // folder.
    void setFile(const QString& path) override { calls << QStringLiteral("setFile(%1)").arg(QFileInfo(path).fileName()); }
    void setOutputDevice(const QString& uid) override { calls << QStringLiteral("setOutputDevice(%1)").arg(uid); }
    // Nothing in this player ends by itself: a case calls this to say that the sound has run out,
    // at the moment it chooses.
    void end() { emit finished(); }

    QStringList calls;
    QMap<QString, QString> devices{{"uid-b", "Speakers"}, {"uid-a", "Headset"}};
};

// Every message the server forwards to the application, in order.
class RecordingDispatcher : public Dispatcher
{
public:
    // Records first, then hands on to the base class, so the installed handlers still do their
    // work and the server behaves as it does without the recording.
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        received << message;
        Dispatcher::remoteEventReceived(client, message);
    }
    QList<QJsonObject> received;
};

// Warnings and info lines of the process while a case runs.
struct LineRecorder : LoggedLines
{
    LineRecorder() : LoggedLines{QtInfoMsg, QtWarningMsg} {}
};

// On Linux /proc/self/maps lists the files mapped into the process. The leading slash makes the
// whole file name match, not the tail of a longer one. A map that can't be opened counts as not
// mapped.
bool moduleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/liborvsoundplayers.so");
}

// isHidden() reads the label's own hide flag. isVisible() would be false for as long as the face
// itself has not been shown, which is the case in these tests.
bool invalidShown(QWidget* face)
{
    return !child<QLabel>(face, "lblMaskInvalid")->isHidden();
}

bool pressedShown(QWidget* face)
{
    return !child<QLabel>(face, "lblMaskClick")->isHidden();
}

} // namespace

// One command server, dispatcher and host are set up once and shared by the cases; the player
// maker is static and the host audio a singleton, so init() and cleanup() put both back around
// each case and each data row. A case builds its action over a chosen player, drives it with
// events, and compares the player's calls, the messages sent and the labels shown.
class TestActionsSoundBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();
    void payloadForms_data();
    void payloadForms();
    void editsStopPlayback_data();
    void editsStopPlayback();
    void browseButtonPicksTheFileInPlace();
    void stopActionStopsEveryPlayer();
    void stopActionSendsOneFrame();
    void missingFileMarksTheKey();
    void panelOutputsAndVolumeByClicks();
    void withoutSoundPlayerTheKeyOnlyLogs();
    void defaultPlayerComesFromTheSoundModule();

private:
    // A player action over a recording sound player.
    std::unique_ptr<PluginSoundBoardPlayer> makePlayer(const QJsonObject& payload, RecordingPlayer** recorder)
    {
        // The maker outlives this call, since it is static, and holds the address of the caller's
        // pointer. That pointer must therefore live until another maker is set; cleanup() does so
        // after each case. With two players in one case, each call installs its own maker, so each
        // pointer gets its own recorder.
        PluginSoundBoardPlayer::setPlayerMaker([recorder] {
            auto* r = new RecordingPlayer();
            *recorder = r;
            return r;
        });
        auto action = std::make_unique<PluginSoundBoardPlayer>();
        // The counter runs on over the whole test, so two players never share an id, neither
        // within a case nor across cases: "player-1", "player-2" and so on.
        action->init(QStringLiteral("player-%1").arg(++m_next), QJsonObject{{"payload", payload}});
        return action;
    }
    // A negative mode leaves "playMode" out of the payload altogether, which is not the same as
    // storing an odd number there.
    QJsonObject playerPayload(int mode) const
    {
        QJsonObject p{{"version", 2}, {"titlelist", QJsonArray{"Boom"}}, {"iconlist", QJsonArray{"b.png"}},
                      {"filePath", m_file}, {"volume", 35}, {"output", "uid-b"}};
        if (mode >= 0)
            p.insert("playMode", mode);
        return p;
    }
    bool subscribers(int count)
    {
        // Connections come and go asynchronously, so this runs the event loop until the count fits
        // or kWaitMs is over. The count must be exact: players of an earlier case that are still
        // connected delay the success instead of being counted as the new ones.
        return QTest::qWaitFor(
            [&] {
                int n = 0;
                for (const RemoteClient& c : m_rcc->clients())
                    n += c.subjects.contains(PluginSoundBoardPlayer::kStopSubject) ? 1 : 0;
                return n == count;
            },
            kWaitMs);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    // Holds plain pointers to the server and to m_ui, and is itself passed by reference to the two
    // objects below. It is declared before them, so it is destroyed after them.
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<ProfileCommandHandlers> m_profileHandlers;
    int m_next = 0;
};

void TestActionsSoundBoard::initTestCase()
{
    // Comes first, so that the settings and the server created further down already find the
    // temporary home.
    QVERIFY(useTemporaryHome(m_home));
    // The cases compare visible texts such as "Select Audio" and the default title "Player", so
    // the language is fixed here. The application owns the translator.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_file = m_dir.filePath(QStringLiteral("boom.wav"));
    // The 0.5 is the peak of the tone, which the volume case measures again at the output.
    QVERIFY(SoundTest::writeToneWav(m_file, 48000, 0.5f)); // 1 s
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<Ui>();
    m_host->server = m_rcc.get();
    m_host->uiFacade = m_ui.get();
    m_host->settingsController = CommonSettingController::getInstance();
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_profileHandlers = std::make_unique<ProfileCommandHandlers>(*m_host, *m_tokens);
    // The handlers go into the table of the dispatcher that is already attached to the server, so
    // the recorded messages are also carried out.
    m_profileHandlers->install(m_dispatcher->handlers);
}

void TestActionsSoundBoard::cleanupTestCase()
{
    // An empty maker gives up the last lambda. Then the objects go in reverse order of creation:
    // the handlers use the tokens, and both use the host, which still points to the server. The
    // dispatcher outlives the server, which was given a plain pointer to it.
    PluginSoundBoardPlayer::setPlayerMaker({});
    m_profileHandlers.reset();
    m_tokens.reset();
    m_rcc.reset();
}

void TestActionsSoundBoard::init()
{
    // The dispatcher and the audio system are shared, so what an earlier case left in them would
    // show up in this one's comparisons.
    m_dispatcher->received.clear();
    m_ui->calls.clear();
    HostAudio::System::instance().removeAllDevices();
}

void TestActionsSoundBoard::cleanup()
{
    // Replaces the maker left by makePlayer(), which refers to a local variable of the finished
    // case. This one refers to nothing.
    PluginSoundBoardPlayer::setPlayerMaker([] { return new RecordingPlayer(); });
    HostAudio::System::instance().removeAllDevices();
}

// Events: "t" trigger, "e" the sound ended, "r" removal ("orv.will.remove").
void TestActionsSoundBoard::stateTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("playing");
    // Each trigger loads the file and the device first, even one that then stops the sound; that
    // is why the block comes back in the rows below for each "t".
    const QStringList load{"setFile(boom.wav)", "setOutputDevice(uid-b)"};
    const QString volume = "setVolume(35)";
    QTest::newRow("1: trigger plays") << 1 << "t" << (load + QStringList{"play", volume}) << true;
    // The first trigger sets the playing flag, so the second one takes the stop branch. It still
    // sets the volume at its end.
    QTest::newRow("1: second trigger stops")
        << 1 << "tt" << (load + QStringList{"play", volume} + load + QStringList{"stop", volume}) << false;
    // Here "e" clears the flag between the two triggers, so the second one plays. The end itself
    // asks nothing of the player.
    QTest::newRow("1: after the end a trigger plays")
        << 1 << "tet" << (load + QStringList{"play", volume} + load + QStringList{"play", volume}) << true;
    // Mode 2 doesn't look at the flag: it stops before each play, even at the first trigger, when
    // nothing is running yet.
    QTest::newRow("2: every trigger restarts")
        << 2 << "tt" << (load + QStringList{"stop", "play", volume} + load + QStringList{"stop", "play", volume})
        << true;
    QTest::newRow("2: the end only clears the flag") << 2 << "te" << (load + QStringList{"stop", "play", volume})
                                                     << false;
    // An end in mode 3 gives a bare "play" without load or volume. Traced for "tee": load, play,
    // volume from the trigger, then one play for each end, and the flag stays set.
    QTest::newRow("3: plays again at each end")
        << 3 << "tee" << (load + QStringList{"play", volume, "play", "play"}) << true;
    QTest::newRow("3: a trigger ends the loop")
        << 3 << "tet" << (load + QStringList{"play", volume, "play"} + load + QStringList{"stop", volume}) << false;
    // Removal asks for a stop alone; it doesn't go through the load that a trigger begins with.
    QTest::newRow("removal stops") << 3 << "tr" << (load + QStringList{"play", volume, "stop"}) << false;
    QTest::newRow("no mode: load and volume only") << -1 << "tt" << (load + QStringList{volume} + load
                                                                     + QStringList{volume})
                                                   << false;
    QTest::newRow("mode outside 1-3 likewise") << 7 << "t" << (load + QStringList{volume}) << false;
}

void TestActionsSoundBoard::stateTable()
{
    QFETCH(int, mode);
    QFETCH(QString, events);
    QFETCH(QStringList, calls);
    QFETCH(bool, playing);
    RecordingPlayer* recorder = nullptr;
    auto action = makePlayer(playerPayload(mode), &recorder);
    QVERIFY(recorder);
    // The number is kept as stored, so 7 stays 7 and is not clamped; a mode that was left out
    // reads as 0.
    QCOMPARE(action->settings().playMode, mode < 0 ? 0 : mode);
    // No play mode stored: none shown.
    auto* play = child<QComboBox>(action->propertyWidget(), "cbPlay");
    QCOMPARE(play->count(), 3);
    // The box index is the mode less one: mode 3 is index 2. For 0 and 7 nothing is selected.
    QCOMPARE(play->currentIndex(), mode >= 1 && mode <= 3 ? mode - 1 : -1);
    // Drops whatever init() and the building of the panel asked of the player, so the table holds
    // just the calls caused by the events.
    recorder->calls.clear();
    QJsonObject reply;
    for (const QChar e : events) {
        if (e == 't')
            action->eventReceived(actionEvent(kAppTriggered), reply);
        else if (e == 'e')
            recorder->end();
        else if (e == 'r')
            action->eventReceived(actionEvent(QStringLiteral("orv.will.remove")), reply);
    }
    QCOMPARE(recorder->calls, calls);
    QCOMPARE(action->isPlaying(), playing);
    // None of these events writes into the reply object.
    QVERIFY(reply.isEmpty());
}

void TestActionsSoundBoard::payloadForms_data()
{
    QTest::addColumn<QJsonObject>("initObject");
    QTest::addColumn<QJsonObject>("written");
    // With no payload at all the mode is 1. The row "versioned without lists" below shows the
    // other case: a version 2 payload that lacks the mode gives 0.
    QTest::newRow("defaults") << QJsonObject() << json(R"({"version":2,"titlelist":["Player"],
        "iconlist":[":/images/mainpage_btn_kx_soundboard_play.png"],"filePath":"","playMode":1,"volume":50,
        "output":"","actionTitle":"Player"})");
    // Without a version the old keys are read: offTitle and offImagePath become lists of one
    // entry, offTitle also becomes the action title, and the missing volume becomes 50.
    QTest::newRow("legacy") << json(R"({"payload":{"offTitle":"Old","offImagePath":"o.png","filePath":"/x.mp3",
        "playMode":3,"output":"uid-9"}})")
                            << json(R"({"version":2,"titlelist":["Old"],"iconlist":["o.png"],"filePath":"/x.mp3",
        "playMode":3,"volume":50,"output":"uid-9","actionTitle":"Old"})");
    // Missing lists come out with one empty entry each, not as empty lists, so there is still a
    // title 0 to edit. The action title is taken from its own key.
    QTest::newRow("versioned without lists") << json(R"({"payload":{"version":2,"volume":80,"actionTitle":"A"}})")
                                             << json(R"({"version":2,"titlelist":[""],"iconlist":[""],
        "filePath":"","playMode":0,"volume":80,"output":"","actionTitle":"A"})");
    // An empty title list in a preset leaves the default in place, while the preset's file and
    // mode are taken over.
    QTest::newRow("preset keeps the default title")
        << json(R"({"preset":{"titlelist":[],"filePath":"/p.wav","playMode":2}})")
        << json(R"({"version":2,"titlelist":["Player"],"iconlist":[":/images/mainpage_btn_kx_soundboard_play.png"],
        "filePath":"/p.wav","playMode":2,"volume":50,"output":"","actionTitle":"Player"})");
}

void TestActionsSoundBoard::payloadForms()
{
    QFETCH(QJsonObject, initObject);
    QFETCH(QJsonObject, written);
    // Run alone, this case has no cleanup() before it, so without this line the action would take
    // its player from the sound module.
    PluginSoundBoardPlayer::setPlayerMaker([] { return new RecordingPlayer(); });
    PluginSoundBoardPlayer action;
    QVERIFY(action.init(QStringLiteral("forms"), initObject));
    // Set up after init(), so the count of one below covers the settings request alone.
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    action.onSetSettingsEvent(QJsonObject());
    QCOMPARE(sent.size(), 1);
    QJsonObject payload = payloads(sent).first();
    // Its presence is checked, then it is taken out, because the expected objects in the table
    // don't hold it.
    QVERIFY(payload.contains("displayView"));
    payload.remove("displayView");
    QCOMPARE(payload, written);
    // A title edit keeps the action title.
    const QString actionTitle = action.actionTitle();
    // Emits the panel's signal directly, as an edit of title 0 would. The new title must reach the
    // sent list without touching the action title.
    emit static_cast<ActionPropertyPanel*>(action.propertyWidget())->titleChanged(0, QStringLiteral("Edited"));
    QCOMPARE(payloads(sent).last().value("titlelist").toArray(), QJsonArray{"Edited"});
    QCOMPARE(action.actionTitle(), actionTitle);
}

void TestActionsSoundBoard::editsStopPlayback_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // End and then X append one letter to the path, which names a file that doesn't exist. m_file
    // is already set here, since QtTest runs initTestCase() before the data functions.
    QTest::newRow("file") << "leFile" << "filePath" << (m_file + "x");
    // Mode 1 is index 0, so one Down gives index 1, which is mode 2.
    QTest::newRow("play mode") << "cbPlay" << "playMode" << "2";
    QTest::newRow("output") << "cbOutput" << "output" << "uid-b";
}

void TestActionsSoundBoard::editsStopPlayback()
{
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(QString, value);
    RecordingPlayer* recorder = nullptr;
    QJsonObject payload = playerPayload(1);
    // uid-a is the first entry of the output list. From the usual uid-b, the last one, a Down
    // would change nothing.
    payload.insert("output", "uid-a");
    auto action = makePlayer(payload, &recorder);
    QJsonObject reply;
    action->eventReceived(actionEvent(kAppTriggered), reply);
    QVERIFY(action->isPlaying());
    // The trigger's own calls go, so the stop caused by the edit must be the first entry. value()
    // gives an empty string for an empty list, so a missing stop fails the comparison instead of
    // asserting.
    recorder->calls.clear();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QWidget* panel = action->propertyWidget();
    if (edit == "leFile") {
        QTest::keyClick(child<QLineEdit>(panel, "leFile"), Qt::Key_End);
        QTest::keyClick(child<QLineEdit>(panel, "leFile"), Qt::Key_X);
    } else {
        QTest::keyClick(child<QComboBox>(panel, qPrintable(edit)), Qt::Key_Down);
    }
    QVERIFY(!action->isPlaying());
    QCOMPARE(recorder->calls.value(0), QStringLiteral("stop"));
    if (edit == "cbOutput")
        QCOMPARE(recorder->calls.value(1), QStringLiteral("setOutputDevice(uid-b)"));
    // One edit reports once, although the file row presses two keys: End moves the cursor and
    // changes no text.
    QCOMPARE(sent.size(), 1);
    // Going through a variant lets the numeric mode and the string values be compared as the same
    // kind of text.
    QCOMPARE(payloads(sent).first().value(key).toVariant().toString(), value);
    // The missing file: marked at once.
    QCOMPARE(action->isFileValid(), edit != "leFile");
    QCOMPARE(child<QLabel>(panel, "leFileStatus")->isHidden(), edit != "leFile");
}

void TestActionsSoundBoard::browseButtonPicksTheFileInPlace()
{
    RecordingPlayer* recorder = nullptr;
    QJsonObject payload = playerPayload(1);
    // Starts from a path that doesn't exist, so the change to valid after the choice can be seen.
    payload.insert("filePath", m_file + "-missing");
    auto action = makePlayer(payload, &recorder);
    QVERIFY(!action->isFileValid());
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QString caption;
    QStringList filters;
    // The click below opens a modal dialog and doesn't return until it closes. The timer runs
    // inside the dialog's own event loop and serves it from there; started after the click, it
    // would never get its turn.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the dialog is handled, so a further tick can't serve it twice.
            poll.stop();
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            // This is the object name of the name field in Qt's own dialog, as opposed to a native
            // one.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(m_file);
            // Called by name because QFileDialog declares accept() protected.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll.start();
    auto* browse = child<QPushButton>(action->propertyWidget(), "btnSelectFile");
    QCOMPARE(browse->toolTip(), QStringLiteral("Supported Formats: MP3, WAV"));
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Select Audio"));
    QCOMPARE(filters, QStringList{"Audio Files(*.wav *.mp3)"});
    // Used where it lies, reported once, valid again.
    QCOMPARE(child<QLineEdit>(action->propertyWidget(), "leFile")->text(), m_file);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("filePath").toString(), m_file);
    QVERIFY(action->isFileValid());
    // Picking a file stops the playback just as typing a path does, and no play follows.
    QCOMPARE(recorder->calls.last(), QStringLiteral("stop"));
}

void TestActionsSoundBoard::stopActionStopsEveryPlayer()
{
    RecordingPlayer* once = nullptr;
    auto playStop = makePlayer(playerPayload(1), &once);
    RecordingPlayer* looping = nullptr;
    auto loop = makePlayer(playerPayload(3), &looping);
    // A subject message goes to the clients subscribed at that moment, so both players must be
    // known to the server before the stop is sent.
    QVERIFY(subscribers(2));
    QJsonObject reply;
    playStop->eventReceived(actionEvent(kAppTriggered), reply);
    loop->eventReceived(actionEvent(kAppTriggered), reply);
    // The looping player has gone round once and plays again, so the stop meets it in a repeat,
    // not in its first run.
    looping->end();
    QVERIFY(playStop->isPlaying() && loop->isPlaying());
    once->calls.clear();
    looping->calls.clear();

    PluginSoundBoardStop stop;
    QVERIFY(stop.init(QStringLiteral("stop-1"), QJsonObject()));
    QSignalSpy stopHeard(stop.delegate(), &KxMixerPluginDelegate::response);
    QTRY_VERIFY_WITH_TIMEOUT(stop.reconnect()->isGreeted(), kWaitMs);
    // Drops what came in while the connection was being set up; what is heard from here on follows
    // from the trigger.
    stopHeard.clear();
    stop.eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_VERIFY_WITH_TIMEOUT(!playStop->isPlaying() && !loop->isPlaying(), kWaitMs);
    // One stop each and no load: the subject message doesn't pass through the trigger steps.
    QCOMPARE(once->calls, QStringList{"stop"});
    QCOMPARE(looping->calls, QStringList{"stop"});
    // Stopped for good; the stop action's own connection got no push (the
    // server only echoes the command's task to the sender).
    QTest::qWait(100);
    QCOMPARE(looping->calls, QStringList{"stop"});
    for (const QList<QVariant>& heard : std::as_const(stopHeard))
        QCOMPARE(heard.first().toJsonObject(), QJsonObject({{"task", "remote.command.subject.send.message"}}));
    // The next trigger in mode 1 plays.
    playStop->eventReceived(actionEvent(kAppTriggered), reply);
    QCOMPARE(once->calls.last(), QStringLiteral("setVolume(35)"));
    QVERIFY(once->calls.contains("play"));
}

void TestActionsSoundBoard::stopActionSendsOneFrame()
{
    // The stop action's frame, as a stand-in server on 127.0.0.1 reads it.
    QWebSocketServer server(QStringLiteral("stand-in"), QWebSocketServer::NonSecureMode);
    // No port is given, so the system picks a free one; serverPort() tells it below.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QStringList frames;
    QList<QWebSocket*> sockets;
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        QWebSocket* s = server.nextPendingConnection();
        s->setParent(&server);  // the server hands the socket over
        sockets << s;
        connect(s, &QWebSocket::textMessageReceived, this, [&](const QString& text) { frames << text; });
        // Sent at once, without waiting for a request. It stands for the real server's answer and
        // lets isGreeted() become true.
        s->sendTextMessage(R"({"task":"remote.command.register.to.server","success":true})");
    });
    const int port = KxVantorProxy::getInstance()->port();
    KxVantorProxy::getInstance()->setPort(server.serverPort());
    PluginSoundBoardStop stop;
    QVERIFY(stop.init(QStringLiteral("stop-2"), QJsonObject()));
    KxVantorProxy::getInstance()->setPort(port);
    QTRY_VERIFY_WITH_TIMEOUT(stop.reconnect()->isGreeted(), kWaitMs);
    QJsonObject reply;
    stop.eventReceived(actionEvent(kAppTriggered), reply);
    // The whole list is compared, so the frame must be the first and only one up to that moment.
    // QJsonObject keeps its keys sorted, which puts "subject" before "task" in the text.
    QTRY_COMPARE_WITH_TIMEOUT(
        frames, QStringList{R"({"subject":"remote.subject.sound.board.stop","task":"remote.command.subject.send.message"})"},
        kWaitMs);
    // The payload: version 1, and a preset without "titlelist" gives an empty title.
    QSignalSpy sent(&stop, &KXPlugin::eventSent);
    stop.onSetSettingsEvent(QJsonObject());
    QCOMPARE(payloads(sent).first().value("version").toInt(), 1);
    PluginSoundBoardStop preset;
    QVERIFY(preset.init(QStringLiteral("stop-3"), json(R"({"preset":{"iconlist":["s.png"]}})")));
    QCOMPARE(preset.record().titleList, QStringList{QString()});
    QCOMPARE(preset.actionTitle(), QString());
    QCOMPARE(preset.actionIconFilePath(), QStringLiteral("s.png"));
}

void TestActionsSoundBoard::missingFileMarksTheKey()
{
    const QString path = m_dir.filePath(QStringLiteral("gone.wav"));
    // A copy of its own, since the file is deleted below and the other cases need m_file.
    QVERIFY(QFile::copy(m_file, path));
    QJsonObject payload = playerPayload(1);
    payload.insert("filePath", path);
    RecordingPlayer* recorder = nullptr;
    auto action = makePlayer(payload, &recorder);
    // The messages checked below travel over this connection, so it has to be up first.
    QVERIFY(subscribers(1));
    QWidget* face = action->pluginWidget();
    QVERIFY(!invalidShown(face));
    QVERIFY(QFile::remove(path));
    m_dispatcher->received.clear();
    recorder->calls.clear();
    QJsonObject reply;
    // The file is looked up again at the key press: it was valid a moment ago, and now the key
    // shows the invalid mask in place of the pressed one.
    action->eventReceived(actionEvent(kKeyDown), reply);
    QVERIFY(!pressedShown(face));
    QVERIFY(invalidShown(face));
    QVERIFY(!child<QLabel>(action->propertyWidget(), "leFileStatus")->isHidden());
    action->eventReceived(actionEvent(kAppTriggered), reply);
    // The trigger ends before the load, so not even setFile is called.
    QVERIFY(recorder->calls.isEmpty());
    const QString id = action->m_id;
    // Two messages in this order: the image colour, then the LED at level 0. They tell of the
    // change to invalid; the trigger that follows the key press adds no second pair.
    const QList<QJsonObject> expected{
        QJsonObject{{"task", "remote.command.update.function.key.Image.Color"}, {"sender", id}},
        QJsonObject{{"task", "remote.command.update.function.key.led.level"}, {"sender", id}, {"level", 0}}};
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->received, expected, kWaitMs);

    // The file is back: all of it reversed at the next key event.
    QVERIFY(QFile::copy(m_file, path));
    m_dispatcher->received.clear();
    action->eventReceived(actionEvent(kKeyDown), reply);
    QVERIFY(pressedShown(face));
    QVERIFY(!invalidShown(face));
    QVERIFY(child<QLabel>(action->propertyWidget(), "leFileStatus")->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->received.size(), 2, kWaitMs);
    // The LED goes from 0 back to 100.
    QCOMPARE(m_dispatcher->received.last().value("level").toInt(), 100);
    action->eventReceived(actionEvent(kKeyUp), reply);
    QVERIFY(!pressedShown(face));
}

void TestActionsSoundBoard::panelOutputsAndVolumeByClicks()
{
    using namespace HostAudio;
    // Each device gets one stereo output stream at 48000, with that format as the only one
    // available.
    const auto addDevice = [](const QString& name, const QString& uid) {
        DeviceSetup setup;
        setup.name = name;
        setup.uid = uid;
        StreamSetup stream;
        stream.format = StreamFormat::floatNonInterleaved(48000, 2);
        stream.available = {stream.format};
        setup.outputStreams << stream;
        return System::instance().addDevice(setup);
    };
    // The id is kept because the sound is captured from this device, the one the payload names as
    // output.
    const ObjectId speakers = addDevice(QStringLiteral("Speakers"), QStringLiteral("uid-b"));
    addDevice(QStringLiteral("Headset"), QStringLiteral("uid-a"));
    PluginSoundBoardPlayer::setPlayerMaker([] { return new MacSoundPlayer(makeHostAudioSoundOutput()); });
    PluginSoundBoardPlayer action;
    QVERIFY(action.init(QStringLiteral("panel"), QJsonObject{{"payload", playerPayload(1)}}));
    QWidget* panel = action.propertyWidget();
    // The mouse press further down opens a popup, so the panel has to be on screen.
    panel->show();
    auto* output = child<QComboBox>(panel, "cbOutput");
    QCOMPARE(output->count(), 2);
    // Sorted by uid, not by the order of plugging in: Headset was added second and stands first.
    // The stored uid-b is thus index 1.
    QCOMPARE(output->itemText(0), QStringLiteral("Headset"));
    QCOMPARE(output->itemData(1).toString(), QStringLiteral("uid-b"));
    QCOMPARE(output->currentIndex(), 1);
    // A device plugged in since: in the list from the press on.
    addDevice(QStringLiteral("Another"), QStringLiteral("uid-c"));
    // A press and not a full click, since the list has to be fresh when the popup opens. The new
    // uid-c sorts to the end, and the selection stays on uid-b.
    QTest::mousePress(output, Qt::LeftButton);
    QCOMPARE(output->count(), 3);
    QCOMPARE(output->itemData(2).toString(), QStringLiteral("uid-c"));
    QCOMPARE(output->currentIndex(), 1);
    output->hidePopup();
    // Device events rebuild it too, a moment later.
    addDevice(QStringLiteral("Late"), QStringLiteral("uid-d"));
    QJsonObject reply;
    action.eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.device.did.connect")), reply);
    QTRY_COMPARE_WITH_TIMEOUT(output->count(), 4, kWaitMs);

    // Playing at the stored volume (35); the slider changes the loudness at once.
    action.eventReceived(actionEvent(kAppTriggered), reply);
    // The cast holds because the maker above creates this very class.
    auto* sound = static_cast<MacSoundPlayer*>(action.player());
    QTRY_VERIFY_WITH_TIMEOUT(sound->isPlaying(), kWaitMs);
    // The in-memory device runs when told to: one cycle of 512 frames. The peak expected from it
    // is 0.5 * 0.35 = 0.175, within 0.01.
    System::instance().runCycle(speakers, 512);
    QVERIFY(qAbs(SoundTest::peak(System::instance().capturedOutput(speakers, 0)) - 0.5f * 0.35f) < 0.01f);
    auto* slider = child<QSlider>(panel, "sbVolume");
    QCOMPARE(slider->value(), 35);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(action.settings().volume, 100);
    // Without this the earlier cycle at 0.175 would be part of the second measurement. End moves
    // the slider to 100, so the tone now comes out at its full 0.5.
    System::instance().clearCapturedOutput(speakers);
    System::instance().runCycle(speakers, 512);
    QVERIFY(qAbs(SoundTest::peak(System::instance().capturedOutput(speakers, 0)) - 0.5f) < 0.01f);
    // Unlike an edit of file, mode or output, a change of volume leaves the sound running.
    QVERIFY(sound->isPlaying());
}

// Sound playback off (no player): the key, its panel, the stop subject and
// removal keep working; a trigger plays nothing and says so.
void TestActionsSoundBoard::withoutSoundPlayerTheKeyOnlyLogs()
{
    // The return type is written out because a bare nullptr would make the lambda return
    // nullptr_t.
    PluginSoundBoardPlayer::setPlayerMaker([]() -> SoundPlayer* { return nullptr; });
    auto action = std::make_unique<PluginSoundBoardPlayer>();
    QVERIFY(action->init(QStringLiteral("silent"), QJsonObject{{"payload", playerPayload(3)}}));
    QVERIFY(!action->player());
    QWidget* panel = action->propertyWidget();
    panel->show();
    QCOMPARE(child<QComboBox>(panel, "cbOutput")->count(), 0);
    // The action subscribes to the stop subject even though it has nothing to stop.
    QVERIFY(subscribers(1));

    LineRecorder lines;
    QJsonObject reply;
    action->eventReceived(actionEvent(kAppTriggered), reply);
    action->eventReceived(actionEvent(kAppTriggered), reply);
    // One line for each of the two triggers. As the flag stays clear, the second isn't taken for
    // the stop of a loop.
    QCOMPARE(lines.count(QStringLiteral("[PluginSoundBoardPlayer] sound playback is off: the key plays nothing")), 2);
    QVERIFY(!action->isPlaying());
    QTest::keyClick(child<QSlider>(panel, "sbVolume"), Qt::Key_End);
    QCOMPARE(action->settings().volume, 100);
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.device.did.connect")), reply);
    // Hands the action the server's push directly, without a round trip through the connection.
    action->response(QJsonObject{{"task", "remote.command.subject.message"}});
    action->eventReceived(actionEvent(QStringLiteral("orv.will.remove")), reply);
    // The device event above starts a delayed rebuild of the list. Twice the delay gives it time
    // to run, with no player to ask and after the removal.
    QTest::qWait(PluginSoundBoardPlayer::kOutputListDelayMs * 2);
    QCOMPARE(child<QComboBox>(panel, "cbOutput")->count(), 0);
    // Destroyed here and not at the end of the scope, so that the destructor without a player is
    // plainly a step of the case.
    action.reset();
}

// With no maker of its own, a key takes its player from the sound module of
// the program's library folder; a trigger decodes the file there and plays it
// on Qt's audio output (this machine may have none: then the output says so).
void TestActionsSoundBoard::defaultPlayerComesFromTheSoundModule()
{
    PluginSoundBoardPlayer::setPlayerMaker({});
    // Created before the action, so that messages about loading the module are caught and can be
    // printed if there is no player.
    LineRecorder lines;
    PluginSoundBoardPlayer action;
    QVERIFY(action.init(QStringLiteral("module"), QJsonObject{{"payload", playerPayload(1)}}));
    SoundPlayer* player = action.player();
    QVERIFY2(player, qPrintable(lines.lines().join(QLatin1Char('\n'))));
    QCOMPARE(player->metaObject()->className(), "MacSoundPlayer");
    // Compares addresses, not names: the module's class must derive from the same SoundPlayer the
    // test is linked with. A second copy inside the module would have its own meta object.
    QCOMPARE(player->metaObject()->superClass(), &SoundPlayer::staticMetaObject);
    QVERIFY(moduleMapped());
    QCOMPARE(lines.count(QStringLiteral("[Sound] no sound player")), 0);

    QMap<QString, QString> devices;
    player->getDeviceList(devices);
    QJsonObject reply;
    action.eventReceived(actionEvent(kAppTriggered), reply);
    // The flag is set by the trigger itself, so it holds even on a machine without an output
    // device.
    QVERIFY(action.isPlaying());
    if (devices.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(lines.count(QStringLiteral("[SoundOutput][start] no audio output device")) == 1, kWaitMs);
    // The sound's end reaches the action through the module's player.
    QMetaObject::invokeMethod(player, "finished", Qt::DirectConnection);
    QVERIFY(!action.isPlaying());
}

// The test class with its Q_OBJECT macro lives in this .cpp, so the moc output has to be included
// after it.
QTEST_MAIN(TestActionsSoundBoard)
#include "tst_actions_soundboard.moc"
