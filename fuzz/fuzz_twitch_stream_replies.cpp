// What the Twitch stream actions read from Helix: clip list replies into the
// open last clip action's reader, and category search replies (with an HTTP
// status from the input's first two bytes) into the stream title action. The
// chosen clip is always inside the list (or none without clips), and no
// address is handed on unless it is https on a clip host of the setting
// (default "clips.twitch.tv www.twitch.tv") without user info. A search
// that fails or is refused keeps the stored category; only a successful
// reply changes it.

#include "FuzzSupport.h"

#include "CloudServiceUrlManager.h"
#include "actions/PluginTwitchLastClip.h"
#include "actions/PluginTwitchStreamTitle.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = QStringLiteral("http://127.0.0.1:1");
    CloudServiceUrlManager::setSettings(hosts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = (data[0] << 8 | data[1]) % 600;
    const QByteArray body(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QJsonArray clips = reply.value(QStringLiteral("data")).toArray();
    const int index = PluginTwitchLastClip::newestClip(clips);
    FuzzSupport::check(clips.isEmpty() ? index == -1 : (index >= 0 && index < clips.size()),
                       "the chosen clip is listed");
    const QUrl url = PluginTwitchLastClip::clipToOpen(reply);
    if (!url.isEmpty()) {
        const QString host = url.host().toLower();
        FuzzSupport::check(url.scheme() == QLatin1String("https"), "only https opens");
        FuzzSupport::check(host == QLatin1String("clips.twitch.tv") || host == QLatin1String("www.twitch.tv"),
                           "only a clip host opens");
        FuzzSupport::check(url.userInfo().isEmpty(), "no user info");
    }
    // One action for the run (its panel takes far longer to build than a
    // reply to read): each input starts from the same stored category, which
    // is all a search changes.
    const QJsonObject stored{{"gamename", "Kept"}, {"gameid", "1"}};
    static PluginTwitchStreamTitle action;
    static const bool initialised = action.init(QStringLiteral("fuzz"), {{"payload", stored}});
    Q_UNUSED(initialised);
    action.initWithPayload(stored);
    const int effect = action.applySearchReply(status, reply);
    const QJsonObject payload = action.payloadJson();
    FuzzSupport::check(effect >= 0 && effect <= 2, "one of the three effects");
    if (effect == 0)
        FuzzSupport::check(payload.value(QStringLiteral("gameid")).toString() == QLatin1String("1")
                               && payload.value(QStringLiteral("gamename")).toString() == QLatin1String("Kept"),
                           "a failed or refused search keeps the category");
    FuzzSupport::check(effect == 0 || (status >= 200 && status < 300), "only a successful reply changes it");
    FuzzSupport::check(payload.value(QStringLiteral("gameid")).isString(), "the id stays a string");
    return 0;
}
