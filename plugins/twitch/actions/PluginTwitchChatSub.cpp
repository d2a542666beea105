/*
 * Switches the subscribers-only mode of a channel's chat. A trigger goes from runOwnOperation()
 * through updateChatSub() to sendMode(), which works with the query template given to the base
 * class.
 */
#include "actions/PluginTwitchChatSub.h"

#include "actions/WidgetIconTwitchChatSub.h"
#include "actions/WidgetPropertyTwitchChatSub.h"

PluginTwitchChatSub::PayloadImpl::PayloadImpl()
    : TwitchChatModePayload(QStringLiteral("PluginTwitchChatSub"), {QStringLiteral("Sub Off"), QStringLiteral("Sub Chat")},
                            {QStringLiteral(":/Twitch/images/mainpage_btn_tw_sub_chat_off.svg"),
                             QStringLiteral(":/Twitch/images/mainpage_btn_tw_sub_chat_on.svg")},
                            QStringLiteral("subOnly"))
{
}

// The template has no marker for a second value, which is why updateChatSub() passes on or off
// alone.
PluginTwitchChatSub::PluginTwitchChatSub(QObject* parent)
    : TwitchChatModeAction("PluginTwitchChatSub", new WidgetIconTwitchChatSub, new WidgetPropertyTwitchChatSub, new PayloadImpl,
                           QStringLiteral("subscriber_mode=%2"))
{
    setParent(parent);
}

PluginTwitchChatSub::~PluginTwitchChatSub() = default;

void PluginTwitchChatSub::updateChatSub(bool on)
{
    sendMode(on);
}
