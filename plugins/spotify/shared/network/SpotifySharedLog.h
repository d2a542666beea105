#pragma once
// The logging category of the Spotify code the application compiles too
// ("orv.spotify.shared"). No line of it carries a token or a secret.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSpotifyShared)
