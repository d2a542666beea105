#pragma once
// hidapi back end of the device manager: enumeration cache, opening by path,
// and two hand-off threads that turn hot-plug notices into signals. The
// notices wait in one queue in the order they came and are handled in that
// order: a removal is never reported after an arrival that came later (a
// controller with two interfaces sends two of each, and a quick replug would
// otherwise let a late removal end the new connection).

#include "KxTypes.h"

#include <atomic>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QWaitCondition>

#include <chrono>

struct hid_device_info;
struct hid_device_;
class DeviceHotplug;
class Thread;

namespace KxSdk {

class KxCore;

class ZD77CORE_EXPORT KxDeviceManagerHidapi : public QObject
{
    Q_OBJECT
public:
    // Initialises hidapi; nothing is watched until start().
    KxDeviceManagerHidapi();
    ~KxDeviceManagerHidapi() override;
    // Starts the hot-plug watcher and the threads that announce its notices
    // (deviceArrived, deviceLeft). Connect to those signals first.
    void start();

    int getDeviceList(QMap<QString, QString>& devices);
    int getDeviceList(QMap<QString, hid_device_info*>& cache);
    QString getDeviceKey(hid_device_info* info);
    QString getDeviceKey(const QString& deviceName, const QString& deviceId);
    QString getDeviceNameByKey(const QString& key);
    QString getDeviceIdByKey(const QString& key);
    QString getDeviceNameById(QString deviceId);
    int openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag);
    hid_device_* openDevice(QString deviceId);
    void closeDevice(KxSdk::KxCore* core);

    static void lock();
    static void unlock();

    // Whether an arrival is still on its way to the application: a notice
    // waiting or being handled, or an arrival emitted and not yet among the
    // `delivered` ones the receiver counted.
    bool arrivalsPending(quint64 delivered);

    static void deviceArrivedCallback(void* self);
    static void deviceLeftCallback(void* self);

public slots:
    void onDeviceArrived(QString deviceId);
    void onDeviceLeft(QString deviceId);

signals:
    void deviceArrived(QString deviceName, QString deviceId);
    void deviceLeft(QString deviceId);

private:
    void deviceArrivedHandler();
    void deviceLeftHandler();

    QList<unsigned short> m_productIds;
    hid_device_info* m_enumeration = nullptr;
    DeviceHotplug* m_watcher = nullptr;
    QMap<QString, hid_device_info*> m_cache;
    QMutex m_handlingLock;
    // The device ids whose arrival was announced and not yet their leave;
    // guarded by the handling lock. A removal is announced for these too
    // when the cache no longer holds them (an arrival handled meanwhile,
    // another interface's, refreshed it after the controller had gone).
    QSet<QString> m_announced;
    struct Notice
    {
        bool arrived = false;
        QString deviceId;
        std::chrono::steady_clock::time_point noticedAt; // when the watcher gave it
    };
    // The head notice's device id when it is of the asked kind; else a null
    // string. `noticedAt`, when given, gets when it came.
    QString takeNotice(bool arrived, std::chrono::steady_clock::time_point* noticedAt = nullptr);
    // Sleeps until the head notice is of the asked kind or the thread is
    // told to stop (at most kNoticeWaitMs): an idle hand-off thread does not
    // poll.
    void waitForNotice(bool arrived, const Thread* thread);
    // Wakes the hand-off threads (a notice came or went, or they stop).
    void noticesChanged();
    // Whether a removal notice of that device waits in the queue.
    bool leaveNoticed(const QString& deviceId);

    // Guards the notice queue; m_noticesChanged wakes the hand-off threads.
    QMutex m_noticeLock;
    QWaitCondition m_noticesChanged;
    QList<Notice> m_notices;
    // An arrival notice taken and being handled (guarded by the notice
    // lock), and the arrivals emitted so far.
    bool m_handlingArrival = false;
    std::atomic<quint64> m_arrivalsEmitted{0};
    Thread* m_arrivalThread = nullptr;
    Thread* m_removalThread = nullptr;
    bool m_initialised = false;
    static QMutex m_managerMutex;
};

} // namespace KxSdk
