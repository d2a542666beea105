#pragma once
// The application's local command server: a WebSocket server on 127.0.0.1
// through which built-in actions, plug-in actions and plug-in services send
// commands to the application, subscribe to subjects and receive pushes.
//
// Requests are routed by their "task": names in the forwarded set go to the
// application's dispatcher (eventDidDispatch); then handlers registered by
// plug-in libraries; then the server's own handlers; anything else is echoed.
//
// Only clients of this application run may talk to it: connections whose
// handshake carries any Origin are refused, and a client must present the
// per-run secret in the handshake (see KxCommandServerAccess). Frames and
// messages are limited in size (kMaxIncomingMessageBytes).
//
// Once the application quits (setQuitting), nothing a client asks acts: every
// request, of whatever kind, is answered at once with kQuittingError, a
// connection opened meanwhile is closed as soon as it is accepted, and no
// library's own message (sendOwnedSubjectMessage: its service's tokens and
// accounts) is handed on.

#include "KxInterfaceRcc.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <atomic>
#include <functional>

class QWebSocket;
class QWebSocketServer;
class IRemoteCommandSettings;
class IRemoteCommandDispatcher;

struct RemoteClient
{
    QWebSocket* socket = nullptr;
    QStringList subjects;
    // The plug-in library this client proved to belong to (library name and
    // matching library token in its handshake); empty otherwise.
    QString library;
};

class RemoteCommandController : public KxInterfaceRcc
{
    Q_OBJECT
public:
    using ExternalTaskHandler = KxInterfaceRcc::ExternalTaskHandler;
    using InternalTaskHandler = std::function<void(QWebSocket& client, const QJsonObject& in, QJsonObject& out)>;

    // Largest frame and message a client may send (a whole profile with its
    // pictures fits many times over); a larger one closes its connection.
    static constexpr quint64 kMaxIncomingMessageBytes = 16 * 1024 * 1024;

    // settings: attributes and Spotify fields (may be null: nothing is
    // published or stored). secret: what clients must present; empty means
    // the process's RemoteRunSecret.
    explicit RemoteCommandController(QObject* parent = nullptr,
                                     IRemoteCommandSettings* settings = nullptr,
                                     const QByteArray& secret = QByteArray());
    ~RemoteCommandController() override;

    // The error of every request answered while the application quits.
    static constexpr const char* kQuittingError = "The application is quitting";
    // From now on (true) every request is refused and every new connection
    // closed; false serves again (an application object whose loop runs
    // again).
    void setQuitting(bool quitting);
    bool isQuitting() const { return m_quitting.load(); }

    // Publishes the listening port (and, for the application's own delegates,
    // port and secret in KxVantorProxy). False when the server is not listening.
    bool init();
    quint16 listeningPort() const;
    // The connected clients with their subjects, in connection order.
    const QList<RemoteClient>& clients() const { return m_clients; }

    // Connects eventDidDispatch to dispatcher, which must outlive the server
    // or be detached with the returned connection.
    QMetaObject::Connection attachDispatcher(IRemoteCommandDispatcher* dispatcher);

    // One text frame of a connected client, as it arrived: parsed, then
    // routed by processTask. A frame that is not a JSON object is logged and
    // dropped.
    void onTextMessageReceived(QWebSocket* socket, const QString& message);
    void processTask(QWebSocket& client, const QJsonObject& message);
    bool subscribeSubjects(QWebSocket& client, const QJsonObject& request);
    // Keeps params; with push, sends them to the subscribers of the mixer
    // parameters (on the server's thread, as sendSubjectMessage does).
    void setMixerParams(const QJsonObject& params, bool push);
    // The mixer parameters last set.
    QJsonObject mixerParams() const;

    // KxInterfaceRcc. May be called from any thread: the frames go out on
    // the server's thread.
    void sendSubjectMessage(const QString& subject, const QJsonObject& message) override;
    // Sends message only to the subscribers of subject that are bound to
    // library (see RemoteClient::library): messages that carry a library's
    // credentials go to that library alone; nothing while quitting. Any
    // thread, like sendSubjectMessage.
    void sendOwnedSubjectMessage(const QString& library, const QString& subject, const QJsonObject& message);
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override;
    void removeExternalTaskHandler(const QString& task) override;
    void dispatchEvent(const QJsonObject& message) override;
    void executeEvent(const QJsonObject& request, QJsonObject& reply) override;

signals:
    void eventDidDispatch(QWebSocket* client, const QJsonObject& message);

private:
    void initInternalHandlers();
    void onNewConnection();
    void onClientDisconnected(QWebSocket* socket);
    bool admit(QWebSocket* socket) const;
    // The library a client's handshake proves it belongs to, or empty.
    QString boundLibrary(QWebSocket* socket) const;
    static void sendObject(QWebSocket& socket, const QJsonObject& message);

    QWebSocketServer* m_server = nullptr;
    QList<RemoteClient> m_clients;
    QSet<QString> m_forwardedTasks;
    mutable QMutex m_mixerParamsMutex; // guards m_mixerParams (set from any thread)
    QJsonObject m_mixerParams;
    QMap<QString, ExternalTaskHandler> m_externalHandlers;
    QMap<QString, InternalTaskHandler> m_internalHandlers;

    IRemoteCommandSettings* m_settings = nullptr;
    QByteArray m_secret;
    std::atomic<bool> m_quitting{false}; // set on the server's thread, read where a request comes
};
