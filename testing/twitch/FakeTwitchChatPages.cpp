/*
 * Builds HTML chat pages from Line values and serves them through m_server, so a page can grow
 * while it is open. setChatPage publishes the page with its first lines already in the body, plus
 * its resume and feed routes. addLine then renders later lines with the same lineMarkup and
 * republishes the feed as a JSON array, which the page's script polls. A page's path ties its
 * routes to its entry in m_feeds, so both must be reset together.
 */
#include "FakeTwitchChatPages.h"

#include <QtCore/QJsonDocument>

namespace {

QByteArray escaped(const QString& text)
{
    // toHtmlEscaped also escapes double quotes, so the result fits element text and double-quoted
    // attributes alike. It leaves single quotes alone, so attributes here must keep double quotes.
    return text.toHtmlEscaped().toUtf8();
}

// Appends the lines of the page's feed that it has not shown yet, every
// 200 ms, to the message container (as the chat grows new lines).
const QByteArray kFeedPoll =
    "<script>(function () {"
    "var seen = 0;"
    "function poll() {"
    "  fetch(location.pathname + '/feed', {cache: 'no-store'})"
    "    .then(function (r) { return r.ok ? r.json() : []; })"
    "    .then(function (items) {"
    "      var list = document.querySelector('.chat-scrollable-area__message-container');"
    "      for (; seen < items.length; ++seen) list.insertAdjacentHTML('beforeend', items[seen]);"
    "    })"
    "    .catch(function () {})"
    "    .then(function () { setTimeout(poll, 200); });"
    "}"
    "poll();"
    "})();</script>";

} // namespace

FakeTwitchChatPages::FakeTwitchChatPages(QObject* parent) : QObject(parent) {}

bool FakeTwitchChatPages::start()
{
    return m_server.listen();
}

QByteArray FakeTwitchChatPages::lineMarkup(const Line& line)
{
    // A notice uses only its notice text; the other fields are ignored.
    if (line.kind == Line::Notice)
        return "<div class=\"user-notice-line\"><span class=\"notice-text\">" + escaped(line.notice) + "</span></div>";
    QByteArray out = "<div class=\"chat-line__message\" data-a-target=\"chat-line-message\">"
                     "<div class=\"chat-line__message-container\">";
    // A reply only adds this header, then continues into the ordinary message body below.
    if (line.kind == Line::Reply)
        out += "<div class=\"chat-line__reply\"><div class=\"reply-header\"><figure class=\"reply-icon\">"
               "<svg width=\"16\" height=\"16\" viewBox=\"0 0 16 16\"><path d=\"M2 8h10\"></path></svg></figure>"
             + escaped(line.replyHeader) + "</div></div>";
    out += "<div class=\"chat-line__no-background\"><span class=\"chat-line__username-container\"><span>";
    for (const QString& badge : line.badges)
        out += "<img class=\"chat-badge\" src=\"" + escaped(badge) + "\" alt=\"Badge\">";
    out += "</span><span class=\"chat-line__username\"><span class=\"chat-author__display-name\">" + escaped(line.name)
         + "</span></span></span>"
           "<span aria-hidden=\"true\" data-test-selector=\"chat-message-separator\">: </span>"
           "<span class=\"text-fragment\" data-a-target=\"chat-message-text\">" + escaped(line.text) + "</span>";
    if (!line.mention.isEmpty())
        out += "<span class=\"mention-fragment\">" + escaped(line.mention) + "</span>";
    if (!line.link.isEmpty())
        out += "<a class=\"link-fragment\" href=\"" + escaped(line.link) + "\">" + escaped(line.link) + "</a>";
    if (!line.emote.isEmpty())
        out += "<div class=\"chat-line__message--emote-button\"><img class=\"chat-image chat-line__message--emote\" src=\""
             + escaped(line.emote) + "\" alt=\"Emote\"></div>";
    // Closes the no-background, message-container and message divs; the optional parts above close
    // their own tags.
    out += "</div></div></div>";
    return out;
}

void FakeTwitchChatPages::setChatPage(const QString& path, const QList<Line>& lines, bool paused)
{
    QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Twitch chat</title></head><body>"
                      "<div class=\"chat-scrollable-area__message-container\">";
    for (const Line& line : lines)
        body += lineMarkup(line);
    body += "</div>";
    if (paused)
        body += "<div class=\"chat-paused-footer\"><button onclick=\"fetch(location.pathname + '/resume')\">"
                "Chat paused due to scroll</button></div>";
    // The script comes after the container, so its querySelector finds it.
    body += kFeedPoll + "</body></html>";
    m_server.setRoute(path, 200, body, "text/html; charset=utf-8");
    m_server.setRoute(path + QStringLiteral("/resume"), 200, "{}", "application/json");
    // Without this, the next addLine would append to the old array and publish its lines again.
    m_feeds.remove(path);
    m_server.setRoute(path + QStringLiteral("/feed"), 200, "[]", "application/json");
}

void FakeTwitchChatPages::addLine(const QString& path, const Line& line)
{
    // Creates an empty array on a path's first line. A later setChatPage drops whatever was added
    // before it.
    QJsonArray& feed = m_feeds[path];
    feed.append(QString::fromUtf8(lineMarkup(line)));
    // The whole array is served each time because the script skips by position: with seen at 2 and
    // three items, it appends only items[2].
    m_server.setRoute(path + QStringLiteral("/feed"), 200, QJsonDocument(feed).toJson(QJsonDocument::Compact),
                      "application/json");
}

void FakeTwitchChatPages::setPicture(const QString& path)
{
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    m_server.setRoute(path, 200, png, "image/png");
}
