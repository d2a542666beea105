#pragma once
// Touches of the virtual controller's panel and presses of its function
// keys, sent over the control channel. A test makes each press once, when
// the program says that what the press needs is there (the panel's first
// picture, the action's line that a press acts, the peer's first request),
// and waits for its result once: a press the controller reported is never
// lost, so pressing again would only hide a fault.

#include "RunningAppHarness.h"
#include "ZdSimInput.h"

// Hands the controller `report`, then one with nothing held; true when the
// channel took both.
inline bool pressAndRelease(RunningAppHarness& run, const QString& serial, const QByteArray& report)
{
    const QString input = QStringLiteral("input ") + serial + QLatin1Char(' ');
    return run.command(input + QString::fromLatin1(report.toHex())) == QStringList{QStringLiteral("ok")}
           && run.command(input + QString::fromLatin1(ZdSim::InputReport().bytes().toHex()))
                  == QStringList{QStringLiteral("ok")};
}

// A touch at (x, y) and its release.
inline bool tapPanel(RunningAppHarness& run, const QString& serial, int x, int y)
{
    return pressAndRelease(run, serial, ZdSim::InputReport().touch(quint16(x), quint16(y)).bytes());
}

// As pressAndRelease; the bus time at which `report` was offered, or -1.
inline qint64 pressTimed(RunningAppHarness& run, const QString& serial, const QByteArray& report)
{
    const QStringList offered =
        run.command(QStringLiteral("input-timed ") + serial + QLatin1Char(' ') + QString::fromLatin1(report.toHex()));
    if (offered.value(0).section(QLatin1Char(' '), 0, 0) != QLatin1String("ok"))
        return -1;
    if (run.command(QStringLiteral("input ") + serial + QLatin1Char(' ')
                    + QString::fromLatin1(ZdSim::InputReport().bytes().toHex()))
        != QStringList{QStringLiteral("ok")})
        return -1;
    return offered.value(0).section(QLatin1Char(' '), 1, 1).toLongLong();
}

// A touch at (x, y) and its release; the bus time at which the touch was
// offered, or -1.
inline qint64 tapPanelTimed(RunningAppHarness& run, const QString& serial, int x, int y)
{
    return pressTimed(run, serial, ZdSim::InputReport().touch(quint16(x), quint16(y)).bytes());
}

// Function key `key` (0 to 3) pressed and released (the wire's bits run the
// other way round: key 0 is 0x08).
inline bool pressFunctionKey(RunningAppHarness& run, const QString& serial, int key)
{
    return pressAndRelease(run, serial, ZdSim::InputReport().keys(quint8(0x08 >> key)).bytes());
}
