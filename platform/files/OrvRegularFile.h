#pragma once
// A file read from a path the program's own code did not make: a path kept
// in a stored file (a profile, a repository list, a manifest, a setting), a
// package's or an archive's content, a path a message names. Every such
// read goes through here, never through QFile, std::ifstream or fopen given
// the name:
//
// - only a regular file is opened (a link to one is followed); a fifo, a
//   device, a socket or a folder reads as a file that is not there, and is
//   never opened in a way that waits (the open of a fifo without a writer
//   would stop the caller's thread for good, and a signal with it);
// - the name is looked at before it is opened, and what was opened is looked
//   at again: the name may have been given to another file in between, and
//   only the file that was checked is read (from its descriptor);
// - a file larger than the caller's bound is not read at all;
// - the program's own resources (":/...") are read, copied and given to a
//   settings reader by the static calls as they are (open() takes none).
//
// The functions are reentrant; a worker thread may read files too.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

class QIODevice;

class OrvRegularFile
{
public:
    // The bound when a caller names none: more than any manifest, list,
    // profile or page of the program, less than what stalls it.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The bound of a copy (streamed, never held whole): more than any
    // package's, profile's or archive's file.
    static constexpr qint64 kMaxCopyBytes = 4LL * 1024 * 1024 * 1024;

    // Why a file was not opened or read.
    enum class Refusal {
        None,       // opened (and read)
        Missing,    // no such file, or it cannot be opened for reading
        NotRegular, // a fifo, a device, a socket or a folder
        TooLarge,   // larger than the bound
        ReadFailed, // a read error, or the file grew past the bound
    };
    static const char* toString(Refusal refusal);

    OrvRegularFile() = default;
    ~OrvRegularFile();
    OrvRegularFile(const OrvRegularFile&) = delete;
    OrvRegularFile& operator=(const OrvRegularFile&) = delete;
    OrvRegularFile(OrvRegularFile&& other) noexcept;
    OrvRegularFile& operator=(OrvRegularFile&& other) noexcept;

    // Opens the regular file at path for reading (see above); false, with
    // refusal() saying why, when it is none or larger than maxBytes.
    bool open(const QString& path, qint64 maxBytes = kMaxBytes);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    Refusal refusal() const { return m_refusal; }
    // The open file's size when it was opened.
    qint64 size() const { return m_size; }
    // The open file's permission bits (0777 at most) when it was opened.
    unsigned mode() const { return m_mode; }
    // The open descriptor (-1 when none); it stays this object's.
    int handle() const { return m_fd; }

    // Appends up to count bytes to out from where the last read ended; false
    // on a read error. The end of the file ends it early.
    bool read(QByteArray& out, qint64 count);
    // Appends the rest of the file to out; false on a read error or when the
    // file has grown past the bound since it was opened.
    bool readAll(QByteArray& out);
    // Writes the rest of the file to device (a copy from the file that was
    // checked, never from the name again); false on a read or write error or
    // when the file has grown past the bound.
    bool copyTo(QIODevice& device);
    // Hands the rest of the file to take, piece by piece (one buffer, as
    // large as the file up to 1 MiB, serves every piece); false on a read
    // error, when the file has grown past the bound, or when take returns
    // false.
    bool readPieces(const std::function<bool(QByteArrayView piece)>& take);

    // The whole regular file at path, or nothing: ok (when given) tells
    // which, refusal (when given) why not.
    static QByteArray readAll(const QString& path, bool* ok = nullptr, qint64 maxBytes = kMaxBytes,
                              Refusal* refusal = nullptr);
    // Copies the regular file at from into a new file at to, with from's
    // permission bits; as QFile::copy, never over a file or a link that is
    // there. False, with nothing left at to, when from is none (refusal,
    // when given, says why), is larger than maxBytes, or the copy fails.
    static bool copy(const QString& from, const QString& to, qint64 maxBytes = kMaxCopyBytes,
                     Refusal* refusal = nullptr);
    // For a reader that opens the name itself and reads nothing for an empty
    // one (QSettings, which waits on a fifo for good): path when nothing
    // stands there or a regular file (a link to one) of at most maxBytes,
    // else an empty name, so that the file is neither read nor written. It
    // looks without opening anything.
    static QString pathForSettings(const QString& path, qint64 maxBytes = kMaxBytes);

    // The name of what the system opens at `path`, spelled so that a reader
    // or writer that cleans names by their letters (QDir::cleanPath,
    // QFileInfo::absoluteFilePath, QSaveFile, a key of a table) names the
    // same file: absolute (a relative path from the current folder), without
    // "." and doubled or trailing "/"; a ".." takes away the folder before
    // it, and where that is a link, the folder the link leads to (the system
    // takes ".." after the link: "~/link/.." is the folder that holds the
    // link's target, not the home). Nothing else is resolved: the last name
    // stays as it is (a link there stays a link), and a path without ".."
    // is looked at not at all. Empty for an empty path.
    static QString openedPath(const QString& path);

private:
    int m_fd = -1;
    qint64 m_size = 0;
    unsigned m_mode = 0; // the open file's permission bits
    qint64 m_maxBytes = kMaxBytes;
    qint64 m_read = 0;
    Refusal m_refusal = Refusal::Missing;
};
