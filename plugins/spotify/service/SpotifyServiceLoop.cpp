// The service loop: one pass per 66 ms tick while there is an access token (authorisation, login gate,
// network, token, profile, API limit, transfer, devices, player, volume,
// skips, play state), the published playing information, the repeat and
// shuffle reconciliation, the API-limit countdown and the player-side results.
// Every step that calls out synchronously restarts its stopwatch (and clears
// its request) first, so a nested pass run during the wait does not repeat
// it; a pass run while a token refresh waits does nothing. A refresh that
// fails ends the commands recorded while it waited, as it ends the requests
// refused for their token: nothing is sent after it unasked.

#include "service/SpotifyServiceImpl.h"

#include "service/SpotifyServiceLog.h"

#include "network/CheckNetworkState.h"

#include "OrvClock.h"

using namespace SpotifyApi;

namespace {
// Both publishing paths wrap their information under this key, and onSyncSpotifyPlyaingParams
// rejects an object without it.
const QString kSuccess = QStringLiteral("success");
} // namespace

// The order of the steps matters. The gates come first, and the token and profile steps run before
// the API-limit check, so both go on during a countdown. Commands come last, because they need an
// active device from a player state. A step that is not reached leaves its pending flags set, so
// its command waits for a later pass.
void SpotifyService::onServiceLoop()
{
    // Without an access token no step of the pass can run: the loop sleeps
    // until a token comes (wakeLoop).
    if (d->accessToken.isEmpty()) {
        m_loopTimer.stop();
        return;
    }
    // A pass inside a refresh's wait: the pass that refreshes goes on with
    // the new token.
    if (d->refreshing)
        return;
    // True also after a retry that succeeded, so the remaining steps start with the next tick.
    if (d->serviceLoop_checkAuthReady())
        return;
    if (!d->serviceLoop_isUserLogin())
        return;
    if (!d->serviceLoop_checkNetworkReady())
        return;
    d->serviceLoop_checkToken();
    d->serviceLoop_updateUserProfile();
    // While the limit lasts the pass ends here: no transfer, poll or command goes out, and only
    // the countdown moves.
    if (d->apiLimitMark) {
        d->serviceLoop_apiLimitStep();
        return;
    }
    if (d->serviceLoop_transferDevice())
        return;
    d->serviceLoop_queryDevice();
    d->serviceLoop_updatePlayer();
    // Without an active device the commands stay recorded; the poll in serviceLoop_updatePlayer
    // keeps looking for one.
    if (!d->player.device.active)
        return;
    d->serviceLoop_volumeChange();
    d->serviceLoop_trackChange();
    d->serviceLoop_playStateChange();
}

// Holds the whole pass back while both tokens exist but the service is not authorised. The refresh
// is tried when RetryPeriod (5000 ms before scaling) has run out, and at once when the stopwatch
// was never started; the ticks in between just end here.
bool SpotifyService::Impl::serviceLoop_checkAuthReady()
{
    if (!waitingForAuthorisation())
        return false;
    if (expired(WAuthRetry, period(RetryPeriod))) {
        // Read before the restart below, which would set it to zero; -1 in the log means that no
        // attempt came before.
        const qint64 elapsed = watches[WAuthRetry].isValid() ? watches[WAuthRetry].elapsed() : -1;
        qCCritical(lcSpotifyService) << "bool SpotifyService::Impl::serviceLoop_checkAuthReady()"
                                     << "Failed to oauth before, so we do it agian." << elapsed;
        restart(WAuthRetry);
        QJsonObject answer;
        if (refreshTokens(answer)) {
            qCDebug(lcSpotifyService) << "serviceLoop_checkAuthReady()";
            setAuthorised(true);
        } else {
            qCCritical(lcSpotifyService) << "[SpotifyService] Failed to update tokens" << answer.value(QStringLiteral("error"));
        }
    }
    return true;
}

