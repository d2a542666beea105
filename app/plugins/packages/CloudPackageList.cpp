#include "plugins/packages/CloudPackageList.h"

namespace CloudPackageList {

bool isV1Package(const QString& uuid)
{
    static const QString kV1Packages[] = {
        QStringLiteral("a03e6ca4-1132-40fa-b83f-15b53bab9767"),
        QStringLiteral("a13e6ca4-1132-40fa-b83f-15b53bab9527"),
        QStringLiteral("f00aded2-e173-45c4-b372-5080d3cd5cb4"),
        QStringLiteral("d757d369-1528-432d-9527-ed84b87062db"),
    };
    for (const QString& known : kV1Packages) {
        if (uuid == known)
            return true;
    }
    return false;
}

LocalPackageValueObject entry(const WidgetStore::ItemMajorData& item)
{
    LocalPackageValueObject package;
    package.uuid = item.packageUuid;
    package.name = item.name;
    package.version = item.version;
    package.type =
        isV1Package(item.packageUuid) ? LocalPackageValueObject::WidgetV1 : LocalPackageValueObject::PackageV2;
    return package;
}

QList<LocalPackageValueObject> fromStoreItems(const QList<WidgetStore::ItemMajorData>& items)
{
    QList<LocalPackageValueObject> list;
    list.reserve(items.size());
    for (const WidgetStore::ItemMajorData& item : items)
        list.append(entry(item));
    return list;
}

} // namespace CloudPackageList
