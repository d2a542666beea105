/*
 * Reads the web-debug switch from the user's settings, but only in a build that honours it.
 */
#include "OrvWebDebug.h"

#include <QtCore/QSettings>

bool OrvWebDebug::isHonoured()
{
#if defined(ORV_DEVELOPER_WEB_DEBUG)
    return true;
#else
    return false;
#endif
}

bool OrvWebDebug::isEnableDebugMode()
{
    if (!isHonoured())
        return false;
    QSettings defaults;
    return defaults.value(QLatin1String(kSwitchKey), false).toBool();
}