// Besides the login it checks suspension, so a suspended service neither polls nor sends commands.
// The authorisation retry stands before this gate and goes on regardless. An empty user id closes
// the gate too, even when a token is there.
bool SpotifyService::Impl::serviceLoop_isUserLogin() const
{
    if (loginInProgress || accessToken.isEmpty() || userId.isEmpty())
        return false;
    return !suspended;
}

// Once a probe succeeds networkReady stays set here and no further probe is made. Until then there
// is one probe per RetryPeriod, the first at once, and the ticks between probes return false.
bool SpotifyService::Impl::serviceLoop_checkNetworkReady()
{
    if (!networkReady && expired(WProbe, period(RetryPeriod))) {
        restart(WProbe);
        CheckNetworkState probe;
        networkReady = probe.isNetworkOnlineGoogle();
        qCDebug(lcSpotifyService) << "SpotifyService::checkNetworkReady" << (networkReady ? "true" : "false");
    }
    return networkReady;
}

void SpotifyService::Impl::serviceLoop_checkToken()
{
    // This does not use expired(): refreshInterval is a plain number of ms outside the timing
    // table, and the refresh is due as soon as the interval is reached, not only after it. With
    // the stopwatch never started, it is due at once.
    if (watches[WToken].isValid() && watches[WToken].elapsed() < OrvClock::scaled(refreshInterval))
        return;
    restart(WToken);
    refreshInterval = kRefreshIntervalMs;
    QJsonObject answer;
    refreshTokens(answer);
    // A refresh that fails otherwise leaves the service unauthorised: the
    // authorisation retry of the first step takes over.
    if (accessToken.isEmpty()) {
        qCCritical(lcSpotifyService) << "[Spotify]Failed to refresh access token.";
        refreshInterval = kRefreshRetryMs;
    }
}

// One query per set flag. The first goes out at once; a flag set again 2000 ms after the last
// query stays set until 5001 ms (before scaling) have passed. The local answer only serves the log
// line.
void SpotifyService::Impl::serviceLoop_updateUserProfile()
{
    if (!profileRequery || !(!watches[WProfile].isValid() || watches[WProfile].elapsed() >= OrvClock::scaled(kProfileRequeryMs)))
        return;
    restart(WProfile);
    profileRequery = false;
    QJsonObject answer;
    client.queryUserProfile(answer);
    qCDebug(lcSpotifyService) << "serviceLoop_updateUserProfile()" << answer;
}

// Called on every tick, but it counts down only when LimitStep has run out. A limit of 3 is logged
// as 2, 1, 0 and ends at 0. A further limit reported meanwhile replaces the remaining seconds
// without signalling throttled a second time.
void SpotifyService::Impl::serviceLoop_apiLimitStep()
{
    if (!throttled) {
        throttled = true;
        if (throttleSink)
            throttleSink(true);
    }
    if (expired(WLimit, period(LimitStep))) {
        restart(WLimit);
        --limitSecondsLeft;
        qCCritical(lcSpotifyService) << "[SpotifyService][API Rate Limit][RemainInSeconds]" << limitSecondsLeft;
        // Not a test for equality, so a limit of zero or less ends at its first step instead of
        // counting on downwards.
        if (limitSecondsLeft <= 0) {
            throttled = false;
            if (throttleSink)
                throttleSink(false);
            apiLimitMark = false;
        }
    }
}

// Sends a requested transfer and then ends each pass until onPlayerResult clears transferInFlight,
// so no poll or command goes out while the playing device is changing.
bool SpotifyService::Impl::serviceLoop_transferDevice()
{
    if (transferRequest) {
        transferRequest = false;
        // Set before the call, so that a result delivered during the call is not overwritten and
        // the loop left waiting.
        transferInFlight = true;
        client.transferDevice(targetDevice);
        // The old device's volume must not be carried over. If 80 was wanted there and the new
        // device reports 30, the -1 lets the next player state set the wanted volume to 30.
        wantedVolume = -1;
        resync = true;
        return true;
    }
    return transferInFlight;
}

void SpotifyService::Impl::serviceLoop_queryDevice()
{
    if (!deviceListRequest)
        return;
    // Requests made between two passes collapse into one query, as only a flag is kept.
    deviceListRequest = false;
    client.queryDevices();
}

