#include "ChatboxSessionManager.h"
#include "CloudLog.h"

#include "KxCommandServerAccess.h"
#include "OrvPaths.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QMetaObject>
#include <QtCore/QRandomGenerator>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketCorsAuthenticator>
#include <QtWebSockets/QWebSocketServer>

namespace {
const QString kServerName = QStringLiteral("Chatbox Session Server");
const QString kMethodUpdateContent = QStringLiteral("UpdateContent");
const char kReceiverMethod[] = "updateChatboxContent";

ChatboxSessionManager* g_instance = nullptr;

void destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : 80);
}

// Longest part of a text from an unauthenticated client that goes into the
// log, so that large frames cannot flood it.
constexpr qsizetype kMaxLogged = 256;

QString forLog(const QString& text)
{
    if (text.size() <= kMaxLogged)
        return text;
    return text.left(kMaxLogged) + QStringLiteral("...");
}

bool isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
} // namespace

ChatboxSessionManager* ChatboxSessionManager::getInstance()
{
    if (!g_instance) {
        g_instance = new ChatboxSessionManager();
        qAddPostRoutine(destroyInstance);
    }
    return g_instance;
}

void ChatboxSessionManager::releaseInstance()
{
    if (!g_instance)
        return;
    qRemovePostRoutine(destroyInstance);
    destroyInstance();
}

ChatboxSessionManager::ChatboxSessionManager(QObject* parent)
    : QObject(parent)
{
    initEventHandlers();

    m_server = new QWebSocketServer(kServerName, QWebSocketServer::NonSecureMode, this);
    // Decided during the handshake, before the connection is handed out.
    connect(m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator* authenticator) {
                const bool allowed = isOriginAllowed(authenticator->origin());
                if (!allowed)
                    qCWarning(lcCloud) << "[CHATBOXSESSION][Refused origin]" << forLog(authenticator->origin());
                authenticator->setAllowed(allowed);
            });
    if (m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        qCDebug(lcCloud) << "[CHATBOXSESSION][Listening port]" << m_server->serverPort();
        connect(m_server, &QWebSocketServer::newConnection, this, &ChatboxSessionManager::onNewConnection);
    } else {
        qCCritical(lcCloud) << "[CHATBOXSESSION][NO Available Listening port]";
    }
}

ChatboxSessionManager::~ChatboxSessionManager()
{
    // Only files of the chat-image folder are ever removed, whatever path a
    // caller recorded.
    for (auto it = m_assetCache.cbegin(); it != m_assetCache.cend(); ++it) {
        const QString& path = it.value();
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            continue;
        if (OrvPaths::isInsideFolders(path, {OrvPaths::ChatImages}) && !QFileInfo(path).isDir())
            QFile::remove(path);
        else
            qCWarning(lcCloud) << "[CHATBOXSESSION][Not removed, outside the chat images]" << path;
    }
    m_assetCache.clear();

    const QList<QWebSocket*> clients = m_clients;
    m_clients.clear();
    for (QWebSocket* socket : clients) {
        socket->disconnect();
        socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        delete socket;
    }
    // Receivers of sessions still registered stay with whoever holds them.
    m_sessions.clear();
    m_tokens.clear();

    m_server->disconnect();
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void ChatboxSessionManager::initEventHandlers()
{
    m_methods.insert(kMethodUpdateContent, [this](const QJsonObject& params) { onUpdateContent(params); });
}

quint16 ChatboxSessionManager::getListeningPort() const
{
    return m_server && m_server->isListening() ? m_server->serverPort() : 0;
}

bool ChatboxSessionManager::joinSession(QObject* receiver, const QString& id, int tag)
{
    if (!receiver)
        return false;
    for (const ChatboxSession& session : std::as_const(m_sessions)) {
        if (session.receiver == receiver)
            return false;
    }
    m_sessions.append({id, receiver, tag});
    if (!m_tokens.contains(id))
        m_tokens.insert(id, newToken());
    return true;
}

void ChatboxSessionManager::leaveSession(const QString& id)
{
    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions.at(i).id != id)
            continue;
        QPointer<QObject> receiver = m_sessions.at(i).receiver;
        m_sessions.removeAt(i);
        const bool idStillUsed = std::any_of(m_sessions.cbegin(), m_sessions.cend(),
                                             [&id](const ChatboxSession& s) { return s.id == id; });
        if (!idStillUsed)
            m_tokens.remove(id);
        delete receiver.data();
        return;
    }
}

