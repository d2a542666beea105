/*
 * Sends the store's list, profile and rating requests through one network manager and runs package
 * downloads as separate tasks. Replies come back to onFinish, which picks the dealer by the
 * reply's tag. A package task moves by signals and timers: download, rename, unpack, result. Its
 * state and its two worker pointers tell late steps whether they still apply, and the task map
 * holds it until it ends or is cancelled. A task has to be stopped before its workers are
 * released, because stop() looks at those same pointers.
 */
#include "cloud/store/WidgetStoreCloudServiceDelegate.h"

#include "base/LogSafe.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreData.h"

#include "base/ZipThread.h"
#include "cloud/download/DownloadManager.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "OrvPaths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// Both this delay and the next one count from the end of the download, so the rename comes at 1 s
// and the unpacking at 2 s. Keep this one the smaller: renameArchive sets the path that the worker
// is started with.
constexpr int kRenameDelayMs = 1000;
constexpr int kExtractionDelayMs = 2000;
// Counts from the end of the unpacking to finishTask. With the delays above, a package result
// comes at least 3 s after its download ends, plus the unpacking time.
constexpr int kResultDelayMs = 1000;
// The worker ends its extraction within about a second of being asked; this
// only bounds a worker that hangs in the file system.
constexpr int kStopWaitMs = 30000;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// The archive's name once unpacking starts: ".corvalenApp" becomes ".zip".
QString zipPathOf(const QString& archive)
{
    const QFileInfo info(archive);
    QString name = info.fileName();
    // Just the file name is changed, so a folder that has the same text in its name is left alone.
    // A name without ".corvalenApp" comes back unchanged, and renameArchive then sees equal paths
    // and renames nothing.
    name.replace(QStringLiteral(".corvalenApp"), QStringLiteral(".zip"));
    return info.path() + QLatin1Char('/') + name;
}

} // namespace

// ---- one task

WidgetStoreCloudServiceDelegate::PackageDownloader::~PackageDownloader()
{
    // Both releases do nothing on a null pointer, so a task that was cleaned up earlier can pass
    // through here again.
    releaseDownloadManager();
    releaseUnzipThread();
}

// Acts only on a running phase that still has its worker, and leaves the state as it is otherwise.
// Call it before the release methods: they null the pointers tested here, and a stop after them
// would do nothing. While unpacking, it blocks the caller until the worker ends or the wait runs
// out.
void WidgetStoreCloudServiceDelegate::PackageDownloader::stop()
{
    if (state == Unzipping && unzipThread) {
        unzipThread->requestInterruption();
        if (!unzipThread->wait(QDeadlineTimer(kStopWaitMs)))
            qCWarning(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][PackageDownloader][stop][worker still runs]"
                                         << packageKey;
        // Set after the wait. The worker's finished signal is still queued at this point, and
        // onExtractionFinished drops it when it finds Stopped.
        state = Stopped;
    } else if (state == Downloading && downloadManager) {
        downloadManager->downloadStop();
        state = Stopped;
    }
}

void WidgetStoreCloudServiceDelegate::PackageDownloader::releaseDownloadManager()
{
    if (!downloadManager)
        return;
    // Nothing of a released transfer may reach the task any more.
    QObject::disconnect(downloadManager, nullptr, nullptr, nullptr);
    // Deferred, because onLoadFinished and onLoadFailed get here from a signal of this same
    // manager, and a direct delete would destroy the sender while it is still emitting.
    downloadManager->deleteLater();
    downloadManager = nullptr;
}

// Does not stop the worker. A QThread must not be destroyed while it runs, so cancelling,
// suspending and the destructor call stop() first. The connections are not cut here either; a
// finished signal already queued is judged by the task's state.
void WidgetStoreCloudServiceDelegate::PackageDownloader::releaseUnzipThread()
{
    if (!unzipThread)
        return;
    unzipThread->deleteLater();
    unzipThread = nullptr;
}

