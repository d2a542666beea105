#include "SpotifyApiRecords.h"

namespace SpotifyApi {

qint64 readNumber(const QJsonObject& json, const QString& key)
{
    // toInt gives the default for a non-number, a fraction and a value
    // beyond the 32-bit signed range.
    return json.value(key).toInt(0);
}

QString readText(const QJsonObject& json, const QString& key)
{
    return json.value(key).toString();
}

bool readFlag(const QJsonObject& json, const QString& key)
{
    return json.value(key).toBool(false);
}

QString toStringMode(RepeatMode mode)
{
    switch (mode) {
    case RepeatOff: return QStringLiteral("off");
    case RepeatTrack: return QStringLiteral("track");
    case RepeatContext: return QStringLiteral("context");
    }
    return QString();
}

QJsonObject Device::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("active"), active},
                       {QStringLiteral("volume"), volume}};
}

Device Device::fromJson(const QJsonObject& json)
{
    Device d;
    d.id = readText(json, QStringLiteral("id"));
    d.name = readText(json, QStringLiteral("name"));
    d.type = readText(json, QStringLiteral("type"));
    d.active = readFlag(json, QStringLiteral("active"));
    d.volume = readNumber(json, QStringLiteral("volume"));
    return d;
}

QJsonObject Album::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("publisher"), publisher},
                       {QStringLiteral("url"), url}};
}

Album Album::fromJson(const QJsonObject& json)
{
    Album a;
    a.name = readText(json, QStringLiteral("name"));
    a.publisher = readText(json, QStringLiteral("publisher"));
    a.url = readText(json, QStringLiteral("url"));
    return a;
}

QJsonObject Track::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("progress_ms"), progressMs},
                       {QStringLiteral("duration_ms"), durationMs}};
}

Track Track::fromJson(const QJsonObject& json)
{
    Track t;
    t.name = readText(json, QStringLiteral("name"));
    t.progressMs = readNumber(json, QStringLiteral("progress_ms"));
    t.durationMs = readNumber(json, QStringLiteral("duration_ms"));
    return t;
}

QJsonObject Player::toJson() const
{
    return QJsonObject{{QStringLiteral("is_playing"), isPlaying},
                       {QStringLiteral("play_type"), playType},
                       {QStringLiteral("shuffle"), shuffle},
                       {QStringLiteral("repeat"), repeat},
                       {QStringLiteral("device"), device.toJson()},
                       {QStringLiteral("album"), album.toJson()},
                       {QStringLiteral("track"), track.toJson()}};
}

Player Player::fromJson(const QJsonObject& json)
{
    Player p;
    p.isPlaying = readFlag(json, QStringLiteral("is_playing"));
    p.playType = readText(json, QStringLiteral("play_type"));
    p.shuffle = readFlag(json, QStringLiteral("shuffle"));
    p.repeat = readText(json, QStringLiteral("repeat"));
    if (json.contains(QStringLiteral("device")))
        p.device = Device::fromJson(json.value(QStringLiteral("device")).toObject());
    if (json.contains(QStringLiteral("album")))
        p.album = Album::fromJson(json.value(QStringLiteral("album")).toObject());
    if (json.contains(QStringLiteral("track")))
        p.track = Track::fromJson(json.value(QStringLiteral("track")).toObject());
    return p;
}

QJsonObject Profile::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("email"), email},
                       {QStringLiteral("product"), product}};
}

Profile Profile::fromJson(const QJsonObject& json)
{
    Profile p;
    p.id = readText(json, QStringLiteral("id"));
    p.name = readText(json, QStringLiteral("name"));
    p.email = readText(json, QStringLiteral("email"));
    p.product = readText(json, QStringLiteral("product"));
    return p;
}

void setPlayerFromJson(const QJsonObject& json, Player& player)
{
    player = Player::fromJson(json);
}

} // namespace SpotifyApi
