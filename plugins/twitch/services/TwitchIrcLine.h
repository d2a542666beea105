#pragma once
// Reading what the Twitch chat server and the Helix token check send back.
// Part of orvtwitch, the static library the Twitch plug-in library links.
//
// A chat frame may hold several IRC lines separated by CR LF; each line is
// read by its parts (tags, prefix, command, parameters), so chat text that
// merely holds "JOIN" or "PING" is no command.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct TwitchIrcLine
{
    QString tags;      // after "@", without it
    QString prefix;    // after ":", without it
    QString command;   // "PING", "JOIN", "001", ...
    QStringList params;  // the trailing parameter (after " :") last

    // One line without its terminator; an empty or unreadable line gives an
    // empty command.
    static TwitchIrcLine parse(const QString& line);
    // Every non-empty line of a frame.
    static QList<TwitchIrcLine> parseFrame(const QString& frame);
};

namespace TwitchIrc {

// What a received frame means to the connection of userName.
struct Reaction
{
    bool joined = false;  // a JOIN of "#<userName>" (case-insensitive)
    bool ping = false;    // a PING command: answer with PONG
    bool loginRefused = false;  // a NOTICE "Login authentication failed"
};
Reaction react(const QString& frame, const QString& userName);

// True when command is "PRIVMSG #<userName> :<text>" with no CR or LF
// anywhere: the only line an action may have sent.
bool isOwnChannelMessage(const QString& command, const QString& userName);

} // namespace TwitchIrc

namespace TwitchTokenCheck {

inline const QString kSuccess = QStringLiteral("Success");
inline const QString kInvalid = QStringLiteral("Invalid OAuth token");

// The status a token-check reply publishes: "Invalid OAuth token" for an
// HTTP 401 or a body {"status": 401} or {"message": "Invalid OAuth token"},
// "Success" for any other 2xx reply whose body is a JSON object; nothing for
// a network failure (httpStatus 0), another status or an unreadable body.
std::optional<QString> status(int httpStatus, const QByteArray& body);

} // namespace TwitchTokenCheck
