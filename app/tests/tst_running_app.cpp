// The whole application over the virtual controller, started offscreen as a
// user would (see RunningAppHarness): with and without a controller, a second
// instance, and the end on SIGTERM.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"

#include "FakeCloudService.h"
#include "JsonLines.h"
#include "LoopbackHttpServer.h"
#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

#include <unistd.h>

namespace {

const QString kLink = QStringLiteral("corvalen://package/install/abc");
const QString kSerial = QStringLiteral("SIMRUN0000001");
// The firmware this application was built for (ZD77).
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kZd44Serial = QStringLiteral("SIMRUN0000044");
// The firmware this application was built for (ZD44).
const QString kZd44Targets = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");

using PanelPicture::panelFrames;

// One stored action of each built-in category of the page, panel, group,
// mixer volume, mixer toggle, switch and sound-board actions, with the init
// line each logs (the placeholder is not stored under its own category: the
// package runtimes make it), and a multi-action with a delay step stored in
// its group. Later action areas add theirs.
struct StoredAction
{
    QString id;
    QString category;
    QString slot;
    int x;
    int y;
    QString groupId;
    QByteArray payload;
    QString initLine;
    bool step = false; // a multi-action step: page -99, x its index, y -1
    int page = 0;
    int w = 1;
    int h = 1;
};

QList<StoredAction> storedActions()
{
    const QString w = QStringLiteral("widget");
    return {
        {"run-panel-off", "com.orvane.system.panel.off", "function_key", 0, 0, "",
         R"({"version":1,"titlelist":["Dark"],"iconlist":[":/images/mainpage_btn_kx_touch_panel_off.svg"]})",
         "virtual bool PluginPanelOff::init(const QString &, const QJsonObject &)"},
        {"run-page-switch", "com.orvane.mixer.pageswitch", w, 0, 0, "",
         R"({"offTitle":"T","offImagePath":"P","page":3})", "[PluginPageSwitch][Payload]"},
        {"run-indicator", "com.orvane.system.page.indicator", w, 1, 0, "", R"({"version":1,"titlelist":["I"]})",
         "virtual bool PluginPageIndicator::init(const QString &, const QJsonObject &)"},
        {"run-group", "com.orvane.system.group", w, 2, 0, "", R"({"version":1,"titlelist":["G"]})",
         "virtual bool PluginSystemGroup::init(const QString &, const QJsonObject &)"},
        {"run-group-back", "com.orvane.system.group.back", w, 0, 0, "run-group", R"({"version":1})",
         "virtual bool PluginSystemGroupBack::init(const QString &, const QJsonObject &)"},
        {"run-volume", "com.orvane.mixer.volume", w, 4, 0, "", R"({"version":1,"deck":0,"channel":2,"volume":35})",
         "[PluginVolume][Payload]"},
        {"run-mix-switch", "com.orvane.orvaneMixer.mixSwitch", w, 0, 1, "", R"({"version":2,"titlelist":["A","C"]})",
         "[PluginMixSwitch][Payload]"},
        {"run-monitor", "com.orvane.orvaneMixer.monitor", w, 1, 1, "", R"({"version":1,"titlelist":["Off","On"]})",
         "[PluginMonitor][Payload]"},
        {"run-mute", "com.orvane.orvaneMixer.muteAudioChannel", w, 2, 1, "", R"({"version":1,"muteAll":true})",
         "[PluginMixerMute][Payload]"},
        {"run-effect", "com.orvane.mixer.effect", w, 3, 1, "", R"({"version":1,"effectType":2,"equalizerPresetId":3})",
         "virtual bool PluginEffect::init(const QString &, const QJsonObject &)"},
        {"run-hotkey-switch", "com.orvane.orvaneMixer.switchHotkeyProfile", w, 4, 1, "",
         R"({"version":1,"profileId":"run-profile"})", "[PluginSwitchHotkeyProfile][Payload][Received]"},
        {"run-mixer-switch", "com.orvane.orvaneMixer.switchMixerProfile", w, 0, 2, "", R"({"version":1})",
         "[PluginSwitchMixerProfile][Payload]"},
        {"run-dsp-switch", "com.orvane.orvaneMixer.switchDspProfile", w, 1, 2, "",
         R"({"version":1,"profileId":"x","profileName":"X"})",
         "virtual bool PluginSwitchDspProfile::init(const QString &, const QJsonObject &)"},
        {"run-sound-player", "com.orvane.mixer.soundboard.player", w, 2, 2, "",
         R"({"version":2,"titlelist":["Play"],"filePath":"/nonexistent/tone.wav","playMode":1,"volume":40,"output":""})",
         "[PluginSoundBoardPlayer][Payload]"},
        {"run-sound-stop", "com.orvane.mixer.soundboard.stop", w, 3, 2, "", R"({"version":1,"titlelist":["Hush"]})",
         "[PluginSoundBoardStop][Payload]"},
        {"run-multi", "com.orvane.system.multiaction", w, 3, 0, "",
         R"({"version":2,"titlelist":["Stop","Both","Both"],"actionlist":[{"id":"run-multi-delay",)"
         R"("category":"com.orvane.system.delay","title":"Wait","titlePreset":"Delay","delay":250,"unit":1}]})",
         R"([MultiAction] Init with Payload {"actionlist":[{"category":"com.orvane.system.delay")"},
        {"run-multi-delay", "com.orvane.system.delay", w, 0, -1, "run-multi",
         R"({"version":1,"titlelist":["Wait"],"delayMs":250})", R"([PluginDelay][Payload] {"delayMs":250)", true},
        {"run-dashboard", "com.orvane.mixer.mixer.volumes", w, 0, 0, "",
         R"({"version":1,"titlelist":["Desk"],"iconlist":[],"input":1,"mix":0,"sync":true})",
         "[PluginMixerDashboard][Payload]", false, 1, 5, 3},
    };
}

// The knob profile switch, which comes up once a ZD44 is connected.
StoredAction storedKnobSwitch()
{
    return {"run-knob-switch", "com.orvane.orvaneMixer.switchKnobProfile", QStringLiteral("widget"), 2, 2, "",
            R"({"version":1,"titlelist":["K"],"profileId":"k1","profileName":"Knobs"})",
            "PluginSwitchKnobProfile::init Init with Payload"};
}

// A web view of layout 4 x 3 on the third page, showing `url`.
StoredAction storedWebView(const QString& url)
{
    const QJsonObject payload{{"version", 1},     {"titlelist", QJsonArray{"Overlay"}},
                              {"iconlist", QJsonArray{":/images/mainpage_btn_plugin_webview.svg"}},
                              {"Url", url},       {"width", 640},
                              {"height", 360},    {"customCss", ""}};
    return {"run-webview", "com.orvane.system.webview", QStringLiteral("widget"), 0, 0, "",
            QJsonDocument(payload).toJson(QJsonDocument::Compact), "[PluginSystemWebView][refreshPage]", false, 2, 4, 3};
}

// A widget of the fixture SDK v1 package (installed into the home's widgets
// folder) on the fourth page.
StoredAction storedPartnerWidget()
{
    return {"run-partner", "com.test.fixture.bin", QStringLiteral("widget"), 0, 0, "", "{}", "", false, 3};
}

// The fixture SDK v1 package in the home's widgets folder: its "bin" widget
// runs the fixture program, which records into `record`.
bool writeWidgetPackage(const QString& widgetsFolder, const QString& record)
{
    const QString widget = widgetsFolder + QStringLiteral("/pkg.run/bin");
    const QString program = widget + QStringLiteral("/bin/orv-fixture-v1-widget");
    QFile manifest(QStringLiteral(V1_FIXTURE_WIDGETS "/bin/WidgetConfig.json"));
    if (!QDir().mkpath(widget + QStringLiteral("/bin")) || !manifest.copy(widget + QStringLiteral("/WidgetConfig.json"))
        || !QFile::copy(QStringLiteral(V1_FIXTURE_PROGRAM), program))
        return false;
    QFile config(widget + QStringLiteral("/bin/fixture.json"));
    return config.open(QIODevice::WriteOnly)
        && config.write(QJsonDocument(QJsonObject{{QStringLiteral("record"), record}}).toJson()) > 0;
}

// The home's hot-key store with one profile, current, holding storedActions(),
// the knob switch, a web view of `webViewUrl` and the fixture SDK v1 widget.
bool writeHotkeyStore(const QString& configFolder, const QString& webViewUrl)
{
    QSettings s(configFolder + QStringLiteral("/KxHotkeyProfiles.plist"), OrvPlistFormat::format());
    s.clear();
    s.beginGroup(QStringLiteral("App Info"));
    s.setValue(QStringLiteral("RecentUsedHotkeyProfileId"), QStringLiteral("run-profile"));
    s.setValue(QStringLiteral("HotkeyProfileVersion"), 103);
    s.endGroup();
    s.beginGroup(QStringLiteral("ProfileGroup"));
    s.beginWriteArray(QStringLiteral("ProfileArray"), 1);
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("profile_id"), QStringLiteral("run-profile"));
    s.setValue(QStringLiteral("title"), QStringLiteral("Running"));
    s.setValue(QStringLiteral("type"), QStringLiteral("widgets"));
    const QList<StoredAction> actions =
        storedActions() << storedKnobSwitch() << storedWebView(webViewUrl) << storedPartnerWidget();
    s.beginWriteArray(QStringLiteral("plugins"), int(actions.size()));
    for (int i = 0; i < actions.size(); ++i) {
        const StoredAction& a = actions.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("id"), a.id);
        s.setValue(QStringLiteral("category"), a.category);
        s.setValue(QStringLiteral("packageId"), QString());
        s.setValue(QStringLiteral("type"), QStringLiteral("hotkey"));
        s.setValue(QStringLiteral("slot"), a.slot);
        s.setValue(QStringLiteral("groupId"), a.groupId);
        s.setValue(QStringLiteral("page"), a.step ? -99 : (a.groupId.isEmpty() ? a.page : -1));
        s.setValue(QStringLiteral("x"), a.x);
        s.setValue(QStringLiteral("y"), a.y);
        s.setValue(QStringLiteral("w"), a.w);
        s.setValue(QStringLiteral("h"), a.h);
        s.setValue(QStringLiteral("payload"), a.payload);
    }
    s.endArray();
    s.endArray();
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

