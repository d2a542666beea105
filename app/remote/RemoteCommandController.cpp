/*
 * Listens for WebSocket clients on the loopback address and routes their JSON requests by task
 * name. A new socket passes the Origin and secret checks and is matched to a library before it
 * gets a RemoteClient record; after that its text frames run through onTextMessageReceived into
 * processTask, which hands them to the dispatcher signal, a library's handler or an internal
 * handler. Pushes go the other way: the two subject senders filter the records by subject, and for
 * owned messages by library too. The record list has no lock, so pushes from other threads are
 * queued to the server's thread before they touch it.
 */
#include "remote/RemoteCommandController.h"
#include "remote/RemoteLog.h"

#include "KxCommandServerAccess.h"
#include "KxVantorProxy.h"
#include "remote/RemoteCommandServices.h"
#include "remote/RemoteRunSecret.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketCorsAuthenticator>
#include <QtWebSockets/QWebSocketServer>

Q_LOGGING_CATEGORY(lcRemote, "orv.remote")

namespace {

const QString kTask = QStringLiteral("task");

// Longest part of a rejected frame that goes into the log, so that a flood of
// large malformed frames cannot flood the log as well.
constexpr qsizetype kMaxLoggedFrame = 256;

QString forLog(const QString& text)
{
    if (text.size() <= kMaxLoggedFrame)
        return text;
    // Sizes count UTF-16 units: a text of 256 passes unchanged, while one of 257 is cut to its
    // first 256 plus three dots, 259 in all.
    return text.left(kMaxLoggedFrame) + QStringLiteral("...");
}

// The nine Spotify account fields with their empty values.
QJsonObject emptySpotifyInfo()
{
    // The version is the one number and the rest are strings, so a reader finds all nine keys with
    // stable types even when no settings object fills them in.
    QJsonObject info;
    info.insert(QStringLiteral("version"), 0);
    for (const char* key : {"user id", "user email", "user name", "access token", "refresh token",
                            "product", "client id", "client secret"})
        info.insert(QLatin1String(key), QString());
    return info;
}

} // namespace

