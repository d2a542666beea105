#pragma once
// A camera value that a knob sets (the image knob's property, the zoom, the
// focus position) while the knob reads it again from the engine: a camera
// change, a list refresh, the property list read again. Until the answer
// comes the value is not known and nothing is written from a guess. What the
// user does meanwhile waits for the answer and is applied to it: a turn as
// the distance the knob moved (turns add up on the value read), a press or
// a slider move as the value it sets (later turns add to that), a write
// that was on its way as the value it carried. The last change is then what
// the knob writes and what the camera keeps.
//
// A read that is not answered in time ends the wait: what waited is
// dropped, never written late. The bound's timer is a child of the owner
// (OptivoTimer), so it goes with the knob; the link's close and the knob's
// camera leaving drop what waits (drop()). GUI thread only.

#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

class QObject;

namespace OrvPluginOptivo {

class OptivoValueRead
{
public:
    // How long a read may stay unanswered before what waits for it is
    // dropped (OrvClock, at least OptivoTimer::kMinReplyWaitMs).
    static constexpr qint64 kReadWaitMs = 2000;

    // One more read of the value is out; the value is not known until the
    // last read out is answered. Each start renews the bound: when it
    // passes with reads still out, they are void, what waited is dropped
    // and `expired` runs with whether a change waited.
    void start(QObject* owner, std::function<void(bool dropped)> expired);
    bool reading() const { return m_outstanding > 0; }

    // The user's changes while reading.
    void turn(int delta)
    {
        m_delta += delta;
        m_waiting = true;
    }
    void set(int value)
    {
        m_base = value;
        m_delta = 0;
        m_waiting = true;
    }
    // A write is due once the value is read, with the value as it comes.
    void keep() { m_waiting = true; }
    bool waiting() const { return m_waiting; }

    struct Answer
    {
        // This answered the last read out: the value is known now. Answers
        // to the reads before it are older than the last one's.
        bool last = true;
        // What waited, applied to the value read: the value to write.
        std::optional<int> write;
    };
    // An answer to one of the reads; without a read out it is the last.
    Answer answer(int value);
    // A read was refused: false while later reads are still out (what
    // waits stays for them); otherwise as drop().
    bool refused(bool& dropped);
    // The reads are void (the link closed, the camera or the property is
    // another one now): true when a change waited.
    bool drop();

private:
    int m_outstanding = 0;
    quint64 m_generation = 0; // the bound of the latest start
    bool m_waiting = false;
    std::optional<int> m_base; // a value set while reading
    int m_delta = 0;           // the turns since
};

} // namespace OrvPluginOptivo
