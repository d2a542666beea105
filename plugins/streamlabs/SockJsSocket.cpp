/*
 * Runs one WebSocket connection attempt at a time under a guard timer and translates between JSON
 * objects and SockJS frames. open() resets the guard's count and marks the attempt; a close, an
 * error, a timeout or abort() leads to onSocketDisconnected(), where m_attempt lets only the first
 * report through. Incoming frames pass unwrapFrame() and leave as JSON objects or as unchanged
 * text.
 */
#include "SockJsSocket.h"

#include "OrvClock.h"
#include "StreamlabsLog.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QUrl>
#include <QtWebSockets/QWebSocket>

#include <algorithm>

SockJsSocket::SockJsSocket(QObject* parent)
    : QObject(parent)
    , m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr))
{
    // At least 1 ms: with an interval of 0 the cap of two ticks would be 0 too, m_linkMs would
    // never grow and the timeout would never come.
    m_connectTimer.setInterval(int(std::max<qint64>(1, OrvClock::scaled(kGuardTickMs))));

    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_connectTimer.stop();
        m_linkMs += std::min<qint64>(m_sinceTick.elapsed(), 2 * m_connectTimer.interval());
        qCInfo(lcStreamlabs) << "[SockJsSocket] handshake after" << m_sinceOpen.elapsed() << "ms (" << m_linkMs
                             << "ms of the link)";
        emit connected();
    });
    connect(m_socket, &QWebSocket::disconnected, this, &SockJsSocket::onSocketDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &SockJsSocket::onMessageReceived);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &SockJsSocket::onSocketError);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        const qint64 tick = m_connectTimer.interval();
        // With an unscaled tick of 250 ms, a thread blocked for 8 s adds 500 ms to the count, not
        // 8000.
        m_linkMs += std::min<qint64>(m_sinceTick.restart(), 2 * tick);
        if (m_linkMs < OrvClock::scaled(kConnectTimeoutMs))
            return;
        m_connectTimer.stop();
        qCWarning(lcStreamlabs) << "[SockJsSocket] no handshake after" << m_linkMs << "ms of the link: aborted";
        m_socket->abort();
        // If abort() has already led to disconnected, m_attempt is false by now; this reports an
        // attempt that ended without that signal.
        if (m_attempt && m_socket->state() == QAbstractSocket::UnconnectedState)
            onSocketDisconnected();
    });
}

SockJsSocket::~SockJsSocket()
{
    m_connectTimer.stop();
    // Nothing of the web socket reaches this object while it is torn down.
    m_socket->disconnect(this);
    delete m_socket;
    m_socket = nullptr;
}

void SockJsSocket::open(const QString& host, int port)
{
    m_linkMs = 0;
    m_sinceTick.start();
    m_sinceOpen.start();
    m_connectTimer.start();
    // Set before the socket opens, so a failure during open() already counts as this attempt's
    // end.
    m_attempt = true;
    m_socket->open(QUrl(QString::fromLatin1(kPathFormat).arg(host).arg(port)));
}

void SockJsSocket::close()
{
    // During the handshake isValid() is false, so the attempt and its guard go on; abort() ends
    // them.
    if (m_socket->isValid())
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void SockJsSocket::abort()
{
    m_connectTimer.stop();
    m_socket->abort();
    if (m_attempt && m_socket->state() == QAbstractSocket::UnconnectedState)
        onSocketDisconnected();
}

bool SockJsSocket::isValid() const
{
    return m_socket->isValid();
}

void SockJsSocket::sendTextMessage(const QString& message)
{
    m_socket->sendTextMessage(message);
}

void SockJsSocket::sendJsonMessage(const QJsonObject& json)
{
    m_socket->sendTextMessage(wrapFrame(json));
}

QString SockJsSocket::wrapFrame(const QJsonObject& json)
{
    const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    // The second pass escapes the text of the first: {"id":1} becomes ["{\"id\":1}"].
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
}

// Appends without clearing, so the caller passes an empty list.
bool SockJsSocket::unwrapFrame(const QString& frame, QList<QJsonObject>& messages)
{
    if (!frame.startsWith(QLatin1String("a[")))
        return false;
    QJsonParseError error{};
    const QJsonDocument outer = QJsonDocument::fromJson(frame.mid(1).toUtf8(), &error);
    // Still true: a broken message frame is dropped and not handed on as plain text.
    if (error.error != QJsonParseError::NoError || !outer.isArray())
        return true;
    const QJsonArray elements = outer.array();
    for (const QJsonValue& element : elements) {
        if (!element.isString())
            continue;
        QJsonParseError innerError{};
        const QJsonDocument inner = QJsonDocument::fromJson(element.toString().toUtf8(), &innerError);
        if (innerError.error == QJsonParseError::NoError && !inner.isEmpty() && inner.isObject())
            messages.append(inner.object());
    }
    return true;
}

void SockJsSocket::onMessageReceived(const QString& message)
{
    QList<QJsonObject> messages;
    if (!unwrapFrame(message, messages)) {
        emit textMessageReceived(message);
        return;
    }
    // A handler may delete nothing of this socket but may send: the list is
    // a copy of what arrived.
    for (const QJsonObject& json : std::as_const(messages))
        emit jsonMessageReceived(json);
}

void SockJsSocket::onSocketError(QAbstractSocket::SocketError error)
{
    qCCritical(lcStreamlabs) << "QAbstractSocket::SocketError" << error;
    // A refused attempt ends without a connection; its end is reported once
    // the web socket has settled.
    QTimer::singleShot(0, this, [this] {
        // Checked when the event loop gets here: if the owner has called open() again meanwhile,
        // the socket is connecting and the new attempt is left alone.
        if (m_attempt && m_socket->state() == QAbstractSocket::UnconnectedState)
            onSocketDisconnected();
    });
}

void SockJsSocket::onSocketDisconnected()
{
    m_connectTimer.stop();
    if (!m_attempt)
        return;
    // Cleared before the signal, so a slot that calls open() keeps the new attempt's mark.
    m_attempt = false;
    emit disconnected();
}
