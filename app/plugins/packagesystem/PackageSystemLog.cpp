/*
 * Defines the logging category object shared by the package system's sources.
 */
#include "plugins/packagesystem/PackageSystemLog.h"

Q_LOGGING_CATEGORY(lcPackageSystem, "orv.packagesystem")
