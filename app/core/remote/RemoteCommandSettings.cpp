/*
 * Passes remote settings on to two singletons, the port to KxVantorAttr and the Spotify record to
 * and from CommonSettingController, and keeps nothing itself.
 */
#include "RemoteCommandSettings.h"

#include "CommonSettingController.h"
#include "KxVantorAttr.h"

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
