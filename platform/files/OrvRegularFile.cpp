#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {
// The most bytes one read of a copy asks for, and the most a whole read asks
// for at a time once the file has grown past the size it had when opened.
constexpr qint64 kPiece = 1024 * 1024;
// The first piece of a copy or a read past that size: most files the program
// reads are small, and a buffer is only as large as the bytes it will hold.
constexpr qint64 kFirstPiece = 64 * 1024;

// Reads up to count bytes into data, on until the end of the file; the
// bytes read, or -1 on a read error.
qint64 readInto(int fd, char* data, qint64 count)
{
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, data + got, size_t(count - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}
} // namespace

const char* OrvRegularFile::toString(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return "None";
    case Refusal::Missing: return "Missing";
    case Refusal::NotRegular: return "NotRegular";
    case Refusal::TooLarge: return "TooLarge";
    case Refusal::ReadFailed: return "ReadFailed";
    }
    return "Unknown";
}

OrvRegularFile::~OrvRegularFile()
{
    close();
}

OrvRegularFile::OrvRegularFile(OrvRegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_mode(other.m_mode)
    , m_maxBytes(other.m_maxBytes)
    , m_read(other.m_read)
    , m_refusal(std::exchange(other.m_refusal, Refusal::Missing))
{
}

OrvRegularFile& OrvRegularFile::operator=(OrvRegularFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_mode = other.m_mode;
        m_maxBytes = other.m_maxBytes;
        m_read = other.m_read;
        m_refusal = std::exchange(other.m_refusal, Refusal::Missing);
    }
    return *this;
}

bool OrvRegularFile::open(const QString& path, qint64 maxBytes)
{
    close();
    m_size = 0;
    m_read = 0;
    m_maxBytes = maxBytes;
    // The name is looked at first so that nothing but a regular file is
    // opened at all (a fifo's open waits for a writer, a device's open may
    // act), then what was opened is looked at again: the name may name
    // another file by now. O_NONBLOCK keeps that open from waiting when it
    // does; on a regular file it changes nothing.
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    if (name.isEmpty() || ::stat(name.constData(), &named) != 0) {
        m_refusal = Refusal::Missing;
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        m_refusal = Refusal::NotRegular;
        return false;
    }
    if (named.st_size > maxBytes) {
        m_refusal = Refusal::TooLarge;
        return false;
    }
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_refusal = Refusal::Missing;
        return false;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        m_refusal = Refusal::NotRegular;
        return false;
    }
    if (opened.st_size > maxBytes) {
        ::close(fd);
        m_refusal = Refusal::TooLarge;
        return false;
    }
    m_fd = fd;
    m_size = opened.st_size;
    m_mode = opened.st_mode & 0777;
    m_refusal = Refusal::None;
    return true;
}

void OrvRegularFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool OrvRegularFile::read(QByteArray& out, qint64 count)
{
    if (m_fd < 0 || count < 0)
        return false;
    const qsizetype start = out.size();
    // The bytes are read into place: resize() neither fills nor, within the
    // capacity, moves them.
    out.resize(start + qsizetype(count));
    const qint64 got = readInto(m_fd, out.data() + start, count);
    out.resize(start + qsizetype(std::max<qint64>(got, 0)));
    if (got < 0) {
        m_refusal = Refusal::ReadFailed;
        return false;
    }
    m_read += got;
    return true;
}

bool OrvRegularFile::readAll(QByteArray& out)
{
    // The rest of the size fstat gave at the open, and one byte more, into
    // room reserved for just that: a read that ends short has found the end
    // of the file (one that shrank ends early). A file that has grown since
    // fills the extra byte and is read on in pieces (the buffer growing as
    // QByteArray grows it) to one byte past the bound, which refuses it.
    if (m_fd < 0)
        return false;
    if (m_read > m_maxBytes) {
        m_refusal = Refusal::ReadFailed;
        return false;
    }
    qint64 count = std::min(std::max<qint64>(m_size - m_read, 0), m_maxBytes - m_read) + 1;
    if (out.capacity() - out.size() < count)
        out.reserve(out.size() + qsizetype(count));
    qint64 piece = kFirstPiece;
    while (true) {
        const qint64 before = m_read;
        if (!read(out, count))
            return false;
        if (m_read > m_maxBytes) {
            m_refusal = Refusal::ReadFailed;
            return false;
        }
        if (m_read - before < count)
            return true;
        count = std::min(piece, m_maxBytes - m_read + 1);
        piece = std::min(piece * 2, kPiece);
    }
}