// ---- the delegate

WidgetStoreCloudServiceDelegate::WidgetStoreCloudServiceDelegate(QObject* parent)
    : QObject(parent)
    , m_packageListDealer(std::make_unique<WidgetStorePackageListDownloadDealer>(WidgetStore::PackageList))
    , m_feedbackListDealer(std::make_unique<WidgetStoreFeedbackListDowloadDealer>(WidgetStore::UserFeedbackList))
    , m_hotkeyProfileDealer(std::make_unique<WidgetStoreProfileDownloadDealer>(WidgetStore::HotkeyProfile))
    , m_audioProfileDealer(std::make_unique<WidgetStoreProfileDownloadDealer>(WidgetStore::AudioProfile))
{
    // A redirect to another origin is refused, so no request (and no bearer
    // header) is carried off the host it was meant for.
    m_networkManager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // One connection serves each request made through this manager. The signal also comes for
    // failed requests, so onFinish is the place where busy marks are cleared.
    connect(&m_networkManager, &QNetworkAccessManager::finished, this, &WidgetStoreCloudServiceDelegate::onFinish);
}

WidgetStoreCloudServiceDelegate::~WidgetStoreCloudServiceDelegate()
{
    // The stored package list lasts no longer than this object: it is deleted here if it exists,
    // and a failed delete is just logged.
    const QString listFile = WidgetStore::getStoredPackageListFilePath();
    if (QFileInfo::exists(listFile)) {
        const bool removed = QFile::remove(listFile);
        qCDebug(lcStore).noquote()
            << "[WidgetStoreCloudServiceDelegate][~WidgetStoreCloudServiceDelegate][remove WidgetList.json][result]"
            << listFile << boolText(removed);
    }
    // The constant view keeps the loop from detaching the map. For each task the stop comes before
    // the two releases, and the map is emptied afterwards, so no entry is removed during the walk.
    for (const Task& task : std::as_const(m_packageDownloaders)) {
        task->stop();
        task->releaseDownloadManager();
        task->releaseUnzipThread();
    }
    m_packageDownloaders.clear();
    // Pending steps and connections die with this object.
    disconnect(&m_networkManager, nullptr, this, nullptr);
}

void WidgetStoreCloudServiceDelegate::setBearerAccessToken(const QString& token)
{
    // Read again whenever a request or page address is built, so a new token counts from the next
    // call on. Requests already sent keep the token they were built with.
    m_bearerAccessToken = token;
}

// This setter and the three after it move the function on to the dealer of their kind, so the
// delegate keeps no copy.
void WidgetStoreCloudServiceDelegate::setPackageListDownloadPostFunc(PostFunc func)
{
    m_packageListDealer->setDownloadPostFunc(std::move(func));
}

void WidgetStoreCloudServiceDelegate::setFeedbackListDownloadPostFunc(PostFunc func)
{
    m_feedbackListDealer->setDownloadPostFunc(std::move(func));
}

void WidgetStoreCloudServiceDelegate::setHotkeyProfileDownloadPostFunc(PostFunc func)
{
    m_hotkeyProfileDealer->setDownloadPostFunc(std::move(func));
}

void WidgetStoreCloudServiceDelegate::setAudioProfileDownloadPostFunc(PostFunc func)
{
    m_audioProfileDealer->setDownloadPostFunc(std::move(func));
}

void WidgetStoreCloudServiceDelegate::queryCurrentList()
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][queryCurrentList][is querying list]"
                               << boolText(m_isQueryingList);
    // One list query at a time: a second call during a running one is dropped without a callback,
    // and the caller gets the outcome of the first.
    if (m_isQueryingList)
        return;
    m_isQueryingList = true;
    m_packageListDealer->downloadByGet(&m_networkManager, m_bearerAccessToken, WidgetStore::getPackageFullList());
}

