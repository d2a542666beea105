#pragma once
// The logging category of the ZD44 hardware page and tutorial ("orv.ui.zd44settings").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcZd44Settings)
