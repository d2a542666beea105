// The window shell's states: the loading page as the facade shows it for
// pages 207 to 212 (211 with its progress bar, which stays once shown), the
// drawer of each model collapsed and expanded (the ZD77's also with its
// update marks), the message
// dialog with its two button layouts, the tray icon's menu and the
// package-installed hint.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/DialogPackageInstalledHint.h"
#include "ui/shell/OrvMessageDialog.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/shell/WidgetTrayIcon.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

constexpr int kFirmwareProgress = 45;

QString translated(const char* context, const char* key)
{
    return QCoreApplication::translate(context, key);
}

// The drawer's area in the main window beside the connected model's panel
// page, expanded or collapsed by clicking the drawer's buttons as a user
// does: the menu button expands, a page button collapses. Its group keeps
// one of the model's upper buttons checked, whatever the model before left.
QWidget* drawerArea(Context& ctx, bool expanded)
{
    QWidget* page = connectedPanelPage(ctx);
    if (!page)
        return nullptr;
    // The panel beside the drawer is pictured once it shows the program's
    // data, as the panel's own states picture it (the drawer's first state
    // comes right after the connection).
    if (!panelDataSettled(page)) {
        ctx.fail(QStringLiteral("the panel beside the drawer did not settle with its data"));
        return nullptr;
    }
    auto* drawer = ctx.window()->findChild<WidgetDrawer*>();
    QWidget* area = drawer ? drawer->getParentWidget() : nullptr;
    if (!area || !area->isVisible()) {
        ctx.fail(QStringLiteral("the main window shows no drawer"));
        return nullptr;
    }
    const int width = expanded ? WidgetDrawer::kExpandedWidth : WidgetDrawer::kCollapsedWidth;
    if (area->width() != width) {
        auto* button =
            drawer->findChild<QPushButton*>(expanded ? QStringLiteral("btnMenu") : QStringLiteral("btnHotkey"));
        if (!button) {
            ctx.fail(QStringLiteral("the drawer has no menu button"));
            return nullptr;
        }
        // A dialog an earlier state left open would take the click.
        for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i) {
            QApplication::activeModalWidget()->close();
            QCoreApplication::processEvents();
        }
        // A click during the drawer's own animation of an earlier state may be
        // taken back by it: clicked again while the width is not reached.
        bool reached = false;
        for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
            if (area->width() != width)
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, button->height() / 2));
            reached = Context::waitFor([&] { return area->width() == width; });
        }
        if (!reached) {
            ctx.fail(QStringLiteral("the drawer did not reach %1 pixels (it is %2)").arg(width).arg(area->width()));
            return nullptr;
        }
    }
    QStringList checked;
    for (const char* name : {"btnMenu", "btnHotkey", "btnAudioMix", "btnDsp", "btnKnob"}) {
        auto* button = namedChild<QPushButton>(drawer, name);
        if (button && button->isVisibleTo(area) && button->isChecked())
            checked.append(QLatin1String(name));
    }
    // Failed, the picture is still written for a look.
    if (checked.size() != 1)
        ctx.fail(QStringLiteral("the drawer marks %1 upper buttons, not one (%2)")
                     .arg(checked.size())
                     .arg(checked.join(QLatin1String(", "))));
    return area;
}

QWidget* messageDialog(Context& ctx, OrvMessageDialog::ButtonLayout layout)
{
    OrvMessageDialog* dialog = nullptr;
    if (layout == OrvMessageDialog::OkOnly) {
        // The facade's notice after a feedback report went out.
        dialog = new OrvMessageDialog(translated("UiController", "LAB_POPUP_TITLE_SEND_SUCCEED"),
                                      QStringLiteral(":/images/img_warning_success.svg"),
                                      translated("UiController", "LAB_POPUP_SEND_SUCCEED_IFO1"),
                                      translated("UiController", "LAB_POPUP_SEND_SUCCEED_IFO2"), layout);
    } else {
        // The backup page's question before a restore.
        dialog = new OrvMessageDialog(translated("WidgetKxSettings", "LAB_POPUP_TITLE_RESTORE_BACKUP"),
                                      QStringLiteral(":/images/img_warning_resume.svg"),
                                      translated("WidgetKxSettings", "LAB_RESTORE_BACKUP_ASK"),
                                      translated("WidgetKxSettings", "LAB_RESTORE_BACKUP_WARN"), layout);
    }
    ctx.adopt(dialog);
    dialog->show();
    return dialog;
}

QWidget* trayMenu(Context& ctx)
{
    WidgetTrayIcon* tray = ctx.app().trayIcon();
    QMenu* menu = tray ? tray->menu() : nullptr;
    if (!menu) {
        ctx.fail(QStringLiteral("the program has no tray menu"));
        return nullptr;
    }
    menu->popup(QPoint(0, 0));
    ctx.atEnd([menu] { menu->hide(); });
    if (!Context::waitFor([menu] { return menu->isVisible(); })) {
        ctx.fail(QStringLiteral("the tray menu did not open"));
        return nullptr;
    }
    return menu;
}

