#include "KxCommandServerOutbox.h"

#include "OrvSdkLog.h"

#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

KxCommandServerOutbox::KxCommandServerOutbox(QWebSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
    if (!socket)
        return;
    connect(socket, &QWebSocket::connected, this, &KxCommandServerOutbox::flush);
    connect(socket, &QWebSocket::disconnected, this, &KxCommandServerOutbox::dropHeld);
}

void KxCommandServerOutbox::send(const QJsonObject& message)
{
    send(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void KxCommandServerOutbox::send(const QString& text)
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState && m_held.isEmpty()) {
        m_socket->sendTextMessage(text);
        return;
    }
    if (state != QAbstractSocket::ConnectedState && state != QAbstractSocket::HostLookupState
        && state != QAbstractSocket::ConnectingState) {
        qCWarning(lcSdk).noquote() << QStringLiteral("[CommandServer] no connection; a message is dropped");
        return;
    }
    if (m_held.size() >= kMostHeld) {
        qCWarning(lcSdk).noquote() << QStringLiteral("[CommandServer] %1 messages wait for the connection; one more "
                                                     "is refused")
                                          .arg(m_held.size());
        return;
    }
    m_held.append(text);
}

void KxCommandServerOutbox::flush()
{
    if (!m_socket || m_held.isEmpty())
        return;
    const QStringList held = std::exchange(m_held, {});
    qCDebug(lcSdk).noquote()
        << QStringLiteral("[CommandServer] connection open; %1 held messages sent").arg(held.size());
    for (const QString& text : held)
        m_socket->sendTextMessage(text);
}

void KxCommandServerOutbox::dropHeld()
{
    if (m_held.isEmpty())
        return;
    qCWarning(lcSdk).noquote() << QStringLiteral("[CommandServer] the connection could not be opened; %1 held messages "
                                                 "dropped")
                                      .arg(m_held.size());
    m_held.clear();
}
