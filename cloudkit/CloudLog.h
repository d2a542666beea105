#pragma once
// The logging category of the cloud kit ("orv.cloud"). Its lines reach the
// application's logger with the category in them; the level file filters them
// like every other line.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCloud)
