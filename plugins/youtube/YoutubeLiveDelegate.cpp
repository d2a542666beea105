/*
 * Turns a page report into the one signal that matches the receiver's mode; with an unset or
 * unknown mode the report is dropped.
 */
#include "YoutubeLiveDelegate.h"

void YoutubeLiveDelegate::updateChatboxContent(const QJsonValue& payload)
{
    if (m_mode == QLatin1String("Watching"))
        emit ackWatchingContent(m_userName, payload);
    else if (m_mode == QLatin1String("Subscribe"))
        emit ackSubscribeContent(m_userName, payload);
    else if (m_mode == QLatin1String("Chat"))
        emit ackChatContent(m_userName, payload);
}
