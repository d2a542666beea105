#pragma once
// The logging category of the ZD44 panel editor ("orv.ui.zd44panel").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcZd44Panel)
