#include "IconViewGrabber.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

QPixmap IconViewGrabber::getCurrentView(QWidget* widget)
{
    if (!widget)
        return QPixmap();
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }
    return QPixmap::fromImage(image);
}
