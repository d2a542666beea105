// System sleep and wake, and the permission check at start-up.
//
// Before sleep the device goes back to its defaults, the panel editor stops
// rendering, the services and package runtimes are suspended and the panel
// switches to the dummy hot-key profile; after wake everything resumes, the
// current profile comes back and 12 000 ms later the device is set up again.
// The asleep flag makes both handlers idempotent.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/DeviceInfo.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/HotkeyProfileController.h"
#include "records/AppEventIds.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"

#include "OrvClock.h"
#include "OrvPrivacyAccess.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

QString MainController::getDeviceSN() const
{
    if (!d->serialNumber.isEmpty())
        return d->serialNumber;
    DeviceInfo info;
    d->device->getDeviceInfo(&info);
    // The device's field may carry its terminator: the text ends there.
    const qsizetype end = info.serialNumber.indexOf(QChar(0));
    return end < 0 ? info.serialNumber : info.serialNumber.left(end);
}

void MainController::sendSerialUsageEvent(const QString& name)
{
    const QString serial = getDeviceSN();
    if (serial.isEmpty())
        return;
    const QByteArray digest = QCryptographicHash::hash(serial.toUtf8(), QCryptographicHash::Md5);
    updateGoogleAnalytics(name, {{GaParam::Name, QString::fromLatin1(digest.toHex())}});
}

void MainController::raiseProfileSwitch(const QString& profileId)
{
    QVariantList request(kProfileSwitchEntries);
    request[kProfileSwitchIdEntry] = profileId;
    emit eventDidDispatch(this, EVENT_PROFILE_WIDGET_SWITCH, request);
}

void MainController::notifySystemSleep()
{
    if (d->asleep)
        return;
    sendSerialUsageEvent(GaEvent::SystemSleep);
    qCInfo(lcHub) << "MainController::notifySystemSleep()";
    d->device->restoreInterfaceDefaultSetting();
    if (d->ui)
        d->ui->notifySystemSleep();
    d->serviceInteractor->sleep();
    if (d->pluginSystem)
        d->pluginSystem->systemSleep();
    raiseProfileSwitch(profileController() ? profileController()->queryDummyHotkeyProfileId()
                                   : QString::fromLatin1(HotkeyProfileController::kDummyProfileId));
    d->asleep = true;
    qCDebug(lcHub) << "MainController::notifySystemSleep() end";
}

void MainController::notifySystemWakeUp()
{
    if (!d->asleep)
        return;
    qCDebug(lcHub) << "MainController::notifySystemWakeUp() begin";
    d->asleep = false;
    if (d->pluginSystem)
        d->pluginSystem->systemWakeUp();
    if (d->ui)
        d->ui->notifySystemWakeup();
    OrvClock::singleShot(kWakeUpDelayMs, this, [this] { onSystemWakeUp(); });
    d->serviceInteractor->wakeUp();
    raiseProfileSwitch(profileController() ? profileController()->queryCurrentHotkeyProfileId() : QString());
    qCDebug(lcHub) << "MainController::notifySystemWakeUp() end";
}

void MainController::onSystemWakeUp()
{
    if (d->device->isDeviceConnected())
        eventReceived(this, DEVICE_EVENT_DEVICE_CONNECTED, d->device->getDeviceDataVariantForm());
    else
        showDeviceDisconnected();
    sendSerialUsageEvent(GaEvent::SystemWakeup);
}

UiPopupFactory& MainController::startupPopups()
{
    if (!d->startupPopups)
        d->startupPopups = std::make_unique<UiPopupFactory>();
    return *d->startupPopups;
}

int MainController::showPrivacyDialog(int style)
{
    UiPopupFactory::Request request;
    request.number = style;
    UiPopupFactory& popups = d->ui ? d->ui->popupFactory() : startupPopups();
    std::unique_ptr<QDialog> dialog(popups.make(UiPopupFactory::PrivacyDialog, request));
    if (!dialog) {
        qCWarning(lcHub) << "[MainController] no permission dialog; counted as declined" << style;
        return 0;
    }
    return dialog->exec();
}

int MainController::waitForMicrophone(bool untilGranted)
{
    // Asked again once a second, within a bound: a prompt of the system that
    // is never answered, or a grant that never comes, does not hold start-up.
    const QDeadlineTimer deadline = OrvClock::deadline(kPermissionWaitMs);
    for (;;) {
        const int status = OrvPrivacyAccess::canAccessAudioDevice();
        const bool done =
            untilGranted ? status == OrvPrivacyAccess::Authorized : status != OrvPrivacyAccess::NotDetermined;
        if (done || deadline.hasExpired())
            return status;
        QEventLoop loop;
        QTimer::singleShot(OrvClock::scaled(kPermissionRetryMs), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool MainController::macOSPrivacyCheck()
{
    qCDebug(lcHub) << "macOS driver install status" << d->device->getDriverInstallStatus();

    bool allowed = waitForMicrophone(false) == OrvPrivacyAccess::Authorized;
    qCDebug(lcHub) << (allowed ? "User allowed microphone" : "User doesn't allow microphone");
    if (!allowed) {
        if (showPrivacyDialog(OrvPrivacyAccess::Microphone) != 1)
            return false;
        OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Microphone);
        allowed = waitForMicrophone(true) == OrvPrivacyAccess::Authorized;
        qCDebug(lcHub) << (allowed ? "User allowed microphone" : "User doesn't allow microphone");
        if (!allowed)
            return false;
    }

    if (!OrvPrivacyAccess::isProcessTrusted()) {
        qCDebug(lcHub) << "User doesn't allow accessibility";
        if (showPrivacyDialog(OrvPrivacyAccess::Accessibility) == 1)
            OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Accessibility);
    }
    return true;
}
