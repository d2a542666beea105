// The Twitch action frame with arbitrary input, on one of the six chat
// actions (clear chat, send chat message, emote-only, subscribers-only,
// followers-only, slow; chosen by "kind", 0 to 5): a
// stored payload or a preset, messages of the command server handed to the
// response handler as the action's client would hand them on (greeting,
// token, clear-account and token-status messages of any shape), the account
// pass, edits of the panel at any index, the key events, and Helix reply
// bodies through the common reply check. The payload always stays a
// well-formed object whose lists hold the row's entry; an edit outside a
// list changes nothing; every event gets "success".
//
// The chat-mode actions keep both rows of their lists and a whole
// "durationIndex"; the send action's "chatmessage" stays a string.
//
// The input is a JSON object: "kind", "payload", "preset" (objects), "frames" (an
// array of objects), "edits" (an array of [index, text] pairs) and "replies"
// (an array of strings, Helix bodies); an input with none of these keys
// serves as the payload. Helix is pointed at a closed loopback port, so a
// trigger reaches no one.
//
// Each kind's action is made once (its panel takes far longer to build than
// an input to read) and put back as it was made before each input: a new
// record, no accounts, no chosen account, token or broadcaster id, an empty
// account list in the panel, no account timer and no Helix request pending.
// A send chat message action that has joined its channel (which only a
// leave message undoes) is made anew.

#include "FuzzSupport.h"

#include "CloudServiceUrlManager.h"
#include "actions/PluginTwitchChatClear.h"
#include "actions/PluginTwitchChatEmote.h"
#include "actions/PluginTwitchChatFollowers.h"
#include "actions/PluginTwitchChatMessage.h"
#include "actions/PluginTwitchChatSlow.h"
#include "actions/PluginTwitchChatSub.h"
#include "actions/TwitchPropertyPanel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

int g_kind = 0;

// An action of one kind with the frame's state within reach.
template <typename Action>
class Reusable final : public Action
{
public:
    void putBack()
    {
        this->m_panel->clearAccount();
        delete this->m_accountTimer;
        this->m_accountTimer = nullptr;
        if (this->m_network)
            qDeleteAll(this->m_network->template findChildren<QNetworkReply*>());
        this->m_accounts.clear();
        this->m_chosenAccount.clear();
        this->m_broadcasterId.clear();
        this->m_accessToken.clear();
        *static_cast<typename Action::PayloadImpl*>(this->m_payload) = typename Action::PayloadImpl();
    }
};

template <typename Action>
bool holdsMore(const Reusable<Action>& action)
{
    if constexpr (std::is_same_v<Action, PluginTwitchChatMessage>)
        return action.isJoined();
    return false;
}

// The action of a kind, as it was made.
template <typename Action>
TwitchActionFrame& madeAction()
{
    static std::unique_ptr<Reusable<Action>> action;
    if (action && holdsMore(*action))
        action.reset();
    if (action)
        action->putBack();
    else
        action = std::make_unique<Reusable<Action>>();
    return *action;
}

TwitchActionFrame& actionOf(int kind)
{
    switch (kind) {
    case 1: return madeAction<PluginTwitchChatMessage>();
    case 2: return madeAction<PluginTwitchChatEmote>();
    case 3: return madeAction<PluginTwitchChatSub>();
    case 4: return madeAction<PluginTwitchChatFollowers>();
    case 5: return madeAction<PluginTwitchChatSlow>();
    default: return madeAction<PluginTwitchChatClear>();
    }
}

