/*
 * Turns calls and timer timeouts into requests to the cloud delegate, and the delegate's result
 * objects into hub events, plug-in system reports and window calls. A list request ends in
 * notifyOutsidePackageListDidDownload, which rearms the refresh timer and refills the shared
 * model; the package methods then look up names, versions and URLs in that model. A package task
 * ends in an import event or in a cancellation report. A profile request passes through a delay
 * timer whose stored address also marks it as busy. The window and the plug-in system may both be
 * absent, so they are tested before use.
 */
#include "cloud/store/WidgetStoreController.h"

#include "base/LogSafe.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreCloudServiceDelegate.h"
#include "cloud/store/WidgetStoreData.h"
#include "cloud/store/WidgetStoreDataLoader.h"
#include "cloud/store/WidgetStoreSystem.h"

#include "plugins/KxVantorPluginSystem.h"
#include "records/AppEventIds.h"

#include "OrvClock.h"

#include <QtCore/QJsonArray>
#include <QtGui/QStandardItem>

namespace {

// Names of dynamic properties kept on the QTimer objects themselves: the failure count on the list
// timer, the pending address on each profile timer. Writer and reader must use the same name,
// since an unknown property reads back as 0 or an empty string without any error.
const char* const kRetryTimes = "retryTimes";
const char* const kFilePath = "filePath";

// The "packageId" sent here is the key the model is filled under, the record's packageUuid, and
// not the record's own packageId field.
QJsonObject packageEvent(const QString& key, const QString& name)
{
    return {{QStringLiteral("packageId"), key}, {QStringLiteral("packageName"), name}};
}

} // namespace

WidgetStoreController::WidgetStoreController(QObject* parent)
    : QObject(parent)
    , m_cloudDelegate(new WidgetStoreCloudServiceDelegate)
    , m_cloudModel(std::make_shared<WidgetStoreSourceModel>())
    , m_language(QStringLiteral("en"))
{
    // The three callables capture a bare this, which holds only because the destructor deletes the
    // delegate before the members they use are gone.
    m_cloudDelegate->setPackageListDownloadPostFunc(
        [this](const QJsonObject& result) { notifyOutsidePackageListDidDownload(result); });
    m_cloudDelegate->setHotkeyProfileDownloadPostFunc(
        [this](const QJsonObject& result) { notifyOutsideHotkeyProfileDidDownload(result); });
    m_cloudDelegate->setAudioProfileDownloadPostFunc(
        [this](const QJsonObject& result) { notifyOutsideAudioProfileDidDownload(result); });

    m_packageListRefreshTimer.setProperty(kRetryTimes, 0);
    m_packageListRefreshTimer.setInterval(int(OrvClock::scaled(kListRefreshMs)));
    // Single shot, so the timer does not repeat by itself: the next round is armed by the handler
    // of the list result, after it has chosen the interval that fits success or failure.
    m_packageListRefreshTimer.setSingleShot(true);
    connect(&m_packageListRefreshTimer, &QTimer::timeout, this, [this] { m_cloudDelegate->queryCurrentList(); });
    for (QTimer* timer : {&m_hotkeyProfileDownloadDelayTimer, &m_audioProfileDownloadDelayTimer}) {
        timer->setInterval(int(OrvClock::scaled(kProfileDelayMs)));
        timer->setSingleShot(true);
    }
    connect(&m_hotkeyProfileDownloadDelayTimer, &QTimer::timeout, this, [this] {
        profileDownloadDue(m_hotkeyProfileDownloadDelayTimer, "m_hotkeyProfileDownloadDelayTimer", true);
    });
    connect(&m_audioProfileDownloadDelayTimer, &QTimer::timeout, this, [this] {
        profileDownloadDue(m_audioProfileDownloadDelayTimer, "m_audioProfileDownloadDelayTimer", false);
    });
}

// The order matters: with the timers stopped no timeout can reach the delegate, and the delegate
// is deleted here in the body, while the model and the timers its callables touch still exist.
WidgetStoreController::~WidgetStoreController()
{
    m_packageListRefreshTimer.stop();
    m_hotkeyProfileDownloadDelayTimer.stop();
    m_audioProfileDownloadDelayTimer.stop();
    delete m_cloudDelegate;
    m_cloudDelegate = nullptr;
    m_mainPage = nullptr;
}

