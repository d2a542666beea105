#include "OrvPictureFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QImageReader>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Marks the buffers playIn gives a movie, so that the next one replaces them.
const char* const kMovieBuffer = "orvPictureFileBuffer";

// The format Qt's image readers see in the first bytes of a file, empty
// when none knows them.
QByteArray formatOf(const QByteArray& head)
{
    QBuffer buffer;
    buffer.setData(head);
    if (!buffer.open(QIODevice::ReadOnly))
        return QByteArray();
    return QImageReader::imageFormat(&buffer);
}

// Appends up to count bytes read from fd to out; false on a read error. The
// end of the file ends it early.
bool readFrom(int fd, QByteArray& out, qint64 count)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(count));
    qsizetype got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, out.data() + start + got, size_t(count - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.resize(start + got);
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.resize(start + got);
    return true;
}

// What f answers of a reader of bytes in format.
template <typename Answer>
Answer ask(const QByteArray& bytes, const QByteArray& format, Answer (*f)(QImageReader&))
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return f(reader);
}
} // namespace

OrvPictureFile OrvPictureFile::read(const QString& path, qint64 maxBytes)
{
    OrvPictureFile picture;
    QByteArray bytes;
    qint64 size = 0;
    if (path.startsWith(QLatin1Char(':'))) {
        // The program's own resources: in memory, never anything but a file.
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly) || resource.size() > maxBytes)
            return picture;
        size = resource.size();
        bytes = resource.read(std::min(size, kHeadBytes));
        picture.m_format = formatOf(bytes);
        if (picture.m_format.isEmpty())
            return picture;
        bytes += resource.read(size - bytes.size());
    } else {
        // Only a regular file is opened: a fifo's open would wait for a
        // writer, a device's could do anything. The name is looked at first
        // so that nothing else is opened at all, and what was opened is
        // looked at again (the name may have been given to another file in
        // between): without waiting, and read from that descriptor only.
        const QByteArray name = QFile::encodeName(path);
        struct stat named;
        if (name.isEmpty() || ::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode))
            return picture;
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return picture;
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > maxBytes)
            return picture;
        size = opened.st_size;
        if (!readFrom(fd, bytes, std::min(size, kHeadBytes)))
            return picture;
        const QByteArray format = formatOf(bytes);
        if (format.isEmpty() || !readFrom(fd, bytes, size - bytes.size()))
            return picture;
        picture.m_format = format;
    }
    picture.m_bytes = bytes;
    return picture;
}

QImage OrvPictureFile::readImage(const QString& path)
{
    return read(path).image();
}

QPixmap OrvPictureFile::readPixmap(const QString& path)
{
    const QImage image = readImage(path);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QImage OrvPictureFile::image() const
{
    return isNull() ? QImage() : ask<QImage>(m_bytes, m_format, [](QImageReader& r) { return r.read(); });
}

QSize OrvPictureFile::size() const
{
    return isNull() ? QSize() : ask<QSize>(m_bytes, m_format, [](QImageReader& r) { return r.size(); });
}

int OrvPictureFile::imageCount() const
{
    return isNull() ? 0 : ask<int>(m_bytes, m_format, [](QImageReader& r) { return std::max(r.imageCount(), 0); });
}

void OrvPictureFile::playIn(QMovie* movie) const
{
    if (!movie)
        return;
    QIODevice* before = movie->device();
    auto* buffer = new QBuffer(movie);
    buffer->setData(m_bytes);
    buffer->open(QIODevice::ReadOnly);
    buffer->setProperty(kMovieBuffer, true);
    movie->setFormat(m_format);
    movie->setDevice(buffer);
    if (before && before != buffer && before->parent() == movie && before->property(kMovieBuffer).toBool())
        delete before;
}
