#include "KxDeviceManagerLibusb.h"
#include "KxCoreCommon.h"

#include "DeviceKey.h"

#include "DeviceHotplug.h"
#include "KxCore.h"
#include "KxCorePrivate.h"
#include "OrvClock.h"
#include "Thread.h"
#include "KxLogSafe.h"

#include <QtCore/QDebug>
#include <QtCore/QThread>

namespace KxSdk {

QMutex KxDeviceManagerLibusb::m_managerMutex;

namespace {

constexpr qint64 kQuietMs = 2000;       // the bus must be quiet this long before an arrival is announced
constexpr qint64 kSettleMs = 1000;      // extra wait per announced controller
constexpr qint64 kAnnouncePassMs = 250; // announcing thread's polling interval
constexpr qint64 kEnumeratePauseMs = 20; // between the enumerations that wait for a new device to show
constexpr int kEnumerateAttempts = 11;
constexpr int kStringLength = 256;

using DeviceKey::deviceIdOf;

// An ASCII string descriptor; empty when the index is missing or the read fails.
QString stringDescriptor(libusb_device_handle* handle, uint8_t index, int* result = nullptr)
{
    if (result)
        *result = LIBUSB_ERROR_NOT_FOUND;
    if (!index)
        return QString();
    unsigned char buffer[kStringLength + 1] = {};
    const int r = libusb_get_string_descriptor_ascii(handle, index, buffer, kStringLength);
    if (result)
        *result = r;
    if (r <= 0)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(buffer), qMin(r, kStringLength));
}

} // namespace

KxDeviceManagerLibusb::KxDeviceManagerLibusb()
{
    m_eventThread = new Thread;
    m_announceThread = new Thread;
    m_arrivalTime = QDateTime::currentDateTime();

    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] libusb init");
    const int r = libusb_init(&m_context);
    if (r < 0) {
        qCWarning(lcCore).noquote() << QString::asprintf("[SDK] failed to init usb %d", r);
        m_context = nullptr;
        return;
    }
    m_productIds << ZdProtocol::Pid::Zd77 << ZdProtocol::Pid::Zd77L << ZdProtocol::Pid::Zd77G2;

    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        m_hotplug = true;
        const int h = libusb_hotplug_register_callback(
            m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0,
            int(quint16(ZD77_VENDOR_ID)), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            &KxDeviceManagerLibusb::hotplugCallback, this, &m_hotplugHandle);
        if (h < 0) {
            qCWarning(lcCore).noquote() << QString::asprintf("[SDK] failed to register hotplug %d", h);
            m_hotplugHandle = 0;
        }
        m_eventThread->setCallback(&KxDeviceManagerLibusb::handleEvent, this);
        m_eventThread->start(QThread::InheritPriority);
        m_announceThread->setCallback(&KxDeviceManagerLibusb::handleDevice, this);
        m_announceThread->start(QThread::InheritPriority);
    }

    {
        QMutexLocker l(&m_instanceLock);
        getDeviceList(m_cache);
    }

    if (m_watcher) {
        connect(m_watcher, &DeviceHotplug::deviceArrived, this, &KxDeviceManagerLibusb::onDeviceArrived);
        connect(m_watcher, &DeviceHotplug::deviceLeft, this, &KxDeviceManagerLibusb::onDeviceLeft);
    }
}

KxDeviceManagerLibusb::~KxDeviceManagerLibusb()
{
    delete m_watcher;
    m_watcher = nullptr;
    if (m_hotplug) {
        m_eventThread->stop();
        // Deregistering wakes the thread blocked in libusb_handle_events.
        if (m_hotplugHandle > 0)
            libusb_hotplug_deregister_callback(m_context, m_hotplugHandle);
        m_eventThread->stopAndJoin();
        m_announceThread->stopAndJoin();
    }
    delete m_eventThread;
    delete m_announceThread;
    m_eventThread = m_announceThread = nullptr;
    {
        QMutexLocker l(&m_instanceLock);
        m_cache.clear();
        for (libusb_device* d : std::as_const(m_pending))
            libusb_unref_device(d);
        m_pending.clear();
        if (m_deviceList)
            libusb_free_device_list(m_deviceList, 1);
        m_deviceList = nullptr;
    }
    if (m_context)
        libusb_exit(m_context);
    m_context = nullptr;
}

void KxDeviceManagerLibusb::lock()
{
    m_managerMutex.lock();
}

void KxDeviceManagerLibusb::unlock()
{
    m_managerMutex.unlock();
}

