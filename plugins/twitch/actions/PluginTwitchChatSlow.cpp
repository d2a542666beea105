/*
 * Switches slow mode in a channel's chat on or off together with its waiting time. A trigger reads
 * on or off through isOn() and the duration from the property panel, and both go through
 * sendMode() into the query template given to the base class.
 */
#include "actions/PluginTwitchChatSlow.h"

#include "actions/WidgetIconTwitchChatSlow.h"
#include "actions/WidgetPropertyTwitchChatSlow.h"

PluginTwitchChatSlow::PayloadImpl::PayloadImpl()
    : TwitchChatModePayload(QStringLiteral("PluginTwitchChatSlow"), {QStringLiteral("Slow Off"), QStringLiteral("Slow Chat")},
                            {QStringLiteral(":/Twitch/images/mainpage_btn_tw_slow_chat_off.svg"),
                             QStringLiteral(":/Twitch/images/mainpage_btn_tw_slow_chat_on.svg")},
                            QStringLiteral("slowOnly"), 4)
{
}

// The template is handed over unfilled, so its %2 and %3 must stay in step with the arguments of
// sendMode().
PluginTwitchChatSlow::PluginTwitchChatSlow(QObject* parent)
    : TwitchChatModeAction("PluginTwitchChatSlow", new WidgetIconTwitchChatSlow, new WidgetPropertyTwitchChatSlow, new PayloadImpl,
                           QStringLiteral("slow_mode=%2&slow_mode_wait_time=%3"))
{
    setParent(parent);
}

PluginTwitchChatSlow::~PluginTwitchChatSlow() = default;

void PluginTwitchChatSlow::updateChatSlow(bool on, int value)
{
    sendMode(on, value);
}

void PluginTwitchChatSlow::runOwnOperation()
{
    // The cast holds because the constructor passes exactly this panel type.
    updateChatSlow(isOn(), static_cast<WidgetPropertyTwitchChatSlow*>(modePanel())->getSlowDuration());
}
