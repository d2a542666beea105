#pragma once

#include <QtCore/QLoggingCategory>

// Log lines of the profile service and its stores.
Q_DECLARE_LOGGING_CATEGORY(lcProfiles)
