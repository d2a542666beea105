// The entry points of libOptivo.

#include "OptivoDll.h"

#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(OptivoDll)