// The window is kept as a plain pointer and is not owned, so its owner has to pass null here
// before destroying it.
void WidgetStoreController::setWindow(IWidgetStoreWindow* window)
{
    m_mainPage = window;
    if (!m_mainPage)
        return;
    // The getter reads the language and the model when it is called, so a later language change or
    // a new list takes effect without installing it again. It translates the model key into the
    // record's packageId, which is what the cloud page address is built from.
    m_mainPage->setWebDetailPageUrlGetter([this](const QString& key) {
        return m_cloudDelegate->getCloudPackageWebPageUrl(m_language, m_cloudModel->getItem(key)->packageId);
    });
    m_mainPage->setCloudModel(m_cloudModel);
    m_mainPage->setLanguage(m_language);
}

// ---- settings handed down by the hub

void WidgetStoreController::setLanguage(int index)
{
    static const char* const kCodes[] = {"zh-hant", "en", "ja", "ko", "zh-hans", "de"};
    // The bound 6 must match the length of kCodes. Index 3 gives "ko", while -1 or 6 falls back to
    // "en". The code is remembered even without a window, and setWindow hands it over later.
    m_language = QLatin1String(index >= 0 && index < 6 ? kCodes[index] : "en");
    if (m_mainPage)
        m_mainPage->setLanguage(m_language);
    else
        qCDebug(lcStore) << "[WidgetStoreController][setLanguage][no store window]";
}

void WidgetStoreController::setBearerAccessToken(const QString& token)
{
    m_cloudDelegate->setBearerAccessToken(token);
    if (m_mainPage)
        m_mainPage->setBearerAccessToken(token);
    else
        qCDebug(lcStore) << "[WidgetStoreController][setBearerAccessToken][no store window]";
}

void WidgetStoreController::setGaSetting(bool enabled)
{
    if (m_mainPage)
        m_mainPage->setGaSetting(enabled);
    else
        qCDebug(lcStore) << "[WidgetStoreController][setGaSetting][no store window]";
}

void WidgetStoreController::setLocalManager(KxVantorPluginSystem* manager)
{
    // Held in a QPointer and not owned: it turns null by itself when the plug-in system is
    // destroyed, which is why users test it again each time.
    m_localManager = manager;
}

KxVantorPluginSystem* WidgetStoreController::getLocalManager() const
{
    return m_localManager.data();
}

bool WidgetStoreController::notShowInstallHint()
{
    return WidgetStoreSystem().notShowInstallHint();
}

void WidgetStoreController::installHintSetting(bool dontAsk)
{
    WidgetStoreSystem().installHintSetting(dontAsk);
}

bool WidgetStoreController::notShowRemoveHint()
{
    return WidgetStoreSystem().notShowRemoveHint();
}

void WidgetStoreController::removeHintSetting(bool dontAsk)
{
    WidgetStoreSystem().removeHintSetting(dontAsk);
}

// ---- the package list

void WidgetStoreController::startRefreshTimer()
{
    // Starting a running QTimer restarts it, so each call pushes the next query back by a full
    // interval and there is never more than one round scheduled.
    m_packageListRefreshTimer.start();
}

void WidgetStoreController::doFirstQueryList()
{
    // The flag is set by the first successful list only, so until then a repeated call queries
    // again; afterwards refreshing is left to the timer and doForceQueryList.
    if (m_listLoaded)
        return;
    m_cloudDelegate->queryCurrentList();
    startRefreshTimer();
}

void WidgetStoreController::doForceQueryList()
{
    m_cloudDelegate->queryCurrentList();
    startRefreshTimer();
}

int WidgetStoreController::packageListRetryTimes() const
{
    return m_packageListRefreshTimer.property(kRetryTimes).toInt();
}

