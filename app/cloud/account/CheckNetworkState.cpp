#include "cloud/account/CheckNetworkState.h"

#include "cloud/account/CloudAccountLog.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

CheckNetworkState::CheckNetworkState(QObject* parent)
    : QObject(parent), m_networkManager(new QNetworkAccessManager(this))
{
}

CheckNetworkState::~CheckNetworkState() = default;

bool CheckNetworkState::isNetworkOnlineGoogle()
{
    return probe(QUrl(CloudServiceUrlManager::settings().probeSiteUrl));
}

bool CheckNetworkState::isNetworkOnlineOrvane()
{
    const QString base = CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType());
    return probe(QUrl(base + QStringLiteral("/api/v2/orv/version/")));
}

bool CheckNetworkState::probe(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("User-Agent"), QByteArrayLiteral("MyOwnBrowser 1.0"));
    const int timeout = int(OrvClock::scaled(kTransferTimeoutMs));
    request.setTransferTimeout(timeout);
    QPointer<QNetworkReply> reply = m_networkManager->get(request);

    // The transfer time-out ends a silent request; the guard also ends one
    // whose answer trickles in for longer.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, reply.data(), &QNetworkReply::abort);
    connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply.data(), &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    guard.start(2 * timeout);
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] ENTER QEventLoop";
    if (!reply->isFinished())
        loop.exec();
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] LEAVE QEventLoop";
    if (!reply)
        return false;

    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError)
        qCCritical(lcCloudAccount).noquote() << "checkUrl" << url.toString() << reply->errorString();
    reply->abort();
    reply->deleteLater();
    return error == QNetworkReply::NoError && status == 200;
}
