#pragma once
// The folder archive of the firmware packages: a plain sequence of entries up
// to the end of the file, without header, count or trailer. Each entry is the
// QDataStream form (big-endian) of a QString, the path below the archived
// folder starting with "/" ("/Version", "/sub/image.bin"), and of a
// QByteArray, the file's content as qCompress(content, -1) gives it (a 32-bit
// big-endian length, then a zlib stream). Only files are entries; hidden files
// and folders, links and empty folders are not kept.
//
// Unpacking works in a work folder of its own and moves the result into the
// destination only when every entry was read, checked and written: an entry
// path that leaves the destination, a length above kMaxEntryBytes or data that
// does not uncompress fails the whole unpack, and the destination keeps what it
// held before.

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QString>

class FolderCompressor : public QObject
{
    Q_OBJECT
public:
    // The largest compressed or uncompressed entry an archive may declare.
    static constexpr quint32 kMaxEntryBytes = 64u * 1024u * 1024u;

    explicit FolderCompressor(QObject* parent = nullptr);
    ~FolderCompressor() override;

    // Writes the archive of `sourceFolder`; false when the folder is missing,
    // the archive cannot be written or a file cannot be read.
    bool compressFolder(QString sourceFolder, QString archiveFile);
    // Writes the entries of one folder level (subfolders first, then files,
    // each in name order without regard to case) under `prefix`.
    bool compress(QString folder, QString prefix);
    // Restores the archive into `destinationFolder`, which must lie inside the
    // application's working folders; an earlier folder there is replaced.
    bool decompressFolder(QString archiveFile, QString destinationFolder);

private:
    bool unpackInto(const QString& folder);

    QFile m_file;
    QDataStream m_dataStream;
};
