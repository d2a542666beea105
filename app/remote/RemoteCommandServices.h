#pragma once
// What the local command server needs of the rest of the application, as two
// small interfaces: the application attributes and common settings it writes
// and reads, and the application's dispatcher of forwarded commands.

#include <QtCore/QJsonObject>

class QWebSocket;

class IRemoteCommandSettings
{
public:
    virtual ~IRemoteCommandSettings() = default;

    // Publishes the command server's listening port as an application
    // attribute, from which the plug-in loader hands it to every library.
    virtual void setPort(int port) = 0;
    // Replaces the stored Spotify account fields with those of info.
    virtual void setSpotifyInfo(const QJsonObject& info) = 0;
    // Inserts the stored Spotify account fields into info.
    virtual void getSpotifyInfo(QJsonObject& info) = 0;
};

class IRemoteCommandDispatcher
{
public:
    virtual ~IRemoteCommandDispatcher() = default;

    // Handles one forwarded command; client is the requesting socket, or null
    // for a command handed over in-process. Runs on the GUI thread, inside the
    // server's handling of the request.
    virtual void remoteEventReceived(QWebSocket* client, const QJsonObject& message) = 0;
};
