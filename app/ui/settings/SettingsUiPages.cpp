#include "ui/settings/SettingsUiPages.h"

#include "ui/MainWindow.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"
#include "ui/settings/WidgetVantorSettingMember.h"

#include "CloudServiceUrlManager.h"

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

QUrl SettingsUiPages::webSitePage(const QString& path)
{
    QUrl url(CloudServiceUrlManager::settings().webSiteUrl);
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}
