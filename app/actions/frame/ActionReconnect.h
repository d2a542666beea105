#pragma once
// The reconnect step of an action that owns a command-server client: when
// the client's connection closes (or cannot be made), it connects again after
// 1 s, then 2, 4, ... up to 30 s between attempts (through OrvClock, so tests
// scale the waits); the server's greeting on the new connection resets the
// wait to 1 s. The action's own response handler sees the greeting as usual
// and runs its subscription and query again. While the connection is down
// `lost` runs once (a face with an invalid mark shows it), and `restored`
// runs on the greeting that follows.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>

#include <functional>

class ActionReconnect : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kMaxDelayMs = 30000;

    explicit ActionReconnect(QObject* parent = nullptr);

    // Watches a delegate with the signals disconnected() and
    // response(QJsonObject); `reconnect` opens its connection again.
    void watch(QObject* delegate, std::function<void()> reconnect);
    void setLost(std::function<void()> lost) { m_lost = std::move(lost); }
    void setRestored(std::function<void()> restored) { m_restored = std::move(restored); }

    // The wait before the next attempt.
    int nextDelayMs() const { return m_delayMs; }
    bool isDown() const { return m_down; }
    // Whether the server's greeting came on the present connection.
    bool isGreeted() const { return m_greeted; }

private slots:
    void onDisconnected();
    void onResponse(const QJsonObject& message);

private:
    std::function<void()> m_reconnect;
    std::function<void()> m_lost;
    std::function<void()> m_restored;
    int m_delayMs = kFirstDelayMs;
    bool m_pending = false;
    bool m_down = false;
    bool m_greeted = false;
};
