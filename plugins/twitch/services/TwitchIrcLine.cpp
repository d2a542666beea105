#include "TwitchIrcLine.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

TwitchIrcLine TwitchIrcLine::parse(const QString& raw)
{
    TwitchIrcLine line;
    QStringView rest(raw);
    while (rest.endsWith(QLatin1Char('\r')) || rest.endsWith(QLatin1Char('\n')))
        rest.chop(1);
    auto takeWord = [&rest]() {
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        const QStringView word = space < 0 ? rest : rest.left(space);
        rest = space < 0 ? QStringView() : rest.mid(space + 1);
        while (rest.startsWith(QLatin1Char(' ')))
            rest = rest.mid(1);
        return word.toString();
    };
    if (rest.startsWith(QLatin1Char('@')))
        line.tags = takeWord().mid(1);
    if (rest.startsWith(QLatin1Char(':')))
        line.prefix = takeWord().mid(1);
    line.command = takeWord();
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1Char(':'))) {
            line.params.append(rest.mid(1).toString());
            break;
        }
        line.params.append(takeWord());
    }
    return line;
}

QList<TwitchIrcLine> TwitchIrcLine::parseFrame(const QString& frame)
{
    QList<TwitchIrcLine> lines;
    for (const QString& part : frame.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        TwitchIrcLine line = parse(part);
        if (!line.command.isEmpty())
            lines.append(line);
    }
    return lines;
}

namespace TwitchIrc {

Reaction react(const QString& frame, const QString& userName)
{
    Reaction reaction;
    const QString channel = QLatin1Char('#') + userName;
    for (const TwitchIrcLine& line : TwitchIrcLine::parseFrame(frame)) {
        if (line.command == QLatin1String("PING"))
            reaction.ping = true;
        else if (line.command == QLatin1String("JOIN") && !userName.isEmpty()
                 && line.params.value(0).compare(channel, Qt::CaseInsensitive) == 0)
            reaction.joined = true;
        else if (line.command == QLatin1String("NOTICE")
                 && line.params.value(line.params.size() - 1).contains(QLatin1String("Login authentication failed")))
            reaction.loginRefused = true;
    }
    return reaction;
}

bool isOwnChannelMessage(const QString& command, const QString& userName)
{
    if (userName.isEmpty() || command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n')))
        return false;
    const QString head = QStringLiteral("PRIVMSG #%1 :").arg(userName);
    return command.startsWith(head, Qt::CaseInsensitive) && command.startsWith(QLatin1String("PRIVMSG "));
}

} // namespace TwitchIrc

namespace TwitchTokenCheck {

std::optional<QString> status(int httpStatus, const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject object = doc.object();
    if (httpStatus == 401)
        return kInvalid;
    if (httpStatus < 200 || httpStatus > 299 || !doc.isObject())
        return std::nullopt;
    if (object.value(QStringLiteral("status")).toInt() == 401
        || object.value(QStringLiteral("message")).toString() == kInvalid)
        return kInvalid;
    return kSuccess;
}

} // namespace TwitchTokenCheck
