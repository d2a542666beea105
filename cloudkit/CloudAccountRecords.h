#pragma once
// Value records of the member's cloud account: the login, the profile, the
// streaming accounts linked to it and the Twitch token entries. They travel
// inside QVariant payloads of the application's event bus, hence the meta-type
// declarations at the end.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

// The member's login.
struct AccessTokenInfo
{
    QString userId;        // numeric user id as decimal text
    QString accessToken;   // bearer token of the member's cloud requests
    QString refreshToken;  // obtains a new access token
    QString email;
    QDateTime expireOn;    // local time; invalid until a login was read
    QString loginType;     // "Facebook" or "Orvane"; set by the account controller

    bool operator==(const AccessTokenInfo& o) const = default;
};

// The member's profile.
struct Profile
{
    QString id;  // member id as decimal text
    QString username;
    QString email;

    bool operator==(const Profile& o) const = default;
};

// One streaming account linked to the member.
struct AccountInfo
{
    enum TYPE : qint32 {
        NONE = 0,
        GOOGLE = 1,
        TWITCH = 2,
        STREAMLABS = 3,
        FACEBOOK = 4,
        SPOTIFY = 6,
        OBS = 7,
    };

    QString id = QStringLiteral("-1");
    QString email;
    QString username;
    QString accessToken;
    QString refreshToken;
    QString broadcasterId;
    TYPE type = NONE;
    bool loginAccount = false;
    qint32 providerVersion = 0;
    QString errorMessage;
    qint32 errorStatus = -1;  // -1: the account reports no error

    bool operator==(const AccountInfo& o) const = default;
};

// One Twitch token entry: a linked Twitch account and its broadcaster. The
// broadcaster lookup fills only the user name (its key) and the broadcaster
// name.
struct TwitchTokenInfo
{
    QString accountId;
    QString userName;
    QString token;
    QString refreshToken;
    QString broadcasterId;
    QString broadcasterName;

    bool operator==(const TwitchTokenInfo& o) const = default;
};

Q_DECLARE_METATYPE(AccessTokenInfo)
Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(AccountInfo)
Q_DECLARE_METATYPE(QList<AccountInfo>)
Q_DECLARE_METATYPE(TwitchTokenInfo)
