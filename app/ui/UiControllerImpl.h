#pragma once
// The private state of UiController, shared by its source files.

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiHeld.h"
#include "ui/UiLog.h"
#include "ui/UiPages.h"
#include "ui/UiPopupFactory.h"

#include "records/KxDeviceType.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

struct UiController::Impl
{
    int deviceType = DEVICE_NONE;
    QPointer<MainWindow> mainWindow;
    UiPopupFactory factory;

    // Pages, not owned.
    UiHeld<IDrawerPage> drawer;
    UiHeld<IZd77PanelPage> zd77Panel;
    UiHeld<IDspPage> dsp;
    UiHeld<IZd44PanelPage> zd44Panel;
    UiHeld<ILoginPage> login;
    UiHeld<ILoadingPage> loading;
    UiHeld<IInfoPage> info;
    UiHeld<IFirmwareInfoPage> firmwareInfo;
    UiHeld<IMultiActionEditorPage> editor;

    // Owned.
    UiHeld<ISettingsDialogPage> settings;
    QPointer<QDialog> zd77Tutorial;
    QPointer<QDialog> zd77WhatsNew;
    UiHeld<INewVersionNotice> newVersion;
    UiHeld<IAutoInstallHint> autoInstall;
    UiHeld<IPackageInstallWindow> installWindow;
    QPointer<QDialog> installedHint;
    UiHeld<IProfileImportWindow> importWindow;
    UiHeld<IBusyPopup> switchPopup;
    UiHeld<IBusyPopup> removingPopup;

    bool versionQueried = false;

    bool isZd77() const { return deviceType == DEVICE_ZD77; }
    // The panel of the connected model, or null.
    IPanelPage* panel() const
    {
        if (deviceType == DEVICE_ZD44)
            return zd44Panel.get();
        if (deviceType == DEVICE_ZD77)
            return zd77Panel.get();
        return nullptr;
    }
    // The ZD77 panel when a ZD77 is connected.
    IZd77PanelPage* zd77() const { return isZd77() ? zd77Panel.get() : nullptr; }
    IZd44PanelPage* zd44() const { return deviceType == DEVICE_ZD44 ? zd44Panel.get() : nullptr; }

    // The settings dialog as a widget, or null.
    QWidget* settingsWidget() const { return settings ? settings.widget.data() : nullptr; }

    // A new window of the kind that offers the interface, or null with one
    // warning naming what was skipped.
    template <typename Iface>
    bool make(UiHeld<Iface>& held, UiPopupFactory::Kind kind, const UiPopupFactory::Request& request = {})
    {
        QDialog* dialog = makeDialog(kind, request);
        if (!dialog)
            return false;
        if (!held.hold(dialog)) {
            qCWarning(lcUi).noquote() << "[UiController] the" << UiPopupFactory::toString(kind)
                                      << "does not offer its interface; skipped";
            delete dialog;
            return false;
        }
        return true;
    }

    QDialog* makeDialog(UiPopupFactory::Kind kind, const UiPopupFactory::Request& request = {})
    {
        QDialog* dialog = factory.make(kind, request);
        if (!dialog)
            qCWarning(lcUi).noquote() << "[UiController] no" << UiPopupFactory::toString(kind) << "available; skipped";
        return dialog;
    }
};
