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
//
// What a user asked for and the program has taken but not yet asked of the
// controller (a value kept on a coalescing timer, a re-sync worker's wait,
// the device task thread's mailbox, the queued call that carries it on) is
// a Hold until the code that acts has queued its commands. The quit waits,
// bounded, until no Hold is left before it queues its closing commands, and
// a controller closing for a quit still takes the user's commands of work
// taken before the closing began (takenAt(), KxCommandEngine.h): a press
// the program has taken before a quit signal reaches the controller ahead
// of the closing commands, while a press taken after it does not.

#include "OrvClock.h"

#include <memory>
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
        // As above, the work taken at `taken` (carry(); 0: as its answer).
        explicit Scope(bool on, quint64 press, quint64 taken);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int m_saved;
        quint64 m_savedPress;
        quint64 m_savedTaken;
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

    // The number of the newest answer so far (0 before the first).
    static quint64 lastAnswer();
    // When the work the calling thread does for a user was taken: the
    // number that was the newest answer's then (its own answer's, or, for
    // work held for later, the newest when it was held); 0 outside every
    // scope. Work taken before a moment has a number no greater than
    // lastAnswer() at that moment.
    static quint64 takenAt();

    // A user's output held for later (see the top). Copies share one hold,
    // which ends with the last copy or at release(). Made on any thread,
    // ended on any thread.
    class ORV_CLOCK_EXPORT Hold
    {
    public:
        Hold() = default; // holds nothing
        // A hold of the calling thread's work (none outside a scope): with
        // sameAnswer, what acts for it continues the caller's answer (a
        // queued call, as carry()), else it acts as an answer of its own
        // (a coalescing batch).
        static Hold ofCaller(bool sameAnswer);
        explicit operator bool() const { return bool(m_state); }
        void release() { m_state.reset(); }
        quint64 answer() const;
        quint64 takenAt() const;

    private:
        struct State;
        std::shared_ptr<State> m_state;
    };
    // How many holds are alive now, in the whole process.
    static int holds();

    // The code that acts for a hold: under the mark (the hold's, or the one
    // the thread already runs under; none without either) while it lives,
    // its work taken when the hold was, and the hold kept until it ends (so
    // the commands it queues are in the queue before the hold is gone).
    class ORV_CLOCK_EXPORT Acting
    {
    public:
        explicit Acting(Hold hold);
        ~Acting();
        Acting(const Acting&) = delete;
        Acting& operator=(const Acting&) = delete;

    private:
        Hold m_hold;
        Scope m_scope;
    };

    // The mark of work held for later (a coalescing timer's pending values):
    // work held under the mark makes the whole held batch the user's, held
    // (Hold) until it is sent; take() gives the code that acts its mark (the
    // held one, or the one it already runs under) and the hold for as long
    // as it acts, and starts the next batch unmarked; drop(): nothing is
    // sent for the batch.
    class Held
    {
    public:
        void hold()
        {
            if (!m_hold)
                m_hold = Hold::ofCaller(false);
        }
        [[nodiscard]] Acting take() { return Acting(std::exchange(m_hold, Hold())); }
        void drop() { m_hold.release(); }

    private:
        Hold m_hold;
    };

    // fn, to be run later or elsewhere, under the mark the caller has now
    // (the same answer, taken when the caller's work was).
    template <typename F>
    static auto carry(F fn)
    {
        return [on = active(), answer = press(), taken = takenAt(), fn = std::move(fn)](auto&&... args) mutable {
            const Scope mark(on, answer, taken);
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // As carry(), with the user's output held (Hold) until fn has run or is
    // dropped unrun: a quit meanwhile waits for it.
    template <typename F>
    static auto carryHeld(F fn)
    {
        return [held = Hold::ofCaller(true), fn = std::move(fn)](auto&&... args) mutable {
            const Acting mark(held);
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    OrvUserMark() = delete;
};
