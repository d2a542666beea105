#pragma once
// The application object: the one QApplication of the process. It owns the
// long-lived controllers, is the hub of the application event bus
// (eventReceived: the device layer first, then the route table), carries the
// start-up, quit, restart and teardown sequences, routes the local commands
// that the command server forwards (remoteEventReceived) and drives the
// interactive lights and the single path to usage analytics.
//
// Single instance: the lock file "com.orvane.CorvalenApp.lock" in the
// temporary folder decides who is first. It is tried for 100 ms, taken over
// when the process that left it is gone, and held by the first instance for
// its whole life. The shared segment of `key` is only the mailbox through
// which a later instance passes its link: the first instance attaches to a
// segment a crashed run left behind, or creates it, and resets it to "0".
//
// Everything runs on the GUI thread. Delayed work goes through OrvClock with
// the application object as context, so it is dropped when the object goes.

#include "device/IDeviceDealerHub.h"
#include "device/KxAudioEffectInterface.h"
#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "remote/RemoteCommandServices.h"
#include "remote/RemoteHandlerTables.h"
#include "records/AudioMixerRecords.h"

#include <QtCore/QJsonObject>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

struct AccountInfo;
struct DeviceInfo;
class DeviceController;
class KxDeviceDealer;
class KxProfileController;
class KxVantorPluginSystem;
class ParserTaskCommand;
struct HubPluginObservers;
class MainWindow;
class QTimer;
class QWebSocket;
class RollbackKxSettings;
class ServiceInteractor;
class UiController;
class UiPopupFactory;
class WidgetTrayIcon;
class Zd77Dealer;

