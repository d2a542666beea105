#pragma once
// The logging category of the Spotify service ("orv.spotify.service"). No
// line of it carries a token, the client secret or an authorisation code.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSpotifyService)
