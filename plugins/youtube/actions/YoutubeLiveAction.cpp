#include "YoutubeLiveAction.h"

#include "KxPluginYoutubeDelegate.h"
#include "OrvClock.h"
#include "WidgetPropertyYoutubeBase.h"
#include "YoutubeLog.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTimer>

namespace {

constexpr int kConnectDelayMs = 1500;

QStringList stringsOf(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

} // namespace

// ---- PayloadImpl

YoutubeLiveAction::PayloadImpl::PayloadImpl(Kind k)
    : kind(k)
    , fontSize(QCoreApplication::translate("PluginYoutubeLiveChatbox", "LAB_FONT_SIZE_STANDARD"))
{
}

void YoutubeLiveAction::PayloadImpl::reset()
{
    iconlist.clear();
    titlelist.clear();
    switch (kind) {
    case Watching:
        iconlist.append(QStringLiteral(":/YouTube/images/touchpanel_widget_yt_view.png"));
        titlelist.append(QStringLiteral("Watching Now"));
        break;
    case Subscribe:
        iconlist.append(QStringLiteral(":/YouTube/images/touchpanel_widget_yt_sub.png"));
        titlelist.append(QStringLiteral("Subscriber"));
        break;
    case Chatbox:
        iconlist.append(QStringLiteral(":/YouTube/images/touchpanel_widget_yt_chatbox.png"));
        titlelist.append(QString());
        break;
    }
}

QJsonObject YoutubeLiveAction::PayloadImpl::toJson() const
{
    QJsonObject json{{QStringLiteral("version"), version},
                     {QStringLiteral("titlelist"), QJsonArray::fromStringList(titlelist)},
                     {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconlist)},
                     {QStringLiteral("username"), username}};
    if (kind == Chatbox) {
        json.insert(QStringLiteral("font_family"), fontFamily);
        json.insert(QStringLiteral("font_size"), fontSize);
        json.insert(QStringLiteral("font_size_value"), fontSizeValue);
    } else {
        json.insert(KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView));
    }
    return json;
}

void YoutubeLiveAction::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    for (const QString& title : stringsOf(payload.value(QStringLiteral("titlelist")))) {
        titlelist.append(title);
        qCDebug(lcYoutube) << "Insert title" << title;
    }
    for (const QString& icon : stringsOf(payload.value(QStringLiteral("iconlist")))) {
        iconlist.append(icon);
        qCDebug(lcYoutube) << "Insert asset" << icon;
    }
    username = payload.value(QStringLiteral("username")).toString();
    if (kind == Watching && payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    if (kind == Chatbox) {
        fontFamily = payload.value(QStringLiteral("font_family")).toString();
        fontSize = payload.value(QStringLiteral("font_size")).toString();
        fontSizeValue = payload.value(QStringLiteral("font_size_value")).toInt(0);
    }
}

void YoutubeLiveAction::PayloadImpl::setPreset(const QJsonObject& preset)
{
    titlelist.append(stringsOf(preset.value(QStringLiteral("titlelist"))));
    iconlist.append(stringsOf(preset.value(QStringLiteral("iconlist"))));
    if (kind == Subscribe && preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

// ---- the action

YoutubeLiveAction::YoutubeLiveAction(PayloadImpl::Kind kind, const char* className, const QString& tokenQueryName)
    : KXPlugin(nullptr)
    , m_payload(kind)
    , m_className(QLatin1String(className))
    , m_tokenQueryName(tokenQueryName)
{
}

YoutubeLiveAction::~YoutubeLiveAction()
{
    // The subclass deleted its key face; the view and the delegate go here.
    delete m_view.data();
    delete m_delegate;
    if (m_connectTimer) {
        m_connectTimer->stop();
        delete m_connectTimer;
    }
}

void YoutubeLiveAction::setUp(WidgetPropertyYoutubeBase* view)
{
    m_view = view;
    m_delegate = new KxPluginYoutubeDelegate();
}

bool YoutubeLiveAction::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcYoutube).noquote() << QStringLiteral("virtual bool %1::init(const QString &, const QJsonObject &)").arg(m_className)
                                 << settings;
    m_id = id;
    connect(m_delegate, &IPluginDelegate::response, this, &YoutubeLiveAction::handleResponse);
    connect(m_view.data(), &WidgetPropertyYoutubeBase::titleChanged, this, &YoutubeLiveAction::onTitleChanged);
    connect(m_view.data(), &WidgetPropertyYoutubeBase::assetChanged, this, &YoutubeLiveAction::onAssetChanged);
    connectViewSignals();
    m_delegate->connectToServer();
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcYoutube) << "Init with Payload" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

void YoutubeLiveAction::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    using namespace OrvKxPluginEventType;
    if (in.contains(kFieldEvent)) {
        const QJsonObject event = in.value(kFieldEvent).toObject();
        const QString type = event.value(kFieldType).toString();
        if (type == kKeyUpEvent)
            onKeyUpEvent(event);
        else if (type == kKeyDownEvent)
            onKeyDownEvent(event);
        else if (type == kAppTriggeredEvent)
            onAppTriggeredEvent(event);
        else if (type == kUpdateSettingsEvent)
            onSetSettingsEvent(m_payload.toJson());
    }
    out.insert(QStringLiteral("success"), true);
}

