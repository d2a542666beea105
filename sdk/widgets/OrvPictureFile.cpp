#include "OrvPictureFile.h"

#include "OrvRegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>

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
        // Only a regular file, read from the descriptor that was checked
        // (OrvRegularFile); its first bytes tell whether it is a picture at
        // all before the rest is read.
        OrvRegularFile file;
        if (!file.open(path, maxBytes) || !file.read(bytes, std::min(file.size(), kHeadBytes)))
            return picture;
        const QByteArray format = formatOf(bytes);
        if (format.isEmpty() || !file.readAll(bytes))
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