void SpotifyService::Impl::poll()
{
    // This stopwatch paces the polls and is also the base from which serviceLoop_updatePlayer
    // estimates the track position.
    restart(WPoll);
    client.getPlayerState(player.playType == QLatin1String("episode"));
}

// Between polls the position is estimated rather than requested. With 60000 ms reported and 1500
// ms since the poll began, 61500 is published. When a poll is due nothing is published here, since
// the poll's result does that.
void SpotifyService::Impl::serviceLoop_updatePlayer()
{
    if (expired(WPoll, period(PollPeriod))) {
        poll();
        return;
    }
    if (!player.isPlaying || !expired(WProgress, period(ProgressPeriod)))
        return;
    restart(WProgress);
    const qint64 progress = player.track.progressMs + watches[WPoll].elapsed();
    if (progress < player.track.durationMs) {
        QJsonObject info = makePlayingInfo(false);
        info.insert(QStringLiteral("track"), makeTrackInfo(progress));
        publish(QJsonObject{{kSuccess, info}});
    } else {
        // The estimate has reached the end of the track, for example 179000 + 1500 against a
        // duration of 180000, so the player is asked early instead of publishing a position past
        // the end.
        poll();
    }
}

void SpotifyService::Impl::serviceLoop_volumeChange()
{
    if (expired(WVolume, period(VolumeGap))) {
        // Restarted even with nothing pending, so the gap runs freely and a new volume may wait
        // for its end. The value is read when it is sent: changes recorded within one gap become a
        // single request with the latest volume.
        restart(WVolume);
        if (volumePending) {
            volumePending = false;
            client.setPlaybackVolume(wantedVolume, QString());
        }
    }
}

// skipCount is signed: positive for next, negative for previous. At most one skip goes out per
// gap, so a count of 3 sends three requests in three passes, and -2 sends two to the previous
// track.
void SpotifyService::Impl::serviceLoop_trackChange()
{
    if (!expired(WSkip, period(SkipGap)))
        return;
    restart(WSkip);
    if (!skipPending)
        return;
    // Steps in opposite directions can cancel out before they are sent; then no request is needed.
    if (skipCount == 0) {
        skipPending = false;
        return;
    }
    if (skipCount > 0) {
        client.skipToNextTrack(QString());
        --skipCount;
    } else {
        client.skipToPrevTrack(QString());
        ++skipCount;
    }
    if (skipCount == 0)
        skipPending = false;
    // Only the wanted value changes; without playStatePending no play request follows from it. The
    // resync makes the next playing information with a device replace it by what the player
    // reports.
    wantedPlayState = 1;
    resync = true;
}

// The flag stays set until the gap has passed, so a play followed by a pause within 333 ms (before
// scaling) sends just the pause. A wanted state of 0 clears the flag and sends nothing.
void SpotifyService::Impl::serviceLoop_playStateChange()
{
    if (!playStatePending || !expired(WPlayPause, period(PlayPauseGap)))
        return;
    playStatePending = false;
    restart(WPlayPause);
    if (wantedPlayState == 2) {
        client.pausePlayback(QString());
    } else if (wantedPlayState == 1) {
        // The play goes out now, so a later resync may take over the player's state again.
        playAfterTransfer = false;
        client.startPlayback(targetDevice);
    }
}

// A progress of zero or less, such as the -1 from makePlayingInfo, selects the position the player
// last reported.
QJsonObject SpotifyService::Impl::makeTrackInfo(qint64 progress) const
{
    return {{QStringLiteral("duration_ms"), player.track.durationMs},
            {QStringLiteral("progress_ms"), progress > 0 ? progress : player.track.progressMs},
            {QStringLiteral("volume"), player.device.volume},
            {QStringLiteral("name"), player.track.name}};
}

