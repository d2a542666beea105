#include "PlugInRemoteDownloader.h"
#include "CloudLog.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "constants/ApiKeyWord.h"
#include "ReplyBody.h"

#include "OrvIniStore.h"
#include "OrvRegularFile.h"
#include "OrvStoreWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <mutex>

using PlugInRemote::DownloadResult;
using PlugInRemote::TargetDependency;

namespace {

const QString kVersionFile = QStringLiteral("/version");
const QString kKeyUrls = QStringLiteral("urls");
const QString kKeyPlatform = QStringLiteral("platform");
const QString kKeyUrl = QStringLiteral("url");

struct TargetNames
{
    TargetDependency target;
    const char* scriptName;
    const char* tableKey;
};

constexpr TargetNames kTargets[] = {
    {PlugInRemote::YouTubeChatScript, "chat_youtube.js", "youtube.chat"},
    {PlugInRemote::YouTubeSubscribeScript, "subscribe_youtube.js", "youtube.subscribe"},
    {PlugInRemote::YouTubeWatchNowScript, "watch_now_youtube.js", "youtube.watch_now"},
    {PlugInRemote::TwitchChatScript, "chatbox_twitch.js", "twitch.chat"},
    {PlugInRemote::TwitchFollowerScript, "follower_twitch.js", "twitch.follower"},
};

const TargetNames* namesOf(TargetDependency target)
{
    for (const TargetNames& names : kTargets) {
        if (names.target == target)
            return &names;
    }
    return nullptr;
}

std::mutex g_sourceMutex;
std::function<QString()> g_tableUrlSource;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Aborts the reply as soon as its announced or received size passes
// maxBytes (readyRead rather than downloadProgress: the latter is
// rate-limited and stays silent when a server stalls after a burst).
void capReplySize(QNetworkReply* reply, qint64 maxBytes, QObject* context)
{
    auto check = [reply, maxBytes](qint64 size) {
        if (reply->isRunning() && size > maxBytes) {
            qCDebug(lcCloud) << "[PlugInRemoteDownloader][Reply too large]" << reply->url().toString();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, check] { check(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(length.toLongLong());
    });
}

int versionPart(const QString& part)
{
    bool ok = false;
    const int n = part.toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace

// ---------------------------------------------------------------- PlugInRemoteAPI

QString PlugInRemoteAPI::getRemoteTableUrl()
{
    std::function<QString()> source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_tableUrlSource;
    }
    return source ? source() : CloudServiceUrlManager::getPluginVersionJson();
}

void PlugInRemoteAPI::setRemoteTableUrlSource(std::function<QString()> source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_tableUrlSource = std::move(source);
}

QString PlugInRemoteAPI::getRemoteDownloadDir()
{
    return OrvPaths::path(OrvPaths::RemoteDependency);
}

QString PlugInRemoteAPI::getVersionStorageFilePath()
{
    return getRemoteDownloadDir() + kVersionFile;
}

QString PlugInRemoteAPI::getTargetKeyInVersion(TargetDependency target)
{
    const TargetNames* names = namesOf(target);
    return names ? QString::fromLatin1(names->scriptName) : QString();
}

QString PlugInRemoteAPI::getTargetKeyInRemoteTable(TargetDependency target)
{
    const TargetNames* names = namesOf(target);
    return names ? QString::fromLatin1(names->tableKey) : QString();
}

QString PlugInRemoteAPI::getRemoteDownloadPath(const QString& fileName)
{
    return getRemoteDownloadDir() + QLatin1Char('/') + fileName;
}

bool PlugInRemoteAPI::isTrustedUrl(const QUrl& url, const QUrl& tableUrl)
{
    if (!url.isValid() || !tableUrl.isValid() || url.host().isEmpty())
        return false;
    if (url.host().compare(tableUrl.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

// ---------------------------------------------------------------- version file and rule

QString PlugInRemoteVersionRecorder::getVersion(TargetDependency target) const
{
    const QString key = PlugInRemoteAPI::getTargetKeyInVersion(target);
    if (key.isEmpty())
        return QString();
    return OrvIniStore::value(PlugInRemoteAPI::getVersionStorageFilePath(), key).toString();
}

void PlugInRemoteVersionRecorder::setVersion(TargetDependency target, const QString& version)
{
    const QString key = PlugInRemoteAPI::getTargetKeyInVersion(target);
    if (key.isEmpty())
        return;
    OrvIniStore::setValue(PlugInRemoteAPI::getVersionStorageFilePath(), key, version);
}

bool VersionNumberComparator::operator()(const QString& recorded, const QString& table) const
{
    if (recorded.isEmpty() || table.isEmpty())
        return true;
    auto parts = [](QString text) {
        if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
            text.remove(0, 1);
        return text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    };
    const QStringList mine = parts(recorded);
    const QStringList theirs = parts(table);
    const qsizetype count = std::max(mine.size(), theirs.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int a = i < mine.size() ? versionPart(mine.at(i)) : 0;
        const int b = i < theirs.size() ? versionPart(theirs.at(i)) : 0;
        if (a < b)
            return true;
        if (a > b)
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- PlugInRemoteDownloader

PlugInRemoteDownloader::PlugInRemoteDownloader(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_downloadTimer(new QTimer(this))
    , m_tableTimer(new QTimer(this))
{
    m_downloadTimer->setSingleShot(false);
    m_downloadTimer->setInterval(int(OrvClock::scaled(kTickMs)));
    m_tableTimer->setSingleShot(true);
    m_tableTimer->setInterval(int(OrvClock::scaled(kTickMs)));
    connect(m_manager, &QNetworkAccessManager::finished, this, &PlugInRemoteDownloader::onRequestFinished);
    connect(m_downloadTimer, &QTimer::timeout, this, &PlugInRemoteDownloader::onDownloadTimerTimeOut);
    connect(m_tableTimer, &QTimer::timeout, this, &PlugInRemoteDownloader::onFetchTableTimerTimeOut);
}

PlugInRemoteDownloader::~PlugInRemoteDownloader()
{
    // Replies still running go with the manager; nothing is reported for them.
    disconnect(m_manager, nullptr, this, nullptr);
}

void PlugInRemoteDownloader::setTarget(TargetDependency target)
{
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][setTarget]" << int(target);
    m_targets.enqueue(target);
    const int tick = int(OrvClock::scaled(kTickMs));
    if (!m_tableReady) {
        m_tableTimer->setInterval(tick);
        m_tableTimer->start();
    }
    m_retryCount = 0;
    m_downloadTimer->setInterval(tick);
    m_downloadTimer->start();
}

void PlugInRemoteDownloader::onFetchTableTimerTimeOut()
{
    doFetchRemoteTableRequest();
}

void PlugInRemoteDownloader::doFetchRemoteTableRequest()
{
    const QUrl url(PlugInRemoteAPI::getRemoteTableUrl());
    if (!PlugInRemoteAPI::isTrustedUrl(url, url)) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][doFetchRemoteTableRequest][Refused table address]" << url.toString();
        return;
    }
    m_tableUrl = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::User, 0);
    QNetworkReply* reply = m_manager->get(request);
    capReplySize(reply, kMaxTableBytes, this);
    OrvClock::singleShot(kRequestTimeoutMs, reply, [reply]() {
        if (reply->isRunning())
            reply->abort();
    });
}

void PlugInRemoteDownloader::doDownloadRequest(const QUrl& url, TargetDependency target)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::User, int(target) * 2);
    // Every redirection hop must stay on the trusted host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_manager->get(request);
    capReplySize(reply, kMaxScriptBytes, this);
    const QUrl tableUrl = m_tableUrl;
    connect(reply, &QNetworkReply::redirected, this, [reply, tableUrl](const QUrl& next) {
        if (PlugInRemoteAPI::isTrustedUrl(next, tableUrl)) {
            emit reply->redirectAllowed();
        } else {
            qCDebug(lcCloud) << "[PlugInRemoteDownloader][doDownloadRequest][Refused redirection]" << next.toString();
            reply->abort();
        }
    });
    OrvClock::singleShot(kRequestTimeoutMs, reply, [reply]() {
        if (reply->isRunning())
            reply->abort();
    });
}

void PlugInRemoteDownloader::onRequestFinished(QNetworkReply* reply)
{
    const int tag = reply->request().attribute(QNetworkRequest::User).toInt();
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onRequestFinished][Reply kind]" << tag;
    reply->deleteLater();
    if (tag != 0)
        handleDownloadReply(reply, TargetDependency(tag / 2));
    else
        handleTableReply(reply);
}

void PlugInRemoteDownloader::handleTableReply(QNetworkReply* reply)
{
    qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][Start]";
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleTableReply][Reply error]" << reply->errorString();
        qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][End]";
        return;
    }
    const QByteArray body = reply->read(kMaxTableBytes + 1);
    if (body.size() > kMaxTableBytes) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleTableReply][Reply error]" << "too large";
        qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][End]";
        return;
    }
    if (!isReplyBodyComplete(reply, body.size())) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleTableReply][Reply error]" << "incomplete body";
        qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][End]";
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject() || doc.object().isEmpty()) {
        qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][Can not covert to object form]";
        return;
    }
    const QJsonValue urlsValue = doc.object().value(kKeyUrls);
    const QJsonArray urls = urlsValue.isArray() ? urlsValue.toArray() : QJsonArray();
    if (!urls.isEmpty())
        m_versions.clear();
    for (const QJsonValue& element : urls) {
        const QJsonObject entry = element.toObject();
        const QString key = (entry.value(kKeyPlatform).toString() + QLatin1Char('.')
                             + entry.value(ApiKeyWord::TYPE).toString()).toLower();
        m_versions.insert(key, entry.value(ApiKeyWord::VERSION).toString());
        m_urls.insert(key, entry.value(kKeyUrl).toString());
        m_hashes.insert(key, entry.value(QStringLiteral("sha256")).toString().trimmed().toLower());
    }
    m_tableUrl = reply->request().url();
    m_tableReady = true;
    qCDebug(lcCloud) << "[PluginInRemoteDownloader][handleTableReply][End]";
}

