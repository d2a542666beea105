// The pop-up windows and hints of the UI facade: which window, when it is made
// and released, what it is told and what the facade does with the answer.

#include "ui/UiController.h"

#include "ui/UiControllerImpl.h"
#include "ui/shell/DialogPackageInstalledHint.h"
#include "ui/shell/OrvMessageDialog.h"

#include "records/AppEventIds.h"

#include <QtCore/QJsonObject>

namespace {

// Runs a one-answer dialog and deletes it afterwards (also when it deleted
// itself while it ran).
int execOnce(QDialog* dialog)
{
    QPointer<QDialog> guard = dialog;
    const int result = dialog->exec();
    delete guard.data();
    return result;
}

} // namespace

// --- Package installation --------------------------------------------------

bool UiController::initInstallWindow()
{
    if (d->installWindow)
        return true;
    if (!d->make(d->installWindow, UiPopupFactory::PackageInstallWindow))
        return false;
    // Its events reach the hub as they are, with the window as sender.
    QObject* window = d->installWindow.widget;
    if (window->metaObject()->indexOfSignal("eventDidDispatch(QObject*,int,QVariant)") >= 0)
        connect(window, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                SIGNAL(eventDidDispatch(QObject*, int, QVariant)), Qt::UniqueConnection);
    return true;
}

void UiController::showPackageInstallWindow(const QString& packageId, const QString& title, bool isUpdate)
{
    if (!initInstallWindow())
        return;
    d->installWindow->updatePackageIdAndName(packageId, title);
    d->installWindow->isDoingUpdate(isUpdate);
    d->installWindow->setupInstallState(0);
    bringToFront(d->installWindow.widget);
}

void UiController::updatePackageInstallWindowIdAndTitle(const QString& packageId, const QString& title)
{
    if (initInstallWindow())
        d->installWindow->updatePackageIdAndName(packageId, title);
}

void UiController::updatePackageInstallWindowProgress(int percent)
{
    if (initInstallWindow() && percent >= 90)
        d->installWindow->setupInstallState(1);
}

void UiController::updatePackageInstallWindowFullInstallationCount(int count)
{
    if (initInstallWindow())
        d->installWindow->updateFullInstallationCount(count);
}

void UiController::updatePackageInstallWindowFullInstallationProgress()
{
    if (initInstallWindow())
        d->installWindow->updateFullInstallationProgress();
}

void UiController::hidePackageInstallWindow()
{
    if (!d->installWindow)
        return;
    d->installWindow.widget->close();
    d->installWindow.release();
}

void UiController::showPackageInstalledHint()
{
    if (!d->installedHint)
        d->installedHint = new DialogPackageInstalledHint(nullptr);
    bringToFront(d->installedHint);
}

void UiController::hidePackageInstalledHint()
{
    if (d->installedHint)
        d->installedHint->close();
}

void UiController::showAutoInstallListWindow(const QString& profileName, const QList<QString>& packages)
{
    if (!d->autoInstall) {
        if (!d->make(d->autoInstall, UiPopupFactory::AutoInstallHint))
            return;
        connect(static_cast<QDialog*>(d->autoInstall.widget.data()), &QDialog::finished, this,
                &UiController::onAutoInstallFinished);
    }
    d->autoInstall->recoverNoAsk();
    d->autoInstall->setProfileName(profileName);
    d->autoInstall->setInstallableList(packages);
    bringToFront(d->autoInstall.widget);
}

void UiController::hideAutoInstallListWindow()
{
    if (d->autoInstall)
        d->autoInstall.widget->close();
}

void UiController::onAutoInstallFinished(int result)
{
    QJsonObject answer{{QStringLiteral("DialogFinishCode"), result},
                       {QStringLiteral("SelectNoAskAndAutoInstall"), false},
                       {QStringLiteral("SelectNoAskAndNotAutoInstall"), false}};
    if (d->autoInstall) {
        if (result == QDialog::Accepted) {
            answer[QStringLiteral("SelectNoAskAndAutoInstall")] = d->autoInstall->isSelectNoAskAndAutoInstall();
            answer[QStringLiteral("SelectNoAskAndNotAutoInstall")] = d->autoInstall->isSelectNoAskAndNotAutoInstall();
        } else {
            d->autoInstall->recoverNoAsk();
        }
    }
    emit eventDidDispatch(this, AppEvent::EVENT_AUTO_INSTALL_DIALOG_RESULT, QVariant::fromValue(answer));
}

