#pragma once
// The chat lines that wait for their connection to join its channel. A line
// an action asks to send while the connection of its user name is still
// being opened, or has opened but not joined yet, would be dropped by the
// chat server or by the socket without a word; the hold keeps it (at most
// kMostHeld per user name, in order) until the join, when the service sends
// it once. A hold that lasts kStaleMs (OrvClock) from its first line is given
// up: stale() names its user, and the service reports its lines unsent, as
// it does when the connection drops or the login is refused before the join.
// Part of orvtwitch. GUI thread only.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

class QTimer;

class TwitchChatHold : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMostHeld = 64;
    // Longer than a whole retry cycle of the service (six attempts 1500 ms
    // apart) and the login of its last attempt.
    static constexpr int kStaleMs = 15000;

    struct Line
    {
        QString command;
        QString sender;  // the asking action's id, for its report
    };

    explicit TwitchChatHold(QObject* parent = nullptr);
    ~TwitchChatHold() override;

    // Holds the line; false (nothing held) when kMostHeld already wait.
    bool hold(const QString& userName, const Line& line);
    // The lines held for userName, in order; the hold ends.
    QList<Line> take(const QString& userName);
    int count(const QString& userName) const;
    QStringList userNames() const;

signals:
    void stale(QString userName);

private:
    struct Held
    {
        QList<Line> lines;
        QTimer* staleTimer = nullptr;  // child of the hold
    };
    std::map<QString, Held> m_held;
};
