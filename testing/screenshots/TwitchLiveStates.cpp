// The Twitch live widgets, made through the delivered library
// (build/Frameworks) as the program makes them, each with its own client of
// the program's command server: the viewer counter (2 x 2 and 2 x 1 with a
// count, 2 x 1 waiting for the stream), the follower counter (2 x 2 and 2 x 1
// with a count, 2 x 1 without an account), the chat box (connecting, select
// an account, a few rendered lines) and the three panels with two accounts
// listed. Each face is named as the program names a placed face. Account,
// count and chat messages are pushed to the library's clients as the
// program's token publisher and the live services send them, after the
// publisher's own answer (no linked account here) has gone out.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "remote/RemoteCommandController.h"

#include "KXPlugin.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The same library name loads the library, picks out its clients on the command server and
// addresses the pushed messages, so these three uses have to agree.
const QString kLibrary = QStringLiteral("BridgeTwitch");
const QString kViewer = QStringLiteral("com.orvane.twitch.viewer");
const QString kFollower = QStringLiteral("com.orvane.twitch.follower");
const QString kChatbox = QStringLiteral("com.orvane.twitch.chatbox");

// A new action of the delivered library for a layout, bound to the program's
// command server, initialised and past the program's own answer to its token
// query; it and the library's handle go after the picture.
KXPlugin* liveAction(Context& ctx, const QString& category, int layout, bool settle = true)
{
    // The action's client connects back to this server. The later push helpers use the server
    // without testing it again, so they may be called only after liveAction has returned an
    // action.
    RemoteCommandController* server = ctx.app().commandServer();
    if (!server) {
        ctx.fail(QStringLiteral("the program has no command server"));
        return nullptr;
    }
    // Shared ownership lets the clean-up lambda below keep the library's handle. On a return
    // before that lambda is registered, the last reference goes with this function.
    auto loader = std::make_shared<BuiltInRuntimeLoader>(kLibrary, QStringLiteral("com.orvane.twitch"));
    if (!loader->load(QStringLiteral("en_US"), QString())) {
        ctx.fail(QStringLiteral("libBridgeTwitch did not load from the delivered folder"));
        return nullptr;
    }
    loader->setup(server->listeningPort(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), 0);
    KXPlugin* action = loader->makeWidget(category, layout);
    if (!action) {
        ctx.fail(QStringLiteral("libBridgeTwitch made no action for ") + category);
        return nullptr;
    }
    // Sockets known before init belong to clients of earlier states. Those can have the same
    // library name and subject, so without this set the wait below could accept an old client
    // while the new one is still connecting.
    QSet<QWebSocket*> before;
    for (const RemoteClient& client : server->clients())
        before.insert(client.socket);
    action->init(QStringLiteral("screenshot"), QJsonObject{});
    // Registered before the first wait, so an action that never subscribes is deleted too. The
    // body deletes the action while the lambda still holds the loader, because the widget's code
    // lives in the library and must not be unloaded first.
    ctx.atEnd([loader, action] { delete action; });
    // The new client (one that was not there before) has subscribed.
    const bool subscribed = Context::waitFor([server, before] {
        for (const RemoteClient& client : server->clients())
            if (!before.contains(client.socket) && client.library == kLibrary
                && client.subjects.contains(KxRemoteSubjects::kSubjectTwitchLiveEvents))
                return true;
        return false;
    }, 30000);
    if (!subscribed) {
        ctx.fail(QStringLiteral("the Twitch widget did not subscribe to its messages"));
        return nullptr;
    }
    // A condition that is never true turns waitFor into a plain pause of 2000 ms. It outlasts the
    // program's own token answer, which would otherwise arrive after the pushed accounts and could
    // overwrite the state they set up. Passing settle as false skips the pause for a face that
    // must be caught before that answer.
    if (settle)
        Context::waitFor([] { return false; }, 2000);
    return action;
}

