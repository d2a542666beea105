/*
 * Checks the directory of a zip archive before anything is unpacked, and handles the folders and
 * files around the unpacking. inspect() reads the end record and the central directory only, so
 * its size limit rests on declared sizes; holdsNoLinks() and folderBytes() look at what is really
 * on disk. The functions share no state and report failure through their results. Folders from
 * makeWorkFolder() last until somebody removes them, for which removeInsideWorkingFolders() is the
 * guarded way.
 */
#include "base/OrvArchive.h"
#include "base/BaseLog.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

quint16 u16(const QByteArray& b, qsizetype at)
{
    // Reads byte-wise, so the position need not be aligned; the caller makes sure that the bytes
    // are there.
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Lets a check set the reason and return false in one statement; the reason may be null.
bool fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool OrvArchive::entryPathIsSafe(const QString& relativePath)
{
    if (relativePath.isEmpty() || relativePath.contains(QLatin1Char('\\')) || relativePath.contains(QChar(0)))
        return false;
    // A leading, doubled or trailing "/" yields an empty part, so "/etc/x" and "a//b" are refused
    // along with any "..".
    for (const QString& part : relativePath.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".."))
            return false;
        // Refuses a drive prefix in any part, such as "C:" or "C:x".
        if (part.size() >= 2 && part.at(0).isLetter() && part.at(1) == QLatin1Char(':'))
            return false;
    }
    return true;
}

