#pragma once
// The YouTube pages the live services read, as tests meet them: a
// LoopbackHttpServer on 127.0.0.1 that serves live video pages, channel
// pages and live-chat pages carrying the elements the page scripts read,
// with the texts a test sets, and the pictures the chat messages show.

#include "LoopbackHttpServer.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class FakeYouTubePages : public QObject
{
    Q_OBJECT
public:
    struct ChatMessage
    {
        QString photo;        // picture address of the author
        QString author;
        QString badgesHtml;   // inner markup of the badges element ("" for none)
        QString messageHtml;  // inner markup of the message element
    };

    explicit FakeYouTubePages(QObject* parent = nullptr);
    bool start();
    LoopbackHttpServer& server() { return m_server; }
    QString url(const QString& path) const { return m_server.url(path).toString(); }

    // A live video page: the player's live badge (disabled when the stream
    // is not live) and the count text "#info > span".
    void setLivePage(const QString& path, const QString& watchingText, bool badgeDisabled = false);
    // A channel page with "#subscriber-count" holding text, or without the
    // element when withCount is false.
    void setChannelPage(const QString& path, const QString& subscriberText, bool withCount = true);
    // A live-chat page whose item list holds the messages and, when asked,
    // an engagement notice before them.
    // The page polls its feed ("<path>/feed") and appends the messages added
    // since it opened; setting the page again empties the feed.
    void setChatPage(const QString& path, const QList<ChatMessage>& messages, bool withEngagementNotice = true);
    // A new message on the chat page's feed: the open page shows it within
    // its next poll.
    void addChatMessage(const QString& path, const ChatMessage& message);
    // A picture (a 1 x 1 PNG) at path.
    void setPicture(const QString& path);

    int loads(const QString& path) const { return m_server.hitCount(path); }
    // The next count loads of path lose their connection before any of the
    // page arrives (a host gone for a moment); later loads get the page.
    void dropNextLoads(const QString& path, int count);

private:
    LoopbackHttpServer m_server;
    QHash<QString, QJsonArray> m_feeds;  // chat page path -> its feed's items
    QHash<QString, int> m_drops;         // page path -> loads still to drop
};
