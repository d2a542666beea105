// Facade forwarding of the serial-number and firmware-upgrade operations.

#include "KxCore.h"

#include "KxCorePrivate.h"

namespace KxSdk {

int KxCore::setPrimarySerialNumber(const QString& serial) { return d->setPrimarySerialNumber(serial); }
int KxCore::getPrimarySerialNumber(QString& serial) const { return d->getPrimarySerialNumber(serial); }
int KxCore::setSecondarySerialNumber(const QString& serial) { return d->setSecondarySerialNumber(serial); }
int KxCore::getSecondarySerialNumber(QString& serial) const { return d->getSecondarySerialNumber(serial); }
int KxCore::saveToFlash() const { return d->saveToFlash(); }

int KxCore::setN9h26UpgradeFile(const QString& path, bool force) { return d->setN9h26UpgradeFile(path, force); }

int KxCore::setNuc100UpgradeFile(const QString& path, bool force)
{
    if (is(MODEL_ZD77G2))
        return -11;
    return d->setNuc100UpgradeFile(path, force);
}

int KxCore::setXmosUpgradeFile(const QString& path, bool force)
{
    if (!is(MODEL_ZD77))
        return -11;
    return d->setXmosUpgradeFile(path, force);
}

int KxCore::setTouchUpgradeFile(const QString& path, bool force) { return d->setTouchUpgradeFile(path, force); }
int KxCore::upgradeFirmware(const FirmwareVersion& version) { return d->upgradeFirmware(version); }
int KxCore::setProjectVersion(const FirmwareVersion& version) { return d->setProjectVersion(version); }

} // namespace KxSdk