void WidgetStoreCloudServiceDelegate::queryUserFeedbackList()
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][queryUserFeedbackList]";
    m_feedbackListDealer->downloadByGet(&m_networkManager, m_bearerAccessToken, WidgetStore::getUserFeedbackList());
}

void WidgetStoreCloudServiceDelegate::queryPackageInformation(const QString& packageId)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][queryPackageInformation][package id]"
                               << packageId;
}

void WidgetStoreCloudServiceDelegate::sendPost(const QString& url, const QByteArray& body,
                                               const QByteArray& contentType)
{
    QNetworkRequest request = WidgetStore::cloudRequest(url, m_bearerAccessToken);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The reply is not kept here. It comes back to onFinish, where the default branch logs an
    // error and deletes replies that carry no dealer's tag.
    m_networkManager.post(request, body);
}

void WidgetStoreCloudServiceDelegate::notifyCloudDidDownload(const QString& packageId)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][notifyCloudDidDownload][package id]" << packageId;
    sendPost(WidgetStore::getDownloadCountIncUrl(packageId), QByteArray(), QByteArray());
}

void WidgetStoreCloudServiceDelegate::ratePackage(const QString& packageId, int score)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][ratePackage][package id, rate]" << packageId
                               << score;
    // The id is percent-encoded so that its characters cannot break up the form fields. For id
    // "a&b" and score 4 the body is "package_id=a%26b&score=4".
    const QByteArray body = QByteArrayLiteral("package_id=") + QUrl::toPercentEncoding(packageId)
                            + QByteArrayLiteral("&score=") + QByteArray::number(score);
    sendPost(WidgetStore::getUserFeedbackScoreUrl(), body, QByteArrayLiteral("application/x-www-form-urlencoded"));
}

QString WidgetStoreCloudServiceDelegate::getCloudPackageWebPageUrl(const QString& language, const QString& packageId)
{
    // The address is built with the token held at this moment. An address fetched earlier does not
    // follow a later setBearerAccessToken, so it has to be fetched again.
    return WidgetStore::getEmbedWebUrl(language, packageId, m_bearerAccessToken);
}

// ---- replies

void WidgetStoreCloudServiceDelegate::onFinish(QNetworkReply* reply)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][onFinish][Url]" << reply->url().toDisplayString();
    switch (WidgetStoreDownloadPostDealer::replyTag(reply)) {
    case WidgetStore::PackageList:
        m_packageListDealer->handleNetworkReply(reply);
        reply->deleteLater();
        // Cleared whether or not the dealer could use the reply, since otherwise one failed query
        // would block queryCurrentList for good. It happens after the handling, so a query made
        // from inside the handling is still dropped.
        m_isQueryingList = false;
        return;
    case WidgetStore::UserFeedbackList:
        m_feedbackListDealer->handleNetworkReply(reply);
        reply->deleteLater();
        return;
    case WidgetStore::HotkeyProfile:
        routeProfileReply(*m_hotkeyProfileDealer, m_hotkeyProfileFiles, reply);
        return;
    case WidgetStore::AudioProfile:
        routeProfileReply(*m_audioProfileDealer, m_audioProfileFiles, reply);
        return;
    default:
        if (reply->error() != QNetworkReply::NoError)
            qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][onFinish][Reply error]"
                                       << reply->errorString();
        reply->deleteLater();
        return;
    }
}

// On success the stored path is remembered and the dealer stays busy, until profileFileRemove is
// called with that path. On failure there is no file to hand back, so the dealer is freed at once
// for the next download.
void WidgetStoreCloudServiceDelegate::routeProfileReply(WidgetStoreDownloadPostDealer& dealer, QSet<QString>& files,
                                                        QNetworkReply* reply)
{
    if (dealer.handleNetworkReply(reply))
        files.insert(dealer.getStoredFileLocation(reply));
    else
        dealer.setProcessing(false);
    reply->deleteLater();
}

// ---- profile files

