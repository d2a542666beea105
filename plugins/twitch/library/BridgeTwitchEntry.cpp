// The entry points of libBridgeTwitch.

#include "library/TwitchDll.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(TwitchDll)
