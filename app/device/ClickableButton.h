#pragma once
// The press state machine of one physical control: a function key
// (KxButton) or a knob (Zd77KnobButton, Zd44KnobButton). Each call of
// setCurrentStatus is one step:
//
//   released -> pressed   KEY_PRESS; the long-press timer starts
//   pressed  -> released  KEY_RELEASE, then LONG_PRESS (held one second or
//                         more) or SHORT_PRESS
//   the status it has     nothing
//
// While the control is held, the single-shot long-press timer emits
// OVER_SHORT_PRESS once, one second after the press. The second runs through
// OrvClock, so tests that hold a key scale it; a test that needs a click picks
// a scale that leaves its press and release room inside the second.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class ClickableButton : public QObject
{
    Q_OBJECT
public:
    enum Event {
        SHORT_PRESS = 0,      // released within a second
        OVER_SHORT_PRESS = 1, // still held after 1000 ms
        LONG_PRESS = 2,       // released after one second or more
        KEY_PRESS = 3,
        KEY_RELEASE = 4,
    };
    Q_ENUM(Event)

    // The type name keeps its historical spelling.
    enum Sataus {
        STATUS_RELEASED = 0,
        STATUS_PRESSED = 1,
    };

    // The hold after which a press counts as long, before scaling.
    static constexpr int kLongPressMs = 1000;

    ClickableButton(int id, QObject* parent);
    ~ClickableButton() override;

    int getId() const;
    Sataus getCurrentStatus() const;

    // One step of the state machine (see the top of this file); the status is
    // taken over after the signals.
    virtual void setCurrentStatus(ClickableButton::Sataus status);

signals:
    void clicked(ClickableButton::Event event);

public slots:
    void onOverShortPress();

private:
    const int m_id;
    Sataus m_status = STATUS_RELEASED;
    QElapsedTimer m_pressTime;   // invalid until the first press
    QTimer m_longPressTimer;     // single-shot, no parent
};
