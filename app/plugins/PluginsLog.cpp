/*
 * Defines the logging category behind lcPlugins, filtered by the name "orv.plugins".
 */
#include "plugins/PluginsLog.h"

Q_LOGGING_CATEGORY(lcPlugins, "orv.plugins")