// --- Profile import and switch ---------------------------------------------

void UiController::showProfileImportingWindow()
{
    if (!d->importWindow) {
        if (!d->make(d->importWindow, UiPopupFactory::ProfileImportWindow))
            return;
        connect(static_cast<QDialog*>(d->importWindow.widget.data()), &QDialog::finished, this,
                &UiController::onImportFinished);
    }
    d->importWindow->setupImporting();
    bringToFront(d->importWindow.widget);
}

void UiController::showProfileImportEndWindow(bool success, const QJsonObject& result)
{
    if (!d->importWindow) {
        qCCritical(lcUi).noquote() << "[UiController][showProfileWindowImportEnd][window is null, function end]";
        return;
    }
    if (success) {
        const QString type = result.value(QStringLiteral("type")).toString();
        const QString profileId = result.value(QStringLiteral("profileId")).toString();
        IProfileImportWindow::ProfileCategory category = IProfileImportWindow::CategoryNone;
        if (type == QLatin1String("dsp"))
            category = IProfileImportWindow::CategoryDsp;
        else if (type == QLatin1String("mixer"))
            category = IProfileImportWindow::CategoryMixer;
        else if (type == QLatin1String("hotkey"))
            category = IProfileImportWindow::CategoryHotkey;
        d->importWindow->updateCategoryProfileId(category, profileId);
    }
    d->importWindow->setupImportEnd(success);
    bringToFront(d->importWindow.widget);
}

void UiController::hideProfileImportingWindow()
{
    if (!d->importWindow) {
        qCCritical(lcUi).noquote() << "[UiController][hideProfileImportingWindow][window is null, function end]";
        return;
    }
    d->importWindow.widget->hide();
    d->importWindow.release();
}

void UiController::onImportFinished(int result)
{
    qCInfo(lcUi).noquote() << "[UiController][showProfileWindowImporting]" << result;
    if (result != QDialog::Accepted || !d->importWindow)
        return;
    if (!d->importWindow->isShowingImportSuccess()) {
        // The failure page's button leads to the Feedback page of the settings.
        emit eventDidDispatch(this, AppEvent::EVENT_SWITCH_SETTING_PAGE, QVariant(9));
        return;
    }
    const QString profileId = d->importWindow->getProfileId();
    switch (d->importWindow->getCategory()) {
    case IProfileImportWindow::CategoryHotkey: updateWidgetProfile(profileId); break;
    case IProfileImportWindow::CategoryMixer:
        if (IZd77PanelPage* panel = d->zd77())
            panel->updateMixerProfile(profileId);
        break;
    case IProfileImportWindow::CategoryDsp:
        if (d->dsp)
            d->dsp->updateDspProfile(profileId);
        break;
    default:
        qCWarning(lcUi).noquote() << "[UiController][showProfileWindowImporting][after finished, category not found]";
        break;
    }
}

void UiController::showProfileSwitchWindow()
{
    if (!d->switchPopup) {
        if (!d->make(d->switchPopup, UiPopupFactory::BusyPopup))
            return;
        d->switchPopup->setupTitle(tr("LAB_POPUP_TITLE_SWITCH_PROFILE"));
        d->switchPopup->setupImage(QStringLiteral(":/images/img_widget_profile_switch.svg"));
        d->switchPopup->setupDisplayMessage(tr("LAB_POPUP_INSTALL_PROFILE_SWITCHING"));
    }
    bringToFront(d->switchPopup.widget);
}

void UiController::hideProfileSwitchWindow()
{
    if (!d->switchPopup) {
        qCCritical(lcUi).noquote() << "[UiController][hideProfileSwitchWindow][window is null, function end]";
        return;
    }
    d->switchPopup.widget->hide();
}

void UiController::showPackageRemovingWindow()
{
    if (!d->removingPopup) {
        if (!d->make(d->removingPopup, UiPopupFactory::BusyPopup))
            return;
        d->removingPopup->setupTitle(tr("LAB_POPUP_TITLE_DELETE_WIDGET"));
        d->removingPopup->setupImage(QStringLiteral(":/images/img_widget_package_delete.svg"));
        d->removingPopup->setupDisplayMessage(tr("LAB_POPUP_DELETEING_WIDGET"));
        d->removingPopup->hideCancelButton();
    }
    bringToFront(d->removingPopup.widget);
}

void UiController::hidePackageRemovingWindow()
{
    if (!d->removingPopup) {
        qCCritical(lcUi).noquote() << "[UiController][hidePackageRemovingWindow][window is null, function end]";
        return;
    }
    d->removingPopup.widget->hide();
}

