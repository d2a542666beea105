#pragma once
// A camera key's switch of an engine feature on or off (the face effect,
// the background removal): off is one request, on is two (the enable and
// the feature's choice). The switch is done once each of its requests is
// answered, and takes hold only when none was refused.

#include <optional>

class OptivoFeatureSwitch
{
public:
    // Which way a press of a key with icon function `iconFun` (1 toggles,
    // 2 turns on, 3 turns off) switches a feature that is `on` now; none for
    // another function.
    static std::optional<bool> pressTarget(int iconFun, bool on)
    {
        if (iconFun == 2 || (iconFun == 1 && !on))
            return true;
        if (iconFun == 3 || (iconFun == 1 && on))
            return false;
        return std::nullopt;
    }

    // A switch to `on` is sent, in place of any earlier one.
    void begin(bool on)
    {
        m_pending = on ? 2 : 1;
        m_to = on;
        m_refused = false;
    }
    // Its requests sent and not all answered.
    bool pending() const { return m_pending > 0; }
    // The answers still due are no longer awaited (the link closed).
    void forget() { m_pending = 0; }
    // One of its requests answered (`ok`: taken). True when that was the
    // last one; `switched` then holds the state switched to, unless a
    // request was refused. An answer with no switch pending is ignored.
    bool answer(bool ok, std::optional<bool>& switched)
    {
        if (m_pending == 0)
            return false;
        m_refused = m_refused || !ok;
        if (--m_pending > 0)
            return false;
        if (!m_refused)
            switched = m_to;
        return true;
    }

private:
    int m_pending = 0; // requests sent, not yet answered
    bool m_to = false;
    bool m_refused = false;
};
