// What the Twitch chat service reads from outside: chat server frames (the
// reaction of the connection of "alicechan") and token-check replies. The
// first byte picks the reader; for a reply the next two bytes are the HTTP
// status. A connection is joined only by a JOIN of its own channel and
// answers only a PING.

#include "FuzzSupport.h"

#include "services/TwitchIrcLine.h"

#include <QtCore/QString>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (data[0] % 2 == 0) {
        const QString frame = QString::fromUtf8(bytes + 1, qsizetype(size - 1));
        const QString user = QStringLiteral("alicechan");
        const TwitchIrc::Reaction reaction = TwitchIrc::react(frame, user);
        bool ownJoin = false;
        bool ping = false;
        for (const TwitchIrcLine& line : TwitchIrcLine::parseFrame(frame)) {
            ping = ping || line.command == QLatin1String("PING");
            ownJoin = ownJoin
                || (line.command == QLatin1String("JOIN")
                    && line.params.value(0).compare(QLatin1String("#alicechan"), Qt::CaseInsensitive) == 0);
        }
        FuzzSupport::check(reaction.joined == ownJoin, "joined only by a JOIN of the own channel");
        FuzzSupport::check(reaction.ping == ping, "PONG only for PING");
        FuzzSupport::check(!reaction.joined || frame.contains(QLatin1String("JOIN")), "a join holds JOIN");
        FuzzSupport::check(!reaction.ping || frame.contains(QLatin1String("PING")), "a ping holds PING");
        const QString command = frame.left(200);
        if (TwitchIrc::isOwnChannelMessage(command, user))
            FuzzSupport::check(!command.contains(QLatin1Char('\r')) && !command.contains(QLatin1Char('\n'))
                                   && command.startsWith(QLatin1String("PRIVMSG #")),
                               "only own chat lines are relayed");
        return 0;
    }
    const int status = size >= 3 ? (data[1] << 8 | data[2]) % 600 : 0;
    const QByteArray body = size > 3 ? QByteArray(bytes + 3, qsizetype(size - 3)) : QByteArray();
    const std::optional<QString> result = TwitchTokenCheck::status(status, body);
    FuzzSupport::check(!result || *result == TwitchTokenCheck::kSuccess || *result == TwitchTokenCheck::kInvalid,
                       "one of the two statuses");
    FuzzSupport::check(status != 401 || result == TwitchTokenCheck::kInvalid, "401 is an invalid token");
    FuzzSupport::check(!result || *result != TwitchTokenCheck::kSuccess || (status >= 200 && status < 300),
                       "success only for 2xx");
    return 0;
}
