#include "actions/multiaction/KxActionScheduler.h"

#include "actions/ActionsLog.h"

#include "plugins/api/IMultiActionProvider.h"

KxActionScheduler::KxActionScheduler(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_dueNow = true;
        runNow();
    });
}

void KxActionScheduler::setReminder(int delayMs, int nextIndex)
{
    m_nextIndex = nextIndex;
    m_delayMs = delayMs;
    qCDebug(lcActions) << "[MultiAction] Reminder NEXT ACTION 1" << nextIndex << delayMs;
    m_timer.stop();
    m_dueNow = false;
    if (delayMs > 0) {
        m_timer.start(delayMs);
        return;
    }
    m_dueNow = true;
    runNow();
}

void KxActionScheduler::cancel()
{
    m_timer.stop();
    m_dueNow = false;
}

void KxActionScheduler::runNow()
{
    // The step run here may ask for the next one at once: the loop takes it
    // instead of a nested call.
    if (m_running)
        return;
    m_running = true;
    while (m_dueNow && m_delegate) {
        m_dueNow = false;
        qCDebug(lcActions) << "[MultiAction] Reminder NEXT ACTION 2" << m_nextIndex << m_delayMs;
        m_delegate->runAction(m_nextIndex);
    }
    m_running = false;
}
