#include "cloud/download/DownloadManager.h"

#include "OrvClock.h"
#include "OrvPaths.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaEnum>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>

#include <cmath>

namespace {

QString defaultFolder()
{
    return OrvPaths::path(OrvPaths::UserDownloads) + QLatin1Char('/');
}

QString partialPath(const QString& target)
{
    return target + QStringLiteral(".part");
}

// A name that is free in the target's folder: the target itself, else
// "name (n).ext".
QString freeName(const QString& target)
{
    if (!QFileInfo::exists(target))
        return target;
    const QFileInfo info(target);
    const QString suffix = info.suffix();
    for (int n = 1; n < 10000; ++n) {
        QString name = info.completeBaseName() + QStringLiteral(" (%1)").arg(n);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        const QString candidate = info.absolutePath() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

DownloadManager::DownloadManager(QObject* parent)
    : QObject(parent)
    , manager(new QNetworkAccessManager(this))
    , m_folderPath(defaultFolder())
{
    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &DownloadManager::startNextDownload);
}

DownloadManager::~DownloadManager() = default;

void DownloadManager::execute(const QUrl& url)
{
    if (downloadQueue.isEmpty())
        m_startTimer.start(int(OrvClock::scaled(kStartDelayMs)));
    downloadQueue.enqueue(url);
}

void DownloadManager::setFolderPath(const QString& folderPath)
{
    m_folderPath = folderPath;
}

QString DownloadManager::saveFileName(const QUrl& url) const
{
    const int slash = m_folderPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? m_folderPath.left(slash) : QString();
    return QDir::cleanPath(QFileInfo(folder + QLatin1Char('/') + url.fileName(QUrl::FullyDecoded)).absoluteFilePath());
}

void DownloadManager::startNextDownload()
{
    if (downloadQueue.isEmpty() || currentReply)
        return;
    const QUrl url = downloadQueue.dequeue();
    m_written = 0;
    m_writeFailed = false;
    m_failReported = false;

    const QString name = url.fileName(QUrl::FullyDecoded);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || name.isEmpty()
        || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0))) {
        qWarning().noquote() << "[DownloadManager][startNextDownload][unusable url]" << url.toDisplayString();
        m_targetPath.clear();
        emit dloadFail();
        return;
    }
    m_targetPath = saveFileName(url);
    if (m_folderPath == defaultFolder())
        OrvPaths::ensure(OrvPaths::UserDownloads);
    fileOutput.setFileName(partialPath(m_targetPath));
    if (!fileOutput.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "[DownloadManager][startNextDownload][cannot write]" << fileOutput.fileName();
        emit dloadFail();
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    currentReply = manager->get(request);
    connect(currentReply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
    connect(currentReply, &QNetworkReply::finished, this, &DownloadManager::downloadFinished);
    connect(currentReply, &QNetworkReply::readyRead, this, &DownloadManager::downloadReadyRead);
    connect(currentReply, &QNetworkReply::errorOccurred, this, &DownloadManager::receiveDownloadError);
    downloadTime.start();
}

bool DownloadManager::writeAvailable()
{
    if (!fileOutput.isOpen())
        return false;
    while (currentReply->bytesAvailable() > 0) {
        const QByteArray chunk = currentReply->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        if (fileOutput.write(chunk) != chunk.size()) {
            m_writeFailed = true;
            return false;
        }
        m_written += chunk.size();
    }
    return true;
}

void DownloadManager::downloadReadyRead()
{
    if (!currentReply)
        return;
    if (httpStatus(currentReply) != 200) {
        releaseReply();
        discardPartial();
        m_failReported = true;
        emit dloadFail();
        return;
    }
    if (!writeAvailable()) {
        qWarning().noquote() << "[DownloadManager][downloadReadyRead][write failed]" << fileOutput.fileName();
        releaseReply();
        discardPartial();
        m_failReported = true;
        emit dloadFail();
    }
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (!currentReply || bytesTotal == 0 || httpStatus(currentReply) != 200
        || currentReply->error() != QNetworkReply::NoError)
        return;
    const QString received = fileSizeFormat(bytesReceived);
    const qint64 elapsed = downloadTime.isValid() ? downloadTime.elapsed() : 0;
    const double speed = elapsed > 0 ? bytesReceived * 1000.0 / double(elapsed) : 0.0;
    const QString speedText = speedUnitFormat(speed);
    if (bytesTotal < 0) {
        // No length announced: only the size received so far is known.
        emit dloadInfo(-1, speedText, QString(), received, QString());
        return;
    }
    const int percent = int(bytesReceived * 100 / bytesTotal);
    QString leftText;
    if (std::isfinite(speed) && speed > 0.0) {
        const double left = std::ceil(double(bytesTotal - bytesReceived) / speed);
        leftText = timeFormat(left < 2147483647.0 ? int(left) : 2147483647);
    }
    emit dloadInfo(percent, speedText, leftText, received, fileSizeFormat(bytesTotal));
}

// The transfer ended well: everything written, the length as announced.
bool DownloadManager::completeFile()
{
    if (currentReply->error() != QNetworkReply::NoError || httpStatus(currentReply) != 200)
        return false;
    if (!writeAvailable() || m_writeFailed || !fileOutput.flush())
        return false;
    const QVariant length = currentReply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = currentReply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && length.toLongLong() != m_written) {
        qWarning().noquote() << "[DownloadManager][downloadFinished][incomplete]" << m_written << "of"
                             << length.toLongLong();
        return false;
    }
    return true;
}

