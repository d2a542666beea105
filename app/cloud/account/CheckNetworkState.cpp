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

QUrl CheckNetworkState::probeSiteUrl()
{
    return QUrl(CloudServiceUrlManager::settings().probeSiteUrl);
}

QUrl CheckNetworkState::cloudVersionUrl()
{
    const QString base = CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType());
    return QUrl(base + QStringLiteral("/api/v2/orv/version/"));
}

bool CheckNetworkState::isNetworkOnlineGoogle()
{
    return probe(probeSiteUrl());
}

bool CheckNetworkState::isNetworkOnlineOrvane()
{
    return probe(cloudVersionUrl());
}

void CheckNetworkState::checkNetworkOnlineGoogle(QObject* context, std::function<void(bool)> done)
{
    probeLater(probeSiteUrl(), context, std::move(done));
}

void CheckNetworkState::checkNetworkOnlineOrvane(QObject* context, std::function<void(bool)> done)
{
    probeLater(cloudVersionUrl(), context, std::move(done));
}

QNetworkReply* CheckNetworkState::send(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("User-Agent"), QByteArrayLiteral("MyOwnBrowser 1.0"));
    const int timeout = int(OrvClock::scaled(kTransferTimeoutMs));
    request.setTransferTimeout(timeout);
    QNetworkReply* reply = m_networkManager->get(request);
    // The transfer time-out ends a silent request; the guard also ends one
    // whose answer trickles in for longer.
    auto* guard = new QTimer(reply);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard->start(2 * timeout);
    return reply;
}

bool CheckNetworkState::online(QNetworkReply* reply, const QUrl& url)
{
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError) {
        qCCritical(lcCloudAccount).noquote() << "checkUrl" << url.toString() << reply->errorString();
        return false;
    }
    // A connection dropped in the middle of the body can end without an
    // error; an answer shorter than it announced is no answer.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && reply->bytesAvailable() < announced.toLongLong()) {
        qCCritical(lcCloudAccount).noquote() << "checkUrl" << url.toString() << "answer cut short";
        return false;
    }
    return status == 200;
}

bool CheckNetworkState::probe(const QUrl& url)
{
    QPointer<QNetworkReply> reply = send(url);
    QEventLoop loop;
    connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply.data(), &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] ENTER QEventLoop" << url.toString();
    if (!reply->isFinished())
        loop.exec();
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] LEAVE QEventLoop" << url.toString();
    if (!reply)
        return false;
    const bool result = online(reply, url);
    // After an error the reply finishes by itself.
    reply->deleteLater();
    return result;
}

void CheckNetworkState::probeLater(const QUrl& url, QObject* context, std::function<void(bool)> done)
{
    QNetworkReply* reply = send(url);
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] probe" << url.toString();
    // The answer goes through the context: a context destroyed meanwhile
    // drops it. finished always comes, after an error too.
    connect(reply, &QNetworkReply::finished, context ? context : this, [reply, url, done = std::move(done)] {
        const bool result = online(reply, url);
        if (done)
            done(result);
    });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
