/*
 * Packs a folder tree into one file and unpacks it again. Each entry is a path followed by its
 * compressed content, with no header or entry count, so reading goes on until the file ends.
 * Packing writes through a QDataStream, while unpacking reads the same layout by hand so that each
 * length can be checked before memory is reserved. Both directions share m_file, so one object can
 * do only one job at a time.
 */
#include "device/FolderCompressor.h"

#include "base/OrvArchive.h"
#include "device/DeviceLog.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <zlib.h>

namespace {

// The length QDataStream writes for a null string or byte array; the reader refuses it.
constexpr quint32 kNullLength = 0xFFFFFFFFu;
// A path is UTF-16 text; far longer than any path a file system takes.
constexpr quint32 kMaxPathBytes = 64u * 1024u;

// Reads one big-endian length; false at the end of the data.
bool readLength(QIODevice& in, quint32& length)
{
    char raw[4];
    if (in.read(raw, 4) != 4)
        return false;
    length = qFromBigEndian<quint32>(raw);
    return true;
}

// The content of one entry's data: a 32-bit big-endian length, then a zlib
// stream that must inflate to exactly that many bytes.
bool uncompressEntry(const QByteArray& data, QByteArray& content)
{
    if (data.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(data.constData());
    // An empty file is stored with length zero and gives empty content without calling zlib.
    if (expected == 0) {
        content.clear();
        return true;
    }
    // Checked before the resize, so a false length in the archive cannot ask for a huge buffer.
    if (expected > FolderCompressor::kMaxEntryBytes)
        return false;
    content.resize(qsizetype(expected));
    // Goes in as the buffer size and comes back as the bytes written. A longer stream fails in
    // zlib, and a shorter one fails the comparison below.
    uLongf produced = expected;
    const int r = ::uncompress(reinterpret_cast<Bytef*>(content.data()), &produced,
                               reinterpret_cast<const Bytef*>(data.constData()) + 4, uLong(data.size() - 4));
    return r == Z_OK && produced == expected;
}

} // namespace

FolderCompressor::FolderCompressor(QObject* parent) : QObject(parent) {}

FolderCompressor::~FolderCompressor() = default;

bool FolderCompressor::compressFolder(QString sourceFolder, QString archiveFile)
{
    if (!QFileInfo(sourceFolder).isDir())
        return false;
    m_file.setFileName(archiveFile);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The stream is attached only while the file is open and detached before the close.
    m_dataStream.setDevice(&m_file);
    const bool ok = compress(sourceFolder, QString());
    m_dataStream.setDevice(nullptr);
    m_file.close();
    return ok;
}

// Walks two paths side by side: the real folder and the path inside the archive. From an empty
// prefix, a file b.txt in subfolder a is stored as "/a/b.txt". Only files make entries, so empty
// folders are not kept.
bool FolderCompressor::compress(QString folder, QString prefix)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Links are neither followed nor stored, so a link can neither loop nor
    // bring in what lies outside the folder.
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, order)) {
        if (!compress(folder + QLatin1Char('/') + name, prefix + QLatin1Char('/') + name))
            return false;
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks, order)) {
        bool read = false;
        // The flag tells an empty file from one that could not be read; the latter ends the whole
        // run.
        const QByteArray content = OrvRegularFile::readAll(folder + QLatin1Char('/') + name, &read);
        if (!read)
            return false;
        // Path first, then content: unpackInto reads them in this order. Level -1 is zlib's
        // default.
        m_dataStream << QString(prefix + QLatin1Char('/') + name) << qCompress(content, -1);
    }
    // A failed write shows up only in the stream's status, so it is asked here for each folder.
    return m_dataStream.status() == QDataStream::Ok;
}

// Unpacks into a work folder first and replaces the destination only after every entry has
// succeeded, so a damaged archive leaves the existing content alone.
bool FolderCompressor::decompressFolder(QString archiveFile, QString destinationFolder)
{
    if (!QFileInfo(archiveFile).isFile())
        return false;
    const QFileInfo destination(destinationFolder);
    // The destination may be deleted further down, so it must lie inside the working folders and
    // be a real folder or not exist yet.
    if (!OrvPaths::isInsideWorkingFolders(destinationFolder)
        || (destination.exists() && !destination.isDir()) || destination.isSymLink()) {
        qCWarning(lcOrvDevice).noquote() << "[FolderCompressor] refused destination" << destinationFolder;
        return false;
    }
    m_file.setFileName(archiveFile);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const QString work = OrvArchive::makeWorkFolder(QStringLiteral("unpack"));
    bool ok = !work.isEmpty();
    const QString out = work + QStringLiteral("/out");
    // The chain stops at the first failure, so without a work folder nothing is created at "/out".
    ok = ok && QDir().mkpath(out) && unpackInto(out);
    m_file.close();
    if (ok && destination.exists())
        ok = OrvArchive::removeInsideWorkingFolders(destinationFolder);
    if (ok)
        ok = OrvArchive::moveContent(out, destinationFolder);
    // Done on success and failure alike. The test matters because a QDir with an empty path means
    // the current folder.
    if (!work.isEmpty())
        QDir(work).removeRecursively();
    if (!ok)
        qCWarning(lcOrvDevice).noquote() << "[FolderCompressor] cannot unpack" << archiveFile;
    return ok;
}

bool FolderCompressor::unpackInto(const QString& folder)
{
    // Ends cleanly only between entries; a file cut off inside one fails a length check. An empty
    // archive succeeds with no files.
    while (!m_file.atEnd()) {
        quint32 pathBytes = 0;
        // The length counts bytes of UTF-16, so it must be even: 10 bytes make 5 characters. It is
        // also held against what the file still has before anything is read.
        if (!readLength(m_file, pathBytes) || pathBytes == kNullLength || pathBytes % 2 != 0
            || pathBytes > kMaxPathBytes || pathBytes > quint64(m_file.bytesAvailable()))
            return false;
        const QByteArray rawPath = m_file.read(pathBytes);
        if (rawPath.size() != qsizetype(pathBytes))
            return false;
        QString path(rawPath.size() / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(rawPath.constData(), path.size(), path.data());

        quint32 dataBytes = 0;
        // The limit applies here to the compressed size, and again in uncompressEntry to the
        // inflated size.
        if (!readLength(m_file, dataBytes) || dataBytes == kNullLength || dataBytes > kMaxEntryBytes
            || dataBytes > quint64(m_file.bytesAvailable()))
            return false;
        const QByteArray data = m_file.read(dataBytes);
        if (data.size() != qsizetype(dataBytes))
            return false;

        // Stored paths begin with a slash, which is cut off so that the rest is judged as a
        // relative path. This must come before the path is joined to the folder.
        if (!path.startsWith(QLatin1Char('/')) || !OrvArchive::entryPathIsSafe(path.mid(1))) {
            qCWarning(lcOrvDevice).noquote() << "[FolderCompressor] refused entry" << path;
            return false;
        }
        QByteArray content;
        if (!uncompressEntry(data, content)) {
            qCWarning(lcOrvDevice).noquote() << "[FolderCompressor] damaged entry" << path;
            return false;
        }
        const QString target = folder + path;
        // The archive has no entries for folders, so they are created from each file's path.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return false;
        QFile file(target);
        // When a path occurs twice, the later entry replaces the earlier one. A short write counts
        // as failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return false;
        file.close();
    }
    return true;
}
