// Firmware and driver upgrade at the hub: the decision taken at every
// connection, the firmware burn of event 801, and the pages of a running
// update. Everything runs on the GUI thread.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/DeviceInfo.h"
#include "base/DeviceInfoStatic.h"
#include "base/KxDeviceTestSetting.h"
#include "base/OrvArchive.h"
#include "device/DeviceController.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "OrvPaths.h"
#include "OrvSystemTools.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// "ZD44" for the ZD44, "ZD77" for every other type.
QString modelTag(KxDeviceType type)
{
    return type == DEVICE_ZD44 ? QStringLiteral("ZD44") : QStringLiteral("ZD77");
}

// Removes a staged file or an unpack folder of an earlier update. Only paths
// inside the application's working folders are ever deleted.
bool removeLeftover(const QString& path)
{
    return OrvArchive::removeInsideWorkingFolders(path);
}

} // namespace

DeviceInfo& MainController::deviceInfo()
{
    return d->deviceInfo;
}

bool MainController::isHardwareNeedUpgrade()
{
    const KxDeviceType type = d->device ? d->device->getDeviceType() : DEVICE_NONE;
    qCInfo(lcHub).noquote() << "[MainController][isHardwareNeedUpgrade][deviceType]" << int(type);
    const QString folder = QCoreApplication::applicationDirPath();

    if (type == DEVICE_ZD44) {
        if (KxDeviceTestSetting::passFirmwareVersionCheck(folder))
            return false;
        if (DeviceInfoStatic::ZD44NeedUpgradeFW(&d->deviceInfo)) {
            raiseEvent(EVENT_BURN_FW, QVariant(int(0)));
            return true;
        }
        return false;
    }

    const bool pass = KxDeviceTestSetting::passFirmwareVersionCheck(folder);
    if (pass)
        qCInfo(lcHub).noquote() << "[MainController][isHardwareNeedUpgrade][pass firmware check]";
    // Evaluated whatever the marker says: it sets the touch-update flag.
    const bool needFirmware = DeviceInfoStatic::ZD77NeedUpgradeFW(&d->deviceInfo);
    if (!pass && needFirmware) {
        raiseEvent(EVENT_BURN_FW, QVariant(int(0)));
        return true;
    }

    // Off macOS the kernel's USB audio driver serves the controller and there
    // is no driver package: the driver counts as current.
    if (OrvSystemTools::macOSVersion().isNull()) {
        qCInfo(lcHub).noquote() << "[MainController][isHardwareNeedUpgrade][system audio driver]";
        return false;
    }
    if (!DeviceInfoStatic::ZD77NeedUpgradeDriver(&d->deviceInfo))
        return false;
    if (KxDeviceTestSetting::passDriverVersionCheck(folder)) {
        qCInfo(lcHub).noquote() << "[MainController][isHardwareNeedUpgrade][pass driver check]";
        return false;
    }
    if (d->device)
        d->device->installDriver(folder);
    showUpgradeDriver();
    return true;
}

