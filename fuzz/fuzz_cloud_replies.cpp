// The cloud reply parsers: one reply body read by every reader of the maker's
// cloud and of the streaming services, as a reply of any of them may arrive
// where another was expected.

#include "FuzzSupport.h"

#include "CloudResponseParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using P = CloudResponseParser;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    QString a, b, c;
    int n = 0;
    AccessTokenInfo token;
    Profile profile;
    QList<AccountInfo> accounts;

    P::parseRequestIdResponse(reply, a);
    P::parseLoginResponse(reply, token);
    P::parseCheckLoginResponse(reply, token);
    P::parseAddAccountResponse(reply, a);
    P::parseRemoveAccountResponse(reply);
    P::parseRevokeTokenResponse(reply);
    P::parseGetProfileResponse(reply, profile);
    if (P::parseAccountListResponse(reply, accounts))
        FuzzSupport::check(accounts.size() <= reply.size(), "no more accounts than the reply can hold");
    P::parseRefreshTokenResponse(reply, a, b);
    P::parseRefreshCdnAccountTokenResponse(reply);

    P::parseYoutubeTokenInvalid(reply);
    P::parseTwitchTokenInvalid(reply);
    P::parseTwitchTokenUnauthorized(reply);
    P::parseTwitchToken(reply, a, b, c);
    P::parseTwitchBroadcaster(reply, a);
    P::parseTwitchError(reply, a, n);
    P::parseTwitchViewerCount(reply, a, n);
    P::parseTwitchFollowerCount(reply, n);
    P::parseTwitchChatUrl(reply, a);
    P::parseYoutubeWatchingCount(reply, n, a);
    P::parseYoutubeSubscribeUrl(reply, a);
    P::parseYoutubeChatUrl(reply, a);
    return 0;
}
