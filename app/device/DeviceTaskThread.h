#pragma once
// The worker through which the device sub-interfaces hand settings to the core
// object without blocking the GUI thread. It is a mailbox of latest values:
// taskReceived (on the sender's thread) keeps only the newest value of each
// task id (DeviceTaskMailbox.h) and wakes the worker; a pass copies and clears
// the mailbox under the mutex and applies the copy to the core in a fixed
// order, outside the lock. A burst of changes collapses into the last value.
//
// One instance in the process at a time: the device object takes it with
// getInstance when it initialises and stops it with deleteInstance (then
// deleteLater) when it uninitialises.

#include "records/KxDeviceType.h"

#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtCore/QWaitCondition>

#include <memory>

namespace KxSdk {
class KxCore;
}
class DeviceTaskMailbox;
struct DeviceTaskValues;

class DeviceTaskThread : public QThread
{
    Q_OBJECT
public:
    // The running instance; created (for this core and model) and started
    // when there is none. An existing instance is returned unchanged.
    static DeviceTaskThread* getInstance(KxSdk::KxCore* core, KxDeviceType type);

    ~DeviceTaskThread() override;

    // Stops the worker: it finishes the pass in progress (or one more pass over
    // what is pending) and ends; this returns once run() has returned. The
    // class-wide instance is cleared at once, so a getInstance that follows
    // starts a new thread. The caller deletes the object.
    void deleteInstance();

    // The noise-gate threshold table: the value (dB) sent for a key, the
    // threshold plus 6 truncated toward zero; a key outside the table is sent
    // as it is.
    double getNoiseGateThresholdValue(int key);

public slots:
    // Keeps one task (ids and payloads in DeviceTaskMailbox.h) and wakes the
    // worker. Ignored without a core object. The sender is not used.
    void taskReceived(QObject* sender, int id, const QVariant& value);

protected:
    void run() override;

private:
    DeviceTaskThread(KxSdk::KxCore* core, KxDeviceType type);
    void applyPass(const DeviceTaskValues& task);
    bool applyEqualiser(const DeviceTaskValues& task);
    double mappedThreshold(double threshold);

    static DeviceTaskThread* m_pInstance;

    KxSdk::KxCore* m_core = nullptr; // not owned
    KxDeviceType m_type;
    // Guards m_running and the mailbox; held only to store one task or to copy
    // and clear at the start of a pass, never during a core call.
    QMutex m_mutex;
    bool m_running = false;
    std::unique_ptr<DeviceTaskMailbox> m_mailbox;
    QWaitCondition m_wake;
    QMap<int, double> m_thresholds; // the worker's own; filled on first use
};
