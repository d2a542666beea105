#pragma once
// Finds which folder of a tree holds a package, and of which kind, by the name
// of its manifest: "PackageConfig.json" (SDK v2), "CategoryConfig.json"
// (plug-in library), "package.json" (SDK v1 widget). Each kind is looked for
// in the whole tree before the next, so an SDK v2 manifest deep in the tree
// wins over a library manifest at the top.
//
// The walk is depth first and bounded: it never enters links to folders,
// visits each folder (by canonical path) once and goes at most kMaxDepth
// folders below the one it started from. GUI thread.

#include "plugins/packages/LocalPackageValueObject.h"

#include <QtCore/QSet>
#include <QtCore/QString>

class LocalPackageFinder
{
public:
    static constexpr int kMaxDepth = 16;

    // The kind and folder of the first package found below `folder` (the
    // folder itself included): only `type` and `path` are filled, or, when
    // nothing is found, the error 1 "No suitable package folder found!".
    LocalPackageValueObject search(const QString& folder);
    // Whether `fileName` (exact, case-sensitive) is a file in `folder` or in a
    // folder below it; on success foundPath() is that folder.
    bool findJsonPath(const QString& folder, const QString& fileName);

    // The folder in which the last successful search ended.
    QString foundPath() const { return m_foundPath; }

private:
    bool walk(const QString& folder, const QString& fileName, int depth, QSet<QString>& visited);

    QString m_foundPath;
};
