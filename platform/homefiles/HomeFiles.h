#pragma once
// File operations in the user's folders: the installer's, its login item's,
// the uninstaller's and the application's own login item. Every path is walked from an anchor: a folder that the
// environment or the system names (the home, $XDG_CONFIG_HOME, the prefix,
// the udev rules folder; ToolsLayout::anchorOf), which is taken as it is, since
// a home is often a link itself (/home -> /usr/home). Below the anchor no link
// is followed: each folder on the way, the last one included, is opened
// without following a link, and files and folders are removed with calls that
// do not follow a final link either. So a link put in place of one of the
// tools' folders, or of a folder above one (~/.local, ~/.config/autostart), is
// never written or removed through; a file that is a link is removed as
// itself, and never written through: a file is written as a new file in the
// folder the walk opened and renamed into place there.

#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/types.h>

namespace HomeFiles {

// How a folder below an anchor is reached.
enum class Reach
{
    Reached,     // every folder on the way is a real folder
    Missing,     // a folder on the way is not there (nor anything below it)
    ThroughLink, // a folder on the way is a link
    Failed,      // a folder on the way cannot be opened
};

// True when `path` lies strictly inside `folder`, by their cleaned text.
bool isInside(const QString& folder, const QString& path);

// How `folder` (the anchor itself or a folder inside it) is reached; with
// ThroughLink, `link` names the folder on the way that is the link.
Reach reachFolder(const QString& anchor, const QString& folder, QString* link = nullptr);
// The same by bytes, which need not be text: the folder `anchor`/`components`.
Reach reachFolder(const QByteArray& anchor, const QByteArrayList& components, QByteArray* link = nullptr);
// How the folder that holds `path` (strictly inside `anchor`) is reached.
Reach reachParent(const QString& anchor, const QString& path, QString* link = nullptr);
// True when the folder that holds `path` is reached and can be written.
bool parentWritable(const QString& anchor, const QString& path);

// One line for a refusal: `path` is reached through the link `link`.
QString throughLink(const QString& path, const QString& link);

// Removes the file (or the link) `path` below `anchor`; true when it is gone
// or was not there. False with errno set otherwise.
bool removeFile(const QString& anchor, const QString& path);
// The same, with the reason on one line in `error` ("cannot remove ...").
bool removeFile(const QString& anchor, const QString& path, QString* error);

// Removes the folder `anchor`/`components` with everything it holds, each
// folder in it opened without following a link and each entry removed
// relative to the folder that holds it: a link in it (to a file or to a
// folder, one put there meanwhile too) goes as itself, and nothing it leads
// to is touched. The folder itself, or a folder on its way, being a link is
// refused, nothing removed; a file where the folder should be is removed.
// A folder in it (or the folder itself) on another file system or mount
// than the folder that holds it (a disk or a folder mounted there) is never
// gone into: it stays with all it holds, and so do the folders around it.
// True when nothing of it is left (or nothing was there); otherwise one line
// per entry that stays is appended to `failures` ("cannot remove ...").
bool removeTree(const QByteArray& anchor, const QByteArrayList& components, QStringList* failures);

// Writes `bytes` as the file `path` below `anchor` with `mode`: a new file in
// the folder the walk opened, renamed over `path` there once it is whole. A
// folder on the way that is a link, or `path` itself being one, is refused
// with its line in `error` ("cannot write ..."), nothing written; a file
// there is replaced whole or not at all.
bool writeFile(const QString& anchor, const QString& path, const QByteArray& bytes, mode_t mode, QString* error);
// Renames `from` to `to`, two names in one folder below `anchor`, without
// following a link; refused as writeFile refuses.
bool renameFile(const QString& anchor, const QString& from, const QString& to, QString* error);
// Puts a link to `target` at `path` below `anchor` (where nothing is).
bool makeLink(const QString& anchor, const QString& path, const QByteArray& target, QString* error);

// What lies at `path` below `anchor`, seen without following a link.
struct Entry
{
    enum Kind { Nothing, File, Link, Other };
    Kind kind = Nothing;
    QByteArray bytes;  // a file's
    mode_t mode = 0;   // a file's permission bits
    QByteArray target; // a link's
};
// Reads it; Reached when the folder that holds it is reached (and, for a
// file, the file could be read).
Reach readEntry(const QString& anchor, const QString& path, Entry* entry, QString* link = nullptr);
// Removes the folder `path` when it is empty: below `anchor` as above; the
// anchor itself or a folder above it (which makeFolders makes by their path)
// by its path. A folder that holds something, or a link, stays.
void removeEmptyFolder(const QString& anchor, const QString& path);
// removeEmptyFolder for each of `made` (outermost first), innermost first.
void removeEmptyFolders(const QString& anchor, const QStringList& made);

// Makes `folder` (the anchor or a folder inside it) and each missing folder
// on its way, appending the ones made (outermost first) to `made`: a missing
// anchor and the folders above it by their path, the folders below it
// without following a link. A link on the way fails, nothing made through it.
bool makeFolders(const QString& anchor, const QString& folder, QStringList* made, QString* error);

} // namespace HomeFiles
