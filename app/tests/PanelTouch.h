#pragma once
// Touches of the virtual controller's panel, sent over the control channel.

#include "RunningAppHarness.h"
#include "ZdSimInput.h"

#include <functional>

// A touch at (x, y) and its release; true when the channel took both.
inline bool tapPanel(RunningAppHarness& run, const QString& serial, int x, int y)
{
    const QString down = QString::fromLatin1(ZdSim::InputReport().touch(x, y).bytes().toHex());
    const QString up = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
    const QString input = QStringLiteral("input ") + serial + QLatin1Char(' ');
    return run.command(input + down) == QStringList{QStringLiteral("ok")}
           && run.command(input + up) == QStringList{QStringLiteral("ok")};
}

// Taps (x, y) until done() (at most 8 s after each tap, five taps: the panel
// may still be coming up); false when it never was or a tap was not taken.
inline bool tapPanelUntil(RunningAppHarness& run, const QString& serial, int x, int y,
                          const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!tapPanel(run, serial, x, y))
            return false;
        if (LoadWait::until(done, 8000))
            return true;
    }
    return false;
}
