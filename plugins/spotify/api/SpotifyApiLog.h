#pragma once
// The logging category of the Spotify Web API client ("orv.spotify.api").
// No line of it carries a token, a secret or an authorisation code.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSpotifyApi)
