/*
 * Fills the main window's page registry and the pop-up factories with makers, small functions that
 * build a widget or dialog when one is asked for. AppEntry::run passes registerPages on as the
 * main window's set-up and runs registerDialogs on the start-up pop-ups' factory and, through a
 * callback, on the UI's. registerDialogs ends with registerStoreDialogs, so either factory also
 * gets the store's pop-ups. The settings dialog takes its hosted pages from a table of makers put
 * together here.
 */
#include "hub/AppWindows.h"

#include "plugins/EmptyInfoCell.h"
#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/UiSettingsPages.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/mic/DialogAudioRoutingTable.h"
#include "ui/mic/WidgetZd77Dsp.h"
#include "ui/multiaction/MultiActionPages.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetVantorSettingInteractive.h"
#include "ui/settings/WidgetVantorSettingOutput.h"
#include "ui/settings/WidgetsSettingFeedback.h"
#include "ui/settings/WidgetZd77SettingHardware.h"
#include "ui/settings/WidgetsSettingOBSAndSLOBS.h"
#include "ui/shell/DialogPrivacy.h"
#include "ui/shell/DialogSecurity.h"
#include "ui/shell/ShellPages.h"
#include "ui/shell/WidgetEmptyInfoCell.h"
#include "ui/store/DialogWidgetStoreInstall.h"
#include "ui/store/DialogWidgetStoreInvalid.h"
#include "ui/store/DialogWidgetStoreNotExist.h"
#include "ui/store/DialogWidgetStoreRemove.h"
#include "ui/store/WidgetStoreMainPage.h"
#include "ui/updates/DialogEcoSystemInstaller.h"
#include "ui/updates/DialogNewVersionNotification.h"
#include "ui/updates/VantorAppUpdater.h"
#include "ui/zd44panel/Zd44PanelPages.h"
#include "ui/zd44settings/Zd44SettingsPages.h"
#include "ui/zd77panel/Zd77PanelPages.h"

namespace AppWindows {

namespace {

// The makers of the settings dialog's hosted pages and its version check.
SettingsDialogPages settingsDialogPages()
{
    SettingsDialogPages pages;
    // OBS and Streamlabs share one widget class, and the first argument picks between them: true
    // here, false for pages.streamlabs. Both also get the factory, to open pop-ups of their own.
    pages.obs = [](QWidget* parent, UiPopupFactory& popups) -> QWidget* {
        return new WidgetsSettingOBSAndSLOBS(true, parent, &popups);
    };
    pages.streamlabs = [](QWidget* parent, UiPopupFactory& popups) -> QWidget* {
        return new WidgetsSettingOBSAndSLOBS(false, parent, &popups);
    };
    // The factory parameter stays unnamed where a page has no use for it; the page makers share
    // one signature.
    pages.feedback = [](QWidget* parent, UiPopupFactory&) -> QWidget* { return new WidgetsSettingFeedback(parent); };
    pages.member = SettingsUiPages::makeMemberPage;
    pages.zd77Hardware = [](QWidget* parent, UiPopupFactory&) -> QWidget* {
        return new WidgetZd77SettingHardware(parent);
    };
    pages.zd44Hardware = Zd44SettingsPages::makeHardwarePage;
    pages.interactive = [](QWidget* parent, UiPopupFactory&) -> QWidget* {
        return new WidgetVantorSettingInteractive(parent);
    };
    pages.output = [](QWidget* parent, UiPopupFactory&) -> QWidget* { return new WidgetVantorSettingOutput(parent); };
    // Unlike the pages, the version check has no parent widget to delete it, so it is handed over
    // as a unique_ptr.
    pages.versionCheck = []() -> std::unique_ptr<IAppVersionCheck> { return std::make_unique<VantorAppUpdater>(); };
    return pages;
}

} // namespace

// The page makers belong to this window, but the EmptyInfoCell maker is set through a static call
// without it. That lambda captures nothing, so it holds no reference to the window.
void registerPages(MainWindow& window)
{
    ShellPages::registerPages(window);
    Zd77PanelPages::registerPages(window);
    window.registerPage(MainWindow::PAGE_ZD77_DSP, [](QWidget* container) { return new WidgetZd77Dsp(container); });
    Zd44PanelPages::registerPages(window);
    SettingsUiPages::registerPages(window);
    MultiActionPages::registerPages(window);
    // The plug-in system's placeholder property view is the window's message row.
    EmptyInfoCell::setMaker([]() -> IEmptyInfoCell* { return new WidgetEmptyInfoCell(); });
}

// The start-up factory is filled before app->init() and before the store window is made, so a
// maker must fetch what it needs when it runs, not here.
void registerDialogs(UiPopupFactory& factory)
{
    Dialogs::registerPopups(factory);
    Zd44SettingsPages::registerDialogs(factory);
    // The maker refers back to the factory it is stored in, so the factory must stay at its
    // address while the maker can be called. The page table is built anew for each dialog.
    factory.setMaker(UiPopupFactory::SettingsDialog, [&factory](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogVantorSettingCtrl(factory, settingsDialogPages(), request.parent);
    });
    factory.setMaker(UiPopupFactory::DriverActivationGuide, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogSecurity(request.parent);
    });
    factory.setMaker(UiPopupFactory::PrivacyDialog, [](const UiPopupFactory::Request& request) -> QDialog* {
        auto* dialog = new DialogPrivacy(request.parent);
        // The request's number is the style itself: 1 gives the Style whose value is 1. Callers
        // must pass a value of that enum, as the cast does not check it.
        dialog->setStyle(static_cast<DialogPrivacy::Style>(request.number));
        return dialog;
    });
    factory.setMaker(UiPopupFactory::AudioRoutingTable, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogAudioRoutingTable(request.parent);
    });
    factory.setMaker(UiPopupFactory::NewVersionNotice, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogNewVersionNotification(request.parent);
    });
    factory.setMaker(UiPopupFactory::CompanionInstaller, [](const UiPopupFactory::Request& request) -> QDialog* {
        // Here the same number field goes to the constructor unchanged, so its meaning depends on
        // the kind of dialog requested.
        return new DialogEcoSystemInstaller(request.number, request.parent);
    });
    registerStoreDialogs(factory);
}

// The page getter asks for the store window at each call, so a factory filled before AppEntry::run
// makes that window still finds it later.
void registerStoreDialogs(UiPopupFactory& factory)
{
    // The store window the program made at start-up; none is made here, so
    // a facade without a store (tests, the start-up pop-ups) stays light.
    factory.setStorePage([]() -> QWidget* { return WidgetStoreMainPage::existingInstance(); });
    factory.setMaker(UiPopupFactory::StoreInstallHint, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogWidgetStoreInstall(request.parent);
    });
    factory.setMaker(UiPopupFactory::StoreRemoveHint, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogWidgetStoreRemove(request.parent);
    });
    factory.setMaker(UiPopupFactory::StoreNotExist, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogWidgetStoreNotExist(request.parent);
    });
    factory.setMaker(UiPopupFactory::StoreInvalid, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogWidgetStoreInvalid(request.parent);
    });
}

} // namespace AppWindows
