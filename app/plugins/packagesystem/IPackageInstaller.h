#pragma once
// Puts an SDK v2 package's files in place under the packages folder and
// removes them again. PackageInstaller implements it; the package system
// facade owns one.

#include <QtCore/QString>

class IPackageInstaller
{
public:
    virtual ~IPackageInstaller() = default;
    // Copies `source` into the package's folder; returns that folder, or ""
    // when the uuid names no package folder.
    virtual QString install(const QString& uuid, const QString& source) = 0;
    // Removes the package's folder; false when there was none or it failed.
    virtual bool uninstall(const QString& uuid) = 0;
    virtual void copyFolder(const QString& from, const QString& to) = 0;
    // Nothing to label for SDK v2 packages.
    virtual void labelWidgetDirs(const QString& path) = 0;
};
