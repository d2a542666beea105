// The profile and package dialogs: the profile action menu in the hot-key,
// mixer and microphone-profile modes, the profile event message for create, copy, delete, restore
// and the panel editors' delete (box ticked) and overwrite questions, the
// import window on its three pages, the auto-install hint with two packages
// and with "never" ticked, the installation window downloading and
// installing, and the two busy pop-ups as the facade sets them up.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "records/AppEventIds.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogKxTransitionEffect.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Makes a dialog and returns it twice: as the interface for its setup calls, and through window as
// the widget for showState(). A null result has two causes. If no dialog was made, nothing is
// reported here; if the dialog lacks the interface, ctx.fail() is called. Callers return null in
// both cases.
template <typename Iface>
Iface* made(Context& ctx, UiPopupFactory::Kind kind, QWidget** window,
            const UiPopupFactory::Request& request = UiPopupFactory::Request())
{
    *window = ctx.makeDialog(kind, request);
    // A cast across the dialog's base classes, from QWidget to the interface, which needs the
    // run-time check. A null window passes through as null.
    auto* iface = dynamic_cast<Iface*>(*window);
    if (*window && !iface)
        ctx.fail(UiPopupFactory::toString(kind) + QStringLiteral(" lacks its interface"));
    return iface;
}

// The mode is all that differs between the three menu states; the profile and the enabled entries
// are the same, with restore as the one turned off.
QWidget* actionMenu(Context& ctx, AudioMixer::PanelMode mode)
{
    QWidget* window = nullptr;
    auto* menu = made<IProfileActionMenu>(ctx, UiPopupFactory::ProfileActionMenu, &window);
    if (!menu)
        return nullptr;
    menu->setupProfileMode(mode);
    menu->updateProfileInfo({QStringLiteral("profile-2")}, QStringLiteral("Stream"));
    menu->updateAddProfile(true);
    menu->updateCopyProfile(true);
    menu->updateDeleteProfile(true);
    menu->updateRestoreProfile(false);
    return showState(window);
}

// Needs no interface, unlike the states that use made(): the kind, the profile and the title all
// travel in the request.
QWidget* eventMessage(Context& ctx, int kind, const QString& title, bool tickBox = false)
{
    UiPopupFactory::Request request;
    request.number = kind;
    request.ids = {QStringLiteral("profile-2")};
    request.name = title;
    QWidget* window = showState(ctx.makeDialog(UiPopupFactory::ProfileEventMessage, request));
    if (window && tickBox) {
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("ckbAskTip"));
        if (!box) {
            ctx.fail(QStringLiteral("the question has no box"));
            return nullptr;
        }
        // The click aims near the left edge, where the box itself is drawn. The default point is
        // the widget's centre, which in a wide check box with a short text can miss the part that
        // reacts. A click also emits clicked(), which setChecked() would not.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
    }
    return window;
}

// 0 importing, 1 success, 2 failure.
QWidget* importWindow(Context& ctx, int page)
{
    QWidget* window = nullptr;
    auto* import = made<IProfileImportWindow>(ctx, UiPopupFactory::ProfileImportWindow, &window);
    if (!import)
        return nullptr;
    import->setupImporting();
    // Both end pages are reached from the importing page, as in a real run. Success gets its
    // profile id before the page changes; failure has none, and page 0 stays as it is.
    if (page == 1) {
        import->updateCategoryProfileId(IProfileImportWindow::CategoryHotkey, QStringLiteral("profile-9"));
        import->setupImportEnd(true);
    } else if (page == 2) {
        import->setupImportEnd(false);
    }
    return showState(window);
}

QWidget* autoInstall(Context& ctx, bool never)
{
    QWidget* window = nullptr;
    auto* hint = made<IAutoInstallHint>(ctx, UiPopupFactory::AutoInstallHint, &window);
    if (!hint)
        return nullptr;
    hint->recoverNoAsk();
    hint->setProfileName(QStringLiteral("Stream"));
    hint->setInstallableList({QStringLiteral("Clock"), QStringLiteral("Weather")});
    // Shown before the tick, so that the layout has settled the box's height when the click point
    // is worked out from it.
    showState(window);
    if (never) {
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("ckbNoShowAndNotAutoInstall"));
        if (!box) {
            ctx.fail(QStringLiteral("the hint has no never box"));
            return nullptr;
        }
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
    }
    return window;
}

QWidget* installWindow(Context& ctx, bool installing)
{
    QWidget* window = nullptr;
    auto* install = made<IPackageInstallWindow>(ctx, UiPopupFactory::PackageInstallWindow, &window);
    if (!install)
        return nullptr;
    install->updatePackageIdAndName(QStringLiteral("com.orvane.clock"), QStringLiteral("Clock"));
    install->isDoingUpdate(false);
    // With a count of 3, one progress call stands for one finished package, so the state shows the
    // second of three. State 1 is the installing view and state 0 the downloading one.
    if (installing) {
        install->updateFullInstallationCount(3);
        install->updateFullInstallationProgress();
        install->setupInstallState(1);
    } else {
        install->setupInstallState(0);
    }
    return showState(window);
}

