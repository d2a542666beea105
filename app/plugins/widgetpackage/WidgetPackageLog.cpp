#include "plugins/widgetpackage/WidgetPackageLog.h"

Q_LOGGING_CATEGORY(lcWidgetPackage, "orv.plugins.widgetpackage")