bool OrvRegularFile::readPieces(const std::function<bool(QByteArrayView piece)>& take)
{
    if (m_fd < 0)
        return false;
    // One buffer for the whole file, as large as what is left of it (and a
    // byte to find its end) up to kPiece; never filled before it is read
    // into.
    qint64 capacity = std::clamp<qint64>(m_size - m_read + 1, 1, kPiece);
    QByteArray buffer(qsizetype(capacity), Qt::Uninitialized);
    while (true) {
        const qint64 got = readInto(m_fd, buffer.data(), capacity);
        if (got < 0) {
            m_refusal = Refusal::ReadFailed;
            return false;
        }
        if (got == 0)
            return true;
        m_read += got;
        if (m_read > m_maxBytes) {
            m_refusal = Refusal::ReadFailed;
            return false;
        }
        if (!take(QByteArrayView(buffer.constData(), qsizetype(got))))
            return false;
        // The file has grown past the size at the open: larger pieces.
        if (got == capacity && capacity < kPiece) {
            capacity = std::min<qint64>(std::max<qint64>(capacity * 2, kFirstPiece), kPiece);
            buffer = QByteArray(qsizetype(capacity), Qt::Uninitialized);
        }
    }
}

bool OrvRegularFile::copyTo(QIODevice& device)
{
    return readPieces([&device](QByteArrayView piece) { return device.write(piece.data(), piece.size()) == piece.size(); });
}

namespace {
// The program's own resources (":/..."): compiled in, never anything but a
// file, read through Qt's resource system.
bool isResource(const QString& path)
{
    return path.startsWith(QLatin1Char(':'));
}

OrvRegularFile::Refusal readResource(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly))
        return OrvRegularFile::Refusal::Missing;
    if (resource.size() > maxBytes)
        return OrvRegularFile::Refusal::TooLarge;
    *bytes = resource.readAll();
    return OrvRegularFile::Refusal::None;
}
} // namespace

QByteArray OrvRegularFile::readAll(const QString& path, bool* ok, qint64 maxBytes, Refusal* refusal)
{
    if (isResource(path)) {
        QByteArray bytes;
        const Refusal why = readResource(path, maxBytes, &bytes);
        if (ok)
            *ok = why == Refusal::None;
        if (refusal)
            *refusal = why;
        return bytes;
    }
    OrvRegularFile file;
    QByteArray bytes;
    const bool read = file.open(path, maxBytes) && file.readAll(bytes);
    if (ok)
        *ok = read;
    if (refusal)
        *refusal = file.refusal();
    return read ? bytes : QByteArray();
}

bool OrvRegularFile::copy(const QString& from, const QString& to, qint64 maxBytes, Refusal* refusal)
{
    if (isResource(from)) {
        QByteArray bytes;
        const Refusal why = readResource(from, maxBytes, &bytes);
        if (refusal)
            *refusal = why;
        if (why != Refusal::None)
            return false;
        QFile target(to);
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        if (target.write(bytes) != bytes.size() || !target.flush()) {
            target.close();
            target.remove();
            return false;
        }
        return true;
    }
    OrvRegularFile file;
    const bool opened = file.open(from, maxBytes);
    if (refusal)
        *refusal = file.refusal();
    if (!opened)
        return false;
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool copied = file.copyTo(target) && target.flush() && ::fchmod(target.handle(), mode_t(file.mode())) == 0;
    if (refusal)
        *refusal = file.refusal();
    target.close();
    if (!copied || target.error() != QFileDevice::NoError) {
        target.remove();
        return false;
    }
    return true;
}

QString OrvRegularFile::pathForSettings(const QString& path, qint64 maxBytes)
{
    if (isResource(path))
        return path;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return path; // nothing there (yet)
    return S_ISREG(st.st_mode) && st.st_size <= maxBytes ? path : QString();
}

namespace {
// Whether an absolute name is spelled as the system takes it already: no
// doubled "/", no "." or ".." name and no "/" at the end. Every store name
// and folder the program makes is asked: a few searches of the whole name
// (only a name that starts with "." is looked at further), never the name
// taken apart.
bool isPlainAbsolute(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.contains(QLatin1String("//")))
        return false;
    const qsizetype n = path.size();
    for (qsizetype at = path.indexOf(QLatin1String("/.")); at >= 0; at = path.indexOf(QLatin1String("/."), at + 2)) {
        qsizetype end = at + 2;
        if (end < n && path.at(end) == QLatin1Char('.'))
            ++end;
        if (end == n || path.at(end) == QLatin1Char('/'))
            return false;
    }
    return true;
}
} // namespace

QString OrvRegularFile::openedPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Absolute as QDir::isAbsolutePath() takes it here, without building a
    // QFileInfo for the question: "/..." and the resources (":...").
    const bool absolutePath = path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char(':'));
    const QString absolute = absolutePath ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // Most names (every folder and store name the program makes) are spelled
    // so already. They are given back as they are, without taking them apart.
    if (isPlainAbsolute(absolute))
        return absolute;
    QStringList names;
    for (const QString& name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        if (name != QLatin1String("..")) {
            names.append(name);
            continue;
        }
        if (names.isEmpty())
            continue; // "/.." is "/"
        const QByteArray before = QFile::encodeName(QLatin1Char('/') + names.join(QLatin1Char('/')));
        struct stat st;
        if (::lstat(before.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // Where the link leads (every link on the way resolved). A link
            // that leads nowhere fails the system's open as well; its name
            // is then taken by its letters.
            char resolved[PATH_MAX];
            if (::realpath(before.constData(), resolved))
                names = QFile::decodeName(resolved).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        }
        if (!names.isEmpty())
            names.removeLast();
    }
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}
