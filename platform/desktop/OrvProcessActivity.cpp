#include "OrvProcessActivity.h"

#include <QtCore/QMutex>

const char* const OrvProcessActivity::kReason =
    "Corvalen needs to update the state of the device all the time, so it needs to be executed in the background";

namespace {

struct ActivityState
{
    QMutex lock; // guards the fields below
    int level = -1;
    quint64 options = 0;
};

ActivityState& activity()
{
    static ActivityState s;
    return s;
}

} // namespace

quint64 OrvProcessActivity::optionsForLevel(int level)
{
    switch (level) {
    case 0: return kUserInitiated;
    case 1: return kUserInitiatedAllowingIdleSleep;
    case 2: return kBackground;
    case 3: return kLatencyCritical;
    default: return 0;
    }
}

bool OrvProcessActivity::begin(int level)
{
    ActivityState& s = activity();
    QMutexLocker locker(&s.lock);
    const quint64 options = optionsForLevel(level);
    if (options == 0)
        return s.level >= 0;
    s.level = level;
    s.options = options;
    return true;
}

void OrvProcessActivity::end()
{
    ActivityState& s = activity();
    QMutexLocker locker(&s.lock);
    s.level = -1;
    s.options = 0;
}

bool OrvProcessActivity::isActive()
{
    return level() >= 0;
}

int OrvProcessActivity::level()
{
    ActivityState& s = activity();
    QMutexLocker locker(&s.lock);
    return s.level;
}

quint64 OrvProcessActivity::options()
{
    ActivityState& s = activity();
    QMutexLocker locker(&s.lock);
    return s.options;
}

QString OrvProcessActivity::reason()
{
    return QString::fromLatin1(kReason);
}
