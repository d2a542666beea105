#pragma once
// Loopback WebSocket server to which the page scripts of the hidden chat and
// channel pages report what they read. Each chat session is a session id (the
// address of the page) and a receiver object; a report for a session reaches
// every receiver registered under its id through the receiver's invokable
// updateChatboxContent(const QJsonValue&).
//
// The server only listens on 127.0.0.1, refuses handshakes from web pages other
// than the session pages themselves, and delivers a report only when it names a
// session by the session's token (sessionToken()), which the plug-in hands to
// the page script in place of the session id.
//
// The same object keeps the address-to-file cache of chat images; the cached
// files that lie in the chat-image folder are removed when the object is
// destroyed (nothing outside it ever is).

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <functional>

class QWebSocket;
class QWebSocketServer;

class ChatboxSessionManager : public QObject
{
    Q_OBJECT
public:
    struct ChatboxSession
    {
        QString id;
        QPointer<QObject> receiver;  // owned from joinSession() to leaveSession()
        int tag = 0;
    };

    // The instance of this library; created (and listening) at the first call,
    // destroyed when the application object goes away.
    static ChatboxSessionManager* getInstance();
    // Destroys the instance now and withdraws its clean-up from the
    // application object: a plug-in library calls it before it is unloaded,
    // so that no clean-up routine points into unloaded code. Nothing without
    // an instance.
    static void releaseInstance();

    // Largest frame and message a page script may send (a batch of chat lines
    // is a few kilobytes); a larger one closes its connection.
    static constexpr quint64 kMaxIncomingMessageBytes = 4 * 1024 * 1024;

    // A separate server; getInstance() is the normal way in.
    explicit ChatboxSessionManager(QObject* parent = nullptr);
    ~ChatboxSessionManager() override;

    // The listening port, 0 when listening failed.
    quint16 getListeningPort() const;

    // Registers receiver under id; false when receiver is null or already
    // registered (under any id). The session takes ownership of receiver.
    bool joinSession(QObject* receiver, const QString& id, int tag);
    // Removes the first session with this id and deletes its receiver.
    void leaveSession(const QString& id);
    // The token a page must give as "id" in its reports for this session id;
    // empty when no session has the id. Sessions of one id share one token.
    QString sessionToken(const QString& id) const;

    bool isUrlExisted(const QUrl& url) const;
    bool insertUrlAndFilename(const QUrl& url, const QString& fileName);
    QString urlToFilename(const QUrl& url) const;

    int connectedClientCount() const { return int(m_clients.size()); }

private:
    void initEventHandlers();
    void onNewConnection();
    void onDisconnected(QWebSocket* socket);
    void onTextMessage(const QString& message);
    void onUpdateContent(const QJsonObject& params);
    bool isOriginAllowed(const QString& origin) const;

    QWebSocketServer* m_server = nullptr;
    QList<ChatboxSession> m_sessions;
    QList<QWebSocket*> m_clients;
    QMap<QUrl, QString> m_assetCache;
    QHash<QString, QString> m_tokens;  // session id -> token
    QMap<QString, std::function<void(const QJsonObject&)>> m_methods;
};
