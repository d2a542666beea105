#include "Thread.h"

#include "KxCoreCommon.h"

#include <QtCore/QDeadlineTimer>

Thread::Thread(QObject* parent) : QThread(parent) {}

Thread::~Thread() = default;

void Thread::setCallback(void (*callback)(void*), void* argument)
{
    m_callback = callback;
    m_argument = argument;
}

void Thread::start(QThread::Priority priority)
{
    {
        QMutexLocker lock(&m_pauseLock);
        m_stopAsked = false;
    }
    m_running.store(true);
    QThread::start(priority);
}

void Thread::stop()
{
    QMutexLocker lock(&m_pauseLock);
    m_running.store(false);
    m_stopAsked = true;
    m_pauseWake.wakeAll();
}

void Thread::sleepUnlessStopped(qint64 ms)
{
    QMutexLocker lock(&m_pauseLock);
    const QDeadlineTimer deadline(ms);
    while (!m_stopAsked && !deadline.hasExpired())
        m_pauseWake.wait(&m_pauseLock, deadline);
}

bool Thread::isStopping() const
{
    return !m_running.load();
}

bool Thread::waitForStopped(qint64 ms)
{
    if (QThread::wait(QDeadlineTimer(ms)))
        return true;
    qCWarning(lcCore).noquote() << QStringLiteral("[SDK] worker thread still running after %1 ms").arg(ms);
    return false;
}

void Thread::stopAndJoin()
{
    stop();
    if (!waitForStopped())
        QThread::wait();
}

void Thread::run()
{
    if (!m_running.load())
        return;
    do {
        if (m_callback)
            m_callback(m_argument);
    } while (m_running.load());
}
