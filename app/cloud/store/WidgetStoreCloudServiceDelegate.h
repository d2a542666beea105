#pragma once
// Carries the widget store's requests to the maker's cloud: the package
// list, the user's feedback list, the download count and rating POSTs, the
// hot-key and audio profile files, and the download-and-unpack task of each
// package the user installs or updates. Every outcome goes to a callable its
// owner (the store controller) installed; nothing is raised on the hub.
//
// What it accepts before anything is fetched or unpacked: a package key of
// the form of a UUID; package and profile URLs over https or on the
// configured cloud; a file name (the URL's decoded last segment) that stays
// inside the download folder. Anything else gets the failure result at once.
// The list format carries no digest, so an archive's integrity rests on TLS
// (whose errors are never ignored) and on the archive checks of UnzipThread.
// The bearer token goes only to the configured cloud.
//
// A package task: the transfer (DownloadManager) reports its percent times
// 0.9, 90 at its end; one second later the ".corvalenApp" file is renamed
// ".zip", from the second after that it is extracted (UnzipThread) into the
// temporary folder named by the package key, reporting 90 while it runs and
// 100 when it succeeded; one second after the extraction the result object
// follows and the archive is removed. All delays go through OrvClock.
// GUI thread only.

#include "cloud/store/WidgetStoreDownloadDealers.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtNetwork/QNetworkAccessManager>

#include <functional>
#include <memory>

class DownloadManager;
class QNetworkReply;
class UnzipThread;

class WidgetStoreCloudServiceDelegate : public QObject
{
    Q_OBJECT
public:
    using PostFunc = WidgetStoreDownloadPostDealer::PostFunc;

    // One package task, shared by the table and by each of its pending steps.
    struct PackageDownloader
    {
        enum State { Downloading = 1, Unzipping = 2, Finished = 3, Stopped = 4 };

        DownloadManager* downloadManager = nullptr;  // released once the transfer ended
        UnzipThread* unzipThread = nullptr;          // released once the extraction ended
        int state = Downloading;

        QString packageKey;
        int progressType = 0;
        QString archivePath;   // the file the transfer wrote, later its ".zip" name
        bool extracted = false;
        PostFunc progress;
        PostFunc result;

        ~PackageDownloader();
        // Stops the running stage: interrupts the extraction and waits for
        // it, or aborts the transfer (removing its partial file).
        void stop();
        void releaseDownloadManager();
        void releaseUnzipThread();
    };

    explicit WidgetStoreCloudServiceDelegate(QObject* parent = nullptr);
    ~WidgetStoreCloudServiceDelegate() override;

    void setBearerAccessToken(const QString& token);
    void setPackageListDownloadPostFunc(PostFunc func);
    void setFeedbackListDownloadPostFunc(PostFunc func);
    void setHotkeyProfileDownloadPostFunc(PostFunc func);
    void setAudioProfileDownloadPostFunc(PostFunc func);

    // The package list, one request at a time.
    void queryCurrentList();
    void queryUserFeedbackList();
    void queryPackageInformation(const QString& packageId);
    void notifyCloudDidDownload(const QString& packageId);
    void ratePackage(const QString& packageId, int score);
    QString getCloudPackageWebPageUrl(const QString& language, const QString& packageId);

    // True while the table holds a task for the key.
    bool currentProcessing(const QString& packageKey) const;
    void packageDownloadTask(const QString& packageKey, const QString& packageId, const QString& packageUrl,
                             PostFunc progress, PostFunc result, WidgetStore::ProgressType progressType);
    void cancelPackageDownload(const QString& packageKey);
    void cleanPackageDownloader(const QString& packageKey);
    void suspendPackageTask();

    void hotkeyProfileDownload(const QString& fileUrl);
    void audioProfileDownload(const QString& fileUrl);
    void hotkeyProfileFileRemove(const QString& profileFilePath);
    void audioProfileFileRemove(const QString& profileFilePath);

private:
    using Task = std::shared_ptr<PackageDownloader>;

    void onFinish(QNetworkReply* reply);
    void routeProfileReply(WidgetStoreDownloadPostDealer& dealer, QSet<QString>& files, QNetworkReply* reply);
    void profileDownload(WidgetStoreDownloadPostDealer& dealer, const QString& fileUrl, const char* method,
                         const char* dealerName);
    void profileFileRemove(WidgetStoreDownloadPostDealer& dealer, QSet<QString>& files, const QString& path,
                           const char* method);
    void sendPost(const QString& url, const QByteArray& body, const QByteArray& contentType);

    void onLoadFinished(Task task);
    void onLoadFailed(Task task);
    void renameArchive(Task task);
    void startExtraction(Task task);
    void onExtractionFinished(Task task);
    void finishTask(Task task);

    QNetworkAccessManager m_networkManager;
    std::unique_ptr<WidgetStorePackageListDownloadDealer> m_packageListDealer;
    std::unique_ptr<WidgetStoreFeedbackListDowloadDealer> m_feedbackListDealer;
    std::unique_ptr<WidgetStoreProfileDownloadDealer> m_hotkeyProfileDealer;
    std::unique_ptr<WidgetStoreProfileDownloadDealer> m_audioProfileDealer;
    QString m_bearerAccessToken;
    QSet<QString> m_hotkeyProfileFiles;
    QSet<QString> m_audioProfileFiles;
    QMap<QString, Task> m_packageDownloaders;
    bool m_isQueryingList = false;
};
