#pragma once
// The state of SpotifyService, shared by SpotifyService.cpp (account, login,
// commands, result dispatch) and SpotifyServiceLoop.cpp (the loop).

#include "service/SpotifyService.h"

#include "api/SpotifyApiCommand.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>

#include <array>

class OrvHttpServer;

class SpotifyService::Impl
{
public:
    // Periods in ms (before OrvClock's scale).
    enum Timing {
        LimitStep = 0,     // 1000: API-limit countdown step
        PlayPauseGap = 1,  // 333
        LoopPeriod = 2,    // 66
        PollPeriod = 3,    // 3000
        VolumeGap = 4,     // 66
        SkipGap = 5,       // 66
        Unused6 = 6,       // 5000
        RetryPeriod = 7,   // 5000: authorisation retry and reachability probe
        ProgressPeriod = 8,  // 500
        Unused9 = 9,       // 5
    };
    enum Watch {
        WLimit = 0,
        WToken,
        WProfile,
        WPoll,
        WPlayPause,
        WVolume,
        WSkip,
        WAuthRetry,
        WProgress,
        WProbe,
        WatchCount
    };
    static constexpr qint64 kRefreshIntervalMs = 1800000;
    static constexpr qint64 kRefreshRetryMs = 1000;
    static constexpr qint64 kProfileRequeryMs = 5001;

    Impl();

    SpotifyService* owner = nullptr;
    std::shared_ptr<OrvHttpServer> receiver;
    QString redirectAddress;
    QString scope;
    std::array<int, 10> timing{1000, 333, 66, 3000, 66, 66, 5000, 5000, 500, 5};
    SpotifyApiCommand client;
    QHash<QString, std::function<void(const QJsonObject&)>> handlers;
    QString userId, userName, userEmail, product;
    SpotifyApi::Player player;
    QList<SpotifyApi::Device> devices;
    std::array<QElapsedTimer, WatchCount> watches;
    std::function<void(const QJsonObject&)> loginCallback;
    std::function<void(const QJsonObject&)> profileCallback;
    std::function<void(const QJsonObject&)> playingInfoSink;
    std::function<void(bool)> throttleSink;
    std::function<void()> deviceListSink;
    std::function<void(bool)> profileSink;
    // Emits authorisationChanged: every change of the authorised flag.
    std::function<void(bool)> authSink;
    int version = 1;
    QString accessToken, refreshToken;
    bool linked = false;
    bool throttled = false;
    bool loginInProgress = false;
    bool authorised = false;
    bool savedAuthorised = false;
    bool networkReady = false;
    QString authCode;
    QString clientId, clientSecret;
    bool resync = false;
    qint64 refreshInterval = 0;
    bool deviceListRequest = false;
    bool volumePending = false, playStatePending = false, repeatPending = false, shufflePending = false, skipPending = false;
    int skipCount = 0;
    int wantedVolume = -1;
    int wantedPlayState = 0;  // 0 none, 1 play, 2 pause
    QString targetDevice;
    bool transferRequest = false, transferInFlight = false;
    // A play that asked for a transfer first: the resync the transfer sets
    // keeps it pending until startPlayback goes out.
    bool playAfterTransfer = false;
    int wantedRepeat = 0;
    bool wantedShuffle = false;
    int limitSecondsLeft = 0;
    bool apiLimitMark = false;
    bool suspended = false;
    bool profileRequery = false;

    // A scaled period of the timing table.
    qint64 period(Timing t) const;
    // Never started counts as expired; the test is strict.
    bool expired(Watch w, qint64 scaledMs) const;
    void restart(Watch w) { watches[w].restart(); }

    // The one way the authorised flag changes: a change is signalled.
    void setAuthorised(bool value);
    void reset();
    void initSpotifyApiHandler(QObject* owner);
    void handleSpotifyApiResult(const QJsonObject& result);
    void startLoginSpotify();
    void startInternalTimer();
    void checkEmptyPlayingInfo();
    // The three-key refresh input.
    QJsonObject refreshInput() const;
    // A synchronous refresh; true when it brought an access token, from
    // which the periodic refresh then counts.
    bool refreshTokens(QJsonObject& answer);
    // After a 401 of the Web API: one renewal, then the refused requests go
    // once more (or end in their error when the renewal was refused).
    void renewRefusedToken();
    // The commands recorded and not yet sent end as the requests the Web API
    // refused for their token: each with its error result (401), the wanted
    // values back at the player's. For a refresh that failed, and for a
    // command recorded while the service waits for an authorisation (a key
    // that had not yet heard of the failure): they are never sent seconds
    // later, when the user no longer expects them.
    void dropHeldCommands();
    // Both tokens and no authorisation: the loop only retries the refresh.
    bool waitingForAuthorisation() const { return !refreshToken.isEmpty() && !accessToken.isEmpty() && !authorised; }

    // ---- loop (SpotifyServiceLoop.cpp)
    bool serviceLoop_checkAuthReady();  // true: the pass ends
    bool serviceLoop_isUserLogin() const;
    bool serviceLoop_checkNetworkReady();
    void serviceLoop_checkToken();
    void serviceLoop_updateUserProfile();
    void serviceLoop_apiLimitStep();
    bool serviceLoop_transferDevice();  // true: the pass ends
    void serviceLoop_queryDevice();
    void serviceLoop_updatePlayer();
    void serviceLoop_volumeChange();
    void serviceLoop_trackChange();
    void serviceLoop_playStateChange();
    void poll();
    QJsonObject makePlayingInfo(bool withTrack);
    QJsonObject makeTrackInfo(qint64 progress) const;
    void publish(const QJsonObject& info);
    void onApiLimitReached(int seconds);
    void onPlayerResult(const QString& task, const QJsonObject& result);

    bool hasTokenThisRefresh = false;
    // A refresh waits for its answer (refreshTokens); a refused token was
    // reported meanwhile, and the refused requests wait for its end.
    bool refreshing = false;
    bool refusedDuringRefresh = false;
};
