#pragma once
// libusb back end of the device manager: a cache of the vendor's USB devices,
// opening by device id, and libusb's hot-plug callback turned into signals by
// an event-handling thread and an announcing thread.

#include "KxTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <libusb.h>

class DeviceHotplug;
class Thread;

namespace KxSdk {

class KxCore;

class ZD77CORE_EXPORT KxDeviceManagerLibusb : public QObject
{
    Q_OBJECT
public:
    KxDeviceManagerLibusb();
    ~KxDeviceManagerLibusb() override;

    int getDeviceList(QMap<QString, libusb_device*>& cache);
    int getDeviceList(QMap<QString, QString>& devices);
    QString getDeviceKey(libusb_device* device);
    QString getDeviceKey(const QString& deviceName, const QString& deviceId);
    QString getDeviceNameByKey(const QString& key);
    QString getDeviceIdByKey(const QString& key);
    QString getDeviceNameById(QString deviceId);
    int openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag);
    libusb_device_handle* openDevice(QString deviceId);
    libusb_device_handle* openDevice(unsigned short vendorId, unsigned short productId, const QString& serial);
    libusb_device_handle* openDevice(libusb_device* device, unsigned short vendorId, unsigned short productId,
                                     const QString& serial);
    void closeDevice(KxSdk::KxCore* core);

    static int LIBUSB_CALL hotplugCallback(libusb_context* context, libusb_device* device,
                                           libusb_hotplug_event event, void* userData);
    void checkHotplugDevice(libusb_device* device, libusb_hotplug_event event);
    static void handleEvent(void* self);
    static void handleDevice(void* self);
    void deviceArrived();

    static void lock();
    static void unlock();

public slots:
    void onDeviceArrived(QString deviceId);
    void onDeviceLeft(QString deviceId);

signals:
    void deviceArrived(QString deviceName, QString deviceId);
    void deviceLeft(QString deviceId);

private:
    QList<unsigned short> m_productIds;
    libusb_context* m_context = nullptr;
    libusb_device** m_deviceList = nullptr;
    DeviceHotplug* m_watcher = nullptr;
    QMap<QString, libusb_device*> m_cache;
    QMutex m_instanceLock;
    QList<libusb_device*> m_pending;
    int m_hotplugHandle = 0;
    Thread* m_eventThread = nullptr;
    Thread* m_announceThread = nullptr;
    QDateTime m_arrivalTime;
    bool m_hotplug = false;
    static QMutex m_managerMutex;
};

} // namespace KxSdk
