#include "OrvMixerHelper.h"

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
} // namespace

QImage OrvMixerHelper::fittedPicture(const QString& path, const QSize& size)
{
    const auto fit = [&path, &size] {
        const QImage picture(path);
        return picture.isNull() ? picture : getProcessPluginIcon(picture, size);
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fit();
    const QString key = QStringLiteral("%1\n%2\n%3\n%4x%5")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(size.width())
                            .arg(size.height());
    static QMutex mutex;
    static QCache<QString, QImage> cache(kPictureCacheKb);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* kept = cache.object(key))
            return *kept;
    }
    const QImage fitted = fit();
    if (!fitted.isNull()) {
        const QMutexLocker lock(&mutex);
        cache.insert(key, new QImage(fitted), qMax<qsizetype>(1, fitted.sizeInBytes() / 1024));
    }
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
