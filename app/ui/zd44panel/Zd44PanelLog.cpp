#include "ui/zd44panel/Zd44PanelLog.h"

Q_LOGGING_CATEGORY(lcZd44Panel, "orv.ui.zd44panel")
