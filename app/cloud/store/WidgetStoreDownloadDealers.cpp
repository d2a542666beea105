#include "cloud/store/WidgetStoreDownloadDealers.h"

#include "OrvStoreWriter.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreData.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QCoreApplication>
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

void WidgetStoreDownloadPostDealer::storeBody(QNetworkReply* reply, const QString& target, const char* tag)
{
    // Written by the store writer; the outcome goes to the post function
    // once the file is whole (or could not be written).
    const std::weak_ptr<int> alive = m_alive;
    const QByteArray tagText(tag);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder); // a folder that cannot be made fails the write, which is told
    OrvStoreWriter::writeFile(
        target, reply->readAll(),
        OrvStoreWriter::runLater(QCoreApplication::instance(), [this, alive, target, tagText](bool stored) {
            if (!alive.lock())
                return;
            if (!stored) {
                qCWarning(lcStore).noquote() << "[" + tagText + "][handleNetworkReply][cannot write]" << target;
                processPostFunc(failureResult());
                return;
            }
            qCDebug(lcStore).noquote() << "[" + tagText + "][handleNetworkReply][path]" << target;
            processPostFunc(successResult(target));
        }));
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
    storeBody(reply, WidgetStore::getStoredPackageListFilePath(), "WidgetStorePackageListDownloadDealer");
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
    storeBody(reply, getStoredFileLocation(reply), "WidgetStoreProfileDownloadDealer");
    return true;
}
