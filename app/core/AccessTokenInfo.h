#pragma once

#include <QDateTime>
#include <QString>

// The member's cloud sign-in as the account controller hands it over and the
// settings store keeps it: six members, in this order.
struct AccessTokenInfo
{
    QString userId;
    QString accessToken;
    QString refreshToken;
    QString email;
    QDateTime expireOn;
    QString loginType;
};
