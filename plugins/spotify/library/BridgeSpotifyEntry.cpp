// The entry points of libBridgeSpotify.

#include "SpotifyDll.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(SpotifyDll)
