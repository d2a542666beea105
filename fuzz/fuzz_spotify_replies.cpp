// What the Spotify plug-in reads from the Web API and the accounts service:
// reply bodies through the client's body reader (the texts for what is not an
// object), the token reader and the reply readers, and the bytes as a
// Retry-After value. Nothing crashes, and every record made from a reply
// reads back from its saved form unchanged.

#include "FuzzSupport.h"

#include "api/SpotifyApiCommand.h"
#include "api/SpotifyApiReplies.h"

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
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SpotifyReplies::Body body = SpotifyReplies::parseBody(bytes);
    FuzzSupport::check(body.error.isEmpty() || body.object.isEmpty(), "an error leaves no object");
    FuzzSupport::check(body.error.isEmpty() || body.error.startsWith(QStringLiteral("invalid QJsonDocument")), "body error text");
    const QJsonObject& reply = body.object;

    const QJsonObject tokens = Impl::parseTokens(reply);
    FuzzSupport::check(tokens.isEmpty() || !tokens.value(QStringLiteral("access_token")).toString().isEmpty(), "tokens have an access token");
    FuzzSupport::check(tokens.size() <= 2, "only the two tokens");
    FuzzSupport::check(Impl::retryAfterValue(bytes) >= 0 || bytes.trimmed().startsWith('-'), "Retry-After");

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
