// The entry points of libBridgeYouTube.

#include "YouTubeDll.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(YouTubeDll)
