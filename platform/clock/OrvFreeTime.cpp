#include "OrvFreeTime.h"

#include <algorithm>

OrvFreeTime::OrvFreeTime(qint64 stepMs, std::function<void(qint64)> step, QObject* parent)
    : QObject(parent), m_stepMs(std::max<qint64>(1, stepMs)), m_step(std::move(step)), m_timer(this)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &OrvFreeTime::onTimer);
    m_timer.start(int(m_stepMs));
    m_sinceStep.start();
}

void OrvFreeTime::stop()
{
    m_timer.stop();
}

void OrvFreeTime::onTimer()
{
    // A step that came late: the thread was held meanwhile, and whatever
    // arrived for it then is still on its way.
    const qint64 took = std::min(m_sinceStep.restart(), 2 * m_stepMs);
    if (m_step)
        m_step(took);
}

void OrvFreeTime::after(QObject* owner, qint64 ms, std::function<void()> fn)
{
    if (!owner)
        return;
    auto* steps = new OrvFreeTime(std::max<qint64>(1, ms / kStepsPerWait), nullptr, owner);
    steps->m_step = [steps, counted = qint64(0), ms, fn = std::move(fn)](qint64 took) mutable {
        counted += took;
        if (counted < ms)
            return;
        // Loose from its owner first: `fn` may delete the owner, and with
        // it this call's own object.
        steps->stop();
        steps->setParent(nullptr);
        steps->deleteLater();
        const std::function<void()> run = std::move(fn);
        run();
    };
}
