#pragma once
// The playback service of the Spotify plug-in library. It holds the user's
// login (client id and secret, tokens, profile), runs the authorisation
// exchange through the Web API client and the system browser, and offers the
// library object a small command interface.
//
// Commands only record a wanted state; the service loop (a 66 ms timer,
// SpotifyServiceLoop.cpp) sends them paced, polls the player, publishes the
// playing information and compares it with the wanted repeat and shuffle.
// Every period goes through OrvClock. The tokens and the client secret stay
// in memory (the application keeps the record in its keychain) and never
// reach a log line.

#include "api/SpotifyApiRecords.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

class SpotifyService : public QObject
{
    Q_OBJECT
public:
    class Impl;

    explicit SpotifyService(QObject* parent = nullptr);
    ~SpotifyService() override;
    SpotifyService(const SpotifyService&) = delete;
    SpotifyService& operator=(const SpotifyService&) = delete;

    // Empty, or {"payload": <the saved account record>}. Starts the loop.
    void init(const QJsonObject& object);
    void rollbackConfiguration(const QJsonObject& record);
    // The nine-key record of the current fields.
    void getConfiguration(QJsonObject& out);
    void setUserClientInfo(const QString& clientId, const QString& clientSecret);

    // The callback gets {"success": {"access token", "refresh token"}} or
    // {"error": <text>}.
    void login(std::function<void(const QJsonObject&)> callback);
    // Ends the pending login: the receiver closes, a later redirect is refused.
    void cancelLogin();
    bool oauthorized() const;
    bool isLoginInProgress() const;
    void logout();
    // The callback gets {"success": true, "profile": {...}} or {"error": true}.
    void requestSpotifyUserProfile(std::function<void(const QJsonObject&)> callback);
    bool isAccountLinked() const;
    void resetService();
    bool isThrottled() const;
    void suspend();
    void wakeUp();

    void queryDevices(QJsonObject& unused);
    void getDevicesJson(QJsonArray& out);
    void queryCurrentDevices(QList<SpotifyApi::Device>& out);
    void transferDevice(const QString& deviceId);
    void play(const QString& deviceId);
    void pause();
    void nextTrack();
    void prevTrack();
    void setVolume(int percent);
    void setRepeatMode(int mode);
    void setShuffle(bool state);

    // The wanted values the loop works towards (tests, fuzz targets).
    int wantedRepeat() const;
    int wantedVolume() const;  // -1 until a player state is known

signals:
    void userProfileDidUpdate(bool success);
    void spotifyThrottled(bool throttled);
    void accountLinked(bool linked);
    void playingInfoDidUpdate(const QJsonObject& info);
    void queryDeviceListDidDone();
    void loginDidCancel();
    // The authorised flag changed (a renewal, a retry, a login, a logout).
    void authorisationChanged(bool authorised);

public slots:
    void onServiceLoop();
    void onSyncSpotifyPlyaingParams(const QJsonObject& info);

private:
    friend class Impl;
    // Starts the loop again after a token came, when init started it and a
    // pass found no token to work with and stopped it.
    void wakeLoop();
    // A command recorded while the service waits for an authorisation is
    // dropped at once (with its error result), as one held by a failed
    // refresh is.
    void refuseWhileUnauthorised();

    std::unique_ptr<Impl> d;
    QTimer m_loopTimer;
    bool m_loopStarted = false;
};
