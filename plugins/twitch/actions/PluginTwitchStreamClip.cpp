/*
 * Creates a clip of a live broadcast with one POST per call of createStreamClip(). The channel is
 * named in the form body, and the reply goes to the common check alone.
 */
#include "actions/PluginTwitchStreamClip.h"

#include "actions/WidgetIconTwitchStreamClip.h"
#include "actions/WidgetPropertyTwitchStreamClip.h"

#include <QtCore/QCoreApplication>

PluginTwitchStreamClip::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchStreamClip"),
                          {QCoreApplication::translate("PluginTwitchStreamClip", "LAB_TW_CREAT_CLIP_TITLE")},
                          {QStringLiteral(":/Twitch/images/mainpage_btn_tw_create_clip.svg")})
{
}

PluginTwitchStreamClip::PluginTwitchStreamClip(QObject* parent)
    : TwitchStreamAction("PluginTwitchStreamClip", new WidgetIconTwitchStreamClip, new WidgetPropertyTwitchStreamClip,
                         new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchStreamClip::~PluginTwitchStreamClip() = default;

void PluginTwitchStreamClip::createStreamClip()
{
    // Without a callback, a rejected token only leads to a token refresh; the POST is not repeated
    // afterwards.
    watchReply(sendHelix(Verb::Post, QStringLiteral("/helix/clips"),
                         formBody(QStringLiteral("broadcaster_id"), m_broadcasterId)));
}
