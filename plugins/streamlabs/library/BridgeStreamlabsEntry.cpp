// The entry points of libBridgeStreamlabs.

#include "StreamlabsDll.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(StreamlabsDll)