class MainController : public QApplication,
                       public IDeviceDealerHub,
                       public IRemoteHandlerHost,
                       public IRemoteCommandDispatcher
{
    Q_OBJECT

public:
    static constexpr const char* kSingleInstanceKey = "com.orvane.CorvalenApp";
    static constexpr const char* kLockFileName = "com.orvane.CorvalenApp.lock";
    static constexpr int kSegmentSize = 4096;
    static constexpr int kLockWaitMs = 100;
    static constexpr int kNotificationPollMs = 500;
    // Quit: the longest wait for the closing commands, and how often it looks.
    static constexpr int kQuitDeadlineMs = 3000;
    // Of it, how long the closing commands wait for the user's output the
    // program still holds (the longest hold is a few hundred ms).
    static constexpr int kHeldOutputWaitMs = 1000;
    static constexpr int kQuitPollMs = 10;
    // How long package programs told of the quit may take to end on their
    // own before the program's end ends them (real time: a test's time scale
    // leaves their own pace alone).
    static constexpr int kPackageLeaveMs = 500;
    static constexpr int kLaunchWaits = 6;

    // Which routed hub operation an id goes to, and with which sender.
    enum class RouteSender
    {
        None,        // the operation takes no sender
        Received,    // the sender the event arrived with
        Application, // the application object
    };
    using RouteHandler = std::function<void(QObject* sender, int eventId, const QVariant& data)>;

    MainController(int& argc, char** argv, QString key, bool launchedByLaunchd);
    ~MainController() override;

    // The program hands its neighbours over before init(); null members stay
    // missing (their steps are skipped, analytics dropped).
    void setNeighbours(const HubNeighbours& neighbours);
    const HubNeighbours& neighbours() const;
    // Registers the makers of the main window's pages, run right after the
    // window is made by initMainUi.
    void setMainWindowSetup(std::function<void(MainWindow&)> setup);
    // Registers the makers of the facade's dialogs, run right after the UI
    // facade is made by initMainUi.
    void setUiSetup(std::function<void(UiController&)> setup);

    // Start-up.
    void init();
    void initMainUi();
    void initCommonSettingProfile();
    void initLanguage();
    static QString getLanguageFile(int index);
    void initFont();
    // The translation files loaded by initLanguage (empty when none).
    QString translationFile() const;
    QString qtTranslationFile() const;
    void initOrvCloudEnvironment();
    QWidget* getWidgetById(int id);
    void collectGaSystemInfo();

    // True when another instance is already running.
    bool isRunning() const;
    // True while the mailbox poll timer runs (first instances only).
    bool isPollingNotifications() const;
    // Second instances only: writes "1", the text in UTF-8 and a zero byte
    // into the mailbox (a text that does not fit is cut at a character
    // boundary, the zero byte always written) and returns true; a first
    // instance writes nothing and returns false. Nothing is written over
    // another start's pending message or a quitting instance's marker.
    bool sendNotifycation(const QString& text);
    // The mailbox bytes of a text for a segment of `capacity` bytes.
    static QByteArray notificationBytes(const QString& text, qsizetype capacity);

    // A later start's hand-over to the running instance (second instances
    // only). The running instance takes the message, and this start ends
    // (Delivered); or it is quitting, which it says in the mailbox's marker
    // (found before the message is written, or as the answer to it), and
    // this start waits: it hands the message to an instance that took the
    // lock meanwhile (Delivered), or takes the lock itself and goes on as
    // the first instance (StartHere), or ends when nothing changes within
    // the bound, when the lock cannot be had, or when a process that is not
    // this program holds it (NotStarted). Which one is logged.
    enum class HandOver
    {
        Delivered,
        StartHere,
        NotStarted
    };
    HandOver handOverToRunningInstance(const QString& text);
    // How long a start waits for a quitting instance to end (or for any
    // other change: another start's message taken), how long for the
    // running instance to take its message (one that started while this
    // start waited gets the first bound: it may still be starting), and for
    // the whole hand-over. Real time: these bound another process's work.
    static constexpr int kQuittingInstanceWaitMs = 15000;
    static constexpr int kHandOverWaitMs = 5000;
    static constexpr int kHandOverLimitMs = 60000;
    // How long a process that is not this program is seen holding the lock
    // (with no mailbox) before a start ends on it.
    static constexpr int kForeignHolderMs = 200;

    // Start-up permissions: false when the application may not run (the
    // microphone refused). Dialogs shown before the main window exists come
    // from startupPopups(); without a maker a missing permission counts as
    // declined.
    bool macOSPrivacyCheck();
    UiPopupFactory& startupPopups();
    static constexpr int kPermissionRetryMs = 1000;
    static constexpr int kPermissionWaitMs = 60000;

    // System sleep and wake (handlers of the desktop session's notices).
    static constexpr int kWakeUpDelayMs = 12000;
    static constexpr int kProfileSwitchEntries = 100;
    static constexpr int kProfileSwitchIdEntry = 21;
    // The connected device's serial number; empty when none is known.
    QString getDeviceSN() const;

    // Restart: set by event 55. The program entry starts the executable again
    // (startRestartedInstance) after the application object is gone.
    bool restartRequested() const;
    static bool startRestartedInstance(const QString& program);

    // The route table: an id with a route goes to its operation (56 and 100
    // here; the later work of the hub adds its groups); an id without one goes
    // to the application, window, bootstrap and analytics handlers, which
    // ignore the ids they do not handle. An empty handler removes the route.
    void setRoute(int eventId, RouteSender sender, RouteHandler handler);
    bool hasRoute(int eventId) const;

    // Owned parts.
    DeviceController* deviceController() const;
    MainWindow* mainWindow() const;
    UiController* uiController() const;
    WidgetTrayIcon* trayIcon() const;
    // The shared plug-in system; empty until the first device connection.
    std::shared_ptr<KxVantorPluginSystem> pluginSystem() const;
    void setPluginSystem(std::shared_ptr<KxVantorPluginSystem> system);
    // The sender of service tasks to the plug-in libraries' services.
    ServiceInteractor* serviceInteractor() const;
    // The settings rollback carried out by the destructor.
    RollbackKxSettings* rollbackSettings() const;
    // The local command server (created by the connection flow); not owned
    // until handed over with owned = true.
    void setCommandServer(RemoteCommandController* server, bool owned);
    const RemoteRoutineTable& remoteRoutineTable() const;
    const RemoteHandlerMap& remoteHandlerMap() const;

    // Firmware and driver upgrade (MainControllerUpgrade.cpp). The hub's
    // record of the connected controller, refilled by the connection flow.
    DeviceInfo& deviceInfo();
    // True when a firmware update was started (event 801) or the driver
    // installed: the connection must not go on.
    bool isHardwareNeedUpgrade();
    // Event 801: stages the model's image from the resources in the data
    // folder and starts the update on the device layer.
    void burnFW();
    void showUpgradeFirmware();
    void showUpgradeFirmwareDone();
    void updateFwProgress(int percent);
    void showUpgradeDriver();
    void showNoInternetInfo();

    // The member account, the linked streaming accounts and the store
    // hand-offs (MainControllerAccount.cpp). Without a network probe the
    // login check counts the network as reachable. The check goes on once the
    // probes have answered (from the event loop; never a nested wait); a
    // newer check replaces one still waiting for them.
    void checkAccountLogin(bool force);
    void notifyClearCdnAccount();
    void notifyUpdateTwitchToken(const QMap<QString, QList<QString>>& tokens);
    void notifyUpdateYoutubeToken(const QString& category);
    void updateWidgetStoreToken();
    QString getProfileTitleFromProfileId(const QString& profileId);
    void updateKxDeviceWidgetsProfiles();
    void executeKxTutorial();
    bool isLoggedIn() const;
    // True while an account check waits for the network probes' answers
    // (the login, loading or no-internet page it shows comes after them).
    bool isCheckingAccount() const;

    // The command tables (filled by init).
    void installRemoteEventHandler();
    void initRCCRoutineTable();

    // IDeviceDealerHub
    QObject* context() override;
    void raiseEvent(int eventId, const QVariant& data) override;
    void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) override;
    void triggerTouchEffect(const QVariant& data) override;
    void runInteractiveLed() override;
    void updateAutoInstallingProgress() override;
    void InstallNextPackageOrHidePackageInstallWindow() override;
    void doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround() override;
    void doZd77PluginMutingWorkaround() override;
    void doZd77PluginMuteOutOfSyncWorkaround() override;

    // IRemoteHandlerHost
    AudioMixerData& audioMixerData() override;
    IProfileTaskRunner* profileTasks() override;
    RemoteCommandController* commandServer() override;
    CommonSettingController* settings() override;
    IDspProfiles* dspProfiles() override;
    IRemoteHandlerUi* ui() override;
    bool hasKnobInterface() override;
    bool hasLedInterface() override;
    KxDeviceType getDeviceType() override;
    bool setHeadphoneSource(int mix) override;
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node) override;
    bool startZd77PluginMutingWorkaround() override;
    void eventReceived(int eventId, const QVariant& value) override;
    AudioMixer::MicCoreData getMicEffectData(const QString& dspProfileId) override;
    QStringList recordingApps() override;
    void addRecordingApp(const QString& name) override;
    void removeRecordingApp(const QString& name) override;
    QStringList streamingApps() override;
    void addStreamingApp(const QString& name) override;
    void removeStreamingApp(const QString& name) override;
    QMap<QString, QStringList> twitchAccounts() override;
    QString getHotkeyProfileId() override;
    void notifyPackageSupportListChange(const QString& pluginId) override;
    QStringList supportCategories() override;
    void refreshUnsupportedWidgets(const QString& packageId) override;
    void showMultiActionEditor(const QString& id) override;
    void exitEventLoop(int code) override;
    void turnOffPanel() override;
    bool isAutoInstalling() override;
    // Appends a store package id to the automatic installation queue.
    void appendAutoInstallPackage(const QString& packageId);
    void setAutoInstalling(bool running) override;
    QStringList autoInstallQueue() override;
    void clearAutoInstallQueue() override;
    bool initPluginCategory() override;
    bool refreshWhenPackageInstalled() override;
    QMap<QString, QStringList> youtubeAccounts() override;
    IMultiActionSteps* multiActionSteps() override;
    ISoundController* soundController() override;
    ICloudAccountRequests* cloudAccount() override;
    ISystemInfoCollection* systemInfo() override;
    IWidgetStoreInstaller* widgetStore() override;

    // Device connection flow (MainControllerDevice.cpp).
    void openDeviceByThread(const QString& deviceId);
    void eventReceived_deviceConnectEvent(QObject* sender, int eventId, const QVariant& data);
    void initRemoteCommandController();
    void initKxProfile();
    void initDeviceInterface();
    void notifyPluginDeviceConnected();
    void notifyPluginDeviceDisconnected();
    void showDeviceLoading(bool show);
    void removeDeviceInterface();
    void updatePushFrame(const QByteArray& frame);
    bool isCurrentDeviceTypeZD44() const;
    AudioMixer::PluginAudioMixerNode getPluginAudioMixerNode(const QString& unused, int node);
    KxProfileController* profileController() const;
    // Set while the system sleeps: no panel frame is pushed.
    void setAsleep(bool asleep);
    bool isAsleep() const;
    // The deferred handlers connected to every new plug-in system.
    void setPluginObservers(const HubPluginObservers& observers);

    // Open results and the connection set-up (MainControllerConnect.cpp).
    static constexpr int kVolumeCheckIntervalMs = 1000;
    void singleDeviceConnectSucceeded(const QVariant& report);
    void singleDeviceConnectSucceeded(const QString& deviceId, const QString& deviceName);
    void multipleDevicesDetected(const QVariant& unused);
    void singleDeviceConnectFailed(QObject* sender, const QVariant& unused);
    void deviceListFound(const QVariant& list);
    void initZd77Profile();
    void initZd44Profile();
    // The headphone and line-out check timer of ZD77 connections (none
    // while no check runs).
    QTimer* volumeCheckTimer() const;

    // Microphone DSP profiles and effect data (MainControllerDsp.cpp).
    void initMicDspProfiles();
    void initMicDspProfileContent(const QString& id);
    void setupMicEffectData(const QString& id);
    void rccQueryDspProfiles();
    void notifyMicEffectPlugin();

    // Profile set-up (MainControllerProfiles.cpp).
    void initKxDeviceWidgetsProfiles();
    // The hot-key store's profiles; with `current`, the place of the recently
    // used one in them (-1 when it is not among them).
    QList<AudioMixer::WidgetsProfiles> queryWidgetsProfileList(IProfileTaskRunner& runner, int* current);
    void initWidgetsProfileContent(const QString& id);
    void setHotkeyProfileId(const QString& id);
    void initMixerProfiles();
    void initMixerProfileContent(const QString& id);
    QVariant getVantorSettingData() const;
    QJsonObject getObsWebsocketInfoJson() const;
    QJsonObject getSlobsWebsocketInfoJson() const;
    int getWidgetPage(const QString& profileId) const;

    // Plug-in task events 400-421 (MainControllerPluginTasks.cpp) and hot-key
    // profile events 550-557 (MainControllerProfileEvents.cpp); both act only
    // for the application object as sender.
    void eventReceived_pluginTask(QObject* sender, int eventId, const QVariant& data);
    void eventReceived_profileEvent_widget(QObject* sender, int eventId, const QVariant& data);
    // Mixer profile events 558-564 (MainControllerMixerEvents.cpp); only for
    // the application object as sender. 564 resets the profile it names.
    void eventReceived_profileEvent_mixer(QObject* sender, int eventId, const QVariant& data);
    void resetMixerProfile(const QString& id);
    // Microphone DSP profile events 351-354 and 565-570
    // (MainControllerDspEvents.cpp); the sender is not looked at.
    void eventReceived_profileEvent_dsp(QObject* sender, int eventId, const QVariant& data);
    // Microphone events 511-516 and microphone effect events 1051-1067
    // (MainControllerMic.cpp); both act only for the application object.
    void eventReceived_micChangeEvent(QObject* sender, int eventId, const QVariant& data);
    void eventReceived_audioEffectChangeEvent(QObject* sender, int eventId, const QVariant& data);
    // The microphone preamplifier's cut and boost for a gain step of an input.
    struct PgaGain
    {
        int cut = 0;
        int boost = 0;
    };
    static PgaGain pgaGainFor(AudioMixer::MicType input, int step);
    // The id of the plug-in last created, pasted or restored.
    QString rememberedPluginId() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);
    void profileTask(QObject* sender, int eventId, const QVariant& data);
    // A text another instance left in the mailbox.
    void notificationReceived(const QString& text);