void WidgetStoreCloudServiceDelegate::hotkeyProfileDownload(const QString& fileUrl)
{
    profileDownload(*m_hotkeyProfileDealer, fileUrl, "hotkeyProfileDownload", "hotkeyProfileDownloadDealer");
}

void WidgetStoreCloudServiceDelegate::audioProfileDownload(const QString& fileUrl)
{
    profileDownload(*m_audioProfileDealer, fileUrl, "audioProfileDownload", "audioProfileDownloadDealer");
}

void WidgetStoreCloudServiceDelegate::profileDownload(WidgetStoreDownloadPostDealer& dealer, const QString& fileUrl,
                                                      const char* method, const char* dealerName)
{
    const QString tag = QStringLiteral("[WidgetStoreCloudServiceDelegate][%1]").arg(QLatin1String(method));
    qCDebug(lcStore).noquote() << tag + QStringLiteral("[fileUrlString]") << fileUrl;
    // A busy dealer refuses without calling the post function, so the caller learns of it only
    // from the log. Busy covers the transfer and also the time until the downloaded file is
    // removed again.
    if (dealer.isProcessing()) {
        qCWarning(lcStore).noquote() << tag + QStringLiteral("[%1 is processing]").arg(QLatin1String(dealerName));
        return;
    }
    const QUrl url(fileUrl, QUrl::TolerantMode);
    if (!WidgetStore::isFetchableUrl(url) || !WidgetStore::isPlainFileName(WidgetStore::urlFileName(url))) {
        qCWarning(lcStore).noquote() << tag + QStringLiteral("[refused url]") << LogSafe::url(url);
        // A refused address is reported through the same post function as a download, with a false
        // result and empty strings. The busy mark was not set yet, so the next call can go ahead.
        dealer.processPostFunc(WidgetStore::getDownloadResultParams(dealer.downloadType(),
                                                                    WidgetStore::NoPackageOperation, QString(),
                                                                    QString(), false));
        return;
    }
    dealer.downloadByGet(&m_networkManager, m_bearerAccessToken, fileUrl);
    // From here the dealer is busy until a failed reply or a matching profileFileRemove. Hotkey
    // and audio profiles have their own dealers, so one kind does not block the other.
    dealer.setProcessing(true);
}

void WidgetStoreCloudServiceDelegate::hotkeyProfileFileRemove(const QString& profileFilePath)
{
    profileFileRemove(*m_hotkeyProfileDealer, m_hotkeyProfileFiles, profileFilePath, "hotkeyProfileFileRemove");
}

void WidgetStoreCloudServiceDelegate::audioProfileFileRemove(const QString& profileFilePath)
{
    profileFileRemove(*m_audioProfileDealer, m_audioProfileFiles, profileFilePath, "audioProfileFileRemove");
}

void WidgetStoreCloudServiceDelegate::profileFileRemove(WidgetStoreDownloadPostDealer& dealer, QSet<QString>& files,
                                                        const QString& path, const char* method)
{
    const QString tag = QStringLiteral("[WidgetStoreCloudServiceDelegate][%1]").arg(QLatin1String(method));
    qCDebug(lcStore).noquote() << tag + QStringLiteral("[profileFilePath]") << path;
    // Only a path recorded by routeProfileReply may be deleted, so this method cannot remove other
    // files. The match is on the exact string: the same file written with other separators is not
    // found, and the dealer then stays busy.
    if (!files.contains(path)) {
        qCDebug(lcStore).noquote() << tag + QStringLiteral("[file not found]");
        return;
    }
    // The path is forgotten before the delete is tried, and the dealer is freed below in either
    // case. A file that is already gone or cannot be deleted therefore does not block further
    // downloads.
    files.remove(path);
    if (QFileInfo::exists(path)) {
        const bool removed = QFile::remove(path);
        qCDebug(lcStore).noquote() << tag + QStringLiteral("[remove result]") << boolText(removed);
    }
    dealer.setProcessing(false);
}

