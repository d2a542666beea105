#pragma once
// The client of the Spotify accounts service and of the Spotify Web API.
//
// Login: getAuthCode emits the authorisation address (task
// "authorizeRequest") and opens the loopback receiver; the browser comes back
// through the maker's relay page to the receiver, onUrlUpdated takes the code
// (task "urlDidUpdate") when it carries the nonce of the pending login, and
// getAuthToken exchanges it (task "tokenDidGet"). The authorisation uses
// PKCE (S256) besides the client secret; the receiver listens only while a
// login is pending.
//
// Every other operation sends one request with the bearer access token and
// ends in one `response` whose "task" names it, or in apiLimitReached when the
// Web API asks to wait. refreshAccessToken and the two profile queries wait
// for their own reply in a bounded nested event loop.
//
// Hosts: the spotifyAccountsUrl and spotifyApiUrl rows of the host table,
// read when a request is built. No token, secret or code reaches a log line.

#include "SpotifyApiRecords.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

class SpotifyApiCommand : public QObject
{
    Q_OBJECT
public:
    class Impl;

    static constexpr int kTransferTimeoutMs = 5000;
    static constexpr int kNonceLength = 43;
    // The scope list the service asks for.
    static QString defaultScope();
    // The maker's relay page (the webSiteUrl row + "/oauth/auth_v2.0.php").
    static QString relayPageUrl();

    explicit SpotifyApiCommand(QObject* parent = nullptr);
    ~SpotifyApiCommand() override;

    void setAccessToken(const QString& token);
    void setRefreshToken(const QString& token);

    // ---- authorisation and tokens
    // `clientSecret` is not used: it never goes into the address.
    void getAuthCode(const QString& clientId, const QString& clientSecret, const QString& scope,
                     const QString& redirectUri);
    void getAuthToken(const QString& clientId, const QString& clientSecret, const QString& code,
                      const QString& redirectUri);
    // `in`: "refresh_token" (optional), "client_id", "client_secret". `out`
    // gets "error" or "success", or neither when nothing was sent.
    void refreshAccessToken(const QJsonObject& in, QJsonObject& out);
    // The callback gets the profile, or nullptr when the Web API refused.
    void queryUserProfileWithCallback(std::function<void(SpotifyApi::Profile*)> callback);
    // `out` gets "profile" or "error", and "success" without "error".
    void queryUserProfile(QJsonObject& out);
    // Whether this client's login waits for the browser's code.
    bool isLoginPending() const;

    // ---- player and devices
    void getPlayerState(bool withEpisodes = false);
    void queryDevices();
    void transferDevice(const QString& deviceId);
    void startPlayback(const QString& deviceId = QString());
    void pausePlayback(const QString& deviceId = QString());
    void skipToNextTrack(const QString& deviceId = QString());
    void skipToPrevTrack(const QString& deviceId = QString());
    // Volumes outside 0..100 send nothing.
    void setPlaybackVolume(int volume, const QString& deviceId = QString());
    void togglePlaybackShuffle(bool state, const QString& deviceId = QString());
    void setRepeatMode(SpotifyApi::RepeatMode mode, const QString& deviceId = QString());
    // The player requests the Web API refused for their token (401) since
    // the last call: with `renewed` each goes once more with the current
    // token, otherwise each ends in its error result (401).
    void retryRefused(bool renewed);
    // Whether someone renews refused tokens (accessTokenRefused is
    // connected); otherwise a refusal ends its request at once.
    bool renewsRefusedTokens() const;

signals:
    void cancelRequest();
    // A player request was refused for its token (401); once per refusal
    // while the requests of an earlier one still wait (retryRefused).
    void accessTokenRefused();
    void response(const QJsonObject& payload);
    void apiLimitReached(int timeout);

public slots:
    void onUrlUpdated(const QString& target);
    void onRequestCancelled();

private:
    friend class Impl;
    std::unique_ptr<Impl> d;
};

// The implementation object. Its readers of the Web API's replies and the
// Retry-After test use no state and are public for the tests and the fuzz
// targets.
class SpotifyApiCommand::Impl
{
public:
    // The whole player-state reply: a cleared Player for an empty reply, one
    // with "error" or one without "is_playing".
    static SpotifyApi::Player parsePlayer(const QJsonObject& reply);
    // Only isPlaying, playType, shuffle and repeat.
    static SpotifyApi::Player parsePlayerState(const QJsonObject& reply);
    // The "device" object of the player-state reply.
    static SpotifyApi::Device parseDeviceState(const QJsonObject& device);
    // "progress_ms" and the "item" object of the player-state reply.
    static SpotifyApi::Track parseTrackInfo(const QJsonObject& reply);
    // An item of type track: its album's name and first image, first artist.
    static SpotifyApi::Album parseAlbumInfo(const QJsonObject& item);
    // An item of type episode: its first image, the show's name and publisher.
    static SpotifyApi::Album parsePodcastInfo(const QJsonObject& item);
    // The device-list reply, in its order; a non-object entry gives a blank device.
    static QList<SpotifyApi::Device> parseDevices(const QJsonObject& reply);
    // The user-profile reply; product "open" is kept as "premium".
    static SpotifyApi::Profile parseProfile(const QJsonObject& reply);
    // "access_token" and "refresh_token" when not empty; nothing for a reply
    // with "error" or without an access token.
    static QJsonObject parseTokens(const QJsonObject& reply);
    // The reply's Retry-After in seconds: -1 without the header, 0 when it is
    // not a 32-bit number (the date form too, or digits among characters
    // other than HTTP's blanks).
    static int verifyApiLimitReached(QNetworkReply* reply);
    static int retryAfterValue(const QByteArray& header);

    explicit Impl(SpotifyApiCommand* q);

    // Requests with the JSON accept and content-type headers, the bearer
    // access token and the transfer time-out; nullptr when the network layer
    // gives no reply.
    QNetworkReply* makeGetRequest(const QString& url);
    QNetworkReply* makePutRequest(const QString& url, const QString& body);
    QNetworkReply* makePostRequest(const QString& url, const QString& body);
    // `reply` with the transfer time-out armed (ReplyTimeout); nullptr stays.
    QNetworkReply* timed(QNetworkReply* reply) const;

    SpotifyApiCommand* q;
    bool cancelled = false;
    QNetworkAccessManager* networkManager = nullptr;  // child of q: replies go with it
    QString accessToken;
    QString refreshToken;
    int transferTimeout = kTransferTimeoutMs;
    std::function<void(SpotifyApi::Profile*)> profileCallback;
    // The player requests refused for their token, waiting for retryRefused.
    std::vector<std::function<void(bool)>> waitingForToken;
    // The pending login: the nonce in `state` and the PKCE verifier, kept
    // from getAuthCode until the code is taken (the verifier until the
    // exchange is sent).
    bool loginPending = false;
    QString nonce;
    QString loopbackState;
    QString codeVerifier;
};
