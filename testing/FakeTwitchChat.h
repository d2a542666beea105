#pragma once
// Twitch chat's IRC-over-WebSocket endpoint on 127.0.0.1 for tests: a
// QWebSocketServer, secure with the trusted certificate of testing/tls (call
// LoopbackHttpServer::trustTestCertificate() in the client) or plain. It
// speaks the subset of Twitch chat a client uses: after PASS and NICK the
// welcome lines for a known token (NOTICE "Login authentication failed"
// otherwise), the capability acknowledgement, and the JOIN echo with the
// name list for a signed-in user. It sends PING on request, records every
// line with its connection and arrival time on its own clock, and can drop
// its connections, refuse new ones (closed right after the opening) or stop.
// It can keep its JOIN echoes back until the test lets them go, as a slow
// chat server does.

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWebSocket;
class QWebSocketServer;

class FakeTwitchChat : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        int connection = 0;  // 1 for the first connection
        QString text;
        qint64 arrivedMs = 0;
    };

    explicit FakeTwitchChat(QObject* parent = nullptr);
    ~FakeTwitchChat() override;

    bool listen(bool secure = true);
    void stop();
    quint16 port() const;
    // The host values that point at this fake: twitchChatUrl and
    // twitchChatServer.
    QString chatUrl() const;
    QString serverName() const { return QStringLiteral("tmi.twitch.tv"); }
    // Writes both into the "CloudHosts" group of a common settings file.
    bool writeHosts(const QString& commonSettingFile) const;

    void addAccount(const QString& userName, const QString& token) { m_accounts.insert(token, userName); }
    // New connections are closed right after their opening.
    void setRefuse(bool refuse) { m_refuse = refuse; }
    // While set, the JOIN echo of a signed-in user is kept back; turning it
    // off sends the kept ones on the connections still open.
    void setHoldJoins(bool hold);
    // When the JOIN echo went out on a connection (elapsedMs()), -1 before.
    qint64 joinAnsweredMs(int connection) const { return m_joinAnswered.value(connection, -1); }

    // Every line received, in order.
    QList<Line> lines() const { return m_lines; }
    QStringList texts() const;
    // Every frame received, as sent (line terminators kept).
    QStringList frames() const { return m_frames; }
    // Openings seen (refused ones too), with their times on elapsedMs().
    QList<qint64> connectionTimes() const { return m_connectionTimes; }
    int openConnections() const;
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // Sends "PING :tmi.twitch.tv" on every open connection.
    void sendPing();
    // Sends raw text as one frame on every open connection.
    void sendRaw(const QString& text);
    // Aborts every open connection.
    void dropConnections();

signals:
    void lineReceived(const QString& text);

private:
    struct Client
    {
        QWebSocket* socket = nullptr;
        int number = 0;
        QString token;
        QString nick;
        bool signedIn = false;
        QString heldJoin;  // the JOIN echo kept back
    };
    void onNewConnection();
    void onText(Client* client, const QString& text);
    void handleLine(Client* client, const QString& line);
    void send(Client* client, const QString& text);

    std::unique_ptr<QWebSocketServer> m_server;
    QList<std::shared_ptr<Client>> m_clients;
    QMap<QString, QString> m_accounts;  // token -> user name
    QList<Line> m_lines;
    QStringList m_frames;
    QList<qint64> m_connectionTimes;
    QElapsedTimer m_clock;
    QMap<int, qint64> m_joinAnswered;
    bool m_refuse = false;
    bool m_holdJoins = false;
    bool m_secure = true;
};
