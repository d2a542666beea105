/*
 * Carries what the Twitch actions share: payload loading, accounts, key events and Helix requests.
 * Messages from the delegate fill m_accounts; after a short settling time connectTiwtchService()
 * walks them and sets the token and broadcaster id that requests use. A trigger runs the
 * subclass's runOwnOperation() when the account is ready, is held while the account is being
 * renewed, and otherwise does nothing. Panel edits change the payload first and are then reported
 * through eventSent. Quitting ends renewals and drops held presses for good.
 */
#include "actions/TwitchActionFrame.h"

#include "actions/TwitchActionPayload.h"
#include "OrvClock.h"
#include "actions/TwitchKeyFace.h"
#include "actions/TwitchPropertyPanel.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchHosts.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <utility>

namespace {

const QString kFrameTask = QStringLiteral("task");
const QString kFrameParams = QStringLiteral("params");

// A message as it may be logged: the values of the token fields left out.
QJsonObject messageWithoutTokens(QJsonObject message)
{
    QJsonObject params = message.value(kFrameParams).toObject();
    for (const char* key : {"token", "refreshToken", "accessToken"})
        params.remove(QLatin1String(key));
    // The edited params are a copy and must be put back. The test keeps the log from showing a
    // params field that the message never had.
    if (message.contains(kFrameParams))
        message.insert(kFrameParams, params);
    for (const char* key : {"token", "refreshToken", "accessToken"})
        message.remove(QLatin1String(key));
    return message;
}

} // namespace

// Takes over face, panel and payload, which the destructor deletes, so callers pass fresh objects
// and keep no ownership.
TwitchActionFrame::TwitchActionFrame(const char* className, TwitchKeyFace* face, TwitchPropertyPanel* panel,
                                     TwitchActionPayload* payload)
    : KXPlugin(nullptr), m_face(face), m_panel(panel), m_delegate(new KxPluginTwitchDelegate), m_payload(payload),
      m_className(QString::fromLatin1(className))
{}

TwitchActionFrame::~TwitchActionFrame()
{
    delete m_face;
    m_face = nullptr;
    delete m_panel;
    m_panel = nullptr;
    delete m_delegate;
    m_delegate = nullptr;
    delete m_payload;
    m_payload = nullptr;
    // The manager is also a child of this object; deleting it here detaches it from the parent, so
    // it is not deleted twice.
    delete m_network;
    m_network = nullptr;
    if (m_accountTimer)
        m_accountTimer->stop();
    delete m_accountTimer;
    m_accountTimer = nullptr;
    // Presses held for an account renewal go with the action.
    if (m_renewalTimer)
        m_renewalTimer->stop();
}

// Puts the class name into a log text: "[%1]" becomes "[PluginTwitchChatSlow]" for that action.
QString TwitchActionFrame::signature(const QString& shape) const
{
    return shape.arg(m_className);
}

QWidget* TwitchActionFrame::pluginWidget()
{
    return m_face;
}

QWidget* TwitchActionFrame::propertyWidget()
{
    return m_panel;
}

QJsonObject TwitchActionFrame::payloadJson() const
{
    return m_payload->toJson();
}

// ---- init and the payload paths

