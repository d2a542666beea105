#include "LoopbackHttpServer.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QTcpSocket>

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QString pathOf(const QByteArray& target)
{
    const int q = target.indexOf('?');
    return QString::fromLatin1(q < 0 ? target : target.left(q));
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
    m_clock.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    shutDown();
}

bool LoopbackHttpServer::listen()
{
    return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

void LoopbackHttpServer::close()
{
    m_server->close();
}

void LoopbackHttpServer::shutDown()
{
    m_server->close();
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool LoopbackHttpServer::listenTls(const QString& name)
{
    QFile certificateFile(tlsFile(QStringLiteral("loopback-%1.crt").arg(name)));
    QFile keyFile(tlsFile(QStringLiteral("loopback-%1.key").arg(name)));
    if (m_server->isListening() || !certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return false;
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    // An encrypted connection becomes pending only after its handshake.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onNewConnection);
    m_server = std::move(server);
    m_tls = true;
    return listen();
}

QString LoopbackHttpServer::tlsFile(const QString& fileName)
{
    return QStringLiteral(ORV_TEST_TLS_DIR "/") + fileName;
}

bool LoopbackHttpServer::trustTestCertificate()
{
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(tlsFile(QStringLiteral("loopback-trusted.crt")), QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(pathAndQuery));
}

void LoopbackHttpServer::setRoute(const QString& path, const Route& route)
{
    m_routes.insert(path, route);
}

void LoopbackHttpServer::setRoute(const QString& path, int status, const QByteArray& body,
                                  const QByteArray& contentType)
{
    Route route;
    route.status = status;
    route.body = body;
    route.contentType = contentType;
    m_routes.insert(path, route);
}

void LoopbackHttpServer::setRedirect(const QString& path, const QByteArray& location, int status)
{
    Route route;
    route.status = status;
    route.location = location;
    route.contentType.clear();
    m_routes.insert(path, route);
}

void LoopbackHttpServer::removeRoute(const QString& path)
{
    m_routes.remove(path);
}

int LoopbackHttpServer::heldCount(const QString& path) const
{
    int count = 0;
    for (const HeldReply& held : m_held)
        count += held.path == path && held.socket && held.socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return count;
}

int LoopbackHttpServer::releaseHeld(const QString& path)
{
    int answered = 0;
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held.at(i).path != path) {
            ++i;
            continue;
        }
        const HeldReply held = m_held.takeAt(i);
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        if (held.route.delayMs > 0) {
            QPointer<QTcpSocket> guard = held.socket;
            QTimer::singleShot(held.route.delayMs, this, [this, guard, route = held.route] {
                if (guard)
                    writeResponse(guard, route);
            });
        } else {
            writeResponse(held.socket, held.route);
        }
        ++answered;
    }
    return answered;
}

int LoopbackHttpServer::hitCount(const QString& path) const
{
    int n = 0;
    for (const Request& r : m_requests)
        n += pathOf(r.target) == path ? 1 : 0;
    return n;
}

quint16 LoopbackHttpServer::unusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            const QByteArray name = lines.at(i).left(colon).trimmed();
            const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
            request.headers.insert(name.toLower(), value);
            request.headerList.append({name, value});
        }
    }
    const qint64 length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    request.arrivedMs = m_clock.elapsed();
    buffer.clear();
    m_requests.append(request);
    emit requestReceived(pathOf(request.target));
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const QString path = pathOf(request.target);
    Route route;
    std::optional<Route> picked = m_handler ? m_handler(request) : std::nullopt;
    if (picked) {
        route = *picked;
    } else if (m_routes.contains(path)) {
        route = m_routes.value(path);
    } else {
        route.status = 404;
        route.body = "not found";
        route.contentType = "text/plain";
    }
    if (route.hang)
        return;
    if (route.held) {
        route.held = false;
        m_held.append(HeldReply{path, QPointer<QTcpSocket>(socket), route});
        return;
    }
    if (route.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(route.delayMs, this, [this, guard, route]() {
            if (guard)
                writeResponse(guard, route);
        });
        return;
    }
    writeResponse(socket, route);
}

void LoopbackHttpServer::writeResponse(QTcpSocket* socket, const Route& route)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
    head += "Connection: close\r\n";
    if (!route.contentType.isEmpty())
        head += "Content-Type: " + route.contentType + "\r\n";
    if (!route.location.isEmpty())
        head += "Location: " + route.location + "\r\n";
    if (!route.omitContentLength)
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    for (const auto& header : route.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";

    socket->write(head);
    if (route.cutAfterBytes >= 0) {
        socket->write(route.body.left(route.cutAfterBytes));
        socket->flush();
        // Give the partial body a moment to leave, then drop the connection.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(20, this, [guard]() {
            if (guard)
                guard->abort();
        });
        return;
    }
    if (route.stallAfterBytes >= 0) {
        socket->write(route.body.left(route.stallAfterBytes));
        return;
    }
    if (route.chunkBytes > 0) {
        writeChunks(socket, route.body, route);
        return;
    }
    socket->write(route.body);
    socket->disconnectFromHost();
}

void LoopbackHttpServer::writeChunks(QTcpSocket* socket, const QByteArray& rest, const Route& route)
{
    socket->write(rest.left(route.chunkBytes));
    socket->flush();
    if (rest.size() <= route.chunkBytes) {
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    const QByteArray next = rest.mid(route.chunkBytes);
    QTimer::singleShot(route.chunkDelayMs, this, [this, guard, next, route]() {
        if (guard)
            writeChunks(guard, next, route);
    });
}
