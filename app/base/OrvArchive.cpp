#include "base/OrvArchive.h"

#include "OrvPaths.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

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
    for (const QString& part : relativePath.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".."))
            return false;
        if (part.size() >= 2 && part.at(0).isLetter() && part.at(1) == QLatin1Char(':'))
            return false;
    }
    return true;
}

bool OrvArchive::inspect(const QString& archivePath, QStringList* entries, QString* reason)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(reason, QStringLiteral("cannot open the archive"));
    const qint64 size = file.size();
    if (size < 22)
        return fail(reason, QStringLiteral("not a zip archive"));
    const qint64 tailSize = qMin<qint64>(size, 22 + 65535);
    file.seek(size - tailSize);
    const QByteArray tail = file.read(tailSize);
    qsizetype eocd = -1;
    for (qsizetype i = tail.size() - 22; i >= 0; --i) {
        if (u32(tail, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return fail(reason, QStringLiteral("no central directory"));
    const quint16 count = u16(tail, eocd + 10);
    const quint32 cdSize = u32(tail, eocd + 12);
    const quint32 cdOffset = u32(tail, eocd + 16);
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
        return fail(reason, QStringLiteral("zip64 archives are not accepted"));
    if (qint64(cdOffset) + cdSize > size)
        return fail(reason, QStringLiteral("central directory out of bounds"));
    file.seek(cdOffset);
    const QByteArray cd = file.read(cdSize);
    QStringList names;
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > cd.size() || u32(cd, at) != 0x02014b50)
            return fail(reason, QStringLiteral("damaged central directory"));
        const quint16 madeBy = u16(cd, at + 4);
        const quint16 nameLen = u16(cd, at + 28);
        const quint16 extraLen = u16(cd, at + 30);
        const quint16 commentLen = u16(cd, at + 32);
        const quint32 external = u32(cd, at + 38);
        if (at + 46 + nameLen > cd.size())
            return fail(reason, QStringLiteral("damaged central directory"));
        const QString name = QString::fromUtf8(cd.mid(at + 46, nameLen));
        // A folder entry ends with "/"; its path is checked without it.
        const QString path = name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name;
        if (!entryPathIsSafe(path))
            return fail(reason, QStringLiteral("entry outside the target: ") + name);
        if ((madeBy >> 8) == 3) { // Unix attributes
            const quint32 type = (external >> 16) & 0170000;
            if (type != 0 && type != 0100000 && type != 0040000)
                return fail(reason, QStringLiteral("entry is a link or special file: ") + name);
        }
        names << name;
        at += 46 + nameLen + extraLen + commentLen;
    }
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
    dir.setAutoRemove(false);
    return dir.path();
}

bool OrvArchive::holdsNoLinks(const QString& folder)
{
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

bool OrvArchive::moveContent(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo& info :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isSymLink()) {
            ok = false;
            continue;
        }
        if (info.isDir()) {
            const QFileInfo existing(target);
            if (!existing.exists() && QDir().rename(info.filePath(), target))
                continue;
            ok = moveContent(info.filePath(), target) && ok;
        } else {
            const QFileInfo existing(target);
            if (existing.isDir() && !existing.isSymLink())
                QDir(target).removeRecursively();
            else if (existing.exists() || existing.isSymLink())
                QFile::remove(target);
            if (!QFile::rename(info.filePath(), target) && !QFile::copy(info.filePath(), target))
                ok = false;
        }
    }
    return ok;
}

bool OrvArchive::removeInsideWorkingFolders(const QString& path)
{
    if (!OrvPaths::isInsideWorkingFolders(path)) {
        qCritical() << "[OrvArchive] refused to remove a path outside the working folders:" << path;
        return false;
    }
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively();
    return true;
}
