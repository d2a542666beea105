#pragma once
// Time counted in the time a thread was free to run its timers.
//
// A wait for an answer that reaches a thread through its event loop (a
// socket's reply, a network transfer) must not end because the thread was
// held elsewhere: a plain timer's time passes meanwhile, and when the thread
// comes back the timer fires ahead of the answer that arrived and is still
// queued for the thread. Here the time is taken in small steps of a timer:
// a step that comes late counts as at most two steps, so a held thread adds
// next to nothing to the count. GUI or worker thread alike: the steps run in
// the thread of the object's parent.

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>

class ORV_CLOCK_EXPORT OrvFreeTime : public QObject
{
    Q_OBJECT
public:
    // Steps of `stepMs` of real time from now, each reported to `step` with
    // the time it counted (`stepMs`, or at most twice that when it came late).
    OrvFreeTime(qint64 stepMs, std::function<void(qint64 counted)> step, QObject* parent);
    void stop();

    // Runs `fn` once after `ms` of free time of `owner`'s thread (no scale
    // applied), counted in steps of a twentieth of it; dropped with `owner`.
    static void after(QObject* owner, qint64 ms, std::function<void()> fn);

    // Steps a wait is counted in: fine enough that it ends near its time.
    static constexpr qint64 kStepsPerWait = 20;

private:
    void onTimer();

    const qint64 m_stepMs;
    std::function<void(qint64)> m_step;
    QElapsedTimer m_sinceStep;
    QTimer m_timer;
};
