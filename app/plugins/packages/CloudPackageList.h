#pragma once
// The packages the widget store's cloud list offers, as the plug-in system
// keeps them: one LocalPackageValueObject per store item with its package
// key, name and version, of kind WidgetV1 for the four SDK v1 packages of the
// store and PackageV2 for every other item (store items are never plug-in
// library packages).

#include "plugins/packages/LocalPackageValueObject.h"
#include "plugins/packages/WidgetStoreItem.h"

#include <QtCore/QList>

namespace CloudPackageList {

// Whether `uuid` is exactly one of the store's SDK v1 packages (case-sensitive).
bool isV1Package(const QString& uuid);
LocalPackageValueObject entry(const WidgetStore::ItemMajorData& item);
// The entries of `items`, in order.
QList<LocalPackageValueObject> fromStoreItems(const QList<WidgetStore::ItemMajorData>& items);

} // namespace CloudPackageList
