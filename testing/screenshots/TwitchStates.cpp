// The Twitch plug-in's actions, made through the delivered library
// (build/Frameworks) as the program makes them, each with its own client of
// the program's command server: the clear chat face ready (an account with a
// good token status) and marked invalid (no account yet), and its panel with
// two accounts listed and with a stored account that is not among them; the
// four chat-mode actions' faces and panels with Enable and with Disable
// chosen; the send chat message face and its panel with a message typed;
// the stream title face and its panel with a title and a found category;
// the stream marker, create clip and open last clip faces and panels. The
// account messages are those the program's token publisher and chat service
// send, pushed to the library's clients after the publisher's own answer
// (no linked account here) has gone out.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "remote/RemoteCommandController.h"

#include "KXPlugin.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

const QString kLibrary = QStringLiteral("BridgeTwitch");
const QString kClear = QStringLiteral("com.orvane.twitch.chat.clear");

// A new action of the delivered library bound to the program's command
// server, once its own client has had the server's greeting (the client
// subscribes to its account messages in its answer, and the face shows its
// no-account mark then); it and the library's handle go after the picture.
// An earlier state's client of the same library does not count.
KXPlugin* libraryAction(Context& ctx, const QString& category, const QJsonObject& settings)
{
    RemoteCommandController* server = ctx.app().commandServer();
    if (!server) {
        ctx.fail(QStringLiteral("the program has no command server"));
        return nullptr;
    }
    auto loader = std::make_shared<BuiltInRuntimeLoader>(kLibrary, QStringLiteral("com.orvane.twitch"));
    if (!loader->load(QStringLiteral("en_US"), QString())) {
        ctx.fail(QStringLiteral("libBridgeTwitch did not load from the delivered folder"));
        return nullptr;
    }
    loader->setup(server->listeningPort(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), 0);
    KXPlugin* action = loader->makeWidget(category, 0);
    if (!action) {
        ctx.fail(QStringLiteral("libBridgeTwitch made no action for ") + category);
        return nullptr;
    }
    QSet<QWebSocket*> before;
    for (const RemoteClient& client : server->clients())
        before.insert(client.socket);
    action->init(QStringLiteral("screenshot"), settings);
    ctx.atEnd([loader, action] { delete action; });
    const bool subscribed = Context::waitFor([server, before] {
        for (const RemoteClient& client : server->clients())
            if (!before.contains(client.socket) && client.library == kLibrary
                && client.subjects.contains(KxRemoteSubjects::kSubjectTwitchTokenEvents))
                return true;
        return false;
    }, 30000);
    if (!subscribed) {
        ctx.fail(QStringLiteral("the Twitch action did not subscribe to its account messages"));
        return nullptr;
    }
    return action;
}

// Waits until the program's answer to the action's token query (1500 ms
// after its greeting) has gone out.
bool settled(Context&)
{
    Context::waitFor([] { return false; }, 2000);
    return true;
}

void pushAccount(Context& ctx, const QString& user, const QString& id)
{
    ctx.app().commandServer()->sendOwnedSubjectMessage(
        kLibrary, KxRemoteSubjects::kSubjectTwitchTokenEvents,
        QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken},
                    {"params", QJsonObject{{"userName", user},
                                           {"accountId", "acct-" + user},
                                           {"token", "screenshot-token"},
                                           {"broadcasterId", id},
                                           {"broadcasterName", user}}}});
}

QComboBox* accounts(KXPlugin* action)
{
    return namedChild<QComboBox>(action->propertyWidget(), "cbAccount");
}

bool invalidShown(KXPlugin* action)
{
    auto* mask = action->pluginWidget()->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"));
    return mask && !mask->isHidden();
}

// The face of an action without a linked account, as the user sees it: with
// its invalid mark.
QWidget* noAccountFace(Context& ctx, KXPlugin* action)
{
    if (!action)
        return nullptr;
    if (!Context::waitFor([action] { return invalidShown(action); }, 5000)) {
        ctx.fail(QStringLiteral("the face shows no invalid mark without an account"));
        return nullptr;
    }
    return showState(action->pluginWidget());
}

QWidget* face(Context& ctx, bool ready)
{
    KXPlugin* action = libraryAction(ctx, kClear, QJsonObject{});
    if (!action || !settled(ctx))
        return nullptr;
    if (ready) {
        pushAccount(ctx, QStringLiteral("alice"), QStringLiteral("123"));
        if (!Context::waitFor([action] { return accounts(action)->count() == 1; }, 10000)) {
            ctx.fail(QStringLiteral("the account did not arrive"));
            return nullptr;
        }
        ctx.app().commandServer()->sendOwnedSubjectMessage(
            kLibrary, KxRemoteSubjects::kSubjectTwitchAckEvents,
            QJsonObject{{"task", KxRemoteCommands::kNotifyTwitchTokenStatus},
                        {"params", QJsonObject{{"userName", "alice"}, {"ackTokenStatus", "Success"}}}});
    }
    if (!Context::waitFor([action, ready] { return invalidShown(action) != ready; }, 10000)) {
        ctx.fail(QStringLiteral("the face did not reach its state"));
        return nullptr;
    }
    return showState(action->pluginWidget());
}

QWidget* panel(Context& ctx, const QString& storedAccount)
{
    const QJsonObject settings = storedAccount.isEmpty()
                                     ? QJsonObject{}
                                     : QJsonObject{{"payload", QJsonObject{{"username", storedAccount}}}};
    KXPlugin* action = libraryAction(ctx, kClear, settings);
    if (!action || !settled(ctx))
        return nullptr;
    pushAccount(ctx, QStringLiteral("alice"), QStringLiteral("123"));
    pushAccount(ctx, QStringLiteral("bob"), QStringLiteral("456"));
    if (!Context::waitFor([action] { return accounts(action)->count() == 2; }, 10000)) {
        ctx.fail(QStringLiteral("the accounts did not arrive"));
        return nullptr;
    }
    return showState(action->propertyWidget());
}