// The libraries of the program's modules that the process has mapped, by
// file name without the patch version: Qt WebEngine, Quick, Qml and the web
// module; Qt Multimedia and the sound module; ImageMagick and the picture
// module.
QStringList moduleLibrariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<maps unreadable>")};
    static const QRegularExpression library(
        QStringLiteral("/(libQt6(WebEngine\\w*|Quick\\w*|Qml\\w*|Multimedia\\w*)\\.so\\.6|libMagick[\\w+.-]*\\.so\\.\\d+"
                       "|liborv(webviews|soundplayers|gifframes)\\.so)"));
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = library.match(QString::fromUtf8(line));
        if (match.hasMatch() && !found.contains(match.captured(1)))
            found << match.captured(1);
    }
    return found;
}

} // namespace

class TestRunningApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void comesUpWithoutController();
    void pluggedControllerIsConnected();
    void storedActionsComeUp();
    void storedWebViewLoadsItsPage();
    void storedPartnerWidgetRunsItsProgram();
    void functionKeyRunsItsStoredAction();
    void packageServerListens();
    void panelFramesAndReplug();
    void badInputLinesAreRefused();
    void zd44PanelFramesAndReplug();
    void secondInstanceHandsOverItsLink();
    void sigtermEndsAndNextStartIsFirst();
    void severalControllersBringUpTheirMessage();
    void storedMemberLoginIsConfirmedOnConnection();
    void withoutWebEngineTheRestRuns();
    void logsCarryNoTokens();