QString ChatboxSessionManager::sessionToken(const QString& id) const
{
    return m_tokens.value(id);
}

bool ChatboxSessionManager::isUrlExisted(const QUrl& url) const
{
    return m_assetCache.contains(url);
}

bool ChatboxSessionManager::insertUrlAndFilename(const QUrl& url, const QString& fileName)
{
    if (m_assetCache.contains(url))
        return false;
    m_assetCache.insert(url, fileName);
    return true;
}

QString ChatboxSessionManager::urlToFilename(const QUrl& url) const
{
    return m_assetCache.value(url);
}

bool ChatboxSessionManager::isOriginAllowed(const QString& origin) const
{
    // Our own clients send no Origin; a browser always does. The only web pages
    // allowed in are the session pages themselves.
    if (origin.isEmpty())
        return true;
    const QUrl originUrl(origin);
    if (!isWebUrl(originUrl))
        return false;
    for (const ChatboxSession& session : m_sessions) {
        const QUrl page(session.id);
        if (isWebUrl(page) && page.scheme().compare(originUrl.scheme(), Qt::CaseInsensitive) == 0
            && page.host().compare(originUrl.host(), Qt::CaseInsensitive) == 0
            && effectivePort(page) == effectivePort(originUrl))
            return true;
    }
    return false;
}

void ChatboxSessionManager::onNewConnection()
{
    qCDebug(lcCloud) << "ChatboxSession::newConnection";
    QWebSocket* socket = m_server->nextPendingConnection();
    if (!socket || m_clients.contains(socket))
        return;
    qCDebug(lcCloud) << "ChatboxSession::newConnection appended";
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    socket->setParent(this);
    m_clients.append(socket);
    connect(socket, &QWebSocket::disconnected, this, [this, socket]() { onDisconnected(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this, &ChatboxSessionManager::onTextMessage);
}

void ChatboxSessionManager::onDisconnected(QWebSocket* socket)
{
    qCDebug(lcCloud) << "[Chatbox seesion manager][disconnected][from JS]";
    if (!m_clients.contains(socket))
        return;
    qCDebug(lcCloud) << "[Chatbox seesion manager][disconnected][remove it]";
    m_clients.removeAll(socket);
    socket->deleteLater();
}

void ChatboxSessionManager::onTextMessage(const QString& message)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcCloud) << "[ChatBox]" << error.errorString();
        return;
    }
    if (!doc.isObject()) {
        qCCritical(lcCloud) << "[ChatBox] UNKNOWN ERROR" << forLog(message);
        return;
    }
    const QJsonObject object = doc.object();
    if (!object.contains(OrvKxPluginEventType::kMethod))
        return;
    const auto handler = m_methods.constFind(object.value(OrvKxPluginEventType::kMethod).toString());
    if (handler == m_methods.cend())
        return;
    const QJsonValue params = object.value(OrvKxPluginEventType::kParams);
    (*handler)(params.isObject() ? params.toObject() : QJsonObject());
}

void ChatboxSessionManager::onUpdateContent(const QJsonObject& params)
{
    if (!params.contains(OrvKxPluginEventType::kId))
        return;
    const QString token = params.value(OrvKxPluginEventType::kId).toString();
    if (token.isEmpty())
        return;
    // Every token is compared, each in time that does not depend on where it
    // differs from the one presented.
    const QByteArray presented = token.toUtf8();
    QString sessionId;
    bool found = false;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it) {
        if (KxCommandServerAccess::secretMatches(presented, it.value().toUtf8()) && !found) {
            sessionId = it.key();
            found = true;
        }
    }
    if (!found) {
        qCDebug(lcCloud) << "[CHATBOXSESSION][Report for an unknown session dropped]";
        return;
    }
    const QJsonValue payload = params.value(OrvKxPluginEventType::kFieldPayload);
    for (const ChatboxSession& session : std::as_const(m_sessions)) {
        if (session.id != sessionId || !session.receiver)
            continue;
        const bool invoked = QMetaObject::invokeMethod(session.receiver.data(), kReceiverMethod,
                                                       Qt::QueuedConnection, Q_ARG(QJsonValue, payload));
        if (!invoked)
            qCWarning(lcCloud) << "[CHATBOXSESSION][Receiver has no updateChatboxContent]" << session.id;
    }
}
