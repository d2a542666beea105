#pragma once
// The logging category of the plug-in SDK ("orv.sdk").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSdk)
