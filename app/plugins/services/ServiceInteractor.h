#pragma once
// The application's sender of service tasks to the services that plug-in
// libraries run: suspend on sleep and wake-up, the Spotify account tasks and
// rate-limit query, the Streamlabs and OBS connection tasks. Each task goes,
// synchronously, to the libraries whose package declares the provider, through
// the plug-in system's executeTask. It also stores and reads the connection
// data through the settings store and turns the stored Streamlabs and Spotify
// data into account records for the list of linked accounts.
//
// The application controller owns the one instance and writes both fields at
// each device connection (the plug-in system is null before the first one and
// while it is rebuilt). GUI thread only; no state of its own between calls.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

class KxInterfacePluginSystem;
class KxInterfaceRcc;
struct AccountInfo;

class ServiceInteractor
{
public:
    ServiceInteractor() = default;

    // Not owned; null when there is none.
    KxInterfacePluginSystem* pluginSystem = nullptr;
    KxInterfaceRcc* commandRouter = nullptr;

    // Spotify, Twitch and YouTube suspend, in this order.
    void sleep();
    // Spotify wakes up; Twitch and YouTube take "suspend" only.
    void wakeUp();

    void spotifySuspend();
    void twitchSuspend();
    void youtubeSuspend();
    void spotifyWakeUp();
    void spotifyAddAccout();
    void spotifyUpdateAccout();
    void spotifyLogout();
    // True when the Spotify service reports it is held back by the rate limit.
    bool spotifyApiLimitReached();
    // With the stored Streamlabs connection as payload.
    void streamlabsConnect();
    void streamlabsDisconnect();
    void streamlabsReconnect();
    // With the stored OBS connection as payload.
    void obsReconnect();

    void executeTask(const QString& library, const QJsonObject& task);
    void executeTask(const QString& library, const QJsonObject& task, QJsonObject& reply);
    void broadcastRcc(const QString& subject, const QJsonObject& message);

    // Stores token and port, then tells the command server's subscribers that
    // the connection changed (port only: the token reaches the Streamlabs
    // library through the reconnect task). Always true.
    bool streamlabsSetAuth(const QString& token, int port);
    // Always true.
    bool streamlabsGetAuth(QString& token, int& port);
    // False (info unchanged) without a stored token or with a negative port.
    // The record's user name holds a masked form of the token, never the token.
    bool streamlabsGetAccountInfo(AccountInfo& info);
    // False (info unchanged) unless both tokens, the client id and the client
    // secret are stored.
    bool spotifyGetAccountInfo(AccountInfo& info);
    void obsSetConnectionData(int port, const QString& password, const QString& ipAddress);

    // The masked form of a token shown in place of it: "****" and its last
    // four characters ("****" alone for a token shorter than eight characters,
    // so that at most half of a token shows).
    static QString maskedToken(const QString& token);
};
