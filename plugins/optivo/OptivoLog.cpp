/*
 * Defines the category object behind the plug-in's log lines.
 */
#include "OptivoLog.h"

Q_LOGGING_CATEGORY(lcOptivo, "orv.optivo")
