#pragma once
// The logging category of the application's cloud clients ("orv.cloud.account").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCloudAccount)