// Callers that pass the back end's own cache hold the instance lock.
int KxDeviceManagerLibusb::getDeviceList(QMap<QString, libusb_device*>& cache)
{
    if (m_deviceList) {
        libusb_free_device_list(m_deviceList, 1);
        m_deviceList = nullptr;
    }
    if (!m_context)
        return KxResult::DeviceMissing;
    const ssize_t count = libusb_get_device_list(m_context, &m_deviceList);
    if (count < 0) {
        m_deviceList = nullptr;
        cache.clear();
        return KxResult::DeviceMissing;
    }
    cache.clear();
    for (ssize_t i = 0; i < count; ++i) {
        const QString key = getDeviceKey(m_deviceList[i]);
        if (key.isEmpty() || cache.contains(key))
            continue;
        cache.insert(key, m_deviceList[i]);
    }
    return 0;
}

int KxDeviceManagerLibusb::getDeviceList(QMap<QString, QString>& devices)
{
    QMutexLocker l(&m_instanceLock);
    for (auto it = m_cache.constBegin(); it != m_cache.constEnd(); ++it) {
        const QString name = getDeviceNameByKey(it.key());
        if (!name.isEmpty())
            devices[getDeviceIdByKey(it.key())] = name;
    }
    return 0;
}

QString KxDeviceManagerLibusb::getDeviceKey(libusb_device* device)
{
    if (!device)
        return QString();
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(device, &desc) < 0)
        return QString();
    if (desc.idVendor != quint16(ZD77_VENDOR_ID))
        return QString();
    if (!m_productIds.isEmpty() && !m_productIds.contains(desc.idProduct))
        return QString();
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) < 0 || !handle)
        return QString();
    if (libusb_reset_device(handle) < 0) {
        libusb_close(handle);
        return QString();
    }
    const QString serial = stringDescriptor(handle, desc.iSerialNumber);
    const QString product = stringDescriptor(handle, desc.iProduct);
    const QString id = deviceIdOf(desc.idVendor, desc.idProduct, serial);
    libusb_close(handle);
    return getDeviceKey(product, id);
}

QString KxDeviceManagerLibusb::getDeviceKey(const QString& deviceName, const QString& deviceId)
{
    return DeviceKey::make(deviceName, deviceId);
}

QString KxDeviceManagerLibusb::getDeviceNameByKey(const QString& key)
{
    return DeviceKey::nameOf(key);
}

QString KxDeviceManagerLibusb::getDeviceIdByKey(const QString& key)
{
    return DeviceKey::idOf(key);
}

// Reads the cache: callers hold the instance lock.
QString KxDeviceManagerLibusb::getDeviceNameById(QString deviceId)
{
    return DeviceKey::nameById(m_cache, deviceId);
}

int KxDeviceManagerLibusb::openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag)
{
    Q_UNUSED(flag);
    if (deviceId.split(QLatin1Char(':')).size() != 3)
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] invalid device id");
    if (!core)
        return KxResult::NoDevice;
    libusb_device_handle* handle = openDevice(QString(deviceId));
    if (!handle)
        return KxResult::NoDevice;
    // The core object drives a hidapi handle; a libusb handle cannot be handed
    // to it, so the open ends here as a driver that could not be initialised.
    qCWarning(lcCore).noquote() << QString::asprintf("[SDK] no hid driver for libusb handle %s",
                                                     qPrintable(KxSdk::LogSafe::deviceId(deviceId)));
    libusb_close(handle);
    return KxResult::DriverInitFailed;
}

libusb_device_handle* KxDeviceManagerLibusb::openDevice(QString deviceId)
{
    QMutexLocker l(&m_instanceLock);
    for (auto it = m_cache.constBegin(); it != m_cache.constEnd(); ++it) {
        if (getDeviceIdByKey(it.key()) != deviceId)
            continue;
        libusb_device_handle* handle = nullptr;
        const int r = libusb_open(it.value(), &handle);
        if (r < 0 || !handle) {
            qCWarning(lcCore).noquote() << QString::asprintf("[SDK] failed to open %s %d",
                                                             qPrintable(KxSdk::LogSafe::deviceId(deviceId)), r);
            return nullptr;
        }
        return handle;
    }
    return nullptr;
}

libusb_device_handle* KxDeviceManagerLibusb::openDevice(unsigned short vendorId, unsigned short productId,
                                                        const QString& serial)
{
    if (!m_context)
        return nullptr;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
        return nullptr;
    libusb_device_handle* handle = nullptr;
    for (ssize_t i = 0; i < count && !handle; ++i)
        handle = openDevice(list[i], vendorId, productId, serial);
    libusb_free_device_list(list, 1);
    return handle;
}

libusb_device_handle* KxDeviceManagerLibusb::openDevice(libusb_device* device, unsigned short vendorId,
                                                        unsigned short productId, const QString& serial)
{
    if (!device)
        return nullptr;
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(device, &desc) < 0)
        return nullptr;
    if (desc.idVendor != vendorId || desc.idProduct != productId)
        return nullptr;
    libusb_device_handle* handle = nullptr;
    const int r = libusb_open(device, &handle);
    if (r < 0 || !handle) {
        qCWarning(lcCore).noquote() << QString::asprintf("[SDK] failed to libusb_open %04x %04x %d", vendorId, productId, r);
        return nullptr;
    }
    if (serial.isEmpty())
        return handle;
    int read = 0;
    const QString found = stringDescriptor(handle, desc.iSerialNumber, &read);
    if (read < 0)
        return handle;
    if (found == serial)
        return handle;
    libusb_close(handle);
    return nullptr;
}

