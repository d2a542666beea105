#include "TwitchStudioServices.h"

#include "TwitchChatHold.h"
#include "TwitchIrcLine.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchHosts.h"
#include "common/TwitchLog.h"

#include "KxCommandServerAccess.h"
#include "KxInterfaceRcc.h"
#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

const QString TwitchStudioServices::kLibraryName = QStringLiteral("BridgeTwitch");

namespace {

const char kTokenProperty[] = "token";
const char kSuccessProperty[] = "success";
// Set while the service itself closes a socket to open it again.
const char kReopeningProperty[] = "reopening";

const QString kCapabilities = QStringLiteral("CAP REQ :twitch.tv/commands twitch.tv/tags");
// A token-check reply that does not come within this time is given up.
constexpr int kTokenCheckTimeoutMs = 30000;

QString readString(const QJsonObject& request, const char* key)
{
    return request.value(QLatin1String(key)).toString();
}

// True when the client's handshake names the Twitch library and presents
// the library token this library was given.
bool fromOwnLibrary(QWebSocket& client)
{
    const QNetworkRequest request = client.request();
    const QString library = QString::fromUtf8(request.rawHeader(KxCommandServerAccess::kLibraryHeader));
    const QByteArray token = request.rawHeader(KxCommandServerAccess::kLibraryTokenHeader);
    return library == TwitchStudioServices::kLibraryName
        && KxCommandServerAccess::secretMatches(token, KxVantorProxy::getInstance()->libraryToken());
}

} // namespace

TwitchStudioServices::TwitchStudioServices(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager())
    , m_hold(new TwitchChatHold(this))
{
    connect(m_hold, &TwitchChatHold::stale, this, [this](const QString& userName) {
        dropHeld(userName, QStringLiteral("the chat did not join in time"));
    });
}

TwitchStudioServices::~TwitchStudioServices()
{
    for (const QString& userName : m_hold->userNames()) {
        const qsizetype count = m_hold->take(userName).size();
        qCWarning(lcTwitch).noquote() << QStringLiteral("[TwitchStudioServices] %1 held chat lines for %2 not sent: "
                                                        "the service ends")
                                             .arg(count)
                                             .arg(userName);
    }
    for (QWebSocket* socket : std::as_const(m_sockets)) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_sockets.clear();
    delete m_network;
    m_network = nullptr;
    if (m_tokenCheckTimer)
        m_tokenCheckTimer->stop();
    delete m_tokenCheckTimer;
    m_tokenCheckTimer = nullptr;
    if (m_retryTimer)
        m_retryTimer->stop();
    delete m_retryTimer;
    m_retryTimer = nullptr;
}

void TwitchStudioServices::init(KxInterfaceRcc* rcc)
{
    if (!rcc) {
        qCWarning(lcTwitch) << "TwitchStudioServices::init !! NO RCC !!";
        return;
    }
    m_rcc = rcc;

    using Handler = KxInterfaceRcc::ExternalTaskHandler;
    auto guarded = [this](const QString& task, std::function<void(const QJsonObject&)> serve) -> Handler {
        return [task, serve](QWebSocket& client, const QJsonObject& request) {
            if (!fromOwnLibrary(client)) {
                qCWarning(lcTwitch).noquote() << "[TwitchStudioServices] refused" << task
                                              << "from a client of another library";
                return;
            }
            serve(request);
        };
    };
    rcc->addExternalTaskHandler(KxRemoteCommands::kConnectTwitchIRC,
                                guarded(KxRemoteCommands::kConnectTwitchIRC, [this](const QJsonObject& r) {
                                    connectIRCServer(readString(r, "userName"), readString(r, "token"));
                                }));
    rcc->addExternalTaskHandler(KxRemoteCommands::kCheckTwitchIRCToken,
                                guarded(KxRemoteCommands::kCheckTwitchIRCToken, [this](const QJsonObject& r) {
                                    checkIRCToken(readString(r, "userName"), readString(r, "token"));
                                }));
    rcc->addExternalTaskHandler(KxRemoteCommands::kSendTwitchCommand,
                                guarded(KxRemoteCommands::kSendTwitchCommand, [this](const QJsonObject& r) {
                                    sendTwitchCommand(readString(r, "userName"), readString(r, "command"),
                                                      r.value(TwitchChatStatus::kSenderKey).toString());
                                }));
    rcc->addExternalTaskHandler(KxRemoteCommands::kJoinTiwtchIRC,
                                guarded(KxRemoteCommands::kJoinTiwtchIRC, [this](const QJsonObject& r) {
                                    joinIRCServer(readString(r, "userName"));
                                }));

    // The publishers, connected once however often init runs.
    if (m_publishersConnected)
        return;
    m_publishersConnected = true;
    connect(this, &TwitchStudioServices::ackMessage, this, [this](const QString& name, const QString& message) {
        if (m_rcc)
            m_rcc->sendSubjectMessage(
                KxRemoteSubjects::kSubjectTwitchAckEvents,
                {{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchStatus},
                 {QStringLiteral("params"),
                  QJsonObject{{QStringLiteral("userName"), name}, {QStringLiteral("ackMessage"), message}}}});
    });
    connect(this, &TwitchStudioServices::ackTokenStatus, this, [this](const QString& name, const QString& status) {
        if (m_rcc)
            m_rcc->sendSubjectMessage(
                KxRemoteSubjects::kSubjectTwitchAckEvents,
                {{QStringLiteral("task"), KxRemoteCommands::kNotifyTwitchTokenStatus},
                 {QStringLiteral("params"),
                  QJsonObject{{QStringLiteral("userName"), name}, {QStringLiteral("ackTokenStatus"), status}}}});
    });
    connect(this, &TwitchStudioServices::unsentLines, this,
            [this](const QString& name, const QStringList& senders, const QString& reason, bool chatTrouble) {
                if (m_rcc)
                    m_rcc->sendSubjectMessage(
                        KxRemoteSubjects::kSubjectTwitchAckEvents,
                        {{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchStatus},
                         {QStringLiteral("params"),
                          QJsonObject{{QStringLiteral("userName"), name},
                                      {QStringLiteral("ackMessage"), TwitchChatStatus::kUnsent},
                                      {TwitchChatStatus::kUnsentKey, QJsonArray::fromStringList(senders)},
                                      {TwitchChatStatus::kReasonKey, reason},
                                      {TwitchChatStatus::kChatTroubleKey, chatTrouble}}}});
            });
}

