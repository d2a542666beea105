// The message dialogs: the account event question for every event and each
// variant, the restart notice in English and German, the Streamlabs entry at
// start and after an edit, the action menu fresh and after a copy, the paste
// and internet error pages, the several-devices message, the partner action's
// delete question and the multi-action leave question.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogInternetError.h"
#include "ui/dialogs/DialogPartnerActionDeleteOptions.h"
#include "ui/dialogs/DialogPastePluginError.h"
#include "ui/dialogs/DialogPluginCtrlMenu.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The event travels in the request's number and its text in the request's name. Events 0 to 5 are
// registered with an empty text; 6, 7 and 8 come with one.
QWidget* accountHint(Context& ctx, int event, const QString& text)
{
    UiPopupFactory::Request request;
    request.number = event;
    request.name = text;
    return showState(ctx.makeDialog(UiPopupFactory::AccountHint, request));
}

// The language goes to the factory as a plain number in the request: 1 for the state named
// english, 5 for german.
QWidget* restartNotice(Context& ctx, int language)
{
    UiPopupFactory::Request request;
    request.number = language;
    return showState(ctx.makeDialog(UiPopupFactory::RestartMessage, request));
}

// The Streamlabs entry; with `edited`, a token and a port typed as the user
// does.
QWidget* tokenEntry(Context& ctx, bool edited)
{
    QWidget* entry = showState(ctx.makeDialog(UiPopupFactory::StreamlabsTokenEntry));
    // Covers two cases: with no dialog there is nothing to type into and null is passed on, and
    // the start state ends here with its fields untouched.
    if (!entry || !edited)
        return entry;
    auto* token = entry->findChild<QLineEdit*>(QStringLiteral("letToken"));
    auto* port = entry->findChild<QLineEdit*>(QStringLiteral("letPort"));
    // findChild matches both the class and the object name, so renaming a field in the form ends
    // up here as a failed state instead of a null pointer in the key clicks below.
    if (!token || !port) {
        ctx.fail(QStringLiteral("the Streamlabs entry has no fields"));
        return nullptr;
    }
    QTest::keyClicks(token, QStringLiteral("0123456789abcdef"));
    port->setFocus();
    // Selects whatever the port field already holds, so the first digit typed replaces it. Without
    // this step the digits would be inserted into the existing text.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(port, QStringLiteral("59651"));
    return entry;
}

QWidget* actionMenu(Context& ctx, bool copied)
{
    // The cast gives null for a missing dialog as well as for one of another class; either way the
    // state ends without a widget.
    auto* menu = qobject_cast<DialogPluginCtrlMenu*>(ctx.makeDialog(UiPopupFactory::PluginCtrlMenu));
    if (!menu)
        return nullptr;
    // A fresh menu skips both calls and stays as the factory made it. For the copied state, the id
    // and the flag are set before the menu is shown.
    if (copied) {
        menu->updatePluginId(QStringLiteral("com.orvane.action.copied"));
        menu->updateCopyState(true);
    }
    return showState(menu);
}

QWidget* pasteError(Context& ctx, int page)
{
    auto* dialog = qobject_cast<DialogPastePluginError*>(ctx.makeDialog(UiPopupFactory::PastePluginError));
    if (!dialog)
        return nullptr;
    // Page 0 is the removed page and 1 the overlay page; any other number, such as the registered
    // 2, falls through to the over-edge page.
    if (page == 0)
        dialog->showPluginRemovedPage();
    else if (page == 1)
        dialog->showPluginOverlayPage();
    else
        dialog->showPluginOverEdgePage();
    return showState(dialog);
}

// Takes the page switch as a member function pointer, so one helper serves all three pages; a new
// page needs a DialogInternetError method without arguments or result.
QWidget* internetError(Context& ctx, void (DialogInternetError::*page)())
{
    auto* dialog = new DialogInternetError;
    // This dialog is made with new and not by makeDialog, so it is handed to the context here,
    // before the page switch and the showing.
    ctx.adopt(dialog);
    (dialog->*page)();
    return showState(dialog);
}

} // namespace

