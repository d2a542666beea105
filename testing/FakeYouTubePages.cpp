#include "FakeYouTubePages.h"

#include <QtCore/QJsonDocument>

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray page(const QByteArray& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>YouTube</title></head><body>" + body
         + "</body></html>";
}

QByteArray messageItem(const FakeYouTubePages::ChatMessage& m)
{
    return "<yt-live-chat-text-message-renderer><div id=\"author-photo\"><img src=\"" + escaped(m.photo)
         + "\"></div><div id=\"content\"><span id=\"author-name\">" + escaped(m.author)
         + "</span><span id=\"chat-badges\">" + m.badgesHtml.toUtf8() + "</span><span id=\"message\">"
         + m.messageHtml.toUtf8() + "</span></div></yt-live-chat-text-message-renderer>";
}

// The chat page's own poll of its feed: every 200 ms it asks "<page>/feed"
// for the feed's items (a JSON array of markup) and appends the ones it has
// not seen yet to the item list, as the live page grows new messages.
const QByteArray kFeedPoll =
    "<script>(function () {"
    "var seen = 0;"
    "function poll() {"
    "  fetch(location.pathname + '/feed', {cache: 'no-store'})"
    "    .then(function (r) { return r.ok ? r.json() : []; })"
    "    .then(function (items) {"
    "      var list = document.getElementById('items');"
    "      for (; seen < items.length; ++seen) list.insertAdjacentHTML('beforeend', items[seen]);"
    "    })"
    "    .catch(function () {})"
    "    .then(function () { setTimeout(poll, 200); });"
    "}"
    "poll();"
    "})();</script>";

} // namespace

FakeYouTubePages::FakeYouTubePages(QObject* parent) : QObject(parent) {}

bool FakeYouTubePages::start()
{
    m_server.setHandler([this](const LoopbackHttpServer::Request& request) -> std::optional<LoopbackHttpServer::Route> {
        const QString path = QString::fromLatin1(request.target).section(QLatin1Char('?'), 0, 0);
        const auto it = m_drops.find(path);
        if (it == m_drops.end() || *it <= 0)
            return std::nullopt;
        --*it;
        LoopbackHttpServer::Route cut;
        cut.body = QByteArray(4096, ' ');
        cut.contentType = "text/html";
        cut.cutAfterBytes = 0;
        return cut;
    });
    return m_server.listen();
}

void FakeYouTubePages::dropNextLoads(const QString& path, int count)
{
    m_drops.insert(path, count);
}

void FakeYouTubePages::setLivePage(const QString& path, const QString& watchingText, bool badgeDisabled)
{
    const QByteArray badge = badgeDisabled ? "<button class=\"ytp-live-badge\" disabled>LIVE</button>"
                                           : "<button class=\"ytp-live-badge\">LIVE</button>";
    const QByteArray body = "<div id=\"player\"><div class=\"html5-video-container\"><video></video></div>"
                            "<div class=\"ytp-time-display\">" + badge + "</div></div>"
                            "<div id=\"info\"><span>" + escaped(watchingText) + "</span><span>Started streaming</span></div>";
    m_server.setRoute(path, 200, page(body), "text/html; charset=utf-8");
}

void FakeYouTubePages::setChannelPage(const QString& path, const QString& subscriberText, bool withCount)
{
    QByteArray body = "<div id=\"channel-header\"><h1>Channel</h1>";
    if (withCount)
        body += "<span id=\"subscriber-count\">" + escaped(subscriberText) + "</span>";
    body += "</div>";
    m_server.setRoute(path, 200, page(body), "text/html; charset=utf-8");
}

void FakeYouTubePages::setChatPage(const QString& path, const QList<ChatMessage>& messages, bool withEngagementNotice)
{
    QByteArray items = "<div id=\"items\">";
    if (withEngagementNotice)
        items += "<yt-live-chat-viewer-engagement-message-renderer><div id=\"message\">Welcome to live chat!"
                 "</div></yt-live-chat-viewer-engagement-message-renderer>";
    for (const ChatMessage& m : messages)
        items += messageItem(m);
    items += "</div>";
    m_server.setRoute(path, 200, page(items + kFeedPoll), "text/html; charset=utf-8");
    m_feeds.remove(path);
    m_server.setRoute(path + QStringLiteral("/feed"), 200, "[]", "application/json");
}

void FakeYouTubePages::addChatMessage(const QString& path, const ChatMessage& message)
{
    QJsonArray& feed = m_feeds[path];
    feed.append(QString::fromUtf8(messageItem(message)));
    m_server.setRoute(path + QStringLiteral("/feed"), 200, QJsonDocument(feed).toJson(QJsonDocument::Compact),
                      "application/json");
}

void FakeYouTubePages::setPicture(const QString& path)
{
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    m_server.setRoute(path, 200, png, "image/png");
}
