#pragma once
// Reads and checks the manifest of one package folder (the folder itself, not
// below it) and describes the package as a LocalPackageValueObject. The kinds
// are tried in this order: "PackageConfig.json" (SDK v2, checked by the SDK v2
// checker), "CategoryConfig.json" (plug-in library, checked by
// BuiltInValidator), "package.json" (SDK v1: identity fields and two refused
// packages). Every failure is an error in the result; nothing is thrown and
// nothing is shown. GUI thread.

#include "plugins/packages/IPackageConfigChecker.h"
#include "plugins/packages/LocalPackageValueObject.h"

#include <QtCore/QString>

class LocalPackageValidator
{
public:
    // Given by the caller; only platformVersion and appVersion are read, and
    // only for SDK v2 packages.
    struct VersionRequirement
    {
        QString platformName;
        QString platformVersion;
        QString appVersion;
    };

    // `checkers` makes the SDK v2 checker of a folder.
    explicit LocalPackageValidator(PackageConfigCheckerFactory checkers);

    // `versions` may be null: the SDK v2 checks then run against empty versions.
    LocalPackageValueObject validate(const QString& folder, VersionRequirement* versions) const;

    LocalPackageValueObject accessV2Object(const QString& folder, const QString& fileName, VersionRequirement* versions) const;
    LocalPackageValueObject accessDllObject(const QString& folder, const QString& fileName) const;
    LocalPackageValueObject accessV1Object(const QString& folder, const QString& fileName) const;

private:
    PackageConfigCheckerFactory m_checkers;
};
