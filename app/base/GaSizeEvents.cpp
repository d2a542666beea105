#include "base/GaSizeEvents.h"

#include <QtCore/QHash>

QString GaSizeEvents::parseSizeEventFromCategory(const QString& categoryId)
{
    static const QHash<QString, QString> events{
        {QStringLiteral("com.orvane.youtube.follower"), QStringLiteral("YtWatchingLayoutSize")},
        {QStringLiteral("com.orvane.youtube.subscribe"), QStringLiteral("YtSubscribeLayoutSize")},
        {QStringLiteral("com.orvane.youtube.chatbox"), QStringLiteral("YtChatboxLayoutSize")},
        {QStringLiteral("com.orvane.twitch.viewer"), QStringLiteral("TwitchViewerLayoutSize")},
        {QStringLiteral("com.orvane.twitch.follower"), QStringLiteral("TwitchFollowerLayoutSize")},
        {QStringLiteral("com.orvane.twitch.chatbox"), QStringLiteral("TwitchChatboxLayoutSize")},
        {QStringLiteral("com.orvane.system.webview"), QStringLiteral("WebviewLayoutSize")},
    };
    return events.value(categoryId);
}

QString GaSizeEvents::parserMultiLayoutSize(int a, int b)
{
    return QStringLiteral("%1 x %2").arg(a).arg(b);
}
