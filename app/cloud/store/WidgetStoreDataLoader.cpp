#include "cloud/store/WidgetStoreDataLoader.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreData.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// Packages offered for the web whatever their package id says.
const QString kFixedWebPackages[] = {
    QStringLiteral("a13e6ca4-1132-40fa-b83f-15b53bab9527"),
    QStringLiteral("f00aded2-e173-45c4-b372-5080d3cd5cb4"),
};

WidgetStore::ItemMajorData readRecord(const QJsonObject& object)
{
    WidgetStore::ItemMajorData record;
    record.name = object.value(QStringLiteral("name")).toString();
    record.packageId = object.value(QStringLiteral("package_id")).toString();
    record.packageUuid = object.value(QStringLiteral("package_uuid")).toString();
    record.packageUrl = object.value(QStringLiteral("package_url")).toString();
    record.platform = WidgetStore::platformOf(record.packageId);
    record.version = object.value(QStringLiteral("version")).toString();
    const QJsonValue corvalen = object.value(QStringLiteral("corvalen"));
    if (corvalen.isObject() && !corvalen.toObject().isEmpty()) {
        const QJsonObject details = corvalen.toObject();
        record.minimumVersion = details.value(QStringLiteral("MinimumVersion")).toString();
        record.sdkVersion = details.value(QStringLiteral("SDKVersion")).toInt(0);
    }
    return record;
}

} // namespace

QString WidgetStoreDataLoader::getContent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        qCDebug(lcStore).noquote() << "[WidgetStoreDataConverter][getContent][jsonFileLocation not exist]" << path;
        return QString();
    }
    bool read = false;
    const QByteArray content = OrvRegularFile::readAll(path, &read);
    if (!read) {
        qCDebug(lcStore).noquote() << "[WidgetStoreDataConverter][getContent][jsonFileLocation can not open]";
        return QString();
    }
    // simplified() collapses the ASCII white space runs (blank, tab, line
    // feed, vertical tab, form feed, carriage return) and strips the ends.
    return QString::fromUtf8(content.simplified());
}

QList<WidgetStore::ItemMajorData> WidgetStoreDataLoader::getList(const QString& path)
{
    QList<WidgetStore::ItemMajorData> list;
    const QString text = getContent(path);
    if (text.isEmpty())
        return list;
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    if (root.isEmpty() || !root.contains(QStringLiteral("packages")))
        return list;
    const QJsonArray packages = root.value(QStringLiteral("packages")).toArray();
    list.reserve(packages.size());
    for (const QJsonValue& element : packages)
        list.append(readRecord(element.toObject()));
    platformPostProcess(list);
    return list;
}

void WidgetStoreDataLoader::platformPostProcess(QList<WidgetStore::ItemMajorData>& list)
{
    for (WidgetStore::ItemMajorData& record : list) {
        for (const QString& fixed : kFixedWebPackages) {
            if (record.packageUuid == fixed)
                record.platform = WidgetStore::Web;
        }
    }
    // From the back: each later offer of a key folds into its first
    // occurrence, which keeps the later content only when it was the
    // Windows offer.
    // Removing index k never moves an index below k, so the first
    // occurrences found up front stay where they are.
    QHash<QString, qsizetype> firstIndex;
    for (qsizetype i = 0; i < list.size(); ++i)
        firstIndex.insert(list.at(i).packageUuid, qMin(i, firstIndex.value(list.at(i).packageUuid, i)));
    for (qsizetype k = list.size() - 1; k >= 1; --k) {
        const qsizetype first = firstIndex.value(list.at(k).packageUuid, k);
        if (first >= k)
            continue;
        if (list.at(first).platform == WidgetStore::Windows)
            list.swapItemsAt(first, k);
        list[first].platform = WidgetStore::Web;
        list.removeAt(k);
    }
}
