/*
 * Fetches batches of images from web addresses, stores each accepted one under a free name in the
 * chat image folder and emits a single signal when nothing is outstanding. downloadAssets starts
 * the requests, the manager's finished signal leads to downloadFinished, and that checks, saves
 * and records the image. Refused, failed and saved items all end in countDown, so the shared
 * counter reaches zero whatever happens. Failures are only logged; a listener learns what
 * succeeded from getAssets.
 */
#include "AssetDownloader.h"
#include "CloudLog.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "ReplyBody.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {
const QString kDefaultFileName = QStringLiteral("vantor_chatbox");
// Bounds the retries in downloadFinished when other writers keep taking the chosen name.
constexpr int kNameAttempts = 16;

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

AssetDownloader::AssetDownloader(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // One connection serves all replies of this manager; m_pending tells which of them still
    // count.
    connect(m_manager, &QNetworkAccessManager::finished, this, &AssetDownloader::downloadFinished);
}

AssetDownloader::~AssetDownloader()
{
    // Outstanding replies are dropped without counting them down: nobody waits
    // for the batch of a downloader that is going away.
    disconnect(m_manager, nullptr, this, nullptr);
    // abort() can emit finished at once. The signals are cut and the list is copied and emptied
    // first, so nothing re-enters downloadFinished or changes the list during the loop.
    const QList<QNetworkReply*> pending = m_pending;
    m_pending.clear();
    for (QNetworkReply* reply : pending) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

QString AssetDownloader::cacheFolder()
{
    return OrvPaths::path(OrvPaths::ChatImages);
}

void AssetDownloader::downloadAssets(const QStringList& urls)
{
    // An empty list emits no signal, so a caller must not wait for one.
    if (urls.isEmpty())
        return;
    // The whole batch is counted before the first request, so an early end cannot bring the count
    // to zero midway. Batches that overlap share the count: 3 open plus 2 new give one signal
    // after all 5.
    m_outstanding += int(urls.size());

    for (const QString& text : urls) {
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty()) {
            // Only web addresses are fetched (no local files through file: or qrc:).
            qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "refused address" << url.toString();
            // Queued, so that even a batch of nothing but refused addresses reports after this
            // method has returned.
            QMetaObject::invokeMethod(this, &AssetDownloader::countDown, Qt::QueuedConnection);
            continue;
        }
        QNetworkReply* reply = m_manager->get(QNetworkRequest(url));
        m_pending.append(reply);

        // Size cap: stop as soon as the announced or received size is too large.
        auto checkSize = [reply](qint64 received, qint64 total) {
            // Exactly kMaxAssetBytes still passes. The body is not read before the end, so
            // bytesAvailable() is all that has arrived so far; a total of -1 stands for unknown
            // and never trips the test.
            if (reply->isRunning() && (received > kMaxAssetBytes || total > kMaxAssetBytes)) {
                qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "too large" << reply->url().toString();
                reply->abort();
            }
        };
        // readyRead rather than downloadProgress: the latter is rate-limited and
        // stays silent when a server stalls after a burst.
        connect(reply, &QNetworkReply::readyRead, this, [reply, checkSize]() { checkSize(reply->bytesAvailable(), -1); });
        // A declared length that is too large ends the transfer as soon as the headers are in;
        // without that header only the received size counts.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply, checkSize]() {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                checkSize(0, length.toLongLong());
        });
        // The limit covers the whole transfer, not a pause in it. The abort makes the reply finish
        // with an error, and so it is counted down like the others.
        OrvClock::singleShot(kDownloadTimeoutMs, reply, [reply]() {
            if (reply->isRunning()) {
                qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "timed out" << reply->url().toString();
                reply->abort();
            }
        });
    }
}

void AssetDownloader::getAssets(QList<ASSET_DOWNLOADER::Asset>& assets) const
{
    assets = m_assets;
}

