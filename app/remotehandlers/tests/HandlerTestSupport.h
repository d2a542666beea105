#pragma once
// The command handlers' neighbours for tests: a real command server on
// 127.0.0.1 with clients that present the run secret (and, for some, a
// library token), a dispatcher that looks names up in the handler map as the
// application object does, a host that records what the handlers ask of the
// application object, a recording UI facade and the real profile controller
// recording the tasks it runs.

#include "profiles/dsp/IDspProfiles.h"
#include "profiles/profileservices/KxProfileController.h"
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

constexpr int kWaitMs = 5000;
inline const QByteArray kSecret = "handler-test-run-secret";

inline QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline QString b(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

inline QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A client of the command server that records every frame it receives.
class Client : public QObject
{
    Q_OBJECT
public:
    Client()
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& f) { frames << f; });
    }

    bool open(quint16 port, const QString& library = QString(), const QByteArray& token = QByteArray())
    {
        socket.open(KxCommandServerAccess::makeRequest(port, kSecret, library, token));
        return QTest::qWaitFor([this] { return !frames.isEmpty(); }, kWaitMs) && take().size() == 1;
    }
    void send(const QJsonObject& o) { socket.sendTextMessage(compact(o)); }
    bool subscribe(const QString& subject)
    {
        send({{"task", "remote.command.subscribe.subject"}, {"subject", subject}});
        return sync() && take().size() == 1;
    }
    // Everything the server sent before the echo of an unknown name has
    // arrived when the echo does.
    bool sync()
    {
        const QString marker = QStringLiteral("sync.%1").arg(++m_sync);
        send({{"task", marker}});
        const QString echo = compact({{"task", marker}});
        return QTest::qWaitFor([&] { return frames.contains(echo); }, kWaitMs);
    }
    // Frames since the last take, without sync echoes.
    QStringList take()
    {
        QStringList out;
        for (const QString& f : std::as_const(frames))
            if (!f.startsWith(QLatin1String("{\"task\":\"sync.")))
                out << f;
        frames.clear();
        return out;
    }

    QWebSocket socket;
    QStringList frames;

private:
    int m_sync = 0;
};

// Dispatch of one forwarded message over the handler map, as the
// application object does it.
class Dispatcher : public IRemoteCommandDispatcher
{
public:
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        const QString name = message.value("task").toString();
        QJsonObject reply{{"task", name}};
        const auto it = handlers.constFind(name);
        if (it == handlers.constEnd()) {
            unsupported << name;
            return;
        }
        if ((*it)(message, reply) && client)
            client->sendTextMessage(compact(reply));
    }
    RemoteHandlerMap handlers;
    QStringList unsupported;
};

// The real profile controller, recording every task it runs.
class RecordingProfiles : public KxProfileController
{
public:
    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        tasks << task;
        KxProfileController::executeTask(task, result);
    }
    // The tasks whose name starts with prefix.
    QList<QJsonObject> named(const QString& prefix) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& t : tasks)
            if (t.value("task").toString().startsWith(prefix))
                out << t;
        return out;
    }
    QList<QJsonObject> tasks;
};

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
        QStringList muted;
        for (const auto& c : table.channelStates)
            muted << QStringLiteral("%1%2").arg(int(c.mix0Muted)).arg(int(c.mix1Muted));
        calls << QStringLiteral("updateAudioRoutingData(%1)").arg(muted.join(' '));
    }
    AudioMixer::PluginAudioMixerNode getMixerData(int mix) override
    {
        calls << QStringLiteral("getMixerData(%1)").arg(mix);
        return mixerData.value(mix);
    }
    void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> list) override
    {
        calls << QStringLiteral("setupMixerProfileContent(%1)").arg(list.size());
    }
    void updateMixerCurrentModeAndOutput(int mode, int deck) override
    {
        calls << QStringLiteral("updateMixerCurrentModeAndOutput(%1,%2)").arg(mode).arg(deck);
    }
    void updateMixerDeck(int deck) override
    {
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
    void switchWidgetsPage(int page) override { calls << QStringLiteral("switchWidgetsPage(%1)").arg(page); }
    void updateWidgetProfile(QString id) override { calls << QStringLiteral("updateWidgetProfile(%1)").arg(id); }
    void updateMixerProfile(QString id) override { calls << QStringLiteral("updateMixerProfile(%1)").arg(id); }
    void switchKnobProfile(QString id) override { calls << QStringLiteral("switchKnobProfile(%1)").arg(id); }
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override { return knobProfiles; }
    void switchSettingPage(int page) override { calls << QStringLiteral("switchSettingPage(%1)").arg(page); }
    void updateObsState(bool connected, bool authenticated) override
    {
        calls << QStringLiteral("updateObsState(%1,%2)").arg(b(connected)).arg(b(authenticated));
    }
    int getFunctionKeyPosWithId(const QString& instanceId) override { return functionKeys.value(instanceId, -1); }
    void onFunctionKeyRender() override { calls << QStringLiteral("onFunctionKeyRender()"); }
};

// The application object. Device operations answer from its fields and are
// recorded; a subclass may forward them to a real device controller.
class Host : public QObject, public IRemoteHandlerHost
{
    Q_OBJECT
public:
    AudioMixerData mixer;
    IProfileTaskRunner* tasks = nullptr;
    RemoteCommandController* server = nullptr;
    CommonSettingController* settingsController = nullptr;
    IDspProfiles* dsp = nullptr;
    IRemoteHandlerUi* uiFacade = nullptr;

    bool knob = false;
    bool led = false;
    KxDeviceType type = DEVICE_NONE;
    bool zd77Dealer = false;
    AudioMixer::MicCoreData micData;
    QMap<QString, QStringList> twitch;
    QStringList recording;
    QStringList streaming;

    QStringList calls;
    QList<QPair<int, QVariant>> events;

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
        calls << QStringLiteral("setHeadphoneSource(%1)").arg(mix);
        return knob;
    }
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node) override
    {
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
        calls << QStringLiteral("getMicEffectData(%1)").arg(id);
        return micData;
    }
    void runInteractiveLed() override
    {
        calls << QStringLiteral("runInteractiveLed(%1|%2)").arg(recording.join(','), streaming.join(','));
    }
    QStringList recordingApps() override { return recording; }
    void addRecordingApp(const QString& name) override
    {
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

public slots:
    // The device interface's bus events, connected by name as to the hub.
    void eventReceived(QObject*, int eventId, const QVariant& data) { eventReceived(eventId, data); }
};

} // namespace HandlerTest
