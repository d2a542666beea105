/*
 * Plays a desktop streaming application for tests: JSON-RPC over a local WebSocket in SockJS
 * framing, answered from values held in the object. A TCP connection is first refused, left
 * hanging or passed to the WebSocket server; once its path is accepted, the client joins m_clients
 * and its frames run through onFrame() to answer(). Replies go to the client that asked, while
 * events go to every client in m_clients. Requests, bad frames, paths and connection times are
 * recorded along the way for tests to read.
 */
#include "FakeStreamlabsDesktop.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QSet>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

// The one path onWebSocket() admits, compared exactly and without any query.
const QString FakeStreamlabsDesktop::kPath = QStringLiteral("/api/087/orvcvorv/websocket");

namespace {

// The method names that answer() treats as subscriptions; sendEvent() works only for a name listed
// here, because nothing else fills m_subscriptions. The set is built once, at the first call.
const QSet<QString>& subscriptionMethods()
{
    static const QSet<QString> methods = {
        QStringLiteral("streamingStatusChange"), QStringLiteral("recordingStatusChange"),
        QStringLiteral("sceneAdded"),            QStringLiteral("sceneRemoved"),
        QStringLiteral("sceneSwitched"),         QStringLiteral("itemAdded"),
        QStringLiteral("itemRemoved"),           QStringLiteral("itemUpdated"),
        QStringLiteral("collectionAdded"),       QStringLiteral("collectionRemoved"),
        QStringLiteral("collectionSwitched"),    QStringLiteral("sourceAdded"),
        QStringLiteral("sourceRemoved"),         QStringLiteral("sourceUpdated"),
    };
    return methods;
}

QString compactText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Only m_tcp listens. m_ws gets its sockets by hand from onTcpConnection(), which is what lets a
// connection be refused or stalled before the WebSocket handshake. The clock starts here, so
// recorded attempt times are milliseconds since construction.
FakeStreamlabsDesktop::FakeStreamlabsDesktop(QObject* parent)
    : QObject(parent)
    , m_tcp(new QTcpServer(this))
    , m_ws(new QWebSocketServer(QStringLiteral("FakeStreamlabsDesktop"), QWebSocketServer::NonSecureMode, this))
{
    m_clock.start();
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeStreamlabsDesktop::onTcpConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, &FakeStreamlabsDesktop::onWebSocket);
}

FakeStreamlabsDesktop::~FakeStreamlabsDesktop()
{
    // Signals are cut before abort(), because the disconnected handler would otherwise remove
    // entries from m_clients while this loop walks it. The clients are deleted directly, without
    // needing an event loop to run afterwards.
    for (QWebSocket* client : std::as_const(m_clients)) {
        client->disconnect(this);
        client->abort();
        delete client;
    }
    qDeleteAll(m_hanging);
}

// Port 0 lets the system pick a free one, so several instances can run side by side; port() tells
// which it was.
bool FakeStreamlabsDesktop::listen()
{
    return m_tcp->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeStreamlabsDesktop::port() const
{
    return m_tcp->serverPort();
}

// Changes what the next getModel returns and sends nothing; a client that should hear of the
// change needs a sendEvent() as well.
void FakeStreamlabsDesktop::setModel(const QString& streamingStatus, const QString& recordingStatus)
{
    m_streamingStatus = streamingStatus;
    m_recordingStatus = recordingStatus;
}

QList<FakeStreamlabsDesktop::Request> FakeStreamlabsDesktop::requestsOf(const QString& method) const
{
    QList<Request> out;
    for (const Request& r : m_requests)
        if (r.method == method)
            out.append(r);
    return out;
}

// Empties the records only. Clients, subscriptions and the promise counter stay, and the clock
// runs on, so later attempt times still count from construction.
void FakeStreamlabsDesktop::clearRecords()
{
    m_requests.clear();
    m_undecodable.clear();
    m_attempts.clear();
    m_paths.clear();
}

void FakeStreamlabsDesktop::onTcpConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        // Noted before the admission is looked at, so refused and hanging attempts count too.
        // m_admission is read after the signal, so a directly connected slot can still decide this
        // connection's fate.
        m_attempts.append(m_clock.elapsed());
        emit attempted();
        switch (m_admission) {
        case Admission::Refuse:
            // The TCP connection already exists at this point, so the peer sees it open and then
            // drop, not a failed connect.
            socket->abort();
            socket->deleteLater();
            break;
        case Admission::Hang:
            // The handshake is never answered and the peer waits until dropConnections() or the
            // destructor deletes the socket.
            m_hanging.append(socket);
            break;
        case Admission::Accept:
            // The WebSocket server takes over the socket; after a completed handshake the client
            // turns up in onWebSocket().
            m_ws->handleConnection(socket);
            break;
        }
    }
}

