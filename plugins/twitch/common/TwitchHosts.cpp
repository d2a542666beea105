/*
 * Takes one snapshot of the host settings, so later changes show only in a new call to current().
 */
#include "TwitchHosts.h"

#include "CloudServiceUrlManager.h"

TwitchHosts TwitchHosts::current()
{
    const CloudServiceSettings s = CloudServiceUrlManager::settings();
    TwitchHosts hosts;
    hosts.helixUrl = s.twitchHelixUrl;
    hosts.chatUrl = s.twitchChatUrl;
    hosts.chatServer = s.twitchChatServer;
    // The row holds several hosts parted by spaces: "a.example  b.example" gives two entries
    // despite the double space, and an empty row gives an empty list.
    hosts.chatPageHosts = s.twitchChatPageHosts.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    hosts.clipHosts = s.twitchClipHosts.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    hosts.clientId = s.twitchClientId;
    return hosts;
}
