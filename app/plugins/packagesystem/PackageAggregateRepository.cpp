#include "plugins/packagesystem/PackageAggregateRepository.h"

#include "OrvStoreWriter.h"

#include "plugins/packagesystem/PackageJsonFile.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

namespace {

const QString kPackages = QStringLiteral("packages");
const QString kUuid = QStringLiteral("uuid");
const QString kRootPath = QStringLiteral("rootPath");
const QString kDelivered = QStringLiteral("delivered");
const QString kCategory = QStringLiteral("category");
const QString kTitle = QStringLiteral("title");
const QString kMenuIcon = QStringLiteral("menu_icon");

QJsonObject widgetObject(const WidgetEntity& widget)
{
    QJsonArray layouts;
    for (const WidgetEntity::Layout& layout : widget.layouts) {
        layouts.append(QJsonObject{{kTitle, layout.title},
                                   {QStringLiteral("icon"), layout.icon},
                                   {QStringLiteral("w"), layout.width},
                                   {QStringLiteral("h"), layout.height}});
    }
    const bool sized = !widget.layouts.isEmpty();
    return QJsonObject{{kCategory, widget.uuid},
                       {kTitle, widget.name},
                       {QStringLiteral("subtitle"), QString()},
                       {kMenuIcon, widget.icon},
                       {QStringLiteral("tooltip"), widget.tooltip},
                       {QStringLiteral("type"), QStringLiteral("widget")},
                       {QStringLiteral("width"), sized ? widget.layouts.first().width : 1},
                       {QStringLiteral("height"), sized ? widget.layouts.first().height : 1},
                       {QStringLiteral("layouts"), layouts},
                       {QStringLiteral("supportMultiAction"), widget.multiActionSupported}};
}

} // namespace

PackageAggregateRepository::PackageAggregateRepository(const QString& folder, const SecretStoreMaker& makeSecretStore)
    : m_folder(folder), m_secrets(makeSecretStore ? makeSecretStore() : std::make_unique<PackageSecretDataManager>())
{}

PackageAggregateRepository::~PackageAggregateRepository() = default;

bool PackageAggregateRepository::parsePackageConfigInfo(const QString& rootPath, const QString& packageUuid,
                                                        const QString& language)
{
    const QString manifestPath = rootPath.endsWith(QLatin1Char('/')) ? rootPath + QStringLiteral("PackageConfig.json")
                                                                     : rootPath + QStringLiteral("/PackageConfig.json");
    if (!QFileInfo::exists(manifestPath)) {
        qCCritical(lcPackageSystem)
            << "[PackageAggregateRepository][parsePackageConfigInfo]PackageConfig.json NOT FOUND" << rootPath;
        return false;
    }
    bool opened = false;
    const QJsonObject manifest = PackageJsonFile::read(manifestPath, &opened);
    if (!opened)
        return false;

    PackageConfigInfo record;
    record.rootPath = rootPath;
    record.uuid = packageUuid;
    record.config = PackageConfig::fromJson(manifest, rootPath);

    const QDir root(rootPath);
    const QString translationPath = root.filePath(QStringLiteral("lang/%1.json").arg(language));
    if (root.exists() && root.exists(QStringLiteral("lang")) && QFileInfo::exists(translationPath)) {
        bool translationOpened = false;
        const QJsonObject translation = PackageJsonFile::read(translationPath, &translationOpened);
        if (translationOpened)
            record.config.applyTranslation(translation);
    }
    m_records.append(std::move(record));
    return true;
}

void PackageAggregateRepository::removePackageConfigInfo(const QString& packageUuid)
{
    m_records.removeLast(packageUuid);
}

void PackageAggregateRepository::resetPackageConfigInfo()
{
    m_records.clear();
}

void PackageAggregateRepository::allConfigLoad(const QString& language)
{
    m_records.clear();
    const QString path = getRepoPath();
    if (!OrvStoreWriter::fileExists(path)) {
        qCDebug(lcPackageSystem) << "No existed packages.repo. Given a default one.";
        allConfigSave();
    }
    bool opened = false;
    const QJsonObject repo = PackageJsonFile::read(path, &opened);
    if (!opened) {
        qCCritical(lcPackageSystem) << "void PackageAggregateRepository::allConfigLoad(const QString &)"
                                    << "packages.repo"
                                    << "Failed to open" << QFileInfo(path).absoluteFilePath();
        return;
    }
    const QJsonArray entries = repo.value(kPackages).toArray();
    for (const QJsonValue& element : entries) {
        const QJsonObject entry = element.toObject();
        const QString uuid = entry.value(kUuid).toString();
        if (parsePackageConfigInfo(entry.value(kRootPath).toString(), uuid, language) && entry.value(kDelivered).toBool())
            m_records.all().last().delivered = true;
    }
}