namespace {

// A script counts only when the table names its SHA-256 and the bytes match.
bool matchesTableHash(const QString& expected, const QByteArray& bytes)
{
    return !expected.isEmpty()
        && QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == expected.toLatin1();
}

bool fileMatchesTableHash(const QString& expected, const QString& path)
{
    bool read = false;
    const QByteArray bytes = OrvRegularFile::readAll(path, &read, PlugInRemoteDownloader::kMaxScriptBytes);
    return read && matchesTableHash(expected, bytes);
}

} // namespace

void PlugInRemoteDownloader::onDownloadTimerTimeOut()
{
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Download task size]" << m_targets.size();
    if (m_targets.isEmpty()) {
        m_downloadTimer->stop();
        return;
    }
    if (!m_tableReady && m_retryCount < m_retryLimit) {
        m_downloadTimer->start();
        ++m_retryCount;
        return;
    }

    // The target leaves the queue before its result goes out, so that a
    // receiver may delete this downloader from its slot.
    const TargetDependency target = m_targets.dequeue();
    const QString key = PlugInRemoteAPI::getTargetKeyInRemoteTable(target);
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Retry times]" << m_retryCount;
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Table key]" << key;

    const bool needUpdate = VersionNumberComparator()(m_recorder.getVersion(target), getVersionFromRemoteTable(key));
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Need Update]" << (needUpdate ? "true" : "false");
    const QUrl cloudUrl(getUrlFromRemoteTable(key));
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Cloud Url]" << cloudUrl;

    if (cloudUrl.isEmpty()) {
        emitResult(false, target, QString());
    } else if (!PlugInRemoteAPI::isTrustedUrl(cloudUrl, m_tableUrl)) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Refused script address]" << cloudUrl;
        emitResult(false, target, QString());
    } else if (needUpdate) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][do download request]";
        doDownloadRequest(cloudUrl, target);
    } else if (const QString location = getDownloadLocationFromRemoteTable(key); !location.isEmpty()) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Do not need update, return record location]";
        const bool matches = fileMatchesTableHash(m_hashes.value(key), location);
        emitResult(matches, target, matches ? location : QString());
    } else {
        const QString old = PlugInRemoteAPI::getRemoteDownloadPath(PlugInRemoteAPI::getTargetKeyInVersion(target));
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][old download location]" << old;
        if (QFileInfo(old).isFile() && fileMatchesTableHash(m_hashes.value(key), old)) {
            qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][Return exists file location]";
            emitResult(true, target, old);
        } else {
            qCDebug(lcCloud) << "[PlugInRemoteDownloader][onDownloadTimerTimeOut][No record location]";
            emitResult(false, target, QString());
        }
    }
}

