/*
 * Counts the reads still out and holds the user's changes until the last one is answered, refused
 * or timed out. These endings all go through drop(), which raises the generation so that an older
 * timer finds itself outdated.
 */
#include "OptivoValueRead.h"

#include "OptivoTimer.h"

namespace OrvPluginOptivo {

void OptivoValueRead::start(QObject* owner, std::function<void(bool dropped)> expired)
{
    ++m_outstanding;
    const quint64 generation = ++m_generation;
    OptivoTimer::afterReplyWait(owner, kReadWaitMs, [this, generation, expired = std::move(expired)] {
        if (generation != m_generation || m_outstanding == 0)
            return;
        const bool dropped = drop();
        if (expired)
            expired(dropped);
    });
}

OptivoValueRead::Answer OptivoValueRead::answer(int value)
{
    if (m_outstanding > 1) {
        --m_outstanding;
        return Answer{false, std::nullopt};
    }
    Answer out;
    // Set to 40 and then turned by 10, this writes 50 whatever was read; turned by 10 only, a read
    // of 30 writes 40. drop() clears both parts, so it comes after.
    if (m_outstanding == 1 && m_waiting)
        out.write = m_base.value_or(value) + m_delta;
    drop();
    return out;
}

bool OptivoValueRead::refused(bool& dropped)
{
    if (m_outstanding > 1) {
        --m_outstanding;
        return false;
    }
    dropped = drop();
    return true;
}

bool OptivoValueRead::drop()
{
    const bool dropped = m_waiting;
    m_outstanding = 0;
    ++m_generation;
    m_waiting = false;
    m_base.reset();
    m_delta = 0;
    return dropped;
}

} // namespace OrvPluginOptivo