private:
    QString log() const { return m_run.log(); }
    QString logTail() const { return m_run.logTail(); }
    QString partnerRecord() const { return m_run.home() + QStringLiteral("/partner-record.jsonl"); }
    bool waitForLog(const QString& text, int timeoutMs) { return m_run.waitForLog(text, timeoutMs); }
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
    LoopbackHttpServer m_pages; // the web view's page
};

void TestRunningApp::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    QVERIFY(m_pages.listen());
    m_pages.setRoute(QStringLiteral("/overlay"), 200,
                     "<!DOCTYPE html><html><body style=\"background:#204060\">overlay</body></html>", "text/html");
    QVERIFY(writeHotkeyStore(m_run.configFolder(), m_pages.url(QStringLiteral("/overlay?token=run")).toString()));
    QVERIFY(writeWidgetPackage(m_run.home() + QStringLiteral("/.local/share/Orvane Corvalen/widgets"), partnerRecord()));
    // Started as a user starts it: as root too without the web engine's
    // sandbox switch, which the program sets itself there.
    m_run.unsetEnvironment(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    m_run.unsetEnvironment(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
}

void TestRunningApp::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
}

void TestRunningApp::comesUpWithoutController()
{
    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());

    QVERIFY2(waitForLog(QStringLiteral("[ORVLOGGER][OPEN_LOGGER]"), 10000), qPrintable(logTail()));
    QVERIFY2(waitForLog(QStringLiteral("[WidgetTrayIcon][init]"), 10000), qPrintable(logTail()));
    QVERIFY2(waitForLog(QStringLiteral("[UiController][showWidgetById] 207"), 10000), qPrintable(logTail()));
    // 12 000 ms of loading, scaled, then the no-device state.
    QVERIFY2(waitForLog(QStringLiteral("[UiController][showWidgetById] 214"), 10000), qPrintable(logTail()));
    QVERIFY(log().indexOf(QStringLiteral("showWidgetById] 207"))
            < log().indexOf(QStringLiteral("showWidgetById] 214")));
    QCOMPARE(m_app.state(), QProcess::Running);

    // The login item starts the login helper that lies beside the program.
    QFile entry(m_run.home() + QStringLiteral("/.config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString exec = QString::fromUtf8(entry.readAll());
    QVERIFY2(exec.contains(QFileInfo(QStringLiteral(ORV_SIM_EXECUTABLE)).path() + QStringLiteral("/VantorLoginHelper")),
             qPrintable(exec));

    // As root the log says once why the web engine runs without its sandbox.
    const QString noSandbox = QStringLiteral("[WebEngine] The web engine runs without its sandbox");
    QCOMPARE(log().count(noSandbox), ::geteuid() == 0 ? 1 : 0);

    // Idle, the program has mapped neither the web engine, Qt Multimedia nor
    // ImageMagick (the picture module opens on the first animation resized),
    // nor what they pull in.
    const QStringList idle = moduleLibrariesMapped(m_app.processId());
    QVERIFY2(idle.isEmpty(), qPrintable(idle.join(QLatin1Char(' '))));

    QCOMPARE(command(QStringLiteral("bogus")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("plug zd99 X")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("plug zd77 X main=1.2.3")).value(0).left(5), QStringLiteral("error"));
}

void TestRunningApp::pluggedControllerIsConnected()
{
    QVERIFY(m_run.channel());
    // Neither reachability probe gets an answer: the connection does not wait
    // for them; the account check ends offline after their time-outs.
    LoopbackHttpServer::Route silent;
    silent.hang = true;
    QVERIFY(m_run.cloud().setReply(FakeCloudService::probeSitePath(), silent));
    QVERIFY(m_run.cloud().setReply(FakeCloudService::versionPath(), silent));
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(waitForLog(QStringLiteral("Device arrived: ZD77"), 10000), qPrintable(logTail()));

    const QString panelOn = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");
    QVERIFY2(waitForLog(panelOn, 15000), qPrintable(logTail()));
    // The check runs once the connection's set-up no longer holds the GUI
    // thread (seconds on an idle machine).
    QVERIFY2(waitForLog(QStringLiteral("isOnline Ping Orvane Fail"), 30000), qPrintable(logTail()));
    QVERIFY(log().indexOf(panelOn) < log().indexOf(QStringLiteral("isOnline Ping Google Fail")));
    LoopbackHttpServer::Route up;
    up.body = "<html><body>up</body></html>";
    up.contentType = "text/html";
    QVERIFY(m_run.cloud().setReply(FakeCloudService::probeSitePath(), up));
    up.body = R"({"version":"2"})";
    up.contentType = "application/json";
    QVERIFY(m_run.cloud().setReply(FakeCloudService::versionPath(), up));
    // Init reads, then the connection's back-light and power-saving commands,
    // which the device paces: asked again until they have gone out.
    QStringList transfers;
    const auto sent = [&](const QString& pattern) { return !transfers.filter(QRegularExpression(pattern)).isEmpty(); };
    QVERIFY2(LoadWait::until(
                 [&] {
                     return (transfers = command(QStringLiteral("log ") + kSerial),
                             sent(QStringLiteral("^set-feature \\d+ 010a"))
                                 && sent(QStringLiteral("^set-feature \\d+ 01(09|a0)")));
                 },
                 20000),
             qPrintable(transfers.join(QLatin1Char('\n'))));
    QCOMPARE(transfers.last(), QStringLiteral("end"));
    QVERIFY(transfers.first().startsWith(QLatin1String("open ")));
    QVERIFY(sent(QStringLiteral("^get-feature ")));
    // The current hot-key profile is loaded into the ZD77 page.
    QVERIFY2(waitForLog(QStringLiteral("[WidgetMixer][setupWidgetProfileContent] profile run-profile rows"), 10000),
             qPrintable(logTail()));
}

// The stored actions of the current hot-key profile come up with their
// payloads once the ZD77 is connected, each class registered.
void TestRunningApp::storedActionsComeUp()
{
    QVERIFY(m_run.channel());
    for (const StoredAction& a : storedActions())
        QVERIFY2(waitForLog(a.initLine, 20000), qPrintable(a.category));
    const QStringList unregistered =
        log().split(QLatin1Char('\n')).filter(QStringLiteral("no action class registered"));
    for (const StoredAction& a : storedActions())
        QVERIFY2(unregistered.filter(a.category).isEmpty(), qPrintable(unregistered.join(QLatin1Char('\n'))));
    // The mixer dashboard is made through its layout maker and reports its settings.
    QVERIFY2(waitForLog(QStringLiteral("[Dashboard][Set Settings]"), 20000), qPrintable(logTail()));
    const QStringList creation = log().split(QLatin1Char('\n')).filter(QStringLiteral("com.orvane.mixer.mixer.volumes"));
    QVERIFY2(creation.filter(QStringLiteral("Failed to create instance")).isEmpty()
                 && creation.filter(QStringLiteral("makeBuiltInPluginInstance")).isEmpty(),
             qPrintable(creation.join(QLatin1Char('\n'))));
    // The sound-board key took its player from the sound module of the
    // program's own library folder, which brought Qt Multimedia.
    const QString soundModule = QStringLiteral("[Sound] sound module opened: ")
                                + QDir::cleanPath(QFileInfo(QStringLiteral(ORV_SIM_EXECUTABLE)).path()
                                                  + QStringLiteral("/../Frameworks/liborvsoundplayers.so"));
    QVERIFY2(waitForLog(soundModule, 20000), qPrintable(logTail()));
    QVERIFY(!log().contains(QStringLiteral("[Sound] no sound player")));
    const QStringList mapped = moduleLibrariesMapped(m_app.processId());
    QVERIFY2(mapped.contains(QStringLiteral("liborvsoundplayers.so")) && mapped.contains(QStringLiteral("libQt6Multimedia.so.6")),
             qPrintable(mapped.join(QLatin1Char(' '))));
}

// The stored web view of the current hot-key profile comes up with the
// connected ZD77 and asks the test's server for its page.
void TestRunningApp::storedWebViewLoadsItsPage()
{
    QVERIFY(m_run.channel());
    QVERIFY2(LoadWait::until([this] { return m_pages.hitCount(QStringLiteral("/overlay")) >= 1; }, 30000),
             qPrintable(logTail()));
    QCOMPARE(m_pages.requests().first().target, QByteArray("/overlay?token=run"));
    // Its log lines name the page by scheme and host only.
    QVERIFY2(waitForLog(QStringLiteral("[PluginSystemWebView][refreshPage] http://127.0.0.1 "), 10000),
             qPrintable(logTail()));
    // The web engine runs (as root without its sandbox) and the program stays up.
    LoadWait::elapse(500);
    QCOMPARE(m_app.state(), QProcess::Running);
    // It came with the web module, from the program's own library folder.
    const QStringList mapped = moduleLibrariesMapped(m_app.processId());
    QVERIFY2(mapped.contains(QStringLiteral("liborvwebviews.so")), qPrintable(mapped.join(QLatin1Char(' '))));
    QVERIFY(mapped.contains(QStringLiteral("libQt6WebEngineCore.so.6")));
}

// The stored widget of the installed SDK v1 package comes up with the
// connected ZD77: its program starts with [instance id, package server port],
// registers, and is told the language.
void TestRunningApp::storedPartnerWidgetRunsItsProgram()
{
    QVERIFY(m_run.channel());
    const auto frames = [this] {
        QStringList methods;
        for (const QJsonObject& line : TestSupport::jsonLines(partnerRecord()))
            methods << line.value("frame").toObject().value("method").toString();
        return methods;
    };
    QVERIFY2(LoadWait::until([&] { return frames().contains(QStringLiteral("kx.set.current.language")); }, 30000),
             qPrintable(logTail()));
    QFile file(partnerRecord());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject start = QJsonDocument::fromJson(file.readLine()).object();
    QCOMPARE(start.value("args").toArray().first().toString(), QStringLiteral("run-partner"));
    const QString token = start.value("token").toString();
    QVERIFY(!token.isEmpty());
    // The token reached the program in its environment, not on its command line.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(start.value("pid").toInteger()));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    QVERIFY(arguments.contains("run-partner"));
    QVERIFY(!arguments.contains(token.toLatin1()));
}

// Function key 0 of the connected ZD77 runs the stored panel-off action on it:
// the panel-off command reaches the wire.
void TestRunningApp::functionKeyRunsItsStoredAction()
{
    QVERIFY(m_run.channel());
    const QRegularExpression panelOff(QStringLiteral("^set-feature \\d+ 010aff"));
    const auto panelOffs = [&] { return command(QStringLiteral("log ") + kSerial).filter(panelOff).size(); };
    // The press needs the action on the key: it is up once it has read its
    // payload.
    QVERIFY2(waitForLog(storedActions().first().initLine, 20000), qPrintable(logTail()));
    const QString triggered = QStringLiteral("[APP EVENT][APP Triggered]");
    const qsizetype triggersBefore = log().count(triggered);
    const qsizetype before = panelOffs();
    // One press: a press the controller reported is never lost.
    QVERIFY(pressFunctionKey(m_run, kSerial, 0));
    QVERIFY2(LoadWait::until([&] { return panelOffs() > before; }, 30000),
             qPrintable(command(QStringLiteral("log ") + kSerial).join(QLatin1Char('\n')) + logTail()));
    // It was the action that sent it.
    QVERIFY2(log().count(triggered) > triggersBefore, qPrintable(logTail()));
}

// The connected controller's plug-in system starts the package server on a
// port of its own, which the facade hands on; it serves clients on the
// loopback and refuses web pages.
void TestRunningApp::packageServerListens()
{
    const QRegularExpression serverLine(QStringLiteral("WebSocket server port: (\\d+)"));
    QRegularExpressionMatch match;
    QVERIFY2(LoadWait::until([&] { return (match = serverLine.match(log())).hasMatch(); }, 10000),
             qPrintable(logTail()));
    const int port = match.captured(1).toInt();
    QVERIFY(port > 0);
    QVERIFY2(waitForLog(QStringLiteral("[KxVantorPluginSystem] Package Service opened at port %1").arg(port), 10000),
             qPrintable(logTail()));

    const auto connects = [port](const QString& origin) {
        QWebSocket client(origin, QWebSocketProtocol::VersionLatest);
        bool connected = false;
        bool ended = false;
        QObject::connect(&client, &QWebSocket::connected, [&] { connected = true; });
        QObject::connect(&client, &QWebSocket::disconnected, [&] { ended = true; });
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        (void)LoadWait::until([&] { return connected || ended; }, 10000);
        return connected;
    };
    QVERIFY(connects(QString()));
    QVERIFY(!connects(QStringLiteral("https://example.com")));
    QCOMPARE(m_app.state(), QProcess::Running);
}

// The panel editor's frames reach the controller; unplugged and plugged
// again, the controller is set up without the loading page and the ZD77
// profile set-up a second time, and frames flow again.
void TestRunningApp::panelFramesAndReplug()
{
    QVERIFY(m_run.channel());
    QList<QByteArray> frames;
    QVERIFY(LoadWait::until(
        [&] { return (frames = panelFrames(command(QStringLiteral("log ") + kSerial))).size() >= 1; }, 30000));
    const QImage first = QImage::fromData(frames.first(), "JPG");
    QCOMPARE(first.size(), QSize(800, 480));

    const QString loading = QStringLiteral("[UiController][showWidgetById] 208");
    // The recently used hot-key profile is asked for by the ZD77 profile
    // set-up only (a first run's profile import asks for the list, not this).
    const QRegularExpression profiles(
        QStringLiteral("\\[executeTask\\] profile\\.controller\\.task\\.query\\.recent\\.used\\.hotkey\\.profile$"),
        QRegularExpression::MultilineOption);
    const auto countOf = [](const QString& text, const QRegularExpression& re) {
        int n = 0;
        for (auto it = re.globalMatch(text); it.hasNext(); it.next())
            ++n;
        return n;
    };
    const int loadingBefore = log().count(loading);
    const int profilesBefore = countOf(log(), profiles);
    QCOMPARE(loadingBefore, 1);
    QVERIFY(profilesBefore >= 1);
    QCOMPARE(command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
    QVERIFY2(waitForLog(QStringLiteral("[SDK] Device left"), 10000), qPrintable(logTail()));
    const int arrivals = log().count(QStringLiteral("Device arrived: ZD77"));
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return log().count(QStringLiteral("Device arrived: ZD77")) > arrivals; }, 10000));
    QVERIFY(LoadWait::until(
        [&] { return log().count(QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]")) >= 2; },
        10000));
    QVERIFY(LoadWait::until(
        [&] { return (frames = panelFrames(command(QStringLiteral("log ") + kSerial))).size() >= 1; }, 30000));
    QCOMPARE(QImage::fromData(frames.last(), "JPG").size(), QSize(800, 480));
    QCOMPARE(log().count(loading), loadingBefore);
    QCOMPARE(countOf(log(), profiles), profilesBefore);
}