void DownloadManager::downloadFinished()
{
    if (!currentReply)
        return;
    const bool cancelled = currentReply->error() == QNetworkReply::OperationCanceledError;
    const bool complete = !cancelled && completeFile();
    fileOutput.close();
    releaseReply();
    if (cancelled)
        return;  // downloadStop() removes the partial file
    if (complete) {
        const QString target = freeName(m_targetPath);
        if (!target.isEmpty() && QFile::rename(fileOutput.fileName(), target)) {
            m_savedPath = target;
            if (downloadQueue.isEmpty())
                emit dloadFinished();
            return;
        }
        qWarning().noquote() << "[DownloadManager][downloadFinished][cannot rename]" << fileOutput.fileName();
    }
    discardPartial();
    if (!m_failReported) {
        m_failReported = true;
        emit dloadFail();
    }
}

void DownloadManager::receiveDownloadError(QNetworkReply::NetworkError error)
{
    qWarning().noquote() << "[DownloadManager][receiveDownloadError][error]"
                         << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    if (error == QNetworkReply::OperationCanceledError || m_failReported)
        return;
    m_failReported = true;
    emit dloadFail();
}

void DownloadManager::downloadStop()
{
    // A stop in the waiting second cancels the start as well: nothing of a
    // cancelled download is fetched later.
    m_startTimer.stop();
    downloadQueue.clear();
    if (currentReply) {
        currentReply->abort();
        if (currentReply)
            releaseReply();
    }
    qDebug().noquote() << "[DownloadManager][downloadStop]";
    if (fileOutput.isOpen())
        fileOutput.close();
    const bool removed = !fileOutput.fileName().isEmpty() && fileOutput.exists() && fileOutput.remove();
    qDebug().noquote() << "[DownloadManager][downloadStop][fileOutput.remove()]" << (removed ? "true" : "false");
}

void DownloadManager::releaseReply()
{
    if (!currentReply)
        return;
    QNetworkReply* reply = currentReply;
    currentReply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();  // its deletion ends a transfer still running
}

void DownloadManager::discardPartial()
{
    if (fileOutput.isOpen())
        fileOutput.close();
    if (!fileOutput.fileName().isEmpty() && fileOutput.exists())
        fileOutput.remove();
}

QString DownloadManager::fileSizeFormat(qint64 bytes)
{
    double value = double(bytes);
    const char* unit = "bytes";
    if (bytes >= 1000000000) {
        value = bytes / 1000000000.0;
        unit = "Gb";
    } else if (bytes >= 1000000) {
        value = bytes / 1000000.0;
        unit = "Mb";
    } else if (bytes >= 1000) {
        value = bytes / 1000.0;
        unit = "Kb";
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(unit);
}

QString DownloadManager::speedUnitFormat(double bytesPerSecond)
{
    double value = bytesPerSecond;
    const char* unit = "MB / ";
    if (bytesPerSecond < 1024.0) {
        unit = "bytes / ";
    } else if (bytesPerSecond < 1048576.0) {
        value = bytesPerSecond / 1024.0;
        unit = "KB / ";
    } else {
        value = bytesPerSecond / 1048576.0;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(unit) + tr("LAB_UNIT_SECOND");
}

QString DownloadManager::timeFormat(int seconds)
{
    if (seconds <= 0)
        return tr("LAB_UPLOAD_COMPLETE");
    const QString amount = QStringLiteral(" %1 ");
    QString text = tr("LAB_REAMIN");
    if (seconds < 60)
        return text + amount.arg(seconds) + tr("LAB_UNIT_SECOND");
    if (seconds < 3600) {
        text += amount.arg(seconds / 60) + tr("LAB_UNIT_MIMUTE");
        if (seconds % 60 > 0)
            text += amount.arg(seconds % 60) + tr("LAB_UNIT_SECOND");
        return text;
    }
    text += amount.arg(seconds / 3600) + tr("LAB_UNIT_HOUR");
    const int rest = seconds % 3600;
    if (rest >= 60)
        text += amount.arg(rest / 60) + tr("LAB_UNIT_MIMUTE");
    if (rest % 60 > 0)
        text += amount.arg(rest % 60) + tr("LAB_UNIT_SECOND");
    return text;
}