bool UiController::isShowingRemovingWindow() const
{
    return d->removingPopup && d->removingPopup.widget->isVisible();
}

// --- Windows in general ----------------------------------------------------

void UiController::hideAllDialogs()
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->hideRoutingTable();
    hideWidgetStoreMainPage();
    hideAutoInstallListWindow();
    hidePackageInstallWindow();
    hidePackageInstalledHint();
    closeVantorSetting();
}

void UiController::showNewVersionDialog(const QString& version, const QString& notes, bool startMinimised, bool forced)
{
    if (!d->newVersion) {
        if (!d->make(d->newVersion, UiPopupFactory::NewVersionNotice))
            return;
        auto* notice = static_cast<QDialog*>(d->newVersion.widget.data());
        connect(notice, &QDialog::finished, this, &UiController::onNewVersionFinished);
        connectEvents(notice);
    }
    d->newVersion->setupVersionInfo(forced, version, notes);
    auto* notice = static_cast<QDialog*>(d->newVersion.widget.data());
    if (forced)
        notice->exec();
    else if (startMinimised)
        notice->showMinimized();
    else
        bringToFront(notice);
}

void UiController::onNewVersionFinished(int result)
{
    if (!d->newVersion)
        return;
    if (result == QDialog::Rejected)
        d->newVersion->signalNotifyOutside(false);
    d->newVersion.release();
}

void UiController::showEcoSystemInstaller(int kind)
{
    QDialog* dialog = d->makeDialog(UiPopupFactory::CompanionInstaller, {nullptr, kind, QString()});
    if (!dialog)
        return;
    connectEvents(dialog);
    dialog->activateWindow();
    dialog->raise();
    execOnce(dialog);
}

void UiController::showMultiDevWarningMessage()
{
    QDialog* dialog = d->makeDialog(UiPopupFactory::MultiDeviceMessage);
    if (!dialog)
        return;
    connectEvents(dialog);
    dialog->raise();
    dialog->activateWindow();
    execOnce(dialog);
}

void UiController::showDialogZd77Tutorial()
{
    if (!d->zd77Tutorial) {
        d->zd77Tutorial = d->makeDialog(UiPopupFactory::Zd77Tutorial,
                                        {d->zd77Panel ? d->zd77Panel.widget.data() : nullptr, 0, QString()});
        if (!d->zd77Tutorial)
            return;
        connectEvents(d->zd77Tutorial);
    }
    d->zd77Tutorial->raise();
    d->zd77Tutorial->activateWindow();
    d->zd77Tutorial->show();
}

void UiController::showDialogZd77WhatsNew(int page)
{
    Q_UNUSED(page) // the guide decides where it starts
    if (!d->zd77WhatsNew) {
        d->zd77WhatsNew = d->makeDialog(UiPopupFactory::Zd77WhatsNew,
                                        {d->zd77Panel ? d->zd77Panel.widget.data() : nullptr, 0, QString()});
        if (!d->zd77WhatsNew)
            return;
    }
    d->zd77WhatsNew->raise();
    d->zd77WhatsNew->activateWindow();
    d->zd77WhatsNew->show();
}

void UiController::showDialogZd44Tutorial()
{
    QDialog* tutorial = d->makeDialog(UiPopupFactory::Zd44Tutorial,
                                      {d->zd44Panel ? d->zd44Panel.widget.data() : nullptr, 0, QString()});
    if (!tutorial)
        return;
    // The facade keeps no pointer: the tutorial goes when it is closed.
    tutorial->setAttribute(Qt::WA_DeleteOnClose);
    connectEvents(tutorial);
    tutorial->raise();
    tutorial->activateWindow();
    tutorial->show();
}

// --- Feedback results ------------------------------------------------------

int UiController::execMessage(const char* title, const char* icon, const char* first, const char* second)
{
    OrvMessageDialog dialog(tr(title), QString::fromLatin1(icon), tr(first), second ? tr(second) : QString(),
                            OrvMessageDialog::OkOnly, nullptr);
    return dialog.exec();
}

void UiController::showFeedbackLimitReached()
{
    execMessage("LAB_POPUP_TITLE_SEND_LIMIT", ":/images/img_warning_infor.svg", "LAB_POPUP_SEND_LIMIT_IFO1",
                "LAB_POPUP_SEND_LIMIT_IFO2");
}

