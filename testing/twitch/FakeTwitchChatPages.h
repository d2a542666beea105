#pragma once
// Twitch chat pages as the live services' hidden views meet them: a
// LoopbackHttpServer on 127.0.0.1 serving chat pages that carry the elements
// the chat page script reads (the message container, plain lines with
// badges, name, separator, text, mention, link and emote, notices, replies
// with their "figure" header, the paused footer's button), the pictures the
// lines show, and for each page a feed the page polls so that lines a test
// adds appear on the open page.

#include "LoopbackHttpServer.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FakeTwitchChatPages : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        enum Kind { Message, Notice, Reply };
        Kind kind = Message;
        QString name;
        QString text;          // the text fragment (markup escaped)
        QStringList badges;    // picture addresses of the badges
        QString mention;       // a mention fragment after the text ("" none)
        QString link;          // a link fragment after that ("" none)
        QString emote;         // picture address of an emote at the end ("" none)
        QString replyHeader;   // Reply: the header's text beside its icon
        QString notice;        // Notice: the whole notice text
    };

    explicit FakeTwitchChatPages(QObject* parent = nullptr);
    bool start();
    LoopbackHttpServer& server() { return m_server; }
    QString url(const QString& path) const { return m_server.url(path).toString(); }

    // A chat page at path with these lines; paused: the chat shows its
    // paused footer, whose button fetches "<path>/resume". The page polls
    // "<path>/feed" every 200 ms and appends the lines added since it
    // opened; setting the page again empties the feed.
    void setChatPage(const QString& path, const QList<Line>& lines, bool paused = false);
    // A new line on the page's feed: the open page shows it at its next poll.
    void addLine(const QString& path, const Line& line);
    // A picture (a 1 x 1 PNG) at path.
    void setPicture(const QString& path);

    int loads(const QString& path) const { return m_server.hitCount(path); }
    int resumeClicks(const QString& path) const { return m_server.hitCount(path + QStringLiteral("/resume")); }

    // The markup of one line (the page's child of the message container).
    static QByteArray lineMarkup(const Line& line);

private:
    LoopbackHttpServer m_server;
    QHash<QString, QJsonArray> m_feeds;
};
