/*
 * Defines the logging category that the settings sources write their messages to.
 */
#include "ui/settings/SettingsUiLog.h"

Q_LOGGING_CATEGORY(lcSettingsUi, "orv.ui.settings")
