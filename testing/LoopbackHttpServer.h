#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests that need a real web service:
// fixed routes with status, headers and body, redirects, delays, replies that
// never come or come when the test releases them, bodies cut off mid-way, and
// a log of the requests it received.
// Every reply closes its connection ("Connection: close").
//
// A reply hook (setHandler) picks the reply of each request before the fixed
// routes, for fakes that answer by what a request carries. Each recorded
// request carries its arrival time on the server's own monotonic clock.
//
// listenTls() makes it an https server with one of the certificates of
// testing/tls; trustTestCertificate() makes the process trust the "trusted"
// one, never the "untrusted" one.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <QtCore/QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        QList<QPair<QByteArray, QByteArray>> headers;  // extra response headers
        QByteArray location;        // Location header (redirects)
        int delayMs = 0;            // wait before answering
        qint64 cutAfterBytes = -1;  // send this much of the body, then drop the connection
        qint64 stallAfterBytes = -1;  // send this much of the body, then keep the connection silent
        bool hang = false;          // never answer
        bool held = false;          // answered (with this route) only when released (releaseHeld)
        bool omitContentLength = false;  // body ends when the connection closes
        qint64 chunkBytes = -1;     // send the body in parts of this size ...
        int chunkDelayMs = 0;       // ... this far apart
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QList<QPair<QByteArray, QByteArray>> headerList;  // as sent: names as written, in order
        QByteArray body;
        qint64 arrivedMs = 0;  // on elapsedMs()'s clock
    };

    // Picks the reply of a request; no value leaves it to the fixed routes.
    using Handler = std::function<std::optional<Route>(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool listen();  // on 127.0.0.1, a free port
    // The same over TLS with the certificate and key of testing/tls named
    // `name` ("trusted" or "untrusted").
    bool listenTls(const QString& name = QStringLiteral("trusted"));
    quint16 port() const;
    QUrl url(const QString& pathAndQuery) const;  // "http(s)://127.0.0.1:<port>" + path

    // A file of testing/tls.
    static QString tlsFile(const QString& fileName);
    // Adds the "trusted" test certificate to the process's default TLS
    // configuration (for connections made afterwards).
    static bool trustTestCertificate();

    // Routes match the path (query ignored) exactly; unknown paths get 404.
    void setRoute(const QString& path, const Route& route);
    void setRoute(const QString& path, int status, const QByteArray& body,
                  const QByteArray& contentType = "application/octet-stream");
    void setRedirect(const QString& path, const QByteArray& location, int status = 302);
    void removeRoute(const QString& path);
    // The reply hook, asked before the fixed routes (an empty one removes it).
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Stops listening; connections already open go on.
    void close();
    // Stops listening and drops every connection open: the host is gone,
    // also for a client that had a connection ready (a spare one it opened
    // beside its requests).
    void shutDown();

    // Milliseconds since the server was made, on a monotonic clock.
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    QList<Request> requests() const { return m_requests; }
    int hitCount(const QString& path) const;
    // The requests to `path` kept by a held route and not answered yet (a
    // connection the client closed meanwhile is not counted).
    int heldCount(const QString& path) const;
    // Answers the requests to `path` that a held route keeps, each with the
    // route it was kept by; returns how many were answered.
    int releaseHeld(const QString& path);
    void clearRequests() { m_requests.clear(); }

    // A port on 127.0.0.1 that nothing listens on (just freed).
    static quint16 unusedPort();

signals:
    void requestReceived(const QString& path);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void writeResponse(QTcpSocket* socket, const Route& route);
    void writeChunks(QTcpSocket* socket, const QByteArray& rest, const Route& route);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, Route> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    Handler m_handler;
    struct HeldReply
    {
        QString path;
        QPointer<QTcpSocket> socket;
        Route route;
    };
    QList<HeldReply> m_held;
    QElapsedTimer m_clock;
};

Q_DECLARE_METATYPE(LoopbackHttpServer::Route)
