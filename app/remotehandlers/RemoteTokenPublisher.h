#pragma once
// Hands the stored streaming-service tokens to the plug-in library that owns
// the service, and to nobody else: every token message goes through the
// command server's owned-subject sending, so only a client bound to that
// library (library name and library token in its handshake) receives it.
// Token values never reach a log line.
//
// The Twitch answer: a query schedules one answer 1500 ms later (through
// OrvClock); queries arriving while it is pending are absorbed. The answer is
// one push per linked account, in user-name order, or the no-account push.
//
// GUI thread only. Owned by the application object; a pending answer is
// dropped when the publisher goes away.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

class IRemoteHandlerHost;

class RemoteTokenPublisher : public QObject
{
    Q_OBJECT
public:
    // The library names the owning plug-in libraries are loaded under.
    static const QString kTwitchLibrary;

    // Delay of the Twitch answer after the first query, in milliseconds.
    static constexpr int kTwitchAnswerDelayMs = 1500;

    explicit RemoteTokenPublisher(IRemoteHandlerHost& host, QObject* parent = nullptr);
    ~RemoteTokenPublisher() override;

    // Schedules the Twitch answer unless one is pending.
    void queryTwitchToken();
    bool isTwitchAnswerPending() const { return m_twitchAnswerPending; }

    // The answer itself: one {"task": "remote.command.update.twitch.token",
    // "params": {...}} per linked account, or {"noAccount": true} without
    // one. Nothing without a command server.
    void publishTwitchTokens();

    // Sends one message on the Twitch token subject to the Twitch library.
    void sendToTwitch(const QJsonObject& message);

private:
    IRemoteHandlerHost& m_host;
    bool m_twitchAnswerPending = false;
};
