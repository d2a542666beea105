/*
 * Connects the application with the Twitch actions and services. makeWidget looks a category up in
 * a fixed table and creates the matching action, while mapping supplies the translated titles.
 * startService creates the live and chat services and hands both the same rcc; stopService takes
 * them down again, and onTask passes on the few application events they care about. The two
 * service pointers are the shared state: null means not running, so they are tested before use.
 */
#include "library/TwitchDll.h"

#include "ChatboxSessionManager.h"
#include "KXPlugin.h"
#include "actions/PluginTwitchChatClear.h"
#include "actions/PluginTwitchChatEmote.h"
#include "actions/PluginTwitchChatFollowers.h"
#include "actions/PluginTwitchChatMessage.h"
#include "actions/PluginTwitchChatSlow.h"
#include "actions/PluginTwitchChatSub.h"
#include "actions/PluginTwitchLastClip.h"
#include "actions/PluginTwitchStreamClip.h"
#include "actions/PluginTwitchStreamMarker.h"
#include "actions/PluginTwitchStreamTitle.h"
#include "common/TwitchLog.h"
#include "live/TwitchLiveServices.h"
#include "services/TwitchStudioServices.h"
#include "widgets/PluginTwitchLiveChatbox.h"
#include "widgets/PluginTwitchLiveFollower.h"
#include "widgets/PluginTwitchLiveViewer.h"

#include "constants/OrvKxPluginEventType.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>

#include <functional>

namespace {

// Has to equal the context written in the entries below, or translate() finds no text and returns
// the key itself.
const char* const kContext = "TwitchDll";

// The macro only marks the keys for the translation tools; the lookup happens in mapping(). A key
// has to be spelled exactly as in the translation source, and the order here has no effect because
// the result is a sorted map.
const char* const kTitleKeys[] = {
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_GROUP_TW"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_VEIWER"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_FOLLOWER"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_HOTKEY_TW_CHATBOX"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_CHAT_MESSAGE"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_CLEAR_CHAT"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_EMOTE_CHAT"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_FOLLOW_CHAT"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_SLOW_CHAT"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_SUB_CHAT"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_STREAMGAME"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_CREAT_STREAM_MARKER"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_CREAT_CLIP"),
    QT_TRANSLATE_NOOP("TwitchDll", "LAB_SIDEBAR_TW_OPEN_LAST_CLIP"),
};

// One row of the factory: a category and how its action is made (the
// layout index goes to the three widgets only).
struct Maker
{
    // Points at the constant instead of copying it; it is read when makeWidget compares.
    const QString* category;
    // Returns a new action without a parent, which the caller then owns.
    std::function<KXPlugin*(int layout)> make;
};

// The factory table, in the order the categories are compared. A row
// comes with its class.
const std::vector<Maker>& makers()
{
    using namespace OrvPluginCategories;
    // Built at the first call and kept until the program ends. The first matching row wins, so a
    // category listed twice would never reach its second row.
    static const std::vector<Maker> table = {
        {&kTwitchViewer, [](int layout) -> KXPlugin* { return new PluginTwitchLiveViewer(layout, nullptr); }},
        {&kTwitchFollower, [](int layout) -> KXPlugin* { return new PluginTwitchLiveFollower(layout, nullptr); }},
        {&kTwitchChatbox, [](int layout) -> KXPlugin* { return new PluginTwitchLiveChatbox(layout, nullptr); }},
        {&kTwitchChatMessage, [](int) -> KXPlugin* { return new PluginTwitchChatMessage(nullptr); }},
        {&kTwitchChatClear, [](int) -> KXPlugin* { return new PluginTwitchChatClear(nullptr); }},
        {&kTwitchChatEmote, [](int) -> KXPlugin* { return new PluginTwitchChatEmote(nullptr); }},
        {&kTwitchChatFollowers, [](int) -> KXPlugin* { return new PluginTwitchChatFollowers(nullptr); }},
        {&kTwitchChatSlow, [](int) -> KXPlugin* { return new PluginTwitchChatSlow(nullptr); }},
        {&kTwitchChatSub, [](int) -> KXPlugin* { return new PluginTwitchChatSub(nullptr); }},
        {&kTwitchStreamTitle, [](int) -> KXPlugin* { return new PluginTwitchStreamTitle(nullptr); }},
        {&kTwitchStreamMarker, [](int) -> KXPlugin* { return new PluginTwitchStreamMarker(nullptr); }},
        {&kTwitchStreamClip, [](int) -> KXPlugin* { return new PluginTwitchStreamClip(nullptr); }},
        {&kTwitchLastClip, [](int) -> KXPlugin* { return new PluginTwitchLastClip(nullptr); }},
    };
    return table;
}

// An object as it may be logged: token values left out, also of its
// "payload" and "params" objects (tasks for every service library pass here).
QJsonObject withoutSecrets(QJsonObject object)
{
    // Works on its own copy, so the caller's object keeps its tokens. For example
    // {"task":"x","token":"t","params":{"token":"t","a":1}} becomes {"task":"x","params":{"a":1}}.
    // The names are compared exactly and arrays are not searched, so a token under a new key needs
    // its name added here.
    for (const char* key : {"token", "accessToken", "refreshToken"})
        object.remove(QLatin1String(key));
    // Inner objects go through the same function, so a "params" inside a "payload" is covered as
    // well.
    for (const char* inner : {"payload", "params"}) {
        const QString name = QLatin1String(inner);
        if (object.value(name).isObject())
            object.insert(name, withoutSecrets(object.value(name).toObject()));
    }
    return object;
}

} // namespace

