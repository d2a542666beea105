#pragma once
// The library's entry point: lists the connected controllers, opens one into a
// core object, and reports arrivals and removals. A process-wide singleton,
// created in the GUI thread after the application object.

#include "KxTypes.h"

#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace KxSdk {

class KxCore;
class KxDeviceManagerHidapi;
class KxDeviceManagerPrivate;

class ZD77CORE_EXPORT KxDeviceManager : public QObject
{
    Q_OBJECT
public:
    static KxDeviceManager* getInstance();
    // Ends the process's device manager before the program ends: the hot-plug
    // watcher's thread and the two threads that hand its notices on stop and
    // are joined (each bounded, Thread::stopAndJoin), so that none of them
    // still runs (holding the enumeration lock, logging an arrival) while
    // the process's statics go. getInstance() gives nullptr from then on;
    // a second call does nothing.
    static void release();

    int getDeviceList(QMap<QString, QString>& devices);
    int openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag);
    void closeDevice(KxSdk::KxCore* core);
    // Whether a controller's arrival is still on its way here (noticed, not
    // yet emitted by deviceArrived): a listing made now may miss it.
    bool arrivalsPending();

signals:
    void deviceArrived(QString deviceName, QString deviceId);
    void deviceLeft(QString deviceId);

private:
    KxDeviceManager();
    ~KxDeviceManager() override;

    KxDeviceManagerPrivate* d = nullptr;
    static KxDeviceManager* m_pDeviceManager;
    static bool m_released; // release() ran; guarded by m_managerMutex
    static QMutex m_managerMutex;
};

class ZD77CORE_EXPORT KxDeviceManagerPrivate : public QObject
{
    Q_OBJECT
public:
    KxDeviceManagerPrivate();
    ~KxDeviceManagerPrivate() override;

    int getDeviceList(QMap<QString, QString>& devices);
    int openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag);
    void closeDevice(KxSdk::KxCore* core);
    bool arrivalsPending();

    // The process-wide enumeration lock: held around every HID enumeration and
    // around every panel-frame burst.
    static void lock();
    static void unlock();

signals:
    void deviceArrived(QString deviceName, QString deviceId);
    void deviceLeft(QString deviceId);

private:
    KxDeviceManagerHidapi* m_backend = nullptr;
    // The arrivals emitted by deviceArrived so far (in this object's thread).
    quint64 m_arrivalsDelivered = 0;
};

} // namespace KxSdk
