#include "device/Zd44DeviceImpl.h"

namespace {
const KxDeviceInterface::UpgradePlan kUpgradePlan = {
    "virtual bool Zd44DeviceImpl::upgradeFirmware(const QString &, bool, QString)", "upgradeZD44Firmware_", false};
} // namespace

Zd44DeviceImpl::Zd44DeviceImpl(QObject* parent) : KxDeviceInterface(DEVICE_ZD44, parent) {}

Zd44DeviceImpl::~Zd44DeviceImpl()
{
    uninit();
}

bool Zd44DeviceImpl::init(KxSdk::KxCore* core)
{
    return initCommon(core, "virtual bool Zd44DeviceImpl::init(KxSdk::KxCore *)");
}

void Zd44DeviceImpl::uninit()
{
    uninitCommon();
}

bool Zd44DeviceImpl::getFirmwareVersion(QString& text) const
{
    return firmwareDisplayText(text, false, "virtual bool Zd44DeviceImpl::getFirmwareVersion(QString &) const");
}

bool Zd44DeviceImpl::upgradeFirmware(const QString& packagePath, bool withTouch, QString touchVendorId)
{
    return runFirmwareUpgrade(kUpgradePlan, packagePath, withTouch, touchVendorId);
}
