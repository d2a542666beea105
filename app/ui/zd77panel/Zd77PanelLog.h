#pragma once
// The logging category of the ZD77 panel editor ("orv.zd77panel").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcZd77Panel)