// ---- package tasks

bool WidgetStoreCloudServiceDelegate::currentProcessing(const QString& packageKey) const
{
    // True from packageDownloadTask until the task is cleaned up, which includes the waits between
    // the steps and not just the transfer. It turns false before the result callback runs.
    return m_packageDownloaders.contains(packageKey);
}

void WidgetStoreCloudServiceDelegate::packageDownloadTask(const QString& packageKey, const QString& packageId,
                                                          const QString& packageUrl, PostFunc progress,
                                                          PostFunc result, WidgetStore::ProgressType progressType)
{
    Q_UNUSED(packageId)
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][Try to download]" << packageUrl;
    // The key and the address are checked before a path is built from them or a worker is made.
    // The first failing check names the reason in the log: a bad key is reported as such even if
    // the url is bad too.
    const QUrl url(packageUrl, QUrl::TolerantMode);
    QString refusal;
    if (!WidgetStore::isPackageKey(packageKey))
        refusal = QStringLiteral("package key");
    else if (!WidgetStore::isFetchableUrl(url))
        refusal = QStringLiteral("url");
    else if (!WidgetStore::isPlainFileName(WidgetStore::urlFileName(url)))
        refusal = QStringLiteral("file name");
    if (!refusal.isEmpty()) {
        qCWarning(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][packageDownloadTask][refused " + refusal + "]"
                                     << packageKey << LogSafe::url(url);
        // A refusal calls the result directly, before this method returns, and leaves no entry in
        // the map. Callers must be ready for a callback during the call itself.
        if (result)
            result(WidgetStore::getDownloadResultParams(WidgetStore::PackageDownload, progressType, packageKey,
                                                        QString(), false));
        return;
    }

    const QString storedPath = WidgetStore::getStoredPath(packageUrl);
    auto task = std::make_shared<PackageDownloader>();
    task->packageKey = packageKey;
    task->progressType = progressType;
    task->archivePath = storedPath;
    task->progress = std::move(progress);
    task->result = std::move(result);

    OrvPaths::ensure(OrvPaths::Downloads);
    task->downloadManager = new DownloadManager;
    task->downloadManager->setFolderPath(WidgetStore::getDownloadFolderPath());
    // The transfer gets neither m_networkManager nor the bearer token, so its progress and end
    // come through the signals of DownloadManager and not through onFinish.
    task->downloadManager->execute(url);
    // Created now but not started. The path is a first guess from the url: onLoadFinished and
    // renameArchive replace it once the real file name is known.
    task->unzipThread = new UnzipThread(zipPathOf(storedPath), WidgetStore::getDownloadTempPath(packageKey));
    task->state = PackageDownloader::Downloading;
    m_packageDownloaders.insert(packageKey, task);

    // The lambdas hold a share of the task while the task points to the sender, so each keeps the
    // other reachable until the sender is released. The transfer fills the first 90 percent: 50 is
    // reported as 45, 55 as 49 and 100 as 90, and a negative value as 0.
    connect(task->downloadManager, &DownloadManager::dloadInfo, this,
            [task](int percent, const QString&, const QString&, const QString&, const QString&) {
                if (task->progress)
                    task->progress(WidgetStore::getProgressParams(task->packageKey, task->progressType,
                                                                  qBound(0, percent * 9 / 10, 90)));
            });
    connect(task->downloadManager, &DownloadManager::dloadFinished, this, [this, task] { onLoadFinished(task); });
    connect(task->downloadManager, &DownloadManager::dloadFail, this, [this, task] { onLoadFailed(task); });
    connect(task->unzipThread, &UnzipThread::processing, this, [task] {
        // Signals queued before a stop arrive after it: a stopped task is quiet.
        if (task->progress && task->state == PackageDownloader::Unzipping)
            task->progress(WidgetStore::getProgressParams(task->packageKey, task->progressType, 90));
    });
    connect(task->unzipThread, &QThread::finished, this, [this, task] { onExtractionFinished(task); });
}

