#pragma once
// A loopback stand-in for Streamlabs Desktop's remote-control endpoint: a
// SockJS server's raw WebSocket transport on 127.0.0.1 at a free port, at the
// one path Streamlabs Desktop serves ("/api/087/orvcvorv/websocket"; any other
// path is closed). It greets each connection with the open frame "o", decodes
// client frames as a SockJS server does (a JSON array of strings, each a
// JSON-RPC request) and records every request and every frame it cannot
// decode; it answers the auth request (the right token with true, a wrong one
// with false or a JSON-RPC error, as the test chooses), the queries from the
// state the test sets, the subscriptions (a resource id each, events are then
// sent by that id) and the scene-collection schema (a promise: a subscription
// result, then an event with the data). Toggles, scene switches, visibility
// and mute requests are answered with true and recorded.
//
// Tests can also send raw frames (heartbeats, close frames, several messages
// in one frame, broken frames), refuse connections before the handshake, hang
// an attempt, and drop the open connections. Each connection attempt is
// logged with the time of the fake's own clock.

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

class FakeStreamlabsDesktop : public QObject
{
    Q_OBJECT
public:
    static const QString kPath;

    struct Request
    {
        QJsonValue id;
        QString method;
        QString resource;
        QJsonArray args;
    };

    // How connection attempts are met.
    enum class Admission {
        Accept, // the handshake is answered
        Refuse, // the TCP connection is closed before the handshake
        Hang,   // the TCP connection stays open and nothing is answered
    };
    // The answer to an auth request with a wrong token.
    enum class WrongToken { False, Error };

    explicit FakeStreamlabsDesktop(QObject* parent = nullptr);
    ~FakeStreamlabsDesktop() override;

    bool listen();
    quint16 port() const;

    void setToken(const QString& token) { m_token = token; }
    void setWrongTokenAnswer(WrongToken answer) { m_wrongToken = answer; }
    void setAdmission(Admission admission) { m_admission = admission; }

    // State the queries answer with.
    void setModel(const QString& streamingStatus, const QString& recordingStatus);
    void setActiveSceneId(const QString& id) { m_activeSceneId = id; }
    void setScenes(const QJsonArray& scenes) { m_scenes = scenes; }
    void setAudioSources(const QJsonArray& sources) { m_audioSources = sources; }
    void setSceneAudioSources(const QString& sceneId, const QJsonArray& sources) { m_sceneAudio.insert(sceneId, sources); }
    void setCollections(const QJsonArray& collections) { m_collections = collections; }

    // The resource id of the subscription to resource.method, empty while
    // the client has not subscribed.
    QString resourceIdOf(const QString& method) const { return m_subscriptions.value(method); }
    // Sends the event of a subscription (by its method name) with data;
    // false when the client has not subscribed to it.
    bool sendEvent(const QString& method, const QJsonValue& data);
    // Sends an event for any resource id.
    void sendEventFor(const QString& resourceId, const QJsonValue& data);
    // Sends messages in one SockJS message frame.
    void sendMessages(const QList<QJsonObject>& messages);
    // Sends a raw frame as it stands.
    void sendFrame(const QString& frame);
    // Aborts every open connection.
    void dropConnections();
    int openConnections() const { return int(m_clients.size()); }

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsOf(const QString& method) const;
    QStringList undecodableFrames() const { return m_undecodable; }
    // The fake's clock (ms since construction) at each connection attempt.
    QList<qint64> attempts() const { return m_attempts; }
    // The fake's clock now.
    qint64 now() const { return m_clock.elapsed(); }
    // The paths of the handshakes that reached the WebSocket server.
    QStringList paths() const { return m_paths; }
    void clearRecords();

signals:
    void attempted();
    void clientConnected();
    void requestReceived(const FakeStreamlabsDesktop::Request& request);

private:
    void onTcpConnection();
    void onWebSocket();
    void onFrame(QWebSocket* client, const QString& frame);
    void answer(QWebSocket* client, const QJsonObject& request);
    void reply(QWebSocket* client, const QJsonValue& id, const QJsonValue& result);
    void replyError(QWebSocket* client, const QJsonValue& id, int code, const QString& message);
    void send(QWebSocket* client, const QList<QJsonObject>& messages);

    QTcpServer* m_tcp = nullptr;
    QWebSocketServer* m_ws = nullptr;
    QList<QWebSocket*> m_clients;
    QList<QTcpSocket*> m_hanging;
    QElapsedTimer m_clock;

    QString m_token;
    WrongToken m_wrongToken = WrongToken::False;
    Admission m_admission = Admission::Accept;
    QString m_streamingStatus = QStringLiteral("offline");
    QString m_recordingStatus = QStringLiteral("offline");
    QString m_activeSceneId;
    QJsonArray m_scenes;
    QJsonArray m_audioSources;
    QHash<QString, QJsonArray> m_sceneAudio;
    QJsonArray m_collections;
    QMap<QString, QString> m_subscriptions; // method -> resource id
    int m_promises = 0;

    QList<Request> m_requests;
    QStringList m_undecodable;
    QList<qint64> m_attempts;
    QStringList m_paths;
};
