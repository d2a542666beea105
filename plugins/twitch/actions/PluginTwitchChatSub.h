#pragma once
// The subscribers-only chat action ("com.orvane.twitch.chat.sub"): every trigger sets the mode of the chosen
// account's own channel chat to the panel's choice (PATCH
// "/helix/chat/settings" with subscriber_mode).
// Part of orvtwitch.

#include "actions/TwitchChatModeAction.h"

class PluginTwitchChatSub : public TwitchChatModeAction
{
    Q_OBJECT
public:
    // Rows off and on: "Sub Off" and "Sub Chat" with their icons; "subOnly".
    class PayloadImpl : public TwitchChatModePayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchChatSub(QObject* parent = nullptr);
    ~PluginTwitchChatSub() override;

    void updateChatSub(bool on);

protected:
    void runOwnOperation() override { updateChatSub(isOn()); }
};
