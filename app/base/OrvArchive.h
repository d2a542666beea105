#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// Limits of an archive that is unpacked, checked before anything is written.
// They are far above a real profile, backup or package (a few hundred files,
// some megabytes) and far below what fills a disk.
inline constexpr int kMaxEntries = 20000;
inline constexpr qint64 kMaxUnpackedBytes = qint64(1) << 30; // 1 GiB in all

// Reads the archive's central directory. False (with a reason) for an
// unreadable archive or one with an entry that is absolute, climbs out with
// "..", holds a backslash or a drive letter, is a link or device, is named
// twice, or whose name is not UTF-8; for a directory whose entry count or size does not match the end
// record (the unzip tool would read entries that were never checked); and for
// more than kMaxEntries entries or more than kMaxUnpackedBytes unpacked.
bool inspect(const QString& archivePath, QStringList* entries, QString* reason);

// A fresh temporary folder of the application (empty on failure); the
// caller removes it.
QString makeWorkFolder(const QString& prefix);

// Copies the archive into `workFolder` under a fixed name and returns the
// copy's path (empty on failure). The unzip tool reads "*", "?" and "[" in
// its archive argument as a pattern; the copy's name holds none of them, so
// the file that was checked is the only one unpacked.
QString stageArchive(const QString& archivePath, const QString& workFolder);

// True for a folder that may receive an unpacked archive: strictly inside
// the temporary or the downloads folder (package and profile staging folders
// live there), compared on canonical paths, and not itself a link. Nothing
// in the configuration or data folders is ever an unpack target.
bool isUnpackTarget(const QString& path);

// Moves (or copies) the content of `from` into `to`, creating `to`;
// existing files are replaced. Links are never followed or copied: a link
// in `from` is skipped (false), and a link in `to` where an entry goes is
// removed (the link, not what it points to) and the entry takes its place.
bool moveContent(const QString& from, const QString& to);

// True when no entry below `folder` is a link.
bool holdsNoLinks(const QString& folder);

// Total size of the files below `folder` (links are not followed).
qint64 folderBytes(const QString& folder);

// Removes `path` (folder or file) only when it lies inside the working folders.
bool removeInsideWorkingFolders(const QString& path);

} // namespace OrvArchive
