#pragma once
// The small modal window that downloads one update file or companion
// installer into the user's download folder and shows the progress. A file
// already in the folder under the URL's name (or, for a ".zip" URL, its
// ".dmg" twin) opens the dialog completed, without a request. A failure shows
// the retry button, which fetches the second URL, and the internet-error
// dialog on its no-response page; a URL that names no file fails the same
// way.
//
// The main button cancels a running or waiting download (removing its
// partial file), and so does closing the dialog before the end; or,
// once complete, opens the download folder, or for a companion installer
// hands the file the download manager wrote to OrvInstallerLaunch, which
// checks its publisher (a setting) before starting it. The result is 1 only
// after that press for a companion installer (started or not); 0 otherwise.

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class DownloadManager;
class Ui_DialogDownloadManager;

class DialogDownloadManager : public QDialog
{
    Q_OBJECT
public:
    enum DOWNLOAD_TYPE { DOWNLOAD_OTHER = 0, DOWNLOAD_SOFTWARE = 1, DOWNLOAD_ECOSYSTEM = 2, DOWNLOAD_DRIVER = 3 };
    Q_ENUM(DOWNLOAD_TYPE)

    DialogDownloadManager(QWidget* parent, DialogDownloadManager::DOWNLOAD_TYPE type, QUrl url, QUrl url2);
    ~DialogDownloadManager() override;

    void initData();

    bool isFinished() const { return finished; }
    DOWNLOAD_TYPE type() const { return downloadType; }
    QString targetFilePath() const { return filePath; }
    // The manager driven now (null when the file was found at start).
    DownloadManager* currentDownloadManager() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, QVariant param);

public slots:
    void downloadFinish();
    void downloadFail();
    void downloadInfo(int percent, QString speedUnit, QString leftTime, QString receivedFileSize,
                      QString totalFileSize);
    void on_btnRefresh_clicked();
    void on_btnCancel_clicked();

private:
    void startDownload(const QUrl& from);
    // The complete file on disk: what the manager wrote, else the one found.
    QString installerPath() const;

    Ui_DialogDownloadManager* ui;
    QUrl url;
    QUrl url2;
    QString fileName;
    QString filePath;
    QString foundPath;  // the file found at start (filePath or its ".dmg" twin)
    bool finished = false;
    QPointer<DownloadManager> downloadManager;
    DOWNLOAD_TYPE downloadType;
};
