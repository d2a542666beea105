// The Spotify account dialogs: the one-account warning through the program's
// pop-up factory; the client-info dialog empty and with stored values (the
// secret masked); the waiting dialog in its browser, profile and failed
// phases. A visible translation key fails the state.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "dialogs/SpotifyDialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The plug-in's English catalogue, installed once for the program.
void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/Spotify/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

// The dialog shown, or null (and the state failed) when a text is a key.
QWidget* checked(Context& ctx, QDialog* dialog)
{
    ctx.adopt(dialog);
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && label->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(label->text()));
            return nullptr;
        }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(button->text()));
            return nullptr;
        }
    return showState(dialog);
}

QWidget* clientInfo(Context& ctx, bool stored)
{
    installTranslator();
    auto* dialog = new DialogSpotifyClientInfo(nullptr);
    if (stored)
        dialog->editExistedClientInfo(QStringLiteral("5f1c0a7e9d8b4c2a"), QStringLiteral("a-client-secret"));
    return checked(ctx, dialog);
}

QWidget* waiting(Context& ctx, int phase)
{
    installTranslator();
    auto* dialog = new DialogSpotifyWaiting(nullptr);
    if (phase == 1)
        dialog->enterRequestUserProfilePhase();
    else if (phase == 2)
        dialog->enterRequestFailedPhase(QStringLiteral("0: "));
    return checked(ctx, dialog);
}

} // namespace

void registerSpotifyStates(UiStateCatalogue& catalogue)
{
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::SpotifyWarning), QStringLiteral("shown"), Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::SpotifyWarning)); });
    const QString info = UiStateCatalogue::widgetKey(QStringLiteral("DialogSpotifyClientInfo"));
    catalogue.add(info, QStringLiteral("empty"), Model::None, [](Context& ctx) { return clientInfo(ctx, false); });
    catalogue.add(info, QStringLiteral("stored"), Model::None, [](Context& ctx) { return clientInfo(ctx, true); });
    const QString wait = UiStateCatalogue::widgetKey(QStringLiteral("DialogSpotifyWaiting"));
    catalogue.add(wait, QStringLiteral("browser"), Model::None, [](Context& ctx) { return waiting(ctx, 0); });
    catalogue.add(wait, QStringLiteral("profile"), Model::None, [](Context& ctx) { return waiting(ctx, 1); });
    catalogue.add(wait, QStringLiteral("failed"), Model::None, [](Context& ctx) { return waiting(ctx, 2); });
}
