#pragma once
// The names of the seven layout-size usage events, one per live-widget
// category. They are part of the analytics vocabulary of
// "records/AnalyticsNames.h", which takes them from here: the size formatter
// of this area (GaSizeEvents) needs them too and cannot reach up to records.

#include <QtCore/QString>

namespace GaEvent {
inline const QString YtWatchingLayoutSize = QStringLiteral("YtWatchingLayoutSize");
inline const QString YtSubscribeLayoutSize = QStringLiteral("YtSubscribeLayoutSize");
inline const QString YtChatboxLayoutSize = QStringLiteral("YtChatboxLayoutSize");
inline const QString TwitchViewerLayoutSize = QStringLiteral("TwitchViewerLayoutSize");
inline const QString TwitchFollowerLayoutSize = QStringLiteral("TwitchFollowerLayoutSize");
inline const QString TwitchChatboxLayoutSize = QStringLiteral("TwitchChatboxLayoutSize");
inline const QString WebviewLayoutSize = QStringLiteral("WebviewLayoutSize");
} // namespace GaEvent
