// What the Twitch stream actions read from Helix: clip list replies into the
// open last clip action's reader. The chosen clip is always inside the list
// (or none without clips), and no address is handed on unless it is https
// on a clip host of the setting (default "clips.twitch.tv www.twitch.tv")
// without user info. (The stream title action's category search comes with
// that action.)

#include "FuzzSupport.h"

#include "actions/PluginTwitchLastClip.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QJsonArray clips = reply.value(QStringLiteral("data")).toArray();
    const int index = PluginTwitchLastClip::newestClip(clips);
    FuzzSupport::check(clips.isEmpty() ? index == -1 : (index >= 0 && index < clips.size()), "the chosen clip is listed");
    const QUrl url = PluginTwitchLastClip::clipToOpen(reply);
    if (!url.isEmpty()) {
        const QString host = url.host().toLower();
        FuzzSupport::check(url.scheme() == QLatin1String("https"), "only https opens");
        FuzzSupport::check(host == QLatin1String("clips.twitch.tv") || host == QLatin1String("www.twitch.tv"),
                           "only a clip host opens");
        FuzzSupport::check(url.userInfo().isEmpty(), "no user info");
    }
    return 0;
}
