#include "plugins/packages/LocalPackageFinder.h"

#include "plugins/PluginsLog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

LocalPackageValueObject LocalPackageFinder::search(const QString& folder)
{
    LocalPackageValueObject::registerMetaTypes();
    LocalPackageValueObject result;
    if (findJsonPath(folder, QStringLiteral("PackageConfig.json")))
        result.type = LocalPackageValueObject::PackageV2;
    else if (findJsonPath(folder, QStringLiteral("CategoryConfig.json")))
        result.type = LocalPackageValueObject::Library;
    else if (findJsonPath(folder, QStringLiteral("package.json")))
        result.type = LocalPackageValueObject::WidgetV1;
    else {
        result.addError(1, QStringLiteral("No suitable package folder found!"));
        return result;
    }
    result.path = m_foundPath;
    return result;
}

bool LocalPackageFinder::findJsonPath(const QString& folder, const QString& fileName)
{
    QSet<QString> visited;
    return walk(folder, fileName, 0, visited);
}

bool LocalPackageFinder::walk(const QString& folder, const QString& fileName, int depth, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return false;
    visited.insert(canonical);

    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (files.contains(fileName, Qt::CaseSensitive)) {
        m_foundPath = folder;
        return true;
    }
    if (depth >= kMaxDepth)
        return false;
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& sub : folders) {
        if (sub.isSymLink())
            continue;
        qCDebug(lcPlugins) << "[Package JSON Finder]" << sub.absoluteFilePath();
        if (walk(sub.absoluteFilePath(), fileName, depth + 1, visited))
            return true;
    }
    return false;
}
