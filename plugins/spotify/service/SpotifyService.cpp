// The service's account, login, saved record, commands and the dispatch of
// the Web API client's results. The loop is in SpotifyServiceLoop.cpp.

#include "service/SpotifyServiceImpl.h"

#include "service/SpotifyServiceLog.h"

#include "api/OrvHttpServer.h"
#include "constants/KxSpotify.h"

#include "OrvClock.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

using namespace SpotifyApi;

namespace {
// These keys mark the outcome both in the API client's answers and in what the callbacks and
// published info carry, so changing one changes both sides.
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kAccess = QStringLiteral("access_token");
const QString kRefresh = QStringLiteral("refresh_token");
} // namespace

// The redirect address is fixed once and used for the code request and again for the token
// exchange; OAuth requires both to carry the same address.
SpotifyService::Impl::Impl()
    : redirectAddress(SpotifyApiCommand::relayPageUrl()), scope(SpotifyApiCommand::defaultScope())
{
}

qint64 SpotifyService::Impl::period(Timing t) const
{
    return OrvClock::scaled(timing[t]);
}

// A watch that was never started counts as expired. The limit must already be scaled, as period()
// returns it, because it is compared with real elapsed time, and reaching it exactly is not yet
// expiry.
bool SpotifyService::Impl::expired(Watch w, qint64 scaledMs) const
{
    return !watches[w].isValid() || watches[w].elapsed() > scaledMs;
}

// Listeners hear of changes, not of repeated values. The field is written before the sink runs, so
// a listener that asks oauthorized() gets the new value.
void SpotifyService::Impl::setAuthorised(bool value)
{
    if (authorised == value)
        return;
    authorised = value;
    if (authSink)
        authSink(value);
}

// Forgets the account but leaves recorded commands, the link mark and the throttle state alone.
// Version becomes 1, the lowest that init() accepts, so a record saved after a reset can be loaded
// again.
void SpotifyService::Impl::reset()
{
    version = 1;
    // Goes through the setter so that an authorised service announces the loss; the tokens are
    // still in place while that signal runs.
    setAuthorised(false);
    accessToken.clear();
    refreshToken.clear();
    clientId.clear();
    clientSecret.clear();
    authCode.clear();
    userId.clear();
    userEmail.clear();
    userName.clear();
    product.clear();
}

QJsonObject SpotifyService::Impl::refreshInput() const
{
    return {{kRefresh, refreshToken}, {QStringLiteral("client_id"), clientId}, {QStringLiteral("client_secret"), clientSecret}};
}

// Waits for the server in a nested event loop, so other calls on this object can run before it
// returns. Success needs both a "success" answer and an access token seen by the "tokenDidUpdate"
// handler during this very call; a missing token counts as failure and removes the authorised
// mark.
bool SpotifyService::Impl::refreshTokens(QJsonObject& answer)
{
    // Authorised only when the refresh brings an access token (the
    // "tokenDidUpdate" handler sets the mark).
    hasTokenThisRefresh = false;
    // While the refresh waits for its answer, the loop's passes that the
    // nested event loop runs send nothing: a request made now would carry
    // the token the server is replacing.
    const bool nested = refreshing;
    refreshing = true;
    client.refreshAccessToken(refreshInput(), answer);
    // Puts back the earlier value instead of false: a refresh started inside another must not end
    // the outer one's protection. The steps below that test the flag therefore run when the
    // outermost refresh ends.
    refreshing = nested;
    const bool ok = answer.contains(kSuccess) && hasTokenThisRefresh;
    if (ok) {
        // A fresh token: the periodic refresh counts from this one, whichever
        // step asked for it (the start, the retry, a refused token).
        restart(WToken);
        refreshInterval = kRefreshIntervalMs;
    } else {
        setAuthorised(false);
    }
    if (!refreshing && refusedDuringRefresh) {
        // Requests refused while this refresh waited go again with its token.
        refusedDuringRefresh = false;
        // Called with false too, so that the client also learns when there is no new token for its
        // refused requests.
        client.retryRefused(ok);
    }
    // The commands recorded while it waited were held for its token.
    if (!ok && !refreshing)
        dropHeldCommands();
    return ok;
}

