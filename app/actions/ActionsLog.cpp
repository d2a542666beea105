/*
 * Defines the lcActions category, which logging rules address as "orv.actions".
 */
#include "actions/ActionsLog.h"

Q_LOGGING_CATEGORY(lcActions, "orv.actions")
