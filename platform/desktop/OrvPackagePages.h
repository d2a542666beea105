#pragma once
// What the program and its web module agree on for package pages: every page
// address is <scheme>://package/<path inside the package folder>, and only a
// file inside the folder (links resolved) is ever a page.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

namespace OrvPackagePages {

inline const QString kHost = QStringLiteral("package");

inline QString canonicalFolder(const QString& folder)
{
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

// The file of `path` (absolute or relative to the canonical `folder`) when it
// lies inside the folder, links resolved; empty otherwise.
inline QString insideFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return QString();
    const QString file = QFileInfo(QDir(folder), path).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QString();
    return file;
}

} // namespace OrvPackagePages
