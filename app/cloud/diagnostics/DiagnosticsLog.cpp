/*
 * Defines the logging category shared by the diagnostics sources.
 */
#include "cloud/diagnostics/DiagnosticsLog.h"

Q_LOGGING_CATEGORY(lcDiagnostics, "orv.cloud.diagnostics")
