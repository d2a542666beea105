#pragma once
// The logging category of the widget store's cloud side ("orv.cloud.store").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)
