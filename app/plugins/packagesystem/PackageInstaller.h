#pragma once
// The installer of SDK v2 packages: each package gets the folder
// <packages folder>/<uuid>/, directly inside the packages folder (a uuid that
// is empty, "." or "..", or holds "/" or "\" names none). Installing copies
// the regular files and folders of the source (no hidden entries, no links)
// and never replaces a file already there; the process's working directory is
// left alone. GUI thread only; the copy is synchronous.

#include "plugins/packagesystem/IPackageInstaller.h"

class PackageInstaller : public IPackageInstaller
{
public:
    explicit PackageInstaller(const QString& packagesDir);

    QString install(const QString& uuid, const QString& source) override;
    bool uninstall(const QString& uuid) override;
    void copyFolder(const QString& from, const QString& to) override;
    void labelWidgetDirs(const QString& path) override;

    // packagesDir + "/" + uuid + "/".
    QString getPackageRootPath(const QString& uuid) const;
    // Whether the uuid names a folder directly inside the packages folder.
    static bool namesPackageFolder(const QString& uuid);

private:
    QString packagesDir;
};
