#pragma once
// The loopback receiver of the Spotify login: a small HTTP/1.1 responder on
// 127.0.0.1 that takes the browser's last request of a login, hands its
// request target (e.g. "/?code=abc&state=...") to the Web API client through
// urlChanged (a direct call, before the reply is written) and answers with
// the page ":/Spotify/success.html".
//
// It listens only while a login is pending, on a port the system chooses:
// the Web API client's authorisation step (later work) calls startListening
// and stops it once the code is taken or the login ends. One per process
// (getInstance).

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

class OrvHttpServer : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<OrvHttpServer> getInstance();

    explicit OrvHttpServer(QObject* parent = nullptr);
    ~OrvHttpServer() override;

    // Listens on 127.0.0.1 at a system-chosen port (again after a stop, on a
    // new port); true when listening. Already listening: keeps the port.
    bool startListening();
    // Stops taking connections; pages already being sent go on.
    void stopListening();
    bool isListening() const;
    // 0 while not listening.
    quint16 serverPort() const;

    int connectionCount() const { return m_connectionCount; }

    // The request target of the first line of what the browser sent (its
    // second blank-separated part); nothing for fewer than two parts.
    static std::optional<QString> requestTarget(const QByteArray& bytes);

    // The reply page: the resource, or the fallback literal when it is
    // missing or unreadable.
    static QString replyBody();
    // The whole reply for `body`, as written to the browser.
    static QByteArray replyFor(const QString& body);

signals:
    void urlChanged(const QString& target);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    int m_connectionCount = 0;
};
