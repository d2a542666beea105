#include "OrvClock.h"
#include "OrvUserMark.h"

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

namespace {

void singleShotAfter(qint64 wait, const QObject* context, std::function<void()> armed)
{
    // Runs under the user's mark when armed under it (OrvUserMark).
    std::function<void()> fn = OrvUserMark::carry(std::move(armed));
    // A timer owned by the context, so that a pending wait goes with it. A
    // timer of QTimer::singleShot stays under the event dispatcher until it
    // fires, also when its context is gone, and keeps the function: one made
    // by a plug-in library would outlive the library's code and crash the
    // program when the dispatcher is destroyed.
    if (context && context->thread() == QThread::currentThread()) {
        auto* timer = new QTimer(const_cast<QObject*>(context));
        timer->setSingleShot(true);
        // As QTimer::singleShot chooses: precise below 2 s (a coarse timer
        // may fire early).
        timer->setTimerType(wait >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
            timer->deleteLater();
            fn();
        });
        timer->start(std::chrono::milliseconds(wait));
        return;
    }
    QTimer::singleShot(std::chrono::milliseconds(wait), context, std::move(fn));
}

} // namespace

void OrvClock::singleShot(qint64 ms, const QObject* context, std::function<void()> fn)
{
    singleShotAfter(scaled(ms), context, std::move(fn));
}

void OrvClock::singleShotRealTime(qint64 ms, const QObject* context, std::function<void()> fn)
{
    singleShotAfter(qMax<qint64>(ms, 0), context, std::move(fn));
}
