#include "KxConstants.h"

#include "OrvPaths.h"

namespace KxConstants {

QString VOICE_COMMON_SETTING_PROFILE_PATH()
{
    // The folder helper names the configuration folder ("Orvane Vantor" in
    // the user's configuration location); the settings store opens the same.
    return OrvPaths::path(OrvPaths::Config) + QLatin1Char('/');
}

QString VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME()
{
    return VOICE_COMMON_SETTING_PROFILE_PATH() + COMMON_SETTING_FILE_NAME + QStringLiteral(".plist");
}

QString getConfigDir()
{
    return OrvPaths::path(OrvPaths::Config);
}

QString getAppDataDir()
{
    return OrvPaths::path(OrvPaths::Data);
}

QString getAppLogDir()
{
    return OrvPaths::path(OrvPaths::Logs);
}

QString getCrashLogDir()
{
    return OrvPaths::path(OrvPaths::Logs) + QStringLiteral("/DiagnosticReports/");
}

QString getCrashLogFilter()
{
    return QStringLiteral("Orvane Corvalen-*.ips");
}

} // namespace KxConstants
