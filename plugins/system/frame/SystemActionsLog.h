#pragma once
// The logging category of the system-actions plug-in.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSystemActions)