void pushTo(Context& ctx, const QString& subject, const QJsonObject& message)
{
    ctx.app().commandServer()->sendOwnedSubjectMessage(kLibrary, subject, message);
}

// The id becomes the broadcasterId by which the viewer push addresses an account, while the
// follower and chat pushes address it by userName. For alice the accountId comes out as
// "acct-alice".
void pushAccount(Context& ctx, const QString& user, const QString& id)
{
    pushTo(ctx, KxRemoteSubjects::kSubjectTwitchTokenEvents,
           QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken},
                       {"params", QJsonObject{{"userName", user},
                                              {"accountId", "acct-" + user},
                                              {"token", "screenshot-token"},
                                              {"accessToken", "screenshot-access"},
                                              {"broadcasterId", id},
                                              {"broadcasterName", user}}}});
}

// alice (id 123) and bob (456) linked, and the account pass run.
bool withAccounts(Context& ctx, KXPlugin* action)
{
    // alice goes first and has to end up as the current entry, since the later count and chat
    // pushes are addressed to her, as 123 or by name.
    pushAccount(ctx, QStringLiteral("alice"), QStringLiteral("123"));
    pushAccount(ctx, QStringLiteral("bob"), QStringLiteral("456"));
    auto* box = action->propertyWidget()->findChild<QComboBox*>(QStringLiteral("cbAccount"));
    // The account box sits in the property panel, but it also serves as the signal for the faces:
    // two entries with alice current mean that both messages have been handled. A missing box
    // fails at once, without the wait of up to 10000 ms.
    if (!box || !Context::waitFor([box] { return box->count() == 2 && box->currentText() == QLatin1String("alice"); },
                                  10000)) {
        ctx.fail(QStringLiteral("the accounts did not arrive"));
        return false;
    }
    return true;
}

QLabel* label(KXPlugin* action, const char* name)
{
    return namedChild<QLabel>(action->pluginWidget(), name);
}

// A negative count selects the waiting face, and zero or more selects a counted one. The expected
// text is passed in by the caller instead of being computed here, so the library's own formatting
// is what gets tested: 1234 has to read "1.23k".
QWidget* viewer(Context& ctx, int layout, int count, const QString& expected)
{
    KXPlugin* action = liveAction(ctx, kViewer, layout);
    if (!action || !withAccounts(ctx, action))
        return nullptr;
    const QJsonObject push{{"task", KxRemoteCommands::kUpdateViewerCount},
                           {"params", QJsonObject{{"broadcasterId", count < 0 ? "" : "123"}, {"viewerCount", count}}}};
    const char* shown = count < 0 ? "lblPluginWaitingStreaming" : "lblPluginViewerCount";
    // The label is looked up afresh at each test. isHidden reads only the label's own flag, so it
    // works while the parent widgets are not on screen, where isVisible would be false. The flag
    // matters because the waiting text and the count are separate labels.
    auto showsIt = [action, shown, expected] {
        QLabel* l = label(action, shown);
        return l && !l->isHidden() && l->text() == expected;
    };
    pushTo(ctx, KxRemoteSubjects::kSubjectTwitchLiveEvents, push);
    if (!Context::waitFor(showsIt, 10000)) {
        ctx.fail(QStringLiteral("the viewer face did not show ") + expected);
        return nullptr;
    }
    // Let a growth animation end, so no "+1" mark is caught half way; then
    // the same count again (no animation), as the program's own live
    // services (no Helix host here) report the stream as not live meanwhile.
    Context::waitFor([] { return false; }, 3200);
    pushTo(ctx, KxRemoteSubjects::kSubjectTwitchLiveEvents, push);
    // The face may have left its state during the pause, so it is tested once more before the
    // picture is taken.
    if (!Context::waitFor(showsIt, 10000)) {
        ctx.fail(QStringLiteral("the viewer face did not show ") + expected + QStringLiteral(" again"));
        return nullptr;
    }
    return showState(asPlacedFace(action->pluginWidget()));
}