QWidget* installedHint(Context& ctx)
{
    ctx.ui()->showPackageInstalledHint();
    DialogPackageInstalledHint* hint = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DialogPackageInstalledHint*>(window); found && found->isVisible())
            hint = found;
    }
    if (!hint) {
        ctx.fail(QStringLiteral("the facade shows no installed hint"));
        return nullptr;
    }
    // Closed with its OK button, as the user closes it.
    ctx.atEnd([hint] {
        if (auto* ok = namedChild<QPushButton>(hint, "btnOK"))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    return hint;
}

} // namespace

void registerFirmwareStates(UiStateCatalogue& catalogue)
{
    const QString loading = UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading"));
    catalogue.add(loading, QStringLiteral("211-firmware-progress"), Model::None, [](Context& ctx) {
        return shownLoadingPage(ctx, MainWindow::PAGE_FIRMWARE_UPDATING, kFirmwareProgress);
    });
    // A finished update has reported 100 % before the page says so.
    catalogue.add(loading, QStringLiteral("212-firmware-updated"), Model::None,
                  [](Context& ctx) { return shownLoadingPage(ctx, MainWindow::PAGE_FIRMWARE_UPDATED, 100); });
}

void registerShellStates(UiStateCatalogue& catalogue)
{
    const QString loading = UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading"));
    catalogue.add(loading, QStringLiteral("207-device"), Model::None,
                  [](Context& ctx) { return shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DEVICE); });
    catalogue.add(loading, QStringLiteral("208-data"), Model::None,
                  [](Context& ctx) { return shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DATA); });
    catalogue.add(loading, QStringLiteral("209-login"), Model::None,
                  [](Context& ctx) { return shownLoadingPage(ctx, MainWindow::PAGE_LOADING_LOGIN); });
    catalogue.add(loading, QStringLiteral("210-driver-restart"), Model::None,
                  [](Context& ctx) { return shownLoadingPage(ctx, MainWindow::PAGE_DRIVER_RESTART); });

    const QString message = UiStateCatalogue::widgetKey(QStringLiteral("OrvMessageDialog"));
    catalogue.add(message, QStringLiteral("ok-only"), Model::None,
                  [](Context& ctx) { return messageDialog(ctx, OrvMessageDialog::OkOnly); });
    catalogue.add(message, QStringLiteral("ok-cancel"), Model::None,
                  [](Context& ctx) { return messageDialog(ctx, OrvMessageDialog::OkCancel); });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetTrayIcon")), QStringLiteral("menu"), Model::None,
                  trayMenu);
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("DialogPackageInstalledHint")), QStringLiteral("shown"),
                  Model::None, installedHint);

    const QString drawer = UiStateCatalogue::pageKey(MainWindow::PAGE_DRAWER, QStringLiteral("drawer"));
    // The folded ZD77 drawer is pictured in the window beside the default
    // profile, as the panel's first state pictures it: the two differ only
    // by the frames their animated group faces were caught at, and now and
    // then they were caught at the same ones.
    catalogue.add(drawer, QStringLiteral("zd77-collapsed-as-page-202-zd77panel--connected-empty"), Model::Zd77,
                  [](Context& ctx) { return drawerArea(ctx, false); });
    catalogue.add(drawer, QStringLiteral("zd77-expanded"), Model::Zd77,
                  [](Context& ctx) { return drawerArea(ctx, true); });
    // The marks of a newer program or firmware (on Settings) and of store
    // widgets with updates (on Store), as the facade sets them.
    for (const bool expanded : {false, true}) {
        catalogue.add(drawer, expanded ? QStringLiteral("zd77-expanded-update-marks") : QStringLiteral("zd77-collapsed-update-marks"),
                      Model::Zd77, [expanded](Context& ctx) -> QWidget* {
                          UiController* ui = ctx.ui();
                          ui->showUpgradeTip(true);
                          ui->showWidgetStoreUpgradeTip(true);
                          ctx.atEnd([ui] {
                              ui->showUpgradeTip(false);
                              ui->showWidgetStoreUpgradeTip(false);
                          });
                          return drawerArea(ctx, expanded);
                      });
    }
    catalogue.add(drawer, QStringLiteral("zd44-collapsed"), Model::Zd44,
                  [](Context& ctx) { return drawerArea(ctx, false); });
    catalogue.add(drawer, QStringLiteral("zd44-expanded"), Model::Zd44,
                  [](Context& ctx) { return drawerArea(ctx, true); });
}