// Bad input lines are refused: a report that is no hex, one of the wrong
// length and one for a controller that is not plugged.
void TestRunningApp::badInputLinesAreRefused()
{
    QVERIFY(m_run.channel());
    QCOMPARE(command(QStringLiteral("input ") + kSerial + QStringLiteral(" zz")).value(0).left(5),
             QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("input ") + kSerial + QStringLiteral(" 0011")).value(0).left(5),
             QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("input NOSUCHSERIAL ") + QString::fromLatin1(ZdSim::InputReport().bytes().toHex()))
                 .value(0)
                 .left(5),
             QStringLiteral("error"));
}

// With the ZD77 gone, a ZD44 plugged gets its panel editor's frames; plugged
// again, it is not set up a second time and frames flow again.
void TestRunningApp::zd44PanelFramesAndReplug()
{
    QVERIFY(m_run.channel());
    const QString left = QStringLiteral("[SDK] Device left");
    const int leftBefore = log().count(left);
    QCOMPARE(command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return log().count(left) > leftBefore; }, 10000));
    QCOMPARE(command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(waitForLog(QStringLiteral("Device arrived: ZD44"), 10000), qPrintable(logTail()));
    // The knob profile's two default knob actions are made by the knob
    // controller from the registered classes, one per direction.
    QVERIFY(LoadWait::until(
        [&] {
            return log().contains(QStringLiteral("[PluginKnobAudioOutput] Init with Payload"))
                   && log().contains(QStringLiteral("[PluginKnobAudioInput] Init with Payload"));
        },
        20000));
    QVERIFY2(!log().contains(QStringLiteral("no knob action class for")), qPrintable(logTail()));
    QList<QByteArray> frames;
    QVERIFY(LoadWait::until(
        [&] { return (frames = panelFrames(command(QStringLiteral("log ") + kZd44Serial))).size() >= 1; }, 30000));
    QCOMPARE(QImage::fromData(frames.first(), "JPG").size(), QSize(800, 480));
    // The knob profile switch of the current hot-key profile is up.
    QVERIFY2(waitForLog(storedKnobSwitch().initLine, 20000), qPrintable(logTail()));
    QVERIFY(!log().split(QLatin1Char('\n'))
                 .filter(QStringLiteral("no action class registered"))
                 .join(QLatin1Char('\n'))
                 .contains(storedKnobSwitch().category));

    // The recently used hot-key profile is asked for by a model's profile
    // set-up only.
    const QString profiles = QStringLiteral("[executeTask] profile.controller.task.query.recent.used.hotkey.profile");
    const int profilesBefore = log().count(profiles);
    QVERIFY(profilesBefore >= 2); // the ZD77's, then the ZD44's
    const int leftAgain = log().count(left);
    QCOMPARE(command(QStringLiteral("unplug ") + kZd44Serial), QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return log().count(left) > leftAgain; }, 10000));
    // The bus keeps the transfers of the first plug: new frames come after.
    const qsizetype framesBefore = panelFrames(command(QStringLiteral("log ") + kZd44Serial)).size();
    const int arrivals = log().count(QStringLiteral("Device arrived: ZD44"));
    QCOMPARE(command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return log().count(QStringLiteral("Device arrived: ZD44")) > arrivals; }, 10000));
    QVERIFY(LoadWait::until(
        [&] { return (frames = panelFrames(command(QStringLiteral("log ") + kZd44Serial))).size() > framesBefore; },
        30000));
    QCOMPARE(QImage::fromData(frames.last(), "JPG").size(), QSize(800, 480));
    QCOMPARE(log().count(profiles), profilesBefore);
}

