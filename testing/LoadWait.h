#pragma once
// The waits of tests that drive a whole program (the running-program tests):
// a wait ends on its condition, or on a bound that says the program is
// broken. The bound is given as the time the wait may take on an idle
// machine, and it stretches with the load the wait itself measures as it
// goes, so that a machine running twice as many threads as it has cores, or
// a build under the sanitizers, gives the program the same share of the
// machine before the wait gives up, not the same number of seconds.
//
//   QVERIFY2(LoadWait::until([&] { return log().contains(line); }, 10000), ...);
//   LoadWait::elapse(500);                      // a window in which nothing may come
//   process.waitForFinished(LoadWait::scaled(5000));   // a call that blocks
//
// The load: every poll reads the threads runnable at that moment and the
// load average of the last minute (/proc/loadavg), takes the larger, and
// divides it by the cores this process may run on; a share below one counts
// as one, and above kMostSlowdown as that. The wait counts each stretch of
// time divided by that share, so that under a load of 2 a wait of 10 s of
// idle time lasts some 20 s. A build under AddressSanitizer runs every
// program kSanitizerSlowdown times slower, which multiplies the share.
// A wait that gives up says so on the test's output, with what it measured.
// The test's events are processed between polls (as QTest::qWaitFor does):
// a condition on a QProcess's end looks at its state() first, since
// waitForFinished() is false for a process whose end the event loop saw.

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <functional>

#include <sched.h>

namespace LoadWait {

// The most the load stretches a wait (the bound stays a bound on any machine).
constexpr double kMostSlowdown = 6.0;
// How much slower programs instrumented with AddressSanitizer run.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSanitizerSlowdown = 3.0;
#else
constexpr double kSanitizerSlowdown = 1.0;
#endif
// How often a wait looks at its condition and at the load.
constexpr int kPollMs = 20;

// The cores this process may run on (a test pinned with taskset has fewer
// than the machine).
inline int cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, QThread::idealThreadCount());
}

// What /proc/loadavg says now: the load average of the last minute and the
// threads runnable at this moment (this one, which reads it, left out).
struct Load
{
    double lastMinute = 0;
    int runnable = 0;
};

inline Load load()
{
    Load now;
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return now;
    // "0.52 0.58 0.59 3/1044 12345"
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    if (fields.size() >= 4) {
        now.lastMinute = fields.at(0).toDouble();
        now.runnable = std::max(0, fields.at(3).split('/').value(0).toInt() - 1);
    }
    return now;
}

// How many times slower than an idle machine the machine runs a program now
// (at least 1; see the top of this file).
inline double slowdown()
{
    const Load now = load();
    const double share = std::max(now.lastMinute, double(now.runnable)) / cores();
    return std::clamp(share, 1.0, kMostSlowdown) * kSanitizerSlowdown;
}

// "load 31.20 (28 runnable) on 15 cores, waits x2.1", for messages.
inline QString describe()
{
    const Load now = load();
    return QStringLiteral("load %1 (%2 runnable) on %3 cores, waits x%4")
        .arg(now.lastMinute, 0, 'f', 2)
        .arg(now.runnable)
        .arg(cores())
        .arg(slowdown(), 0, 'f', 1);
}

// A bound of `idleMs` on an idle machine as it stands now, for a call that
// blocks (QProcess::waitForFinished, QLocalServer::waitForNewConnection).
inline int scaled(int idleMs)
{
    return int(std::min(double(idleMs) * slowdown(), 24.0 * 3600 * 1000));
}

namespace detail {
// The loop of until() and elapse(): true once `condition` holds, false once
// `idleMs` of idle-machine time has passed (after a last look).
inline bool poll(const std::function<bool()>& condition, int idleMs, qint64* wallMs)
{
    QElapsedTimer wall;
    wall.start();
    double spentMs = 0;
    qint64 last = 0;
    bool held = condition();
    while (!held) {
        const qint64 now = wall.elapsed();
        spentMs += double(now - last) / slowdown();
        last = now;
        if (spentMs >= idleMs) {
            held = condition();
            break;
        }
        QTest::qWait(kPollMs);
        held = condition();
    }
    *wallMs = wall.elapsed();
    return held;
}
} // namespace detail

// Polls `condition` (events are processed between polls) until it holds:
// true then. False once `idleMs` of idle-machine time has passed without
// it (the load stretching every stretch of the wall clock), after a last
// look; the give-up is printed with the wall time it took and the load.
inline bool until(const std::function<bool()>& condition, int idleMs)
{
    qint64 wallMs = 0;
    if (detail::poll(condition, idleMs, &wallMs))
        return true;
    qWarning().noquote() << QStringLiteral("LoadWait: gave up after %1 ms (%2 ms on an idle machine); %3")
                                .arg(wallMs)
                                .arg(idleMs)
                                .arg(describe());
    return false;
}

// Lets `idleMs` of idle-machine time pass, stretched as until() stretches
// it, processing events: the window of a check that something does not
// come (a second request, a frame while nothing changed), which a busy
// machine must not shorten. Returns the wall time it took (ms).
inline qint64 elapse(int idleMs)
{
    qint64 wallMs = 0;
    detail::poll([] { return false; }, idleMs, &wallMs);
    return wallMs;
}

} // namespace LoadWait
