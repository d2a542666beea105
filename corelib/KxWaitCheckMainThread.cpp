// The library over the virtual controller: a synchronous command on the main
// thread ends the program, naming the command (KxWaitCheck.h).

#include "KxCommandEngine.h"
#include "KxWaitCheck.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <atomic>

namespace KxSdk::KxWaitCheck {

namespace {
std::atomic<bool> g_allowed{false};
} // namespace

void beforeWaiting(const FeatureData& report)
{
    if (g_allowed.load(std::memory_order_relaxed))
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    qFatal("[SDK] a synchronous command on the main thread: %s (the main thread never waits for the controller: "
           "queue the command, or make it on a worker)",
           qPrintable(KxCommandEngine::printCommand(report)));
}

void allowOnMainThread(bool allow)
{
    g_allowed.store(allow, std::memory_order_relaxed);
}

} // namespace KxSdk::KxWaitCheck
