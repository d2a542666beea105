#include "OptivoTimer.h"

#include "OrvClock.h"
#include "OrvFreeTime.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace OptivoTimer {

void after(QObject* owner, int ms, std::function<void()> fn)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    // As Qt's single-shot timers: never early (a coarse timer may fire up to
    // 5 % before its time).
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}

void afterScaled(QObject* owner, qint64 ms, std::function<void()> fn)
{
    after(owner, int(OrvClock::scaled(ms)), std::move(fn));
}

void afterReplyWait(QObject* owner, qint64 ms, std::function<void()> fn)
{
    OrvFreeTime::after(owner, std::max<qint64>(OrvClock::scaled(ms), kMinReplyWaitMs), std::move(fn));
}

} // namespace OptivoTimer
