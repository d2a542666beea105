/*
 * Maps a live-widget category id to the name of its layout-size event and joins the two numbers of
 * a size into text; neither function changes state that a later call could see.
 */
#include "base/GaSizeEvents.h"

#include "base/GaSizeEventNames.h"

#include <QtCore/QHash>

QString GaSizeEvents::parseSizeEventFromCategory(const QString& categoryId)
{
    // Built on the first call and kept for the process; ids match exactly and case-sensitively.
    static const QHash<QString, QString> events{
        {QStringLiteral("com.orvane.youtube.follower"), GaEvent::YtWatchingLayoutSize},
        {QStringLiteral("com.orvane.youtube.subscribe"), GaEvent::YtSubscribeLayoutSize},
        {QStringLiteral("com.orvane.youtube.chatbox"), GaEvent::YtChatboxLayoutSize},
        {QStringLiteral("com.orvane.twitch.viewer"), GaEvent::TwitchViewerLayoutSize},
        {QStringLiteral("com.orvane.twitch.follower"), GaEvent::TwitchFollowerLayoutSize},
        {QStringLiteral("com.orvane.twitch.chatbox"), GaEvent::TwitchChatboxLayoutSize},
        {QStringLiteral("com.orvane.system.webview"), GaEvent::WebviewLayoutSize},
    };
    return events.value(categoryId);
}

QString GaSizeEvents::parserMultiLayoutSize(int a, int b)
{
    return QStringLiteral("%1 x %2").arg(a).arg(b);
}
