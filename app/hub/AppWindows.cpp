#include "hub/AppWindows.h"

#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/UiSettingsPages.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/shell/ShellPages.h"

namespace AppWindows {

namespace {

// The makers of the settings dialog's hosted pages and its version check.
SettingsDialogPages settingsDialogPages()
{
    SettingsDialogPages pages;
    return pages;
}

} // namespace

void registerPages(MainWindow& window)
{
    ShellPages::registerPages(window);
}

void registerDialogs(UiPopupFactory& factory)
{
    factory.setMaker(UiPopupFactory::SettingsDialog, [&factory](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogVantorSettingCtrl(factory, settingsDialogPages(), request.parent);
    });
}

} // namespace AppWindows
