#pragma once
// Names of the application's common settings file and of the folder that
// holds it.

#include <QtCore/QString>

namespace KxConstants {

static const QString COMMON_SETTING_FILE_NAME = QStringLiteral("CommonSetting");
static const QString APPLICATION_NAME = QStringLiteral("Orvane Vantor");

// The folder of the common settings file: the configuration folder of the
// folder helper (named APPLICATION_NAME, in the user's writable configuration
// location) and "/". Asked on every call, so that the test mode of
// QStandardPaths, set once the program runs, is honoured.
QString VOICE_COMMON_SETTING_PROFILE_PATH();

// The full path of the common settings file: the folder above, the file name
// and ".plist". The application name's blank is kept.
QString VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME();

// The configuration directory: the folder of the common settings file,
// without a trailing separator. Creates nothing.
QString getConfigDir();

// The application-data folder: the folder helper's data folder. Creates
// nothing.
QString getAppDataDir();

// The application's log folder (the logger's folder) and the folder of its
// crash reports inside it, with the name filter of those reports.
QString getAppLogDir();
QString getCrashLogDir();
QString getCrashLogFilter();

} // namespace KxConstants
