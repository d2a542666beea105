/*
 * Places a marker in a live broadcast with one POST per call of createStreamMarker(). The reply is
 * left to the common check, which logs failures and reacts to a rejected token.
 */
#include "actions/PluginTwitchStreamMarker.h"

#include "actions/WidgetIconTwitchStreamMarker.h"
#include "actions/WidgetPropertyTwitchStreamMarker.h"

#include <QtCore/QCoreApplication>

PluginTwitchStreamMarker::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchStreamMarker"),
                          {QCoreApplication::translate("PluginTwitchStreamMarker", "LAB_TW_CREAT_STREAM_MARKER_TITLE")},
                          {QStringLiteral(":/Twitch/images/mainpage_btn_tw_create_stream_marker.svg")})
{
}

PluginTwitchStreamMarker::PluginTwitchStreamMarker(QObject* parent)
    : TwitchStreamAction("PluginTwitchStreamMarker", new WidgetIconTwitchStreamMarker, new WidgetPropertyTwitchStreamMarker,
                         new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchStreamMarker::~PluginTwitchStreamMarker() = default;

void PluginTwitchStreamMarker::createStreamMarker()
{
    // This request names the channel "user_id" where the clip request uses "broadcaster_id",
    // though both send m_broadcasterId.
    watchReply(sendHelix(Verb::Post, QStringLiteral("/helix/streams/markers"),
                         formBody(QStringLiteral("user_id"), m_broadcasterId)));
}
