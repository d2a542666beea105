#include "actions/PluginTwitchChatClear.h"

#include "actions/WidgetIconTwitchChatClear.h"
#include "actions/WidgetPropertyTwitchChatClear.h"

#include <QtNetwork/QNetworkReply>

PluginTwitchChatClear::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchChatClear"), {kDefaultTitle}, {kDefaultIcon})
{
}

PluginTwitchChatClear::PluginTwitchChatClear(QObject* parent)
    : TwitchActionFrame("PluginTwitchChatClear", new WidgetIconTwitchChatClear, new WidgetPropertyTwitchChatClear,
                        new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchChatClear::~PluginTwitchChatClear() = default;

void PluginTwitchChatClear::clearChatMessage()
{
    // The account clears its own channel's chat as its own moderator.
    QNetworkReply* reply = sendHelix(Verb::Delete, QStringLiteral("/helix/moderation/chat?broadcaster_id=%1&moderator_id=%2")
                                                       .arg(m_broadcasterId, m_broadcasterId));
    watchReply(reply);
}