// With withTrack the information shows the player's own volume. Without it, it shows the wanted
// volume, so with 40 reported and 70 wanted the updates between polls say 70; the caller then adds
// the track with its estimated position. It is not const because an unknown wanted volume is
// filled in here.
QJsonObject SpotifyService::Impl::makePlayingInfo(bool withTrack)
{
    // The numbers match those of wantedRepeat, against which onSyncSpotifyPlyaingParams compares
    // them: 0 for neither text, 1 for track, 2 for context.
    int repeat = 0;
    if (player.repeat == QLatin1String("context"))
        repeat = 2;
    else if (player.repeat == QLatin1String("track"))
        repeat = 1;
    qint64 volume = player.device.volume;
    if (!withTrack) {
        if (wantedVolume < 0)
            wantedVolume = int(player.device.volume);
        volume = wantedVolume;
    }
    QJsonObject info{{QStringLiteral("shuffle_state"), player.shuffle},
                     {QStringLiteral("repeat_state"), repeat},
                     {QStringLiteral("is_playing"), player.isPlaying},
                     {QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), player.device.id},
                                                            {QStringLiteral("name"), player.device.name},
                                                            {QStringLiteral("volume"), volume},
                                                            {QStringLiteral("is_active"), player.device.active}}},
                     {QStringLiteral("album"), QJsonObject{{QStringLiteral("name"), player.album.name},
                                                           {QStringLiteral("image_url"), player.album.url}}},
                     {QStringLiteral("artist"), QJsonObject{{QStringLiteral("name"), player.album.publisher}}}};
    if (withTrack)
        info.insert(QStringLiteral("track"), makeTrackInfo(-1));
    return info;
}

void SpotifyService::Impl::publish(const QJsonObject& info)
{
    if (playingInfoSink)
        playingInfoSink(info);
}

void SpotifyService::Impl::onApiLimitReached(int seconds)
{
    qCWarning(lcSpotifyService) << "Spotify API limit reached!!" << seconds;
    // Set before publishing, because the information below has no repeat or shuffle state. A
    // receiver that passes it to onSyncSpotifyPlyaingParams is turned away there; otherwise the
    // missing repeat would read as 0 and could trigger a correction.
    apiLimitMark = true;
    limitSecondsLeft = seconds;
    publish(QJsonObject{{kSuccess, QJsonObject{{QStringLiteral("is_playing"), false}, {QStringLiteral("device"), QJsonObject()}}}});
}

// Handles a result by its task name. Transfer, player state and device list change the service's
// state; the other tasks named here are only logged, and an unknown name does nothing.
void SpotifyService::Impl::onPlayerResult(const QString& task, const QJsonObject& result)
{
    const bool resyncMark = resync;
    if (task == QLatin1String("transferDevice")) {
        if (result.contains(QStringLiteral("error"))) {
            qCWarning(lcSpotifyService) << "Spotify::transferDevice" << result;
            if (result.value(QStringLiteral("error")).toInt() == 203) {
                qCDebug(lcSpotifyService) << "try to refresh device list";
                // Only a request: serviceLoop_queryDevice sends it in a later pass.
                deviceListRequest = true;
            }
            // Playback did not move: the play waits for no transfer.
            playAfterTransfer = false;
        }
        // Cleared after an error as well; left set, it would end every later pass at
        // serviceLoop_transferDevice.
        transferInFlight = false;
    } else if (task == QLatin1String("getPlayerState")) {
        if (result.contains(QStringLiteral("payload"))) {
            setPlayerFromJson(result.value(QStringLiteral("payload")).toObject(), player);
            // Fills the wanted volume only while it is unknown, so a poll does not overwrite a
            // volume that is still to be sent.
            if (wantedVolume == -1)
                wantedVolume = int(player.device.volume);
            publish(QJsonObject{{kSuccess, makePlayingInfo(true)}});
        } else {
            checkEmptyPlayingInfo();
        }
    } else if (task == QLatin1String("queryDevices")) {
        if (result.contains(QStringLiteral("list"))) {
            devices.clear();
            for (const QJsonValue& v : result.value(QStringLiteral("list")).toArray())
                devices.append(Device::fromJson(v.toObject()));
        } else {
            qCWarning(lcSpotifyService) << "no device list";
        }
        // Called without a list too, so whoever waits for the query hears of its end; the devices
        // then remain the previous ones.
        if (deviceListSink)
            deviceListSink();
    } else if (task == QLatin1String("startPlayback")) {
        qCDebug(lcSpotifyService) << "onStartPlayback" << (resyncMark ? "true" : "false") << result;
    } else if (task == QLatin1String("pausePlayback")) {
        qCDebug(lcSpotifyService) << "onPausePlayback" << (resyncMark ? "true" : "false") << result;
    } else if (task == QLatin1String("skipToNextTrack") || task == QLatin1String("skipToPrevTrack")) {
        qCDebug(lcSpotifyService) << "onSkipTrack" << result;
    } else if (task == QLatin1String("setPlaybackVolume")) {
        qCDebug(lcSpotifyService) << "onVolumeChanged" << result;
    } else if (task == QLatin1String("togglePlaybackShuffle")) {
        qCDebug(lcSpotifyService) << "onShuffleChanged" << result;
    } else if (task == QLatin1String("setRepeatMode")) {
        qCDebug(lcSpotifyService) << "onRepeatChanged" << result;
    }
}

