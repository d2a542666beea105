#include "plugins/widgetpackage/WidgetPackageInstaller.h"

#include "plugins/widgetpackage/WidgetManifest.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetRecords.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Non-hidden entries of one kind, links left out, in the file system's order.
QStringList entries(const QString& folder, QDir::Filters kind)
{
    return QDir(folder).entryList(kind | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
}

} // namespace

WidgetPackageInstaller::WidgetPackageInstaller(const QString& widgetsFolder) : m_widgetsFolder(widgetsFolder) {}

QString WidgetPackageInstaller::getPackageRootPath(const QString& packageId) const
{
    if (!isPlainPackageId(packageId))
        return QString();
    const QString root = m_widgetsFolder + QLatin1Char('/') + packageId;
    if (QFileInfo(root).isSymLink() || !OrvPaths::isInsideFolder(root, m_widgetsFolder))
        return QString();
    return root;
}

QString WidgetPackageInstaller::install(const QString& packageId, const QString& sourceFolder)
{
    m_widgetDirs.clear();
    const QString root = getPackageRootPath(packageId);
    if (root.isEmpty()) {
        qCWarning(lcWidgetPackage).noquote() << "[Package Installer] Refused the package id" << packageId;
        return QString();
    }
    if (!QFileInfo::exists(root) && !QDir().mkpath(root))
        qCCritical(lcWidgetPackage).noquote() << "Can not mkpath" << root;
    labelWidgetDirs(sourceFolder);
    for (const QString& widgetDir : std::as_const(m_widgetDirs)) {
        const QString name = QFileInfo(widgetDir).fileName();
        const QString destination = root + QLatin1Char('/') + name;
        qCDebug(lcWidgetPackage).noquote() << widgetDir << name << destination;
        copyFolder(widgetDir, destination);
    }
    return root;
}

void WidgetPackageInstaller::labelWidgetDirs(const QString& folder)
{
    for (const QString& name : entries(folder, QDir::Dirs)) {
        const QString candidate = folder + QLatin1Char('/') + name;
        qCDebug(lcWidgetPackage).noquote() << "[Package Installer]" << candidate;
        // The manifest's name is compared exactly: another letter case marks nothing.
        if (entries(candidate, QDir::Files).contains(QLatin1String(WidgetManifest::kFileName))) {
            qCDebug(lcWidgetPackage).noquote() << "[Package Installer] Find Widget Dir" << candidate;
            m_widgetDirs.append(candidate);
        } else {
            labelWidgetDirs(candidate);
        }
    }
}

void WidgetPackageInstaller::copyFolder(const QString& source, const QString& destination)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || sourceInfo.isSymLink())
        return;
    // A link already standing at the destination would carry the copies elsewhere.
    if (QFileInfo(destination).isSymLink())
        return;
    if (!QFileInfo::exists(destination))
        QDir().mkdir(destination);
    for (const QString& name : entries(source, QDir::Files))
        OrvRegularFile::copy(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name); // never overwrites
    for (const QString& name : entries(source, QDir::Dirs))
        copyFolder(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name);
}

bool WidgetPackageInstaller::uninstall(const QString& packageId)
{
    const QString root = getPackageRootPath(packageId);
    if (root.isEmpty() || !QFileInfo::exists(root))
        return false;
    return QDir(root).removeRecursively();
}
