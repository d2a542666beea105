#pragma once
// The slow chat action ("com.orvane.twitch.chat.slow"): every trigger sets the mode of the chosen
// account's own channel chat to the panel's choice (PATCH
// "/helix/chat/settings" with slow_mode and slow_mode_wait_time).
// Part of orvtwitch.

#include "actions/TwitchChatModeAction.h"

class PluginTwitchChatSlow : public TwitchChatModeAction
{
    Q_OBJECT
public:
    // Rows off and on: "Slow Off" and "Slow Chat" with their icons; "slowOnly" and "durationIndex" (4 when built).
    class PayloadImpl : public TwitchChatModePayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchChatSlow(QObject* parent = nullptr);
    ~PluginTwitchChatSlow() override;

    void updateChatSlow(bool on, int seconds);

protected:
    void runOwnOperation() override;
};
