#pragma once
// File operations of the installer, its login item and the uninstaller in the
// user's folders. Every path is walked from an anchor: a folder that the
// environment or the system names (the home, $XDG_CONFIG_HOME, the prefix,
// the udev rules folder; ToolsLayout::anchorOf), which is taken as it is, since
// a home is often a link itself (/home -> /usr/home). Below the anchor no link
// is followed: each folder on the way, the last one included, is opened
// without following a link, and files and folders are removed with calls that
// do not follow a final link either. So a link put in place of one of the
// tools' folders, or of a folder above one (~/.local, ~/.config/autostart), is
// never written or removed through; a file that is a link is removed as
// itself.

#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