void FakeStreamlabsDesktop::onWebSocket()
{
    while (QWebSocket* client = m_ws->nextPendingConnection()) {
        m_paths.append(client->requestUrl().path());
        // The handshake is over by now, so a wrong path is turned away with a WebSocket close code
        // instead of an HTTP status. Such a client never enters m_clients and gets no events, but
        // its path is recorded.
        if (client->requestUrl().path() != kPath) {
            client->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Not found"));
            client->deleteLater();
            continue;
        }
        m_clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString& frame) { onFrame(client, frame); });
        // Leaving the list before deletion keeps the broadcasts from using a dead pointer. With
        // this as the receiver, disconnect(this) elsewhere cuts the handler off.
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
        // "o" is the SockJS open frame and must be the first thing a client receives, so
        // clientConnected comes after it and anything a slot sends in response follows it.
        client->sendTextMessage(QStringLiteral("o"));
        emit clientConnected();
    }
}

// A frame is a JSON array of strings, each string holding one JSON request as text, so decoding
// takes two rounds. The whole frame is decoded before any of it is acted on: if the second of two
// requests is bad, the first is neither recorded nor answered, and the frame goes into
// m_undecodable once.
void FakeStreamlabsDesktop::onFrame(QWebSocket* client, const QString& frame)
{
    QJsonParseError error{};
    const QJsonDocument outer = QJsonDocument::fromJson(frame.toUtf8(), &error);
    // An empty array is valid JSON but carries no request, so it counts as undecodable too.
    if (error.error != QJsonParseError::NoError || !outer.isArray() || outer.array().isEmpty()) {
        m_undecodable.append(frame);
        return;
    }
    QList<QJsonObject> decoded;
    for (const QJsonValue& element : outer.array()) {
        const QJsonDocument inner = QJsonDocument::fromJson(element.toString().toUtf8(), &error);
        if (!element.isString() || error.error != QJsonParseError::NoError || !inner.isObject()
            || !inner.object().value(QStringLiteral("method")).isString()) {
            m_undecodable.append(frame);
            return;
        }
        decoded.append(inner.object());
    }
    for (const QJsonObject& request : std::as_const(decoded)) {
        const QJsonObject params = request.value(QStringLiteral("params")).toObject();
        const Request record{request.value(QStringLiteral("id")), request.value(QStringLiteral("method")).toString(),
                             params.value(QStringLiteral("resource")).toString(),
                             params.value(QStringLiteral("args")).toArray()};
        // Recorded and announced before the reply, so a slot on requestReceived can change the
        // model in time for this very answer.
        m_requests.append(record);
        emit requestReceived(record);
        answer(client, request);
    }
}

// The id is kept as a QJsonValue and echoed untouched, so a numeric id returns as a number and a
// string as a string.
void FakeStreamlabsDesktop::answer(QWebSocket* client, const QJsonObject& request)
{
    const QJsonValue id = request.value(QStringLiteral("id"));
    const QString method = request.value(QStringLiteral("method")).toString();
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    const QString resource = params.value(QStringLiteral("resource")).toString();
    const QJsonArray args = params.value(QStringLiteral("args")).toArray();

    if (method == QLatin1String("auth")) {
        // Without a token set, every auth fails, even one with an empty argument. m_wrongToken
        // picks between the two forms of failure: a normal result of false, or a JSON-RPC error.
        if (!m_token.isEmpty() && args.size() == 1 && args.at(0).toString() == m_token)
            reply(client, id, true);
        else if (m_wrongToken == WrongToken::False)
            reply(client, id, false);
        else
            replyError(client, id, -32600, QStringLiteral("INTERNAL_JSON_RPC_ERROR Invalid token"));
        return;
    }
    if (subscriptionMethods().contains(method)) {
        // Resource "R" with method "sceneAdded" gives "R.sceneAdded". The map is keyed by method
        // and shared by all clients, so subscribing to the same method on another resource
        // replaces the id that sendEvent() uses.
        const QString resourceId = resource + QLatin1Char('.') + method;
        m_subscriptions.insert(method, resourceId);
        reply(client, id, QJsonObject{{QStringLiteral("_type"), QStringLiteral("SUBSCRIPTION")},
                                      {QStringLiteral("resourceId"), resourceId},
                                      {QStringLiteral("emitter"), QStringLiteral("STREAM")}});
        return;
    }
    if (method == QLatin1String("getModel")) {
        reply(client, id, QJsonObject{{QStringLiteral("streamingStatus"), m_streamingStatus},
                                      {QStringLiteral("recordingStatus"), m_recordingStatus}});
    } else if (method == QLatin1String("activeSceneId")) {
        reply(client, id, m_activeSceneId);
    } else if (method == QLatin1String("getScenes")) {
        reply(client, id, m_scenes);
    } else if (method == QLatin1String("getSources")) {
        reply(client, id, m_audioSources);
    } else if (method == QLatin1String("getSourcesForScene")) {
        reply(client, id, m_sceneAudio.value(args.at(0).toString()));
    } else if (method == QLatin1String("collections")) {
        // Trimmed to id and name; the complete entries travel only through
        // fetchSceneCollectionsSchema.
        QJsonArray list;
        for (const QJsonValue& c : std::as_const(m_collections))
            list.append(QJsonObject{{QStringLiteral("id"), c.toObject().value(QStringLiteral("id"))},
                                    {QStringLiteral("name"), c.toObject().value(QStringLiteral("name"))}});
        reply(client, id, list);
    } else if (method == QLatin1String("fetchSceneCollectionsSchema")) {
        // Answered as a promise: its resource id first, the data as an event.
        const QString resourceId = QStringLiteral("promise-%1").arg(++m_promises);
        // The counter gives each call its own id, promise-1 and then promise-2, so two answers
        // cannot be confused.
        reply(client, id, QJsonObject{{QStringLiteral("_type"), QStringLiteral("SUBSCRIPTION")},
                                      {QStringLiteral("resourceId"), resourceId},
                                      {QStringLiteral("emitter"), QStringLiteral("PROMISE")}});
        // Sent to all clients, not just the asker, who recognises it by the id just received.
        sendEventFor(resourceId, m_collections);
    } else if (method == QLatin1String("toggleStreaming") || method == QLatin1String("toggleRecording")
               || method == QLatin1String("makeSceneActive") || method == QLatin1String("setVisibility")
               || method == QLatin1String("setMuted")) {
        // Commands are acknowledged and nothing more: after toggleStreaming, getModel still
        // reports the old status until a test calls setModel().
        reply(client, id, true);
    } else {
        replyError(client, id, -32601, QStringLiteral("Method not found"));
    }
}