bool TwitchActionFrame::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcTwitch).noquote() << signature(
        QStringLiteral("virtual bool %1::init(const QString &, const QJsonObject &)"))
                                << settings;
    // Set before any settings are loaded, since outgoing settings messages and press notes carry
    // this id.
    m_id = id;
    // Once: an action initialised again would otherwise take every message
    // and every panel edit twice.
    if (!m_handlersConnected) {
        m_handlersConnected = true;
        connect(m_delegate, &KxPluginTwitchDelegate::response, this, &TwitchActionFrame::handleResponse);
        connect(m_panel, &TwitchPropertyPanel::titleChanged, this, &TwitchActionFrame::onTitleChanged);
        connect(m_panel, &TwitchPropertyPanel::assetChanged, this, &TwitchActionFrame::onAssetChanged);
        connect(m_panel, &TwitchPropertyPanel::viewAttributeChanged, this,
                [this](const KxDisplayViewAttribute& attribute) {
                    // The payload takes the attribute before reportSettings() turns it into JSON;
                    // face and panel are both adjusted so that they agree.
                    m_payload->displayView = attribute;
                    m_face->adjustView(attribute);
                    m_panel->adjustView(attribute);
                    reportSettings();
                });
        connect(m_panel, &TwitchPropertyPanel::accountTextChanged, this, &TwitchActionFrame::onAccountChosen);
        connect(m_panel, &TwitchPropertyPanel::loginAccount, this, [this] { m_delegate->updateSettingLoginPage(); });
        connectMemberHandlers();
    }
    // Comes after the connects, so that handleResponse() is already attached when the first
    // response arrives.
    m_delegate->connectToServer();
    if (!m_network && usesHelix())
        m_network = new QNetworkAccessManager(this);
    // A preset wins over a payload when both are present; with neither, the action starts from
    // defaults.
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcTwitch).noquote() << signature(
            QStringLiteral("virtual bool %1::init(const QString &, const QJsonObject &)"))
                                    << "Init with Payload" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

bool TwitchActionFrame::init(const QString& id)
{
    Q_UNUSED(id);
    return initWithDefault();
}

bool TwitchActionFrame::initWithDefault()
{
    m_payload->reset();
    onSyncUI();
    return true;
}

bool TwitchActionFrame::initWithPayload(const QJsonObject& payload)
{
    // An empty payload counts as none and gives the defaults.
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual bool %1::initWithPayload(const QJsonObject &)"))
                                << "Coming Payload" << payload << payload.value(QStringLiteral("titlelist")).toArray()
                                << payload.value(QStringLiteral("iconlist")).toArray();
    m_payload->setV1Payload(payload);
    onSyncUI();
    return true;
}

bool TwitchActionFrame::initWithPreset(const QJsonObject& preset)
{
    m_payload->setPreset(preset);
    onSyncUI();
    return true;
}

// ---- the command server

void TwitchActionFrame::handleResponse(const QJsonObject& message)
{
    // Runs on every way out, early returns included, so the noted readiness reflects the state
    // after the message was handled.
    const auto noted = qScopeGuard([this] { notePressReadiness(); });
    qCDebug(lcTwitch).noquote() << signature(
        QStringLiteral("auto %1::init(const QString &, const QJsonObject &)::(anonymous class)::operator()(const "
                       "QJsonObject &) const"))
                                << "Response received" << messageWithoutTokens(message);
    const QString task = message.value(kFrameTask).toString();
    const QJsonObject params = message.value(kFrameParams).toObject();
    // Registration is the starting point: subscribe, ask for the tokens, and show the invalid mark
    // until an account is confirmed.
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_delegate->subscribeSubjects({KxRemoteSubjects::kSubjectTwitchTokenEvents,
                                       KxRemoteSubjects::kSubjectClearTwitchAccountsEvents,
                                       KxRemoteSubjects::kSubjectTwitchAckEvents});
        m_delegate->queryTwitchToken();
        m_face->showInvalid();
    } else if (task == KxRemoteCommands::kUpdateTwitchToken) {
        if (params.value(QStringLiteral("noAccount")).toBool(false)) {
            // Asked before onNoAccount() clears the broadcaster id, so that a renewal begins only
            // when an account was usable until now.
            if (accountReady())
                beginRenewal();
            onNoAccount();
            return;
        }
        if (!m_accountTimer) {
            m_accountTimer = new QTimer(this);
            m_accountTimer->setSingleShot(true);
            connect(m_accountTimer, &QTimer::timeout, this, &TwitchActionFrame::connectTiwtchService);
        }
        // Each token message restarts the timer, so several accounts arriving in quick succession
        // lead to one walk after the last of them. Inserting the entry afterwards is fine, as the
        // timeout is delivered by the event loop.
        m_accountTimer->start(int(OrvClock::scaled(kAccountSettleMs)));
        m_accounts.insert(params.value(QStringLiteral("userName")).toString(), accountEntry(params));
    } else if (task == KxRemoteCommands::kClearTwitchAccount) {
        const QString renewed = params.value(QStringLiteral("userName")).toString();
        if (!renewed.isEmpty()) {
            // One account is renewed: the others stay as they are.
            m_accounts.remove(renewed);
            // Only the loss of the chosen account affects this action, so presses are held for
            // that one alone.
            if (renewed == m_chosenAccount && accountReady()) {
                beginRenewal();
                onNoAccount();
            }
            return;
        }
        // A message without a user name clears all accounts; readiness is again read before
        // anything is dropped.
        if (accountReady())
            beginRenewal();
        m_panel->clearAccount();
        m_accounts.clear();
    } else if (task == KxRemoteCommands::kNotifyTwitchTokenStatus) {
        const QString name = params.value(QStringLiteral("userName")).toString();
        // Reports about other accounts, or about one not yet received, must not change this
        // action's mark.
        if (name == m_chosenAccount && m_accounts.contains(m_chosenAccount))
            onTokenStatus(params.value(QStringLiteral("ackTokenStatus")).toString());
    } else {
        onOtherTask(task, params);
    }
}

