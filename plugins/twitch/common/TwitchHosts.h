#pragma once
// The addresses the Twitch plug-in talks to, as the application's host table
// handed them to the library at init (rows twitchHelixUrl, twitchChatUrl,
// twitchChatServer, twitchChatPageHosts, twitchClipHosts, twitchClientId of
// the "CloudHosts" settings). Part of orvtwitch, the static library the
// Twitch plug-in library links.

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TwitchHosts
{
    QString helixUrl;       // Helix API base, "https://api.twitch.tv"
    QString chatUrl;        // chat endpoint, "wss://irc-ws.chat.twitch.tv:443"
    QString chatServer;     // the chat server's own name, in PONG lines
    QStringList chatPageHosts;  // hosts of the chat pages
    QStringList clipHosts;      // hosts of clip pages
    QString clientId;       // the registered application's client id

    // Read from the library's CloudServiceUrlManager settings at the call.
    static TwitchHosts current();
};
