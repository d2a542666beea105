#pragma once
// The Spotify Web API client. For now it holds the readers of the Web API's
// replies (player state, devices, profile) of its implementation object; the
// requests (authorisation, tokens, player requests) join it with later work
// and call these readers.

#include "SpotifyApiRecords.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>

class SpotifyApiCommand
{
public:
    class Impl;
};

class SpotifyApiCommand::Impl
{
public:
    // The whole player-state reply: a cleared Player for an empty reply, one
    // with "error" or one without "is_playing".
    static SpotifyApi::Player parsePlayer(const QJsonObject& reply);
    // Only isPlaying, playType, shuffle and repeat.
    static SpotifyApi::Player parsePlayerState(const QJsonObject& reply);
    // The "device" object of the player-state reply.
    static SpotifyApi::Device parseDeviceState(const QJsonObject& device);
    // "progress_ms" and the "item" object of the player-state reply.
    static SpotifyApi::Track parseTrackInfo(const QJsonObject& reply);
    // An item of type track: its album's name and first image, first artist.
    static SpotifyApi::Album parseAlbumInfo(const QJsonObject& item);
    // An item of type episode: its first image, the show's name and publisher.
    static SpotifyApi::Album parsePodcastInfo(const QJsonObject& item);
    // The device-list reply, in its order; a non-object entry gives a blank device.
    static QList<SpotifyApi::Device> parseDevices(const QJsonObject& reply);
    // The user-profile reply; product "open" is kept as "premium".
    static SpotifyApi::Profile parseProfile(const QJsonObject& reply);
};
