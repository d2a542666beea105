#pragma once
// File operations of the installer in the user's folders. Below one of its
// own folders (the anchor, taken as it is: a user may keep ~/.config in a
// dotfiles folder) no link is followed: each folder on the way is opened
// without following a link, and files and folders are removed with calls that
// do not follow a final link either.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace HomeFiles {

// How a path below an anchor is reached.
enum class Reach
{
    Reached,     // every folder on the way is a real folder
    Missing,     // a folder on the way is not there (nor anything below it)
    ThroughLink, // a folder on the way is a link
    Failed,      // a folder on the way cannot be opened
};

// True when `path` lies strictly inside `folder`, by their cleaned text.
bool isInside(const QString& folder, const QString& path);

// How the folder that holds `path` (strictly inside `anchor`) is reached.
Reach reachParent(const QString& anchor, const QString& path);
// True when the folder that holds `path` is reached and can be written.
bool parentWritable(const QString& anchor, const QString& path);

// Removes the file (or the link) `path` below `anchor`; true when it is gone
// or was not there. False with errno set otherwise.
bool removeFile(const QString& anchor, const QString& path);
// Removes the folder `path` below `anchor` when it is empty; a folder that
// holds something, or a link, stays.
void removeEmptyFolder(const QString& anchor, const QString& path);

// Makes `folder` and each missing folder above it, appending the ones made
// (outermost first) to `made`.
bool makeFolders(const QString& folder, QStringList* made, QString* error);
// Removes the folders of `made` that are empty, innermost first, by their
// path (a link among them stays).
void removeEmptyFolders(const QStringList& made);

} // namespace HomeFiles
