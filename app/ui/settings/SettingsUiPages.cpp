/*
 * Glues the settings widgets to the rest of the program: it hands page makers to the main window,
 * sees account hints through to a yes or no, and builds web addresses from configured hosts. The
 * functions keep no state between calls. Web site links read their base from the cloud settings at
 * each call and leave the joining to pageOn.
 */
#include "ui/settings/SettingsUiPages.h"

#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"
#include "ui/settings/WidgetVantorSettingMember.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

void SettingsUiPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_LOGIN, [](QWidget* container) { return new WidgetLoginAndSignUp(container); });
    window.registerPage(MainWindow::PAGE_FIRMWARE_INFO,
                        [](QWidget* container) { return new WidgetUpgradeFirmwareInfo(container); });
    window.registerPage(MainWindow::PAGE_VANTOR_INFO,
                        [](QWidget* container) { return new WidgetVantorInfo(container); });
}

QWidget* SettingsUiPages::makeMemberPage(QWidget* parent, UiPopupFactory& popups)
{
    auto* page = new WidgetVantorSettingMember(parent);
    page->setPopupFactory(&popups);
    return page;
}

bool SettingsUiPages::runAccountHint(QDialog* dialog, const char* who)
{
    // exec() runs a nested event loop in which the dialog can be destroyed. The guard then turns
    // null, so the raw `hint` is not touched and the result stays false.
    QPointer<QDialog> guard(dialog);
    auto* hint = dynamic_cast<IAccountHint*>(dialog);
    bool confirmed = false;
    if (hint) {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->raise();
        dialog->exec();
        confirmed = guard && hint->comfirm();
    } else {
        qCWarning(lcSettingsUi).noquote()
            << QStringLiteral("[%1] the account hint does not answer; not confirmed").arg(QLatin1String(who));
    }
    // Reached on both branches, so a dialog that is no account hint is freed too; deleting null
    // does nothing.
    delete guard.data();
    return confirmed;
}

QUrl SettingsUiPages::webSitePage(const QString& path)
{
    return pageOn(CloudServiceUrlManager::settings().webSiteUrl, path);
}

QUrl SettingsUiPages::pageOn(const QString& base, const QString& path)
{
    QUrl url(base);
    QString prefix = url.path();
    // Stripping the slashes avoids a double one: base path "/a/" and "/register" give
    // "/a/register". `path` must bring its own leading slash.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}
