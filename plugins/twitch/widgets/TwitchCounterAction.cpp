#include "widgets/TwitchCounterAction.h"

#include "OrvClock.h"
#include "actions/TwitchPropertyPanel.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

// ---- payload

TwitchCounterPayload::TwitchCounterPayload(const QString& defaultTitle, const QString& defaultIcon,
                                           bool displayViewInPayload)
    : m_defaultTitle(defaultTitle)
    , m_defaultIcon(defaultIcon)
    , m_displayViewInPayload(displayViewInPayload)
{
}

void TwitchCounterPayload::reset()
{
    titleList = {m_defaultTitle};
    iconList = {m_defaultIcon};
}

void TwitchCounterPayload::appendLists(const QJsonObject& object)
{
    for (const QJsonValue& title : object.value(QStringLiteral("titlelist")).toArray()) {
        qCDebug(lcTwitch) << "Insert title" << title.toString();
        titleList.append(title.toString());
    }
    for (const QJsonValue& icon : object.value(QStringLiteral("iconlist")).toArray()) {
        qCDebug(lcTwitch) << "Insert asset" << icon.toString();
        iconList.append(icon.toString());
    }
}

void TwitchCounterPayload::setV1Payload(const QJsonObject& payload)
{
    appendLists(payload);
    username = payload.value(QStringLiteral("username")).toString();
    if (m_displayViewInPayload && payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void TwitchCounterPayload::setPreset(const QJsonObject& preset)
{
    appendLists(preset);
    if (!m_displayViewInPayload && preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

QJsonObject TwitchCounterPayload::toJson() const
{
    return {{QStringLiteral("version"), version},
            {QStringLiteral("titlelist"), QJsonArray::fromStringList(titleList)},
            {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconList)},
            {QStringLiteral("username"), username}};
}

// ---- action

TwitchCounterAction::TwitchCounterAction(Kind kind, QWidget* face, TwitchPropertyPanel* panel,
                                         TwitchCounterPayload* payload)
    : KXPlugin(nullptr)
    , m_kind(kind)
    , m_face(face)
    , m_panel(panel)
    , m_delegate(new KxPluginTwitchDelegate(nullptr))
    , m_payload(payload)
{
}

TwitchCounterAction::~TwitchCounterAction()
{
    delete m_face;
    delete m_panel;
    delete m_delegate;
    delete m_payload;
    if (m_retryTimer) {
        m_retryTimer->stop();
        delete m_retryTimer;
    }
}

QString TwitchCounterAction::className() const
{
    return m_kind == Kind::Viewer ? QStringLiteral("PluginTwitchLiveViewer") : QStringLiteral("PluginTwitchLiveFollower");
}

QWidget* TwitchCounterAction::pluginWidget()
{
    return m_face;
}

QWidget* TwitchCounterAction::propertyWidget()
{
    return m_panel;
}

bool TwitchCounterAction::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcTwitch).noquote() << QStringLiteral("bool %1::init(const QString &, const QJsonObject &)").arg(className())
                                << settings;
    m_id = id;
    connect(m_delegate, &IPluginDelegate::response, this, &TwitchCounterAction::handleResponse);
    connect(m_panel, &TwitchPropertyPanel::titleChanged, this, &TwitchCounterAction::onTitleChanged);
    connect(m_panel, &TwitchPropertyPanel::assetChanged, this, &TwitchCounterAction::onAssetChanged);
    connect(m_panel, &TwitchPropertyPanel::viewAttributeChanged, this, &TwitchCounterAction::onViewAttributeChanged);
    connect(m_panel, &TwitchPropertyPanel::accountTextChanged, this, &TwitchCounterAction::onAccountChosen);
    connect(m_panel, &TwitchPropertyPanel::loginAccount, m_delegate, &KxPluginTwitchDelegate::updateSettingLoginPage);
    m_delegate->connectToServer();
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcTwitch) << "Init with Payload" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

bool TwitchCounterAction::init(const QString& id)
{
    Q_UNUSED(id);
    return initWithDefault();
}

void TwitchCounterAction::eventReceived(const QJsonObject& in, QJsonObject& out)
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

int TwitchCounterAction::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject report{{QStringLiteral("target"), m_id},
                             {QStringLiteral("event"),
                              QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                          {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                          {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                          {QStringLiteral("payload"), payload}}}};
    qCDebug(lcTwitch).noquote() << QStringLiteral("[%1][Update Payload]").arg(className()) << report;
    emit eventSent(report);
    return 0;
}

void TwitchCounterAction::reportSettings()
{
    onSetSettingsEvent(m_payload->toJson());
}

int TwitchCounterAction::onSyncUI()
{
    m_panel->setPluginTitleList(m_payload->titleList);
    m_panel->setPluginIconList(m_payload->iconList);
    // An empty title list (a stored payload without titles) gives an empty title.
    setFaceTitle(m_payload->titleList.value(0));
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload->displayView);
    m_panel->adjustView(m_payload->displayView);
    m_selected = m_payload->username;
    return 0;
}

bool TwitchCounterAction::initWithDefault()
{
    m_payload->reset();
    onSyncUI();
    return true;
}

