#pragma once
// The logging category of the application object and its event hub ("orv.hub").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHub)
