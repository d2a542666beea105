#pragma once
// Coordinates the widget store: keeps the package list fresh (a refresh
// timer: 24 h after a success, 5, 10 ... 60 minutes after failures), fills
// the item model from each list with what the plug-in system says is
// installed, outdated or removable, starts package downloads and profile
// downloads on the cloud delegate, and turns their results into hub events
// (83, 349/350, 353/354, 2001, 2052, 2053, 2055, 2060), reports to the
// plug-in system (tasks 202-204) and reports to the store window.
// Every timer and delay goes through OrvClock. GUI thread only.

#include "records/IHubNeighbours.h"

#include "cloud/store/IWidgetStoreWindow.h"
#include "cloud/store/WidgetStoreSourceModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QTimer>

#include <memory>

class KxVantorPluginSystem;
class WidgetStoreCloudServiceDelegate;

class WidgetStoreController : public QObject, public IWidgetStoreInstaller
{
    Q_OBJECT
public:
    static constexpr int kListRefreshMs = 86400000;
    static constexpr int kListRetryStepMs = 300000;
    static constexpr int kListRetryStepsMax = 12;
    static constexpr int kProfileDelayMs = 100;
    static constexpr int kUpdateListDelayMs = 3000;
    static constexpr int kFirstListEventDelayMs = 2000;
    // The package the store never lists.
    static constexpr const char* kHiddenPackage = "a13e6ca4-1132-40fa-b83f-15b53bab9527";

    explicit WidgetStoreController(QObject* parent = nullptr);
    ~WidgetStoreController() override;

    // The store window (null: the window's steps are skipped).
    void setWindow(IWidgetStoreWindow* window);

    // ---- IWidgetStoreInstaller
    QObject* eventSource() override { return this; }
    void setLanguage(int index) override;
    void setBearerAccessToken(const QString& token) override;
    void doFirstQueryList() override;
    void doInstall(const QString& packageId) override;
    void doInstallTriggerFromWeb(const QString& packageId) override;
    void doUpdate(const QString& packageId) override;
    void doCancel(const QString& packageId) override;
    void doCancel(const QString& packageId, bool doingUpdate) override;
    void doUninstall(const QString& packageId, std::function<void(int)> completion) override;
    void doHotkeyProfileDownload(const QString& address) override;
    void doAudioProfileDownload(const QString& address) override;
    void doHotkeyProfileFileRemove(const QString& path) override;
    void doAudioProfileFileRemove(const QString& path) override;
    void suspendCurrentPackageTask() override;
    bool isPackageExisting(const QString& packageId) override;
    QString getPackageDisplayName(const QString& packageId) override;
    void setGaSetting(bool enabled) override;
    void setLocalManager(KxVantorPluginSystem* manager) override;
    bool notShowInstallHint() override;
    void installHintSetting(bool dontAsk) override;
    bool notShowRemoveHint() override;
    void removeHintSetting(bool dontAsk) override;
    QTime getLastUninstallTime() override { return m_lastUninstallTime; }
    void recordLastUninstallTime() override { m_lastUninstallTime = QTime::currentTime(); }

    // ---- the rest
    void doForceQueryList();
    KxVantorPluginSystem* getLocalManager() const;
    QString language() const { return m_language; }
    std::shared_ptr<WidgetStoreSourceModel> cloudModel() const { return m_cloudModel; }
    void notifyStoreMainPagePackageDidRemoved(const QJsonObject& remove);
    void recordLastInstallTime() { m_lastInstallTime = QTime::currentTime(); }
    void recordLastUpdateTime() { m_lastUpdateTime = QTime::currentTime(); }
    void recordLastOpenStoreTime() { m_lastOpenStoreTime = QTime::currentTime(); }
    QTime getLastInstallTime() const { return m_lastInstallTime; }
    QTime getLastUpdateTime() const { return m_lastUpdateTime; }
    QTime getLastOpenStoreTime() const { return m_lastOpenStoreTime; }
    void buildCloudModel(const QList<WidgetStore::ItemMajorData>& list);
    void updatePackageListRefreshTimer(bool success);
    // The refresh interval as set (before time scaling) and the failure count.
    int packageListRefreshIntervalMs() const { return m_refreshIntervalMs; }
    int packageListRetryTimes() const;
    bool isPackageListRefreshActive() const { return m_packageListRefreshTimer.isActive(); }

    // Results of the cloud delegate.
    void notifyOutsidePackageListDidDownload(const QJsonObject& result);
    void notifyOutsideHotkeyProfileDidDownload(const QJsonObject& result);
    void notifyOutsideAudioProfileDidDownload(const QJsonObject& result);
    void notifyOutsidePackageProgress(const QJsonObject& progress);
    void notifyOutsidePackageDidDownload(const QJsonObject& result);
    void notifyOutsidePackageUpdateCancelled(const QJsonObject& cancel);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void startPackageTask(const QString& key, WidgetStore::ProgressType type, int eventId, const char* busyLine);
    // Whether a cancelled or failed download of the key was an update of an
    // installed package, as the plug-in system sees it; `needsVersion`: a
    // record without a cloud version counts as no update.
    bool doingUpdate(const QString& key, bool needsVersion);
    void queueProfileDownload(QTimer& timer, const QString& address, const char* method);
    void profileDownloadDue(QTimer& timer, const char* timerName, bool hotkey);
    void profileDownloadEnded(QTimer& timer, const QJsonObject& result, const char* method, int okEvent,
                              int failEvent);
    void startRefreshTimer();

    WidgetStoreCloudServiceDelegate* m_cloudDelegate = nullptr;
    QPointer<KxVantorPluginSystem> m_localManager;
    std::shared_ptr<WidgetStoreSourceModel> m_cloudModel;
    QString m_language;
    IWidgetStoreWindow* m_mainPage = nullptr;
    QSet<QString> m_skipPlatformIds;
    QTimer m_packageListRefreshTimer;
    QTimer m_hotkeyProfileDownloadDelayTimer;
    QTimer m_audioProfileDownloadDelayTimer;
    int m_refreshIntervalMs = kListRefreshMs;
    bool m_listLoaded = false;
    QTime m_lastInstallTime;
    QTime m_lastUninstallTime;
    QTime m_lastUpdateTime;
    QTime m_lastOpenStoreTime;
};
