#include "plugins/widgetpackage/WidgetRecords.h"

bool operator==(const WidgetConfig& a, const WidgetConfig& b)
{
    return a.package == b.package && a.author == b.author && a.category == b.category && a.title == b.title
           && a.titleEditable == b.titleEditable && a.titleViewEditable == b.titleViewEditable
           && a.titleViewAttribute == b.titleViewAttribute
           && a.titleViewAttribute.verAlignment == b.titleViewAttribute.verAlignment && a.subtitle == b.subtitle
           && a.widgetVersion == b.widgetVersion && a.platform == b.platform && a.minimumVersion == b.minimumVersion
           && a.format == b.format && a.target == b.target && a.singleton == b.singleton
           && a.propertyPath == b.propertyPath && a.type == b.type && a.width == b.width && a.height == b.height
           && a.icon == b.icon && a.iconEditable == b.iconEditable && a.states == b.states && a.tooltip == b.tooltip
           && a.url == b.url && a.sdkVersion == b.sdkVersion && a.appVersion == b.appVersion && a.layouts == b.layouts;
}

bool isPlainPackageId(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(QLatin1Char('/'))
           && !id.contains(QLatin1Char('\\')) && !id.contains(QChar(0));
}

const char* toString(WidgetPackageCode code)
{
    switch (code) {
    case WidgetPackageCode::Done: return "Done";
    case WidgetPackageCode::NotRecorded: return "NotRecorded";
    case WidgetPackageCode::NotFound: return "NotFound";
    case WidgetPackageCode::Failed: return "Failed";
    }
    return "Unknown";
}
