#pragma once
// Hot-plug watcher: turns raw HID notices into device ids. A hidden widget that
// lives in the GUI thread; one notice per HID interface of a controller.
//
// The notices themselves are taken on a thread of the watcher's own, not in
// the GUI thread's event loop, and its two signals are emitted there: a busy
// GUI thread (a connection's set-up) never holds back a controller's leave
// or arrival. The hidapi back end connects them directly to slots that any
// thread may call (they queue the id for its hand-off threads); a receiver
// connected otherwise gets them queued in its own thread.

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>
#include <memory>

namespace OrvPlatform {
class HidHotplugSource;
struct HidHotplugNotice;
}

class ZD77CORE_EXPORT DeviceHotplug : public QWidget
{
    Q_OBJECT
public:
    DeviceHotplug(unsigned short vendorId, const QList<unsigned short>& productIds);
    ~DeviceHotplug() override;

    unsigned short vendorId() const { return m_vendorId; }
    QList<unsigned short> productIds() const { return m_productIds; }

signals:
    void deviceArrived(QString deviceId);
    void deviceLeft(QString deviceId);

protected:
    unsigned short m_vendorId;
    QList<unsigned short> m_productIds;
};

// Watcher over the platform's HID hot-plug source.
class ZD77CORE_EXPORT DeviceHotplugLinux : public DeviceHotplug
{
    Q_OBJECT
public:
    DeviceHotplugLinux(unsigned short vendorId, const QList<unsigned short>& productIds);
    ~DeviceHotplugLinux() override;

    // Starts taking notices, on the watcher's thread: the controllers present
    // now are reported first. Called once the receivers are connected (the
    // first notices come at once).
    void start();

    static void getDeviceId(unsigned short vendorId, unsigned short productId, const QString& serial,
                            QString& deviceId);

private:
    // How long the end waits for the watcher's thread before it says so.
    static constexpr int kStopWaitMs = 30000;

    void onNotice(const OrvPlatform::HidHotplugNotice& notice);

    // The thread the notices come on; the context lives in it, and the
    // source is made and destroyed there (its notifiers belong to it).
    QThread m_thread;
    QObject* m_context = nullptr;
    std::unique_ptr<OrvPlatform::HidHotplugSource> m_source;
};
