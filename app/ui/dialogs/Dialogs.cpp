/*
 * Ties pop-up kinds to the dialog classes that serve them. registerPopups hands the factory one
 * lambda per kind; no dialog is built until a maker runs, and each run builds a new one from the
 * request's fields. The lambdas capture nothing, so they hold no tie to the factory or its owner.
 * The delete question takes another route: a static setter, with a maker that runs its dialog to
 * the end and returns the answer.
 */
#include "ui/dialogs/Dialogs.h"

#include "dialogs/SpotifyDialogs.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogAutoInstallPackageHint.h"
#include "ui/dialogs/DialogCdnAccountEventMessage.h"
#include "ui/dialogs/DialogKxTransitionEffect.h"
#include "ui/dialogs/DialogMultiActionLeave.h"
#include "ui/dialogs/DialogMultiDevMessage.h"
#include "ui/dialogs/DialogPartnerActionDeleteOptions.h"
#include "ui/dialogs/DialogPackageInstallWindow.h"
#include "ui/dialogs/DialogPastePluginError.h"
#include "ui/dialogs/DialogPluginCtrlMenu.h"
#include "ui/dialogs/DialogProfileActionMenu.h"
#include "ui/dialogs/DialogProfileEventMessage.h"
#include "ui/dialogs/DialogProfileImport.h"
#include "ui/dialogs/DialogRestartMessage.h"
#include "ui/dialogs/DialogStreamlabsToken.h"
#include "ui/dialogs/DialogTutorial.h"
#include "ui/dialogs/DialogWhatsNew.h"

#include "plugins/widgetpackage/DeleteConfirmDialog.h"

namespace Dialogs {

void registerPopups(UiPopupFactory& factory)
{
    using Request = UiPopupFactory::Request;
    // The one-account notice of the Spotify account dialogs (plugins/spotify/shared).
    factory.setMaker(UiPopupFactory::SpotifyWarning, [](const Request&) -> QDialog* {
        // The request goes unused: there is no parent window, so application modality is what
        // blocks the program's other windows.
        auto* dialog = new DialogSpotifyWarning(nullptr);
        dialog->setWindowModality(Qt::ApplicationModal);
        return dialog;
    });
    // The number becomes the event by a plain cast, with no range check here. Number 7 with the
    // name "Twitch - bob" gives the page that asks that account to log in again.
    factory.setMaker(UiPopupFactory::AccountHint, [](const Request& request) -> QDialog* {
        return new DialogCdnAccountEventMessage(DialogCdnAccountEventMessage::EVENT(request.number), request.parent,
                                                request.name);
    });
    factory.setMaker(UiPopupFactory::MultiDeviceMessage,
                     [](const Request& request) -> QDialog* { return new DialogMultiDevMessage(request.parent); });
    // The number picks the language of the notice: 5 gives the German one.
    factory.setMaker(UiPopupFactory::RestartMessage, [](const Request& request) -> QDialog* {
        return new DialogRestartMessage(request.parent, request.number);
    });
    factory.setMaker(UiPopupFactory::StreamlabsTokenEntry,
                     [](const Request& request) -> QDialog* { return new DialogStreamlabsToken(request.parent); });
    factory.setMaker(UiPopupFactory::PluginCtrlMenu,
                     [](const Request& request) -> QDialog* { return new DialogPluginCtrlMenu(request.parent); });
    factory.setMaker(UiPopupFactory::PastePluginError,
                     [](const Request& request) -> QDialog* { return new DialogPastePluginError(request.parent); });
    factory.setMaker(UiPopupFactory::MultiActionLeave,
                     [](const Request& request) -> QDialog* { return new DialogMultiActionLeave(request.parent); });
    // The maker returns a plain QDialog pointer; review mode is reached by casting across to
    // ITutorialReview, the dialog's second base.
    factory.setMaker(UiPopupFactory::Zd77Tutorial,
                     [](const Request& request) -> QDialog* { return new DialogTutorial(request.parent); });
    factory.setMaker(UiPopupFactory::Zd77WhatsNew,
                     [](const Request& request) -> QDialog* { return new DialogWhatsNew(request.parent); });
    // This maker uses all four fields of the request: parent, number, ids and name.
    factory.setMaker(UiPopupFactory::ProfileEventMessage, [](const Request& request) -> QDialog* {
        return new DialogProfileEventMessage(request.parent, request.number, request.ids, request.name);
    });
    factory.setMaker(UiPopupFactory::ProfileActionMenu,
                     [](const Request& request) -> QDialog* { return new DialogProfileActionMenu(request.parent); });
    factory.setMaker(UiPopupFactory::ProfileImportWindow,
                     [](const Request& request) -> QDialog* { return new DialogProfileImport(request.parent); });
    factory.setMaker(UiPopupFactory::AutoInstallHint, [](const Request& request) -> QDialog* {
        return new DialogAutoInstallPackageHint(request.parent);
    });
    factory.setMaker(UiPopupFactory::PackageInstallWindow, [](const Request& request) -> QDialog* {
        return new DialogPackageInstallWindow(request.parent);
    });
    factory.setMaker(UiPopupFactory::BusyPopup,
                     [](const Request& request) -> QDialog* { return new DialogKxTransitionEffect(request.parent); });

    // Set through a static function and not on `factory`, so registering a second factory sets it
    // again. The dialog lives on the stack for one question: exec() blocks until the answer, and
    // its code, 1 for delete and 0 for keep, goes back to the asker.
    DeleteConfirmDialog::setMaker([](const QString& path) {
        DialogPartnerActionDeleteOptions dialog;
        dialog.setFileName(path);
        return dialog.exec();
    });
}

} // namespace Dialogs
