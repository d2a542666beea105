#pragma once
// The earliest moment a coarse QTimer (the default timer type) may fire,
// counted from its start. Qt keeps a coarse timer within 5 % of its interval
// and may move it that much earlier to share a wake-up with other timers; it
// also drops the sub-millisecond part of the deadline before it rounds, so
// the timer may come up to one millisecond more before its time.
//
//   QVERIFY(firedNs - startNs >= CoarseTimer::earliestNs(300));

#include <QtCore/QtGlobal>

namespace CoarseTimer {

constexpr qint64 kNsPerMs = 1'000'000;

constexpr qint64 earliestMs(qint64 intervalMs)
{
    return intervalMs - intervalMs / 20 - 1;
}

constexpr qint64 earliestNs(qint64 intervalMs)
{
    return earliestMs(intervalMs) * kNsPerMs;
}

} // namespace CoarseTimer