// Gives up every recorded command and answers each as if the server had refused it with 401, so
// that the player handlers treat it like a real refusal. Does nothing further when no command was
// waiting.
void SpotifyService::Impl::dropHeldCommands()
{
    QStringList tasks;
    // Presses add up to one net count: next, next, previous gives 1 and reports one
    // skipToNextTrack, while next, previous gives 0 and reports nothing.
    if (skipPending && skipCount != 0)
        tasks << (skipCount > 0 ? QStringLiteral("skipToNextTrack") : QStringLiteral("skipToPrevTrack"));
    skipPending = false;
    skipCount = 0;
    // 1 is a wish to play, 2 to pause and 0 no wish, so 0 is cleared without a report.
    if (playStatePending && wantedPlayState != 0)
        tasks << (wantedPlayState == 2 ? QStringLiteral("pausePlayback") : QStringLiteral("startPlayback"));
    playStatePending = false;
    playAfterTransfer = false;
    // Takes the mark by reference, so it reports and clears in one step. All marks are down before
    // a handler runs below, and a handler that leads back here finds nothing to report twice.
    const auto drop = [&tasks](bool& pending, const QString& task) {
        if (pending)
            tasks << task;
        pending = false;
    };
    drop(volumePending, QStringLiteral("setPlaybackVolume"));
    drop(repeatPending, QStringLiteral("setRepeatMode"));
    drop(shufflePending, QStringLiteral("togglePlaybackShuffle"));
    drop(transferRequest, QStringLiteral("transferDevice"));
    if (tasks.isEmpty())
        return;
    // A later press starts from what the player has, not from a value that
    // was never sent.
    if (wantedVolume != -1)
        wantedVolume = int(player.device.volume);
    resync = true;
    qCWarning(lcSpotifyService).noquote() << "[SpotifyService] commands not sent, no authorised access token:"
                                          << tasks.join(QStringLiteral(", "));
    for (const QString& task : std::as_const(tasks))
        handleSpotifyApiResult(QJsonObject{{QStringLiteral("task"), task}, {kError, 401}});
}

// Runs from the event loop after the server refused a token. With no refresh token stored it asks
// for nothing and goes straight to the failure branch.
void SpotifyService::Impl::renewRefusedToken()
{
    // One refresh at a time: the one under way brings the new token.
    if (refreshing) {
        // The outermost refreshTokens() reads this mark when its answer is in and then has the
        // refused requests retried.
        refusedDuringRefresh = true;
        return;
    }
    QJsonObject answer;
    // The empty check comes first, so refreshTokens() is not called without a token; in that case
    // the authorised mark stays as it was.
    const bool renewed = !refreshToken.isEmpty() && refreshTokens(answer);
    if (renewed) {
        qCInfo(lcSpotifyService) << "[SpotifyService] refused access token renewed";
    } else {
        qCCritical(lcSpotifyService) << "[SpotifyService] refused access token not renewed"
                                     << answer.value(QStringLiteral("error"));
    }
    client.retryRefused(renewed);
}

// An unstarted watch would count as expired at once, so starting them makes the first intervals
// count from this moment.
void SpotifyService::Impl::startInternalTimer()
{
    for (Watch w : {WVolume, WSkip, WToken, WProfile, WPoll, WPlayPause})
        watches[w].start();
}

// Parsing an empty object overwrites the old player state before the publication, so listeners
// don't go on showing the last track.
void SpotifyService::Impl::checkEmptyPlayingInfo()
{
    setPlayerFromJson(QJsonObject(), player);
    publish(QJsonObject{{kSuccess, makePlayingInfo(true)}});
}

void SpotifyService::Impl::startLoginSpotify()
{
    // Held in a member because the browser's answer arrives long after this function has returned.
    receiver = OrvHttpServer::getInstance();
    qCDebug(lcSpotifyService) << "SpotifyService::startLoginSpotify" << receiver->serverPort();
    // The answer comes back through handleSpotifyApiResult(): "authorizeRequest" opens the
    // browser, "urlDidUpdate" brings the code and "tokenDidGet" ends the login.
    client.getAuthCode(clientId, clientSecret, scope, redirectAddress);
}

