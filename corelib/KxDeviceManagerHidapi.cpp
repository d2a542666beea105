#include "KxDeviceManagerHidapi.h"
#include "KxCoreCommon.h"

#include "DeviceKey.h"

#include "DeviceHotplug.h"
#include "KxCore.h"
#include "KxCorePrivate.h"
#include "OrvClock.h"
#include "Thread.h"
#include "KxLogSafe.h"

#include <hidapi.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDebug>
#include <QtCore/QThread>

#include <algorithm>

namespace KxSdk {

QMutex KxDeviceManagerHidapi::m_managerMutex;

namespace {
using DeviceKey::deviceIdOf;

// Pauses of the hand-off threads: after each handled notice, and between the
// enumerations that wait for a new device to show. On the scaled clock, so
// that tests can shrink them. An idle thread sleeps until a notice comes, at
// most kNoticeWaitMs at a time.
constexpr qint64 kNoticeWaitMs = 10000;
constexpr qint64 kAfterNoticeMs = 100;
constexpr qint64 kEnumeratePauseMs = 20;
constexpr int kEnumerateAttempts = 11;
} // namespace

QString KxDeviceManagerHidapi::takeNotice(bool arrived, std::chrono::steady_clock::time_point* noticedAt)
{
    QMutexLocker l(&m_noticeLock);
    if (m_notices.isEmpty() || m_notices.first().arrived != arrived)
        return QString();
    // The other thread's kind may be at the head now.
    m_noticesChanged.wakeAll();
    const Notice notice = m_notices.takeFirst();
    if (arrived)
        m_handlingArrival = true;
    if (noticedAt)
        *noticedAt = notice.noticedAt;
    return notice.deviceId;
}

void KxDeviceManagerHidapi::waitForNotice(bool arrived, const Thread* thread)
{
    QMutexLocker l(&m_noticeLock);
    const QDeadlineTimer deadline(kNoticeWaitMs);
    while ((m_notices.isEmpty() || m_notices.first().arrived != arrived) && !thread->isStopping()
           && !deadline.hasExpired())
        m_noticesChanged.wait(&m_noticeLock, deadline);
}

bool KxDeviceManagerHidapi::arrivalsPending(quint64 delivered)
{
    {
        QMutexLocker l(&m_noticeLock);
        if (m_handlingArrival
            || std::any_of(m_notices.cbegin(), m_notices.cend(), [](const Notice& n) { return n.arrived; }))
            return true;
    }
    // Read after the handling flag, which is cleared after the count grew.
    return m_arrivalsEmitted.load() != delivered;
}

bool KxDeviceManagerHidapi::leaveNoticed(const QString& deviceId)
{
    QMutexLocker l(&m_noticeLock);
    return std::any_of(m_notices.cbegin(), m_notices.cend(),
                       [&](const Notice& n) { return !n.arrived && n.deviceId == deviceId; });
}

void KxDeviceManagerHidapi::noticesChanged()
{
    QMutexLocker l(&m_noticeLock);
    m_noticesChanged.wakeAll();
}

KxDeviceManagerHidapi::KxDeviceManagerHidapi()
{
    m_arrivalThread = new Thread;
    m_removalThread = new Thread;

    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] hidapi init");
    const int r = hid_init();
    if (r < 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to init usb %1").arg(r);
        return;
    }
    m_initialised = true;
    m_productIds << ZdProtocol::Pid::Zd77 << ZdProtocol::Pid::Zd77L << ZdProtocol::Pid::Zd77G2;

    m_arrivalThread->setCallback(&KxDeviceManagerHidapi::deviceArrivedCallback, this);
    m_removalThread->setCallback(&KxDeviceManagerHidapi::deviceLeftCallback, this);
}

void KxDeviceManagerHidapi::start()
{
    // Once, after the owner has connected its receivers: an arrival handled
    // before that would be counted as announced and never delivered, and
    // arrivalsPending() would stay true for good.
    if (!m_initialised || m_watcher)
        return;
    m_arrivalThread->start(QThread::InheritPriority);
    m_removalThread->start(QThread::InheritPriority);

    auto* watcher = new DeviceHotplugLinux(quint16(ZD77_VENDOR_ID), m_productIds);
    m_watcher = watcher;
    // On the watcher's thread: the slots only queue the id for the hand-off
    // threads, under the notice lock.
    connect(m_watcher, &DeviceHotplug::deviceArrived, this, &KxDeviceManagerHidapi::onDeviceArrived,
            Qt::DirectConnection);
    connect(m_watcher, &DeviceHotplug::deviceLeft, this, &KxDeviceManagerHidapi::onDeviceLeft, Qt::DirectConnection);
    watcher->start();
}

