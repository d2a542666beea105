#include "api/SpotifyApiLog.h"

Q_LOGGING_CATEGORY(lcSpotifyApi, "orv.spotify.api")
