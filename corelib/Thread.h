#pragma once
// The library's worker thread: calls a plain callback with an argument over and
// over until it is told to stop. The running flag is looked at between calls.

#include "KxTypes.h"

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>
#include <atomic>

class ZD77CORE_EXPORT Thread : public QThread
{
    Q_OBJECT
public:
    // How long waitForStopped waits by default: far longer than any callback of
    // the library runs between two looks at the running flag.
    static constexpr qint64 kStopWaitMs = 30000;

    explicit Thread(QObject* parent = nullptr);
    ~Thread() override;

    void setCallback(void (*callback)(void*), void* argument);
    void stop();
    bool isStopping() const;
    // For the callback: sleeps `ms` milliseconds, or less when the thread is
    // told to stop meanwhile (a pause never holds up the owner's stop).
    void sleepUnlessStopped(qint64 ms);
    // Waits until the running callback has returned and the thread has ended,
    // at most `ms` milliseconds; false (and a log line) when it still runs.
    bool waitForStopped(qint64 ms = kStopWaitMs);
    // For owners about to delete the thread: stops it and waits for it; past
    // the bound it says so in the log and waits on, since a running thread
    // cannot be deleted.
    void stopAndJoin();

public slots:
    void start(QThread::Priority priority);

protected:
    void run() override;

private:
    std::atomic<bool> m_running{false};
    // Guard and wake the pauses; stop() sets the flag and wakes them, start()
    // clears it.
    QMutex m_pauseLock;
    QWaitCondition m_pauseWake;
    bool m_stopAsked = false;
    void (*m_callback)(void*) = nullptr;
    void* m_argument = nullptr;
};