void TwitchStudioServices::deinit()
{
    if (m_rcc) {
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kConnectTwitchIRC);
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kCheckTwitchIRCToken);
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kSendTwitchCommand);
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kJoinTiwtchIRC);
    }
    m_rcc = nullptr;
}

void TwitchStudioServices::connectIRCServer(const QString& userName, const QString& token)
{
    if (userName.isEmpty()) {
        // No channel to join: such a socket would never join and, first in
        // the list, would take every attempt of the cycle from the others.
        qCWarning(lcTwitch).noquote() << "[TwitchStudioServices][connectIRCServer] refused a connection without a user name";
        return;
    }
    if (m_quitting) {
        qCDebug(lcTwitch).noquote() << "[TwitchStudioServices][connectIRCServer] quitting: no connection for"
                                    << userName;
        return;
    }
    if (QWebSocket* socket = socketOf(userName)) {
        if (socket->property(kSuccessProperty).toBool() && socket->property(kTokenProperty).toString() == token)
            return; // already joined with this token
        // Only this user's connection is made again, quietly: the other
        // users' connections, joined or on their way, stay as they are. A new
        // socket that drops later, even within this retry cycle, reports its
        // leave; this user's held lines wait for the new socket.
        qCDebug(lcTwitch).noquote() << "[TwitchStudioServices] the chat connection is made again for" << userName;
        closeQuietly(socket);
    }
    m_pendingConnections.insert(userName, token);
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
    socket->setObjectName(userName);
    socket->setProperty(kTokenProperty, token);
    socket->setProperty(kSuccessProperty, false);
    connect(socket, &QWebSocket::connected, this, [this, socket] { onSocketConnected(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { onSocketText(socket, message); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onSocketDisconnected(socket); });
    m_sockets.append(socket);
    if (!m_retryTimer) {
        m_retryTimer = new QTimer();
        m_retryTimer->setTimerType(Qt::PreciseTimer);
        connect(m_retryTimer, &QTimer::timeout, this, &TwitchStudioServices::onConnectRetry);
        m_retryTimer->start(int(OrvClock::scaled(kRetryIntervalMs)));
    }
}

void TwitchStudioServices::closeQuietly(QWebSocket* socket)
{
    const QScopedValueRollback quiet(m_tearingDown, true);
    m_sockets.removeAll(socket);
    onSocketDisconnected(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TwitchStudioServices::applicationQuits()
{
    if (m_quitting)
        return;
    m_quitting = true;
    giveBackHeld(QStringLiteral("quitting"));
    // No login goes to the chat server any more, and no token to Helix.
    stopRetry();
    if (m_tokenCheckTimer)
        m_tokenCheckTimer->stop();
    const QList<QWebSocket*> sockets = m_sockets;
    for (QWebSocket* socket : sockets)
        if (!socket->property(kSuccessProperty).toBool())
            closeQuietly(socket);
}

void TwitchStudioServices::giveBackHeld(const QString& reason)
{
    for (const QString& userName : m_hold->userNames())
        dropHeld(userName, reason, false);
}

void TwitchStudioServices::stopRetry()
{
    if (m_retryTimer) {
        m_retryTimer->stop();
        m_retryTimer->deleteLater();
        m_retryTimer = nullptr;
    }
    m_attemptCount = 0;
}

void TwitchStudioServices::onConnectRetry()
{
    // Every socket that has not joined is attempted at each tick: one whose
    // login is refused never takes the cycle's attempts from the others.
    QList<QWebSocket*> targets;
    for (QWebSocket* socket : std::as_const(m_sockets))
        if (!socket->property(kSuccessProperty).toBool())
            targets.append(socket);
    if (!m_sockets.isEmpty() && targets.isEmpty()) {
        m_pendingConnections.clear();
        stopRetry();
        return;
    }
    if (m_attemptCount >= kMaxAttempts - 1)
        stopRetry();  // this attempt is still made, the last of the cycle
    ++m_attemptCount;
    if (targets.isEmpty()) {
        qCCritical(lcTwitch) << "TwitchStudioServices::onConnectRetry() No connection!!!";
        return;
    }
    for (QWebSocket* target : std::as_const(targets)) {
        qCDebug(lcTwitch).noquote() << "[TwitchStudioServices][onConnectRetry] attempt for" << target->objectName();
        if (target->state() != QAbstractSocket::UnconnectedState) {
            // Not joined by this tick: opened again, without a leave report.
            target->setProperty(kReopeningProperty, true);
            target->abort();
            target->setProperty(kReopeningProperty, false);
        }
        target->open(QUrl(TwitchHosts::current().chatUrl));
    }
}

void TwitchStudioServices::onSocketConnected(QWebSocket* socket)
{
    const QString userName = socket->objectName();
    // The PASS line carries the token: it is never logged.
    socket->sendTextMessage(QStringLiteral("PASS oauth:%1").arg(socket->property(kTokenProperty).toString()));
    sendLine(socket, QStringLiteral("NICK %1").arg(userName));
    sendLine(socket, kCapabilities);
    sendLine(socket, QStringLiteral("JOIN #%1").arg(userName));
}

void TwitchStudioServices::sendLine(QWebSocket* socket, const QString& line)
{
    socket->sendTextMessage(line);
}

void TwitchStudioServices::onSocketText(QWebSocket* socket, const QString& message)
{
    const QString userName = socket->objectName();
    const TwitchIrc::Reaction reaction = TwitchIrc::react(message, userName);
    if (reaction.joined) {
        socket->setProperty(kSuccessProperty, true);
        // The held lines go now, once: a later join finds none.
        const QList<TwitchChatHold::Line> held = m_hold->take(userName);
        if (!held.isEmpty())
            qCDebug(lcTwitch).noquote()
                << QStringLiteral("[TwitchStudioServices] %1 joined; %2 held chat lines sent").arg(userName).arg(held.size());
        for (const TwitchChatHold::Line& line : held)
            sendLine(socket, line.command);
        emit ackMessage(userName, QStringLiteral("Twitch join"));
        qCDebug(lcTwitch).noquote() << "Twitch Socket Join Success" << userName;
    } else if (reaction.loginRefused) {
        dropHeld(userName, QStringLiteral("the chat server refused the login"));
    }
    if (reaction.ping) {
        sendLine(socket, QStringLiteral("PONG :%1\r\n").arg(TwitchHosts::current().chatServer));
        qCDebug(lcTwitch).noquote() << "Twitch Socket PONG" << userName;
    }
    emit ackMessage(userName, message);
}

void TwitchStudioServices::onSocketDisconnected(QWebSocket* socket)
{
    const QString userName = socket->objectName();
    socket->setProperty(kSuccessProperty, false);
    qCWarning(lcTwitch).noquote() << "Twitch Socket Disconnected" << userName;
    if (socket->property(kReopeningProperty).toBool())
        return;
    // A socket of the list (not one a rebuild is closing) that drops before
    // its join takes its held lines with it.
    if (m_sockets.contains(socket))
        dropHeld(userName, QStringLiteral("the chat connection dropped"));
    if (m_tearingDown)
        return;
    qCWarning(lcTwitch).noquote() << "Twitch Socket ReConnection" << userName;
    emit ackMessage(userName, QStringLiteral("Twitch leave"));
}

void TwitchStudioServices::joinIRCServer(const QString& userName)
{
    if (m_quitting)
        return;
    for (QWebSocket* socket : std::as_const(m_sockets)) {
        if (socket->objectName() == userName && socket->property(kSuccessProperty).toBool()) {
            sendLine(socket, kCapabilities);
            sendLine(socket, QStringLiteral("JOIN #%1").arg(userName));
            return;
        }
    }
}

void TwitchStudioServices::sendTwitchCommand(const QString& userName, const QString& command, const QString& sender)
{
    if (!TwitchIrc::isOwnChannelMessage(command, userName)) {
        qCWarning(lcTwitch).noquote() << "[TwitchStudioServices][sendTwitchCommand] refused a command for"
                                      << userName << "that is no chat line of its own channel";
        return;
    }
    if (m_quitting) {
        reportUnsent(userName, {sender}, QStringLiteral("quitting"), false);
        return;
    }
    QWebSocket* socket = socketOf(userName);
    if (!socket) {
        reportUnsent(userName, {sender}, QStringLiteral("there is no chat connection"));
        return;
    }
    const bool joined = socket->property(kSuccessProperty).toBool();
    if (joined && socket->state() == QAbstractSocket::ConnectedState && m_hold->count(userName) == 0) {
        sendLine(socket, command);
        return;
    }
    // Held while a join may still come: an attempt is under way, or the retry
    // cycle makes one.
    if (!m_retryTimer && socket->state() == QAbstractSocket::UnconnectedState) {
        reportUnsent(userName, {sender}, QStringLiteral("the chat connection is not open"));
        return;
    }
    if (!m_hold->hold(userName, {command, sender})) {
        reportUnsent(userName, {sender},
                     QStringLiteral("%1 chat lines already wait for the join").arg(TwitchChatHold::kMostHeld));
        return;
    }
    qCDebug(lcTwitch).noquote() << QStringLiteral("[TwitchStudioServices] a chat line for %1 waits for the join "
                                                  "(%2 held)")
                                       .arg(userName)
                                       .arg(m_hold->count(userName));
}

QWebSocket* TwitchStudioServices::socketOf(const QString& userName) const
{
    for (QWebSocket* socket : m_sockets)
        if (socket->objectName() == userName)
            return socket;
    return nullptr;
}

int TwitchStudioServices::heldCount(const QString& userName) const
{
    return m_hold->count(userName);
}

void TwitchStudioServices::dropHeld(const QString& userName, const QString& reason, bool chatTrouble)
{
    const QList<TwitchChatHold::Line> held = m_hold->take(userName);
    if (held.isEmpty())
        return;
    QStringList senders;
    for (const TwitchChatHold::Line& line : held)
        senders.append(line.sender);
    reportUnsent(userName, senders, reason, chatTrouble);
}

void TwitchStudioServices::reportUnsent(const QString& userName, const QStringList& senders, const QString& reason,
                                        bool chatTrouble)
{
    qCWarning(lcTwitch).noquote() << QStringLiteral("[TwitchStudioServices] %1 chat lines for %2 not sent: %3")
                                         .arg(senders.size())
                                         .arg(userName, reason);
    emit unsentLines(userName, senders, reason, chatTrouble);
}

void TwitchStudioServices::checkIRCToken(const QString& userName, const QString& token)
{
    if (m_quitting)
        return;
    m_tokenCheckUsers.insert(userName, token);
    if (!m_tokenCheckTimer) {
        m_tokenCheckTimer = new QTimer(this);
        m_tokenCheckTimer->setSingleShot(true);
        connect(m_tokenCheckTimer, &QTimer::timeout, this, &TwitchStudioServices::queryIRCTokenStatus);
    }
    m_tokenCheckTimer->start(int(OrvClock::scaled(kTokenCheckDelayMs)));
}

void TwitchStudioServices::queryIRCTokenStatus()
{
    const TwitchHosts hosts = TwitchHosts::current();
    const QUrl url(hosts.helixUrl + QStringLiteral("/helix/search/categories?first=1&query=%1").arg(QStringLiteral("Game")));
    for (auto it = m_tokenCheckUsers.cbegin(); it != m_tokenCheckUsers.cend(); ++it) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(it.value()).toUtf8());
        request.setRawHeader("Client-Id", hosts.clientId.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setTransferTimeout(int(OrvClock::scaled(kTokenCheckTimeoutMs)));
        QNetworkReply* reply = m_network->get(request);
        const QString userName = it.key();
        connect(reply, &QNetworkReply::finished, this, [this, reply, userName] {
            const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            reply->deleteLater();
            const std::optional<QString> status = TwitchTokenCheck::status(httpStatus, body);
            if (!status) {
                qCWarning(lcTwitch).noquote() << "[TwitchStudioServices][queryIRCTokenStatus] no answer for"
                                              << userName << "status" << httpStatus;
                return;
            }
            emit ackTokenStatus(userName, *status);
        });
    }
}
