#include "OrvMixerHelper.h"

#include <QtCore/QSize>
#include <QtGui/QPainter>

QImage OrvMixerHelper::getProcessPluginIcon(const QImage& image, const QSize& size)
{
    QImage picture = image;
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);

    // A painter cannot draw on indexed or one-bit images, and a picture that
    // could not be read has no format at all: those canvases are 32-bit ARGB.
    QImage::Format format = picture.format();
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        format = QImage::Format_ARGB32;
        break;
    default:
        break;
    }
    QImage canvas(size, format);
    canvas.fill(Qt::transparent);
    if (picture.isNull() || canvas.isNull())
        return canvas;

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QPoint((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2),
                      picture);
    return canvas;
}