// The facade's own busy pop-up, shown as the program shows it.
QWidget* busyPopup(Context& ctx, bool removal)
{
    // The pop-up belongs to the facade, so it is not made through ctx, and the cleanup hides it
    // instead of deleting it.
    UiController* ui = ctx.ui();
    if (!ui) {
        ctx.fail(QStringLiteral("no UI facade"));
        return nullptr;
    }
    if (removal) {
        ui->showPackageRemovingWindow();
        // Registered right after the show call, so the pop-up is also hidden when the search below
        // finds nothing.
        ctx.atEnd([ui] { ui->hidePackageRemovingWindow(); });
    } else {
        ui->showProfileSwitchWindow();
        ctx.atEnd([ui] { ui->hideProfileSwitchWindow(); });
    }
    QWidget* active = QApplication::activeWindow();
    // The show calls hand back no window, so it is looked up by type among the visible top-level
    // widgets. This pass takes the active one, or the first match when no window is active. If
    // some other window is active, the second pass takes the first visible match.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<DialogKxTransitionEffect*>(w) && w->isVisible() && (w == active || !active))
            return w;
    }
    // The last one shown when none is active.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<DialogKxTransitionEffect*>(w) && w->isVisible())
            return w;
    ctx.fail(QStringLiteral("the facade showed no busy pop-up"));
    return nullptr;
}

} // namespace

void registerProfileDialogStates(UiStateCatalogue& catalogue)
{
    const QString menu = UiStateCatalogue::dialogKey(UiPopupFactory::ProfileActionMenu);
    catalogue.add(menu, QStringLiteral("hotkey-150"), Model::None,
                  [](Context& ctx) { return actionMenu(ctx, AudioMixer::PANEL_MODE_HOTKEY); });
    catalogue.add(menu, QStringLiteral("mixer-151"), Model::None,
                  [](Context& ctx) { return actionMenu(ctx, AudioMixer::PANEL_MODE_MIXER); });
    // The microphone page's profile menu (the ZD44's knob profiles use it
    // too), with the hot-key menu's entries.
    catalogue.add(menu, QStringLiteral("microphone-152-as-hotkey-150"), Model::None,
                  [](Context& ctx) { return actionMenu(ctx, AudioMixer::PANEL_MODE_DSP); });

    const QString message = UiStateCatalogue::dialogKey(UiPopupFactory::ProfileEventMessage);
    // Captured by value in the lambdas below, so they do not depend on this local after the
    // function returns.
    const QString stream = QStringLiteral("Stream");
    catalogue.add(message, QStringLiteral("create-550"), Model::None,
                  [](Context& ctx) { return eventMessage(ctx, AudioMixer::PROFILE_WIDGET_CREATE, QString()); });
    catalogue.add(message, QStringLiteral("copy-stream-551"), Model::None,
                  [stream](Context& ctx) { return eventMessage(ctx, AudioMixer::PROFILE_WIDGET_COPY, stream); });
    catalogue.add(message, QStringLiteral("delete-stream-552"), Model::None,
                  [stream](Context& ctx) { return eventMessage(ctx, AudioMixer::PROFILE_WIDGET_DELETE, stream); });
    catalogue.add(message, QStringLiteral("restore-556"), Model::None,
                  [stream](Context& ctx) { return eventMessage(ctx, AudioMixer::PROFILE_WIDGET_RESTORE, stream); });
    // The two panel questions take their kinds from AppEvent instead of AudioMixer, but pass
    // through the same request number.
    catalogue.add(message, QStringLiteral("delete-action-405-ticked"), Model::None,
                  [](Context& ctx) { return eventMessage(ctx, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, QString(), true); });
    catalogue.add(message, QStringLiteral("overwrite-413"), Model::None, [](Context& ctx) {
        return eventMessage(ctx, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, QString());
    });

    const QString import = UiStateCatalogue::dialogKey(UiPopupFactory::ProfileImportWindow);
    catalogue.add(import, QStringLiteral("importing"), Model::None, [](Context& ctx) { return importWindow(ctx, 0); });
    catalogue.add(import, QStringLiteral("success"), Model::None, [](Context& ctx) { return importWindow(ctx, 1); });
    catalogue.add(import, QStringLiteral("failure"), Model::None, [](Context& ctx) { return importWindow(ctx, 2); });

    const QString hint = UiStateCatalogue::dialogKey(UiPopupFactory::AutoInstallHint);
    catalogue.add(hint, QStringLiteral("two-packages"), Model::None,
                  [](Context& ctx) { return autoInstall(ctx, false); });
    catalogue.add(hint, QStringLiteral("never-ticked"), Model::None,
                  [](Context& ctx) { return autoInstall(ctx, true); });

    const QString install = UiStateCatalogue::dialogKey(UiPopupFactory::PackageInstallWindow);
    // This path sets no package count, so the figures in the name rest on what the window holds
    // without one.
    catalogue.add(install, QStringLiteral("downloading-1-of-1"), Model::None,
                  [](Context& ctx) { return installWindow(ctx, false); });
    catalogue.add(install, QStringLiteral("installing-2-of-3"), Model::None,
                  [](Context& ctx) { return installWindow(ctx, true); });

    // The key names the kind for the catalogue, although busyPopup() gets its window from the
    // facade and not from the factory request.
    const QString busy = UiStateCatalogue::dialogKey(UiPopupFactory::BusyPopup);
    catalogue.add(busy, QStringLiteral("profile-switch"), Model::None,
                  [](Context& ctx) { return busyPopup(ctx, false); });
    catalogue.add(busy, QStringLiteral("package-removal"), Model::None,
                  [](Context& ctx) { return busyPopup(ctx, true); });
}