void FakeStreamlabsDesktop::reply(QWebSocket* client, const QJsonValue& id, const QJsonValue& result)
{
    send(client, {QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("result"), result}}});
}

void FakeStreamlabsDesktop::replyError(QWebSocket* client, const QJsonValue& id, int code, const QString& message)
{
    send(client, {QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("error"),
                               QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}}});
}

// Builds one SockJS message frame: "a" followed by an array of strings. Each message is serialised
// to text first and then encoded again as a string, the mirror image of what onFrame() undoes.
void FakeStreamlabsDesktop::send(QWebSocket* client, const QList<QJsonObject>& messages)
{
    QJsonArray texts;
    for (const QJsonObject& m : messages)
        texts.append(compactText(m));
    client->sendTextMessage(QLatin1Char('a') + QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)));
}

// False means that no client has subscribed to the method, and nothing is sent. True says only
// that a resource id is known, which is also so when no client is connected any more.
bool FakeStreamlabsDesktop::sendEvent(const QString& method, const QJsonValue& data)
{
    const QString resourceId = m_subscriptions.value(method);
    if (resourceId.isEmpty())
        return false;
    sendEventFor(resourceId, data);
    return true;
}

void FakeStreamlabsDesktop::sendEventFor(const QString& resourceId, const QJsonValue& data)
{
    // The null id marks this as an event; a client matches it by resourceId instead of by a
    // request id.
    sendMessages({QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), QJsonValue::Null},
                              {QStringLiteral("result"), QJsonObject{{QStringLiteral("_type"), QStringLiteral("EVENT")},
                                                                     {QStringLiteral("resourceId"), resourceId},
                                                                     {QStringLiteral("emitter"), QStringLiteral("STREAM")},
                                                                     {QStringLiteral("data"), data}}}}});
}

void FakeStreamlabsDesktop::sendMessages(const QList<QJsonObject>& messages)
{
    for (QWebSocket* client : std::as_const(m_clients))
        send(client, messages);
}

// Sends the text as it stands, without the "a" prefix or any encoding, so tests can deliver
// malformed or control frames.
void FakeStreamlabsDesktop::sendFrame(const QString& frame)
{
    for (QWebSocket* client : std::as_const(m_clients))
        client->sendTextMessage(frame);
}

void FakeStreamlabsDesktop::dropConnections()
{
    // The list is copied and emptied first, so a broadcast made meanwhile finds no clients.
    // deleteLater() is used because a slot running on one of the client's own signals may have
    // called this. Subscriptions are kept, so events work again for a client that reconnects.
    const QList<QWebSocket*> clients = m_clients;
    m_clients.clear();
    for (QWebSocket* client : clients) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
    qDeleteAll(m_hanging);
    m_hanging.clear();
}