QString YoutubeLiveAction::actionTitle() const
{
    return QString();
}

QString YoutubeLiveAction::actionIconFilePath() const
{
    return QString();
}

int YoutubeLiveAction::onKeyUpEvent(const QJsonObject&)
{
    return 0;
}

int YoutubeLiveAction::onKeyDownEvent(const QJsonObject&)
{
    return 0;
}

int YoutubeLiveAction::onSetSettingsEvent(const QJsonObject& payload)
{
    using namespace OrvKxPluginEventType;
    const QJsonObject event{{kFieldTarget, m_id},
                            {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent},
                                                      {kFieldSDK, QStringLiteral("1.0.0")},
                                                      {kFieldApp, QStringLiteral("1.1.0")},
                                                      {kFieldPayload, payload}}}};
    qCDebug(lcYoutube).noquote() << QStringLiteral("virtual int %1::onSetSettingsEvent(const QJsonObject &)").arg(m_className)
                                 << QStringLiteral("[%1][Update Payload]").arg(m_className) << event;
    emit eventSent(event);
    return 0;
}

int YoutubeLiveAction::onSyncUI()
{
    m_view->setPluginTitleList(m_payload.titlelist);
    m_view->setPluginIconList(m_payload.iconlist);
    setFaceTitle(m_payload.titlelist.value(0));
    if (m_multiActionMode)
        m_view->setActionModeState();
    syncViewExtras();
    m_currentUserName = m_payload.username;
    return 0;
}

bool YoutubeLiveAction::init(const QString&)
{
    return initWithDefault();
}

bool YoutubeLiveAction::initWithDefault()
{
    m_payload.reset();
    onSyncUI();
    return true;
}

bool YoutubeLiveAction::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcYoutube) << "Coming Payload" << payload << payload.value(QStringLiteral("titlelist"))
                       << payload.value(QStringLiteral("iconlist"));
    m_payload.setV1Payload(payload);
    onSyncUI();
    return true;
}

bool YoutubeLiveAction::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    onSyncUI();
    return true;
}

QString YoutubeLiveAction::accountIdOf(const QString& userName) const
{
    return m_accountMap.value(userName).value(0);
}

QString YoutubeLiveAction::tokenOf(const QString& userName) const
{
    return m_accountMap.value(userName).value(1);
}

void YoutubeLiveAction::saveSettings()
{
    onSetSettingsEvent(m_payload.toJson());
}

void YoutubeLiveAction::handleResponse(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_delegate->subscribeSubjects({KxRemoteSubjects::kSubjectYoutubeTokenEvents,
                                       KxRemoteSubjects::kSubjectClearYoutubeAccountsEvents,
                                       KxRemoteSubjects::kSubjectYoutubeLiveEvents});
        m_delegate->queryYoutubeToken(m_tokenQueryName);
        onGreeted();
    } else if (task == KxRemoteCommands::kUpdateYoutubeToken) {
        if (params.value(QStringLiteral("noAccount")).toBool()) {
            onNoAccount();
            return;
        }
        if (!m_connectTimer) {
            m_connectTimer = new QTimer(this);
            m_connectTimer->setSingleShot(true);
            m_connectTimer->setInterval(int(OrvClock::scaled(kConnectDelayMs)));
            connect(m_connectTimer, &QTimer::timeout, this, [this] { connectYoutubeService(); });
        }
        m_connectTimer->start();
        m_accountMap.insert(params.value(QStringLiteral("userName")).toString(),
                            {params.value(QStringLiteral("accountId")).toString(),
                             params.value(QStringLiteral("accessToken")).toString()});
    } else if (task == KxRemoteCommands::kClearYoutubeAccount) {
        m_view->clearAccount();
        m_accountMap.clear();
        onAccountsCleared();
    } else if (!task.isEmpty()) {
        onResult(task, params);
    }
}

void YoutubeLiveAction::runConnectPass()
{
    for (auto it = m_accountMap.cbegin(); it != m_accountMap.cend(); ++it) {
        const QString& userName = it.key();
        m_view->updateAccountList(userName);
        if (m_currentUserName.isEmpty()) {
            m_view->activeAccount(userName);
            m_currentUserName = userName;
            m_payload.username = userName;
            saveSettings();
        } else if (userName == m_currentUserName) {
            m_view->activeAccount(userName);
        }
        sendQuery(userName, it.value().value(0), it.value().value(1));
    }
    onPassEnd(currentIsListed());
}

void YoutubeLiveAction::onTitleChanged(int index, const QString& title)
{
    if (index < 0 || index >= m_payload.titlelist.size())
        return;
    m_payload.titlelist[index] = title;
    setFaceTitle(title);
    saveSettings();
}

void YoutubeLiveAction::onAssetChanged(int index, const QString& path)
{
    if (index < 0 || index >= m_payload.iconlist.size())
        return;
    m_payload.iconlist[index] = path;
    saveSettings();
}

void YoutubeLiveAction::onAccountTextChanged(const QString& userName)
{
    m_currentUserName = userName;
    onAccountChosen(userName, accountIdOf(userName), tokenOf(userName));
    m_payload.username = userName;
    saveSettings();
}

void YoutubeLiveAction::onLoginAccount()
{
    m_delegate->updateSettingLoginPage();
}
