#include "ui/settings/SettingsUiPages.h"

#include "ui/MainWindow.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"

#include "CloudServiceUrlManager.h"

void SettingsUiPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_LOGIN, [](QWidget* container) { return new WidgetLoginAndSignUp(container); });
    window.registerPage(MainWindow::PAGE_FIRMWARE_INFO,
                        [](QWidget* container) { return new WidgetUpgradeFirmwareInfo(container); });
    window.registerPage(MainWindow::PAGE_VANTOR_INFO,
                        [](QWidget* container) { return new WidgetVantorInfo(container); });
}

QUrl SettingsUiPages::webSitePage(const QString& path)
{
    return pageOn(CloudServiceUrlManager::settings().webSiteUrl, path);
}

QUrl SettingsUiPages::pageOn(const QString& base, const QString& path)
{
    QUrl url(base);
    QString prefix = url.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}