KxDeviceManagerHidapi::~KxDeviceManagerHidapi()
{
    delete m_watcher;
    m_watcher = nullptr;
    for (Thread* t : {m_arrivalThread, m_removalThread})
        t->stop();
    noticesChanged();
    for (Thread* t : {m_arrivalThread, m_removalThread}) {
        t->stopAndJoin();
        delete t;
    }
    m_arrivalThread = m_removalThread = nullptr;
    {
        QMutexLocker l(&m_handlingLock);
        m_cache.clear();
        if (m_enumeration)
            hid_free_enumeration(m_enumeration);
        m_enumeration = nullptr;
    }
    if (m_initialised)
        hid_exit();
}

void KxDeviceManagerHidapi::lock()
{
    m_managerMutex.lock();
}

void KxDeviceManagerHidapi::unlock()
{
    m_managerMutex.unlock();
}

int KxDeviceManagerHidapi::getDeviceList(QMap<QString, QString>& devices)
{
    QMutexLocker l(&m_handlingLock);
    for (auto it = m_cache.constBegin(); it != m_cache.constEnd(); ++it) {
        const QString name = getDeviceNameByKey(it.key());
        if (!name.isEmpty())
            devices[getDeviceIdByKey(it.key())] = name;
    }
    return 0;
}

int KxDeviceManagerHidapi::getDeviceList(QMap<QString, hid_device_info*>& cache)
{
    if (m_enumeration) {
        // The cache points into the enumeration: drop both together.
        cache.clear();
        hid_free_enumeration(m_enumeration);
        m_enumeration = nullptr;
    }
    m_enumeration = hid_enumerate(quint16(ZD77_VENDOR_ID), 0);
    cache.clear();
    for (hid_device_info* info = m_enumeration; info; info = info->next) {
        const QString key = getDeviceKey(info);
        if (key.isEmpty() || cache.contains(key))
            continue;
        cache.insert(key, info);
    }
    return 0;
}

QString KxDeviceManagerHidapi::getDeviceKey(hid_device_info* info)
{
    if (!info)
        return QString();
    qCDebug(lcCore).noquote() << QString::asprintf("[SDK] VendorID: 0x%04x, ProductID: 0x%04x, UsagePage: 0x%04x, Usage: %d",
                                            info->vendor_id, info->product_id, info->usage_page, info->usage);
    if (info->vendor_id != quint16(ZD77_VENDOR_ID))
        return QString();
    if (!m_productIds.isEmpty() && !m_productIds.contains(info->product_id))
        return QString();
    const QString serial = info->serial_number ? QString::fromWCharArray(info->serial_number) : QString();
    const QString product = info->product_string ? QString::fromWCharArray(info->product_string) : QString();
    return getDeviceKey(product, deviceIdOf(info->vendor_id, info->product_id, serial));
}

QString KxDeviceManagerHidapi::getDeviceKey(const QString& deviceName, const QString& deviceId)
{
    return DeviceKey::make(deviceName, deviceId);
}

QString KxDeviceManagerHidapi::getDeviceNameByKey(const QString& key)
{
    return DeviceKey::nameOf(key);
}

QString KxDeviceManagerHidapi::getDeviceIdByKey(const QString& key)
{
    return DeviceKey::idOf(key);
}

QString KxDeviceManagerHidapi::getDeviceNameById(QString deviceId)
{
    return DeviceKey::nameById(m_cache, deviceId);
}

hid_device_* KxDeviceManagerHidapi::openDevice(QString deviceId)
{
    QMutexLocker l(&m_handlingLock);
    for (auto it = m_cache.constBegin(); it != m_cache.constEnd(); ++it) {
        if (getDeviceIdByKey(it.key()) != deviceId)
            continue;
        hid_device* handle = hid_open_path(it.value()->path);
        if (!handle)
            qCWarning(lcCore).noquote()
                << QStringLiteral("[SDK] failed to open %1").arg(KxSdk::LogSafe::deviceId(deviceId));
        return handle;
    }
    return nullptr;
}

int KxDeviceManagerHidapi::openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag)
{
    if (deviceId.split(QLatin1Char(':')).size() != 3)
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] invalid device id");
    if (!core)
        return KxResult::NoDevice;
    hid_device* handle = openDevice(QString(deviceId));
    if (!handle)
        return KxResult::NoDevice;
    return core->init(deviceId, handle, flag);
}

