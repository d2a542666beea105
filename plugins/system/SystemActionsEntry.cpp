// The entry points of libSystemActions.

#include "SystemActions.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(SystemActions)
