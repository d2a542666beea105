#pragma once
// The logging category of the application base (logger, archives, credentials, links) ("orv.base"). Its lines reach the
// application's logger with the category in them; the level file filters them
// like every other line.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBase)
