#pragma once

#include <QtCore/QLoggingCategory>

// Log lines of the package server and the SDK v2 package system.
Q_DECLARE_LOGGING_CATEGORY(lcPackageSystem)
