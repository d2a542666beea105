#pragma once
// Single-shot timers of the camera plug-in. Each is a QTimer child of its
// owner, so the timer and the call it holds go with the owner. Qt's own
// single-shot timers belong to the event dispatcher until they fire, even
// when their context object is gone, and the call they hold is code of this
// library: one still pending when the loader unloads the library (or when
// the program ends) would run into unmapped code.

#include <QtCore/QtGlobal>

#include <functional>

class QObject;

namespace OptivoTimer {

// After `ms` milliseconds of real time.
void after(QObject* owner, int ms, std::function<void()> fn);
// After `ms` milliseconds through the process's time scale (OrvClock).
void afterScaled(QObject* owner, qint64 ms, std::function<void()> fn);

// The least time a wait for the engine's answer is given, whatever the
// time scale: a loopback engine on a busy machine may take tens of
// milliseconds to answer, which a test's scale must not count as silence.
constexpr int kMinReplyWaitMs = 500;
// A bound on a wait for the engine's answer: `ms` through the time scale,
// at least kMinReplyWaitMs, counted in the time the owner's thread was free
// (OrvFreeTime): an answer that came while the thread was held (a long
// camera list being read) is taken before the wait ends.
void afterReplyWait(QObject* owner, qint64 ms, std::function<void()> fn);

} // namespace OptivoTimer
