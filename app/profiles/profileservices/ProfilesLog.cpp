/*
 * Defines the logging category "orv.profiles", which the stores' messages go through.
 */
#include "profiles/profileservices/ProfilesLog.h"

Q_LOGGING_CATEGORY(lcProfiles, "orv.profiles")