void KxDeviceManagerLibusb::closeDevice(KxSdk::KxCore* core)
{
    Q_UNUSED(core);
}

int LIBUSB_CALL KxDeviceManagerLibusb::hotplugCallback(libusb_context* context, libusb_device* device,
                                                       libusb_hotplug_event event, void* userData)
{
    Q_UNUSED(context);
    if (userData)
        static_cast<KxDeviceManagerLibusb*>(userData)->checkHotplugDevice(device, event);
    return 0;
}

void KxDeviceManagerLibusb::checkHotplugDevice(libusb_device* device, libusb_hotplug_event event)
{
    if (!device)
        return;
    QMutexLocker l(&m_instanceLock);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) {
        // Kept referenced while pending: it may leave the bus before it is announced.
        m_pending.append(libusb_ref_device(device));
        m_arrivalTime = QDateTime::currentDateTime();
    } else if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (it.value() != device)
                continue;
            const QString deviceId = getDeviceIdByKey(it.key());
            m_cache.erase(it);
            KxCorePrivate::beginClosingOf(deviceId, std::chrono::steady_clock::now());
            qCInfo(lcCore).noquote() << QString::asprintf("[SDK] Device left(libusb): %s",
                                                          qPrintable(KxSdk::LogSafe::deviceId(deviceId)));
            emit deviceLeft(deviceId);
            break;
        }
    }
}

void KxDeviceManagerLibusb::handleEvent(void* self)
{
    if (!self)
        return;
    auto* manager = static_cast<KxDeviceManagerLibusb*>(self);
    const int r = libusb_handle_events(manager->m_context);
    if (r < 0)
        qCWarning(lcCore).noquote() << QString::asprintf("[SDK] handle event failed %d", r);
}

void KxDeviceManagerLibusb::handleDevice(void* self)
{
    if (!self)
        return;
    static_cast<KxDeviceManagerLibusb*>(self)->deviceArrived();
    OrvClock::sleepMs(kAnnouncePassMs);
}

void KxDeviceManagerLibusb::deviceArrived()
{
    QMutexLocker l(&m_instanceLock);
    if (m_pending.isEmpty() || m_arrivalTime.msecsTo(QDateTime::currentDateTime()) < OrvClock::scaled(kQuietMs))
        return;
    libusb_device* device = m_pending.takeFirst();
    const QString key = getDeviceKey(device);
    if (!key.isEmpty()) {
        const QString name = getDeviceNameByKey(key);
        const QString deviceId = getDeviceIdByKey(key);
        if (!deviceId.isEmpty()) {
            // While it stays on the bus libusb keeps the device; its removal
            // notice takes it out of the cache before it goes.
            m_cache.insert(key, device);
            OrvClock::sleepMs(kSettleMs);
            qCInfo(lcCore).noquote() << QString::asprintf("[SDK] Device arrived(libusb): %s %s", qPrintable(name),
                                                          qPrintable(KxSdk::LogSafe::deviceId(deviceId)));
            emit deviceArrived(name, deviceId);
        }
    }
    libusb_unref_device(device);
}

void KxDeviceManagerLibusb::onDeviceArrived(QString deviceId)
{
    lock();
    QString name;
    for (int attempt = 0; attempt < kEnumerateAttempts; ++attempt) {
        OrvClock::sleepMs(kEnumeratePauseMs);
        QMutexLocker l(&m_instanceLock);
        getDeviceList(m_cache);
        name = getDeviceNameById(deviceId);
        if (!name.isEmpty())
            break;
    }
    unlock();
    if (name.isEmpty())
        return;
    qCInfo(lcCore).noquote() << QString::asprintf("[SDK] Device arrived: %s %s", qPrintable(name),
                                                  qPrintable(KxSdk::LogSafe::deviceId(deviceId)));
    emit deviceArrived(name, deviceId);
}

void KxDeviceManagerLibusb::onDeviceLeft(QString deviceId)
{
    QString name;
    {
        QMutexLocker l(&m_instanceLock);
        name = getDeviceNameById(deviceId);
    }
    if (name.isEmpty())
        return;
    KxCorePrivate::beginClosingOf(deviceId, std::chrono::steady_clock::now());
    lock();
    {
        QMutexLocker l(&m_instanceLock);
        getDeviceList(m_cache);
    }
    unlock();
    qCInfo(lcCore).noquote() << QString::asprintf("[SDK] Device left: %s",
                                                  qPrintable(KxSdk::LogSafe::deviceId(deviceId)));
    emit deviceLeft(deviceId);
}

} // namespace KxSdk