bool OrvArchive::inspect(const QString& archivePath, QStringList* entries, QString* reason)
{
    // Read from the regular file checked (a fifo or a device is no archive).
    OrvRegularFile archive;
    QFile file;
    if (!archive.open(archivePath, OrvRegularFile::kMaxCopyBytes)
        || !file.open(archive.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return fail(reason, QStringLiteral("cannot open the archive"));
    const qint64 size = file.size();
    // 22 bytes is an end record without a comment, the smallest possible archive.
    if (size < 22)
        return fail(reason, QStringLiteral("not a zip archive"));
    // The comment behind the end record has a 16-bit length, so the record starts within the last
    // 65557 bytes.
    const qint64 tailSize = qMin<qint64>(size, 22 + 65535);
    const qint64 tailStart = size - tailSize;
    file.seek(tailStart);
    const QByteArray tail = file.read(tailSize);
    qsizetype eocd = -1;
    // Searches backwards and takes the last signature. Starting 22 bytes before the end keeps the
    // reads of the fixed fields below inside the tail.
    for (qsizetype i = tail.size() - 22; i >= 0; --i) {
        if (u32(tail, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return fail(reason, QStringLiteral("no central directory"));
    // Position in the whole file: with 100000 bytes the tail starts at 34443, and a record at
    // 65535 in it lies at 99978.
    const qint64 eocdAt = tailStart + eocd;
    const quint16 thisDisk = u16(tail, eocd + 4);
    const quint16 directoryDisk = u16(tail, eocd + 6);
    const quint16 countOnDisk = u16(tail, eocd + 8);
    const quint16 count = u16(tail, eocd + 10);
    const quint32 cdSize = u32(tail, eocd + 12);
    const quint32 cdOffset = u32(tail, eocd + 16);
    // Fields filled with ones mean that the real values are in a zip64 record; a zip64 locator
    // would sit in the 20 bytes just before the end record.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF
        || (eocd >= 20 && u32(tail, eocd - 20) == 0x07064b50))
        return fail(reason, QStringLiteral("zip64 archives are not accepted"));
    if (thisDisk != 0 || directoryDisk != 0 || countOnDisk != count)
        return fail(reason, QStringLiteral("multi-part archives are not accepted"));
    // The directory must end where the end record starts: the unzip tool
    // reads directory entries for as long as it finds them (and shifts
    // offsets to make them fit), so anything else would let it see entries
    // that were never checked here.
    if (qint64(cdOffset) + cdSize != eocdAt)
        return fail(reason, QStringLiteral("central directory does not match its end record"));
    if (count > kMaxEntries)
        return fail(reason, QStringLiteral("too many entries: %1").arg(count));
    file.seek(cdOffset);
    const QByteArray cd = file.read(cdSize);
    if (cd.size() != qsizetype(cdSize))
        return fail(reason, QStringLiteral("damaged central directory"));
    QStringList names;
    QSet<QString> seen;
    qint64 unpacked = 0;
    qsizetype at = 0;
    int records = 0;
    // Runs to the end of the directory, not to the count, so surplus records are noticed.
    while (at < cd.size()) {
        if (records == count)
            return fail(reason, QStringLiteral("central directory holds more entries than its end record names"));
        // The fixed part of a record is 46 bytes and must be there before its fields are read.
        if (at + 46 > cd.size() || u32(cd, at) != 0x02014b50)
            return fail(reason, QStringLiteral("damaged central directory"));
        const quint16 madeBy = u16(cd, at + 4);
        const quint32 packedSize = u32(cd, at + 20);
        const quint32 entrySize = u32(cd, at + 24);
        const quint16 nameLen = u16(cd, at + 28);
        const quint16 extraLen = u16(cd, at + 30);
        const quint16 commentLen = u16(cd, at + 32);
        const quint32 external = u32(cd, at + 38);
        const quint32 localOffset = u32(cd, at + 42);
        // Checked before mid(), which would silently return a shorter name.
        if (at + 46 + nameLen + extraLen + commentLen > cd.size())
            return fail(reason, QStringLiteral("damaged central directory"));
        if (packedSize == 0xFFFFFFFF || entrySize == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
            return fail(reason, QStringLiteral("zip64 archives are not accepted"));
        const QByteArray rawName = cd.mid(at + 46, nameLen);
        const QString name = QString::fromUtf8(rawName);
        // The unzip tool writes the stored bytes as they are: a name that is
        // not UTF-8 would be checked as one name and written as another, and
        // nothing here could remove the file it makes.
        if (name.toUtf8() != rawName)
            return fail(reason, QStringLiteral("entry name is not UTF-8: ") + name);
        // A folder entry ends with "/"; its path is checked without it.
        const QString path = name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name;
        if (!entryPathIsSafe(path))
            return fail(reason, QStringLiteral("entry outside the target: ") + name);
        if ((madeBy >> 8) == 3) { // Unix attributes
            // The upper 16 bits hold the Unix mode: 0xA1FF0000 gives 0120777, whose type 0120000
            // is a link. Type 0 means none was recorded and is accepted.
            const quint32 type = (external >> 16) & 0170000;
            if (type != 0 && type != 0100000 && type != 0040000)
                return fail(reason, QStringLiteral("entry is a link or special file: ") + name);
        }
        // Compared without the final slash, so a file "a" and a folder "a/" count as the same
        // name.
        QString key = name;
        while (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        if (seen.contains(key))
            return fail(reason, QStringLiteral("entry named twice: ") + name);
        seen.insert(key);
        // The sum is 64-bit and each size is below 4 GiB, so it cannot overflow before the limit
        // stops it.
        unpacked += entrySize;
        if (unpacked > kMaxUnpackedBytes)
            return fail(reason, QStringLiteral("unpacks to more than %1 bytes").arg(kMaxUnpackedBytes));
        names << name;
        ++records;
        at += 46 + nameLen + extraLen + commentLen;
    }
    if (records != count)
        return fail(reason, QStringLiteral("central directory holds fewer entries than its end record names"));
    // Filled only after all checks passed; on failure the caller's list is untouched.
    if (entries)
        *entries = names;
    return true;
}

QString OrvArchive::makeWorkFolder(const QString& prefix)
{
    const QString temp = OrvPaths::ensure(OrvPaths::Temp);
    if (temp.isEmpty())
        return QString();
    QTemporaryDir dir(temp + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!dir.isValid())
        return QString();
    // Otherwise the destructor would delete the folder on return; from here on the caller has to
    // remove it.
    dir.setAutoRemove(false);
    return dir.path();
}

bool OrvArchive::holdsNoLinks(const QString& folder)
{
    // The System flag brings in broken links and special files, which the listing would otherwise
    // leave out. Links to folders are reported but not followed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || (!info.isFile() && !info.isDir()))
            return false;
    }
    return true;
}

QString OrvArchive::stageArchive(const QString& archivePath, const QString& workFolder)
{
    const QFileInfo source(archivePath);
    if (!source.isFile() || workFolder.isEmpty())
        return QString();
    const QString copy = workFolder + QStringLiteral("/archive.zip");
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
        return QString();
    if (!OrvRegularFile::copy(source.absoluteFilePath(), copy))
        return QString();
    return copy;
}

bool OrvArchive::isUnpackTarget(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isSymLink())
        return false;
    return OrvPaths::isInsideFolders(path, {OrvPaths::Temp, OrvPaths::Downloads});
}

bool OrvArchive::moveContent(const QString& from, const QString& to)
{
    const QFileInfo root(to);
    if (root.isSymLink() || (root.exists() && !root.isDir()))
        return false;
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    // The list is complete before the first move, so the renames do not disturb the walk.
    for (const QFileInfo& info :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isSymLink()) {
            // The link stays in the source and the result becomes false, but the remaining entries
            // are still moved.
            ok = false;
            continue;
        }
        const QFileInfo existing(target);
        // An entry that is in the way and is not of the same kind goes first;
        // a link is removed itself, never what it points to.
        if (existing.isSymLink() || (existing.exists() && existing.isDir() != info.isDir())) {
            // isDir() follows links, so a link to a folder must be told apart to be deleted as a
            // file.
            const bool removed = existing.isDir() && !existing.isSymLink() ? QDir(target).removeRecursively()
                                                                           : QFile::remove(target);
            if (!removed) {
                ok = false;
                continue;
            }
        }
        if (info.isDir()) {
            // A folder missing at the target moves in one rename; if that fails, or the folder
            // exists, its content is merged entry by entry.
            if (!QFileInfo::exists(target) && QDir().rename(info.filePath(), target))
                continue;
            // The call stands before "&& ok" so that an earlier failure does not skip it.
            ok = moveContent(info.filePath(), target) && ok;
        } else {
            // QFile::rename() does not overwrite, so the old file has to go first.
            if (QFileInfo::exists(target))
                QFile::remove(target);
            if (!QFile::rename(info.filePath(), target) && !OrvRegularFile::copy(info.filePath(), target))
                ok = false;
        }
    }
    // False means at least one entry failed; those already moved are not put back.
    return ok;
}

qint64 OrvArchive::folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += info.size();
    }
    return total;
}

bool OrvArchive::removeInsideWorkingFolders(const QString& path)
{
    if (!OrvPaths::isInsideWorkingFolders(path)) {
        qCCritical(lcBase) << "[OrvArchive] refused to remove a path outside the working folders:" << path;
        return false;
    }
    const QFileInfo info(path);
    // A link is removed itself, even when it points to a folder, so this test comes before
    // isDir().
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively();
    // A path that does not exist counts as removed, so repeating the call succeeds.
    return true;
}
