#pragma once
// The logging category of the microphone page and its dialogs ("orv.ui.mic").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMicUi)
