#include "KxConstants.h"

#include <QtCore/QStandardPaths>

namespace KxConstants {

QString VOICE_COMMON_SETTING_PROFILE_PATH()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + APPLICATION_NAME + QLatin1Char('/');
}

QString VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME()
{
    return VOICE_COMMON_SETTING_PROFILE_PATH() + COMMON_SETTING_FILE_NAME + QStringLiteral(".plist");
}

} // namespace KxConstants
