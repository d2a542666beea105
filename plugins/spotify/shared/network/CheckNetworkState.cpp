#include "network/CheckNetworkState.h"

#include "network/ReplyTimeout.h"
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

QNetworkReply* CheckNetworkState::sendProbe(const QString& url, int timeout)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader(QByteArrayLiteral("User-Agent"), QByteArrayLiteral("MyOwnBrowser 1.0"));
    const qint64 scaled = OrvClock::scaled(timeout);
    QNetworkReply* reply = m_manager->get(request);
    // The time-out ends a silent request, and one whose answer trickles in
    // for twice as long; both count only the time this thread was free, so
    // that an answer that came while it was held elsewhere is taken.
    ReplyTimeout::arm(reply, scaled, 2 * scaled);
    return reply;
}

bool CheckNetworkState::isOnline(QNetworkReply* reply, const QString& url)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCCritical(lcSpotifyShared).noquote() << "checkUrl" << url << reply->errorString();
        return false;
    }
    // A connection dropped in the middle of the body can end without an
    // error: an answer shorter than it announced is no answer.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && reply->bytesAvailable() < announced.toLongLong()) {
        qCCritical(lcSpotifyShared).noquote() << "checkUrl" << url << "answer cut short";
        return false;
    }
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcSpotifyShared).noquote() << "checkUrl" << url << code;
    return code == 200;
}

bool CheckNetworkState::checkUrl(const QString& url, int timeout)
{
    QEventLoop loop;
    QNetworkReply* reply = sendProbe(url, timeout);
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

    const bool result = isOnline(reply, url);
    disconnect(onError);
    disconnect(onFinished);
    reply->abort();
    reply->deleteLater();
    return result;
}

QString CheckNetworkState::probeSiteAddress()
{
    return CloudServiceUrlManager::settings().probeSiteUrl;
}

QString CheckNetworkState::cloudVersionAddress()
{
    QString base = CloudServiceUrlManager::settings().officialUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api/v2/orv/version/");
}

bool CheckNetworkState::isNetworkOnlineGoogle()
{
    return checkUrl(probeSiteAddress(), kProbeTimeoutMs);
}

bool CheckNetworkState::isNetworkOnlineOrvane()
{
    return checkUrl(cloudVersionAddress(), kProbeTimeoutMs);
}
