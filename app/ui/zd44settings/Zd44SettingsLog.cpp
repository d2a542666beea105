#include "ui/zd44settings/Zd44SettingsLog.h"

Q_LOGGING_CATEGORY(lcZd44Settings, "orv.ui.zd44settings")
