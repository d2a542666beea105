/*
 * Handles remote commands whose effect comes through the host, the token publisher or a later
 * push, never through the reply: each handler leaves the output object untouched and returns
 * false. install() binds them to their command names. Token refreshes, DSP list queries and DSP
 * switches go through a delay, with a pending flag that folds repeated requests into one action.
 * The remaining commands act at once.
 */
#include "remotehandlers/DeferredCommandHandlers.h"

#include "remotehandlers/RemoteHandlersLog.h"
#include "remotehandlers/RemoteTokenPublisher.h"

#include "profiles/dsp/IDspProfiles.h"
#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "OrvUserMark.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <utility>

namespace {

// The page a profile without a stored page is on.
constexpr int kDefaultWidgetsPage = 2;

} // namespace

DeferredCommandHandlers::DeferredCommandHandlers(IRemoteHandlerHost& host, RemoteTokenPublisher& tokens,
                                                 QObject* parent)
    : QObject(parent), m_host(host), m_tokens(tokens)
{}

DeferredCommandHandlers::~DeferredCommandHandlers() = default;

void DeferredCommandHandlers::install(RemoteHandlerMap& map)
{
    using namespace KxRemoteCommands;
    auto bind = [this](bool (DeferredCommandHandlers::*fn)(const QJsonObject&, QJsonObject&)) {
        return [this, fn](const QJsonObject& in, QJsonObject& out) { return (this->*fn)(in, out); };
    };
    map.insert(kRefreshTwitchToken, bind(&DeferredCommandHandlers::refreshTwitchToken));
    map.insert(kQueryYoutubeToken, bind(&DeferredCommandHandlers::queryYoutubeToken));
    map.insert(kTurnOffPanel, bind(&DeferredCommandHandlers::turnOffPanel));
    map.insert(kQueryPageIndicatorNumber, bind(&DeferredCommandHandlers::queryPageIndicatorNumber));
    map.insert(kQueryPackageSupportCategories, bind(&DeferredCommandHandlers::queryPackageSupportList));
    map.insert(kQueryDspProfiles, bind(&DeferredCommandHandlers::queryDspProfiles));
    map.insert(kSwitchDspProfile, bind(&DeferredCommandHandlers::switchDspProfile));
}

// Spaces out renewals per account, with an empty name as an entry of its own. While one is
// pending, further requests for that account are dropped. If the first delay is d, refusals in
// close succession wait d, 2d, 4d and so on up to the maximum.
bool DeferredCommandHandlers::refreshTwitchToken(const QJsonObject& in, QJsonObject&)
{
    const QString userName = in.value(QStringLiteral("userName")).toString();
    TwitchRefresh& refresh = m_twitchRefreshes[userName];
    if (refresh.pending)
        return false;
    refresh.pending = true;
    // A refusal long after the last renewal: that renewal held, start again.
    if (!refresh.since.isValid() || refresh.since.elapsed() > OrvClock::scaled(kTwitchRefreshCalmMs))
        refresh.delayMs = kTwitchRefreshDelayMs;
    // Copied so that the timer's closure doubles the delay that was really used for this round.
    const int delay = refresh.delayMs;
    OrvClock::singleShot(delay, this, [this, delay, userName] {
        qCDebug(lcRemoteHandlers).noquote() << "Twitch Socket Refresh Twitch Token" << delay
                                            << (userName.isEmpty() ? QStringLiteral("(every account)") : userName);
        m_tokens.renewTwitchAccount(userName);
        // Looked up again by name, because the reference taken earlier may not survive entries
        // added for other accounts during the wait.
        TwitchRefresh& done = m_twitchRefreshes[userName];
        done.pending = false;
        // The calm period counts from this renewal, not from the request that led to it.
        done.since.start();
        done.delayMs = std::min(2 * delay, int(kTwitchRefreshMaxDelayMs));
    });
    return false;
}

bool DeferredCommandHandlers::queryYoutubeToken(const QJsonObject& in, QJsonObject&)
{
    m_tokens.notifyUpdateYoutubeToken(in.value(QStringLiteral("category")).toString());
    return false;
}

bool DeferredCommandHandlers::turnOffPanel(const QJsonObject&, QJsonObject&)
{
    m_host.turnOffPanel();
    return false;
}

bool DeferredCommandHandlers::queryPageIndicatorNumber(const QJsonObject&, QJsonObject&)
{
    CommonSettingController* settings = m_host.settings();
    // Without a settings store the default page is used. The push below adds 1 to the page, so the
    // default 2 goes out as 3.
    const int page = settings ? settings->getWidgetsPage(m_host.getHotkeyProfileId()) : kDefaultWidgetsPage;
    if (RemoteCommandController* server = m_host.commandServer())
        server->sendSubjectMessage(
            KxRemoteSubjects::kSubjectPageIndicator,
            QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kNotificationPageIndicatorChanged},
                        {QStringLiteral("params"), QJsonObject{{QStringLiteral("page"), page + 1}}}});
    return false;
}

// A missing "params" or "pluginId" isn't refused: the host is then notified with an empty id.
bool DeferredCommandHandlers::queryPackageSupportList(const QJsonObject& in, QJsonObject&)
{
    m_host.notifyPackageSupportListChange(
        in.value(QStringLiteral("params")).toObject().value(QStringLiteral("pluginId")).toString());
    return false;
}

// Several queries within the delay share one push, which lists the profiles as they are when it
// fires, not when they were asked for.
bool DeferredCommandHandlers::queryDspProfiles(const QJsonObject&, QJsonObject&)
{
    if (m_dspListPending)
        return false;
    m_dspListPending = true;
    OrvClock::singleShot(kDspListDelayMs, this, [this] {
        // The flag is cleared after this call even if nothing could be sent, so a missing server
        // or profile store doesn't block later queries.
        pushDspProfiles();
        m_dspListPending = false;
    });
    return false;
}

void DeferredCommandHandlers::pushDspProfiles()
{
    RemoteCommandController* server = m_host.commandServer();
    IDspProfiles* dsp = m_host.dspProfiles();
    if (!server || !dsp)
        return;
    QJsonObject result;
    dsp->list(result);
    // A list reply without a "success" array is pushed as an empty array, so subscribers still get
    // a message.
    server->sendSubjectMessage(
        KxRemoteSubjects::kSubjectSwitchDspProfile,
        QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateDspProfiles},
                    {QStringLiteral("dspProfiles"), result.value(QStringLiteral("success")).toArray()}});
}

bool DeferredCommandHandlers::switchDspProfile(const QJsonObject& in, QJsonObject&)
{
    const QString id = in.value(QStringLiteral("profileId")).toString();
    // An empty id is ignored and doesn't cancel a switch that is already waiting.
    if (id.isEmpty())
        return false;
    // The latest switch wins: a pending switch takes the new id.
    m_dspSwitchId = id;
    // The running timer isn't restarted: if A starts the delay and B follows within it, one switch
    // to B happens when A's delay ends.
    if (m_dspSwitchPending)
        return false;
    m_dspSwitchPending = true;
    // The user's switch is held until it has been handed on (a quit waits
    // for it: OrvUserMark::Hold).
    OrvClock::singleShot(kDspSwitchDelayMs, this, OrvUserMark::carryHeld([this] {
        // Takes the id and empties the member in one step, so a finished switch leaves no old
        // target behind.
        const QString target = std::exchange(m_dspSwitchId, QString());
        if (IRemoteHandlerUi* ui = m_host.ui())
            ui->updateDspProfile(target);
        m_dspSwitchPending = false;
    }));
    return false;
}
