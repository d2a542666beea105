/*
 * Passes the command server's port to the shared application attributes and the Spotify account
 * fields to the shared settings store, keeping no state itself.
 */
#include "remote/RemoteCommandSettings.h"

#include "settings/CommonSettingController.h"
#include "base/KxVantorAttr.h"

void RemoteCommandSettings::setPort(int port)
{
    KxVantorAttr::getInstance()->setPort(port);
}

void RemoteCommandSettings::setSpotifyInfo(const QJsonObject& info)
{
    CommonSettingController::getInstance()->setSpotifyInfo(info);
}

void RemoteCommandSettings::getSpotifyInfo(QJsonObject& info)
{
    CommonSettingController::getInstance()->getSpotifyInfo(info);
}
