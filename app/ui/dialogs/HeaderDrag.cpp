/*
 * Moves a dialog by watching its own mouse events. eventFilter hands presses and moves to two
 * methods that share m_press, then returns the base class's answer, so the dialog still receives
 * the event.
 */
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

HeaderDrag::HeaderDrag(QWidget* dialog, QWidget* header) : QObject(dialog), m_dialog(dialog), m_header(header)
{
    dialog->installEventFilter(this);
}

bool HeaderDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog) {
        if (event->type() == QEvent::MouseButtonPress)
            press(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseMove)
            move(static_cast<QMouseEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

void HeaderDrag::press(const QMouseEvent* event)
{
    const QPoint at = truncated(event);
    if (m_header && m_header->geometry().contains(at))
        m_press = at;
}

void HeaderDrag::move(const QMouseEvent* event)
{
    if (!m_header || m_press.x() == -1 || m_press.y() == -1)
        return;
    const QPoint at = truncated(event);
    // Positions are relative to the dialog: pressed at (10, 10) and moved to (17, 30), it shifts
    // by (7, 20), after which the pointer reads (10, 10) again.
    if (m_header->geometry().contains(at))
        m_dialog->move(m_dialog->pos() + at - m_press);
}