QWidget* follower(Context& ctx, int layout, bool withCount)
{
    KXPlugin* action = liveAction(ctx, kFollower, layout);
    if (!action)
        return nullptr;
    // Without a count no account is pushed either, so the "--" tested below is what the face shows
    // after the program's own no-account answer.
    if (withCount) {
        if (!withAccounts(ctx, action))
            return nullptr;
        pushTo(ctx, KxRemoteSubjects::kSubjectTwitchLiveEvents,
               QJsonObject{{"task", KxRemoteCommands::kUpdateFollowerCount},
                           {"params", QJsonObject{{"userName", "alice"}, {"followerCount", 1500}}}});
    }
    // 1500 is shortened to three digits, "1.50k", with the trailing zero kept.
    const QString expected = withCount ? QStringLiteral("1.50k") : QStringLiteral("--");
    QLabel* counter = label(action, "lblCounter");
    if (!counter || !Context::waitFor([counter, expected] { return counter->text() == expected; }, 10000)) {
        ctx.fail(QStringLiteral("the follower face did not show ") + expected);
        return nullptr;
    }
    return showState(asPlacedFace(action->pluginWidget()));
}

// One fragment of a chat line. The id and message parts of a line are each an array of these, so a
// line is put together from several calls.
QJsonObject chatText(const QString& text)
{
    return {{"type", "text"}, {"class", "text-fragment"}, {"payload", text}};
}

QWidget* chatbox(Context& ctx, const QString& state)
{
    // Connecting: the state the greeting leaves, taken before the program
    // answers the token query.
    const bool connecting = state == QLatin1String("connecting");
    // Only the connecting state skips the pause, as the token answer would replace its text.
    KXPlugin* action = liveAction(ctx, kChatbox, 0, !connecting);
    if (!action)
        return nullptr;
    QLabel* status = label(action, "lblStatus");
    // This state returns its own picture. The other two go on to the status label test at the end.
    if (state == QLatin1String("lines")) {
        if (!withAccounts(ctx, action))
            return nullptr;
        QJsonArray lines;
        // Some texts hold characters with a meaning in HTML, such as "<3" and "<b>", so the
        // picture shows whether the view treats them as plain text.
        const QList<QPair<QString, QString>> chat{{"Ann", "hello everyone!"},
                                                  {"bob_99", "that last round was close"},
                                                  {"Cid", "GG <3"},
                                                  {"dee", "&&&& <b>not bold</b>"},
                                                  {"Ann", "see you all tomorrow"}};
        // The minute is padded to two digits and grows by one per line, from "12:01 " to "12:05 ".
        // The first line's fragments are "12:01 ", "Ann", ": " and "hello everyone!".
        int minute = 1;
        for (const auto& [name, text] : chat)
            lines.append(QJsonObject{{"id", QJsonArray{chatText(QStringLiteral("12:%1 ").arg(minute++, 2, 10, QLatin1Char('0'))),
                                                       chatText(name)}},
                                     {"message", QJsonArray{chatText(QStringLiteral(": ")), chatText(text)}}});
        pushTo(ctx, KxRemoteSubjects::kSubjectTwitchLiveEvents,
               QJsonObject{{"task", KxRemoteCommands::kUpdateChatContent},
                           {"params", QJsonObject{{"userName", "alice"}, {"chatContent", lines}}}});
        auto* view = action->pluginWidget()->findChild<QTextEdit*>();
        // Only the last message contains "tomorrow", so finding it means that the end of the batch
        // has reached the view. toPlainText leaves formatting out of the comparison.
        if (!view || !Context::waitFor([view] { return view->toPlainText().contains("tomorrow"); }, 10000)) {
            ctx.fail(QStringLiteral("the chat lines did not reach the view"));
            return nullptr;
        }
        return showState(asPlacedFace(action->pluginWidget()));
    }
    const QString expected = state == QLatin1String("connecting") ? QStringLiteral("Connecting…")
                                                                   : QStringLiteral("Select an Account");
    // The no-account message is sent explicitly here. For connecting nothing is pushed, and the
    // text has to be found before the program's answer arrives.
    if (state == QLatin1String("select-account"))
        pushTo(ctx, KxRemoteSubjects::kSubjectTwitchTokenEvents,
               QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    if (!Context::waitFor([status, expected] { return status->text() == expected; }, 10000)) {
        // The text actually shown is added to the failure, which tells a face stuck in another
        // state from one that is merely worded differently.
        ctx.fail(QStringLiteral("the chat box did not show ") + expected + QStringLiteral(" but ") + status->text());
        return nullptr;
    }
    return showState(asPlacedFace(action->pluginWidget()));
}

QWidget* panel(Context& ctx, const QString& category)
{
    KXPlugin* action = liveAction(ctx, category, 0);
    if (!action || !withAccounts(ctx, action))
        return nullptr;
    // The panel is pictured as it is, without the placed-face naming that the live faces get.
    return showState(action->propertyWidget());
}

} // namespace

