/*
 * Answers browser requests on the loopback address and passes the request target on.
 * onNewConnection wires the signals of an accepted socket; onReadyRead cuts out the target with
 * requestTarget, emits urlChanged and then sends the page that replyBody and replyFor build. A
 * directly connected slot may stop the listening during that signal: closing a QTcpServer leaves
 * accepted sockets open, so the page still goes out.
 */
#include "api/OrvHttpServer.h"

#include "api/SpotifyApiLog.h"

#include <QtCore/QFile>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

std::shared_ptr<OrvHttpServer> OrvHttpServer::getInstance()
{
    // Built on the first call; the static keeps a reference, so the object lives until the process
    // destroys its statics.
    static std::shared_ptr<OrvHttpServer> instance = std::make_shared<OrvHttpServer>();
    return instance;
}

OrvHttpServer::OrvHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(1024);
    connect(m_server, &QTcpServer::newConnection, this, &OrvHttpServer::onNewConnection);
}

OrvHttpServer::~OrvHttpServer()
{
    m_server->close();
    qCDebug(lcSpotifyApi) << "OrvHttpServer::~OrvHttpServer()";
    // Deleting a child takes it off its parent, so ~QObject does not delete it again.
    delete m_server;
}

bool OrvHttpServer::startListening()
{
    if (m_server->isListening())
        return true;
    const bool ok = m_server->listen(QHostAddress::LocalHost, 0);
    qCDebug(lcSpotifyApi) << "OrvHttpServer::OrvHttpServer" << ok << m_server->serverPort();
    return ok;
}

void OrvHttpServer::stopListening()
{
    m_server->close();
}

bool OrvHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 OrvHttpServer::serverPort() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void OrvHttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied until it gives
    // nullptr.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connectionCount;
        connect(socket, &QTcpSocket::errorOccurred, this, [socket] {
            const QString error = socket->errorString();
            socket->abort();
            qCCritical(lcSpotifyApi).noquote() << "OrvHttpServer QTcpSocket::errorOccurred" << error;
            // Not a plain delete: the socket is still inside its own signal here.
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            --m_connectionCount;
            qCDebug(lcSpotifyApi) << "OrvHttpServer: Browser had been disconnected. remaining" << m_connectionCount;
        });
    }
}

std::optional<QString> OrvHttpServer::requestTarget(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const QString firstLine = text.split(QStringLiteral("\r\n")).first();
    const QStringList parts = firstLine.split(QLatin1Char(' '));
    // "GET /?code=abc HTTP/1.1" has three parts and gives "/?code=abc"; empty input has one empty
    // part and gives no target.
    if (parts.size() < 2)
        return std::nullopt;
    return parts.at(1);
}

QString OrvHttpServer::replyBody()
{
    QFile page(QStringLiteral(":/Spotify/success.html"));
    if (page.open(QIODevice::ReadOnly))
        return QString::fromUtf8(page.readAll());
    return QStringLiteral("<html><body><h1>OAuth did finish !!</h1></body></html>");
}

QByteArray OrvHttpServer::replyFor(const QString& body)
{
    const QByteArray bytes = body.toUtf8();
    // The length counts UTF-8 bytes, not characters: "é" counts 2. The body is filled in last, so
    // a "%1" in the page is not taken for a place marker.
    return QStringLiteral("HTTP/1.1 200 OK\r\nServer: nginx/1.2.1\r\nContent-Type: text/html\r\n"
                          "Content-Length: %1\r\nConnection: Closed\r\n\r\n%2")
        .arg(bytes.size())
        .arg(body)
        .toUtf8();
}

void OrvHttpServer::onReadyRead(QTcpSocket* socket)
{
    if (!socket) {
        qCWarning(lcSpotifyApi) << "OrvHttpServer QTcpSocket::readyRead sender() Q_NULLPTR";
        return;
    }
    const std::optional<QString> target = requestTarget(socket->readAll());
    if (!target)
        return;

    emit urlChanged(*target);

    socket->write(replyFor(replyBody()));
    socket->flush();
    // Deleting the socket closes the connection and drops what it has not
    // sent yet: a page larger than one write goes first.
    if (socket->bytesToWrite() == 0) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->deleteLater();
    });
}