RemoteCommandController::RemoteCommandController(QObject* parent, IRemoteCommandSettings* settings,
                                                 const QByteArray& secret)
    : KxInterfaceRcc(parent)
    , m_settings(settings)
    , m_secret(secret.isEmpty() ? RemoteRunSecret::value() : secret)
{
    using namespace KxRemoteCommands;
    // processTask looks in this set before the handler maps, so a name listed here shadows any
    // handler registered for it. Matching is exact and case-sensitive; a name taken out would fall
    // through to the handlers and, failing those, to the plain echo.
    m_forwardedTasks = {
        kQueryMixerMute, kUpdateMixerMute, kQueryMixerVolume, kUpdateMixerVolume, kQueryMixerEffect,
        kUpdateMixerEffect, kQueryHeadphoneOutput, kUpdateHeadphoneOutput, kUpdateMixOutput, kQueryMonitor,
        kUpdateMonitor, kQueryHotkeyProfile, kUpdateHotkeyProfile, kQueryMixerProfile, kUpdateMixerProfile,
        kQueryKnobProfile, kUpdateKnobProfile, kUpdatePageSwitch, kUpdateSettingLoginPage,
        kUpdateFunctionKeyLedLevel, kUpdateFunctionKeyLedAppControl, kUpdateFunctionKeyImageColor,
        kQueryFunctionkeySlot, kQueryPropertyDisplayItem, kUpdateRefreshCDNAccountToken, kLaunchSettingPage,
        kRequestMixerParams, kLaunchMultiActionEditor, kMultiActionCreateInstance, kMultiActionDeleteInstance,
        kMultiActionReindex, kMultiActionQueryPropertyView, kManipulateMultiAction,
        kUpdateWebSocketConnectState, kSendTrackingData, kUpdateKnobPluginIntrinsicData,
        kUpdateKnobPluginColor, kUpdateKnobPluginValue, kUpdateKnobPluginMode, kQueryTwitchToken,
        kQueryYoutubeToken, kRefreshTwitchToken, kTurnOffPanel, kQueryPageIndicatorNumber,
        kQueryPackageSupportCategories, kUpdatePackageSupportCategories, kSoundControl, kSoundOutputList,
        kFileShowDialog, kFileListCheck, kSpotifyPostLoginUiUpdate, kQueryDspProfiles, kSwitchDspProfile,
    };

    m_server = new QWebSocketServer(QStringLiteral("KxMixerPluginService"), QWebSocketServer::NonSecureMode, this);
    // A browser always sends an Origin (of a page, "null", a file or an
    // extension); our own clients never do. Such a handshake is refused
    // before the connection is upgraded.
    connect(m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [](QWebSocketCorsAuthenticator* authenticator) {
                // The authenticator starts out allowing the handshake, so only a refusal has to be
                // written. It must be written before the signal returns, which holds here because
                // the server and this object live in the same thread and the lambda runs directly.
                if (KxCommandServerAccess::carriesOrigin(authenticator->origin()))
                    authenticator->setAllowed(false);
            });
    // Port 0 lets the system choose a free port, so the real number is known only from
    // serverPort() once listening has succeeded.
    if (m_server->listen(QHostAddress::LocalHost, 0)) {
        qCDebug(lcRemote) << "[RCC][LISTENING ON PORT]" << m_server->serverPort();
        connect(m_server, &QWebSocketServer::newConnection, this, &RemoteCommandController::onNewConnection);
    } else {
        qCCritical(lcRemote) << "[RCC][LISTEN PORT][NO AVAILABLE PORT]" << 0;
        // From here on a null m_server stands for the failed listen: init() returns false and
        // listeningPort() returns 0.
        delete m_server;
        m_server = nullptr;
    }

    // Runs even when listening failed, so executeEvent still serves callers inside the process
    // without a server.
    initInternalHandlers();
}

RemoteCommandController::~RemoteCommandController()
{
    for (const RemoteClient& client : std::as_const(m_clients)) {
        if (!client.socket)
            continue;
        // Signals are cut before the close. Otherwise a disconnected signal could enter
        // onClientDisconnected and remove a record from the list while this loop walks it.
        client.socket->disconnect(this);
        client.socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        client.socket->deleteLater();
    }
    m_clients.clear();
    m_externalHandlers.clear();
    m_internalHandlers.clear();
    if (m_server) {
        m_server->close();
        // Sockets taken from nextPendingConnection() are children of the server and go with it,
        // which is why the records pointing at them are cleared first.
        delete m_server;
        m_server = nullptr;
    }
}

// Call after construction, when the port is already fixed. Without a settings object the port
// still reaches the proxy; without a listening server nothing is published at all.
bool RemoteCommandController::init()
{
    if (!m_server)
        return false;
    const int port = m_server->serverPort();
    if (m_settings)
        m_settings->setPort(port);
    // The application's own actions reach the server through the same
    // delegates as plug-in actions do.
    KxVantorProxy::getInstance()->setPort(port);
    KxVantorProxy::getInstance()->setSecret(m_secret);
    return true;
}

quint16 RemoteCommandController::listeningPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

// The lambda keeps the raw dispatcher pointer, and its context is the controller, so destroying
// the dispatcher does not end the connection. Each call adds another connection: attaching one
// dispatcher twice delivers each command to it twice. A null dispatcher yields an empty
// connection.
QMetaObject::Connection RemoteCommandController::attachDispatcher(IRemoteCommandDispatcher* dispatcher)
{
    if (!dispatcher)
        return {};
    return connect(this, &RemoteCommandController::eventDidDispatch, this,
                   [dispatcher](QWebSocket* client, const QJsonObject& message) {
                       dispatcher->remoteEventReceived(client, message);
                   });
}

