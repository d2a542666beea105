#pragma once
// The press events of a physical control (a function key or a knob). This
// header holds the event enumeration the device interface translates into bus
// events; the press state machine itself (status, press time, the long-press
// timer and setCurrentStatus) joins it with the input sub-interfaces.

#include <QtCore/QObject>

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

    using QObject::QObject;
};
