/*
 * Shows the live chat of one Twitch account on a key face and keeps its settings in a payload.
 * init() wires the panel and the delegate, connects to the server and loads the payload;
 * everything about accounts then arrives through handleResponse(). Token messages are collected in
 * m_accounts, and once they pause connectTiwtchService() picks the account and asks for the
 * chatbox address of each one. m_selected decides whose chat content reaches the face. Changes
 * made in the panel update the face or the payload and are then reported with eventSent.
 */
#include "widgets/PluginTwitchLiveChatbox.h"

#include "OrvClock.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/WidgetIconTwitchLiveChatbox.h"
#include "widgets/WidgetPropertyTwitchLiveChatbox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTimer>

namespace {

// Maps the layout number to a grid; 0 and any number outside 1 to 3 give 2x4.
PluginMultiLayout::PluginIconViewerLayout chatFaceLayout(int layout)
{
    switch (layout) {
    case 1: return PluginMultiLayout::Layout2x2;
    case 2: return PluginMultiLayout::Layout3x4;
    case 3: return PluginMultiLayout::Layout4x3;
    default: return PluginMultiLayout::Layout2x4;
    }
}

// A missing key or a value that is not a string gives an empty string, so callers need no check of
// their own.
QString stringOrEmpty(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

// ---- payload

PluginTwitchLiveChatbox::PayloadImpl::PayloadImpl()
    : fontSize(QCoreApplication::translate("PluginTwitchLiveChatbox", "LAB_FONT_SIZE_STANDARD"))
{
}

// One empty title and one default icon, so index 0 exists in both lists and the first edit in the
// panel passes the range checks.
void PluginTwitchLiveChatbox::PayloadImpl::reset()
{
    titleList = {QString()};
    iconList = {kDefaultIcon};
}

// Entries are appended to what the lists already hold. A missing key reads as an empty array and
// adds nothing.
void PluginTwitchLiveChatbox::PayloadImpl::setPreset(const QJsonObject& preset)
{
    for (const QJsonValue& title : preset.value(QStringLiteral("titlelist")).toArray()) {
        qCDebug(lcTwitch) << "Insert title" << title.toString();
        titleList.append(title.toString());
    }
    for (const QJsonValue& icon : preset.value(QStringLiteral("iconlist")).toArray()) {
        qCDebug(lcTwitch) << "Insert asset" << icon.toString();
        iconList.append(icon.toString());
    }
}

// Shares the list handling with presets and then takes over the account and font. A missing text
// key becomes an empty string and a missing font_size_value becomes 0.
void PluginTwitchLiveChatbox::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    setPreset(payload);
    username = stringOrEmpty(payload, "username");
    fontFamily = stringOrEmpty(payload, "font_family");
    fontSize = stringOrEmpty(payload, "font_size");
    fontSizeValue = payload.value(QStringLiteral("font_size_value")).toInt();
}

// Uses the same keys that setV1Payload() reads, so a reported payload can be passed back to init()
// later.
QJsonObject PluginTwitchLiveChatbox::PayloadImpl::toJson() const
{
    return {{QStringLiteral("version"), version},
            {QStringLiteral("titlelist"), QJsonArray::fromStringList(titleList)},
            {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconList)},
            {QStringLiteral("username"), username},
            {QStringLiteral("font_family"), fontFamily},
            {QStringLiteral("font_size"), fontSize},
            {QStringLiteral("font_size_value"), fontSizeValue}};
}

// ---- action

// The action has no Qt parent whatever parent says: the application owns it.
PluginTwitchLiveChatbox::PluginTwitchLiveChatbox(int layout, QObject* parent)
    : KXPlugin(nullptr)
    , m_face(new WidgetIconTwitchLiveChatbox(chatFaceLayout(layout), nullptr))
    , m_panel(new WidgetPropertyTwitchLiveChatbox(nullptr))
    , m_delegate(new KxPluginTwitchDelegate(nullptr))
    , m_payload(std::make_unique<PayloadImpl>())
{
    Q_UNUSED(parent);
}

// The face, the panel and the delegate were created without a parent, so they are deleted here.
// The timer exists only after a token message has arrived, hence the check.
PluginTwitchLiveChatbox::~PluginTwitchLiveChatbox()
{
    delete m_face;
    delete m_panel;
    delete m_delegate;
    m_payload.reset();
    if (m_retryTimer) {
        m_retryTimer->stop();
        delete m_retryTimer;
    }
}

QWidget* PluginTwitchLiveChatbox::pluginWidget()
{
    return m_face;
}

QWidget* PluginTwitchLiveChatbox::propertyWidget()
{
    return m_panel;
}