// Only chooses the interval and the count; the caller starts the timer afterwards. The third
// failure in a row gives min(3, 12) * 300000 = 900000 ms, and from the twelfth on it stays at
// 3600000 ms. One success resets the count, so the next failure begins at 300000 ms again.
void WidgetStoreController::updatePackageListRefreshTimer(bool success)
{
    int count = packageListRetryTimes();
    if (success) {
        m_packageListRefreshTimer.setProperty(kRetryTimes, 0);
        m_refreshIntervalMs = kListRefreshMs;
    } else {
        ++count;
        m_packageListRefreshTimer.setProperty(kRetryTimes, count);
        m_refreshIntervalMs = qMin(count, kListRetryStepsMax) * kListRetryStepMs;
    }
    m_packageListRefreshTimer.setInterval(int(OrvClock::scaled(m_refreshIntervalMs)));
    qCDebug(lcStore).noquote() << "[WidgetStoreController][updateListRefreshTimer][success]"
                               << (success ? "true" : "false") << m_refreshIntervalMs << count;
}

void WidgetStoreController::notifyOutsidePackageListDidDownload(const QJsonObject& result)
{
    if (!result.value(QStringLiteral("success")).toBool()) {
        // A failure leaves the model as it was, so the store goes on showing the previous list
        // until a later query succeeds.
        updatePackageListRefreshTimer(false);
        startRefreshTimer();
        return;
    }
    updatePackageListRefreshTimer(true);
    startRefreshTimer();

    QList<WidgetStore::ItemMajorData> list =
        WidgetStoreDataLoader().getList(result.value(QStringLiteral("path")).toString());
    // Runs before the filtering below, so the plug-in system is given the full list, including the
    // hidden package.
    if (m_localManager)
        m_localManager->syncCloudWidgetItems(list);
    // Rebuilt from each list; otherwise a package whose platform has changed would go on being
    // reported as not existing.
    m_skipPlatformIds.clear();
    qCDebug(lcStore) << "[WidgetStoreController][notifyOutsideListDidDownload][original list size]" << list.size();

    QJsonArray updateList;
    // Walks backwards because removeAt shifts only the entries behind i, which were already
    // visited. As a result updateList is in reverse: if A, B and C are all outdated, it holds C,
    // B, A.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        WidgetStore::ItemMajorData& record = list[i];
        if (record.packageUuid == QLatin1String(kHiddenPackage)) {
            list.removeAt(i);
            continue;
        }
        if (record.platform == WidgetStore::Windows)
            m_skipPlatformIds.insert(record.packageUuid);
        // Without a minimum version the record keeps the runnable value the loader gave it.
        if (!record.minimumVersion.isEmpty())
            record.runnable = WidgetStore::runnableOnCurrentAp(record.minimumVersion);
        // Installed, outdated and removable are the plug-in system's answers;
        // this controller's own isPackageExisting only tells whether the store
        // offers the package, and the model is still the previous list here.
        if (m_localManager) {
            record.didDownload = m_localManager->isPackageExisting(record.packageUuid, nullptr);
            // The installed test keeps a package that is not on this machine from being flagged as
            // outdated, and so out of updateList, whatever the version comparison says.
            record.needUpdate =
                m_localManager->isPackageNeedUpdate(record.packageUuid, record.version) && record.didDownload;
            if (record.needUpdate)
                updateList.append(record.packageUuid);
            record.removable = m_localManager->isPackageRemovable(record.packageUuid);
        }
    }
    qCInfo(lcStore) << "[WidgetStoreController][notifyOutsideListDidDownload][Skip platform ids]"
                    << m_skipPlatformIds.values();
    qCDebug(lcStore) << "[WidgetStoreController][notifyOutsideListDidDownload][filter list size]" << list.size();

    buildCloudModel(list);
    if (m_mainPage)
        m_mainPage->loadWebView();
    else
        qCDebug(lcStore) << "[WidgetStoreController][loadWebView][no store window]";

    if (m_localManager) {
        // The list is captured by value because the local one is gone when the delay ends, and the
        // pointer is tested again because the plug-in system may be destroyed in the meantime. The
        // report is sent even when updateList is empty.
        OrvClock::singleShot(kUpdateListDelayMs, this, [this, updateList] {
            if (m_localManager)
                m_localManager->updatePackageStatus({{QStringLiteral("updateList"), updateList}});
        });
    }
    if (!m_listLoaded) {
        // Set at once and not in the delayed call, so a second list arriving within the delay
        // cannot announce the first list again.
        m_listLoaded = true;
        OrvClock::singleShot(kFirstListEventDelayMs, this,
                             [this] { emit eventDidDispatch(this, EVENT_STORE_FIRST_LIST_LOADED, 0); });
    }
}

