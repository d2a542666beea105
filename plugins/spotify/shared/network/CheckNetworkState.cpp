#include "network/CheckNetworkState.h"

#include "network/SpotifySharedLog.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QEventLoop>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

CheckNetworkState::CheckNetworkState(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

CheckNetworkState::~CheckNetworkState() = default;

bool CheckNetworkState::checkUrl(const QString& url, int timeout)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader(QByteArrayLiteral("User-Agent"), QByteArrayLiteral("MyOwnBrowser 1.0"));
    request.setTransferTimeout(int(OrvClock::scaled(timeout)));

    QEventLoop loop;
    QNetworkReply* reply = m_manager->get(request);
    const QMetaObject::Connection onError =
        connect(reply, &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit, Qt::DirectConnection);
    const QMetaObject::Connection onFinished =
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit, Qt::DirectConnection);

    qCDebug(lcSpotifyShared).noquote() << "[CheckNetworkState] ENTER QEventLoop" << url;
    // An address Qt refuses at once (an unsupported scheme) has finished
    // before the loop could run.
    if (!reply->isFinished())
        loop.exec();
    qCDebug(lcSpotifyShared).noquote() << "[CheckNetworkState] LEAVE QEventLoop" << url;

    bool result = false;
    if (reply->error() != QNetworkReply::NoError) {
        qCCritical(lcSpotifyShared).noquote() << "checkUrl" << url << reply->errorString();
    } else {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        qCDebug(lcSpotifyShared).noquote() << "checkUrl" << url << code;
        result = code == 200;
    }

    disconnect(onError);
    disconnect(onFinished);
    reply->abort();
    reply->deleteLater();
    return result;
}

bool CheckNetworkState::isNetworkOnlineGoogle()
{
    return checkUrl(CloudServiceUrlManager::settings().probeSiteUrl, kProbeTimeoutMs);
}

bool CheckNetworkState::isNetworkOnlineOrvane()
{
    return checkUrl(CloudServiceUrlManager::settings().officialUrl + QStringLiteral("/api/v2/orv/version/"),
                    kProbeTimeoutMs);
}