bool PluginTwitchLiveChatbox::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcTwitch) << "bool PluginTwitchLiveChatbox::init(const QString &, const QJsonObject &)" << settings;
    m_id = id;
    // All connections are made before connectToServer(), so the first response already finds its
    // handler.
    connect(m_delegate, &IPluginDelegate::response, this, &PluginTwitchLiveChatbox::handleResponse);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::titleChanged, this, &PluginTwitchLiveChatbox::onTitleChanged);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::assetChanged, this, &PluginTwitchLiveChatbox::onAssetChanged);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::accountTextChanged, this,
            &PluginTwitchLiveChatbox::onAccountChosen);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::fontFamilyTextChanged, this,
            &PluginTwitchLiveChatbox::onFontFamily);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::fontSizeChanged, this, &PluginTwitchLiveChatbox::onFontSize);
    connect(m_panel, &WidgetPropertyTwitchLiveChatbox::loginAccount, m_delegate,
            &KxPluginTwitchDelegate::updateSettingLoginPage);
    m_delegate->connectToServer();
    // A preset takes precedence over a payload; with neither, the defaults are loaded.
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcTwitch) << "Init with Payload" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginTwitchLiveChatbox::init(const QString& id)
{
    Q_UNUSED(id);
    return initWithDefault();
}

// Dispatches on the event type. Unknown types and messages without an event are ignored, yet still
// answered with success.
void PluginTwitchLiveChatbox::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    if (in.contains(QStringLiteral("event"))) {
        const QJsonObject event = in.value(QStringLiteral("event")).toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        if (type == OrvKxPluginEventType::kKeyUpEvent)
            onKeyUpEvent(event);
        else if (type == OrvKxPluginEventType::kKeyDownEvent)
            onKeyDownEvent(event);
        else if (type == OrvKxPluginEventType::kAppTriggeredEvent)
            onAppTriggeredEvent(event);
        else if (type == OrvKxPluginEventType::kUpdateSettingsEvent)
            onSetSettingsEvent(m_payload->toJson());
    }
    out.insert(QStringLiteral("success"), true);
}

// Wraps the payload in an event addressed to m_id, which is why init() stores the id before
// anything can be reported.
int PluginTwitchLiveChatbox::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject report{{QStringLiteral("event"),
                              QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                          {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                          {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                          {QStringLiteral("payload"), payload}}},
                             {QStringLiteral("target"), m_id}};
    qCDebug(lcTwitch) << "[PluginTwitchLiveChatbox][Update Payload]" << report;
    emit eventSent(report);
    return 0;
}

void PluginTwitchLiveChatbox::reportSettings()
{
    onSetSettingsEvent(m_payload->toJson());
}

// Copies the payload to the panel and the face without sending a report itself. value(0) gives an
// empty title when the list is empty.
int PluginTwitchLiveChatbox::onSyncUI()
{
    m_panel->setPluginTitleList(m_payload->titleList);
    m_panel->setPluginIconList(m_payload->iconList);
    m_face->setIconTitle(m_payload->titleList.value(0));
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->activeFontSize(m_payload->fontSize);
    m_panel->activeFontFamily(m_payload->fontFamily);
    m_face->updateFontSize(m_payload->fontSizeValue);
    m_face->updateFontFamily(m_payload->fontFamily);
    // The stored name becomes the selection before any account is known, so connectTiwtchService()
    // can recognise it once the tokens arrive.
    m_selected = m_payload->username;
    return 0;
}

bool PluginTwitchLiveChatbox::initWithDefault()
{
    m_payload->reset();
    onSyncUI();
    return true;
}

// An empty payload is treated like none and gets the defaults, which puts an entry into both
// lists.
bool PluginTwitchLiveChatbox::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcTwitch) << "Coming Payload" << payload << payload.value(QStringLiteral("titlelist"))
                      << payload.value(QStringLiteral("iconlist"));
    m_payload->setV1Payload(payload);
    onSyncUI();
    return true;
}

bool PluginTwitchLiveChatbox::initWithPreset(const QJsonObject& preset)
{
    m_payload->setPreset(preset);
    onSyncUI();
    return true;
}

