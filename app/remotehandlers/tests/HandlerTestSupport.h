/*
 * Surrounds the command handlers with doubles, so that a test can send one JSON request and
 * compare the traces it leaves as text. A client's frame reaches the command server, which can
 * hand the message to the dispatcher attached to it; the dispatcher finds a routine or handler by
 * task name, and the handler calls the host and the neighbours that the host hands out. Replies
 * and pushes come back as frames on the clients, while calls collect as strings in the doubles.
 * Frames arrive through the Qt event loop, so a test has to wait or sync before it reads them.
 */
#pragma once
// The command handlers' neighbours for tests: a real command server on
// 127.0.0.1 with clients that present the run secret (and, for some, a
// library token), a dispatcher that looks names up in the handler map as the
// application object does, a host that records what the handlers ask of the
// application object, a recording UI facade and the real profile controller
// recording the tasks it runs.

#include "profiles/dsp/IDspProfiles.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "remote/RemoteHandlerTables.h"
#include "remote/RemoteRunSecret.h"

#include "KxCommandServerAccess.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

namespace HandlerTest {

// An upper limit and not a delay: qWaitFor returns as soon as its condition holds, so the full
// 5000 ms are spent only when the awaited thing does not happen.
constexpr int kWaitMs = 5000;
// The clients present this value, so the RemoteCommandController under test has to be constructed
// with the same one.
inline const QByteArray kSecret = "handler-test-run-secret";

// QJsonObject keeps its keys sorted, so equal objects give the same text whatever order they were
// built in. The comparisons of whole frames and of log entries rest on this.
inline QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Spells a flag as a word for the logs, as in "updateMicMonitor(true)".
inline QString b(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// Text that is not valid JSON, or whose top level is not an object, gives an empty object and no
// error, so a slip in a test's raw string shows up as a request without a task.
inline QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A client of the command server that records every frame it receives.
class Client : public QObject
{
    Q_OBJECT
public:
    // The lambda runs from the event loop, so frames grows during a wait and not between two plain
    // statements of a test.
    Client()
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& f) { frames << f; });
    }

    // Succeeds if exactly one frame has come in by the time the wait ends. That first frame is
    // taken here, so it does not turn up in a later comparison. If none comes, the result is false
    // after kWaitMs and take() is not reached.
    bool open(quint16 port, const QString& library = QString(), const QByteArray& token = QByteArray())
    {
        socket.open(KxCommandServerAccess::makeRequest(port, kSecret, library, token));
        return QTest::qWaitFor([this] { return !frames.isEmpty(); }, kWaitMs) && take().size() == 1;
    }
    // Returns before the server has handled the message; call sync() before looking at its
    // effects.
    void send(const QJsonObject& o) { socket.sendTextMessage(compact(o)); }
    // Expects one frame in answer, besides the echo. Frames not yet taken would be counted too and
    // then dropped, so take them before subscribing.
    bool subscribe(const QString& subject)
    {
        send({{"task", "remote.command.subscribe.subject"}, {"subject", subject}});
        return sync() && take().size() == 1;
    }
    // Everything the server sent before the echo of an unknown name has
    // arrived when the echo does.
    bool sync()
    {
        // The number makes each marker of this client new: "sync.1", then "sync.2". An echo still
        // lying in frames from an earlier call therefore cannot end a later wait.
        const QString marker = QStringLiteral("sync.%1").arg(++m_sync);
        send({{"task", marker}});
        // Compared as whole text, so the echo must be the compact form of the same one-key object.
        const QString echo = compact({{"task", marker}});
        return QTest::qWaitFor([&] { return frames.contains(echo); }, kWaitMs);
    }
    // Frames since the last take, without sync echoes.
    QStringList take()
    {
        // The echoes are told apart by how the text begins. This works because an echo has "task"
        // as its first key; a frame with "params" sorts that key first and is kept.
        QStringList out;
        for (const QString& f : std::as_const(frames))
            if (!f.startsWith(QLatin1String("{\"task\":\"sync.")))
                out << f;
        frames.clear();
        return out;
    }

    QWebSocket socket;
    // Public so that a test can wait for a number of frames without emptying the list, as take()
    // would.
    QStringList frames;

