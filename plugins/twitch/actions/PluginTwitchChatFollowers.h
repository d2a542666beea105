#pragma once
// The followers-only chat action ("com.orvane.twitch.chat.followers"): every trigger sets the mode of the chosen
// account's own channel chat to the panel's choice (PATCH
// "/helix/chat/settings" with follower_mode and follower_mode_duration).
// Part of orvtwitch.

#include "actions/TwitchChatModeAction.h"

class PluginTwitchChatFollowers : public TwitchChatModeAction
{
    Q_OBJECT
public:
    // Rows off and on: "Fol Off" and "Fol Chat" with their icons; "followersOnly" and "durationIndex" (1 when built).
    class PayloadImpl : public TwitchChatModePayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchChatFollowers(QObject* parent = nullptr);
    ~PluginTwitchChatFollowers() override;

    void updateChatFollowers(bool on, int minutes);

protected:
    void runOwnOperation() override;
};
