#include "OrvMixerHelper.h"

#include "OrvPictureFile.h"

#include <QtCore/QCache>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace {
// Kilobytes of decoded pictures kept.
constexpr qsizetype kPictureCacheKb = 8 * 1024;

// A fitted picture is kept under its file (absolute path, size, time of the
// last change) and the canvas size. The time is compared as the file info
// gives it and left out of the hash: turning it into a number converts it
// from local time on every lookup.
struct PictureKey
{
    QString path;
    qint64 bytes = 0;
    QDateTime modified;
    QSize size;

    bool operator==(const PictureKey& other) const
    {
        return bytes == other.bytes && size == other.size && path == other.path && modified == other.modified;
    }
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.bytes, key.size.width(), key.size.height());
}
} // namespace

QImage OrvMixerHelper::fittedPicture(const QString& path, const QSize& size)
{
    // Looked up by what the name shows (which waits for nothing): a path
    // that names no regular file shows no picture, whatever stands there.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QImage();
    const PictureKey key{info.absoluteFilePath(), info.size(), info.lastModified(), size};
    static QMutex mutex;
    static QCache<PictureKey, QImage> cache(kPictureCacheKb);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* kept = cache.object(key))
            return *kept;
    }
    const QImage picture = OrvPictureFile::readImage(path);
    if (picture.isNull())
        return picture;
    const QImage fitted = getProcessPluginIcon(picture, size);
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(fitted), qMax<qsizetype>(1, fitted.sizeInBytes() / 1024));
    return fitted;
}

void OrvMixerHelper::showPicture(QLabel* label, const QImage& picture)
{
    static const char* const kPicture = "orvShownPicture";
    static const char* const kPixmap = "orvShownPixmap";
    const QPixmap shown = label->pixmap();
    if (!shown.isNull() && label->property(kPicture).toLongLong() == picture.cacheKey()
        && label->property(kPixmap).toLongLong() == shown.cacheKey())
        return;
    label->setPixmap(QPixmap::fromImage(picture));
    label->setProperty(kPicture, picture.cacheKey());
    label->setProperty(kPixmap, label->pixmap().cacheKey());
}

QImage OrvMixerHelper::getProcessPluginIcon(const QImage& image, const QSize& size)
{
    QImage picture = image;
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);

    QImage canvas = transparentCanvas(size, picture.format());
    if (picture.isNull() || canvas.isNull())
        return canvas;

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QPoint((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2), picture);
    return canvas;
}

QImage OrvMixerHelper::transparentCanvas(const QSize& size, QImage::Format pictureFormat)
{
    // A painter cannot draw on indexed or one-bit images, and a picture that
    // could not be read has no format at all.
    QImage::Format format = pictureFormat;
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: format = QImage::Format_ARGB32; break;
    default: break;
    }
    QImage canvas(size, format);
    canvas.fill(Qt::transparent);
    return canvas;
}

QSize OrvMixerHelper::keyFaceMovieSize(const QSize& frame)
{
    constexpr int kFaceWidth = 150;
    constexpr int kFaceHeight = 108;
    // 150 / 108 in single precision.
    constexpr float kFaceAspect = 1.3888888f;
    QSize shown(kFaceWidth, kFaceHeight);
    if (frame.width() <= 0 || frame.height() <= 0)
        return shown;
    const float aspect = float(frame.width()) / float(frame.height());
    if (aspect > kFaceAspect)
        shown.setHeight(int(qint64(frame.height()) * kFaceWidth / frame.width()));
    else if (aspect < kFaceAspect)
        shown.setWidth(int(qint64(frame.width()) * kFaceHeight / frame.height()));
    return shown;
}
