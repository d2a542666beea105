/*
 * Watches the button's events for a tooltip and passes each of them on to QPushButton, so the
 * reporting does not change how the button behaves.
 */
#include "OrvTooltipButton.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

OrvTooltipEvent::OrvTooltipEvent(const QString& eventName, const QString& label)
    : QEvent(kEventType), m_eventName(eventName), m_label(label)
{
}

OrvTooltipButton::OrvTooltipButton(QWidget* parent) : QPushButton(parent) {}

bool OrvTooltipButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        // Both ends of a hover clear the flag, so the next hover reports again.
        m_reported = false;
        break;
    case QEvent::ToolTip:
        if (!m_reported) {
            m_reported = true;
            if (QCoreApplication* app = QCoreApplication::instance()) {
                const QString label = property(kLabelProperty).toString();
                // postEvent takes ownership and deletes the event after delivery, so it must come
                // from the heap.
                QCoreApplication::postEvent(app, new OrvTooltipEvent(gaV4Event, label), Qt::NormalEventPriority);
            }
        }
        break;
    default:
        break;
    }
    return QPushButton::event(e);
}
