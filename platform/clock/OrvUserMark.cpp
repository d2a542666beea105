#include "OrvUserMark.h"

#include <atomic>

namespace {
// The depth of the scopes on this thread, and the number of the answer its
// outermost scope stands for.
thread_local int tDepth = 0;
thread_local quint64 tPress = 0;
std::atomic<quint64> gLastPress{0};

void open(quint64 press)
{
    if (tDepth++ == 0)
        tPress = press != 0 ? press : ++gLastPress;
}
} // namespace

OrvUserMark::Scope::Scope(bool on) : Scope(on, 0) {}

OrvUserMark::Scope::Scope(bool on, quint64 press) : m_saved(tDepth), m_savedPress(tPress)
{
    if (on) {
        open(press);
    } else {
        tDepth = 0;
        tPress = 0;
    }
}

OrvUserMark::Scope::~Scope()
{
    tDepth = m_saved;
    tPress = m_savedPress;
}

void OrvUserMark::enter()
{
    open(0);
}

void OrvUserMark::leave()
{
    if (--tDepth <= 0) {
        tDepth = 0;
        tPress = 0;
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
