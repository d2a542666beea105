#pragma once
// The clear chat action ("com.orvane.twitch.chat.clear"): on a trigger it
// removes every message of the chosen account's own channel chat
// (DELETE "/helix/moderation/chat", the account as broadcaster and as
// moderator). It is the Twitch action frame with nothing changed.
// Part of orvtwitch.

#include "actions/TwitchActionFrame.h"
#include "actions/TwitchActionPayload.h"

class PluginTwitchChatClear : public TwitchActionFrame
{
    Q_OBJECT
public:
    // One row: the fixed title "Clear Chat" and the clear chat icon.
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
    };

    static inline const QString kDefaultTitle = QStringLiteral("Clear Chat");
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/mainpage_btn_tw_clear_chat.svg");

    explicit PluginTwitchChatClear(QObject* parent = nullptr);
    ~PluginTwitchChatClear() override;

    void clearChatMessage();

protected:
    void runOwnOperation() override { clearChatMessage(); }
};