// Makes no dialog itself: each entry gives the catalogue a key, a state name and a function that
// builds the dialog when called with a context. Those functions capture by value, so they don't
// depend on this function's locals.
void registerDialogsStates(UiStateCatalogue& catalogue)
{
    // Dialogs from the pop-up factory are keyed by the same constant that their helper passes to
    // makeDialog; those made with new are keyed by class name through widgetKey.
    const QString hint = UiStateCatalogue::dialogKey(UiPopupFactory::AccountHint);
    // The position is the event number: event 0 gives youtube-limit and event 3 delete-account.
    // Inserting a name in the middle would shift the events of those after it.
    const char* const limits[] = {"youtube-limit",  "twitch-limit", "streamlabs-limit",
                                  "delete-account", "main-account", "obs-limit"};
    // The bound is written out and has to match the length of the name list.
    for (int event = 0; event < 6; ++event)
        catalogue.add(hint, QString::fromLatin1(limits[event]), Model::None,
                      [event](Context& ctx) { return accountHint(ctx, event, QString()); });
    // Each word serves twice, as the text of event 6 and as the end of the state name: OBS gives
    // no-account-OBS.
    for (const char* variant : {"ACCOUNT", "OBS", "SLOBS", "ApplySetting", "FEEDBACK"}) {
        const QString text = QString::fromLatin1(variant);
        catalogue.add(hint, QStringLiteral("no-account-") + text, Model::None,
                      [text](Context& ctx) { return accountHint(ctx, 6, text); });
    }
    catalogue.add(hint, QStringLiteral("log-in-again"), Model::None,
                  [](Context& ctx) { return accountHint(ctx, 7, QStringLiteral("Twitch - streamer")); });
    // Events 6 and 8 share the page of the text they are given.
    catalogue.add(hint, QStringLiteral("report-problem-as-no-account-FEEDBACK"), Model::None,
                  [](Context& ctx) { return accountHint(ctx, 8, QStringLiteral("FEEDBACK")); });

    const QString restart = UiStateCatalogue::dialogKey(UiPopupFactory::RestartMessage);
    catalogue.add(restart, QStringLiteral("english"), Model::None, [](Context& ctx) { return restartNotice(ctx, 1); });
    catalogue.add(restart, QStringLiteral("german"), Model::None, [](Context& ctx) { return restartNotice(ctx, 5); });

    const QString entry = UiStateCatalogue::dialogKey(UiPopupFactory::StreamlabsTokenEntry);
    catalogue.add(entry, QStringLiteral("start"), Model::None, [](Context& ctx) { return tokenEntry(ctx, false); });
    catalogue.add(entry, QStringLiteral("edited"), Model::None, [](Context& ctx) { return tokenEntry(ctx, true); });

    const QString menu = UiStateCatalogue::dialogKey(UiPopupFactory::PluginCtrlMenu);
    catalogue.add(menu, QStringLiteral("fresh"), Model::None, [](Context& ctx) { return actionMenu(ctx, false); });
    catalogue.add(menu, QStringLiteral("after-copy"), Model::None, [](Context& ctx) { return actionMenu(ctx, true); });

    const QString paste = UiStateCatalogue::dialogKey(UiPopupFactory::PastePluginError);
    catalogue.add(paste, QStringLiteral("removed"), Model::None, [](Context& ctx) { return pasteError(ctx, 0); });
    catalogue.add(paste, QStringLiteral("overlay"), Model::None, [](Context& ctx) { return pasteError(ctx, 1); });
    catalogue.add(paste, QStringLiteral("over-edge"), Model::None, [](Context& ctx) { return pasteError(ctx, 2); });

    const QString internet = UiStateCatalogue::widgetKey(QStringLiteral("DialogInternetError"));
    catalogue.add(internet, QStringLiteral("no-internet"), Model::None,
                  [](Context& ctx) { return internetError(ctx, &DialogInternetError::change2NoInternetPage); });
    catalogue.add(internet, QStringLiteral("interrupted"), Model::None,
                  [](Context& ctx) { return internetError(ctx, &DialogInternetError::change2InternetInteruptPage); });
    catalogue.add(internet, QStringLiteral("no-response"), Model::None,
                  [](Context& ctx) { return internetError(ctx, &DialogInternetError::change2NoResponsePage); });

    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::MultiDeviceMessage), QStringLiteral("shown"), Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::MultiDeviceMessage)); });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("DialogPartnerActionDeleteOptions")),
                  QStringLiteral("file-name"), Model::None, [](Context& ctx) {
                      auto* dialog = new DialogPartnerActionDeleteOptions;
                      ctx.adopt(dialog);
                      // The name is set before the dialog is shown, as a full path with folders
                      // and an extension.
                      dialog->setFileName(QStringLiteral("/home/streamer/Sounds/2024/clap.wav"));
                      return showState(dialog);
                  });

    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::MultiActionLeave), QStringLiteral("shown"), Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::MultiActionLeave)); });
}