private:
    int m_sync = 0;
};

// Dispatch of one forwarded message over the handler map, as the
// application object does it.
class Dispatcher : public IRemoteCommandDispatcher
{
public:
    // A routine is looked up first and wins over a handler of the same name. It gets the client
    // and does its own answering; a handler fills in the reply, and its result decides whether
    // that is sent.
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        // A missing task, or one that is not text, reads as an empty name.
        const QString name = message.value("task").toString();
        // The task is filled in beforehand, so a handler that returns true and adds nothing
        // answers {"task":name}.
        QJsonObject reply{{"task", name}};
        if (const auto routine = routines.constFind(name); routine != routines.constEnd()) {
            (*routine)(client, message);
            return;
        }
        const auto it = handlers.constFind(name);
        if (it == handlers.constEnd()) {
            // Kept for the test to inspect; nothing is sent to the client from here.
            unsupported << name;
            return;
        }
        // The handler runs before the client is tested, so with a null client its effects still
        // happen and only the reply is dropped.
        if ((*it)(message, reply) && client)
            client->sendTextMessage(compact(reply));
    }
    RemoteRoutineTable routines;
    // Entries may refer to the object that installed them, so clear the map before that object is
    // destroyed, as the deferred test's cleanup does.
    RemoteHandlerMap handlers;
    QStringList unsupported;
};

// The real profile controller, recording every task it runs.
class RecordingProfiles : public KxProfileController
{
public:
    // Records the task before running it, so a task that the real controller runs through this
    // method in turn stands after the one that caused it.
    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        tasks << task;
        KxProfileController::executeTask(task, result);
    }
    // The tasks whose name starts with prefix.
    QList<QJsonObject> named(const QString& prefix) const
    {
        // Keeps the order of execution. The prefix is compared as plain text, so
        // "profile.controller.task.query" also finds "profile.controller.task.query.plugin"; an
        // empty prefix finds every task.
        QList<QJsonObject> out;
        for (const QJsonObject& t : tasks)
            if (t.value("task").toString().startsWith(prefix))
                out << t;
        return out;
    }
    QList<QJsonObject> tasks;
};

// Answers with a settable id and ignores the rest: list() leaves the result as it was, so it adds
// no "success" entry. A test that needs a real list sets another IDspProfiles on the host, such as
// EasyDspProfileHelper.
class Dsp : public IDspProfiles
{
public:
    QString lastUsed() override { return id; }
    void list(QJsonObject&) override {}
    void importProfile(const QString&, const QString&) override {}
    QString id = QStringLiteral("dsp-1");
};

// The UI facade: records calls as "name(args)"; answers from its fields.
class Ui : public IRemoteHandlerUi
{
public:
    // One list for all methods, so the order between different calls can be checked.
    // getMicMonitor, getKnobProfiles and getFunctionKeyPosWithId answer without leaving an entry;
    // getMixerData does leave one.
    QStringList calls;
    QMap<int, AudioMixer::PluginAudioMixerNode> mixerData;
    bool micMonitor = false;
    QList<AudioMixer::KnobProfiles> knobProfiles;
    QMap<QString, int> functionKeys;
    // Run by updateMixerDeck and updateMicMonitor, as the editor raises its
    // bus events there.
    std::function<void(int)> onMixerDeck;
    std::function<void(bool)> onMicMonitor;