// Fills the table that handleSpotifyApiResult() looks up by task name, sets the sinks that turn
// results into signals, and connects the client. Inserting under an existing name replaces the
// handler, so a repeated init() does not pile them up.
void SpotifyService::Impl::initSpotifyApiHandler(QObject* newOwner)
{
    // Gives null for an object of another type; the sinks then stay silent and the client is not
    // connected.
    owner = qobject_cast<SpotifyService*>(newOwner);
    handlers.insert(QStringLiteral("authorizeRequest"), [this](const QJsonObject& r) {
        const QUrl url(r.value(QStringLiteral("url")).toString());
        // The address carries the login's nonce: only its path is logged.
        qCDebug(lcSpotifyService).noquote() << "authorizeRequest" << url.toString(QUrl::RemoveQuery);
        // Without an address no browser step can follow, so the login has to end here or the
        // caller would wait for a callback that never comes.
        if (url.isEmpty()) {
            loginInProgress = false;
            if (loginCallback)
                loginCallback(QJsonObject{{kError, QStringLiteral("Failed to get auth token!!")}});
            return;
        }
        QDesktopServices::openUrl(url);
    });
    handlers.insert(QStringLiteral("urlDidUpdate"), [this](const QJsonObject& r) {
        authCode = r.value(QStringLiteral("code")).toString();
        // The code is no token yet: the exchange answers later as "tokenDidGet". An empty code
        // ends the login with an error.
        if (!authCode.isEmpty()) {
            client.getAuthToken(clientId, clientSecret, authCode, redirectAddress);
            return;
        }
        loginInProgress = false;
        if (loginCallback)
            loginCallback(QJsonObject{{kError, QStringLiteral("Failed to get auth token!!")}});
    });
    // The answer to a refresh, as opposed to a login. A server may leave out the refresh token,
    // and then the stored one stays valid and is kept.
    handlers.insert(QStringLiteral("tokenDidUpdate"), [this](const QJsonObject& r) {
        if (r.contains(kAccess))
            accessToken = r.value(kAccess).toString();
        if (r.contains(kRefresh))
            refreshToken = r.value(kRefresh).toString();
        // refreshTokens() reads this after its wait; an answer without an access token also
        // removes the authorised mark on the next line.
        hasTokenThisRefresh = r.contains(kAccess);
        setAuthorised(hasTokenThisRefresh);
        if (owner)
            owner->wakeLoop();
    });
    handlers.insert(QStringLiteral("tokenDidGet"), [this](const QJsonObject& r) {
        // A late answer of a login that was cancelled changes nothing.
        if (!loginInProgress) {
            qCWarning(lcSpotifyService) << "SpotifyService tokenDidGet without a login";
            return;
        }
        if (r.contains(kAccess))
            accessToken = r.value(kAccess).toString();
        if (r.contains(kRefresh))
            refreshToken = r.value(kRefresh).toString();
        // Cleared before the callback runs, so that code in the callback sees the login as
        // finished and may start another.
        loginInProgress = false;
        setAuthorised(r.contains(kAccess));
        if (owner)
            owner->wakeLoop();
        if (!loginCallback)
            return;
        // Success needs both tokens, because init() cannot renew a saved account that lacks either
        // of them.
        if (r.contains(kAccess) && r.contains(kRefresh))
            loginCallback(QJsonObject{{kSuccess, QJsonObject{{KxSpotify::kFieldAccessToken, accessToken},
                                                             {KxSpotify::kFieldRefreshToken, refreshToken}}}});
        else
            loginCallback(QJsonObject{{kError, QStringLiteral("Failed to get access token !!")}});
    });
    // A failed query keeps the profile fields from before and signals false, which the service's
    // constructor turns into a new query request.
    handlers.insert(QStringLiteral("queryUserProfile"), [this](const QJsonObject& r) {
        if (r.contains(kSuccess)) {
            const Profile profile = Profile::fromJson(r.value(kSuccess).toObject());
            userId = profile.id;
            userName = profile.name;
            userEmail = profile.email;
            product = profile.product;
            if (profileSink)
                profileSink(true);
        } else {
            qCWarning(lcSpotifyService) << "no profile received!!";
            if (profileSink)
                profileSink(false);
        }
    });
    for (const char* task : {"transferDevice", "getPlayerState", "queryDevices", "startPlayback", "pausePlayback",
                             "skipToNextTrack", "skipToPrevTrack", "setPlaybackVolume", "togglePlaybackShuffle",
                             "setRepeatMode"}) {
        const QString name = QLatin1String(task);
        // The name is captured by value because it goes out of scope with each turn of the loop,
        // while the handler lives on. These tasks share one handler and differ by that name.
        handlers.insert(name, [this, name](const QJsonObject& r) { onPlayerResult(name, r); });
    }
    // The sinks look at the owner when called, not when set, so clearing the owner silences them
    // all at once.
    playingInfoSink = [this](const QJsonObject& info) {
        if (owner)
            emit owner->playingInfoDidUpdate(info);
    };
    throttleSink = [this](bool value) {
        if (owner)
            emit owner->spotifyThrottled(value);
    };
    deviceListSink = [this] {
        if (owner)
            emit owner->queryDeviceListDidDone();
    };
    profileSink = [this](bool value) {
        if (owner)
            emit owner->userProfileDidUpdate(value);
    };
    // Before this is first set, changes of the authorised mark reach nobody, so the reset at the
    // start of the first init() is silent.
    authSink = [this](bool value) {
        if (owner)
            emit owner->authorisationChanged(value);
    };
    if (owner) {
        // A second init replaces the connections of the first.
        QObject::disconnect(&client, nullptr, owner, nullptr);
        QObject::connect(&client, &SpotifyApiCommand::response, owner,
                         [this](const QJsonObject& r) { handleSpotifyApiResult(r); });
        QObject::connect(&client, &SpotifyApiCommand::apiLimitReached, owner, [this](int s) { onApiLimitReached(s); });
        // Queued: the renewal waits for its reply, outside the refused
        // request's reply handler.
        QObject::connect(
            &client, &SpotifyApiCommand::accessTokenRefused, owner, [this] { renewRefusedToken(); }, Qt::QueuedConnection);
    }
}

