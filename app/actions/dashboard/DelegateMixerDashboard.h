#pragma once
// The mixer dashboard's own client of the application's local command
// server: one WebSocket connection to 127.0.0.1, opened once with the per-run
// secret in its handshake. It sends the dashboard's four commands as compact
// JSON text frames and hands every frame it receives, parsed, to its owner
// through response(); a frame that is not a JSON object arrives as
// {"error": "Content was broken"}. It does not read replies, does not queue
// sends made while unconnected (they are lost) and never reconnects.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class KxCommandServerOutbox;
class QWebSocket;

class DelegateMixerDashboard : public QObject
{
    Q_OBJECT
public:
    explicit DelegateMixerDashboard(QObject* parent = nullptr);
    // Aborts and deletes the socket: no response() after this.
    ~DelegateMixerDashboard() override;

    // Opens the connection to the command server at the port the server
    // published. Meant to be called once.
    void connectToServer();

    void subscribeSubjects(const QList<QString>& subjects);
    void requestParams();
    void switchToCreatorMix();
    void switchToAudienceMix();

signals:
    void response(const QJsonObject& message);

private:
    void onTextMessageReceived(const QString& text);
    void send(const QJsonObject& message);

    // Owned; created without parent.
    QWebSocket* m_socket;
    KxCommandServerOutbox* m_outbox; // child; what waits for the connection
};
