#include "plugins/packagesystem/PackageInstaller.h"

#include "plugins/packagesystem/PackageSystemLog.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

PackageInstaller::PackageInstaller(const QString& packagesDir) : packagesDir(packagesDir) {}

bool PackageInstaller::namesPackageFolder(const QString& uuid)
{
    return !uuid.isEmpty() && uuid != QLatin1String(".") && uuid != QLatin1String("..")
           && !uuid.contains(QLatin1Char('/')) && !uuid.contains(QLatin1Char('\\'));
}

QString PackageInstaller::getPackageRootPath(const QString& uuid) const
{
    return packagesDir + QLatin1Char('/') + uuid + QLatin1Char('/');
}

QString PackageInstaller::install(const QString& uuid, const QString& source)
{
    if (!namesPackageFolder(uuid))
        return QString();
    const QString folder = getPackageRootPath(uuid);
    qCDebug(lcPackageSystem) << "PackageInstaller::install" << folder;
    // The folder itself is tested; the working directory stays as it is.
    if (!QFileInfo(folder).isDir()) {
        qCDebug(lcPackageSystem) << "PackageInstaller::install set to" << folder;
        if (!QDir().mkpath(folder))
            qCCritical(lcPackageSystem) << "Can not mkpath" << folder;
    }
    qCDebug(lcPackageSystem) << "PackageInstaller::install start copy" << source;
    copyFolder(source, folder);
    return folder;
}

void PackageInstaller::copyFolder(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.isDir() || source.isSymLink())
        return;
    if (!QFileInfo::exists(to))
        QDir().mkpath(to);
    const QDir dir(from);
    // Links are neither followed nor copied: a loop cannot make the copy
    // recurse, and nothing from outside the source enters the package.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& file : files)
        OrvRegularFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName()); // never replaces
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& folder : folders)
        copyFolder(from + QLatin1Char('/') + folder.fileName(), to + QLatin1Char('/') + folder.fileName());
}

bool PackageInstaller::uninstall(const QString& uuid)
{
    if (!namesPackageFolder(uuid))
        return false;
    const QString folder = getPackageRootPath(uuid);
    if (!QFileInfo::exists(folder))
        return false;
    try {
        return QDir(folder).removeRecursively();
    } catch (...) {
        qCDebug(lcPackageSystem) << "[PackageInstaller][uninstall][Remove abnormally]";
        return false;
    }
}

void PackageInstaller::labelWidgetDirs(const QString&) {}
