#pragma once

#include <QtCore/QLoggingCategory>

// Log lines of the SDK v1 widget packages: repository, manifests, installer.
Q_DECLARE_LOGGING_CATEGORY(lcWidgetPackage)
