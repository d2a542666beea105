#pragma once
// The logging category of the message dialogs ("orv.ui.dialogs").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
