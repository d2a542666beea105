#pragma once
// The transport to Streamlabs Desktop's remote-control API: the raw WebSocket
// transport of a SockJS server on the local machine. The socket opens the
// server's fixed WebSocket path, sends each JSON object as a SockJS client
// frame (a JSON array holding the object's compact JSON text) and unwraps the
// server's message frames ("a" followed by a JSON array of such texts) into
// JSON objects, one signal per message, in order. It knows nothing of JSON-RPC
// or of authentication; every frame that is not a message frame (the open
// frame "o", heartbeats "h", close frames "c[...]") goes to the owner
// unchanged.
//
// Built into the Streamlabs plug-in library; its package object
// (StreamlabsDll) owns the service that owns the socket.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtNetwork/QAbstractSocket>

class QWebSocket;

class SockJsSocket : public QObject
{
    Q_OBJECT
public:
    // Longest time one connection attempt may take before it is aborted
    // (scaled by OrvClock). It counts the time the link had: the guard
    // ticks every kGuardTickMs and a tick adds at most two ticks' time, so
    // a stretch in which the thread was busy elsewhere (the program's start
    // on a loaded machine) does not eat into it.
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kGuardTickMs = 250;
    // The server's WebSocket path under the port: server number and session
    // word are fixed.
    static constexpr char kPathFormat[] = "ws://%1:%2/api/087/orvcvorv/websocket";

    explicit SockJsSocket(QObject* parent = nullptr);
    ~SockJsSocket() override;

    // Starts one attempt at host:port and its guard timer.
    void open(const QString& host, int port);
    // Closes an open connection normally (code 1000); otherwise nothing.
    void close();
    // Ends an attempt that is not open yet (and an open connection) at once.
    void abort();
    // True while the connection is open.
    bool isValid() const;

    // Sends text as one WebSocket text message, unchanged.
    void sendTextMessage(const QString& message);
    // Sends json as one SockJS client frame.
    void sendJsonMessage(const QJsonObject& json);

    // The SockJS client frame of json: ["<compact JSON text of json>"],
    // with the text escaped as a JSON string.
    static QString wrapFrame(const QJsonObject& json);
    // True when frame is a message frame ("a[" ...); messages then holds the
    // elements that are strings holding a JSON object, in order (a frame
    // that does not parse, or elements of another kind, add nothing).
    static bool unwrapFrame(const QString& frame, QList<QJsonObject>& messages);

signals:
    void connected();
    void disconnected();
    // Every frame that is not a message frame, as it arrived.
    void textMessageReceived(const QString& message);
    // One message of a message frame.
    void jsonMessageReceived(const QJsonObject& json);

private slots:
    void onMessageReceived(const QString& message);

private:
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();

    QWebSocket* m_socket = nullptr;
    QTimer m_connectTimer;  // the guard's tick while an attempt is not open
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceOpen;
    qint64 m_linkMs = 0;  // the attempt's time so far, as the guard counts it
    // From open() until disconnected() is emitted for that attempt, so that
    // a failed attempt reports its end exactly once.
    bool m_attempt = false;
};
