#pragma once
// What the application object needs of the controllers that the cloud,
// diagnostics, widget-store, multi-action and analytics work build: one small
// interface each. The application object does not own them; the program hands
// them over before MainController::init() (HubNeighbours). A missing one (null)
// makes the steps that need it skip; analytics events are then dropped. Tests
// hand over recording ones.
//
// The deferred handlers, routines and observers work of the hub grows these
// interfaces by the operations its handlers call; the cloud account,
// diagnostics and analytics work, the widget store and the multi-action
// sequencer implement them.
//
// Everything is called on the GUI thread.

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include <functional>

class CommonSettingController;
class KxVantorPluginSystem;
class QObject;
struct AccessTokenInfo;

// The analytics collector: queues usage events and decides when and whether
// they are sent. Never given a secret.
class IAnalyticsSender
{
public:
    virtual ~IAnalyticsSender() = default;
    virtual void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) = 0;
    // The user's analytics consent.
    virtual void setUserGa(bool enabled) = 0;
    // The analytics client id (the connected controller's serial number) and
    // the target property (0 official, 1 test).
    virtual void setClientId(const QString& clientId) = 0;
    virtual void setGATarget(int target) = 0;
    virtual void setCommonSettingController(CommonSettingController* settings) = 0;
    // The mode name and the colour text of a stored LED setting (JSON text).
    virtual QString parserLedMode(const QString& ledSetting) = 0;
    virtual QString parserLedColor(const QString& ledSetting) = 0;
};

// The feedback uploader; its results come back as bus events (343).
class IFeedbackAgent
{
public:
    virtual ~IFeedbackAgent() = default;
    // The object whose eventDidDispatch(QObject*, int, const QVariant&) reaches the hub.
    virtual QObject* eventSource() = 0;
    virtual bool isNetworkOnline() = 0;
    // The report's fields: the form's "email", "reporterName", "productName",
    // "suggestion", "issueType", then "deviceName", "serialNumber", "appName",
    // "appVersion", "driverVersion", "firmwareVersion", "appLanguage", "os",
    // "modelId", "cpu", "memory", "gpu". Never a secret.
    virtual void setFeedbackRecord(const QMap<QString, QString>& record) = 0;
    // Uploads the feedback record and, with withSystemInfo, the folder as an archive.
    virtual void sendData(bool withSystemInfo, const QString& folder) = 0;
};

// Reachability probes of two web addresses: a public site and the cloud.
// Each call answers once, later (never inside the call), on the GUI thread:
// `done` gets true when the address answered with status 200. No answer comes
// after `context` was destroyed, nor after the probe itself was.
class INetworkProbe
{
public:
    virtual ~INetworkProbe() = default;
    virtual void checkNetworkOnlineGoogle(QObject* context, std::function<void(bool online)> done) = 0;
    virtual void checkNetworkOnlineOrvane(QObject* context, std::function<void(bool online)> done) = 0;
};

// The member account's asynchronous requests; results arrive as bus events
// 370 to 386.
class ICloudAccountRequests
{
public:
    virtual ~ICloudAccountRequests() = default;
    virtual QObject* eventSource() = 0;
    // Hands the stored login to the account's requests before a refresh.
    virtual void initAccessTokenInfo(const AccessTokenInfo& info) = 0;
    virtual void doRefreshToken(bool silent) = 0;
    virtual void doRequestCdnList() = 0;
    virtual void doGetTwitchBroadCaster(const QString& accountId, const QString& userName) = 0;
    virtual void doLogout() = 0;
    virtual void doRequestProfile() = 0;
    virtual void doRemoveAccount(const QString& accountId) = 0;
    virtual void doRequestIdTwitchInvalid() = 0;
    virtual void doRequestIdYoutubeInvalid() = 0;
    virtual void doOrvaneLogin(const QString& email, const QString& password) = 0;
    virtual void doRequestId(const QVariant& provider, bool relogin) = 0;
};

// The system description, the diagnostics collector and the installed-software
// scanner.
class ISystemInfoCollection
{
public:
    virtual ~ISystemInfoCollection() = default;
    // Gathers the description of the system (operating system, model,
    // processor, memory, graphics) that the system analytics events carry.
    virtual void collectSystemInfo() = 0;
    // True from the start of a description until its done notice.
    virtual bool isSystemInfoRunning() = 0;
    // Called after each description has been read (also an empty one).
    virtual void setSystemInfoDone(std::function<void()> done) = 0;
    virtual QString getOS() = 0;
    virtual QString getModelId() = 0;
    virtual QString getCpuInfo() = 0;
    virtual QString getMemoryInfo() = 0;
    virtual QString getGpuInfo() = 0;

