#pragma once
// The Twitch plug-in's chat service: one IRC-over-WebSocket connection to
// Twitch chat per Twitch user name, the channel join, the chat lines the
// actions send, and the Helix token check. Part of orvtwitch, the static
// library that the Twitch plug-in library (libBridgeTwitch, later work) links;
// its library object makes the service in startService and de-initialises
// and deletes it in stopService.
//
// Actions reach it only through the application's command server: init()
// registers the handlers of the connect, token-check, send and join tasks,
// served only for clients whose handshake names the "BridgeTwitch" library
// and presents its library token. Everything the service hears is published
// on "remote.subject.twitch.ack.events".
//
// The service never reconnects by itself: a dropped connection publishes
// "Twitch leave" and the actions ask again. A connect request makes that
// user's connection (again, with a new token or when it has not joined); the
// other users' connections stay as they are. A repeating 1500 ms timer
// (OrvClock) makes at most six attempts per cycle, each tick on every socket
// not joined yet. Each socket's handlers are connected once. Tokens are kept
// in memory only and never logged.
//
// A chat line is sent at once on a joined connection. While the connection
// of its user name may still join (an attempt is under way or to come) the
// line waits in the hold (TwitchChatHold) and is sent once at the join; it is
// reported unsent instead (unsentLines, published as a status message with
// "Twitch unsent") when the connection drops or the login is refused before
// the join, when the hold goes stale, and at once when there is no
// connection that could join. A reconnection never sends a line again. The
// controller's leave and the quit give the held lines back (reported unsent,
// with the chat as it was); from the quit on nothing is sent or attempted.
//
// GUI thread only.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class KxInterfaceRcc;
class QNetworkAccessManager;
class TwitchChatHold;
class QTimer;
class QWebSocket;

class TwitchStudioServices : public QObject
{
    Q_OBJECT
public:
    // The library name whose clients may drive the service.
    static const QString kLibraryName;
    static constexpr int kRetryIntervalMs = 1500;
    static constexpr int kTokenCheckDelayMs = 1500;
    // Attempts of one retry cycle.
    static constexpr int kMaxAttempts = 6;

    explicit TwitchStudioServices(QObject* parent = nullptr);
    ~TwitchStudioServices() override;

    void init(KxInterfaceRcc* rcc);
    void deinit();

    void connectIRCServer(const QString& userName, const QString& token);
    void checkIRCToken(const QString& userName, const QString& token);
    // sender: the asking action's id, named in a report of the line unsent.
    void sendTwitchCommand(const QString& userName, const QString& command, const QString& sender = QString());
    void joinIRCServer(const QString& userName);

    // The application quits: the held lines are given back (reported unsent,
    // "quitting", no chat trouble), no attempt or token check follows, the
    // connections that have not joined are closed, and nothing new is done.
    void applicationQuits();
    // Gives every held line back (reported unsent for reason, no chat
    // trouble): the controller left, or the application quits.
    void giveBackHeld(const QString& reason);

    // True while a retry cycle runs.
    bool isRetrying() const { return m_retryTimer != nullptr; }
    // Chat lines waiting for userName's join.
    int heldCount(const QString& userName) const;

signals:
    void ackMessage(QString userName, QString message);
    void ackTokenStatus(QString userName, QString status);
    // Lines for userName that were not sent: the asking action's id once per
    // line, why, and whether the chat failed them (false: given back).
    void unsentLines(QString userName, QStringList senders, QString reason, bool chatTrouble);

public slots:
    void onConnectRetry();
    void queryIRCTokenStatus();

private:
    void onSocketConnected(QWebSocket* socket);
    void onSocketText(QWebSocket* socket, const QString& message);
    void onSocketDisconnected(QWebSocket* socket);
    void stopRetry();
    void sendLine(QWebSocket* socket, const QString& line);
    QWebSocket* socketOf(const QString& userName) const;
    // The held lines of userName, reported unsent.
    void dropHeld(const QString& userName, const QString& reason, bool chatTrouble = true);
    void reportUnsent(const QString& userName, const QStringList& senders, const QString& reason,
                      bool chatTrouble = true);
    // Takes the socket out of the list and closes it without a leave report.
    void closeQuietly(QWebSocket* socket);

    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_tokenCheckTimer = nullptr;
    QMap<QString, QString> m_tokenCheckUsers;
    QList<QWebSocket*> m_sockets;
    QTimer* m_retryTimer = nullptr;
    QMap<QString, QString> m_pendingConnections;
    int m_attemptCount = 0;
    bool m_tearingDown = false;
    bool m_quitting = false;
    KxInterfaceRcc* m_rcc = nullptr;
    bool m_publishersConnected = false;
    TwitchChatHold* m_hold = nullptr;  // child
};
