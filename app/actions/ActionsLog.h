#pragma once

#include <QtCore/QLoggingCategory>

// Log lines of the application's own actions: init paths, events, settings
// and their command-server exchanges.
Q_DECLARE_LOGGING_CATEGORY(lcActions)