    // Diagnostics: copied into the destination folder.
    virtual void setDestinationFolder(const QString& folder) = 0;
    virtual QString getDestinationFolder() = 0;
    virtual void copyUsbFileToDestFolder() = 0;
    virtual void collectLatestAppLog(int count) = 0;
    virtual void collectProfiles() = 0;
    virtual void collectCommonSetting() = 0;

    // The diagnostics collector: logs, crash logs, profiles, settings and
    // device reports.
    virtual void collectAll() = 0;
    // The name of the system analytics event ("SystemInfo") and the values it
    // carries, read from the last collection.
    virtual QString getGaEventName() = 0;
    virtual QMap<QString, QString> getGaSystemInfo() = 0;

    // The software scanner calls completion with the scan text when it ends.
    virtual void setScanCompletion(std::function<void(const QString& scan)> completion) = 0;
    virtual void startSoftwareScan() = 0;
};

// The widget store's installation side; progress and results come back as
// bus events 2052 to 2059, 349/350 and 353/354.
class IWidgetStoreInstaller
{
public:
    virtual ~IWidgetStoreInstaller() = default;
    virtual QObject* eventSource() = 0;
    virtual void setLanguage(int index) = 0;
    virtual void setBearerAccessToken(const QString& token) = 0;
    virtual void doFirstQueryList() = 0;
    virtual void doInstall(const QString& packageId) = 0;
    virtual void doInstallTriggerFromWeb(const QString& packageId) = 0;
    virtual void doUpdate(const QString& packageId) = 0;
    virtual void doCancel(const QString& packageId, bool doingUpdate) = 0;
    // The same, working out itself whether the package was being updated.
    virtual void doCancel(const QString& packageId) = 0;
    virtual void doUninstall(const QString& packageId, std::function<void(int)> completion) = 0;
    virtual void doHotkeyProfileDownload(const QString& id) = 0;
    virtual void doAudioProfileDownload(const QString& id) = 0;
    virtual void doHotkeyProfileFileRemove(const QString& path) = 0;
    virtual void doAudioProfileFileRemove(const QString& path) = 0;
    virtual void suspendCurrentPackageTask() = 0;
    virtual bool isPackageExisting(const QString& packageId) = 0;
    virtual QString getPackageDisplayName(const QString& packageId) = 0;
    virtual void setGaSetting(bool enabled) = 0;
    // The plug-in system whose local packages the store lists, or null while
    // the hub replaces it.
    virtual void setLocalManager(KxVantorPluginSystem* manager) = 0;

    // The store's confirmation choices ("do not ask again" for installing and
    // removing) and the time of day of the last uninstall request it recorded
    // (invalid before the first).
    virtual bool notShowInstallHint() = 0;
    virtual void installHintSetting(bool dontAsk) = 0;
    virtual bool notShowRemoveHint() = 0;
    virtual void removeHintSetting(bool dontAsk) = 0;
    virtual QTime getLastUninstallTime() = 0;
    virtual void recordLastUninstallTime() = 0;
};

// The multi-action sequencer's operations the command routines call.
class IMultiActionSteps
{
public:
    virtual ~IMultiActionSteps() = default;
    virtual QObject* eventSource() = 0;
    // Creates a step's action instance from "pluginId", "actionId", "title",
    // "category", "index", "layout", "payload" and inserts it.
    virtual void insertAction(const QVariant& params) = 0;
    virtual void deleteAction(const QVariant& params) = 0;
    virtual void reIndexActions(const QVariant& params) = 0;
    virtual void queryProertyView(const QVariant& params) = 0;
    virtual void executeAction(const QVariant& params) = 0;
};

// The neighbours the program hands to the application object before init().
struct HubNeighbours
{
    IAnalyticsSender* analytics = nullptr;
    IFeedbackAgent* feedback = nullptr;
    INetworkProbe* networkProbe = nullptr;
    ICloudAccountRequests* cloudAccount = nullptr;
    ISystemInfoCollection* systemInfo = nullptr;
    IWidgetStoreInstaller* widgetStore = nullptr;
    IMultiActionSteps* multiAction = nullptr;
};