// Entry point for the client's answers and for the 401 results that dropHeldCommands() makes up. A
// task without a handler is logged and otherwise ignored.
void SpotifyService::Impl::handleSpotifyApiResult(const QJsonObject& result)
{
    const QString task = result.value(QStringLiteral("task")).toString();
    const auto it = handlers.constFind(task);
    if (it == handlers.constEnd()) {
        qCDebug(lcSpotifyService) << "SpotifyService::Impl::handleSpotifyApiResult" << result;
        return;
    }
    // A copy, because a handler may reach user code that calls init() again; that replaces table
    // entries and would destroy the function while it runs.
    const auto handler = it.value();
    handler(result);
}

// ---------------------------------------------------------------- service

SpotifyService::SpotifyService(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    // A failed profile query leaves a request mark instead of asking again from inside the
    // answer's handler.
    connect(this, &SpotifyService::userProfileDidUpdate, this, [this](bool ok) {
        if (!ok)
            d->profileRequery = true;
    });
}

SpotifyService::~SpotifyService()
{
    d->receiver.reset();
    // Must come before the reset: resetting an authorised service calls the sink, which would
    // otherwise emit a signal from an object being destroyed.
    d->owner = nullptr;
    d->reset();
}

// Starts the service from a saved record and may be called again. The handlers must be in place
// before the tokens are refreshed, since the refresh gets its token through them. The loop starts
// in every case, also without a payload or after a failed refresh.
void SpotifyService::init(const QJsonObject& object)
{
    d->reset();
    d->initSpotifyApiHandler(this);
    if (!object.contains(QStringLiteral("payload"))) {
        qCWarning(lcSpotifyService) << "SpotifyService::init without payload";
    } else {
        const QJsonObject payload = object.value(QStringLiteral("payload")).toObject();
        // A missing version reads as 0, so a record without one is refused and the account is left
        // empty.
        if (payload.value(KxSpotify::kFieldVersion).toInt(0) < 1) {
            qCWarning(lcSpotifyService) << "SpotifyService::init invalid info";
            logout();
        } else {
            rollbackConfiguration(payload);
            if (!d->accessToken.isEmpty() && !d->refreshToken.isEmpty()) {
                // The client keeps its own tokens; the ones just loaded from the record have to be
                // handed over before the refresh.
                d->client.setAccessToken(d->accessToken);
                d->client.setRefreshToken(d->refreshToken);
                QJsonObject answer;
                if (d->refreshTokens(answer))
                    d->setAuthorised(true);
                else
                    qCCritical(lcSpotifyService) << "void SpotifyService::init(const QJsonObject &)"
                                                 << "[SpotifyService]Failed to update tokens" << answer.value(QStringLiteral("error"));
            }
        }
    }
    // Removing the connections first keeps a repeated init() from running each slot twice per
    // signal.
    disconnect(&m_loopTimer, &QTimer::timeout, this, &SpotifyService::onServiceLoop);
    disconnect(this, &SpotifyService::playingInfoDidUpdate, this, &SpotifyService::onSyncSpotifyPlyaingParams);
    connect(&m_loopTimer, &QTimer::timeout, this, &SpotifyService::onServiceLoop);
    connect(this, &SpotifyService::playingInfoDidUpdate, this, &SpotifyService::onSyncSpotifyPlyaingParams);
    d->skipCount = 0;
    m_loopTimer.stop();
    m_loopTimer.start(int(d->period(Impl::LoopPeriod)));
    m_loopStarted = true;
    d->startInternalTimer();
}

