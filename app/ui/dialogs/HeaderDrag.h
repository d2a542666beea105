#pragma once
// Dragging a frameless dialog by its title bar. A press inside the header's
// rectangle records the press point (in the dialog's coordinates; (-1, -1)
// until then); while a point is recorded, a move over the header places the
// dialog at its top-left corner plus the mouse position minus that point.

#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QMouseEvent;
class QWidget;

class HeaderDrag
{
public:
    // The title-bar widget, a direct child of the dialog.
    void setHeader(QWidget* header) { m_header = header; }

    // Records the press point when the press lies inside the header.
    void press(const QMouseEvent* event);
    // Moves `dialog` when a press point is recorded and the mouse is over the
    // header; true when it moved it.
    bool move(QWidget* dialog, const QMouseEvent* event) const;

    QPoint pressPoint() const { return m_press; }

private:
    QPointer<QWidget> m_header;
    QPoint m_press{-1, -1};
};
