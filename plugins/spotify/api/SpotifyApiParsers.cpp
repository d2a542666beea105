// The readers of the Web API's replies (see SpotifyApiCommand.h).

#include "SpotifyApiCommand.h"

#include <QtCore/QJsonArray>

using namespace SpotifyApi;

namespace {

// The "url" of the first entry of an "images" array; later entries are never
// looked at.
QString firstImageUrl(const QJsonObject& holder)
{
    if (!holder.contains(QStringLiteral("images")))
        return QString();
    const QJsonArray images = holder.value(QStringLiteral("images")).toArray();
    if (images.isEmpty())
        return QString();
    const QJsonObject first = images.first().toObject();
    if (!first.contains(QStringLiteral("url")))
        return QString();
    return readText(first, QStringLiteral("url"));
}

Device deviceFrom(const QJsonObject& device)
{
    Device d;
    d.id = readText(device, QStringLiteral("id"));
    d.active = readFlag(device, QStringLiteral("is_active"));
    d.name = readText(device, QStringLiteral("name"));
    d.type = readText(device, QStringLiteral("type"));
    d.volume = readNumber(device, QStringLiteral("volume_percent"));
    return d;
}

} // namespace

Player SpotifyApiCommand::Impl::parsePlayerState(const QJsonObject& reply)
{
    Player p;
    if (reply.contains(QStringLiteral("currently_playing_type")))
        p.playType = readText(reply, QStringLiteral("currently_playing_type"));
    if (reply.contains(QStringLiteral("is_playing")))
        p.isPlaying = readFlag(reply, QStringLiteral("is_playing"));
    if (reply.contains(QStringLiteral("shuffle_state")))
        p.shuffle = readFlag(reply, QStringLiteral("shuffle_state"));
    if (reply.contains(QStringLiteral("repeat_state")))
        p.repeat = readText(reply, QStringLiteral("repeat_state"));
    return p;
}

Device SpotifyApiCommand::Impl::parseDeviceState(const QJsonObject& device)
{
    return deviceFrom(device);
}

Track SpotifyApiCommand::Impl::parseTrackInfo(const QJsonObject& reply)
{
    Track t;
    if (reply.contains(QStringLiteral("progress_ms")))
        t.progressMs = readNumber(reply, QStringLiteral("progress_ms"));
    if (reply.contains(QStringLiteral("item"))) {
        const QJsonObject item = reply.value(QStringLiteral("item")).toObject();
        if (item.contains(QStringLiteral("name")))
            t.name = readText(item, QStringLiteral("name"));
        if (item.contains(QStringLiteral("duration_ms")))
            t.durationMs = readNumber(item, QStringLiteral("duration_ms"));
    }
    return t;
}

Album SpotifyApiCommand::Impl::parseAlbumInfo(const QJsonObject& item)
{
    Album a;
    if (item.contains(QStringLiteral("album"))) {
        const QJsonObject album = item.value(QStringLiteral("album")).toObject();
        a.url = firstImageUrl(album);
        if (album.contains(QStringLiteral("name")))
            a.name = readText(album, QStringLiteral("name"));
    }
    if (item.contains(QStringLiteral("artists"))) {
        const QJsonArray artists = item.value(QStringLiteral("artists")).toArray();
        if (!artists.isEmpty())
            a.publisher = readText(artists.first().toObject(), QStringLiteral("name"));
    }
    return a;
}

Album SpotifyApiCommand::Impl::parsePodcastInfo(const QJsonObject& item)
{
    Album a;
    a.url = firstImageUrl(item);
    if (item.contains(QStringLiteral("show"))) {
        const QJsonObject show = item.value(QStringLiteral("show")).toObject();
        a.name = readText(show, QStringLiteral("name"));
        a.publisher = readText(show, QStringLiteral("publisher"));
    }
    return a;
}

Player SpotifyApiCommand::Impl::parsePlayer(const QJsonObject& reply)
{
    if (reply.isEmpty() || reply.contains(QStringLiteral("error")) || !reply.contains(QStringLiteral("is_playing")))
        return Player();

    Player p = parsePlayerState(reply);
    if (reply.contains(QStringLiteral("device")))
        p.device = parseDeviceState(reply.value(QStringLiteral("device")).toObject());
    p.track = parseTrackInfo(reply);
    if (reply.contains(QStringLiteral("item"))) {
        const QJsonObject item = reply.value(QStringLiteral("item")).toObject();
        // The letter case counts: only "episode" is a podcast episode.
        p.album = p.playType == QLatin1String("episode") ? parsePodcastInfo(item) : parseAlbumInfo(item);
    }
    return p;
}

QList<Device> SpotifyApiCommand::Impl::parseDevices(const QJsonObject& reply)
{
    QList<Device> list;
    const QJsonArray devices = reply.value(QStringLiteral("devices")).toArray();
    list.reserve(devices.size());
    for (const QJsonValue& entry : devices)
        list.append(deviceFrom(entry.toObject()));
    return list;
}

Profile SpotifyApiCommand::Impl::parseProfile(const QJsonObject& reply)
{
    Profile p;
    p.id = readText(reply, QStringLiteral("id"));
    p.product = readText(reply, QStringLiteral("product"));
    if (p.product == QLatin1String("open"))
        p.product = QStringLiteral("premium");
    p.email = readText(reply, QStringLiteral("email"));
    p.name = readText(reply, QStringLiteral("display_name"));
    return p;
}
