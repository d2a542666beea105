#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include "OrvStoreWriter.h"

#include "plugins/widgetpackage/WidgetManifest.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

namespace {

constexpr char kLoadSignature[] = "void WidgetPackageRepository::loadRepository()";
constexpr char kSaveSignature[] = "void WidgetPackageRepository::saveRepository()";

QJsonObject packageObject(const WidgetPackage& package)
{
    QJsonArray widgets;
    for (const WidgetPart& widget : package.widgets) {
        bool opened = false;
        const QJsonObject config = WidgetManifest::readJsonFile(
            widget.rootPath + QLatin1Char('/') + QLatin1String(WidgetManifest::kFileName), &opened);
        if (!opened)
            continue; // stays in memory, left out of the file
        widgets.append(QJsonObject{{QStringLiteral("config"), config}, {QStringLiteral("root path"), widget.rootPath}});
    }
    return QJsonObject{{QStringLiteral("id"), package.id},
                       {QStringLiteral("status"), package.status},
                       {QStringLiteral("title"), package.title},
                       {QStringLiteral("version"), package.version},
                       {QStringLiteral("widgets"), widgets}};
}

} // namespace

WidgetPackageRepository::WidgetPackageRepository(const QString& rootFolder) : m_rootFolder(rootFolder)
{
    loadRepository();
    qCDebug(lcWidgetPackage).noquote() << "Widget Package" << m_packages.size();
}

QString WidgetPackageRepository::filePath() const
{
    return m_rootFolder + QLatin1Char('/') + QLatin1String(kFileName);
}

void WidgetPackageRepository::loadRepository()
{
    m_packages.clear();
    if (!OrvStoreWriter::fileExists(filePath())) {
        qCDebug(lcWidgetPackage).noquote() << "No existed widget package repository. Given a default one.";
        saveRepository();
    }
    bool opened = false;
    const QJsonObject top = WidgetManifest::readJsonFile(filePath(), &opened);
    if (!opened) {
        qCCritical(lcWidgetPackage).noquote() << kLoadSignature << "Widget Package"
                                              << "Failed to open" << QFileInfo(filePath()).absoluteFilePath();
        return;
    }
    const QJsonArray records = top.value(QStringLiteral("packages")).toArray();
    for (const QJsonValue& element : records) {
        const QJsonObject record = element.toObject();
        const QString id = record.value(QStringLiteral("id")).toString();
        if (!isPlainPackageId(id)) {
            // An id with a path in it would let the scan (and later an
            // uninstall) reach outside the widgets folder.
            qCWarning(lcWidgetPackage).noquote()
                << "[Widget Repository] Skipped a record whose id is no folder name:" << id;
            continue;
        }
        WidgetPackage package = collectPackageInfoFromFolder(m_rootFolder + QLatin1Char('/') + id);
        package.version = record.value(QStringLiteral("version")).toString();
        package.title = record.value(QStringLiteral("title")).toString();
        for (const WidgetPart& widget : std::as_const(package.widgets)) {
            qCDebug(lcWidgetPackage).noquote() << "Widget Part" << widget.rootPath << widget.config.category
                                               << widget.config.title << widget.config.icon;
            m_widgetCategories.append(widget.config.category);
        }
        m_packages.append(package);
    }
}

void WidgetPackageRepository::saveRepository(OrvStoreWriter::Done done)
{
    QStringList categories;
    QJsonArray packages;
    for (const WidgetPackage& package : std::as_const(m_packages)) {
        for (const WidgetPart& widget : package.widgets)
            categories.append(widget.config.category);
        packages.append(packageObject(package));
    }
    const QJsonObject top{{QStringLiteral("version"), QStringLiteral("1.1.0.45")},
                          {QStringLiteral("build"), 7},
                          {QStringLiteral("packages"), packages}};
    m_widgetCategories = categories;
    // Written by the store writer; a later reader gets this content at once.
    const QString path = QFileInfo(filePath()).absoluteFilePath();
    OrvStoreWriter::writeFile(filePath(), QJsonDocument(top).toJson(QJsonDocument::Compact),
                              [path, done = std::move(done)](bool written) {
                                  if (!written)
                                      qCCritical(lcWidgetPackage).noquote()
                                          << kSaveSignature << "Widget Package" << "Failed to write" << path;
                                  if (done)
                                      done(written);
                              });
}

int WidgetPackageRepository::indexOfPackage(const QString& packageId) const
{
    for (int i = 0; i < m_packages.size(); ++i) {
        if (m_packages.at(i).id == packageId)
            return i;
    }
    return -1;
}

void WidgetPackageRepository::replacePackage(const char* signature, const char* action, const WidgetPackage& package,
                                             bool append)
{
    qCDebug(lcWidgetPackage).noquote() << signature << action << package.id << package.title << package.status
                                       << package.widgets.size();
    qCDebug(lcWidgetPackage).noquote() << signature << "before" << m_packages.size();
    const int index = indexOfPackage(package.id);
    if (index >= 0)
        m_packages.removeAt(index);
    if (append)
        m_packages.append(package);
    saveRepository();
    qCDebug(lcWidgetPackage).noquote() << signature << "after" << m_packages.size();
}

int WidgetPackageRepository::updateWidgetPackage(const WidgetPackage& package)
{
    replacePackage("int WidgetPackageRepository::updateWidgetPackage(const WidgetPackage &)",
                   "Try to update widget package", package, true);
    return 0;
}

int WidgetPackageRepository::removeWidgetPackage(const WidgetPackage& package)
{
    replacePackage("int WidgetPackageRepository::removeWidgetPackage(const WidgetPackage &)",
                   "Try to remove widget package", package, false);
    return 0;
}

int WidgetPackageRepository::syncCloudItem(const CloudPackageValueObject& item, OrvStoreWriter::Done written)
{
    const int index = indexOfPackage(item.packageId);
    if (index < 0)
        return int(WidgetPackageCode::Failed);
    m_packages[index].version = item.version;
    m_packages[index].title = item.title;
    // A write that fails is no success: `written` tells the caller.
    saveRepository(std::move(written));
    return int(WidgetPackageCode::Done);
}

QString WidgetPackageRepository::queryPackageVersion(const QString& packageId) const
{
    const int index = indexOfPackage(packageId);
    return index < 0 ? QString() : m_packages.at(index).version;
}

bool WidgetPackageRepository::isCloudPackageExisted(const QString& packageId) const
{
    return indexOfPackage(packageId) >= 0;
}

bool WidgetPackageRepository::isCloudPackageNewerVersion(const QString& packageId, const QString& version) const
{
    return std::any_of(m_packages.cbegin(), m_packages.cend(), [&](const WidgetPackage& package) {
        return package.id == packageId && package.version != version;
    });
}