// A chat-mode action with Enable or Disable clicked in its panel.
KXPlugin* modeAction(Context& ctx, const QString& category, bool disable)
{
    KXPlugin* action = libraryAction(ctx, category, QJsonObject{});
    if (!action)
        return nullptr;
    auto* button = action->propertyWidget()->findChild<QRadioButton*>(disable ? QStringLiteral("rbOff")
                                                                              : QStringLiteral("rbOn"));
    if (!button) {
        ctx.fail(QStringLiteral("the panel has no Enable/Disable row"));
        return nullptr;
    }
    button->click();
    return action;
}

// The send chat message action with a message typed into its editor.
KXPlugin* messageAction(Context& ctx, bool withText)
{
    KXPlugin* action = libraryAction(ctx, QStringLiteral("com.orvane.twitch.chat.message"), QJsonObject{});
    if (!action)
        return nullptr;
    if (withText) {
        auto* editor = action->propertyWidget()->findChild<QPlainTextEdit*>(QStringLiteral("edMessage"));
        if (!editor) {
            ctx.fail(QStringLiteral("the panel has no message editor"));
            return nullptr;
        }
        editor->setPlainText(QStringLiteral("Welcome to the stream! Giveaway at 9 pm,\ntype !join to take part."));
    }
    return action;
}

} // namespace

void registerTwitchStates(UiStateCatalogue& catalogue)
{
    const QString faceKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchChatClear"));
    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyTwitchChatClear"));
    catalogue.add(faceKey, QStringLiteral("ready"), Model::Zd77, [](Context& ctx) { return face(ctx, true); });
    catalogue.add(faceKey, QStringLiteral("invalid-mark"), Model::Zd77, [](Context& ctx) { return face(ctx, false); });
    catalogue.add(panelKey, QStringLiteral("accounts-listed"), Model::Zd77,
                  [](Context& ctx) { return panel(ctx, QString()); });
    catalogue.add(panelKey, QStringLiteral("invalid-selection"), Model::Zd77,
                  [](Context& ctx) { return panel(ctx, QStringLiteral("carol")); });

    const QList<QPair<QString, QString>> modes{{"TwitchChatEmote", "com.orvane.twitch.chat.emote"},
                                               {"TwitchChatSub", "com.orvane.twitch.chat.sub"},
                                               {"TwitchChatFollowers", "com.orvane.twitch.chat.followers"},
                                               {"TwitchChatSlow", "com.orvane.twitch.chat.slow"}};
    for (const auto& mode : modes) {
        const QString category = mode.second;
        for (const bool disable : {false, true}) {
            const QString state = disable ? QStringLiteral("disable") : QStringLiteral("enable");
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIcon") + mode.first), state, Model::Zd77,
                          [category, disable](Context& ctx) -> QWidget* {
                              return noAccountFace(ctx, modeAction(ctx, category, disable));
                          });
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetProperty") + mode.first), state,
                          Model::Zd77, [category, disable](Context& ctx) -> QWidget* {
                              KXPlugin* a = modeAction(ctx, category, disable);
                              return a ? showState(a->propertyWidget()) : nullptr;
                          });
        }
    }
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchChatMessage")), QStringLiteral("default"),
                  Model::Zd77, [](Context& ctx) -> QWidget* {
                      KXPlugin* a = messageAction(ctx, false);
                      return a ? showState(a->pluginWidget()) : nullptr;
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyTwitchChatMessage")),
                  QStringLiteral("with-text"), Model::Zd77, [](Context& ctx) -> QWidget* {
                      KXPlugin* a = messageAction(ctx, true);
                      return a ? showState(a->propertyWidget()) : nullptr;
                  });

    // The stream title action: its panel with a title and a category as a
    // search leaves them (the category's name and id stored), and its face.
    const QJsonObject titled{{"payload", QJsonObject{{"streamtitle", "Speedrun night: any% in one sitting"},
                                                     {"gamename", "Minecraft"},
                                                     {"gameid", "27471"}}}};
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchStreamTitle")), QStringLiteral("default"),
                  Model::Zd77, [titled](Context& ctx) -> QWidget* {
                      return noAccountFace(
                          ctx, libraryAction(ctx, QStringLiteral("com.orvane.twitch.stream.title"), titled));
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyTwitchStreamTitle")),
                  QStringLiteral("title-and-category"), Model::Zd77, [titled](Context& ctx) -> QWidget* {
                      KXPlugin* a = libraryAction(ctx, QStringLiteral("com.orvane.twitch.stream.title"), titled);
                      return a ? showState(a->propertyWidget()) : nullptr;
                  });

    // The stream actions: faces, and panels with their notice where they have one.
    const QList<QPair<QString, QString>> streams{{"TwitchStreamMarker", "com.orvane.twitch.stream.marker"},
                                                 {"TwitchStreamClip", "com.orvane.twitch.stream.clip"},
                                                 {"TwitchLastClip", "com.orvane.twitch.open.last.clip"}};
    for (const auto& stream : streams) {
        const QString category = stream.second;
        const auto make = [category](Context& ctx) { return libraryAction(ctx, category, QJsonObject{}); };
        catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIcon") + stream.first), QStringLiteral("default"),
                      Model::Zd77, [make](Context& ctx) { return noAccountFace(ctx, make(ctx)); });
        catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetProperty") + stream.first),
                      QStringLiteral("default"), Model::Zd77, [make](Context& ctx) -> QWidget* {
                          KXPlugin* a = make(ctx);
                          return a ? showState(a->propertyWidget()) : nullptr;
                      });
    }
}
