#pragma once
// The logging category of the application's windows ("orv.ui").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
