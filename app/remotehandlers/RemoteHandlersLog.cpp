/*
 * Defines the category object that the header's declaration refers to.
 */
#include "remotehandlers/RemoteHandlersLog.h"

Q_LOGGING_CATEGORY(lcRemoteHandlers, "orv.remote.handlers")
