/*
 * Defines the logging category that the service loop writes its lines to.
 */
#include "service/SpotifyServiceLog.h"

Q_LOGGING_CATEGORY(lcSpotifyService, "orv.spotify.service")
