#pragma once
// The logging category of the plug-in SDK ("orv.sdk"). Its lines reach the
// application's logger with the category in them; the level file filters them
// like every other line.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSdk)
