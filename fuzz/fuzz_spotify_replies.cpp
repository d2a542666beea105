// What the Spotify plug-in reads from the Web API: reply bodies through the
// reply readers. Nothing crashes, and every record made from a reply reads
// back from its saved form unchanged. (The request handlers join this target
// with the Web API client.)

#include "FuzzSupport.h"

#include "api/SpotifyApiCommand.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace SpotifyApi;
using Impl = SpotifyApiCommand::Impl;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).object();

    const Player player = Impl::parsePlayer(reply);
    FuzzSupport::check(Player::fromJson(player.toJson()) == player, "player reads back");
    Player copy;
    setPlayerFromJson(player.toJson(), copy);
    FuzzSupport::check(copy == player, "setPlayerFromJson copies all");
    if (reply.isEmpty() || reply.contains(QStringLiteral("error")) || !reply.contains(QStringLiteral("is_playing")))
        FuzzSupport::check(player == Player(), "cleared player");

    for (const Device& d : Impl::parseDevices(reply))
        FuzzSupport::check(Device::fromJson(d.toJson()) == d, "device reads back");

    const Profile profile = Impl::parseProfile(reply);
    FuzzSupport::check(Profile::fromJson(profile.toJson()) == profile, "profile reads back");
    FuzzSupport::check(profile.product != QLatin1String("open"), "open is premium");

    const Album track = Impl::parseAlbumInfo(reply);
    const Album episode = Impl::parsePodcastInfo(reply);
    FuzzSupport::check(Album::fromJson(track.toJson()) == track, "album reads back");
    FuzzSupport::check(Album::fromJson(episode.toJson()) == episode, "show reads back");
    return 0;
}