// Leaves m_chosenAccount alone, so the next walk looks for the same account again.
void TwitchActionFrame::onNoAccount()
{
    m_face->showInvalid();
    m_panel->clearAccount();
    m_broadcasterId.clear();
}

// The order is a contract: index 0 is the token and index 1 the broadcaster id, and both
// connectTiwtchService() and onAccountChosen() read them by position.
QStringList TwitchActionFrame::accountEntry(const QJsonObject& params) const
{
    return {params.value(QStringLiteral("token")).toString(), params.value(QStringLiteral("broadcasterId")).toString()};
}

// Hook for tasks that handleResponse() does not know; its result is not used there.
bool TwitchActionFrame::onOtherTask(const QString& task, const QJsonObject& params)
{
    Q_UNUSED(task);
    Q_UNUSED(params);
    return false;
}

// Any status other than kInvalidToken hides the mark.
void TwitchActionFrame::onTokenStatus(const QString& status)
{
    if (status == kInvalidToken) {
        m_delegate->queryTwitchToken();
        m_face->showInvalid();
    } else {
        m_face->hideInvalid();
    }
}

// Lists every known account and takes token and id from the chosen one. With "alpha" and "beta"
// known and nothing chosen, the first one visited becomes the choice; the other then fails the
// name comparison and is only listed.
void TwitchActionFrame::connectTiwtchService()
{
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
        const QString& name = it.key();
        const QString token = it.value().value(0);
        const QString id = it.value().value(1);
        m_panel->updateAccountList(name);
        // A chosen name that is not among the accounts is never replaced by another; the walk then
        // ends in onAccountMissing().
        if (!m_chosenAccount.isEmpty()) {
            if (name == m_chosenAccount) {
                m_panel->activeAccount(name);
                m_accessToken = token;
                m_broadcasterId = id;
            }
        } else {
            m_panel->activeAccount(name);
            m_accessToken = token;
            m_chosenAccount = name;
            m_broadcasterId = id;
            m_payload->username = name;
            // Reported only when the walk itself made the choice, because only then has the stored
            // user name changed.
            reportSettings();
        }
        afterAccountEntry(name, it.value());
    }
    afterAccountWalk();
    if (m_accounts.contains(m_chosenAccount))
        useChosenAccount();
    else
        onAccountMissing();
    // Must follow the account handling above: held presses go out from here and use the token and
    // broadcaster id just set.
    endRenewal();
    notePressReadiness();
}