// A timer that is already running is left alone; restarting it on every call would keep pushing
// the next pass back. Without an access token, or before init() has started the loop, nothing
// happens.
void SpotifyService::wakeLoop()
{
    if (m_loopStarted && !m_loopTimer.isActive() && !d->accessToken.isEmpty())
        m_loopTimer.start(int(d->period(Impl::LoopPeriod)));
}

// Overwrites all account fields: a key missing in the record becomes an empty string, or 0 for the
// version. The authorised mark is not touched, so loading a record does not by itself authorise
// the service.
void SpotifyService::rollbackConfiguration(const QJsonObject& record)
{
    qCDebug(lcSpotifyService) << "SpotifyService::rollbackConfiguration";
    d->version = record.value(KxSpotify::kFieldVersion).toInt(0);
    d->userId = record.value(KxSpotify::kFieldUserId).toString();
    d->userEmail = record.value(KxSpotify::kFieldUserEmail).toString();
    d->userName = record.value(KxSpotify::kFieldUserName).toString();
    d->accessToken = record.value(KxSpotify::kFieldAccessToken).toString();
    d->refreshToken = record.value(KxSpotify::kFieldRefreshToken).toString();
    d->product = record.value(KxSpotify::kFieldUserProduct).toString();
    d->clientId = record.value(KxSpotify::kFieldClientId).toString();
    d->clientSecret = record.value(KxSpotify::kFieldClientSecret).toString();
    wakeLoop();
}

// The counterpart of rollbackConfiguration(), with the same keys; a new field has to be added to
// both. The record holds tokens and the client secret, so the log line names the call and must not
// print the contents.
void SpotifyService::getConfiguration(QJsonObject& out)
{
    out = QJsonObject{{KxSpotify::kFieldVersion, d->version},
                      {KxSpotify::kFieldUserId, d->userId},
                      {KxSpotify::kFieldUserEmail, d->userEmail},
                      {KxSpotify::kFieldUserName, d->userName},
                      {KxSpotify::kFieldAccessToken, d->accessToken},
                      {KxSpotify::kFieldRefreshToken, d->refreshToken},
                      {KxSpotify::kFieldUserProduct, d->product},
                      {KxSpotify::kFieldClientId, d->clientId},
                      {KxSpotify::kFieldClientSecret, d->clientSecret}};
    qCDebug(lcSpotifyService) << "SpotifyService::getConfiguration";
}

