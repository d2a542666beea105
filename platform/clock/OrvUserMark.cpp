/*
 * Keeps, per thread, a scope depth, an answer number and a taken number, which scopes set on entry
 * and put back on exit. Only the answer counter and the count of live holds are shared between
 * threads, both atomic. A hold copies the two numbers out of the thread, and Acting opens a scope
 * from them again, on whichever thread it runs.
 */
#include "OrvUserMark.h"

#include <algorithm>
#include <atomic>

namespace {
// The depth of the scopes on this thread, the number of the answer its
// outermost scope stands for, and when the work it does was taken.
thread_local int tDepth = 0;
thread_local quint64 tPress = 0;
thread_local quint64 tTaken = 0;
std::atomic<quint64> gLastPress{0};
std::atomic<int> gHolds{0};

void open(quint64 press, quint64 taken)
{
    // Only the outermost scope sets the answer; a nested one can just move the taken number back.
    // With the last answer at 8, press 0 and taken 5 give answer 9, taken 5.
    if (tDepth++ == 0) {
        tPress = press != 0 ? press : ++gLastPress;
        tTaken = taken != 0 ? taken : tPress;
    } else if (taken != 0) {
        tTaken = std::min(tTaken, taken);
    }
}
} // namespace

struct OrvUserMark::Hold::State
{
    State(quint64 a, quint64 t) : answer(a), takenAt(t) { ++gHolds; }
    ~State() { --gHolds; }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    const quint64 answer;
    const quint64 takenAt;
};

OrvUserMark::Scope::Scope(bool on) : Scope(on, 0, 0) {}

OrvUserMark::Scope::Scope(bool on, quint64 press) : Scope(on, press, 0) {}

OrvUserMark::Scope::Scope(bool on, quint64 press, quint64 taken)
    : m_saved(tDepth), m_savedPress(tPress), m_savedTaken(tTaken)
{
    if (on) {
        open(press, taken);
    } else {
        // Depth zero makes a marked scope opened inside this one outermost again, with its own
        // answer.
        tDepth = 0;
        tPress = 0;
        tTaken = 0;
    }
}

OrvUserMark::Scope::~Scope()
{
    // Restored, not counted down, since an unmarked scope zeroed the depth; scopes must therefore
    // end in reverse order on their own thread.
    tDepth = m_saved;
    tPress = m_savedPress;
    tTaken = m_savedTaken;
}

void OrvUserMark::enter()
{
    open(0, 0);
}

void OrvUserMark::leave()
{
    if (--tDepth <= 0) {
        tDepth = 0;
        tPress = 0;
        tTaken = 0;
    }
}

bool OrvUserMark::active()
{
    return tDepth > 0;
}

quint64 OrvUserMark::press()
{
    return tDepth > 0 ? tPress : 0;
}

quint64 OrvUserMark::lastAnswer()
{
    return gLastPress.load();
}

quint64 OrvUserMark::takenAt()
{
    return tDepth > 0 ? tTaken : 0;
}

OrvUserMark::Hold OrvUserMark::Hold::ofCaller(bool sameAnswer)
{
    Hold hold;
    // A stored answer of 0 makes open() draw a new number when the hold is acted on.
    if (active())
        hold.m_state = std::make_shared<State>(sameAnswer ? press() : 0, OrvUserMark::takenAt());
    return hold;
}

quint64 OrvUserMark::Hold::answer() const
{
    return m_state ? m_state->answer : 0;
}

quint64 OrvUserMark::Hold::takenAt() const
{
    return m_state ? m_state->takenAt : 0;
}

int OrvUserMark::holds()
{
    return gHolds.load();
}

// The hold is kept until the scope has ended: its members end in reverse.
OrvUserMark::Acting::Acting(Hold hold)
    : m_hold(std::move(hold)), m_scope(bool(m_hold) || active(), m_hold.answer(), m_hold.takenAt())
{
}

OrvUserMark::Acting::~Acting() = default;
