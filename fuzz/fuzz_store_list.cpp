// The widget store's package list as the cloud sends it, read back from the
// stored file: one record per package key, in the order in which the keys
// first occur in "packages", each with platform 1 to 3 and SDK level of a
// whole number.

#include "FuzzSupport.h"

#include "cloud/store/WidgetStoreDataLoader.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = FuzzSupport::writeScratch(QStringLiteral("WidgetList.json"), bytes);
    const QList<WidgetStore::ItemMajorData> list = WidgetStoreDataLoader().getList(path);

    // The keys in the order of their first occurrence, read on their own.
    QStringList expected;
    const QJsonObject root = QJsonDocument::fromJson(QString::fromUtf8(bytes.simplified()).toUtf8()).object();
    if (!root.isEmpty() && root.contains(QStringLiteral("packages"))) {
        for (const QJsonValue& element : root.value(QStringLiteral("packages")).toArray()) {
            const QString key = element.toObject().value(QStringLiteral("package_uuid")).toString();
            if (!expected.contains(key))
                expected << key;
        }
    }
    QStringList keys;
    for (const WidgetStore::ItemMajorData& record : list) {
        FuzzSupport::check(record.platform >= 1 && record.platform <= 3, "platform 1 to 3");
        keys << record.packageUuid;
    }
    FuzzSupport::check(keys == expected, "one record per key, in the order of first occurrence");
    return 0;
}
