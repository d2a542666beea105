#include "KxCommandServerAccess.h"

#include "KxVantorProxy.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace KxCommandServerAccess {

QNetworkRequest makeRequest(int port, const QByteArray& secret)
{
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    if (!secret.isEmpty())
        request.setRawHeader(kSecretHeader, secret);
    return request;
}

QNetworkRequest makeRequest(int port, const QByteArray& secret, const QString& library,
                            const QByteArray& libraryToken)
{
    QNetworkRequest request = makeRequest(port, secret);
    if (!library.isEmpty() && !libraryToken.isEmpty()) {
        request.setRawHeader(kLibraryHeader, library.toUtf8());
        request.setRawHeader(kLibraryTokenHeader, libraryToken);
    }
    return request;
}

QNetworkRequest makeRequest()
{
    const KxVantorProxy* proxy = KxVantorProxy::getInstance();
    return makeRequest(proxy->port(), proxy->secret(), proxy->library(), proxy->libraryToken());
}

bool secretMatches(const QByteArray& presented, const QByteArray& expected)
{
    if (expected.isEmpty() || presented.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(presented.at(i) ^ expected.at(i));
    return diff == 0;
}

bool carriesOrigin(const QString& origin)
{
    return !origin.isEmpty();
}

} // namespace KxCommandServerAccess
