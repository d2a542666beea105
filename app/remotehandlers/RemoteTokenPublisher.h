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
// The YouTube push: a query schedules one push 500 ms later; the categories
// asked while it is pending are kept, each once, in the order asked, and the
// push answers every one of them: per category, one message per linked
// account in user-name order. Without an account it is one no-account
// message. The account list is read when the push runs.
//
// The periodic Twitch refresh: the hub's Twitch token notice arms one request
// for the linked accounts two hours later unless one is armed; the new list
// leads to the next notice, which arms the next refresh.
//
// The renewal of one linked Twitch account (a refused token of that account):
// renewTwitchAccount asks for the account list, and the list that answers
// hands that account on again alone (handOnTwitchRenewal): the account is
// cleared by name (its actions hold their presses) and its broadcaster asked
// for, which hands its token on. The other accounts, whose tokens did not
// change, are left as they are, so their actions hold nothing. A list that
// adds or removes an account, or comes with no renewal asked for, is handed on
// whole by the hub as before.
//
// GUI thread only. Owned by the application object; a pending answer is
// dropped when the publisher goes away.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class IRemoteHandlerHost;

class RemoteTokenPublisher : public QObject
{
    Q_OBJECT
public:
    // The library names the owning plug-in libraries are loaded under.
    static const QString kTwitchLibrary;
    static const QString kYoutubeLibrary;

    // Delay of the Twitch answer after the first query, in milliseconds.
    static constexpr int kTwitchAnswerDelayMs = 1500;
    // Delay of the YouTube push after the first query.
    static constexpr int kYoutubePushDelayMs = 500;
    // Period of the Twitch account-list refresh (two hours).
    static constexpr int kTwitchRefreshPeriodMs = 7200000;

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

    // The hub's YouTube token notice (also called with "All" after each
    // account list): schedules the push unless one is pending, and adds the
    // category to the pending push.
    void notifyUpdateYoutubeToken(const QString& category);
    bool isYoutubePushPending() const { return m_youtubePushPending; }
    // The push itself for the given categories; nothing without a command
    // server.
    void publishYoutubeTokens(const QStringList& categories);
    // Sends one message on the YouTube token subject to the YouTube library.
    void sendToYoutube(const QJsonObject& message);

    // The hub's Twitch token notice: the no-account message when tokens is
    // empty, the two-hour refresh unless one is armed, and a broadcaster
    // request per account in user-name order.
    void notifyUpdateTwitchToken(const QMap<QString, QStringList>& tokens);
    bool isTwitchRefreshArmed() const { return m_twitchRefreshArmed; }

    // Renews the linked Twitch account userName (empty: every account): asks
    // the member account for the account list. Nothing without it.
    void renewTwitchAccount(const QString& userName);
    // The hub's new Twitch token map `now` (entries [account id, token,
    // refresh token, broadcaster id]) against the one handed on before
    // (`handed`, with the broadcaster names learnt since). When a renewal
    // waits for this list, no account was added or removed, and the rest of
    // the list (otherAccountsUnchanged) is as before: each renewed account,
    // and each whose token changed, is cleared by name and its broadcaster
    // asked for; the other entries of `now` take their handed entries back;
    // true. Otherwise false, and the list is to be handed on whole. Either
    // way the renewals this list answers are done.
    bool handOnTwitchRenewal(const QMap<QString, QStringList>& handed, QMap<QString, QStringList>& now,
                             bool otherAccountsUnchanged);

private:
    IRemoteHandlerHost& m_host;
    bool m_twitchAnswerPending = false;
    bool m_youtubePushPending = false;
    QStringList m_youtubeCategories;
    bool m_twitchRefreshArmed = false;
    // The accounts waiting to be renewed ("" every one), and how many account
    // lists were asked for them and have not come.
    QSet<QString> m_twitchRenewals;
    int m_renewalListsAwaited = 0;

    void armTwitchRefresh();
};