// Refills the existing model object instead of replacing it, because the window was given the same
// shared pointer. Rows and keyed records are separate contents: both are cleared first, and each
// record adds one of each, so they stay equally long.
void WidgetStoreController::buildCloudModel(const QList<WidgetStore::ItemMajorData>& list)
{
    m_cloudModel->clear();
    m_cloudModel->clearItems();
    for (const WidgetStore::ItemMajorData& record : list) {
        m_cloudModel->appendRow(new QStandardItem);
        m_cloudModel->addItem(record.packageUuid, record);
    }
}

bool WidgetStoreController::isPackageExisting(const QString& packageId)
{
    // Ids in this set are still in the model, so their names can be looked up, but they count as
    // not offered. For other keys an empty packageId in the record means the store does not list
    // them.
    if (m_skipPlatformIds.contains(packageId))
        return false;
    return !m_cloudModel->getItem(packageId)->packageId.isEmpty();
}

QString WidgetStoreController::getPackageDisplayName(const QString& packageId)
{
    return m_cloudModel->getItem(packageId)->name;
}

// ---- packages

void WidgetStoreController::doInstallTriggerFromWeb(const QString& packageId)
{
    // Only announces the request; no download starts here. That takes a call to doInstall.
    emit eventDidDispatch(this, EVENT_STORE_INSTALL_PACKAGE,
                          packageEvent(packageId, m_cloudModel->getItem(packageId)->name));
}

void WidgetStoreController::doInstall(const QString& packageId)
{
    startPackageTask(packageId, WidgetStore::Install, EVENT_PACKAGE_START_INSTALL,
                     "[WidgetStoreController][doInstall][package is processing]");
}

void WidgetStoreController::doUpdate(const QString& packageId)
{
    startPackageTask(packageId, WidgetStore::Update, EVENT_PACKAGE_START_UPDATE,
                     "[WidgetStoreController][doUpdate][package is processing]");
}

// Common path of doInstall and doUpdate, which differ only in the progress type, the start event
// and the log line. A key that already has a task is refused before anything is announced, so one
// task yields one start event.
void WidgetStoreController::startPackageTask(const QString& key, WidgetStore::ProgressType type, int eventId,
                                             const char* busyLine)
{
    if (key.isEmpty())
        return;
    if (m_cloudDelegate->currentProcessing(key)) {
        qCCritical(lcStore).noquote() << busyLine << key;
        return;
    }
    const std::shared_ptr<WidgetStore::ItemMajorData> record = m_cloudModel->getItem(key);
    emit eventDidDispatch(this, eventId, packageEvent(key, record->name));
    // Progress 0 must go out before the task is handed over, because the delegate can reject a key
    // or URL at once, and the 0 would then arrive after the cancellation.
    notifyOutsidePackageProgress(WidgetStore::getProgressParams(key, type, 0));
    m_cloudDelegate->packageDownloadTask(
        key, record->packageId, record->packageUrl,
        [this](const QJsonObject& progress) { notifyOutsidePackageProgress(progress); },
        [this](const QJsonObject& result) { notifyOutsidePackageDidDownload(result); }, type);
}

// The window receives the object unchanged, while the plug-in system gets a reduced copy in which
// "requester" has become "packageId".
void WidgetStoreController::notifyOutsidePackageProgress(const QJsonObject& progress)
{
    if (m_localManager)
        m_localManager->updatePackageProgress(
            {{QStringLiteral("packageId"), progress.value(QStringLiteral("requester"))},
             {QStringLiteral("progress"), progress.value(QStringLiteral("progress")).toInt()}});
    if (m_mainPage)
        m_mainPage->handleUpdateProgress(progress);
}

