#pragma once
// The ZD44's device object (type 2): touch panel, knobs and LEDs; no function
// keys, microphone effects or level meters.

#include "device/KxDeviceInterface.h"

class Zd44DeviceImpl : public KxDeviceInterface
{
public:
    explicit Zd44DeviceImpl(QObject* parent = nullptr);
    ~Zd44DeviceImpl() override;

    bool init(KxSdk::KxCore* core) override;
    void uninit() override;
    // "1.0.2.5 ( 21042918 / 01020304 / 1a / 57 )": project version, N9H26 and
    // MCU numbers, touch version and touch vendor.
    bool getFirmwareVersion(QString& text) const override;
    bool upgradeFirmware(const QString& packagePath, bool withTouch, QString touchVendorId) override;
};
