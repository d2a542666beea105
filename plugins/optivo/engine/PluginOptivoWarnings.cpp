/*
 * Maps a warning type to its translated label through one switch.
 */
#include "PluginOptivoWarnings.h"

#include <QtCore/QObject>

QString PluginOptivoWarnings::getWarningText(WarningType type)
{
    // Switching on the plain number sends WarningNone and values outside the enum alike to the
    // default.
    switch (static_cast<int>(type)) {
    case WarningLaunch:
        return QObject::tr("LAB_OPTIVO_ERROR_LAUNCH");
    case WarningThirdParty:
        return QObject::tr("LAB_OPTIVO_ERROR_THIRD_PARTY");
    case WarningNotSupportAr:
        return QObject::tr("LAB_OPTIVO_ERROR_NOT_SUPPORT_AR");
    case WarningSupport:
        return QObject::tr("LAB_OPTIVO_ERROR_SUPPORT");
    case WarningChange:
        return QObject::tr("LAB_OPTIVO_ERROR_CHANGE");
    default:
        return QString();
    }
}
