#include "OrvUserMark.h"

namespace {
// The depth of the scopes on this thread.
thread_local int tDepth = 0;
} // namespace

OrvUserMark::Scope::Scope(bool on) : m_saved(tDepth)
{
    tDepth = on ? tDepth + 1 : 0;
}

OrvUserMark::Scope::~Scope()
{
    tDepth = m_saved;
}

void OrvUserMark::enter()
{
    ++tDepth;
}

void OrvUserMark::leave()
{
    --tDepth;
}

bool OrvUserMark::active()
{
    return tDepth > 0;
}
