#pragma once
// Hot-plug watcher: turns raw HID notices into device ids. A hidden widget that
// lives in the GUI thread; one notice per HID interface of a controller.

#include "KxTypes.h"

#include <QtCore/QList>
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

    static void getDeviceId(unsigned short vendorId, unsigned short productId, const QString& serial,
                            QString& deviceId);

private:
    void onNotice(const OrvPlatform::HidHotplugNotice& notice);

    std::unique_ptr<OrvPlatform::HidHotplugSource> m_source;
};
