// Input reports: the event thread reads the controller's 58-byte input reports.

#include "KxCorePrivate.h"

#include "Thread.h"
#include "UsbHidDriverHidapi.h"

namespace KxSdk {

void KxCorePrivate::eventCallback(void* self)
{
    if (self)
        static_cast<KxCorePrivate*>(self)->eventHandler();
}

void KxCorePrivate::eventHandler()
{
    InterruptIn report{};
    const int n = m_hid->read(report.data(), static_cast<unsigned long>(report.size()));
    if (n <= 0) {
        if (n < 0)
            QThread::msleep(10);
        return;
    }
    if (n > 56 && report[56] == 1) {
        QMutexLocker l(&m_ackMutex);
        m_waitForAck = true;
        m_ackCondition.wakeAll();
    }
}

} // namespace KxSdk
