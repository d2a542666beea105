#pragma once
// The device layer's logging category ("orv.device"); its lines reach the
// application's logger like every other message.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOrvDevice)
