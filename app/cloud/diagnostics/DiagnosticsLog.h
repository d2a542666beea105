#pragma once
// The logging category of the diagnostics ("orv.cloud.diagnostics"): the
// system description, the support folder, the software scan and the feedback
// upload.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)