void AssetDownloader::downloadFinished(QNetworkReply* reply)
{
    // A reply is handled at most once; one that is no longer in the list must not lower the count
    // again.
    if (!m_pending.removeOne(reply))
        return;
    reply->deleteLater();

    const QUrl url = reply->url();
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << reply->errorString();
    } else {
        const QByteArray data = reply->readAll();
        const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // The checks run before anything touches the disk. The size is tested again here because a
        // body can finish before checkSize gets to stop it.
        if (!isReplyBodyComplete(reply, data.size())) {
            qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "incomplete body" << url.toString();
        } else if (data.size() > kMaxAssetBytes) {
            qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "too large" << url.toString();
        } else if (!isImage(data, contentType)) {
            qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "not an image" << url.toString();
        } else {
            // A name taken between choosing and opening (the file is only
            // ever created new) means the next free name.
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QString path;
            bool saved = false;
            for (int attempt = 0; attempt < kNameAttempts && !saved; ++attempt) {
                path = saveFileName(url);
                // A failed attempt may have read the buffer already; without the rewind the next
                // one would write an empty file.
                buffer.seek(0);
                saved = saveToDisk(path, &buffer);
                // If nothing exists at the path after the failure, the name was free and another
                // name would not help. The link test is separate because exists() is false for a
                // link whose target is gone.
                if (!saved && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                    break; // not a taken name: the folder refuses
            }
            if (saved) {
                qCDebug(lcCloud) << "[AssetDownloader][Download]" << url << "[SaveTo]" << path;
                // Records the reply's address, which can differ from the text passed in, for
                // instance after a redirect.
                m_assets.append({url.toString(), path});
            } else {
                qCDebug(lcCloud) << "[AssetDownloader][Download][error]" << "could not write" << path;
            }
        }
    }
    countDown();
}

void AssetDownloader::countDown()
{
    if (m_outstanding <= 0)
        return;
    --m_outstanding;
    if (m_outstanding == 0) {
        qCDebug(lcCloud) << "[AssetDownloader][AllItemDidDownload]";
        emit assetsDidDownload();
    }
}

QString AssetDownloader::saveFileName(const QUrl& url) const
{
    QString name = url.fileName(QUrl::FullyDecoded);
    // A path ending in a slash has no file name, and the dot names would point at the folder
    // itself or its parent. A backslash separates folders on Windows.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        name = kDefaultFileName;

    const QString wanted = cacheFolder() + QLatin1Char('/') + name;
    qCDebug(lcCloud) << "[AssetDownloader][SaveFileTo][Want]" << wanted;
    QString result = wanted;
    // The number goes after the extension: a.png, then a.png_0, then a.png_1. Dangling links count
    // as taken too.
    for (int n = 0; QFileInfo::exists(result) || QFileInfo(result).isSymLink(); ++n)
        result = wanted + QLatin1Char('_') + QString::number(n);
    qCDebug(lcCloud) << "[AssetDownloader][SaveFileTo][Result]" << result;
    return result;
}

bool AssetDownloader::saveToDisk(const QString& path, QIODevice* device)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Only ever a new file: an existing file or a link at the path stays as
    // it is and the write fails.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray data = device->readAll();
    const bool written = file.write(data) == data.size();
    file.close();
    // Written data may sit in a buffer until close(), so a full disk can show only now. The
    // partial file is removed to leave no broken image under a valid name.
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}

bool AssetDownloader::isImage(const QByteArray& data, const QByteArray& contentType)
{
    if (data.isEmpty())
        return false;
    // Drops parameters and case: "Image/PNG; q=1" becomes "image/png". A missing type is let
    // through, and the data alone decide.
    const QByteArray declared = contentType.split(';').first().trimmed().toLower();
    if (!declared.isEmpty() && !declared.startsWith("image/"))
        return false;
    static const QMimeDatabase db;
    // The content has to look like an image as well, so a web page declared as image/png is turned
    // down.
    return db.mimeTypeForData(data).name().startsWith(QLatin1String("image/"));
}