// Only registers recipes: each lambda builds its own action when it is called with a context, so
// states share no widget. Layout 0 is the 2 x 2 face and layout 1 the 2 x 1 face.
void registerTwitchLiveStates(UiStateCatalogue& catalogue)
{
    const QString viewerFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchLiveViewer"));
    const QString followerFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchLiveFollower"));
    const QString chatFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconTwitchLiveChatbox"));
    catalogue.add(viewerFace, QStringLiteral("2x2-count"), Model::Zd77,
                  [](Context& ctx) { return viewer(ctx, 0, 1234, QStringLiteral("1.23k")); });
    // Below a thousand the count is expected unshortened, so 321 stays "321".
    catalogue.add(viewerFace, QStringLiteral("2x1-count"), Model::Zd77,
                  [](Context& ctx) { return viewer(ctx, 1, 321, QStringLiteral("321")); });
    catalogue.add(viewerFace, QStringLiteral("2x1-waiting"), Model::Zd77,
                  [](Context& ctx) { return viewer(ctx, 1, -1, QStringLiteral("Waiting to stream…")); });
    catalogue.add(followerFace, QStringLiteral("2x2-count"), Model::Zd77, [](Context& ctx) { return follower(ctx, 0, true); });
    catalogue.add(followerFace, QStringLiteral("2x1-count"), Model::Zd77, [](Context& ctx) { return follower(ctx, 1, true); });
    catalogue.add(followerFace, QStringLiteral("2x1-no-account"), Model::Zd77,
                  [](Context& ctx) { return follower(ctx, 1, false); });
    catalogue.add(chatFace, QStringLiteral("connecting"), Model::Zd77, [](Context& ctx) { return chatbox(ctx, "connecting"); });
    catalogue.add(chatFace, QStringLiteral("select-account"), Model::Zd77,
                  [](Context& ctx) { return chatbox(ctx, "select-account"); });
    catalogue.add(chatFace, QStringLiteral("lines"), Model::Zd77, [](Context& ctx) { return chatbox(ctx, "lines"); });
    for (const auto& [panelClass, category] : {std::pair{"WidgetPropertyTwitchLiveViewer", kViewer},
                                               std::pair{"WidgetPropertyTwitchLiveFollower", kFollower},
                                               std::pair{"WidgetPropertyTwitchLiveChatbox", kChatbox}}) {
        const QString key = UiStateCatalogue::widgetKey(QLatin1String(panelClass));
        // A named copy is needed because C++17 does not let a lambda capture a structured binding.
        // The lambda then holds its own string, which stays valid after the loop's temporary list
        // is gone.
        const QString cat = category;
        catalogue.add(key, QStringLiteral("accounts-listed"), Model::Zd77, [cat](Context& ctx) { return panel(ctx, cat); });
    }
}
