#pragma once
// The command server's view of the application's state: the listening port
// goes to the application attributes, the Spotify account record to the
// settings store (whose secrets live in the credential store). The hub hands
// one of these to the server it creates.

#include "remote/RemoteCommandServices.h"

class RemoteCommandSettings : public IRemoteCommandSettings
{
public:
    void setPort(int port) override;
    void setSpotifyInfo(const QJsonObject& info) override;
    void getSpotifyInfo(QJsonObject& info) override;
};
