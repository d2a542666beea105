#include "api/SpotifyApiReplies.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtNetwork/QNetworkReply>

namespace SpotifyReplies {

Body parseBody(const QByteArray& bytes)
{
    Body body;
    body.bytes = bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        body.error = QStringLiteral("invalid QJsonDocument: ") + error.errorString();
    else if (!document.isObject())
        body.error = QStringLiteral("invalid QJsonDocument");
    else
        body.object = document.object();
    return body;
}

Body readBody(QNetworkReply* reply)
{
    return parseBody(reply->readAll());
}

} // namespace SpotifyReplies