void UiController::showFeedbackNoResponse()
{
    execMessage("LAB_NETWORK_UNRESPONSIVE", ":/images/img_warning_infor.svg", "LAB_CHECK_NETWORK_CONNECTION", nullptr);
}

void UiController::showFeedbackSendSuccess()
{
    execMessage("LAB_POPUP_TITLE_SEND_SUCCEED", ":/images/img_warning_success.svg", "LAB_POPUP_SEND_SUCCEED_IFO1",
                "LAB_POPUP_SEND_SUCCEED_IFO2");
}

void UiController::showFeedbackSendFail()
{
    execMessage("LAB_POPUP_TITLE_SEND_FAILED", ":/images/img_warning_fail.svg", "LAB_POPUP_SEND_FAILED_IFO1",
                "LAB_POPUP_SEND_FAILED_IFO2");
}

// --- Account hints ---------------------------------------------------------

void UiController::showAccountSettingDialog(int accountType)
{
    QString name;
    int page = 4; // linked accounts
    switch (accountType) {
    case 1:
    case 2:
    case 6: name = QStringLiteral("ACCOUNT"); break;
    case 3:
        name = QStringLiteral("SLOBS");
        page = 3;
        break;
    case 7:
        name = QStringLiteral("OBS");
        page = 2;
        break;
    default: break;
    }
    QDialog* dialog = d->makeDialog(UiPopupFactory::AccountHint, {nullptr, 6, name});
    if (!dialog)
        return;
    auto* hint = dynamic_cast<IAccountHint*>(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<QDialog> guard = dialog;
    dialog->exec();
    const bool confirmed = guard && hint && hint->comfirm();
    delete guard.data();
    if (confirmed)
        switchSettingPage(page);
}

bool UiController::showReloginDialog(QString name)
{
    QDialog* dialog = d->makeDialog(UiPopupFactory::AccountHint, {nullptr, 7, name});
    if (!dialog)
        return false;
    auto* hint = dynamic_cast<IAccountHint*>(dialog);
    dialog->show();
    dialog->raise();
    QPointer<QDialog> guard = dialog;
    dialog->exec();
    const bool confirmed = guard && hint && hint->comfirm();
    delete guard.data();
    return confirmed;
}

// --- Store confirmations ---------------------------------------------------

bool UiController::runStoreConfirm(int kind, const QString& name, bool& noAskAgain)
{
    noAskAgain = false;
    QDialog* dialog = d->makeDialog(static_cast<UiPopupFactory::Kind>(kind));
    if (!dialog)
        return false;
    auto* confirm = dynamic_cast<IStoreConfirmDialog*>(dialog);
    if (confirm)
        confirm->setName(name);
    QPointer<QDialog> guard = dialog;
    const int result = dialog->exec();
    if (guard && confirm)
        noAskAgain = confirm->hintChecked();
    delete guard.data();
    return confirm && result == QDialog::Accepted;
}

bool UiController::showWidgetStoreInstallHintDialog(const QString& name, bool& noAskAgain)
{
    return runStoreConfirm(UiPopupFactory::StoreInstallHint, name, noAskAgain);
}

bool UiController::showWidgetStoreRemoveHintDialog(const QString& name, bool& noAskAgain)
{
    return runStoreConfirm(UiPopupFactory::StoreRemoveHint, name, noAskAgain);
}

bool UiController::showWidgetStoreNotExistDialog()
{
    QDialog* dialog = d->makeDialog(UiPopupFactory::StoreNotExist);
    if (!dialog)
        return true; // as if the user chose cancel
    auto* notExist = dynamic_cast<IStoreNotExistDialog*>(dialog);
    QPointer<QDialog> guard = dialog;
    dialog->exec();
    const bool cancel = !guard || !notExist || notExist->isSelectCancel();
    delete guard.data();
    return cancel;
}

void UiController::showWidgetStoreInvalidDialog(const QString& first, const QString& second)
{
    QDialog* dialog = d->makeDialog(UiPopupFactory::StoreInvalid);
    if (!dialog)
        return;
    if (auto* invalid = dynamic_cast<IStoreInvalidDialog*>(dialog))
        invalid->errorMessage(first, second);
    dialog->activateWindow();
    dialog->raise();
    execOnce(dialog);
}

// --- Driver-activation guide -----------------------------------------------

void UiController::runDriverActivationGuide()
{
    if (QDialog* guide = d->makeDialog(UiPopupFactory::DriverActivationGuide))
        execOnce(guide);
}
