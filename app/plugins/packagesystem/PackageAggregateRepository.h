#pragma once
// The package system's memory of the installed SDK v2 packages: one record
// per package, built from its PackageConfig.json and the translation of the
// application's language; the list of installed packages, packages.repo, in
// the repository folder; the answers about packages and widget types; the
// widget instances placed on the controller (its WidgetInstanceStore); and
// each package's settings, which live only in the secret store (never in a
// file of ours or a log line) and are cached per record.
//
// It never validates, installs, starts or stops a package, and saves only
// when told. GUI thread only; no call runs an event loop.
//
// Its owner is the package system facade (KxPackageSystem), which makes it
// over OrvPaths::Packages.

#include "plugins/packagesystem/IPackageSecretDataManager.h"
#include "plugins/packagesystem/PackageRecords.h"
#include "plugins/packagesystem/WidgetInstanceStore.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class PackageAggregateRepository
{
public:
    struct FilterSpec
    {
        bool multiActionSupported = true; // the wanted value
    };

    // Makes the secret store; the default makes a PackageSecretDataManager.
    using SecretStoreMaker = std::function<std::unique_ptr<IPackageSecretDataManager>()>;

    // Keeps the folder and makes the secret store; touches no file.
    explicit PackageAggregateRepository(const QString& folder, const SecretStoreMaker& makeSecretStore = {});
    ~PackageAggregateRepository();
    PackageAggregateRepository(const PackageAggregateRepository&) = delete;
    PackageAggregateRepository& operator=(const PackageAggregateRepository&) = delete;

    // Packages.
    // Reads the package at rootPath and appends a record; false when its
    // manifest is missing or cannot be opened.
    bool parsePackageConfigInfo(const QString& rootPath, const QString& packageUuid, const QString& language);
    void removePackageConfigInfo(const QString& packageUuid); // the last record with the uuid
    void resetPackageConfigInfo();
    // Rebuilds the records from packages.repo (written empty when missing);
    // entries whose package cannot be read yield no record.
    void allConfigLoad(const QString& language);
    // Hands packages.repo whole to the store writer (the next load gets it at
    // once; a write the file does not take keeps the old file and is logged).
    void allConfigSave();
    QString getRepoPath() const;
    bool findSupportedPackage(const QString& packageUuid) const;
    void setPackageRegisted(const QString& packageUuid, bool registered);
    // Whether the package was installed from the store's download (kept in
    // packages.repo as "delivered"); a package from a local file is not,
    // whatever uuid it declares.
    void setPackageDelivered(const QString& packageUuid, bool delivered);
    bool isPackageDelivered(const QString& packageUuid) const;
    QList<InstalledPackage> queryInstalledPackages() const;
    int queryInstalledPackageCount() const;
    QString queryPackageVersion(const QString& packageUuid) const;
    QString queryPackageRunTimeType(const QString& packageUuid) const;
    QString queryPackageRunTimeTarget(const QString& packageUuid) const;
    QString queryKxRequiredMinVersion(const QString& packageUuid) const;
    // The cached settings, or the secret store's while the cache is empty.
    QJsonObject queryPackageSettings(const QString& packageUuid);
    // Stores and caches; nothing for a package without record.
    void updatePackageSettings(const QString& packageUuid, const QJsonObject& settings);
    // Deletes the package's settings from the secret store and the cache
    // (the package was removed).
    void removePackageSettings(const QString& packageUuid);

    // Widget types.
    QStringList querySupportedWidgetUuidList() const;
    QStringList querySupportedWidgetUuidListInPackage(const QString& packageUuid) const;
    QString queryWidgetPropertyHtmlPath(const QString& widgetUuid) const;
    QString queryPackageId(const QString& widgetUuid) const;
    QJsonObject queryWidgetPreset(const QString& widgetUuid) const;
    // One object per record, also for a package none of whose widgets passes
    // the filter (null: every widget passes).
    QJsonArray queryWidgetListJson(const FilterSpec* filter) const;

    // Widget instances (see WidgetInstanceStore).
    void insertWidget(const QString& context, const QString& widgetUuid, const QJsonObject& settingsJson);
    void checkWidgetRuntime(const QString& context, const QJsonObject& preset);
    void removeWidget(const QString& context);
    bool findSupportedWidget(const QString& context) const;
    QString queryWidgetUuid(const QString& context) const;
    QStringList queryExistedWidgetContextListByPackage(const QString& packageUuid) const;
    QJsonObject queryWidgetPayload(const QString& context) const;
    void updateWidgetPayload(const QString& context, const QJsonObject& payload);
    QJsonObject queryWidgetBaseSettings(const QString& context) const;
    void updateWidgetBaseSettings(const QString& context, const QJsonObject& settingsJson);
    int queryWidgetCurrentState(const QString& context) const;
    void updateWidgetCurrentState(const QString& context, int state);
    QString queryWidgetTitle(const QString& context, int index) const;
    void updateWidgetTitle(const QString& context, int index, const QString& title);
    void changeWidgetTitle(const QString& context, int index, const QString& title);
    bool queryIfWidgetUserTitle(const QString& context, int index) const;
    QStringList queryWidgetTitles(const QString& context) const;
    QString queryWidgetIcon(const QString& context, int index, bool& isImageData) const;
    void updateWidgetIcon(const QString& context, int index, const QString& image);
    void changeWidgetIcon(const QString& context, int index, const QString& image);
    bool queryIfWidgetUserImage(const QString& context, int index) const;
    QStringList queryWidgetIcons(const QString& context) const;
    QColor queryWidgetFontColor(const QString& context) const;
    void updateWidgetFontColor(const QString& context, const QColor& color);
    int queryWidgetFontSize(const QString& context) const;
    void updateWidgetFontSize(const QString& context, int size);
    KxDisplayViewAttribute queryWidgetFontAttribute(const QString& context) const;
    void updateWidgetFontAttribute(const QString& context, const KxDisplayViewAttribute& attribute);

private:
    QString m_folder;
    PackageRecordList m_records;
    WidgetInstanceStore m_instances{m_records};
    std::unique_ptr<IPackageSecretDataManager> m_secrets;
};
