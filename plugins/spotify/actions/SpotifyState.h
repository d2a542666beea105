#pragma once
// The Spotify authorisation state a Spotify action sees, learnt from the
// service's authorisation pushes.

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaType>

enum SpotifyState {
    kSpotifyStateUnknown = 0,        // no authorisation answer yet
    kSpotifyStateAuthorized = 1,     // premium account with a user id
    kSpotifyStateUnauthorized = 2,   // not logged in, no record or no user id
    kSpotifyStatePremiumRequired = 3 // logged in, account not premium
};
Q_DECLARE_METATYPE(SpotifyState)

// The Spotify actions' logging category ("orv.spotify.actions").
Q_DECLARE_LOGGING_CATEGORY(lcSpotifyActions)
