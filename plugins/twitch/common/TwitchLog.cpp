/*
 * Holds the single definition of the category that the header declares.
 */
#include "TwitchLog.h"

Q_LOGGING_CATEGORY(lcTwitch, "orv.twitch")
