#pragma once
// The logging category of the multi-action editor page ("orv.ui.multiaction").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMultiActionEditor)