// Has to be called before login(), which sends these values; later token refreshes use them too.
void SpotifyService::setUserClientInfo(const QString& clientId, const QString& clientSecret)
{
    d->clientId = clientId;
    d->clientSecret = clientSecret;
}

void SpotifyService::login(std::function<void(const QJsonObject&)> callback)
{
    qCInfo(lcSpotifyService) << "SpotifyService::login()" << (d->authorised ? "true" : "false");
    d->loginInProgress = true;
    // Remembers the mark from before the login so that cancelLogin() can bring it back.
    d->savedAuthorised = d->authorised;
    // Stored before the login starts, because a failing first step already reports through it. A
    // new login replaces the callback of the previous one.
    d->loginCallback = std::move(callback);
    d->startLoginSpotify();
}

// Does not run the login callback; whoever waits learns of the end through loginDidCancel.
void SpotifyService::cancelLogin()
{
    qCWarning(lcSpotifyService) << "SpotifyService::cancelLogin()";
    d->setAuthorised(d->savedAuthorised);
    // The login ends here: the receiver closes and a later code or token
    // answer is refused.
    d->loginInProgress = false;
    emit d->client.cancelRequest();
    emit loginDidCancel();
}

bool SpotifyService::oauthorized() const
{
    return d->authorised;
}

bool SpotifyService::isLoginInProgress() const
{
    return d->loginInProgress;
}

void SpotifyService::logout()
{
    qCWarning(lcSpotifyService) << "SpotifyService::logout()";
    d->reset();
    // Already false after the reset. Without this line, cancelling a login after a logout could
    // bring back an authorised mark that has no tokens behind it.
    d->savedAuthorised = d->authorised;
}

// Returns at once; the answer sets the link mark, emits accountLinked and then runs the callback.
// A null profile means failure: the account is marked unlinked but the stored user fields stay.
void SpotifyService::requestSpotifyUserProfile(std::function<void(const QJsonObject&)> callback)
{
    d->profileCallback = std::move(callback);
    d->client.queryUserProfileWithCallback([this](Profile* profile) {
        QJsonObject result;
        if (profile) {
            d->userId = profile->id;
            d->userName = profile->name;
            d->userEmail = profile->email;
            d->product = profile->product;
            d->linked = true;
            result = QJsonObject{{kSuccess, true}, {QStringLiteral("profile"), profile->toJson()}};
        } else {
            d->linked = false;
            result = QJsonObject{{kError, true}};
        }
        emit accountLinked(profile != nullptr);
        if (d->profileCallback)
            d->profileCallback(result);
    });
}

bool SpotifyService::isAccountLinked() const
{
    return d->linked;
}

// Clears the throttle marks directly, so no spotifyThrottled signal goes out; a caller that shows
// the state has to update it itself.
void SpotifyService::resetService()
{
    d->throttled = false;
    d->limitSecondsLeft = 1;
    d->apiLimitMark = false;
}

bool SpotifyService::isThrottled() const
{
    return d->throttled;
}

void SpotifyService::suspend()
{
    qCInfo(lcSpotifyService) << "SpotifyService::suspend()";
    // Set before the empty player is published, so a listener of that signal already sees the
    // service as suspended.
    d->suspended = true;
    d->checkEmptyPlayingInfo();
}

void SpotifyService::wakeUp()
{
    qCInfo(lcSpotifyService) << "SpotifyService::wakeUp()";
    // A play or pause wish from before the pause in service is forgotten, and the player and
    // device list are marked to be fetched afresh. The suspended mark goes last, once everything
    // else is prepared.
    d->wantedPlayState = 0;
    d->playAfterTransfer = false;
    d->resync = true;
    d->deviceListRequest = true;
    d->networkReady = false;
    d->suspended = false;
}

void SpotifyService::queryDevices(QJsonObject& unused)
{
    Q_UNUSED(unused);
    // Records the request and returns; nothing is written to the argument. getDevicesJson() gives
    // the list known so far.
    d->deviceListRequest = true;
}