TwitchDll::TwitchDll(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent)
{
}

TwitchDll::~TwitchDll()
{
    // The live services are also a child of this object; deleting them here takes them off the
    // parent's list, so QObject does not delete them a second time.
    qCDebug(lcTwitch) << "TwitchDll::~TwitchDll()";
    delete m_irc;
    m_irc = nullptr;
    delete m_live;
    m_live = nullptr;
}

QMap<QString, QString> TwitchDll::mapping()
{
    QMap<QString, QString> titles;
    // Texts are looked up anew, so after a change of language the caller has to ask again to see
    // the new titles.
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), QCoreApplication::translate(kContext, key));
    return titles;
}

KXPlugin* TwitchDll::makeWidget(const QString& category, int layout)
{
    qCDebug(lcTwitch) << "[dll] makeInstance()" << category << layout;
    for (const Maker& maker : makers()) {
        if (category != *maker.category)
            continue;
        KXPlugin* action = maker.make(layout);
        // The action learns its category here, because its constructor is not given one.
        if (action)
            action->m_category = category;
        return action;
    }
    return nullptr;
}

void TwitchDll::startService(KxInterfaceRcc* rcc, const QJsonObject& init)
{
    // A second start would otherwise register the task handlers twice; after this call both
    // pointers are null.
    stopService();
    qCDebug(lcTwitch) << "TwitchDll::startService" << withoutSecrets(init);
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    qCDebug(lcTwitch) << "[TwitchDll::startService] cbsm port" << sessions->getListeningPort();
    delete m_live;
    m_live = new TwitchLiveServices(this);
    m_live->init(rcc);
    delete m_irc;
    m_irc = new TwitchStudioServices(this);
    m_irc->init(rcc);
}

void TwitchDll::stopService()
{
    qCDebug(lcTwitch) << "TwitchDll::stopService" << static_cast<void*>(m_live) << static_cast<void*>(m_irc);
    // deinit comes before delete: the handlers given to the rcc hold the service's address and
    // have to be withdrawn while it still exists.
    if (m_live) {
        m_live->deinit();
        delete m_live;
        m_live = nullptr;
    }
    if (m_irc) {
        m_irc->deinit();
        delete m_irc;
        m_irc = nullptr;
    }
}

void TwitchDll::onTask(const QJsonObject& task, QJsonObject& reply)
{
    Q_UNUSED(reply);
    qCDebug(lcTwitch) << "TwitchDll::onMessage" << withoutSecrets(task);
    // A missing or non-text task name gives an empty string, which is not "suspend".
    const QString name = task.value(QStringLiteral("task")).toString();
    // The pointer test is part of each condition, so a task that arrives while its service is not
    // running does nothing.
    if (name == QLatin1String("suspend") && m_live)
        m_live->suspendWebview();
    // The chat lines waiting for a connection are given back, not sent later.
    else if (name == OrvKxPluginEventType::kApplicationWillQuitEvent && m_irc)
        m_irc->applicationQuits();
    else if (name == OrvKxPluginEventType::kDeviceDidDisconnectEvent && m_irc)
        m_irc->giveBackHeld(QStringLiteral("the controller left"));
}
