/*
 * Defines the category object that lcSdk() returns, with Qt's default levels.
 */
#include "OrvSdkLog.h"

Q_LOGGING_CATEGORY(lcSdk, "orv.sdk")
