/*
 * Defines the logging category; filter rules must name it orv.ui.zd77panel.
 */
#include "ui/zd77panel/Zd77PanelLog.h"

Q_LOGGING_CATEGORY(lcZd77Panel, "orv.ui.zd77panel")
