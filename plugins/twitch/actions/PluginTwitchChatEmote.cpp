#include "actions/PluginTwitchChatEmote.h"

#include "actions/WidgetIconTwitchChatEmote.h"
#include "actions/WidgetPropertyTwitchChatEmote.h"

PluginTwitchChatEmote::PayloadImpl::PayloadImpl()
    : TwitchChatModePayload(QStringLiteral("PluginTwitchChatEmote"), {QStringLiteral("Emote Off"), QStringLiteral("Emote Chat")},
                            {QStringLiteral(":/Twitch/images/mainpage_btn_tw_emote_chat_off.svg"),
                             QStringLiteral(":/Twitch/images/mainpage_btn_tw_emote_chat_on.svg")},
                            QStringLiteral("emoteOnly"))
{
}

PluginTwitchChatEmote::PluginTwitchChatEmote(QObject* parent)
    : TwitchChatModeAction("PluginTwitchChatEmote", new WidgetIconTwitchChatEmote, new WidgetPropertyTwitchChatEmote, new PayloadImpl,
                           QStringLiteral("emote_mode=%2"))
{
    setParent(parent);
}

PluginTwitchChatEmote::~PluginTwitchChatEmote() = default;

void PluginTwitchChatEmote::updateChatEmote(bool on)
{
    sendMode(on);
}
