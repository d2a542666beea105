#pragma once

#include <QString>
#include <QStringList>

// The one helper through which archives are checked and unpacked: every
// entry must stay inside the target (no absolute path, no "..", no link),
// each extraction works in a temporary folder of its own, and a folder is
// only ever cleared when it lies inside the application's working folders.
namespace OrvArchive {

// The one rule for a path inside an archive, relative to the target folder
// ("a/b.txt"): false when a component is empty or "..", when it holds a
// backslash or a NUL, or when a component starts with a drive letter ("C:").
// Every archive format of the application checks its entries with it.
bool entryPathIsSafe(const QString& relativePath);

// Reads the archive's central directory. False (with a reason) for an
// unreadable archive or one with an entry that is absolute, climbs out with
// "..", holds a backslash or a drive letter, or is a link or device.
bool inspect(const QString& archivePath, QStringList* entries, QString* reason);

// A fresh temporary folder of the application (empty on failure); the
// caller removes it.
QString makeWorkFolder(const QString& prefix);

// Moves (or copies) the content of `from` into `to`, creating `to`;
// existing files are replaced. Links are never followed or copied.
bool moveContent(const QString& from, const QString& to);

// True when no entry below `folder` is a link.
bool holdsNoLinks(const QString& folder);

// Removes `path` (folder or file) only when it lies inside the working folders.
bool removeInsideWorkingFolders(const QString& path);

} // namespace OrvArchive
