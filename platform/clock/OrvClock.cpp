#include "OrvClock.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_scale{1.0};
}

void OrvClock::setScale(double scale)
{
    g_scale.store(scale > 0.0 ? scale : 1.0);
}

double OrvClock::scale()
{
    return g_scale.load();
}

qint64 OrvClock::scaled(qint64 ms)
{
    if (ms <= 0)
        return 0;
    const double v = std::ceil(double(ms) * g_scale.load());
    return v < 1.0 ? 1 : qint64(v);
}

void OrvClock::sleepMs(qint64 ms)
{
    const qint64 s = scaled(ms);
    if (s > 0)
        QThread::msleep(static_cast<unsigned long>(s));
}

QDeadlineTimer OrvClock::deadline(qint64 ms)
{
    return QDeadlineTimer(scaled(ms));
}

void OrvClock::singleShot(qint64 ms, const QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(std::chrono::milliseconds(scaled(ms)), context, std::move(fn));
}
