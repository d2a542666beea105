// Facade forwarding of the serial-number and firmware-upgrade operations.

#include "KxCore.h"

#include "KxCommandEngine.h"
#include "KxCorePrivate.h"
#include "KxFrameSender.h"
#include "KxDeviceControl.h"
#include "KxFirmwareUpdater.h"

namespace KxSdk {

int KxCore::setPrimarySerialNumber(const QString& serial) { return d->device().setPrimarySerialNumber(serial); }
int KxCore::getPrimarySerialNumber(QString& serial) const { return d->device().getPrimarySerialNumber(serial); }
int KxCore::setSecondarySerialNumber(const QString& serial) { return d->device().setSecondarySerialNumber(serial); }
int KxCore::getSecondarySerialNumber(QString& serial) const { return d->device().getSecondarySerialNumber(serial); }
int KxCore::saveToFlash() const { return d->device().saveToFlash(); }

bool KxCore::hasPendingOutput() const { return d->engine().msUntilDue() >= 0 || d->frames().hasQueuedFrames(); }

int KxCore::beginClosing() { return d->beginClosing(); }

bool KxCore::isClosing() const { return d->engine().isClosing(); }

bool KxCore::hasLeft() const { return d->hasLeft(); }

int KxCore::beginClosingAll() { return KxCorePrivate::beginClosingAll(); }

int KxCore::setN9h26UpgradeFile(const QString& path, bool force) { return d->firmware().setN9h26UpgradeFile(path, force); }

int KxCore::setNuc100UpgradeFile(const QString& path, bool force)
{
    if (is(MODEL_ZD77G2))
        return KxResult::Unsupported;
    return d->firmware().setNuc100UpgradeFile(path, force);
}

int KxCore::setXmosUpgradeFile(const QString& path, bool force)
{
    if (!is(MODEL_ZD77))
        return KxResult::Unsupported;
    return d->firmware().setXmosUpgradeFile(path, force);
}

int KxCore::setTouchUpgradeFile(const QString& path, bool force) { return d->firmware().setTouchUpgradeFile(path, force); }
int KxCore::upgradeFirmware(const FirmwareVersion& version) { return d->firmware().upgradeFirmware(version); }
int KxCore::setProjectVersion(const FirmwareVersion& version) { return d->firmware().setProjectVersion(version); }

} // namespace KxSdk
