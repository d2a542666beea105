#include "actions/PluginTwitchChatFollowers.h"

#include "actions/WidgetIconTwitchChatFollowers.h"
#include "actions/WidgetPropertyTwitchChatFollowers.h"

PluginTwitchChatFollowers::PayloadImpl::PayloadImpl()
    : TwitchChatModePayload(QStringLiteral("PluginTwitchChatFollowers"), {QStringLiteral("Fol Off"), QStringLiteral("Fol Chat")},
                            {QStringLiteral(":/Twitch/images/mainpage_btn_tw_followsers_chat_off.svg"),
                             QStringLiteral(":/Twitch/images/mainpage_btn_tw_followsers_chat_on.svg")},
                            QStringLiteral("followersOnly"), 1)
{
}

PluginTwitchChatFollowers::PluginTwitchChatFollowers(QObject* parent)
    : TwitchChatModeAction("PluginTwitchChatFollowers", new WidgetIconTwitchChatFollowers, new WidgetPropertyTwitchChatFollowers, new PayloadImpl,
                           QStringLiteral("follower_mode=%2&follower_mode_duration=%3"))
{
    setParent(parent);
}

PluginTwitchChatFollowers::~PluginTwitchChatFollowers() = default;

void PluginTwitchChatFollowers::updateChatFollowers(bool on, int value)
{
    sendMode(on, value);
}

void PluginTwitchChatFollowers::runOwnOperation()
{
    updateChatFollowers(isOn(), static_cast<WidgetPropertyTwitchChatFollowers*>(modePanel())->getFollowersDuration());
}