    void setupMixerBarMuted(int mix, int channel, bool muted) override
    {
        calls << QStringLiteral("setupMixerBarMuted(%1,%2,%3)").arg(mix).arg(channel).arg(b(muted));
    }
    void updateAudioRoutingData(AudioMixer::AudioRoutingTable table) override
    {
        // Each channel becomes two digits, mix 0 and then mix 1. Two channels, the first muted on
        // mix 0 alone and the second on both, give "updateAudioRoutingData(10 11)".
        QStringList muted;
        for (const auto& c : table.channelStates)
            muted << QStringLiteral("%1%2").arg(int(c.mix0Muted)).arg(int(c.mix1Muted));
        calls << QStringLiteral("updateAudioRoutingData(%1)").arg(muted.join(' '));
    }
    AudioMixer::PluginAudioMixerNode getMixerData(int mix) override
    {
        calls << QStringLiteral("getMixerData(%1)").arg(mix);
        // A mix that the test has not set gives a default-constructed node.
        return mixerData.value(mix);
    }
    void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> list) override
    {
        // Records how many nodes came and not what they hold.
        calls << QStringLiteral("setupMixerProfileContent(%1)").arg(list.size());
    }
    void updateMixerCurrentModeAndOutput(int mode, int deck) override
    {
        calls << QStringLiteral("updateMixerCurrentModeAndOutput(%1,%2)").arg(mode).arg(deck);
    }
    void updateMixerDeck(int deck) override
    {
        // Logged before the callback runs, so that whatever the callback sets off stands later in
        // the list. The callback is optional, and calling an empty std::function would throw.
        calls << QStringLiteral("updateMixerDeck(%1)").arg(deck);
        if (onMixerDeck)
            onMixerDeck(deck);
    }
    void updateMicMonitor(bool on) override
    {
        calls << QStringLiteral("updateMicMonitor(%1)").arg(b(on));
        if (onMicMonitor)
            onMicMonitor(on);
    }
    bool getMicMonitor() override { return micMonitor; }
    void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int preset) override
    {
        calls << QStringLiteral("updateMicCoreData(%1,%2,%3)").arg(b(enable)).arg(int(type)).arg(preset);
    }
    void showWidgetsPage(int page) override { calls << QStringLiteral("showWidgetsPage(%1)").arg(page); }
    void updateWidgetProfile(QString id) override { calls << QStringLiteral("updateWidgetProfile(%1)").arg(id); }
    void updateMixerProfile(QString id) override { calls << QStringLiteral("updateMixerProfile(%1)").arg(id); }
    void switchKnobProfile(QString id) override { calls << QStringLiteral("switchKnobProfile(%1)").arg(id); }
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override { return knobProfiles; }
    void switchSettingPage(int page) override { calls << QStringLiteral("switchSettingPage(%1)").arg(page); }
    void updateObsState(bool connected, bool authenticated) override
    {
        calls << QStringLiteral("updateObsState(%1,%2)").arg(b(connected)).arg(b(authenticated));
    }
    // An unknown id gives -1, which keeps it apart from the valid position 0.
    int getFunctionKeyPosWithId(const QString& instanceId) override { return functionKeys.value(instanceId, -1); }
    void onFunctionKeyRender() override { calls << QStringLiteral("onFunctionKeyRender()"); }

    void updateDspProfile(const QString& id) override { calls << QStringLiteral("updateDspProfile(%1)").arg(id); }
    void updateSpotifyWarning(bool warn) override { calls << QStringLiteral("updateSpotifyWarning(%1)").arg(b(warn)); }
    void widgetStoreReceiveWidgets(const QJsonObject& result) override
    {
        calls << QStringLiteral("widgetStoreReceiveWidgets(%1)").arg(compact(result));
    }
    void enableWidgetStoreMainPage(bool enable) override
    {
        calls << QStringLiteral("enableWidgetStoreMainPage(%1)").arg(b(enable));
    }
    void showMask(bool show) override { calls << QStringLiteral("showMask(%1)").arg(b(show)); }
    void updatePackageInstallWindowIdAndTitle(const QString& packageId, const QString& title) override
    {
        // The two-argument form of arg() fills both places in one pass, so a "%2" inside the id is
        // not taken for a place marker.
        calls << QStringLiteral("updatePackageInstallWindowIdAndTitle(%1,%2)").arg(packageId, title);
    }
    void upgradingPackage(QString id, int percent) override
    {
        calls << QStringLiteral("upgradingPackage(%1,%2)").arg(id).arg(percent);
    }
    void needUpgradePackageId(QString id) override { calls << QStringLiteral("needUpgradePackageId(%1)").arg(id); }
    void showWidgetStoreUpgradeTip(bool show) override
    {
        calls << QStringLiteral("showWidgetStoreUpgradeTip(%1)").arg(b(show));
    }
    void cancelUpdatingPackageId(const QString& id) override
    {
        calls << QStringLiteral("cancelUpdatingPackageId(%1)").arg(id);
    }
    void hidePackageInstallWindow() override { calls << QStringLiteral("hidePackageInstallWindow()"); }
    void showAccountSettingDialog(int accountType) override
    {
        calls << QStringLiteral("showAccountSettingDialog(%1)").arg(accountType);
    }
};

