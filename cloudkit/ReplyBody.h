#pragma once
// Whether a finished reply delivered its whole body. A connection that drops
// mid-body is not always reported as an error by the network stack, so the
// received size is held against the announced Content-Length (unless the body
// was transfer-compressed, where the two sizes differ by design).

#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

inline bool isReplyBodyComplete(const QNetworkReply* reply, qint64 receivedBytes)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return true;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    return !announced.isValid() || announced.toLongLong() == receivedBytes;
}