// Second gate, applied to a socket whose handshake is complete: the Origin is tested again, then
// the secret. An absent header reads as an empty array and goes through the same comparison as a
// wrong one.
bool RemoteCommandController::admit(QWebSocket* socket) const
{
    if (KxCommandServerAccess::carriesOrigin(socket->origin())) {
        qCWarning(lcRemote) << "[RCC] refused a connection that carries an Origin";
        return false;
    }
    const QByteArray presented = socket->request().rawHeader(KxCommandServerAccess::kSecretHeader);
    if (!KxCommandServerAccess::secretMatches(presented, m_secret)) {
        qCWarning(lcRemote) << "[RCC] refused a connection without the run secret";
        return false;
    }
    return true;
}

// A client that sends neither header stays unbound without a word in the log. A name without its
// matching token, or a token without a name, also ends unbound but is logged; in neither case is
// the connection closed.
QString RemoteCommandController::boundLibrary(QWebSocket* socket) const
{
    const QNetworkRequest request = socket->request();
    const QString library = QString::fromUtf8(request.rawHeader(KxCommandServerAccess::kLibraryHeader));
    const QByteArray token = request.rawHeader(KxCommandServerAccess::kLibraryTokenHeader);
    if (library.isEmpty() && token.isEmpty())
        return QString();
    // The empty name is ruled out first, so a token sent alone is not compared with the token that
    // an empty name would yield.
    if (library.isEmpty()
        || !KxCommandServerAccess::secretMatches(token, RemoteRunSecret::libraryToken(library))) {
        // Still a client of this run (it holds the run secret), but it
        // receives no library's own messages.
        qCWarning(lcRemote).noquote() << "[RCC] library token does not match; client not bound to"
                                      << forLog(library);
        return QString();
    }
    return library;
}

void RemoteCommandController::setQuitting(bool quitting)
{
    // The exchange stores the new value and returns the old one in a single atomic step, so a
    // repeated call with the same value logs nothing.
    if (m_quitting.exchange(quitting) == quitting)
        return;
    qCInfo(lcRemote) << (quitting ? "[RCC] quitting: every request is refused" : "[RCC] serving again");
}

void RemoteCommandController::onNewConnection()
{
    if (!m_server)
        return;
    QWebSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // Tested before admit(), so a late client is closed with the going-away code whatever secret
    // it presents, and it gets no greeting.
    if (m_quitting) {
        qCDebug(lcRemote) << "[RCC] quitting: a new connection is closed";
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, QString::fromLatin1(kQuittingError));
        socket->deleteLater();
        return;
    }
    // A frame or message over the limit closes this connection only.
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    // The frame limit alone would not do, since a message may be split over many frames that each
    // stay below it.
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);

    if (!admit(socket)) {
        // Nothing is read from and nothing is sent to a refused client.
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString());
        socket->deleteLater();
        return;
    }

    // The record is stored before the greeting and before any frame can be handled, because
    // subscribeSubjects finds a client only through its record.
    m_clients.append(RemoteClient{socket, {}, boundLibrary(socket)});
    sendObject(*socket, QJsonObject{{kTask, KxRemoteCommands::kRegisterToServer}, {QStringLiteral("success"), true}});
    // Only text messages are connected; a binary message has no receiver here and stays
    // unanswered.
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { onTextMessageReceived(socket, message); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket]() { onClientDisconnected(socket); });
}

void RemoteCommandController::onTextMessageReceived(QWebSocket* socket, const QString& message)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    // Broken syntax is logged with the parser's reason alone, while valid JSON of another shape,
    // such as [1,2], is logged below as shortened text. Neither gets an answer, and the connection
    // stays open.
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcRemote).noquote() << "[RCC] textMessageReceived" << error.errorString();
        return;
    }
    if (doc.isEmpty() || !doc.isObject()) {
        qCCritical(lcRemote).noquote() << "[RCC] textMessageReceived" << forLog(message);
        return;
    }
    processTask(*socket, doc.object());
}

