#pragma once
// The installed SDK v1 widget packages, in memory and in the file
// "widgetpackages.repo" of the widgets folder, with the partner catalog (the
// widgets of package folders the file does not list) and the catalog queries
// built from both.
//
// Every package is a sub-folder of the root folder named by its id, every
// widget a sub-folder of the package folder holding a WidgetConfig.json. The
// file records which package folders are installed packages with the title
// and version the store gave them; the widget lists are rebuilt from the
// folders whenever the file is loaded. All comparisons of ids, categories and
// versions are exact and case-sensitive.
//
// Owned by the widget package system, which gives it the widgets folder
// (OrvPaths::Widgets); GUI thread only, no locking.

#include "plugins/widgetpackage/WidgetRecords.h"

#include "OrvStoreWriter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class WidgetPackageRepository
{
public:
    // The file's name inside the root folder.
    static constexpr const char* kFileName = "widgetpackages.repo";

    // Stores the folder and loads the file (writing a default one when there
    // is none).
    explicit WidgetPackageRepository(const QString& rootFolder);

    // Replaces the package list with the file's content. A record whose id is
    // not a plain folder name is skipped with a warning.
    void loadRepository();
    // Rebuilds widgetCategories and hands the whole file to the store writer
    // (a later read gets it at once); a write the file does not take is
    // logged, and `done` (when given) told on the writer's thread.
    void saveRepository(OrvStoreWriter::Done done = {});

    // The package folder's widgets (sub-folders with a readable manifest, in
    // name order ignoring case); changes nothing.
    WidgetPackage collectPackageInfoFromFolder(const QString& packageFolder) const;

    // Replaces the first record of the package's id (or adds it) at the end
    // of the list and saves; always 0.
    int updateWidgetPackage(const WidgetPackage& package);
    // Removes the first record of the package's id and saves; always 0.
    int removeWidgetPackage(const WidgetPackage& package);
    // Copies the store's title and version into the first record of the
    // item's id and saves: 200; 500 when no record has the id. `written` is
    // told on the writer's thread whether the file took it.
    int syncCloudItem(const CloudPackageValueObject& item, OrvStoreWriter::Done written = {});

    QString queryPackageVersion(const QString& packageId) const;
    bool isCloudPackageExisted(const QString& packageId) const;
    // True when a record of the id carries a version text other than `version`.
    bool isCloudPackageNewerVersion(const QString& packageId, const QString& version) const;

    // Partner catalog: clears it; adds the widgets of the package folders the
    // list does not hold (it is not cleared first).
    void reset();
    void collect();

    // The catalog of every widget: one node per recorded package, then one
    // per "Package" name of the partner widgets.
    QJsonArray catalogJson() const;
    // The config of a widget category: the partner catalog's first, then the
    // first recorded widget's, else the defaults.
    WidgetConfig actionInfo(const QString& category) const;
    // The recorded package's content with each widget's layouts; {} for an
    // unknown id.
    QJsonObject queryPackageInfo(const QString& packageId) const;
    // The id of the package folder whose widget actionInfo answers for the
    // category; empty for an unknown category.
    QString packageIdOf(const QString& category) const;

    const QString& rootFolder() const { return m_rootFolder; }
    // The category of every recorded widget, in package and widget order.
    const QStringList& widgetCategories() const { return m_widgetCategories; }
    const QList<WidgetPackage>& packages() const { return m_packages; }
    const QStringList& partnerCategories() const { return m_partnerCategories; }
    const QMap<QString, WidgetConfig>& partnerConfigs() const { return m_partnerConfigs; }

private:
    QString filePath() const;
    int indexOfPackage(const QString& packageId) const;
    // Removes the first record of the package's id, appends the package when
    // asked, saves; logs each step under `signature`.
    void replacePackage(const char* signature, const char* action, const WidgetPackage& package, bool append);

    QString m_rootFolder;
    QStringList m_widgetCategories;
    QList<WidgetPackage> m_packages;
    QStringList m_partnerCategories;
    QMap<QString, WidgetConfig> m_partnerConfigs;
    // Partner category -> the folder name of its package.
    QMap<QString, QString> m_partnerPackages;
};
