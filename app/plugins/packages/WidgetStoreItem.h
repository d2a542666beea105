#pragma once
// One package of the widget store's cloud list, as far as the plug-in system
// reads it (package key, display name, cloud version). The widget store
// adopts this record and adds its other fields when it lands.

#include <QtCore/QString>

namespace WidgetStore {

struct ItemMajorData
{
    QString name;        // "name"
    QString packageUuid; // "package_uuid": the package key
    QString version;     // "version": the cloud version text
};

} // namespace WidgetStore
