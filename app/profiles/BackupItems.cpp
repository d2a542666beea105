/*
 * Picks out the entries of a folder that belong to a settings backup, and copies or moves them by
 * path, with no state kept between calls. copyItems handles the item folders first and the loose
 * item files second, passing each file to copyFileChecked; it stops at the first failure and
 * leaves the earlier copies in place, so its caller has to discard the target. moveEntry tries a
 * plain rename and falls back to copyTree followed by removeEntry.
 */
#include "profiles/BackupItems.h"

#include "OrvPaths.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace BackupItems {

namespace {

QStringList listNames(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Copies a whole tree (files, and folders at any depth) into `to`, which
// must not exist.
bool copyTree(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // isDir() follows links, so a link to a folder is copied as a real folder with its content.
    if (!source.isDir())
        return copyFileChecked(from, to);
    // mkpath() also succeeds on a folder that is already there, so without the exists() test two
    // trees would be merged.
    if (QFileInfo::exists(to) || !QDir().mkpath(to))
        return false;
    // Hidden and system entries are included, unlike in listNames, because moveEntry deletes the
    // source afterwards and an entry skipped here would be lost.
    const QStringList names =
        QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder also answers true to isDir(); without the link test the files it points
    // at would be deleted instead of the link.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

bool isItemFolder(const QString& name)
{
    return itemFolders().contains(name);
}

bool isItemFile(const QString& name)
{
    return itemFiles().contains(name) || name.contains(kBackgroundMarker);
}

QString configFolder()
{
    return OrvPaths::path(OrvPaths::Config);
}

QString backupRoot()
{
    return OrvPaths::path(OrvPaths::Data) + QStringLiteral("/backupHistory");
}

QString slotFolder(const QString& root, int slot)
{
    // Two is a minimum width and the range is not checked here: 3 gives "03", 123 stays "123".
    return root + QLatin1Char('/') + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

QStringList listItemFolders(const QString& folder)
{
    QStringList items;
    for (const QString& name : listNames(folder, QDir::Dirs)) {
        if (isItemFolder(name))
            items.append(name);
    }
    return items;
}

QStringList listItemFiles(const QString& folder)
{
    QStringList items;
    for (const QString& name : listNames(folder, QDir::Files)) {
        if (isItemFile(name))
            items.append(name);
    }
    return items;
}

bool copyFileChecked(const QString& from, const QString& to)
{
    return OrvRegularFile::copy(from, to);
}

// `to` must exist beforehand when there are only item files, as just the item folders are created
// here. A `from` without items gives true with nothing copied.
bool copyItems(const QString& from, const QString& to, const char* logTag)
{
    for (const QString& name : listItemFolders(from)) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        qCDebug(lcProfiles).noquote() << logTag << "Src Path:" << source << "Dst Path:" << target;
        if (!QDir().mkpath(target)) {
            qCCritical(lcProfiles).noquote() << logTag << "cannot make" << target;
            return false;
        }
        for (const QString& file : listNames(source, QDir::Files)) {
            const QString sourceFile = source + QLatin1Char('/') + file;
            if (!copyFileChecked(sourceFile, target + QLatin1Char('/') + file)) {
                qCCritical(lcProfiles).noquote() << logTag << "cannot copy" << sourceFile;
                return false;
            }
            qCDebug(lcProfiles).noquote() << logTag << "Copy File" << sourceFile;
        }
    }
    for (const QString& name : listItemFiles(from)) {
        const QString sourceFile = from + QLatin1Char('/') + name;
        if (!copyFileChecked(sourceFile, to + QLatin1Char('/') + name)) {
            qCCritical(lcProfiles).noquote() << logTag << "cannot copy" << sourceFile;
            return false;
        }
        qCDebug(lcProfiles).noquote() << logTag << "Copy File" << sourceFile;
    }
    return true;
}

bool moveEntry(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // exists() is false for a link whose target is gone, so isSymLink() keeps such a link movable.
    if (!source.exists() && !source.isSymLink())
        return false;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    if (QDir().rename(from, to))
        return true;
    // Another file system: copy, and remove the source only once the copy is whole.
    if (!copyTree(from, to)) {
        // Removes what a partial copy left; this touches nothing older because `to` was found free
        // above.
        removeEntry(to);
        return false;
    }
    if (!removeEntry(from)) {
        // The source may be partly gone: the whole copy stays where it is.
        qCCritical(lcProfiles).noquote() << "[Backup] moved" << from << "by copying to" << to
                                         << "but could not remove all of the source";
        return false;
    }
    return true;
}

} // namespace BackupItems