public slots:
    void checkForNotifycation();
    void notifySystemSleep();
    void notifySystemWakeUp();
    void onSystemWakeUp();
    void eventReceived(QObject* sender, int eventId, const QVariant& data);
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override;
    void closeDevice();
    void quitAp();
    void rebootAp();
    void relaunch();
    void doSetupMixerDashboardColor() override;
    void execeptionHandler();
    void onDeviceArrived(const QString& deviceName, const QString& deviceId);
    void onDeviceLeft(const QString& deviceId);
    void showDeviceDisconnected();
    // Bound by the device layer to the device interface's upgrade signals.
    void onProgressChanged(int percent);
    void onUpgradeFailed(int code);
    void showUpgradeFirmwareFail();
    void showUpgradeFirmwareSwitchPower();
    // The headphone and line-out volume check (MainControllerResync.cpp):
    // a pass asks for both volumes, read off the main thread, and weighs
    // them when they come.
    void onCheckHeadphoneLineoutVolume();
    void weighOutputVolumes(const KxAudioEffectInterface::OutputVolumes& read);

public:
    void leaveVantor();
    // The quit has been asked and is under way: no new action starts.
    bool quitAsked() const;
    // Links of the URL scheme wait here while the first look for
    // controllers is under way (see holdLinkUntilFirstLook).
    bool holdsLinks() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initModelProfile(KxDeviceDealer* dealer, const std::function<void()>& beforeProfiles);
    // A link of the URL scheme opened (this start's own, one a later start
    // handed over, the desktop's) before the first look for controllers has
    // settled would find no controller yet: it is held (true), and handed
    // on once, in order, as a handed-over link (103) when the first look
    // settles. Held links go at the quit.
    bool holdLinkUntilFirstLook(const QString& link);
    // The first look settles once no listing and no open attempt runs (the
    // controller found is connected and set up, or none was found, or
    // several); at the latest kFirstLookBoundMs after it began.
    void beginFirstLook();
    void settleFirstLookWhenDone();
    void endFirstLook(const char* how);
    // Whether a quit was asked, or the controller left, while a connection
    // is being set up (the open controller closes): the set-up stops at its
    // next step, which this logs.
    bool setUpStopsForQuit() const;
    // The set-up of singleDeviceConnectSucceeded; and the connection given
    // up as a removal does (its controller left, or did not answer).
    void setUpConnection(const QString& deviceId, const QString& deviceName);
    void dropSetUpConnection();
    // The DSP facade lets go of the profile service (it is being replaced).
    void unbindMicDspProfiles();
    // Hands a re-sync's final dealer call to the GUI thread; logs `call`
    // when no ZD77 dealer is there by then.
    void queueZd77Resync(const char* call, std::function<void(Zd77Dealer&)> step);
    void constructSingleInstance(const QString& key);
    // Takes the single-instance lock in the user's own folder, waiting at
    // most waitMs: taken; held by another process; or not to be had at all
    // (the folder or the name is not this user's and cannot be made so: the
    // reason is kept for the log). Logged unless quiet.
    enum class InstanceLock
    {
        Taken,
        Held,
        Unusable
    };
    InstanceLock takeInstanceLock(int waitMs, bool quiet = false);
    // First instance: the mailbox and its poll timer.
    void openMailbox();
    // The mailbox says, until this instance ends, that it quits; a message
    // pending then is answered so.
    void announceQuitting();
    // A later start that took the lock: the first instance from now on.
    void becomeFirstInstance();
    // Ends the volume check (its timer) until the next connection makes one.
    void stopVolumeCheck();
    void launchWaits();
    void dispatchApplicationEvent(QObject* sender, int eventId, const QVariant& data);
    // Once the quit is asked, the events that would start something (the
    // controller's presses, turns and gestures, a link handed over to open)
    // are dropped here; a release of a press made before goes on. Also
    // keeps the held keys and cells.
    bool refusedWhileLeaving(int eventId, const QVariant& data);
    void rebootNow();
    void installRoutes();
    void installDeviceRoutes();
    void installHandlerRoutes();
    ParserTaskCommand& resultParser();
    void installAccountRoutes();
    void installSettingsRoutes();
    void installMemberRoutes();
    void sendFeedback(const QVariant& data);
    void updateAccountList(QList<AccountInfo> list);
    // The new linked-account maps to the plug-in libraries, after a new
    // account list: the renewal the Twitch library asked for hands on only
    // the renewed accounts (and those whose tokens changed) while the list
    // adds or removes nothing; any other list is handed on whole (cleared,
    // then every account). The maps as they were handed on before are given.
    void handOnLinkedAccounts(const QMap<QString, QList<QString>>& twitchBefore,
                              const QMap<QString, QList<QString>>& youtubeBefore);
    // The login check once the network answered.
    void checkAccountLoginOnline(bool force);
    // Runs a handler that writes the keychain; events delivered meanwhile run
    // after it, in order.
    void runCredentialWrite(const std::function<void()>& handler);
    void runRollback();
    void raiseProfileSwitch(const QString& profileId);
    void sendSerialUsageEvent(const QString& name);
    int waitForMicrophone(bool untilGranted);
    int showPrivacyDialog(int style);

    struct Impl;
    std::unique_ptr<Impl> d;
};
