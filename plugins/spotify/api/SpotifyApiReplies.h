#pragma once
// The body of a Web API or accounts reply read as a JSON object, with the
// client's texts for a body that is not one.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

class QNetworkReply;

namespace SpotifyReplies {

struct Body
{
    QByteArray bytes;
    QJsonObject object;
    // "invalid QJsonDocument: <parser text>" for a body that is not JSON,
    // "invalid QJsonDocument" for JSON that is not an object; else empty.
    QString error;
};

Body parseBody(const QByteArray& bytes);
// Reads the whole body of the reply and parses it.
Body readBody(QNetworkReply* reply);

} // namespace SpotifyReplies
