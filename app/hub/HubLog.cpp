/*
 * Holds the one definition behind the header's declaration of lcHub.
 */
#include "hub/HubLog.h"

Q_LOGGING_CATEGORY(lcHub, "orv.hub")
