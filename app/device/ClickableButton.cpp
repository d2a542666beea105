/*
 * Turns the status changes of one control into clicked events. setCurrentStatus compares the new
 * status with the stored one and measures the hold, while the timer reports through
 * onOverShortPress that the limit has passed.
 */
#include "device/ClickableButton.h"

#include "OrvClock.h"

ClickableButton::ClickableButton(int id, QObject* parent) : QObject(parent), m_id(id)
{
    m_longPressTimer.setSingleShot(true);
    connect(&m_longPressTimer, &QTimer::timeout, this, &ClickableButton::onOverShortPress);
}

ClickableButton::~ClickableButton() = default;

int ClickableButton::getId() const
{
    return m_id;
}

ClickableButton::Sataus ClickableButton::getCurrentStatus() const
{
    return m_status;
}

void ClickableButton::setCurrentStatus(ClickableButton::Sataus status)
{
    if (status == STATUS_PRESSED && m_status == STATUS_RELEASED) {
        emit clicked(KEY_PRESS);
        // Starts after the KEY_PRESS signal, so time spent in directly connected slots is not
        // counted as holding.
        m_pressTime.start();
        m_longPressTimer.start(int(OrvClock::scaled(kLongPressMs)));
    } else if (status == STATUS_RELEASED && m_status == STATUS_PRESSED) {
        emit clicked(KEY_RELEASE);
        m_longPressTimer.stop();
        // Decided by the measured time and not by whether the timer fired: unscaled, 400 ms gives
        // SHORT_PRESS and 1000 ms LONG_PRESS.
        const bool held = m_pressTime.isValid() && m_pressTime.elapsed() >= OrvClock::scaled(kLongPressMs);
        emit clicked(held ? LONG_PRESS : SHORT_PRESS);
    }
    m_status = status;
}

void ClickableButton::onOverShortPress()
{
    emit clicked(OVER_SHORT_PRESS);
}
