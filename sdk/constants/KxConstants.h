#pragma once
// Names of the application's common settings file and of the folder that
// holds it.

#include <QtCore/QString>

namespace KxConstants {

static const QString COMMON_SETTING_FILE_NAME = QStringLiteral("CommonSetting");
static const QString APPLICATION_NAME = QStringLiteral("Orvane Vantor");

// The folder of the common settings file: the platform's writable location
// for application configuration, "/", the application name and "/". Asked of
// the platform on every call, so that the application's names and the test
// mode of QStandardPaths, set once the program runs, are honoured.
QString VOICE_COMMON_SETTING_PROFILE_PATH();

// The full path of the common settings file: the folder above, the file name
// and ".plist". The application name's blank is kept.
QString VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME();

} // namespace KxConstants
