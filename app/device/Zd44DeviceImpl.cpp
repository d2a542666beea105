/*
 * Builds and tears down the ZD44's parts on top of the shared device base. init creates the LED
 * part here, leaves the other parts to the base's common steps and connects the core last. uninit
 * undoes that, and also runs from the destructor and when a part fails to initialise.
 */
#include "device/Zd44DeviceImpl.h"

#include "device/KxLedInterface.h"

#include <utility>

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
    static const char* const context = "virtual bool Zd44DeviceImpl::init(KxSdk::KxCore *)";
    // Parts left by an earlier init that was not undone would keep their
    // connections and raise every event twice.
    if (m_pHotKeyWidgetInterface || m_pKnobInterface || m_pLedInterface || m_pTaskThread)
        uninit();
    if (core)
        m_pLedInterface = new Zd44LedInterface(core, this);
    if (!createCommonParts(core, DEVICE_ZD44, context))
        return false;
    if (!initCommonParts(context) || !initLedPart(context)) {
        uninit();
        return false;
    }
    connectCore();
    return true;
}

void Zd44DeviceImpl::uninit()
{
    // exchange empties the member before the delete runs, so a second uninit, such as the
    // destructor's after a failed init, deletes null, which does nothing.
    delete std::exchange(m_pLedInterface, nullptr);
    deleteCommonParts();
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