void TestRunningApp::secondInstanceHandsOverItsLink()
{
    QCOMPARE(m_app.state(), QProcess::Running);
    QProcess second;
    QVERIFY(m_run.start(second, {QStringLiteral("--url_protocol=") + kLink}, false));
    QVERIFY(second.waitForFinished(LoadWait::scaled(20000)));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(waitForLog(QStringLiteral("Another application instance want to open something"), 10000),
             qPrintable(logTail()));
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestRunningApp::sigtermEndsAndNextStartIsFirst()
{
    QCOMPARE(m_app.state(), QProcess::Running);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString ended = log();
    QVERIFY(ended.contains(QStringLiteral("quit requested by signal")));
    QVERIFY(ended.contains(QStringLiteral("Corvalen int main() last line")));
    // The plug-in system the connected ZD77 brought up went with its views.
    QVERIFY(ended.contains(QStringLiteral("View Presenter did Destroyed.")));
    // The simulator reports every transfer of the run as the program ends.
    const QStringList report = m_run.exitReport();
    QVERIFY(report.contains(QStringLiteral("end")));
    QVERIFY(report.contains(QStringLiteral("exit")));
    const QStringList transfers =
        report.filter(QRegularExpression(QStringLiteral("^\\S+ ") + kSerial + QLatin1Char(' ')));
    if (!transfers.filter(QRegularExpression(QStringLiteral("^open "))).isEmpty()) {
        // An opened controller was closed, after its closing commands.
        QVERIFY2(transfers.last().startsWith(QLatin1String("close ")), qPrintable(transfers.join(QLatin1Char('\n'))));
    }

    // A start right afterwards takes the lock again and comes up as the first.
    m_run.dropChannel();
    const QString loading = QStringLiteral("[UiController][showWidgetById] 207");
    const int shownBefore = log().count(loading);
    QProcess again;
    QVERIFY(m_run.start(again));
    QVERIFY(m_run.acceptChannel());
    QVERIFY(LoadWait::until([&] { return log().count(loading) > shownBefore; }, 10000));
    QCOMPARE(again.state(), QProcess::Running);
    QCOMPARE(command(QStringLiteral("plug zd44 SIMRUN0000002")), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("plug zd44 SIMRUN0000002")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("unplug SIMRUN0000002")), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("unplug SIMRUN0000002")).value(0).left(5), QStringLiteral("error"));
    QVERIFY(m_run.stop(again, &exitCode));
    QCOMPARE(exitCode, 0);
}

