#pragma once
// One LED request: what to light, in which colour, with which effect.

#include <QtCore/QtGlobal>

namespace KxSdk {

struct LedControl
{
    // 0 all knob rings, 1-6 the ring of knob 0-5, 7 the four function-key LEDs,
    // 8-11 one function-key LED, 12 the aura light.
    qint32 group = 0;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    qint32 flashMode = 0;  // effect number; 0 = none
    qint32 speed = 0;      // effect speed; only its low byte is sent
};

} // namespace KxSdk