// Replaces what the argument held, unlike queryCurrentDevices(), which appends to it.
void SpotifyService::getDevicesJson(QJsonArray& out)
{
    out = QJsonArray();
    for (const Device& device : d->devices)
        out.append(QJsonObject{{QStringLiteral("id"), device.id},
                               {QStringLiteral("name"), device.name},
                               {QStringLiteral("is_active"), device.active},
                               {QStringLiteral("type"), device.type},
                               {QStringLiteral("volume"), device.volume}});
}

void SpotifyService::queryCurrentDevices(QList<SpotifyApi::Device>& out)
{
    out.append(d->devices);
}

void SpotifyService::transferDevice(const QString& deviceId)
{
    qCInfo(lcSpotifyService) << "SpotifyService::transferDevice" << deviceId;
    // A second call before the first is sent overwrites the target, so the latest device wins.
    d->targetDevice = deviceId;
    d->transferRequest = true;
    refuseWhileUnauthorised();
}

// If "A" is active but paused, play("A") asks for playback alone, while play("B") records a
// transfer and playback after it. A call for the device that is already playing changes nothing.
void SpotifyService::play(const QString& deviceId)
{
    if (deviceId == d->player.device.id && d->player.isPlaying)
        return;
    d->wantedPlayState = 1;
    d->playStatePending = true;
    d->targetDevice = deviceId;
    qCInfo(lcSpotifyService) << "SpotifyService::play" << deviceId;
    if (deviceId == d->player.device.id && d->player.device.active) {
        d->playAfterTransfer = false;
        refuseWhileUnauthorised();
        return;
    }
    // Set before the transfer is recorded: transferDevice() may drop all held commands, which
    // clears this mark, and setting it afterwards would leave it behind with no transfer.
    d->playAfterTransfer = true;
    transferDevice(deviceId);
}

void SpotifyService::pause()
{
    qCInfo(lcSpotifyService) << "SpotifyService::pause";
    // Otherwise a transfer still under way would start playback after the user asked for a pause.
    d->playAfterTransfer = false;
    d->wantedPlayState = 2;
    d->playStatePending = true;
    refuseWhileUnauthorised();
}

void SpotifyService::nextTrack()
{
    // Counts up here and down in prevTrack(), so quick presses in both directions cancel out
    // before anything is sent.
    ++d->skipCount;
    d->skipPending = true;
    refuseWhileUnauthorised();
}

void SpotifyService::prevTrack()
{
    --d->skipCount;
    d->skipPending = true;
    refuseWhileUnauthorised();
}

void SpotifyService::setVolume(int percent)
{
    // While the wish is -1 there is no known volume to start from and the call is ignored. A
    // repeat of the current wish is ignored as well, so it causes no second request.
    if (d->wantedVolume == -1 || d->wantedVolume == percent)
        return;
    d->wantedVolume = percent;
    d->volumePending = true;
    refuseWhileUnauthorised();
}

void SpotifyService::setRepeatMode(int mode)
{
    // Unlike setVolume(), the same value is recorded again; several calls before the send leave
    // one request with the last mode.
    d->wantedRepeat = mode;
    d->repeatPending = true;
    refuseWhileUnauthorised();
}

void SpotifyService::setShuffle(bool state)
{
    d->wantedShuffle = state;
    d->shufflePending = true;
    refuseWhileUnauthorised();
}

// Each command calls this after setting its own mark; called earlier, the new command would escape
// the drop and stay held.
void SpotifyService::refuseWhileUnauthorised()
{
    // Recorded during a renewal of an authorised token, a command waits for
    // the new token; recorded after a renewal failed (the key has not yet
    // heard of it), it would wait for a retry seconds away.
    if (d->waitingForAuthorisation())
        d->dropHeldCommands();
}

int SpotifyService::wantedRepeat() const
{
    return d->wantedRepeat;
}

// The wish, which may not have been sent yet: -1 while no volume is known, and the device's last
// known volume after a dropped change.
int SpotifyService::wantedVolume() const
{
    return d->wantedVolume;
}
