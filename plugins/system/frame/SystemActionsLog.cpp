#include "frame/SystemActionsLog.h"

Q_LOGGING_CATEGORY(lcSystemActions, "orv.plugins.system")