void checkPayload(const QJsonObject& payload)
{
    FuzzSupport::check(payload.value(QStringLiteral("version")).toInt() == 1, "version 1");
    const QJsonValue titles = payload.value(QStringLiteral("titlelist"));
    const QJsonValue icons = payload.value(QStringLiteral("iconlist"));
    FuzzSupport::check(titles.isArray() && icons.isArray(), "the lists are arrays");
    FuzzSupport::check(!titles.toArray().isEmpty() && !icons.toArray().isEmpty(), "the row's entries exist");
    for (const QJsonValue& v : titles.toArray())
        FuzzSupport::check(v.isString(), "titles are strings");
    for (const QJsonValue& v : icons.toArray())
        FuzzSupport::check(v.isString(), "icons are strings");
    FuzzSupport::check(payload.value(QStringLiteral("username")).isString(), "the account is a string");
    FuzzSupport::check(payload.value(QStringLiteral("displayView")).isObject(), "the display attribute is an object");
    if (g_kind >= 2) {
        FuzzSupport::check(titles.toArray().size() >= 2 && icons.toArray().size() >= 2, "both rows exist");
        const char* flag = g_kind == 2   ? "emoteOnly"
                           : g_kind == 3 ? "subOnly"
                           : g_kind == 4 ? "followersOnly"
                                         : "slowOnly";
        FuzzSupport::check(payload.value(QLatin1String(flag)).isBool(), "the choice is a boolean");
    }
    if (g_kind >= 4)
        FuzzSupport::check(payload.value(QStringLiteral("durationIndex")).isDouble(), "the row is a number");
    if (g_kind == 1)
        FuzzSupport::check(payload.value(QStringLiteral("chatmessage")).isString(), "the message is a string");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = QStringLiteral("http://127.0.0.1:1");
    CloudServiceUrlManager::setSettings(hosts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject input =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    g_kind = qBound(0, input.value(QStringLiteral("kind")).toInt(0), 5);
    TwitchActionFrame& action = actionOf(g_kind);
    QJsonObject settings;
    if (input.contains(QStringLiteral("preset")))
        settings.insert(QStringLiteral("preset"), input.value(QStringLiteral("preset")));
    if (input.contains(QStringLiteral("payload")))
        settings.insert(QStringLiteral("payload"), input.value(QStringLiteral("payload")));
    if (settings.isEmpty() && !input.contains(QStringLiteral("frames")) && !input.contains(QStringLiteral("edits"))
        && !input.contains(QStringLiteral("replies")) && !input.contains(QStringLiteral("kind")))
        settings.insert(QStringLiteral("payload"), input);
    FuzzSupport::check(action.init(QStringLiteral("fuzz"), settings), "init succeeds");
    checkPayload(action.payloadJson());

    for (const QJsonValue& frame : input.value(QStringLiteral("frames")).toArray())
        action.handleResponse(frame.toObject());
    action.connectTiwtchService();
    checkPayload(action.payloadJson());

    for (const QJsonValue& edit : input.value(QStringLiteral("edits")).toArray()) {
        const QJsonArray pair = edit.toArray();
        const int index = pair.at(0).toInt(-1);
        const QString text = pair.at(1).toString();
        const QJsonObject before = action.payloadJson();
        emit action.panel()->titleChanged(index, text);
        emit action.panel()->assetChanged(index, text);
        const QJsonObject after = action.payloadJson();
        if (index < 0 || index >= before.value(QStringLiteral("titlelist")).toArray().size())
            FuzzSupport::check(before == after, "an edit outside the list changes nothing");
        checkPayload(after);
    }

    for (const char* type : {"orv.kx.plugin.event.key.down", "orv.kx.plugin.event.key.up",
                             "orv.kx.plugin.event.app.triggered", "orv.kx.plugin.event.update.settings"}) {
        QJsonObject out;
        action.eventReceived(QJsonObject{{QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), type}}}}, out);
        FuzzSupport::check(out.value(QStringLiteral("success")).toBool(), "every event answers success");
    }

    for (const QJsonValue& reply : input.value(QStringLiteral("replies")).toArray()) {
        const QByteArray body = reply.toString().toUtf8();
        const QJsonObject object = TwitchActionFrame::replyObject(body);
        const bool rejected = TwitchActionFrame::rejectsToken(object);
        FuzzSupport::check(
            rejected
                == (object.value(QStringLiteral("status")).toInt(0) == 401
                    || object.value(QStringLiteral("message")).toString() == QLatin1String("Invalid OAuth token")),
            "the rejected-token rule");
        FuzzSupport::check(!rejected || !object.isEmpty(), "an unreadable body rejects nothing");
    }
    checkPayload(action.payloadJson());
    // What was posted (layouts, sockets handed to deleteLater) runs now: no
    // event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