bool TwitchCounterAction::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcTwitch) << "Coming Payload" << payload << payload.value(QStringLiteral("titlelist"))
                      << payload.value(QStringLiteral("iconlist"));
    m_payload->setV1Payload(payload);
    onSyncUI();
    return true;
}

bool TwitchCounterAction::initWithPreset(const QJsonObject& preset)
{
    m_payload->setPreset(preset);
    onSyncUI();
    return true;
}

void TwitchCounterAction::handleResponse(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_delegate->subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents,
                                       KxRemoteSubjects::kSubjectClearTwitchAccountsEvents,
                                       KxRemoteSubjects::kSubjectTwitchLiveEvents});
        m_delegate->queryTwitchToken();
    } else if (task == KxRemoteCommands::kUpdateTwitchToken) {
        if (params.value(QStringLiteral("noAccount")).toBool()) {
            m_panel->clearAccount();
            if (m_kind == Kind::Viewer)
                setFaceCount(kNoAccount);
            return;
        }
        if (!m_retryTimer) {
            m_retryTimer = new QTimer(this);
            m_retryTimer->setSingleShot(true);
            connect(m_retryTimer, &QTimer::timeout, this, &TwitchCounterAction::connectTiwtchService);
        }
        m_retryTimer->start(int(OrvClock::scaled(kAccountSettleMs)));
        m_accounts.insert(params.value(QStringLiteral("userName")).toString(),
                          {params.value(QStringLiteral("token")).toString(),
                           params.value(QStringLiteral("broadcasterId")).toString()});
    } else if (task == KxRemoteCommands::kClearTwitchAccount) {
        // One account renewed (its name given), or all of them.
        const QString renewed = params.value(QStringLiteral("userName")).toString();
        if (renewed.isEmpty()) {
            m_panel->clearAccount();
            m_accounts.clear();
        } else {
            m_accounts.remove(renewed);
        }
        if (m_kind == Kind::Viewer && (renewed.isEmpty() || renewed == m_selected))
            setFaceCount(kNoAccount);
    } else if ((m_kind == Kind::Viewer && task == KxRemoteCommands::kUpdateViewerCount)
               || (m_kind == Kind::Follower && task == KxRemoteCommands::kUpdateFollowerCount)) {
        onCountPush(params);
    }
}

void TwitchCounterAction::onCountPush(const QJsonObject& params)
{
    const bool known = m_accounts.contains(m_selected);
    if (m_kind == Kind::Viewer) {
        const QString broadcaster = params.value(QStringLiteral("broadcasterId")).toString();
        const int count = params.value(QStringLiteral("viewerCount")).toInt();
        setFaceCount(kNoValue);
        const QString selectedId = m_accounts.value(m_selected).value(1);
        if (known && selectedId == broadcaster)
            setFaceCount(count);
        else if (!known)
            setFaceCount(kNoAccount);
        if (broadcaster.isEmpty() && count == kNoAccount)
            m_delegate->refreshTwitchToken();
        return;
    }
    const QString user = params.value(QStringLiteral("userName")).toString();
    const int count = params.value(QStringLiteral("followerCount")).toInt();
    if (known && user == m_selected)
        setFaceCount(count);
    if (user.isEmpty() && count == kNoAccount)
        m_delegate->refreshTwitchToken();
}

void TwitchCounterAction::queryCount(const QString& user, const QString& token, const QString& broadcasterId)
{
    if (m_kind == Kind::Viewer)
        m_delegate->queryViewerCount(user, token, broadcasterId);
    else
        m_delegate->queryFollowerCount(user, token, broadcasterId);
}

void TwitchCounterAction::connectTiwtchService()
{
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
        const QString& user = it.key();
        m_panel->updateAccountList(user);
        if (m_selected.isEmpty()) {
            m_panel->activeAccount(user);
            m_selected = user;
            m_payload->username = user;
            reportSettings();
        } else if (user == m_selected) {
            m_panel->activeAccount(user);
        }
        queryCount(user, it.value().value(0), it.value().value(1));
    }
    if (!m_accounts.contains(m_selected)) {
        m_panel->disableAccount();
        setFaceCount(kNoAccount);
    }
}

void TwitchCounterAction::onTitleChanged(int index, const QString& title)
{
    if (index < 0 || index >= m_payload->titleList.size()) {
        qCWarning(lcTwitch) << className() << "title index outside the list" << index;
        return;
    }
    m_payload->titleList[index] = title;
    setFaceTitle(title);
    reportSettings();
}

void TwitchCounterAction::onAssetChanged(int index, const QString& path)
{
    if (index < 0 || index >= m_payload->iconList.size()) {
        qCWarning(lcTwitch) << className() << "icon index outside the list" << index;
        return;
    }
    m_payload->iconList[index] = path;
    reportSettings();
}

void TwitchCounterAction::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    m_payload->displayView = attribute;
    m_panel->adjustView(attribute);
    reportSettings();
}

void TwitchCounterAction::onAccountChosen(const QString& user)
{
    m_selected = user;
    const QStringList entry = m_accounts.value(user);
    queryCount(user, entry.value(0), entry.value(1));
    if (m_kind == Kind::Viewer)
        setFaceCount(kNoValue);
    m_payload->username = user;
    reportSettings();
}
