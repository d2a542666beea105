#pragma once
// The library's worker thread: calls a plain callback with an argument over and
// over until it is told to stop. The running flag is looked at between calls.

#include "KxTypes.h"

#include <QtCore/QThread>
#include <atomic>

class ZD77CORE_EXPORT Thread : public QThread
{
    Q_OBJECT
public:
    explicit Thread(QObject* parent = nullptr);
    ~Thread() override;

    void setCallback(void (*callback)(void*), void* argument);
    void stop();
    bool isStopping() const;
    bool waitForStopped();

public slots:
    void start(QThread::Priority priority);

protected:
    void run() override;

private:
    std::atomic<bool> m_running{false};
    void (*m_callback)(void*) = nullptr;
    void* m_argument = nullptr;
};