// The task is taken by value on purpose. Releasing the manager at the end cuts the connection
// whose lambda holds a share, and this copy keeps the task alive until the method returns.
void WidgetStoreCloudServiceDelegate::onLoadFinished(Task task)
{
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][load finish]";
    // The transfer may have taken a free name beside an existing file.
    if (task->downloadManager && !task->downloadManager->savedFilePath().isEmpty())
        task->archivePath = task->downloadManager->savedFilePath();
    if (task->unzipThread)
        task->unzipThread->setArchivePath(zipPathOf(task->archivePath));
    if (task->progress)
        task->progress(WidgetStore::getProgressParams(task->packageKey, task->progressType, 90));
    // Both timers start here and use this object as context, so they do not fire after it is gone.
    // They are not cancelled with the task, so the later steps have to check for themselves
    // whether there is still work.
    OrvClock::singleShot(kRenameDelayMs, this, [this, task] { renameArchive(task); });
    OrvClock::singleShot(kExtractionDelayMs, this, [this, task] { startExtraction(task); });
    // From here until the unpacking starts, the state stays Downloading with no manager. stop()
    // changes nothing in that gap; a cancel works by releasing the worker, which startExtraction
    // then finds to be null.
    task->releaseDownloadManager();
}

void WidgetStoreCloudServiceDelegate::renameArchive(Task task)
{
    const QString from = task->archivePath;
    const QString to = zipPathOf(from);
    // QFile::rename does not overwrite. If "a.zip" already exists, "a.corvalenApp" keeps its name,
    // archivePath stays as it was, and the worker gets the ".corvalenApp" file.
    const bool renamed = from != to && QFile::rename(from, to);
    qCDebug(lcStore).noquote() << "rename success " << boolText(renamed) << from << to;
    if (renamed)
        task->archivePath = to;
    // Unpack the file that is there: a name already taken by another file
    // is never read in its place.
    if (task->unzipThread)
        task->unzipThread->setArchivePath(task->archivePath);
}

void WidgetStoreCloudServiceDelegate::startExtraction(Task task)
{
    // Null here means the task was cancelled or suspended during the wait after the download, so
    // the step ends without a result.
    if (!task->unzipThread) {
        qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][UnzipThread is nullptr]";
        return;
    }
    // The package is unpacked only into the user's own work folder.
    if (OrvPaths::ensure(OrvPaths::Temp).isEmpty()) {
        qCWarning(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][no work folder]"
                                     << task->packageKey;
        // The worker is not started, but the task takes the same way out as a failed unpacking:
        // finishTask reports false after the usual delay. The state must be Unzipping so that a
        // cancel in between marks the task Stopped; waiting on a thread that was never started
        // returns at once.
        task->state = PackageDownloader::Unzipping;
        task->extracted = false;
        OrvClock::singleShot(kResultDelayMs, this, [this, task] { finishTask(task); });
        return;
    }
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][UnzipThread start]";
    task->unzipThread->start();
    // With this state a cancel interrupts the worker, and the processing handler lets progress
    // through.
    task->state = PackageDownloader::Unzipping;
}

void WidgetStoreCloudServiceDelegate::onLoadFailed(Task task)
{
    // A task that has already ended ignores a late failure, so its result is not reported a second
    // time.
    if (task->state == PackageDownloader::Finished || task->state == PackageDownloader::Stopped)
        return;
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][load fail]";
    task->releaseDownloadManager();
    task->state = PackageDownloader::Finished;
    // The map may hold another task under this key by now. Comparing the pointers keeps that one
    // running, and then just this task's own worker is released.
    if (m_packageDownloaders.value(task->packageKey) == task)
        cleanPackageDownloader(task->packageKey);
    else
        task->releaseUnzipThread();
    // Called after the cleanup, so the callback already sees the key as free in currentProcessing
    // and may start the same package again.
    if (task->result)
        task->result(WidgetStore::getDownloadResultParams(WidgetStore::PackageDownload, task->progressType,
                                                          task->packageKey, QString(), false));
}

