// The folder scans of the repository: one package folder's widgets, and the
// partner finder over the package folders the repository does not list.

#include "plugins/widgetpackage/WidgetManifest.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

namespace {

// The sub-folders of `folder`, sorted by name ignoring case.
QStringList subFolders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString manifestPath(const QString& widgetFolder)
{
    return widgetFolder + QLatin1Char('/') + QLatin1String(WidgetManifest::kFileName);
}

} // namespace

WidgetPackage WidgetPackageRepository::collectPackageInfoFromFolder(const QString& packageFolder) const
{
    WidgetPackage package;
    package.id = QFileInfo(packageFolder).fileName();
    for (const QString& name : subFolders(packageFolder)) {
        const QString widgetFolder = packageFolder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(manifestPath(widgetFolder)))
            continue;
        bool opened = false;
        const QJsonObject manifest = WidgetManifest::readJsonFile(manifestPath(widgetFolder), &opened);
        if (!opened)
            continue;
        package.widgets.append(WidgetPart{widgetFolder, WidgetManifest::toConfig(manifest, widgetFolder)});
    }
    return package;
}

void WidgetPackageRepository::reset()
{
    m_partnerCategories.clear();
    m_partnerConfigs.clear();
    m_partnerPackages.clear();
}

void WidgetPackageRepository::collect()
{
    for (const QString& packageName : subFolders(m_rootFolder)) {
        if (indexOfPackage(packageName) >= 0)
            continue; // a recorded package: scanned when the file loads
        const QString packageFolder = m_rootFolder + QLatin1Char('/') + packageName;
        for (const QString& name : subFolders(packageFolder)) {
            const QString widgetFolder = packageFolder + QLatin1Char('/') + name;
            const QString manifest = manifestPath(widgetFolder);
            if (!QFileInfo::exists(manifest)) {
                qCWarning(lcWidgetPackage).noquote() << "[PartnerFinder][InvalidTargetDir]" << manifest;
                continue;
            }
            bool opened = false;
            const QJsonObject object = WidgetManifest::readJsonFile(manifest, &opened);
            if (!opened)
                continue;
            qCDebug(lcWidgetPackage).noquote()
                << "[PartnerFinder][Catalog]"
                << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
            const WidgetConfig config = WidgetManifest::toConfig(object, widgetFolder);
            m_partnerConfigs.insert(config.category, config);
            m_partnerPackages.insert(config.category, packageName);
            m_partnerCategories.append(config.category);
        }
    }
    qCDebug(lcWidgetPackage).noquote() << "[PartnerFinder]" << m_partnerCategories.size();
}
