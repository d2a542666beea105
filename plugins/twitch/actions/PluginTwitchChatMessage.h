#pragma once
// The send chat message action ("com.orvane.twitch.chat.message"): a trigger
// posts the panel's message to the chosen account's own channel through the
// plug-in's chat service ("PRIVMSG #<channel> :<text>", line breaks as
// blanks; nothing while the message is empty). It sends no Helix request:
// the account pass asks the chat service for a connection per account and a
// join of the chosen channel, and the service's status messages keep its
// joined flag. Its account entries hold [token, broadcaster name]; the frame's
// broadcaster id is here the channel name. The face is valid while the
// channel is joined and the message is not empty. A press before the join is
// held by the chat service and sent once at the join, or reported unsent; an
// unsent report marks the face and the press note. A refused login, a lost
// connection and an unsent report ask for the renewal of the account whose
// chat it is, and of no other; lines the service gives back at the quit or
// at the controller's leave are only noted.
// Part of orvtwitch.

#include "actions/TwitchActionFrame.h"
#include "actions/TwitchActionPayload.h"

class WidgetPropertyTwitchChatMessage;

class PluginTwitchChatMessage : public TwitchActionFrame
{
    Q_OBJECT
public:
    // One row: the translated "Message" and the chat message icon, and
    // "chatmessage" (read as a string; not set by a preset or a reset).
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
        QString chatMessage;

    protected:
        void readMemberKeys(const QJsonObject& payload) override;
        void writeMemberKeys(QJsonObject& out) const override;
    };

    explicit PluginTwitchChatMessage(QObject* parent = nullptr);
    ~PluginTwitchChatMessage() override;

    bool isJoined() const { return m_joined; }
    QString channelName() const { return m_broadcasterId; }

protected:
    // Posts the panel's message: a press, or one held while the account was
    // renewed.
    void runOwnOperation() override;
    QStringList accountEntry(const QJsonObject& params) const override;
    bool onOtherTask(const QString& task, const QJsonObject& params) override;
    // The chat service's status messages take the place of token checks.
    void onTokenStatus(const QString& status) override { Q_UNUSED(status); }
    void afterAccountEntry(const QString& name, const QStringList& entry) override;
    void afterAccountWalk() override;
    void useChosenAccount() override;
    void onAccountMissing() override;
    void accountChosenInPanel() override;
    void syncMemberUI() override;
    void connectMemberHandlers() override;
    bool usesHelix() const override { return false; }
    // Acts for the chosen account once its chat has joined (the chat service
    // holds a line until then), or is not sent while the service has
    // reported this channel's lines unsent and nothing asked for it again.
    QString pressOutcome() const override;

private:
    PayloadImpl* messagePayload() const;
    WidgetPropertyTwitchChatMessage* messagePanel() const;
    // Hidden while the message is not empty and (joinedToo) the channel is joined.
    void markFace(bool joinedToo);
    // The chat service's report of lines it could not send to this channel:
    // the face is marked, the note counts this action's presses, and the
    // chat is asked for again.
    void onUnsentLines(const QJsonObject& params);
    // The accounts of the table whose channel (broadcaster name) is `channel`.
    QStringList accountsOfChannel(const QString& channel) const;

    bool m_joined = false;
    // Why the last report said this channel's lines were not sent; cleared by
    // a join and by the account pass.
    QString m_unsentReason;
    int m_unsentPresses = 0;
};