// The application object. Device operations answer from its fields and are
// recorded; a subclass may forward them to a real device controller.
class Host : public QObject, public IRemoteHandlerHost
{
    Q_OBJECT
public:
    // Handed out by reference: what a handler writes to the mixer data lands here, where the test
    // can read it.
    AudioMixerData mixer;
    // This and the other neighbour pointers are not owned. The test sets them, keeps the objects
    // alive while handlers may use them, and may put one back to null to try the path without that
    // neighbour.
    IProfileTaskRunner* tasks = nullptr;
    RemoteCommandController* server = nullptr;
    CommonSettingController* settingsController = nullptr;
    IDspProfiles* dsp = nullptr;
    IRemoteHandlerUi* uiFacade = nullptr;

    // Also the outcome of the device calls: setHeadphoneSource returns it, and enableMonitor turns
    // it into 0 or -1.
    bool knob = false;
    bool led = false;
    KxDeviceType type = DEVICE_NONE;
    bool zd77Dealer = false;
    AudioMixer::MicCoreData micData;
    QMap<QString, QStringList> twitch;
    QStringList recording;
    QStringList streaming;

    QStringList calls;
    // Filled by both forms of eventReceived. What goes through raiseEvent is kept apart, in
    // raised.
    QList<QPair<int, QVariant>> events;

    // Connections and single-shot timers that take this object as their context end when the host
    // is destroyed.
    QObject* context() override { return this; }
    AudioMixerData& audioMixerData() override { return mixer; }
    IProfileTaskRunner* profileTasks() override { return tasks; }
    RemoteCommandController* commandServer() override { return server; }
    CommonSettingController* settings() override { return settingsController; }
    IDspProfiles* dspProfiles() override { return dsp; }
    IRemoteHandlerUi* ui() override { return uiFacade; }

