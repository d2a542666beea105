/*
 * Takes over a label's painting with an event filter that holds the picture and draws it across
 * the label at each paint event.
 */
#include "ui/helpers/OrvStretchedPicture.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace {

class StretchedPicture : public QObject
{
public:
    // As a child of the label, the filter is deleted together with it.
    StretchedPicture(QLabel* label, const QPixmap& picture) : QObject(label), m_picture(picture) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        QPainter painter(label);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(label->contentsRect(), m_picture);
        // True ends the event here; otherwise QLabel's own painting would follow.
        return true;
    }

private:
    const QPixmap m_picture;
};

} // namespace

namespace OrvStretchedPicture {

void install(QLabel* label)
{
    if (!label)
        return;
    // Fetched before the label's own picture is cleared below. A second call finds none and so
    // adds no second filter.
    const QPixmap picture = label->pixmap();
    if (picture.isNull())
        return;
    label->installEventFilter(new StretchedPicture(label, picture));
    label->setScaledContents(false);
    label->setPixmap(QPixmap());
}

} // namespace OrvStretchedPicture