// The first matching step wins. The dispatcher and library handlers answer on the socket
// themselves, so those branches return without sending the prepared reply; internal handlers fill
// that reply and the last line sends it.
void RemoteCommandController::processTask(QWebSocket& client, const QJsonObject& message)
{
    if (!message.contains(kTask)) {
        sendObject(client, QJsonObject{{QStringLiteral("error"), QStringLiteral("No valid task")}});
        return;
    }
    // A task that is not a string reads as an empty name: {"task":5} is looked up as "" and, with
    // no handler under that name, comes back as {"task":""}.
    const QString name = message.value(kTask).toString();
    QJsonObject reply{{kTask, name}};

    if (m_quitting) {
        qCDebug(lcRemote).noquote() << "[RCC] quitting: task" << forLog(name) << "refused";
        reply.insert(QStringLiteral("error"), QString::fromLatin1(kQuittingError));
        sendObject(client, reply);
        return;
    }

    if (m_forwardedTasks.contains(name)) {
        // The dispatcher connected by attachDispatcher runs inside this emit, so the socket
        // pointer and the message are valid for the length of its call.
        emit eventDidDispatch(&client, message);
        return;
    }

    // Library handlers come before internal ones, so a library can take over one of the server's
    // own tasks, such as entering a group, but not a forwarded name.
    const auto external = m_externalHandlers.constFind(name);
    if (external != m_externalHandlers.constEnd()) {
        // An empty handler still claims its name: the request is logged and the client gets
        // neither a reply nor an echo.
        if (*external)
            (*external)(client, message);
        else
            qCWarning(lcRemote) << "External Events" << name;
        return;
    }

    // The Spotify account fields hold credentials: only the in-process
    // Spotify service reaches them (executeEvent), never a socket client.
    if (name == KxRemoteCommands::kSpotifySettingsSetInfo || name == KxRemoteCommands::kSpotifySettingsGetInfo) {
        reply.insert(QStringLiteral("error"), QStringLiteral("Not permitted"));
        sendObject(client, reply);
        return;
    }

    // The reply is sent whether or not a handler was found, so an unknown name comes back as a
    // bare {"task": name}.
    const auto internal = m_internalHandlers.constFind(name);
    if (internal != m_internalHandlers.constEnd() && *internal)
        (*internal)(client, message, reply);

    sendObject(client, reply);
}

void RemoteCommandController::onClientDisconnected(QWebSocket* socket)
{
    for (qsizetype i = m_clients.size() - 1; i >= 0; --i) {
        if (m_clients.at(i).socket == socket) {
            // This runs inside the socket's own disconnected signal, so deletion has to wait for
            // the event loop. The loop may stop at the first match because each socket has a
            // single record.
            socket->deleteLater();
            m_clients.removeAt(i);
            return;
        }
    }
}