    bool hasKnobInterface() override { return knob; }
    bool hasLedInterface() override { return led; }
    KxDeviceType getDeviceType() override { return type; }
    bool setHeadphoneSource(int mix) override
    {
        // Logged whether or not the knob interface is there, so an attempt without a device can be
        // seen as well.
        calls << QStringLiteral("setHeadphoneSource(%1)").arg(mix);
        return knob;
    }
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node) override
    {
        // Lists the monitor value of each knob in order: two knobs with 1 and 0 give
        // "enableMonitor(1,0)".
        QStringList monitors;
        for (const auto& k : node.knobs)
            monitors << QString::number(int(k.monitor));
        calls << QStringLiteral("enableMonitor(%1)").arg(monitors.join(','));
        return knob ? 0 : -1;
    }
    bool startZd77PluginMutingWorkaround() override
    {
        calls << QStringLiteral("startZd77PluginMutingWorkaround()");
        return zd77Dealer;
    }
    void eventReceived(int eventId, const QVariant& value) override { events.append({eventId, value}); }
    AudioMixer::MicCoreData getMicEffectData(const QString& id) override
    {
        // The same data is returned whatever id is asked for; the id shows only in the log.
        calls << QStringLiteral("getMicEffectData(%1)").arg(id);
        return micData;
    }
    void runInteractiveLed() override
    {
        // Writes down both lists as they stand at this moment, so a test can tell whether they
        // were updated before the call. With a and b recording and nothing streaming the entry is
        // "runInteractiveLed(a,b|)".
        calls << QStringLiteral("runInteractiveLed(%1|%2)").arg(recording.join(','), streaming.join(','));
    }
    QStringList recordingApps() override { return recording; }
    void addRecordingApp(const QString& name) override
    {
        // Keeps a name at most once, in the order first added; adding it again changes nothing,
        // and one removal is enough.
        if (!recording.contains(name))
            recording << name;
    }
    void removeRecordingApp(const QString& name) override { recording.removeAll(name); }
    QStringList streamingApps() override { return streaming; }
    void addStreamingApp(const QString& name) override
    {
        if (!streaming.contains(name))
            streaming << name;
    }
    void removeStreamingApp(const QString& name) override { streaming.removeAll(name); }
    QMap<QString, QStringList> twitchAccounts() override { return twitch; }

    // Deferred handlers, routines, observers and import completion: recorded
    // into `calls`; answers from the fields below.
    QString hotkeyProfileId;
    // By user name: the account id, then the access token. The token may be left out; the YouTube
    // test then expects an empty accessToken. QMap goes through its keys in order, which puts
    // "Amy" before "zed".
    QMap<QString, QStringList> youtube;
    bool autoInstalling = false;
    QStringList autoQueue;
    // The result of both initPluginCategory and refreshWhenPackageInstalled; set it to false to
    // follow the path where they fail.
    bool dealer = true;
    IMultiActionSteps* multiAction = nullptr;
    ISoundController* sound = nullptr;
    ICloudAccountRequests* cloud = nullptr;
    ISystemInfoCollection* systemInformation = nullptr;
    IWidgetStoreInstaller* store = nullptr;
    QList<QPair<int, QVariant>> raised;
    QStringList support; // the categories that may run as steps
    QList<QPair<QString, QMap<QString, QString>>> analytics;

    QString getHotkeyProfileId() override { return hotkeyProfileId; }
    void notifyPackageSupportListChange(const QString& pluginId) override
    {
        calls << QStringLiteral("notifyPackageSupportListChange(%1)").arg(pluginId);
    }
    QStringList supportCategories() override { return support; }
    void refreshUnsupportedWidgets(const QString& packageId) override
    {
        calls << QStringLiteral("refreshUnsupportedWidgets(%1)").arg(packageId);
    }
    void showMultiActionEditor(const QString& id) override
    {
        calls << QStringLiteral("showMultiActionEditor(%1)").arg(id);
    }
    void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) override
    {
        // Kept as name and parameters, apart from calls, so that a test can look at single
        // parameters.
        analytics.append({name, params});
    }
    void raiseEvent(int eventId, const QVariant& value) override { raised.append({eventId, value}); }
    void closeDevice() override { calls << QStringLiteral("closeDevice()"); }
    void exitEventLoop(int code) override { calls << QStringLiteral("exitEventLoop(%1)").arg(code); }
    void turnOffPanel() override { calls << QStringLiteral("turnOffPanel()"); }
    bool isAutoInstalling() override { return autoInstalling; }
    void setAutoInstalling(bool running) override
    {
        // Each request is logged, even one that does not change the state; isAutoInstalling() then
        // answers with the new value.
        calls << QStringLiteral("setAutoInstalling(%1)").arg(b(running));
        autoInstalling = running;
    }
    // Returned by value, so a caller walking through the list is not disturbed when the queue is
    // shortened or cleared meanwhile.
    QStringList autoInstallQueue() override { return autoQueue; }
    void clearAutoInstallQueue() override { autoQueue.clear(); }
    void updateAutoInstallingProgress() override
    {
        calls << QStringLiteral("updateAutoInstallingProgress()");
        // Takes the front package off the queue while an automatic installation runs: p.1, p.2
        // becomes p.2, then empty, and a third call only logs. The test for an empty queue is
        // needed because removeFirst() must not be called on an empty list.
        if (autoInstalling && !autoQueue.isEmpty())
            autoQueue.removeFirst();
    }
    bool initPluginCategory() override
    {
        calls << QStringLiteral("initPluginCategory()");
        return dealer;
    }
    bool refreshWhenPackageInstalled() override
    {
        calls << QStringLiteral("refreshWhenPackageInstalled()");
        return dealer;
    }
    QMap<QString, QStringList> youtubeAccounts() override { return youtube; }
    IMultiActionSteps* multiActionSteps() override { return multiAction; }
    ISoundController* soundController() override { return sound; }
    ICloudAccountRequests* cloudAccount() override { return cloud; }
    ISystemInfoCollection* systemInfo() override { return systemInformation; }
    IWidgetStoreInstaller* widgetStore() override { return store; }

public slots:
    // The device interface's bus events, connected by name as to the hub.
    void eventReceived(QObject*, int eventId, const QVariant& data) { eventReceived(eventId, data); }
};

} // namespace HandlerTest
