/*
 * Passes a chat batch on unchanged, adding the stored user name.
 */
#include "TwitchLiveDelegate.h"

void TwitchLiveDelegate::updateChatboxContent(const QJsonValue& content)
{
    emit ackChatContent(m_userName, content);
}