void PlugInRemoteDownloader::handleDownloadReply(QNetworkReply* reply, TargetDependency target)
{
    qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][Start]";
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool httpOk = !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
    const QString scriptName = PlugInRemoteAPI::getTargetKeyInVersion(target);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(kMaxScriptBytes + 1) : QByteArray();
    if (reply->error() != QNetworkReply::NoError || !httpOk || scriptName.isEmpty()
        || body.size() > kMaxScriptBytes || !isReplyBodyComplete(reply, body.size())) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][Reply error]" << reply->errorString();
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][End]";
        emitResult(false, target, QString());
        return;
    }

    if (!matchesTableHash(m_hashes.value(PlugInRemoteAPI::getTargetKeyInRemoteTable(target)), body)) {
        qCWarning(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][Checksum mismatch]" << scriptName;
        emitResult(false, target, QString());
        return;
    }

    // Stored under the script's own name: the name a later run looks up, and
    // one the address cannot steer elsewhere in the folder.
    const QString path = PlugInRemoteAPI::getRemoteDownloadPath(scriptName);
    // Written by the store writer into its folder (made here); the result is
    // told once the file is whole.
    QDir().mkpath(QFileInfo(path).absolutePath());
    OrvStoreWriter::writeFile(path, body, OrvStoreWriter::runLater(this, [this, target, path](bool saved) {
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][Save result]" << (saved ? "true" : "false");
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][Save location]" << path;
        if (saved) {
            const QString key = PlugInRemoteAPI::getTargetKeyInRemoteTable(target);
            m_recorder.setVersion(target, getVersionFromRemoteTable(key));
            m_locations.insert(key, path);
        }
        qCDebug(lcCloud) << "[PlugInRemoteDownloader][handleDownloadReply][End]";
        emitResult(saved, target, path);
    }));
}

QString PlugInRemoteDownloader::getVersionFromRemoteTable(const QString& key) const
{
    return m_versions.value(key);
}

QString PlugInRemoteDownloader::getUrlFromRemoteTable(const QString& key) const
{
    return m_urls.value(key);
}

QString PlugInRemoteDownloader::getDownloadLocationFromRemoteTable(const QString& key) const
{
    return m_locations.value(key);
}

void PlugInRemoteDownloader::emitResult(bool success, TargetDependency target, const QString& path)
{
    DownloadResult result;
    result.success = success;
    result.target = target;
    result.filePath = path;
    emit fileDownloaded(result);
}