void KxDeviceManagerHidapi::closeDevice(KxSdk::KxCore* core)
{
    Q_UNUSED(core);
}

void KxDeviceManagerHidapi::onDeviceArrived(QString deviceId)
{
    QMutexLocker l(&m_noticeLock);
    m_notices.append(Notice{true, deviceId, std::chrono::steady_clock::now()});
    m_noticesChanged.wakeAll();
}

void KxDeviceManagerHidapi::onDeviceLeft(QString deviceId)
{
    QMutexLocker l(&m_noticeLock);
    m_notices.append(Notice{false, deviceId, std::chrono::steady_clock::now()});
    m_noticesChanged.wakeAll();
}

void KxDeviceManagerHidapi::deviceArrivedCallback(void* self)
{
    if (self)
        static_cast<KxDeviceManagerHidapi*>(self)->deviceArrivedHandler();
}

void KxDeviceManagerHidapi::deviceLeftCallback(void* self)
{
    if (self)
        static_cast<KxDeviceManagerHidapi*>(self)->deviceLeftHandler();
}

void KxDeviceManagerHidapi::deviceArrivedHandler()
{
    // Taken under the handling lock, so that the other thread cannot take
    // and report a later notice first.
    m_handlingLock.lock();
    const QString deviceId = takeNotice(true);
    if (deviceId.isNull()) {
        m_handlingLock.unlock();
        waitForNotice(true, m_arrivalThread);
        return;
    }

    lock();
    QString name;
    int misses = 0;
    for (int attempt = 0; attempt < kEnumerateAttempts; ++attempt) {
        // A controller whose leave is noticed already is not waited for (it
        // would hold its own leave up): one look at the bus tells. Nor is
        // one while the manager ends.
        if (attempt > 0 && (leaveNoticed(deviceId) || m_arrivalThread->isStopping()))
            break;
        m_arrivalThread->sleepUnlessStopped(OrvClock::scaled(kEnumeratePauseMs));
        getDeviceList(m_cache);
        name = getDeviceNameById(deviceId);
        if (!name.isEmpty())
            break;
        ++misses;
    }
    unlock();
    if (name.isEmpty()) {
        {
            QMutexLocker l(&m_noticeLock);
            m_handlingArrival = false;
        }
        m_handlingLock.unlock();
        return;
    }
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] Device takes %1ms to be ready").arg(kEnumeratePauseMs * misses);
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] Device arrived: %1 %2").arg(name, LogSafe::deviceId(deviceId));
    m_announced.insert(deviceId);
    ++m_arrivalsEmitted;
    emit deviceArrived(name, deviceId);
    {
        QMutexLocker l(&m_noticeLock);
        m_handlingArrival = false;
    }
    m_handlingLock.unlock();
    m_arrivalThread->sleepUnlessStopped(OrvClock::scaled(kAfterNoticeMs));
}

void KxDeviceManagerHidapi::deviceLeftHandler()
{
    m_handlingLock.lock();
    std::chrono::steady_clock::time_point noticedAt;
    const QString deviceId = takeNotice(false, &noticedAt);
    if (deviceId.isNull()) {
        m_handlingLock.unlock();
        waitForNotice(false, m_removalThread);
        return;
    }

    // Known from the cache as it stands, before the refresh (the controller
    // is gone from the bus already), or announced and not yet left.
    const QString name = getDeviceNameById(deviceId);
    if (name.isEmpty() && !m_announced.contains(deviceId)) {
        m_handlingLock.unlock();
        return;
    }
    m_announced.remove(deviceId);
    // Nothing more goes to the controller: a thread waiting for one of its
    // commands (the application's main thread inside a connection's set-up)
    // is released at once, before the refresh below waits for a panel
    // frame's burst and before the application hears of the leave. A core
    // opened after the leave came is the controller's again (plugged back
    // in meanwhile): it stays.
    KxCorePrivate::beginClosingOf(deviceId, noticedAt);
    lock();
    getDeviceList(m_cache);
    unlock();
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] Device left: %1").arg(KxSdk::LogSafe::deviceId(deviceId));
    emit deviceLeft(deviceId);
    m_handlingLock.unlock();
    m_removalThread->sleepUnlessStopped(OrvClock::scaled(kAfterNoticeMs));
}

} // namespace KxSdk
