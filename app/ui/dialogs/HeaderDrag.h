#pragma once
// Dragging a frameless dialog by its title bar, as an event filter on the
// dialog. A press inside the header's rectangle records the press point (in
// the dialog's coordinates; (-1, -1) until then); while a point is recorded, a
// move over the header places the dialog at its top-left corner plus the
// mouse position minus that point. A press elsewhere changes nothing.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QMouseEvent;
class QWidget;

class HeaderDrag : public QObject
{
public:
    // Watches `dialog`, whose direct child `header` is its title bar; the
    // dialog owns it.
    HeaderDrag(QWidget* dialog, QWidget* header);

    QPoint pressPoint() const { return m_press; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(const QMouseEvent* event);
    void move(const QMouseEvent* event);

    QWidget* m_dialog;
    QPointer<QWidget> m_header;
    QPoint m_press{-1, -1};
};