void TwitchActionFrame::beginRenewal()
{
    // A second loss during a renewal does not restart the time limit, so held presses never wait
    // longer than the first one allows.
    if (m_renewing || m_quitting)
        return;
    m_renewing = true;
    if (!m_renewalTimer) {
        m_renewalTimer = new QTimer(this);
        m_renewalTimer->setSingleShot(true);
        // When the limit passes, held presses still go out if an account is ready by then;
        // otherwise they are reported as not done.
        connect(m_renewalTimer, &QTimer::timeout, this, [this] {
            endRenewal();
            notePressReadiness();
        });
    }
    m_renewalTimer->start(int(OrvClock::scaled(kAccountRenewalMs)));
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << "the account" << m_chosenAccount
                                << "is being renewed";
}

void TwitchActionFrame::endRenewal()
{
    if (!m_renewing)
        return;
    // Flag and counter are reset before any operation runs, so the same presses cannot be sent
    // twice. With 3 held, the local count is 3, the member is 0, and runOwnOperation() is called
    // three times.
    m_renewing = false;
    m_renewalTimer->stop();
    const int held = std::exchange(m_heldPresses, 0);
    if (held == 0)
        return;
    if (accountReady()) {
        qCDebug(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << held
                                    << "held presses go out for" << m_chosenAccount;
        for (int i = 0; i < held; ++i)
            runOwnOperation();
        return;
    }
    reportHeldNotDone(held, QStringLiteral("no account"));
}

void TwitchActionFrame::applicationQuits()
{
    if (m_quitting)
        return;
    // Set first, because from here on beginRenewal() refuses to start and triggers are neither run
    // nor held.
    m_quitting = true;
    // Held presses are not made during the quit, whatever comes back.
    m_renewing = false;
    if (m_renewalTimer)
        m_renewalTimer->stop();
    // Stops a pending account walk, which could otherwise still contact the service during the
    // quit.
    if (m_accountTimer)
        m_accountTimer->stop();
    if (const int held = std::exchange(m_heldPresses, 0); held > 0)
        reportHeldNotDone(held, QStringLiteral("quitting"));
    else
        notePressReadiness();
}

void TwitchActionFrame::reportHeldNotDone(int held, const QString& reason)
{
    qCWarning(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << held
                                  << "held presses not done:" << reason;
    notePress(QStringLiteral("%1 presses were not done (%2)").arg(held).arg(reason));
}

void TwitchActionFrame::notePress(const QString& what)
{
    m_pressNote.note(lcTwitch(), this, m_id, what);
}

// Counts a press only while a renewal runs and tells the caller whether it was taken.
bool TwitchActionFrame::holdPressForRenewal()
{
    if (!m_renewing)
        return false;
    ++m_heldPresses;
    return true;
}

void TwitchActionFrame::notePressReadiness()
{
    m_pressNote.note(lcTwitch(), this, m_id, pressOutcome());
}

// Checks in the order that onAppTriggeredEvent() decides: quitting first, then a ready account,
// then a running renewal. Changing one without the other would make the note misleading.
QString TwitchActionFrame::pressOutcome() const
{
    if (m_quitting)
        return QStringLiteral("a press does nothing (quitting)");
    if (accountReady())
        return QStringLiteral("a press acts for %1").arg(m_chosenAccount);
    if (m_renewing)
        return QStringLiteral("a press is held until the account %1 is renewed (%2 held)")
            .arg(m_chosenAccount)
            .arg(m_heldPresses);
    return QStringLiteral("a press does nothing (no account)");
}

// Hands over local copies, so the members keep their values whatever the call does with its
// arguments.
void TwitchActionFrame::useChosenAccount()
{
    QString name = m_chosenAccount;
    QString token = m_accessToken;
    m_delegate->checkTwitchIrcToken(name, token);
}

// Clears the credentials but keeps m_chosenAccount, so the account is taken up again if it comes
// back.
void TwitchActionFrame::onAccountMissing()
{
    m_panel->disableAccount();
    m_face->showInvalid();
    m_accessToken.clear();
    m_broadcasterId.clear();
}

// ---- panel handlers

void TwitchActionFrame::onTitleChanged(int index, const QString& title)
{
    // An index outside the list changes nothing.
    if (!m_payload->setTitle(index, title))
        return;
    // The face shows one row at a time; an edit to another row is stored and reported but not
    // drawn.
    if (index == currentRow())
        m_face->setIconTitle(title);
    reportSettings();
}

void TwitchActionFrame::onAssetChanged(int index, const QString& asset)
{
    if (!m_payload->setIcon(index, asset))
        return;
    if (index == currentRow())
        m_face->setIconAsset(asset);
    reportSettings();
}

void TwitchActionFrame::onAccountChosen(const QString& name)
{
    m_chosenAccount = name;
    // An unknown name yields an empty entry, and value(0) and value(1) then give empty strings, so
    // no token of the previous account lingers.
    const QStringList entry = m_accounts.value(name);
    m_accessToken = entry.value(0);
    m_broadcasterId = entry.value(1);
    // Subclasses are told once token and id are switched, but before the name is stored in the
    // payload and reported.
    accountChosenInPanel();
    m_payload->username = name;
    reportSettings();
    notePressReadiness();
}

// ---- action events

void TwitchActionFrame::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    // Sends each event type to its handler. An update request is answered with the current
    // payload; nothing is taken from the event.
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
        else if (type == OrvKxPluginEventType::kDeviceDidDisconnectEvent && m_heldPresses > 0)
            // Presses of a controller that left are not made later.
            reportHeldNotDone(std::exchange(m_heldPresses, 0), QStringLiteral("the controller left"));
        else if (type == OrvKxPluginEventType::kApplicationWillQuitEvent)
            applicationQuits();
    }
    // Set for unknown or missing events as well, so it says that the call was received, not that
    // an action succeeded.
    out.insert(QStringLiteral("success"), true);
}

