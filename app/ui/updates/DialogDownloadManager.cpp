#include "ui/updates/DialogDownloadManager.h"

#include "cloud/download/DownloadManager.h"
#include "ui/dialogs/DialogInternetError.h"

#include "CloudServiceUrlManager.h"
#include "OrvInstallerLaunch.h"
#include "OrvPaths.h"

#include "ui_DialogDownloadManager.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

namespace {

QString downloadFolder()
{
    return OrvPaths::path(OrvPaths::UserDownloads) + QLatin1Char('/');
}

} // namespace

DialogDownloadManager::DialogDownloadManager(QWidget* parent, DialogDownloadManager::DOWNLOAD_TYPE type, QUrl url,
                                             QUrl url2)
    : QDialog(parent)
    , ui(new Ui_DialogDownloadManager)
    , url(std::move(url))
    , url2(std::move(url2))
    , downloadType(type)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_DOWNLOAD"));
    initData();
}

DialogDownloadManager::~DialogDownloadManager()
{
    if (downloadManager) {
        // A dialog closed before the end (Escape) cancels its download
        // here: a transfer still waiting for its start would otherwise be
        // fetched until the deferred deletion, into a partial file left
        // behind.
        if (!finished)
            downloadManager->downloadStop();
        downloadManager->deleteLater();
    }
    delete ui;
}

DownloadManager* DialogDownloadManager::currentDownloadManager() const
{
    return downloadManager.data();
}

void DialogDownloadManager::initData()
{
    ui->btnRefresh->hide();
    const QString folder = downloadFolder();
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    const QFileInfo target(folder.left(slash) + QLatin1Char('/') + url.fileName(QUrl::FullyDecoded));
    fileName = target.fileName();
    filePath = target.absoluteFilePath();
    ui->labelDownloadPath->setText(tr("LAB_FILELOCATION") + QStringLiteral(" : ") + folder);
    ui->labelDownloadFileName->setText(tr("LAB_PLUGIN_TITLE") + QStringLiteral(" : ") + fileName);

    // Only a complete file carries the final name (a partial one is
    // "<name>.part"); a URL without a file name names no file at all.
    QString twin = filePath;
    twin.replace(QStringLiteral(".zip"), QStringLiteral(".dmg"));
    if (!fileName.isEmpty()) {
        if (QFileInfo(filePath).isFile())
            foundPath = filePath;
        else if (QFileInfo(twin).isFile())
            foundPath = twin;
    }
    if (!foundPath.isEmpty()) {
        finished = true;
        ui->progressBarPercent->setValue(100);
        ui->labelDownloadSpeed->setText(tr("LAB_DOWNLOAD_FIN"));
        ui->btnCancel->setText(downloadType == DOWNLOAD_ECOSYSTEM ? tr("LAB_UPDATE") : tr("LAB_OPENFILE"));
        return;
    }
    startDownload(url);
}

void DialogDownloadManager::startDownload(const QUrl& from)
{
    if (downloadManager) {
        disconnect(downloadManager, nullptr, this, nullptr);
        downloadManager->deleteLater();
    }
    downloadManager = new DownloadManager;
    downloadManager->execute(from);
    connect(downloadManager, &DownloadManager::dloadFinished, this, &DialogDownloadManager::downloadFinish);
    connect(downloadManager, &DownloadManager::dloadFail, this, &DialogDownloadManager::downloadFail);
    connect(downloadManager, &DownloadManager::dloadInfo, this, &DialogDownloadManager::downloadInfo);
}

void DialogDownloadManager::downloadInfo(int percent, QString, QString, QString receivedFileSize,
                                         QString totalFileSize)
{
    ui->progressBarPercent->setValue(percent);
    // Without an announced length only the received size is known.
    ui->labelDownloadSpeed->setText(totalFileSize.isEmpty()
                                        ? receivedFileSize
                                        : QStringLiteral("%1 / %2").arg(receivedFileSize, totalFileSize));
    ui->btnRefresh->hide();
}

void DialogDownloadManager::downloadFinish()
{
    finished = true;
    ui->btnCancel->setText(downloadType == DOWNLOAD_ECOSYSTEM ? tr("LAB_BTN_INSTALL") : tr("LAB_OPENFILE"));
    ui->labelDownloadSpeed->setText(tr("LAB_DOWNLOAD_FIN"));
}

void DialogDownloadManager::downloadFail()
{
    ui->btnRefresh->show();
    DialogInternetError error;
    error.change2NoResponsePage();
    error.raise();
    error.activateWindow();
    error.exec();
}

void DialogDownloadManager::on_btnRefresh_clicked()
{
    startDownload(url2);
}

QString DialogDownloadManager::installerPath() const
{
    if (downloadManager && !downloadManager->savedFilePath().isEmpty())
        return downloadManager->savedFilePath();
    return foundPath;
}

void DialogDownloadManager::on_btnCancel_clicked()
{
    if (!downloadManager || finished) {
        if (downloadType == DOWNLOAD_ECOSYSTEM) {
            OrvInstallerLaunch::launchElevated(installerPath(), CloudServiceUrlManager::settings().installerPublisher);
            done(QDialog::Accepted);
            return;
        }
        const QString folder = downloadFolder();
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        qInfo().noquote() << "open app file" << folder << (opened ? "true" : "false");
    } else {
        downloadManager->downloadStop();
    }
    done(QDialog::Rejected);
}
