#pragma once
// One request of the member account client: what CloudMemberController::send
// builds a network request from.

#include "cloud/account/CloudMemberController.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct CloudMemberController::Request
{
    const char* operation;   // the name its log lines carry
    QByteArray method;       // "GET", "POST" or "DELETE"
    QString url;
    Body body = Body::None;
    QByteArray payload;
    bool bearer = false;           // the member's access token, to the cloud's origin only
    bool manualRedirect = false;   // redirects are not followed
};
