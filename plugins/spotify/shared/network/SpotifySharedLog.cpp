#include "network/SpotifySharedLog.h"

Q_LOGGING_CATEGORY(lcSpotifyShared, "orv.spotify.shared")
