#pragma once
// Process-wide time helper for long waits and timers.
//
// Every wait of the system that lasts seconds (device resets, retries, start-up
// delays, polling intervals) is expressed through this helper so that a test can
// shrink time with setScale(): with a scale of 0.001 a 20 s wait takes 20 ms.
// Short protocol pacing (a few milliseconds between reports) stays in real time.

#include <QtCore/QtGlobal>
#include <QtCore/QDeadlineTimer>
#include <functional>

class QObject;

#if defined(ORVCLOCK_LIBRARY)
#define ORV_CLOCK_EXPORT Q_DECL_EXPORT
#else
#define ORV_CLOCK_EXPORT Q_DECL_IMPORT
#endif

class ORV_CLOCK_EXPORT OrvClock
{
public:
    // Factor applied to every duration that goes through this helper (default 1.0).
    static void setScale(double scale);
    static double scale();

    // A duration in milliseconds after scaling; never negative, at least 1 ms
    // when the unscaled value was positive.
    static qint64 scaled(qint64 ms);

    // Sleeps the calling thread for the scaled duration.
    static void sleepMs(qint64 ms);

    // A deadline that expires after the scaled duration.
    static QDeadlineTimer deadline(qint64 ms);

    // Runs fn once after the scaled duration, in context's thread, under the
    // user's mark when armed under it (OrvUserMark); dropped when context is
    // destroyed first. With a context of the calling thread the
    // pending wait is a child of the context and goes with it.
    static void singleShot(qint64 ms, const QObject* context, std::function<void()> fn);

    // As singleShot, in real time: for short pacing that a test's scale must
    // not shrink (a light that follows a face 100 ms after it changed).
    static void singleShotRealTime(qint64 ms, const QObject* context, std::function<void()> fn);

private:
    OrvClock() = delete;
};