void RemoteCommandController::sendObject(QWebSocket& socket, const QJsonObject& message)
{
    // QJsonObject keeps its keys sorted, so frames have a fixed key order whatever the order of
    // insertion: "success" goes out before "task".
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RemoteCommandController::setMixerParams(const QJsonObject& params, bool push)
{
    // The copy is taken under the lock and sent after its release, so the mutex is not held while
    // frames go out and a concurrent setter cannot change what this call pushes.
    QJsonObject pushed;
    {
        QMutexLocker locker(&m_mixerParamsMutex);
        m_mixerParams = params;
        pushed = m_mixerParams;
    }
    if (push)
        sendSubjectMessage(KxRemoteSubjects::kSubjectAudioMixerParams,
                           QJsonObject{{QStringLiteral("method"), KxRemoteCommands::kUpdateMixerParams},
                                       {QStringLiteral("params"), pushed}});
}

QJsonObject RemoteCommandController::mixerParams() const
{
    QMutexLocker locker(&m_mixerParamsMutex);
    return m_mixerParams;
}

void RemoteCommandController::sendSubjectMessage(const QString& subject, const QJsonObject& message)
{
    // The clients and their sockets belong to the server's thread: a call
    // from another thread is carried over there and runs in order.
    if (QThread::currentThread() != thread()) {
        // The lambda holds copies, since the caller's references may be gone when it runs. With
        // this object as context, a call still queued when the controller is destroyed is dropped.
        QMetaObject::invokeMethod(
            this, [this, subject, message] { sendSubjectMessage(subject, message); }, Qt::QueuedConnection);
        return;
    }
    // A copy, so that a client leaving while frames go out cannot invalidate
    // the iteration.
    const QList<RemoteClient> clients = m_clients;
    for (const RemoteClient& client : clients) {
        if (client.socket && client.subjects.contains(subject))
            sendObject(*client.socket, message);
    }
}

void RemoteCommandController::sendOwnedSubjectMessage(const QString& library, const QString& subject,
                                                      const QJsonObject& message)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, library, subject, message] { sendOwnedSubjectMessage(library, subject, message); },
            Qt::QueuedConnection);
        return;
    }
    // Unbound clients have an empty library field, so without this check an empty name would match
    // all of them.
    if (library.isEmpty())
        return;
    // What a library is handed of the member's accounts (tokens, account
    // lists) stops with the quit: nothing of it could be used any more.
    if (m_quitting) {
        // The flag is read after the change of thread, so a message queued before the quit but run
        // after it is dropped too. Only the task name is logged, not the content.
        qCInfo(lcRemote).noquote() << "[RCC] quitting:" << forLog(message.value(kTask).toString()) << "for" << library
                                   << "not handed on";
        return;
    }
    const QList<RemoteClient> clients = m_clients;
    for (const RemoteClient& client : clients) {
        if (client.socket && client.library == library && client.subjects.contains(subject))
            sendObject(*client.socket, message);
    }
}

void RemoteCommandController::addExternalTaskHandler(const QString& task, ExternalTaskHandler handler)
{
    // Inserting replaces an earlier handler for the same task; handlers are not chained.
    m_externalHandlers.insert(task, std::move(handler));
}

void RemoteCommandController::removeExternalTaskHandler(const QString& task)
{
    // Removing an unknown name changes nothing. Removing a handler that covered an internal task
    // brings the internal one back into use.
    m_externalHandlers.remove(task);
}

// Skips the routing of processTask: whatever its task, the message goes to the dispatcher with a
// null socket, so receivers must allow for null. There is no one to answer, and a refusal is only
// logged.
void RemoteCommandController::dispatchEvent(const QJsonObject& message)
{
    if (m_quitting) {
        qCDebug(lcRemote).noquote() << "[RCC] quitting: task" << forLog(message.value(kTask).toString()) << "refused";
        return;
    }
    emit eventDidDispatch(nullptr, message);
}

// Looks only among the internal handlers. A forwarded, library or unknown task leaves reply as the
// caller passed it, and keys already in it survive unless a handler overwrites them.
void RemoteCommandController::executeEvent(const QJsonObject& request, QJsonObject& reply)
{
    const QString name = request.value(kTask).toString();
    if (m_quitting) {
        qCDebug(lcRemote).noquote() << "[RCC] quitting: task" << forLog(name) << "refused";
        reply.insert(QStringLiteral("error"), QString::fromLatin1(kQuittingError));
        return;
    }
    const auto internal = m_internalHandlers.constFind(name);
    if (internal == m_internalHandlers.constEnd() || !*internal)
        return;
    // Handlers take a socket by reference, and this unconnected one fills the place. It matches no
    // client record, so subscribing in-process ends in the "No client" error.
    QWebSocket temporary(QString(), QWebSocketProtocol::VersionLatest, nullptr);
    (*internal)(temporary, request, reply);
}