// Settles the wanted values against the player's. After a resync the player wins and its values
// are adopted; otherwise a pending repeat or shuffle that differs is sent to the player.
void SpotifyService::onSyncSpotifyPlyaingParams(const QJsonObject& info)
{
    if (d->apiLimitMark)
        return;
    if (!info.contains(kSuccess)) {
        qCCritical(lcSpotifyService) << "[SpotifyService][Failed to request playing information.]" << info;
        return;
    }
    const QJsonObject s = info.value(kSuccess).toObject();
    const QJsonObject device = s.value(QStringLiteral("device")).toObject();
    // Information with an empty device says nothing about the player, so the resync stays open
    // until a device is reported.
    if (d->resync && !device.isEmpty()) {
        d->resync = false;
        // A play that waited for its transfer is still to be sent: the
        // device the transfer made active reports itself paused.
        if (!d->playAfterTransfer) {
            d->playStatePending = false;
            d->wantedPlayState = s.value(QStringLiteral("is_playing")).toBool() ? 1 : 2;
        }
        d->repeatPending = false;
        d->wantedRepeat = s.value(QStringLiteral("repeat_state")).toInt();
        d->shufflePending = false;
        d->wantedShuffle = s.value(QStringLiteral("shuffle_state")).toBool();
        d->volumePending = false;
        d->wantedVolume = device.value(QStringLiteral("volume")).toInt();
        // The wanted values now equal the reported ones, so there is nothing left to correct.
        return;
    }
    if (d->repeatPending) {
        // Cleared whether or not the values differ, so one change causes at most one correction
        // and the service does not keep fighting the player.
        d->repeatPending = false;
        const int reported = s.value(QStringLiteral("repeat_state")).toInt();
        if (reported != d->wantedRepeat) {
            qCDebug(lcSpotifyService) << "SpotifyService::onSyncSpotifyPlyaingParams repeat" << d->wantedRepeat << reported;
            // A wanted value outside 0 to 2 is sent as 0, so the cast to RepeatMode stays in that
            // range.
            const int mode = (d->wantedRepeat >= 0 && d->wantedRepeat <= 2) ? d->wantedRepeat : 0;
            d->client.setRepeatMode(RepeatMode(mode), QString());
            // Leaves a pending shuffle for the next playing information, so one update sends at
            // most one correction.
            return;
        }
    }
    if (d->shufflePending) {
        d->shufflePending = false;
        const bool reported = s.value(QStringLiteral("shuffle_state")).toBool();
        if (reported != d->wantedShuffle) {
            qCDebug(lcSpotifyService) << "SpotifyService::onSyncSpotifyPlyaingParams shuffle"
                                      << (d->wantedShuffle ? "true" : "false") << (reported ? "true" : "false");
            d->client.togglePlaybackShuffle(d->wantedShuffle, QString());
        }
    }
}
