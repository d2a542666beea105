#pragma once
// The records of the installed SDK v2 packages as the package repository
// keeps them, and the ordered list that holds them with its lookups. Lookups
// compare whole texts, case-sensitively, and take the first match in list
// order; GUI thread only.

#include "plugins/packagesystem/KxWidgetEntity.h"
#include "plugins/packagesystem/PackageConfig.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// One installed package.
struct PackageConfigInfo
{
    QString rootPath;                     // as passed in when the record was added
    QString uuid;                         // the package uuid it was installed under
    PackageConfig config;                 // the manifest, translated
    QList<KxWidgetEntity> widgetEntities; // its widget instances, in insertion order
    QJsonObject settings;                 // cached package settings; empty until loaded or written
    bool registered = false;
    bool delivered = false; // installed from the store's download, not from a local file
};

struct InstalledPackage
{
    QString uuid;
    QString runtimeType;
    QString rootPath;
};

class PackageRecordList
{
public:
    QList<PackageConfigInfo>& all() { return m_records; }
    const QList<PackageConfigInfo>& all() const { return m_records; }

    void append(PackageConfigInfo record) { m_records.append(std::move(record)); }
    void clear() { m_records.clear(); }
    // Erases the last record with `uuid`; nothing when none.
    void removeLast(const QString& uuid);

    PackageConfigInfo* first(const QString& uuid);
    const PackageConfigInfo* first(const QString& uuid) const;

    // The first widget type `widgetUuid` (packages in list order, widgets in
    // manifest order) and the uuid of the package that holds it.
    const WidgetEntity* findWidget(const QString& widgetUuid, QString* packageUuid = nullptr) const;

    // The first instance with id `context` (records in list order, instances
    // in insertion order).
    KxWidgetEntity* findInstance(const QString& context);
    const KxWidgetEntity* findInstance(const QString& context) const;

private:
    QList<PackageConfigInfo> m_records;
};
