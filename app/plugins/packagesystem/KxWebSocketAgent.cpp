#include "plugins/packagesystem/KxWebSocketAgent.h"

#include "plugins/api/IPackageSystem.h"
#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "remote/RemoteCommandController.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketCorsAuthenticator>
#include <QtWebSockets/QWebSocketServer>

namespace {

const QString kEvent = QStringLiteral("event");
const QString kMethod = QStringLiteral("method");
// How much of a frame that is not a JSON object reaches the log.
constexpr qsizetype kLoggedTextLimit = 256;

} // namespace

class KxWebSocketAgent::Impl
{
public:
    // Both attached, not owned.
    IPackageSystemUseCases* packageSystem = nullptr;
    IWidgetPackageSystem* widgetPackageSystem = nullptr;
    // A child of the agent; null until started and after a failed start.
    QWebSocketServer* server = nullptr;
    quint16 port = 0;
    // Set while the agent is being destroyed: connections closing then are
    // offered to nobody.
    bool closing = false;
};

KxWebSocketAgent::KxWebSocketAgent(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

KxWebSocketAgent::~KxWebSocketAgent()
{
    d->closing = true;
    if (d->server) {
        d->server->close();
        delete d->server;
        d->server = nullptr;
    }
    d.reset();
}

int KxWebSocketAgent::init()
{
    qCDebug(lcPackageSystem) << "KxWebSocketAgent::init()";
    initSocketServer();
    return 0;
}

void KxWebSocketAgent::initSocketServer()
{
    auto* server =
        new QWebSocketServer(QStringLiteral("Extended Plugin Controller"), QWebSocketServer::NonSecureMode, this);
    if (d->server)
        delete d->server;
    d->server = server;

    // Browsers always send an Origin; packages and their local pages send
    // none or "null". A web page's handshake is refused before the upgrade.
    connect(server, &QWebSocketServer::originAuthenticationRequired, this,
            [](QWebSocketCorsAuthenticator* authenticator) {
                if (isWebOrigin(authenticator->origin()))
                    authenticator->setAllowed(false);
            });

    if (!server->listen(QHostAddress(QHostAddress::LocalHost), d->port)) {
        qCCritical(lcPackageSystem) << "void KxWebSocketAgent::initSocketServer()"
                                    << "Failed to init WebSocket server for WebSocketAgent !!";
        delete server;
        d->server = nullptr;
        d->port = 0;
        return;
    }
    d->port = server->serverPort();
    qCDebug(lcPackageSystem).noquote() << QStringLiteral("WebSocket server port: %1").arg(d->port);
    connect(server, &QWebSocketServer::newConnection, this, &KxWebSocketAgent::onNewConnection);
}

void KxWebSocketAgent::setupPackageSystem(IPackageSystemUseCases* packageSystem)
{
    d->packageSystem = packageSystem;
}

void KxWebSocketAgent::setupWidgetPackageSystem(IWidgetPackageSystem* widgetPackageSystem)
{
    d->widgetPackageSystem = widgetPackageSystem;
}

quint16 KxWebSocketAgent::port() const
{
    return d->port;
}

bool KxWebSocketAgent::isWebOrigin(const QString& origin)
{
    const QString scheme = QUrl(origin).scheme();
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void KxWebSocketAgent::onNewConnection()
{
    if (!d->server)
        return;
    QWebSocket* connection = d->server->nextPendingConnection();
    if (!connection)
        return;
    // The server hands the connection over: one still open when the agent
    // goes is freed with it.
    connection->setParent(this);
    if (isWebOrigin(connection->origin())) {
        // Nothing is read from a web page's connection.
        connection->abort();
        connection->deleteLater();
        return;
    }
    // A frame or message over the limit closes this connection only.
    connection->setMaxAllowedIncomingFrameSize(RemoteCommandController::kMaxIncomingMessageBytes);
    connection->setMaxAllowedIncomingMessageSize(RemoteCommandController::kMaxIncomingMessageBytes);
    connect(connection, &QWebSocket::textMessageReceived, this,
            [this, connection](const QString& text) { onTextMessage(connection, text); });
    connect(connection, &QWebSocket::disconnected, this, [this, connection]() { onClientDisconnect(connection); });
}

void KxWebSocketAgent::onTextMessage(QWebSocket* connection, const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcPackageSystem).noquote() << "[KxWebSocket]" << error.errorString();
        return;
    }
    if (document.isEmpty() || !document.isObject()) {
        qCCritical(lcPackageSystem) << "[KxWebSocket] invalid document" << text.left(kLoggedTextLimit);
        return;
    }
    QJsonObject message = document.object();
    onClientRequest(connection, message);
}

void KxWebSocketAgent::onClientRequest(QWebSocket* connection, QJsonObject& message)
{
    // By the presence of the keys only: "event" wins over "method".
    if (message.contains(kEvent)) {
        if (d->packageSystem)
            d->packageSystem->dispatchEvent(connection, message);
        return;
    }
    if (message.contains(kMethod) && d->widgetPackageSystem)
        d->widgetPackageSystem->dispatchEvent(connection, message);
}

void KxWebSocketAgent::onClientDisconnect(QWebSocket* connection)
{
    if (d->closing)
        return;
    if (d->packageSystem && d->packageSystem->lostConnection(connection))
        return;
    const bool claimed = d->widgetPackageSystem && d->widgetPackageSystem->lostConnection(connection);
    // Nobody registered it: nothing uses it again.
    if (!claimed && connection)
        connection->deleteLater();
}