void WidgetStoreCloudServiceDelegate::onExtractionFinished(Task task)
{
    if (task->state == PackageDownloader::Stopped)
        return;
    qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][UnzipThread finished]";
    // The thread's end alone says nothing about success, so the worker is asked. Progress reaches
    // 100 only for a good archive; after a failure it stays at 90 and the result carries the
    // outcome.
    task->extracted = task->unzipThread && task->unzipThread->succeeded();
    if (task->extracted) {
        if (task->progress)
            task->progress(WidgetStore::getProgressParams(task->packageKey, task->progressType, 100));
    } else {
        qCWarning(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][extraction failed]"
                                     << task->packageKey;
    }
    OrvClock::singleShot(kResultDelayMs, this, [this, task] { finishTask(task); });
}

void WidgetStoreCloudServiceDelegate::finishTask(Task task)
{
    // A cancel can also fall into the delay after the unpacking. The task is then Stopped, and
    // neither the file removal nor the result below takes place.
    if (task->state == PackageDownloader::Stopped)
        return;
    task->releaseUnzipThread();
    task->state = PackageDownloader::Finished;
    if (m_packageDownloaders.value(task->packageKey) == task)
        cleanPackageDownloader(task->packageKey);
    // The archive goes whether or not the unpacking worked. archivePath names the file under its
    // present name, since renameArchive updates it only when the rename succeeded.
    if (QFileInfo::exists(task->archivePath)) {
        const bool removed = QFile::remove(task->archivePath);
        qCDebug(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][downloadTask][remove downloaded file]"
                                   << task->archivePath << boolText(removed);
    }
    // The folder is filled in only after a good extraction. On failure the receiver gets an empty
    // path with a false result, and so no half-unpacked folder to read from.
    const QString folder = task->extracted ? WidgetStore::getDownloadTempPath(task->packageKey) : QString();
    if (task->result)
        task->result(WidgetStore::getDownloadResultParams(WidgetStore::PackageDownload, task->progressType,
                                                          task->packageKey, folder, task->extracted));
}

void WidgetStoreCloudServiceDelegate::cancelPackageDownload(const QString& packageKey)
{
    // An unknown key gives a null task and the call does nothing. The local share keeps the task
    // alive while stop() runs, even if its map entry goes away meanwhile.
    const Task task = m_packageDownloaders.value(packageKey);
    if (!task)
        return;
    task->stop();
    cleanPackageDownloader(packageKey);
}

void WidgetStoreCloudServiceDelegate::cleanPackageDownloader(const QString& packageKey)
{
    // take() removes the entry and hands over its share, which keeps the task alive through the
    // releases. That matters because packageKey may refer to the task's own field, as in the calls
    // from onLoadFailed and finishTask. This method does not stop a worker; callers with a running
    // one do that first.
    const Task task = m_packageDownloaders.take(packageKey);
    if (!task)
        return;
    task->releaseDownloadManager();
    task->releaseUnzipThread();
}

void WidgetStoreCloudServiceDelegate::suspendPackageTask()
{
    const qsizetype count = m_packageDownloaders.size();
    qCInfo(lcStore).noquote() << "[WidgetStoreCloudServiceDelegate][suspendPackageTask]" << count;
    // Each round ends the first task and removes it, since an iterator would not survive the
    // removal. The count is taken beforehand, so three tasks give at most three rounds even if new
    // ones are added meanwhile, and the empty check covers entries that vanish early.
    for (qsizetype i = 0; i < count && !m_packageDownloaders.isEmpty(); ++i) {
        const QString key = m_packageDownloaders.firstKey();
        m_packageDownloaders.first()->stop();
        cleanPackageDownloader(key);
    }
}