int TwitchActionFrame::onKeyDownEvent(const QJsonObject& event)
{
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual int %1::onKeyDownEvent(const QJsonObject &)"))
                                << "[APP EVENT][Key Down]" << event;
    if (!accountReady())
        return 0;
    // The title is blanked while the view is grabbed, so the pressed picture does not contain it,
    // and is put back from the payload right after.
    m_face->setIconTitle(QString());
    const QPixmap picture = IconViewGrabber::getCurrentView(m_face);
    m_face->setIconTitle(m_payload->title(currentRow()));
    m_face->setDownImage(picture.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_face->keyDown();
    return 0;
}

int TwitchActionFrame::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual int %1::onKeyUpEvent(const QJsonObject &)"))
                                << "[APP EVENT][Key Up]" << event;
    if (!accountReady())
        return 0;
    m_face->setIconAsset(m_payload->icon(currentRow()));
    m_face->keyUp();
    return 0;
}

// A press ends in one of three ways: it runs at once, is counted for later, or is dropped because
// no renewal is under way or the application quits.
int TwitchActionFrame::onAppTriggeredEvent(const QJsonObject& event)
{
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual int %1::onAppTriggeredEvent(const QJsonObject &)"))
                                << "[APP EVENT][APP Triggered]" << event;
    // Nothing starts during the quit.
    if (!m_quitting && accountReady())
        runOwnOperation();
    else if (!m_quitting)
        holdPressForRenewal();
    notePressReadiness();
    return 0;
}

// Wraps the payload in a settings event addressed to m_id and emits it; reportSettings() sends
// changes the same way.
int TwitchActionFrame::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject message{
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                              {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                              {QStringLiteral("AppVersion"), QStringLiteral("1.1.0")},
                                              {QStringLiteral("payload"), payload}}},
        {QStringLiteral("target"), m_id}};
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual int %1::onSetSettingsEvent(const QJsonObject &)"))
                                << signature(QStringLiteral("[%1][Update Payload]")) << message;
    emit eventSent(message);
    return 0;
}

