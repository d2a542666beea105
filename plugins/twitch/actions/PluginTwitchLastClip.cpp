/*
 * Asks for a channel's clips and opens the newest one in the browser. The request runs
 * asynchronously: watchReply() does the common check, then clipToOpen() picks a clip through
 * newestClip() and tests its address with isAllowedClipUrl(). An empty address means that nothing
 * opens.
 */
#include "actions/PluginTwitchLastClip.h"

#include "OrvDesktopOpener.h"
#include "actions/WidgetIconTwitchLastClip.h"
#include "actions/WidgetPropertyTwitchLastClip.h"
#include "common/TwitchHosts.h"
#include "common/TwitchLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>

#include <limits>

PluginTwitchLastClip::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchLastClip"),
                          {QCoreApplication::translate("PluginTwitchLastClip", "LAB_TW_OPEN_LAST_CLIP_TITLE")},
                          {QStringLiteral(":/Twitch/images/mainpage_btn_tw_open_last_clip.svg")})
{
}

PluginTwitchLastClip::PluginTwitchLastClip(QObject* parent)
    : TwitchStreamAction("PluginTwitchLastClip", new WidgetIconTwitchLastClip, new WidgetPropertyTwitchLastClip,
                         new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchLastClip::~PluginTwitchLastClip() = default;

void PluginTwitchLastClip::openLastClip(QString broadcasterId)
{
    QNetworkReply* reply = sendHelix(Verb::Get, QStringLiteral("/helix/clips?broadcaster_id=%1").arg(broadcasterId));
    watchReply(reply, [](const QJsonObject& body, int) {
        // A rejected token was answered by the common check: nothing opens.
        if (rejectsToken(body))
            return;
        const QUrl url = clipToOpen(body);
        if (!url.isEmpty())
            OrvDesktopOpener::openUrl(url);
    });
}

// With times 10:00, 12:00 and 12:00 the result is 1: the third is not greater than the second, so
// the earlier index stays.
int PluginTwitchLastClip::newestClip(const QJsonArray& clips)
{
    int chosen = -1;
    qint64 newest = std::numeric_limits<qint64>::min();
    for (int i = 0; i < clips.size(); ++i) {
        const QDateTime created =
            QDateTime::fromString(clips.at(i).toObject().value(QStringLiteral("created_at")).toString(), Qt::ISODate);
        const qint64 seconds = created.isValid() ? created.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        // The test for -1 lets the first clip in even when its time is unreadable, because the
        // minimum is not greater than itself.
        if (chosen < 0 || seconds > newest) {
            chosen = i;
            newest = seconds;
        }
    }
    return chosen;
}

bool PluginTwitchLastClip::isAllowedClipUrl(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    for (const QString& host : TwitchHosts::current().clipHosts)
        if (url.host().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QUrl PluginTwitchLastClip::clipToOpen(const QJsonObject& reply)
{
    const QJsonArray clips = reply.value(QStringLiteral("data")).toArray();
    const int index = newestClip(clips);
    // A missing or non-array "data" reads as an empty array and ends here too.
    if (index < 0)
        return QUrl();
    const QUrl url(clips.at(index).toObject().value(QStringLiteral("url")).toString(), QUrl::TolerantMode);
    // When the newest clip is refused, no older one is tried.
    if (!isAllowedClipUrl(url)) {
        // Only scheme and host are logged, not the path or query.
        qCWarning(lcTwitch) << "[PluginTwitchLastClip] refused a clip address on" << url.scheme() << url.host();
        return QUrl();
    }
    return url;
}
