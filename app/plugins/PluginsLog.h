#pragma once

#include <QtCore/QLoggingCategory>

// Log lines of the plug-in system: package list, library loading and services.
Q_DECLARE_LOGGING_CATEGORY(lcPlugins)
