#pragma once
// Static readers of the JSON replies of the maker's cloud service and of the
// streaming services. Every operation takes the reply body as text (already
// decoded from UTF-8), never throws and keeps no state; malformed or unexpected
// replies give false and/or empty values as documented per operation.

#include "CloudAccountRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>

class CloudResponseParser
{
public:
    CloudResponseParser() = default;

    // ---- member replies
    static bool parseRequestIdResponse(const QString& reply, QString& requestId);
    static bool parseLoginResponse(const QString& reply, AccessTokenInfo& info);
    static bool parseCheckLoginResponse(const QString& reply, AccessTokenInfo& info);
    static bool parseAddAccountResponse(const QString& reply, QString& accountId);
    static bool parseRemoveAccountResponse(const QString& reply);
    static bool parseRevokeTokenResponse(const QString& reply);
    static bool parseGetProfileResponse(const QString& reply, Profile& profile);
    static bool parseAccountListResponse(const QString& reply, QList<AccountInfo>& accounts);
    static bool parseRefreshTokenResponse(const QString& reply, QString& accessToken, QString& refreshToken);
    static bool parseRefreshCdnAccountTokenResponse(const QString& reply);

    // ---- streaming-service replies
    static bool parseYoutubeTokenInvalid(const QString& reply);
    static bool parseTwitchTokenInvalid(const QString& reply);
    static bool parseTwitchTokenUnauthorized(const QString& reply);
    static void parseTwitchToken(const QString& reply, QString& accessToken, QString& refreshToken,
                                 QString& broadcasterId);
    static void parseTwitchBroadcaster(const QString& reply, QString& broadcaster);
    static void parseTwitchError(const QString& reply, QString& message, int& status);
    static void parseTwitchViewerCount(const QString& reply, QString& userId, int& viewerCount);
    static void parseTwitchFollowerCount(const QString& reply, int& followerCount);
    static void parseTwitchChatUrl(const QString& reply, QString& chatUrl);
    static void parseYoutubeWatchingCount(const QString& reply, int& watchingCount, QString& liveUrl);
    static void parseYoutubeSubscribeUrl(const QString& reply, QString& channelUrl);
    static void parseYoutubeChatUrl(const QString& reply, QString& chatUrl);
};
