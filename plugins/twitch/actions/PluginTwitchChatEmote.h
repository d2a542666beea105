#pragma once
// The emote-only chat action ("com.orvane.twitch.chat.emote"): every trigger sets the mode of the chosen
// account's own channel chat to the panel's choice (PATCH
// "/helix/chat/settings" with emote_mode).
// Part of orvtwitch.

#include "actions/TwitchChatModeAction.h"

class PluginTwitchChatEmote : public TwitchChatModeAction
{
    Q_OBJECT
public:
    // Rows off and on: "Emote Off" and "Emote Chat" with their icons; "emoteOnly".
    class PayloadImpl : public TwitchChatModePayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchChatEmote(QObject* parent = nullptr);
    ~PluginTwitchChatEmote() override;

    void updateChatEmote(bool on);

protected:
    void runOwnOperation() override { updateChatEmote(isOn()); }
};
