#pragma once
// The Spotify account record that the Spotify plug-in library and the
// application exchange: a flat JSON object of nine keys. The record holds the
// tokens and the client secret: the application keeps them in the keychain,
// and no log line, push or analytics event carries them.

#include "constants/KxConstants.h"

#include <QtCore/QString>

namespace KxSpotify {

static const QString kFieldVersion = QStringLiteral("version");             // integer, valid from 1
static const QString kFieldUserId = QStringLiteral("user id");
static const QString kFieldUserEmail = QStringLiteral("user email");
static const QString kFieldUserName = QStringLiteral("user name");
static const QString kFieldAccessToken = QStringLiteral("access token");     // secret
static const QString kFieldRefreshToken = QStringLiteral("refresh token");   // secret
static const QString kFieldUserProduct = QStringLiteral("product");
static const QString kFieldClientId = QStringLiteral("client id");
static const QString kFieldClientSecret = QStringLiteral("client secret");   // secret

// The folder, file and group names of the account's configuration file
// (the configuration folder and "/").
inline QString kPath()
{
    return KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH();
}
static const QString kFileName = QStringLiteral("SpotifyConfiguration.plist");
static const QString kGroupSpotify = QStringLiteral("GroupSpotify");

} // namespace KxSpotify