// Handles what the server sends, chosen by task name; tasks not listed here are ignored.
void PluginTwitchLiveChatbox::handleResponse(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    if (task == KxRemoteCommands::kRegisterToServer) {
        // The subjects are subscribed before the tokens are queried, so the updates that follow
        // the query have a subscriber.
        m_delegate->subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents,
                                       KxRemoteSubjects::kSubjectClearTwitchAccountsEvents,
                                       KxRemoteSubjects::kSubjectTwitchLiveEvents});
        m_delegate->queryTwitchToken();
        m_face->updateStatus(TiwtchLiveStatus::Connecting);
    } else if (task == KxRemoteCommands::kUpdateTwitchToken) {
        if (params.value(QStringLiteral("noAccount")).toBool()) {
            m_face->updateStatus(TiwtchLiveStatus::SelectAccount);
            m_panel->clearAccount();
            // Returns before the timer is started, so this message does not trigger an account
            // selection.
            return;
        }
        if (!m_retryTimer) {
            m_retryTimer = new QTimer(this);
            m_retryTimer->setSingleShot(true);
            connect(m_retryTimer, &QTimer::timeout, this, &PluginTwitchLiveChatbox::connectTiwtchService);
        }
        // Every token message restarts the single-shot timer. Three accounts arriving in quick
        // succession therefore lead to one connectTiwtchService() call, after the last of them has
        // settled.
        m_retryTimer->start(int(OrvClock::scaled(kAccountSettleMs)));
        // The entry holds the account id at 0 and the access token at 1; the chatbox queries rely
        // on that order. A second message for the same user replaces the entry.
        m_accounts.insert(stringOrEmpty(params, "userName"),
                          {stringOrEmpty(params, "accountId"), stringOrEmpty(params, "accessToken")});
    } else if (task == KxRemoteCommands::kClearTwitchAccount) {
        // One account renewed (its name given), or all of them.
        const QString renewed = stringOrEmpty(params, "userName");
        // Without a name the panel and the map are both emptied. With a name just that entry goes,
        // and the panel keeps its list until a new token arrives.
        if (renewed.isEmpty()) {
            m_panel->clearAccount();
            m_accounts.clear();
        } else {
            m_accounts.remove(renewed);
        }
    } else if (task == KxRemoteCommands::kUpdateChatContent) {
        // Content for other accounts is dropped, since a chatbox address is queried for every
        // known account and not just for the one on display.
        if (stringOrEmpty(params, "userName") == m_selected)
            m_face->updateChatboxContent(params.value(QStringLiteral("chatContent")).toArray());
    }
}

// Runs when the token messages have paused. It lists every account in the panel, restores or makes
// the selection and sets the face status.
void PluginTwitchLiveChatbox::connectTiwtchService()
{
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
        const QString& user = it.key();
        m_panel->updateAccountList(user);
        // With nothing stored, the first account in the map becomes the selection and is saved.
        // m_selected is then set, so later accounts in the loop cannot replace it.
        if (m_selected.isEmpty()) {
            m_panel->activeAccount(user);
            m_selected = user;
            m_payload->username = user;
            reportSettings();
        } else if (user == m_selected) {
            m_panel->activeAccount(user);
        }
        m_delegate->queryChatboxUrl(user, it.value().value(0), it.value().value(1));
    }
    // A stored account that is no longer known keeps its name in m_selected but is shown as
    // disabled. If its token arrives later, the next run finds it again.
    if (m_accounts.contains(m_selected)) {
        m_face->updateStatus(TiwtchLiveStatus::Ready);
    } else {
        m_panel->disableAccount();
        m_face->updateStatus(TiwtchLiveStatus::SelectAccount);
    }
}

void PluginTwitchLiveChatbox::onTitleChanged(int index, const QString& title)
{
    // Indexing a QList outside its range is undefined, so a bad index from the panel is logged and
    // changes nothing.
    if (index < 0 || index >= m_payload->titleList.size()) {
        qCWarning(lcTwitch) << "PluginTwitchLiveChatbox: title index outside the list" << index;
        return;
    }
    m_payload->titleList[index] = title;
    m_face->setIconTitle(title);
    reportSettings();
}

void PluginTwitchLiveChatbox::onAssetChanged(int index, const QString& path)
{
    // The same range rule as for titles. The face is not touched here; the new path goes into the
    // payload and the report.
    if (index < 0 || index >= m_payload->iconList.size()) {
        qCWarning(lcTwitch) << "PluginTwitchLiveChatbox: icon index outside the list" << index;
        return;
    }
    m_payload->iconList[index] = path;
    reportSettings();
}

void PluginTwitchLiveChatbox::onAccountChosen(const QString& userName)
{
    // Set first, so content still arriving for the previous account no longer matches in
    // handleResponse().
    m_selected = userName;
    const QStringList entry = m_accounts.value(userName);
    // Removes the messages of the previous account, which would otherwise stay on the face under
    // the new selection.
    m_face->clearChatboxContent();
    m_face->updateStatus(TiwtchLiveStatus::Ready);
    // value() gives empty strings for a name that is not in the map, so an unknown account cannot
    // cause an access outside the list.
    m_delegate->queryChatboxUrl(userName, entry.value(0), entry.value(1));
    m_payload->username = userName;
    reportSettings();
}

void PluginTwitchLiveChatbox::onFontFamily(const QString& family)
{
    m_face->updateFontFamily(family);
    m_payload->fontFamily = family;
    reportSettings();
}

// Text and number are stored together because each restores a different part: onSyncUI() selects
// the text in the panel and applies the number to the face.
void PluginTwitchLiveChatbox::onFontSize(const QString& text, const int& size)
{
    m_face->updateFontSize(size);
    m_payload->fontSize = text;
    m_payload->fontSizeValue = size;
    reportSettings();
}
