#include "cloud/store/WidgetStoreDownloadDealers.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreData.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

WidgetStoreDownloadPostDealer::WidgetStoreDownloadPostDealer(WidgetStore::DownloadType downloadType)
    : m_downloadType(downloadType)
{
}

WidgetStoreDownloadPostDealer::~WidgetStoreDownloadPostDealer() = default;

void WidgetStoreDownloadPostDealer::setDownloadPostFunc(PostFunc func)
{
    m_downloadPostFunc = std::move(func);
}

void WidgetStoreDownloadPostDealer::processPostFunc(const QJsonObject& object)
{
    if (m_downloadPostFunc)
        m_downloadPostFunc(object);
}

void WidgetStoreDownloadPostDealer::downloadByGet(QNetworkAccessManager* manager, const QString& bearerToken,
                                                  const QString& url)
{
    QNetworkRequest request = WidgetStore::cloudRequest(url, bearerToken);
    request.setAttribute(kTagAttribute, int(m_downloadType));
    manager->get(request);
}

QString WidgetStoreDownloadPostDealer::getStoredFileLocation(QNetworkReply* reply) const
{
    return QFileInfo(WidgetStore::getDownloadFolderPath() + WidgetStore::urlFileName(reply->url()))
        .absoluteFilePath();
}

int WidgetStoreDownloadPostDealer::replyTag(QNetworkReply* reply)
{
    return reply->request().attribute(kTagAttribute, 0).toInt();
}

QJsonObject WidgetStoreDownloadPostDealer::failureResult() const
{
    return WidgetStore::getDownloadResultParams(m_downloadType, WidgetStore::NoPackageOperation, QString(), QString(),
                                                false);
}

QJsonObject WidgetStoreDownloadPostDealer::successResult(const QString& path) const
{
    return WidgetStore::getDownloadResultParams(m_downloadType, WidgetStore::NoPackageOperation, QString(), path, true);
}

bool WidgetStoreDownloadPostDealer::storeBody(QNetworkReply* reply, const QString& target)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray body = reply->readAll();
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- package list

WidgetStorePackageListDownloadDealer::WidgetStorePackageListDownloadDealer(WidgetStore::DownloadType downloadType)
    : WidgetStoreDownloadPostDealer(downloadType)
{
}

bool WidgetStorePackageListDownloadDealer::handleNetworkReply(QNetworkReply* reply)
{
    qCDebug(lcStore).noquote() << "[WidgetStorePackageListDownloadDealer][handleNetworkReply][Url]"
                               << reply->url().toDisplayString();
    if (replyTag(reply) != m_downloadType)
        return false;
    if (reply->error() != QNetworkReply::NoError) {
        processPostFunc(failureResult());
        return false;
    }
    const QString target = WidgetStore::getStoredPackageListFilePath();
    if (!storeBody(reply, target)) {
        qCWarning(lcStore).noquote() << "[WidgetStorePackageListDownloadDealer][handleNetworkReply][cannot write]"
                                     << target;
        processPostFunc(failureResult());
        return false;
    }
    qCDebug(lcStore).noquote() << "[WidgetStorePackageListDownloadDealer][handleNetworkReply][path]" << target;
    processPostFunc(successResult(target));
    return true;
}

// ---- feedback list

WidgetStoreFeedbackListDowloadDealer::WidgetStoreFeedbackListDowloadDealer(WidgetStore::DownloadType downloadType)
    : WidgetStoreDownloadPostDealer(downloadType)
{
}

bool WidgetStoreFeedbackListDowloadDealer::handleNetworkReply(QNetworkReply* reply)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreFeedbackListDowloadDealer][handleNetworkReply][Url]"
                               << reply->url().toDisplayString();
    if (replyTag(reply) != m_downloadType)
        return false;
    if (reply->error() != QNetworkReply::NoError) {
        processPostFunc(QJsonObject());
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        processPostFunc(QJsonObject());
        return false;
    }
    processPostFunc(document.object());
    return true;
}

// ---- profile files

WidgetStoreProfileDownloadDealer::WidgetStoreProfileDownloadDealer(WidgetStore::DownloadType downloadType)
    : WidgetStoreDownloadPostDealer(downloadType)
{
}

bool WidgetStoreProfileDownloadDealer::handleNetworkReply(QNetworkReply* reply)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreProfileDownloadDealer][handleNetworkReply][Url]"
                               << reply->url().toDisplayString();
    if (replyTag(reply) != m_downloadType)
        return false;
    if (reply->error() != QNetworkReply::NoError) {
        processPostFunc(failureResult());
        return false;
    }
    const QString name = WidgetStore::urlFileName(reply->url());
    if (!WidgetStore::isPlainFileName(name)) {
        qCWarning(lcStore).noquote() << "[WidgetStoreProfileDownloadDealer][handleNetworkReply][refused file name]"
                                     << name;
        processPostFunc(failureResult());
        return false;
    }
    const QString target = getStoredFileLocation(reply);
    if (!storeBody(reply, target)) {
        qCWarning(lcStore).noquote() << "[WidgetStoreProfileDownloadDealer][handleNetworkReply][cannot write]"
                                     << target;
        processPostFunc(failureResult());
        return false;
    }
    qCDebug(lcStore).noquote() << "[WidgetStoreProfileDownloadDealer][handleNetworkReply][path]"
                               << QFileInfo(target).absolutePath();
    processPostFunc(successResult(target));
    return true;
}