void PackageAggregateRepository::allConfigSave()
{
    const QString path = getRepoPath();
    QJsonArray entries;
    for (const PackageConfigInfo& record : m_records.all()) {
        QJsonObject entry{{kUuid, record.uuid}, {kRootPath, record.rootPath}};
        if (record.delivered)
            entry.insert(kDelivered, true);
        entries.append(entry);
    }
    // Written by the store writer; the next load gets this content at once.
    const QString shown = QFileInfo(path).absoluteFilePath();
    OrvStoreWriter::writeFile(path, QJsonDocument(QJsonObject{{kPackages, entries}}).toJson(QJsonDocument::Compact),
                              [shown](bool written) {
                                  if (!written)
                                      qCCritical(lcPackageSystem) << "void PackageAggregateRepository::allConfigSave()"
                                                                  << "packages.repo" << "Failed to write" << shown;
                              });
}

QString PackageAggregateRepository::getRepoPath() const
{
    return m_folder + QStringLiteral("/packages.repo");
}

bool PackageAggregateRepository::findSupportedPackage(const QString& packageUuid) const
{
    return m_records.first(packageUuid) != nullptr;
}

void PackageAggregateRepository::setPackageRegisted(const QString& packageUuid, bool registered)
{
    if (PackageConfigInfo* record = m_records.first(packageUuid))
        record->registered = registered;
}

void PackageAggregateRepository::setPackageDelivered(const QString& packageUuid, bool delivered)
{
    if (PackageConfigInfo* record = m_records.first(packageUuid))
        record->delivered = delivered;
}

bool PackageAggregateRepository::isPackageDelivered(const QString& packageUuid) const
{
    const PackageConfigInfo* record = m_records.first(packageUuid);
    return record && record->delivered;
}

QList<InstalledPackage> PackageAggregateRepository::queryInstalledPackages() const
{
    QList<InstalledPackage> packages;
    for (const PackageConfigInfo& record : m_records.all())
        packages.append(InstalledPackage{record.uuid, record.config.runtimeType, record.rootPath});
    return packages;
}

int PackageAggregateRepository::queryInstalledPackageCount() const
{
    return int(m_records.all().size());
}

QString PackageAggregateRepository::queryPackageVersion(const QString& packageUuid) const
{
    const PackageConfigInfo* record = m_records.first(packageUuid);
    return record ? record->config.version : QString();
}

QString PackageAggregateRepository::queryPackageRunTimeType(const QString& packageUuid) const
{
    const PackageConfigInfo* record = m_records.first(packageUuid);
    return record ? record->config.runtimeType : QString();
}

QString PackageAggregateRepository::queryPackageRunTimeTarget(const QString& packageUuid) const
{
    const PackageConfigInfo* record = m_records.first(packageUuid);
    return record ? record->config.runtimeTarget : QString();
}

QString PackageAggregateRepository::queryKxRequiredMinVersion(const QString& packageUuid) const
{
    const PackageConfigInfo* record = m_records.first(packageUuid);
    return record ? record->config.dependsVersion : QString();
}

QJsonObject PackageAggregateRepository::queryPackageSettings(const QString& packageUuid)
{
    // The settings are the package's secret data: only the uuid is logged.
    if (const PackageConfigInfo* record = m_records.first(packageUuid)) {
        qCDebug(lcPackageSystem) << "Package did found" << packageUuid;
        if (!record->settings.isEmpty())
            return record->settings;
    }
    const QJsonObject loaded = m_secrets->loadData(packageUuid);
    // Looked up again: the record list is not held across the store's call.
    PackageConfigInfo* record = m_records.first(packageUuid);
    if (!record)
        return QJsonObject();
    record->settings = loaded;
    return loaded;
}

