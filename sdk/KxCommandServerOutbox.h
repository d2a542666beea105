#pragma once
// What a client of the application's command server sends on its WebSocket.
// A QWebSocket drops, without a word, a message written while its opening
// handshake is still under way: an action pressed in the first moments after
// its face shows (or after its connection was opened again) would do nothing.
// The outbox sends at once on an open connection; while the connection is
// being opened it holds the messages (at most kMostHeld, in order) and sends
// them as soon as it opens. When that attempt fails (the socket reports
// disconnected while messages are held) they are dropped with one warning
// line, and a message sent with no connection at all, or one closing, is
// dropped with a warning: nothing goes out long after it was asked for.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class QWebSocket;

class KxCommandServerOutbox : public QObject
{
public:
    static constexpr int kMostHeld = 64;

    // The socket stays its owner's; the outbox watches it.
    explicit KxCommandServerOutbox(QWebSocket* socket, QObject* parent = nullptr);

    // Sends the message (compact JSON), or holds it while the connection is
    // being opened. A message past kMostHeld held ones is refused with a
    // warning.
    void send(const QJsonObject& message);
    void send(const QString& text);

    qsizetype heldCount() const { return m_held.size(); }

private:
    void flush();
    void dropHeld();

    QPointer<QWebSocket> m_socket;
    QStringList m_held; // GUI thread only, as the socket
};
