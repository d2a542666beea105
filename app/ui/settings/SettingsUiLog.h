#pragma once
// The logging category of the settings dialog and its General page
// ("orv.ui.settings").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSettingsUi)
