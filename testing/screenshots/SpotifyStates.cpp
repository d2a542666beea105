// The Spotify account dialogs: the one-account warning through the program's
// pop-up factory; the client-info dialog empty and with stored values (the
// secret masked); the waiting dialog in its browser, profile and failed
// phases. The six simple key actions (next, previous, repeat, shuffle,
// volume up and down), made by the library object's makeWidget, each face
// and pane as made, authorised with an active device, and with the
// "premium required" pane; their agents subscribe at the program's command
// server, which sends the pushes. A visible translation key fails the state.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/BaseSpotifyWidget.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifySimpleAction.h"
#include "dialogs/SpotifyDialogs.h"
#include "hub/MainController.h"
#include "library/SpotifyDll.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <memory>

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

const QString kSubject = QStringLiteral("remote.subject.spotify");


// How the action is shown: as made, authorised with an active device, or
// with a free account.
enum class Setup { Made, Ready, Premium };

QWidget* keyAction(Context& ctx, const QString& category, Setup setup, bool pane)
{
    installTranslator();
    static SpotifyDll* dll = new SpotifyDll(QCoreApplication::instance());
    RemoteCommandController* server = ctx.app().commandServer();
    if (!server) {
        ctx.fail(QStringLiteral("no command server"));
        return nullptr;
    }
    auto* action = qobject_cast<BaseSpotifyWidget*>(dll->makeWidget(category, 0));
    if (!action) {
        ctx.fail(QStringLiteral("no action for ") + category);
        return nullptr;
    }
    ctx.atEnd([action] { delete action; });
    // The server's answer to the action's subscription (the base ignores it).
    auto subscribed = std::make_shared<bool>(false);
    action->agent()->addRccEventHandler(QStringLiteral("remote.command.subscribe.subject"),
                                        [subscribed](const QJsonObject&) { *subscribed = true; });
    action->init(QStringLiteral("screenshot"), QJsonObject());
    if (!Context::waitFor([&] { return *subscribed; }, 20000)) {
        ctx.fail(QStringLiteral("the action did not subscribe"));
        return nullptr;
    }
    if (setup != Setup::Made) {
        const bool ready = setup == Setup::Ready;
        server->sendSubjectMessage(
            kSubject, QJsonObject{{"task", "SpotifyQueryAuthorizationState"},
                                  {"params", true},
                                  {"configs", QJsonObject{{"product", ready ? "premium" : "free"}, {"user id", "listener"}}}});
        server->sendSubjectMessage(
            kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"},
                                  {"params", QJsonObject{{"is_playing", true},
                                                         {"repeat_state", 2},
                                                         {"shuffle_state", true},
                                                         {"device", QJsonObject{{"id", "desk"}, {"name", "Desk Speaker"},
                                                                                {"volume", 40}}}}}});
        const SpotifyState wanted = ready ? kSpotifyStateAuthorized : kSpotifyStatePremiumRequired;
        auto* simple = qobject_cast<SpotifySimpleWidget*>(action);
        if (!simple || !Context::waitFor([&] {
                return action->spotifyState() == wanted && simple->deviceId() == QLatin1String("desk");
            })) {
            ctx.fail(QStringLiteral("the pushes did not arrive"));
            return nullptr;
        }
    }
    QWidget* widget = pane ? action->propertyWidget() : action->pluginWidget();
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget) && label->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(label->text()));
            return nullptr;
        }
    return showState(widget);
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

    const QList<QPair<QString, QString>> actions{
        {QStringLiteral("Next"), QStringLiteral("com.orvane.spotify.next")},
        {QStringLiteral("Prev"), QStringLiteral("com.orvane.spotify.previous")},
        {QStringLiteral("Repeat"), QStringLiteral("com.orvane.spotify.repeat")},
        {QStringLiteral("Shuffle"), QStringLiteral("com.orvane.spotify.shuffle")},
        {QStringLiteral("VolUp"), QStringLiteral("com.orvane.spotify.volume.up")},
        {QStringLiteral("VolDn"), QStringLiteral("com.orvane.spotify.volume.down")}};
    const QList<QPair<QString, Setup>> setups{
        {QStringLiteral("made"), Setup::Made}, {QStringLiteral("ready"), Setup::Ready},
        {QStringLiteral("premium-required"), Setup::Premium}};
    for (const auto& a : actions) {
        for (const auto& s : setups) {
            const QString category = a.second;
            const Setup setup = s.second;
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("Spotify%1DisplayView").arg(a.first)), s.first,
                          Model::Zd77, [category, setup](Context& ctx) { return keyAction(ctx, category, setup, false); });
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("Spotify%1PropertyView").arg(a.first)), s.first,
                          Model::Zd77, [category, setup](Context& ctx) { return keyAction(ctx, category, setup, true); });
        }
    }
}
