#include "ui/dialogs/HeaderDrag.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

namespace {

// The event's position in the dialog, truncated to whole pixels.
QPoint truncated(const QMouseEvent* event)
{
    const QPointF at = event->position();
    return QPoint(int(at.x()), int(at.y()));
}

} // namespace

void HeaderDrag::press(const QMouseEvent* event)
{
    const QPoint at = truncated(event);
    if (m_header && m_header->geometry().contains(at))
        m_press = at;
}

bool HeaderDrag::move(QWidget* dialog, const QMouseEvent* event) const
{
    if (!m_header || m_press.x() == -1 || m_press.y() == -1)
        return false;
    const QPoint at = truncated(event);
    if (!m_header->geometry().contains(at))
        return false;
    dialog->move(dialog->pos() + at - m_press);
    return true;
}