void WidgetStoreController::notifyOutsidePackageDidDownload(const QJsonObject& result)
{
    // An object without "success" carries no outcome, so it must not be taken for a failure, which
    // the test below would otherwise do.
    if (!result.contains(QStringLiteral("success")))
        return;
    const QString key = result.value(QStringLiteral("requester")).toString();
    if (result.value(QStringLiteral("success")).toBool()) {
        // The receiver finds its values by position, so the indexes are part of the event's
        // contract: name at 37, path at 39 and the whole result at 40. The other entries stay
        // invalid QVariants.
        QVariantList list(100);
        list[37] = m_cloudModel->getItem(key)->name;
        list[39] = result.value(QStringLiteral("path")).toString();
        list[40] = result;
        emit eventDidDispatch(this, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED, list);
        return;
    }
    // A failed download is reported as a cancellation. Whether it was an
    // update is asked of the plug-in system even when the record has no
    // version: an installed package then stays installed, and the page is
    // told so.
    notifyOutsidePackageUpdateCancelled(WidgetStore::getCancelParams(key, doingUpdate(key, false)));
}

// Without a plug-in system the answer is false. A user's cancel passes needsVersion as true, a
// failed download passes false. The version comparison is asked only for a package that is
// installed.
bool WidgetStoreController::doingUpdate(const QString& key, bool needsVersion)
{
    // The plug-in system answers what is installed; the controller's own
    // isPackageExisting only says whether the store lists the package.
    const QString version = m_cloudModel->getItem(key)->version;
    if (!m_localManager || (needsVersion && version.isEmpty()))
        return false;
    return m_localManager->isPackageExisting(key, nullptr) && m_localManager->isPackageNeedUpdate(key, version);
}

void WidgetStoreController::doCancel(const QString& packageId)
{
    if (packageId.isEmpty())
        return;
    // The task is stopped before the cancellation is reported, and the report goes out whether or
    // not a task was running for the key.
    m_cloudDelegate->cancelPackageDownload(packageId);
    notifyOutsidePackageUpdateCancelled(WidgetStore::getCancelParams(packageId, doingUpdate(packageId, true)));
}

void WidgetStoreController::doCancel(const QString& packageId, bool doingUpdate)
{
    if (packageId.isEmpty())
        return;
    m_cloudDelegate->cancelPackageDownload(packageId);
    // The parameter hides the method of the same name: the caller's own answer is passed on here,
    // and the plug-in system is not asked.
    notifyOutsidePackageUpdateCancelled(WidgetStore::getCancelParams(packageId, doingUpdate));
}

void WidgetStoreController::notifyOutsidePackageUpdateCancelled(const QJsonObject& cancel)
{
    if (m_localManager)
        m_localManager->updatePackageCancelled(cancel);
    if (m_mainPage)
        m_mainPage->handleCancelResult(cancel);
}

void WidgetStoreController::notifyStoreMainPagePackageDidRemoved(const QJsonObject& remove)
{
    if (m_mainPage)
        m_mainPage->handleRemoveResult(remove);
}

void WidgetStoreController::doUninstall(const QString& packageId, std::function<void(int)> completion)
{
    if (packageId.isEmpty())
        return;
    qCDebug(lcStore).noquote() << "Uninstall target: " << packageId;
    if (m_localManager) {
        // The callable is moved away, so it must not be used after this call; the return below
        // keeps the fallback from touching it.
        m_localManager->uninstallPackage(packageId, std::move(completion));
        return;
    }
    // Nothing can be removed; the caller still closes what it opened.
    qCWarning(lcStore).noquote() << "[WidgetStoreController][doUninstall][no plug-in system]" << packageId;
    // Calling an empty std::function throws, hence the test.
    if (completion)
        completion(500);
}

void WidgetStoreController::suspendCurrentPackageTask()
{
    m_cloudDelegate->suspendPackageTask();
}

// ---- profile files