void PackageAggregateRepository::updatePackageSettings(const QString& packageUuid, const QJsonObject& settings)
{
    if (!m_records.first(packageUuid))
        return;
    m_secrets->storeData(packageUuid, settings);
    qCDebug(lcPackageSystem)
        << "void PackageAggregateRepository::updatePackageSettings(const QString &, const QJsonObject &)"
        << "We had written" << packageUuid;
    if (PackageConfigInfo* record = m_records.first(packageUuid))
        record->settings = settings;
}

void PackageAggregateRepository::removePackageSettings(const QString& packageUuid)
{
    m_secrets->removeData(packageUuid);
    if (PackageConfigInfo* record = m_records.first(packageUuid))
        record->settings = QJsonObject();
}

QStringList PackageAggregateRepository::querySupportedWidgetUuidList() const
{
    QStringList uuids;
    for (const PackageConfigInfo& record : m_records.all()) {
        for (const WidgetEntity& widget : record.config.widgets) {
            qCDebug(lcPackageSystem) << "QStringList PackageAggregateRepository::querySupportedWidgetUuidList() const"
                                     << "Collected Widget Category" << widget.uuid;
            uuids.append(widget.uuid);
        }
    }
    return uuids;
}

QStringList PackageAggregateRepository::querySupportedWidgetUuidListInPackage(const QString& packageUuid) const
{
    QStringList uuids;
    if (const PackageConfigInfo* record = m_records.first(packageUuid)) {
        for (const WidgetEntity& widget : record->config.widgets) {
            qCDebug(lcPackageSystem)
                << "QStringList PackageAggregateRepository::querySupportedWidgetUuidListInPackage(const QString &) "
                   "const"
                << "Collected Widget Category" << widget.uuid;
            uuids.append(widget.uuid);
        }
    }
    return uuids;
}

QString PackageAggregateRepository::queryWidgetPropertyHtmlPath(const QString& widgetUuid) const
{
    const WidgetEntity* widget = m_records.findWidget(widgetUuid);
    return widget ? widget->propertyViewPath : QString();
}

QString PackageAggregateRepository::queryPackageId(const QString& widgetUuid) const
{
    QString packageUuid;
    m_records.findWidget(widgetUuid, &packageUuid);
    return packageUuid;
}

QJsonObject PackageAggregateRepository::queryWidgetPreset(const QString& widgetUuid) const
{
    const WidgetEntity* widget = nullptr;
    if (const PackageConfigInfo* record = m_records.first(queryPackageId(widgetUuid))) {
        for (const WidgetEntity& candidate : record->config.widgets) {
            if (candidate.uuid == widgetUuid) {
                widget = &candidate;
                break;
            }
        }
    }
    if (!widget) {
        qCCritical(lcPackageSystem)
            << "QJsonObject PackageAggregateRepository::queryWidgetPreset(const QString &) const"
            << "Invalid Widget Uuid" << widgetUuid;
        return QJsonObject();
    }
    QJsonArray states;
    for (const WidgetEntity::State& state : widget->states)
        states.append(QJsonObject{{kTitle, state.title}, {QStringLiteral("image"), state.image}});
    const QJsonObject font{{QStringLiteral("size"), 16},
                           {QStringLiteral("colorR"), 255},
                           {QStringLiteral("colorG"), 255},
                           {QStringLiteral("colorB"), 255},
                           {QStringLiteral("colorA"), 255}};
    return QJsonObject{{QStringLiteral("states"), states},
                       {QStringLiteral("iconEditable"), widget->iconEditable},
                       {QStringLiteral("titleEditable"), widget->titleEditable},
                       {QStringLiteral("titleViewEditable"), widget->titleViewEditable},
                       {QStringLiteral("font"), font}};
}

QJsonArray PackageAggregateRepository::queryWidgetListJson(const FilterSpec* filter) const
{
    QJsonArray list;
    for (const PackageConfigInfo& record : m_records.all()) {
        QJsonArray widgets;
        for (const WidgetEntity& widget : record.config.widgets) {
            if (!filter || widget.multiActionSupported == filter->multiActionSupported)
                widgets.append(widgetObject(widget));
        }
        list.append(QJsonObject{{kCategory, record.config.uuid},
                                {kTitle, record.config.name},
                                {kMenuIcon, record.config.icon},
                                {QStringLiteral("version"), record.config.version},
                                {QStringLiteral("subnode"), widgets}});
    }
    return list;
}
