/*
 * Runs a HID notice source on a thread of its own and turns its notices into arrival and leave
 * signals. start() brings up the thread, then the context object that lives in it, then the
 * source; the destructor undoes this in reverse order. Both hand work to that thread and block
 * until it is done, so neither may be called from it, for instance out of a directly connected
 * slot: the wait would never end.
 */
#include "DeviceHotplug.h"
#include "KxCoreCommon.h"

#include "HidHotplugSource.h"
#include "KxLogSafe.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaObject>

DeviceHotplug::DeviceHotplug(unsigned short vendorId, const QList<unsigned short>& productIds)
    : m_vendorId(vendorId), m_productIds(productIds)
{
    hide();
}

DeviceHotplug::~DeviceHotplug() = default;

DeviceHotplugLinux::DeviceHotplugLinux(unsigned short vendorId, const QList<unsigned short>& productIds)
    : DeviceHotplug(vendorId, productIds)
{
    m_thread.setObjectName(QStringLiteral("hot-plug watcher"));
}

void DeviceHotplugLinux::start()
{
    // A context means the watcher is already running, so a second call does nothing.
    if (m_context)
        return;
    QList<quint16> ids;
    for (unsigned short p : std::as_const(m_productIds))
        ids.append(p);
    const unsigned short vendorId = m_vendorId;
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [this, vendorId, ids] {
            m_source = OrvPlatform::HidHotplugSource::create(
                vendorId, ids, [this](const OrvPlatform::HidHotplugNotice& n) { onNotice(n); });
        },
        Qt::BlockingQueuedConnection);
    // The source reports the controllers already present through the
    // thread's queue: once this returns, their notices are given.
    QMetaObject::invokeMethod(m_context, [] {}, Qt::BlockingQueuedConnection);
}

DeviceHotplugLinux::~DeviceHotplugLinux()
{
    // Without a context the thread was never started, and a blocking call would have no event loop
    // to serve it.
    if (!m_context)
        return;
    // No notice comes once the source is gone.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_source.reset();
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_context = nullptr;
    m_thread.quit();
    // Its event loop ends at once; past the bound it says so and waits on,
    // since a running thread cannot be deleted.
    if (!m_thread.wait(QDeadlineTimer(kStopWaitMs))) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] hot-plug watcher still running after %1 ms").arg(kStopWaitMs);
        m_thread.wait();
    }
}

void DeviceHotplugLinux::getDeviceId(unsigned short vendorId, unsigned short productId, const QString& serial,
                                     QString& deviceId)
{
    // The serial goes in last, so a percent sign in it is not taken for a placeholder. Vendor
    // 0x2e, product 0x1a and serial ab12 give "002e:001a:ab12".
    deviceId = QStringLiteral("%1:%2:%3")
                   .arg(vendorId, 4, 16, QLatin1Char('0'))
                   .arg(productId, 4, 16, QLatin1Char('0'))
                   .arg(serial);
}

void DeviceHotplugLinux::onNotice(const OrvPlatform::HidHotplugNotice& n)
{
    QString id;
    getDeviceId(n.vendorId, n.productId, n.serial, id);
    if (n.arrived) {
        qCInfo(lcCore).noquote()
            << QStringLiteral("[SDK] Device arrived(hotplug): %1").arg(KxSdk::LogSafe::deviceId(id));
        // Sent in upper case, "002E:001A:AB12" for the example above, the form DeviceKey builds
        // and compares exactly.
        emit deviceArrived(id.toUpper());
    } else {
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] Device left(hotplug): %1").arg(KxSdk::LogSafe::deviceId(id));
        emit deviceLeft(id.toUpper());
    }
}