void WidgetStoreController::doHotkeyProfileDownload(const QString& address)
{
    queueProfileDownload(m_hotkeyProfileDownloadDelayTimer, address, "doHotkeyProfileDownload");
}

void WidgetStoreController::doAudioProfileDownload(const QString& address)
{
    queueProfileDownload(m_audioProfileDownloadDelayTimer, address, "doAudioProfileDownload");
}

// One address at a time per timer. While A is pending, B is dropped with a log line and no event,
// whereas A again restarts the delay and shows the importing window event once more. The hotkey
// and audio timers are independent, so one of each can be pending together.
void WidgetStoreController::queueProfileDownload(QTimer& timer, const QString& address, const char* method)
{
    if (address.isEmpty())
        return;
    const QString tag = QStringLiteral("[WidgetStoreController][%1]").arg(QLatin1String(method));
    qCInfo(lcStore).noquote() << tag + QStringLiteral("[file]") << LogSafe::url(address);
    const QString pending = timer.property(kFilePath).toString();
    if (!pending.isEmpty() && pending != address) {
        qCInfo(lcStore).noquote() << tag + QStringLiteral("[Find previous file location, finish]") << pending;
        return;
    }
    timer.setProperty(kFilePath, address);
    timer.start();
    emit eventDidDispatch(this, EVENT_SHOW_PROFILE_IMPORTING_WINDOW, 0);
}

void WidgetStoreController::profileDownloadDue(QTimer& timer, const char* timerName, bool hotkey)
{
    // The address is read but not cleared: it stays as the busy mark while the download runs, and
    // only profileDownloadEnded removes it.
    const QString pending = timer.property(kFilePath).toString();
    qCInfo(lcStore).noquote() << QStringLiteral("[WidgetStoreController][%1][timeout]").arg(QLatin1String(timerName))
                              << pending;
    if (pending.isEmpty())
        return;
    if (hotkey)
        m_cloudDelegate->hotkeyProfileDownload(pending);
    else
        m_cloudDelegate->audioProfileDownload(pending);
}

void WidgetStoreController::notifyOutsideHotkeyProfileDidDownload(const QJsonObject& result)
{
    profileDownloadEnded(m_hotkeyProfileDownloadDelayTimer, result, "notifyOutsideHotkeyProfileDidDownload",
                         EVENT_HOTKEY_PROFILE_DOWNLOADED, RESULT_IMPORT_HOTKEY_PROFILE);
}

void WidgetStoreController::notifyOutsideAudioProfileDidDownload(const QJsonObject& result)
{
    profileDownloadEnded(m_audioProfileDownloadDelayTimer, result, "notifyOutsideAudioProfileDidDownload",
                         EVENT_DSP_PROFILE_DOWNLOADED, RESULT_IMPORT_DSP_PROFILE);
}

void WidgetStoreController::profileDownloadEnded(QTimer& timer, const QJsonObject& result, const char* method,
                                                 int okEvent, int failEvent)
{
    // Cleared before the events are emitted, so a receiver can queue the next profile from inside
    // its handler. Stopping the timer also drops a repeat of the same address that was still
    // waiting out its delay.
    timer.setProperty(kFilePath, QString());
    timer.stop();
    if (result.value(QStringLiteral("success")).toBool()) {
        emit eventDidDispatch(this, okEvent,
                              QJsonObject{{QStringLiteral("path"), result.value(QStringLiteral("path"))}});
        return;
    }
    qCWarning(lcStore).noquote() << QStringLiteral("[WidgetStoreController][%1][download not success]")
                                        .arg(QLatin1String(method));
    emit eventDidDispatch(this, failEvent, QJsonObject{{QStringLiteral("error"), QStringLiteral("download not success")}});
}

void WidgetStoreController::doHotkeyProfileFileRemove(const QString& path)
{
    // An empty path is ignored here, so the delegate is only asked to remove a file that was
    // named.
    if (!path.isEmpty())
        m_cloudDelegate->hotkeyProfileFileRemove(path);
}

void WidgetStoreController::doAudioProfileFileRemove(const QString& path)
{
    if (!path.isEmpty())
        m_cloudDelegate->audioProfileFileRemove(path);
}