// Returns false for an empty or missing list and for a socket without a record. Subjects already
// held are skipped: a client holding "b" that asks for a, b, a, c ends with b, a, c, so one push
// reaches it once.
bool RemoteCommandController::subscribeSubjects(QWebSocket& client, const QJsonObject& request)
{
    QStringList subjects;
    const QJsonArray list = request.value(QStringLiteral("subjects")).toArray();
    for (const QJsonValue& value : list)
        subjects.append(value.toString());
    if (subjects.isEmpty())
        return false;

    for (RemoteClient& record : m_clients) {
        if (record.socket != &client)
            continue;
        for (const QString& subject : std::as_const(subjects)) {
            if (!record.subjects.contains(subject))
                record.subjects.append(subject);
        }
        return true;
    }
    return false;
}

void RemoteCommandController::initInternalHandlers()
{
    using namespace KxRemoteCommands;

    // The single form reuses the list form by overwriting "subjects", so a list sent along with it
    // is ignored. A missing subject becomes "" and is subscribed like any other.
    m_internalHandlers.insert(kSubscribeSubject, [this](QWebSocket& client, const QJsonObject& in, QJsonObject& out) {
        const QString subject = in.value(QStringLiteral("subject")).toString();
        QJsonObject request = in;
        request.insert(QStringLiteral("subjects"), QJsonArray{subject});
        if (subscribeSubjects(client, request))
            out.insert(QStringLiteral("success"), QJsonObject{{QStringLiteral("subject"), subject}});
        else
            out.insert(QStringLiteral("error"), QStringLiteral("No client"));
    });

    m_internalHandlers.insert(kSubscribeSubjects, [this](QWebSocket& client, const QJsonObject& in, QJsonObject& out) {
        if (subscribeSubjects(client, in))
            out.insert(QStringLiteral("success"), QJsonObject{{QStringLiteral("result"), true}});
        else
            out.insert(QStringLiteral("error"), QStringLiteral("No client to add"));
    });

    // Subscribers get a bare notice; other fields of the request are not passed on. The reply is
    // left alone, so the sender receives the plain echo.
    m_internalHandlers.insert(kSubjectSendMessage, [this](QWebSocket&, const QJsonObject& in, QJsonObject&) {
        sendSubjectMessage(in.value(QStringLiteral("subject")).toString(),
                           QJsonObject{{kTask, KxRemoteCommands::kSubjectMessage}});
    });

    m_internalHandlers.insert(kEnterGroup, [](QWebSocket&, const QJsonObject& in, QJsonObject& out) {
        // A number fails this test as well, because toString() gives an empty string for a group
        // id of 7.
        if (!in.contains(QStringLiteral("groupId")) || in.value(QStringLiteral("groupId")).toString().isEmpty()) {
            out.insert(QStringLiteral("error"), QStringLiteral("group id is invalid"));
            return;
        }
        qCDebug(lcRemote).noquote() << "onEnterGroup" << forLog(QString::fromUtf8(QJsonDocument(in).toJson(QJsonDocument::Compact)));
        out.insert(QStringLiteral("success"),
                   QJsonObject{{QStringLiteral("id"), in.value(QStringLiteral("id")).toString()}});
    });

    m_internalHandlers.insert(kSpotifySettingsSetInfo, [this](QWebSocket&, const QJsonObject& in, QJsonObject&) {
        if (m_settings)
            m_settings->setSpotifyInfo(in.value(QStringLiteral("payload")).toObject());
    });

    m_internalHandlers.insert(kSpotifySettingsGetInfo, [this](QWebSocket&, const QJsonObject&, QJsonObject& out) {
        // Starting from the empty fields guarantees a complete payload when the settings are
        // absent or hold only some of the keys.
        QJsonObject info = emptySpotifyInfo();
        if (m_settings)
            m_settings->getSpotifyInfo(info);
        out.insert(QStringLiteral("payload"), info);
    });
}
