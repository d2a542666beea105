/*
 * Defines the lcMicUi category that the header declares for its users.
 */
#include "ui/mic/MicUiLog.h"

Q_LOGGING_CATEGORY(lcMicUi, "orv.ui.mic")