void MainController::burnFW()
{
    if (!d->device || !d->device->hasDeviceInterface())
        return;
    showUpgradeFirmware();
    updateFwProgress(0);

    const QString data = OrvPaths::path(OrvPaths::Data);
    const QString resources = OrvPaths::path(OrvPaths::Resources);
    const QString legacyImage = data + QStringLiteral("/VantorFW.bin");
    const QString legacyFolder = data + QStringLiteral("/VantorFW");

    const KxDeviceType type = d->device->getDeviceType();
    QString source;
    QString target;
    QString leftover;
    if (type == DEVICE_ZD77 || type == DEVICE_ZD44) {
        const QString name = modelTag(type) + QStringLiteral("FW");
        source = resources + QLatin1Char('/') + name + QStringLiteral(".bin");
        target = data + QLatin1Char('/') + name + QStringLiteral(".bin");
        leftover = data + QLatin1Char('/') + name;
    }
    qCDebug(lcHub).noquote() << "[KxDeviceInterface][CopyBinTo]" << source << target;

    if (!target.isEmpty() && QFileInfo(target).exists() && !removeLeftover(target))
        qCCritical(lcHub).noquote() << "[MainController][FailedToRemoveFile]" << target;
    if (!leftover.isEmpty() && QFileInfo(leftover).isDir() && !removeLeftover(leftover))
        qCCritical(lcHub).noquote() << "[MainController][FailedToRemoveFile]" << leftover;
    if (OrvPaths::ensure(OrvPaths::Data).isEmpty())
        qCCritical(lcHub).noquote() << "[MainController][FailedToCreateFolder]" << data;

    const bool copied = !source.isEmpty() && QFile::copy(source, target);
    if (!copied)
        qCDebug(lcHub).noquote() << "[MainController][FailedToCopyZD77FW]" << source << target;

    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        qCCritical(lcHub).noquote() << "void MainController::burnFW()" << QStringLiteral("Miss the fw: ") + target;
        return;
    }
    if (type != DEVICE_ZD44) {
        if (QFileInfo(legacyImage).exists() && !removeLeftover(legacyImage))
            qCCritical(lcHub).noquote() << "[MainController][FailedToRemoveFile]" << legacyImage;
        if (QFileInfo(legacyFolder).isDir() && !removeLeftover(legacyFolder))
            qCCritical(lcHub).noquote() << "[MainController][FailedToRemoveFile]" << legacyFolder;
    }
    d->device->setFwUpdateLeds();
    d->device->upgradeFirmware(this, target, d->deviceInfo.touchUpdate, d->deviceInfo.touchVid);
    d->deviceInfo.touchUpdate = false;
}

void MainController::onProgressChanged(int percent)
{
    updateFwProgress(percent);
    if (percent == 100)
        showUpgradeFirmwareSwitchPower();
    else if (percent == 95)
        showUpgradeFirmwareDone();
}

void MainController::onUpgradeFailed(int code)
{
    const QString tag = modelTag(d->device ? d->device->getDeviceType() : DEVICE_NONE);
    const QString value = QStringLiteral("%1(%2)").arg(tag).arg(code);
    qCDebug(lcHub).noquote() << "void MainController::onUpgradeFailed(int)"
                             << "[GA][DeviceType][Error Code]" << tag << code;
    updateGoogleAnalytics(GaEvent::FwUpdateFail, {{GaParam::Result, value}});
    showUpgradeFirmwareFail();
}

void MainController::showUpgradeFirmware()
{
    if (d->ui)
        d->ui->showWidgetById(MainWindow::PAGE_FIRMWARE_UPDATING, QVariant());
}

void MainController::showUpgradeFirmwareDone()
{
    if (d->ui)
        d->ui->showWidgetById(MainWindow::PAGE_FIRMWARE_UPDATED, QVariant());
}

void MainController::showUpgradeFirmwareFail()
{
    if (!d->ui)
        return;
    d->ui->setFirmwareInfoStackPage(AudioMixer::FIRMWARE_UPGRADE_FAILED);
    d->ui->showWidgetById(MainWindow::PAGE_FIRMWARE_INFO, QVariant());
}

void MainController::showUpgradeFirmwareSwitchPower()
{
    if (!d->ui)
        return;
    d->ui->setFirmwareInfoStackPage(AudioMixer::FIRMWARE_UPGRADE_RESTART);
    d->ui->showWidgetById(MainWindow::PAGE_FIRMWARE_INFO, QVariant());
}

void MainController::updateFwProgress(int percent)
{
    if (d->ui)
        d->ui->updateFwProgress(percent);
}

void MainController::showUpgradeDriver()
{
    if (d->ui)
        d->ui->showWidgetById(MainWindow::PAGE_DRIVER_RESTART, QVariant());
}

void MainController::showNoInternetInfo()
{
    if (!d->ui)
        return;
    d->ui->showWidgetById(MainWindow::PAGE_VANTOR_INFO, QVariant());
    d->ui->setVantorInfoStackPage(AudioMixer::VANTOR_INFO_NO_INTERNET);
}
