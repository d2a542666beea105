#pragma once
// Fetches one file over HTTP or HTTPS into a folder and reports the transfer
// by signals: dloadInfo with ready-made progress texts, dloadFinished once the
// complete file is on disk, dloadFail otherwise. One manager per file: the
// caller connects the signals, optionally sets the folder (ending in "/"),
// and calls execute() once; the transfer starts 1000 ms later (OrvClock). To
// retry, make a new manager. Release it by deferred deletion only: the
// signals come from inside its own reply handlers.
//
// The data goes, as it arrives, into "<name>.part" beside the target; only a
// reply that ended without error, with status 200 and (when the server
// announced one) the announced length is renamed to the target name, and
// never over an existing file: then the next free name "name (1).ext" is
// taken. savedFilePath() tells where the file went. Any other end (an error,
// a status other than 200, a redirect, which is never followed, a file that
// cannot be written, a URL that is not http(s) or names no file) is one
// dloadFail and removes the partial file. downloadStop() cancels and removes
// only the partial file, never a finished download; a stop during the
// waiting second also disarms the start, so a cancelled download is never
// fetched afterwards, however long the manager lives.
//
// Without an announced length the progress carries the received size only:
// percent -1 and empty total and remaining-time texts. GUI thread only.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>

class QNetworkAccessManager;

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 1000;

    explicit DownloadManager(QObject* parent = nullptr);
    ~DownloadManager() override;

    void execute(const QUrl& url);
    void setFolderPath(const QString& folderPath);
    QString folderPath() const { return m_folderPath; }
    void downloadStop();

    // The path the URL's file is saved under (before a name clash is resolved).
    QString saveFileName(const QUrl& url) const;
    // Where the last finished download was written; empty before.
    QString savedFilePath() const { return m_savedPath; }

    static QString fileSizeFormat(qint64 bytes);
    static QString speedUnitFormat(double bytesPerSecond);
    static QString timeFormat(int seconds);

signals:
    void dloadFinished();
    void dloadFail();
    void dloadInfo(int percent, QString speedUnit, QString leftTime, QString receivedFileSize, QString totalFileSize);

public slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();
    void receiveDownloadError(QNetworkReply::NetworkError error);

private:
    // The reply is no longer driven: its signals are cut and it is deleted
    // later.
    void releaseReply();
    void discardPartial();
    bool writeAvailable();
    bool completeFile();

    QNetworkAccessManager* manager;
    QQueue<QUrl> downloadQueue;
    QTimer m_startTimer; // the waiting second before a transfer starts
    QNetworkReply* currentReply = nullptr;
    QFile fileOutput;
    QElapsedTimer downloadTime;
    QString m_folderPath;
    QString m_targetPath;   // the name the finished file should get
    QString m_savedPath;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    bool m_failReported = false;
};
