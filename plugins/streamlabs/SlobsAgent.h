#pragma once
// The Streamlabs actions' client of the application's local command server,
// and the one definition of the messages between those actions and the
// Streamlabs service: the names of the service's tasks and pushes, the task
// messages the agent sends, the writers and readers of the pushes, and the
// LED commands the service hands to the application.
//
// Each Streamlabs action holds one agent with its own connection (opened with
// the command server's run secret); the agent hands every incoming message to
// the handler registered for its "task". It never queues, retries or
// reconnects. The Streamlabs service uses only the static writers and
// builders. Each Streamlabs action (actions/) holds an agent of its own.

#include "StreamlabsApi.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class KxCommandServerOutbox;
class QWebSocket;

namespace SlobsAgentPrivate {

inline const QString kQueryAuthState = QStringLiteral("queryAuthState");
inline const QString kQueryAuthStateResult = QStringLiteral("onStreamlabsAuthResult");
inline const QString kRefreshModel = QStringLiteral("refreshModel");
inline const QString kQueryStreamingStatus = QStringLiteral("queryStreamingStatus");
inline const QString kQueryStreamingStatusResult = QStringLiteral("onQueryStreamingStatus");
inline const QString kQueryRecordingStatus = QStringLiteral("queryRecordingStatus");
inline const QString kQueryRecordingStatusResult = QStringLiteral("onQueryRecordingStatus");
inline const QString kToggleStreamingStatus = QStringLiteral("toggleStreamingStatus");
inline const QString kToggleRecordingStatus = QStringLiteral("toggleRecordingStatus");
inline const QString kRefreshScenes = QStringLiteral("refreshScenes");
inline const QString kQueryScenes = QStringLiteral("queryScenes");
inline const QString kQueryScenesResult = QStringLiteral("onQueryScenes");
inline const QString kSetActiveScene = QStringLiteral("setActiveScene");
inline const QString kSetSourceVisibility = QStringLiteral("setSourceVisible");
inline const QString kRefreshCollections = QStringLiteral("refreshCollections");
inline const QString kQueryCollections = QStringLiteral("queryCollections");
inline const QString kQueryCollectionsResult = QStringLiteral("onQueryCollections");
inline const QString kRefreshAudioList = QStringLiteral("refreshAudioList");
inline const QString kQueryAudioList = QStringLiteral("queryAudioList");
inline const QString kQueryAudioListResult = QStringLiteral("onQueryAudioList");
inline const QString kSetAudioMute = QStringLiteral("setAudioMute");
// Between an action and its property view only; never sent to the service.
inline const QString kCcSetWidgetSettings = QStringLiteral("setWidgetSettings");
inline const QString kCcGetWidgetSettings = QStringLiteral("getWidgetSettings");

// The application name of the Streamlabs LED commands.
inline const QString kLedAppName = QStringLiteral("SLOBS");

} // namespace SlobsAgentPrivate

class SlobsAgent : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject&)>;

    explicit SlobsAgent(QObject* parent = nullptr);
    ~SlobsAgent() override;

    // Opens url (the command server, "ws://127.0.0.1:<port>") with the run
    // secret and, in a plug-in library, the library's name and token from
    // KxVantorProxy in the handshake. Once per agent.
    void connectRcc(const QString& url);
    // Drops the handlers and the connection for good.
    void disconnectRcc();
    // Replaces a handler stored under the same task name.
    void addRccEventHandler(const QString& task, Handler handler);
    // One compact JSON text frame; not queued.
    void sendRccEvent(const QJsonObject& object);
    void subscribe(const QString& subject, const QString& id, const QString& category);
    void subscribe(const QStringList& subjects, const QString& id, const QString& category);

    // Tasks of the Streamlabs service.
    void queryAuthState();
    void refreshModel();
    void queryStreamingStatus();
    void queryRecordingStatus();
    void toggleStreaming();
    void toggleRecording();
    void refreshScenes();
    void queryScenes();
    void setActiveScene(const QString& sceneId);
    void setSourceVisible(const StreamlabsApiPrivate::Source& source, bool visible);
    void setAudioMute(const QString& sourceId, bool muted);
    void refreshCollections();
    void queryCollections();
    void refreshAudioList(const QString& sceneId);
    void queryAudioList();
    // Asks the application to show its settings on the Streamlabs page (7).
    void showSettingsLogin();

    // Writers of the service's pushes. The auth state carries whether the
    // service is authorised on its present connection, whether a token and a
    // port are stored ("configured") and the port; never the token.
    static QJsonObject toAuthState(bool authorized, bool configured, int port);
    static QJsonObject toStreamingStatus(const QString& status);
    static QJsonObject toRecordingStatus(const QString& status);
    static QJsonObject toSceneList(const QList<StreamlabsApiPrivate::Scene>& scenes, const QString& activeId);
    static QJsonObject toCollectionList(const QList<StreamlabsApiPrivate::CollectionSchema>& collections);
    static QJsonObject toAudioList(const QList<StreamlabsApiPrivate::AudioSource>& sources);

    // Readers: a message of another task (or none) leaves every out-parameter
    // as it was. Missing strings read empty, bools false, the port -1.
    static void fromAuthState(const QJsonObject& object, bool& authorized, bool& configured, int& port);
    static void fromStreamingStatus(const QJsonObject& object, QString& status);
    static void fromRecordingStatus(const QJsonObject& object, QString& status);
    static void fromSceneList(const QJsonObject& object, QList<StreamlabsApiPrivate::Scene>& scenes, QString& activeId);
    static void fromCollectionList(const QJsonObject& object, QList<StreamlabsApiPrivate::CollectionSchema>& collections);
    static void fromAudioList(const QJsonObject& object, QList<StreamlabsApiPrivate::AudioSource>& sources);

    // The LED commands: "STREAM" lit for "live" and "starting", "RECORD" for
    // "recording" (case-sensitive).
    static QJsonObject setStreamingLed(const QString& status);
    static QJsonObject setRecordingLed(const QString& status);

    // Hands one text frame to the handler of its "task", as the socket does
    // with each frame it receives.
    void onTextMessage(const QString& text);

signals:
    void connected();
    void disconnected();

private:
    void sendServiceTask(const QString& event, const QJsonObject& keys = QJsonObject());

    QWebSocket* m_socket = nullptr;
    KxCommandServerOutbox* m_outbox = nullptr; // child; what waits for the connection
    QMap<QString, Handler> m_handlers;
};
