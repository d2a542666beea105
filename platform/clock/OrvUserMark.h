#pragma once
// The mark of the code that answers a user: a press on the controller, an
// action's request to the program. While a Scope lives on a thread, what the
// thread asks the controller to do is the user's (the command engine sends
// it ahead of the program's own paced settings); scopes nest.
//
// The mark goes wherever the work goes: a timer armed through OrvClock runs
// its function under the mark of the code that armed it, and every other
// deferral on the way from a user to the controller (a coalescing timer, a
// queued call, another thread) hands its work over through carry(), or keeps
// active() with what it holds and opens a Scope when it acts.
//
// Each outermost scope is one answer to a user (one press, one request): it
// has a number of its own, press(), which nested scopes and the work carried
// from it share. The command engine keeps the order of the commands of one
// answer, and lets the commands of a later one to other parts of the
// controller go ahead of an earlier one's paced commands.

#include "OrvClock.h"

#include <utility>

class ORV_CLOCK_EXPORT OrvUserMark
{
public:
    // Marks the calling thread while it lives; with `on` false it clears
    // the mark while it lives (the program's own work, run where a user's
    // scope happens to be open, as in a nested event loop).
    class ORV_CLOCK_EXPORT Scope
    {
    public:
        explicit Scope(bool on = true);
        // The scope of the answer numbered `press` (carry()): 0 clears the
        // mark; inside a scope it nests in that one's answer.
        explicit Scope(bool on, quint64 press);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int m_saved;
        quint64 m_savedPress;
    };

    // Whether the calling thread is inside a Scope.
    static bool active();
    // The number of the answer the calling thread works for now (its
    // outermost scope's); 0 outside every scope.
    static quint64 press();
    // What a Scope does, for a scope of another name (KxUserCommands): each
    // enter() is matched by one leave() on the same thread.
    static void enter();
    static void leave();

    // The mark of work held for later (a coalescing timer's pending values):
    // work held under the mark makes the whole held batch the user's; take()
    // gives the code that acts its mark (the held one, or the one it already
    // runs under) and starts the next batch unmarked.
    class Held
    {
    public:
        void hold() { m_user = m_user || active(); }
        bool take() { return std::exchange(m_user, false) || active(); }

    private:
        bool m_user = false;
    };

    // fn, to be run later or elsewhere, under the mark the caller has now.
    template <typename F>
    static auto carry(F fn)
    {
        return [on = active(), answer = press(), fn = std::move(fn)](auto&&... args) mutable {
            const Scope mark(on, answer);
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    OrvUserMark() = delete;
};
