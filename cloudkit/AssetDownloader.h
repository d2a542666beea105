#pragma once
// Downloads a batch of chat images into the application's local data folder
// and records, for every image it really stored, the address and the file.
// One signal reports the end of the batch.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace ASSET_DOWNLOADER {
struct Asset
{
    QString url;       // final address of the reply (after redirections)
    QString filePath;  // absolute path of the stored file
};
} // namespace ASSET_DOWNLOADER

class AssetDownloader : public QObject
{
    Q_OBJECT
public:
    // Largest image accepted; a larger reply is aborted and not stored.
    static constexpr qint64 kMaxAssetBytes = 8 * 1024 * 1024;
    // Bound of one download (scaled by OrvClock).
    static constexpr qint64 kDownloadTimeoutMs = 30000;

    explicit AssetDownloader(QObject* parent = nullptr);
    ~AssetDownloader() override;

    // Starts one download per address; assetsDidDownload() follows once all
    // of them ended. An empty list does nothing.
    void downloadAssets(const QStringList& urls);
    // Empties assets and fills it with what was recorded, in finishing order.
    void getAssets(QList<ASSET_DOWNLOADER::Asset>& assets) const;

    // The local path for an address: the cache folder and the address's file
    // name, with "_<n>" appended when that name is taken.
    QString saveFileName(const QUrl& url) const;
    // Writes everything left in device to a new file at path; false when a
    // file or link is already there (it is left as it is) or nothing complete
    // could be written (a partial file is removed).
    bool saveToDisk(const QString& path, QIODevice* device);

    // The folder the images are stored in.
    static QString cacheFolder();

signals:
    void assetsDidDownload();

public slots:
    void downloadFinished(QNetworkReply* reply);

private:
    void countDown();
    static bool isImage(const QByteArray& data, const QByteArray& contentType);

    QNetworkAccessManager* m_manager = nullptr;
    QList<QNetworkReply*> m_pending;
    int m_outstanding = 0;
    QList<ASSET_DOWNLOADER::Asset> m_assets;
};
