#pragma once
// The touch panel's swipe codes, which the device interface carries in its
// swipe events. The panel's touch state machine, grid rule and background join
// this class with the input sub-interfaces.

#include <QtCore/QObject>

class Screen : public QObject
{
    Q_OBJECT
public:
    enum EVENT {
        EVENT_GESTURE_NONE = -1,
        EVENT_GESTURE_UP = 0,
        EVENT_GESTURE_DOWN = 1,
        EVENT_GESTURE_LEFT = 2,
        EVENT_GESTURE_RIGHT = 3,
    };
    Q_ENUM(EVENT)

    using QObject::QObject;
};