void TwitchActionFrame::reportSettings()
{
    onSetSettingsEvent(m_payload->toJson());
}

// Brings panel and face in line with the payload after it was loaded; each init path ends here.
int TwitchActionFrame::onSyncUI()
{
    // Lists a payload or preset left short get the defaults of their rows.
    m_payload->completeLists();
    const int row = currentRow();
    m_panel->setPluginTitleList(m_payload->titleList);
    m_panel->setPluginIconList(m_payload->iconList);
    m_face->setIconAsset(m_payload->icon(row));
    m_face->setIconTitle(m_payload->title(row));
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload->displayView);
    m_panel->adjustView(m_payload->displayView);
    m_face->adjustView(m_payload->displayView);
    // The saved user name becomes the choice. If it is empty, the next account walk picks one.
    m_chosenAccount = m_payload->username;
    syncMemberUI();
    return 0;
}

// ---- Helix

QNetworkReply* TwitchActionFrame::sendHelix(Verb verb, const QString& pathAndQuery, const QByteArray& body)
{
    // Covers actions for which init() created no manager.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const TwitchHosts hosts = TwitchHosts::current();
    // Path and query are appended as given, so callers must encode their values first.
    QNetworkRequest request(QUrl(hosts.helixUrl + pathAndQuery, QUrl::TolerantMode));
    request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(m_accessToken).toLatin1());
    request.setRawHeader("Client-Id", hosts.clientId.toLatin1());
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // A stalled request is aborted after this time and still finishes, so its handler runs and can
    // release the reply.
    request.setTransferTimeout(int(OrvClock::scaled(kHelixTimeoutMs)));
    switch (verb) {
    // The body is used by PATCH and POST only; DELETE and GET ignore it.
    case Verb::Delete: return m_network->deleteResource(request);
    case Verb::Patch: return m_network->sendCustomRequest(request, "PATCH", body);
    case Verb::Post: return m_network->post(request, body);
    case Verb::Get: break;
    }
    return m_network->get(request);
}

// With this object as context, the handler is disconnected when the action is destroyed. The
// callback also runs after a failure, possibly with an empty body, so it has to check what it
// gets.
void TwitchActionFrame::watchReply(QNetworkReply* reply, std::function<void(const QJsonObject&, int)> onBody)
{
    connect(reply, &QNetworkReply::finished, this, [this, reply, onBody] {
        int status = 0;
        const QJsonObject body = checkHelixReply(reply, &status);
        if (onBody)
            onBody(body, status);
    });
}

// Text that is not JSON, or JSON that is not an object, gives an empty object rather than an
// error.
QJsonObject TwitchActionFrame::replyObject(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// Either sign in the body is enough. {"status":401} matches; a missing or textual status reads as
// 0, and then the message decides.
bool TwitchActionFrame::rejectsToken(const QJsonObject& body)
{
    return body.value(QStringLiteral("status")).toInt(0) == 401
           || body.value(QStringLiteral("message")).toString() == kInvalidToken;
}

QJsonObject TwitchActionFrame::checkHelixReply(QNetworkReply* reply, int* httpStatus)
{
    const QByteArray bytes = reply->readAll();
    // Deletion is deferred to the event loop, so the status and error can still be read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus)
        *httpStatus = status;
    const QJsonObject body = replyObject(bytes);
    // Checked before the general failure branch, so a rejected token leads to a refresh for the
    // chosen account and not merely to a log line.
    if (rejectsToken(body)) {
        m_delegate->refreshTwitchToken(m_chosenAccount);
    } else if (reply->error() != QNetworkReply::NoError || status >= 300) {
        qCDebug(lcTwitch).noquote() << signature(QStringLiteral("[%1] Helix request failed")) << "status" << status
                                    << reply->error();
    }
    return body;
}