// Two controllers found at start bring up the several-devices message, which
// waits for its Close; SIGTERM still ends the program with 0 while it is open.
void TestRunningApp::severalControllersBringUpTheirMessage()
{
    m_run.dropChannel();
    QProcess several;
    QVERIFY(m_run.start(several));
    QVERIFY(m_run.acceptChannel());
    // Both are plugged while the program starts, before it lists the
    // controllers.
    QCOMPARE(command(QStringLiteral("plug zd77 SIMRUN0000003 ") + kZd77Targets), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("plug zd44 SIMRUN0000004")), QStringList{QStringLiteral("ok")});
    QVERIFY2(waitForLog(QStringLiteral("[DialogMultiDevMessage] several controllers are connected"), 15000),
             qPrintable(logTail()));
    QCOMPARE(several.state(), QProcess::Running);
    int exitCode = -2;
    QVERIFY(m_run.stop(several, &exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(log().contains(QStringLiteral("quit requested by signal")));
}

// A member login stored in the home (the tokens in a keyring on the private
// bus): a plugged ZD77 makes the account check probe the network through the
// fake cloud and send one token refresh with the stored bearer; the
// connection completes and the confirmed login shows the panel.
void TestRunningApp::storedMemberLoginIsConfirmedOnConnection()
{
    m_run.dropChannel();
    const QString access = QStringLiteral("running-member-access-5d21");
    const QString refresh = QStringLiteral("running-member-refresh-77e0");
    if (!m_run.startKeyring())
        QSKIP("gnome-keyring-daemon did not start on the private bus");
    QVERIFY2(m_run.putMemberTokens(access, refresh), "the private keyring took no entries");
    QVERIFY(m_run.storeMemberRecord());
    QCOMPARE(m_run.cloud().requests(FakeCloudService::refreshPath()).size(), 0);
    const qsizetype probesBefore = m_run.cloud().requests(FakeCloudService::probeSitePath()).size();
    const QString panelOn = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");
    const qsizetype panelOnBefore = log().count(panelOn);
    const QString panelPage = QStringLiteral("[UiController][showWidgetById] 201");
    const qsizetype panelPageBefore = log().count(panelPage);

    QProcess member;
    QVERIFY(m_run.start(member));
    QVERIFY(m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 SIMRUN0000005 ") + kZd77Targets), QStringList{QStringLiteral("ok")});
    // The check runs once the connection's set-up no longer holds the GUI
    // thread (seconds on an idle machine).
    QVERIFY2(waitForLog(QStringLiteral("Refresh token success by login"), 30000), qPrintable(logTail()));
    // The connection went on while the check waited for the probe.
    QVERIFY2(LoadWait::until([&] { return log().count(panelOn) > panelOnBefore; }, 20000), qPrintable(logTail()));
    // The confirmed login leaves the loading page for the panel.
    QVERIFY2(LoadWait::until([&] { return log().count(panelPage) > panelPageBefore; }, 30000), qPrintable(logTail()));

    const QList<LoopbackHttpServer::Request> probes = m_run.cloud().requests(FakeCloudService::probeSitePath());
    QCOMPARE(probes.size(), probesBefore + 1);
    QCOMPARE(probes.last().method, QByteArray("GET"));
    QCOMPARE(probes.last().headers.value("user-agent"), QByteArray("MyOwnBrowser 1.0"));

    const QList<LoopbackHttpServer::Request> refreshes = m_run.cloud().requests(FakeCloudService::refreshPath());
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(refreshes.first().method, QByteArray("POST"));
    QCOMPARE(refreshes.first().headers.value("authorization"), QByteArray("Bearer ") + access.toLatin1());
    QVERIFY(refreshes.first().body.contains("refresh_token=" + refresh.toLatin1()));
    const QString text = log();
    QVERIFY(!text.contains(access));
    QVERIFY(!text.contains(refresh));

    int exitCode = -2;
    QVERIFY(m_run.stop(member, &exitCode));
    QCOMPARE(exitCode, 0);
    // The new pair went to the keychain, not into the file.
    QFile file(m_run.commonSettingFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(!stored.contains("fake-access-refreshed"));
    QVERIFY(!stored.contains(refresh.toLatin1()));
}

// A web engine that cannot start (its helper program is missing) leaves out
// only what needs it, says so, and the program runs on with its controller.
void TestRunningApp::withoutWebEngineTheRestRuns()
{
    m_run.dropChannel();
    m_run.setEnvironment(QStringLiteral("QTWEBENGINEPROCESS_PATH"), m_run.root() + QStringLiteral("/no-such-helper"));
    // This run's web view names a page of its own: a request an earlier run's
    // page made just before it ended may reach the page server at any time.
    const QString ownPage = QStringLiteral("/overlay?token=noengine");
    QVERIFY(writeHotkeyStore(m_run.configFolder(), m_pages.url(ownPage).toString()));
    auto restore = qScopeGuard([this] {
        m_run.unsetEnvironment(QStringLiteral("QTWEBENGINEPROCESS_PATH"));
        writeHotkeyStore(m_run.configFolder(), m_pages.url(QStringLiteral("/overlay?token=run")).toString());
    });
    const auto ownPageHits = [this, &ownPage] {
        int hits = 0;
        for (const LoopbackHttpServer::Request& request : m_pages.requests())
            hits += request.target == ownPage.toUtf8();
        return hits;
    };
    // What this run logged after its start's line (a start renumbers and
    // prunes the older log files, so counts over all of them may drop).
    const QString cannot = QStringLiteral("[WebEngine] the web engine cannot start");
    const auto since = [this, &cannot](const QString& text) {
        const QString all = log();
        const qsizetype start = all.lastIndexOf(cannot);
        return start >= 0 && all.indexOf(text, start) > start;
    };

    QProcess app;
    QVERIFY(m_run.start(app));
    QVERIFY(m_run.acceptChannel());
    QVERIFY2(LoadWait::until([&] { return log().contains(cannot); }, 10000), qPrintable(logTail()));
    QCOMPARE(command(QStringLiteral("plug zd77 SIMRUN0000006 ") + kZd77Targets), QStringList{QStringLiteral("ok")});
    // The web view's key stays without its page; the controller comes up.
    QVERIFY2(
        LoadWait::until(
            [&] { return since(QStringLiteral("[KxGraphicsWebView] no page shown, the web engine is unavailable")); },
            20000),
        qPrintable(logTail()));
    QVERIFY2(LoadWait::until(
                 [&] { return since(QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]")); }, 20000),
             qPrintable(logTail()));
    LoadWait::elapse(500);
    QCOMPARE(app.state(), QProcess::Running);
    QCOMPARE(ownPageHits(), 0);
    int exitCode = -2;
    QVERIFY(m_run.stop(app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// The logs of every run above carry none of the tokens in use: the partner
// widget's launch tokens (it printed them on its output, which is logged),
// the web view's page address with its token (the member's tokens are
// checked with their run above).
void TestRunningApp::logsCarryNoTokens()
{
    const QString text = log();
    QVERIFY(!text.isEmpty());
    QStringList tokens;
    for (const QJsonObject& line : TestSupport::jsonLines(partnerRecord()))
        if (line.contains("token"))
            tokens << line.value("token").toString();
    QVERIFY(!tokens.isEmpty());
    for (const QString& token : std::as_const(tokens)) {
        QVERIFY(!token.isEmpty());
        QVERIFY2(!text.contains(token), qPrintable(token));
    }
    QVERIFY(!text.contains(QStringLiteral("token=run")));
    // The controllers' serial numbers are logged as digests only (the
    // analytics identity, the device ids of arrival, opening and leaving).
    const QStringList lines = text.split(QLatin1Char('\n'));
    QVERIFY(!lines.filter(QStringLiteral("Update GA DeviceId")).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("Device arrived: ZD77")).isEmpty());
    // Every controller of these runs has a serial beginning with SIMRUN.
    const QStringList leaks = lines.filter(QStringLiteral("SIMRUN"));
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.mid(0, 40).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRunningApp)
#include "tst_running_app.moc"
