#pragma once
// The application object's state, shared by its source files.

#include "hub/MainController.h"
#include "hub/MainControllerDeviceState.h"
#include "hub/MainControllerHandlerState.h"

#include "OrvProcessLock.h"
#include "base/DeviceInfo.h"
#include "base/InstanceMailboxSegment.h"
#include "device/DeviceController.h"
#include "plugins/services/ServiceInteractor.h"
#include "remotehandlers/CommandRoutines.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/HubObservers.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "records/AudioMixerData.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/IHubNeighbours.h"
#include "remote/RemoteHandlerTables.h"
#include "ui/UiPopupFactory.h"

#include "CloudAccountRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTranslator>

#include <functional>
#include <memory>

class KxSoundController;
class QTimer;

struct MainController::Impl
{
    Impl();
    ~Impl();

    struct Route
    {
        RouteSender sender = RouteSender::None;
        RouteHandler handler;
    };

    std::unique_ptr<RollbackKxSettings> rollback;
    // Guards the close and remove sequence of the device connection flow.
    QMutex deviceCloseLock;
    bool otherInstance = false;
    InstanceMailboxSegment segment;
    // The single-instance lock (a kernel lock on a file: nothing is synced).
    std::unique_ptr<OrvProcessLock> lock;
    // Its file, and why it could not be had when it was not to be had.
    QString lockPath;
    QString lockProblem;
    QTimer* pollTimer = nullptr; // child of the application object
    MainWindow* mainWindow = nullptr;
    QPointer<UiController> ui;
    CommonSettingController* settings = nullptr;
    RemoteCommandController* commandServer = nullptr;
    bool ownsCommandServer = false;
    // Holds plain references to the plug-in system and the command server.
    std::unique_ptr<ServiceInteractor> serviceInteractor;
    std::unique_ptr<HubObservers> observers;
    // The command handlers behind the handler map; they outlive it.
    std::unique_ptr<RemoteTokenPublisher> tokenPublisher;
    std::unique_ptr<MixerCommandHandlers> mixerHandlers;
    std::unique_ptr<ProfileCommandHandlers> profileHandlers;
    std::unique_ptr<DeferredCommandHandlers> deferredHandlers;
    std::unique_ptr<CommandRoutines> commandRoutines;
    RemoteRoutineTable routines;
    RemoteHandlerMap handlers;
    std::shared_ptr<KxVantorPluginSystem> pluginSystem;
    // The DSP profile facade (made by the first DSP profile set-up) and the
    // profile service it is bound to.
    std::unique_ptr<EasyDspProfileHelper> dsp;
    QPointer<KxProfileController> dspBinding;
    AudioMixerData mixer;
    QStringList recordingApps;
    QStringList streamingApps;
    // The automatic package installation: its flag and its queue of store
    // package ids, filled by the hub's auto-install events.
    bool autoInstalling = false;
    QStringList autoInstallQueue;
    QTranslator translator;
    QTranslator qtTranslator;
    bool asleep = false;
    int cloudType = 0;
    bool gaTest = false;
    std::unique_ptr<DeviceController> device;
    QString serialNumber;
    // The connected controller's versions; the touch-update flag set by the
    // upgrade decision is consumed by the firmware burn.
    DeviceInfo deviceInfo;
    WidgetTrayIcon* tray = nullptr;
    bool loggedIn = true;
    qint64 lastLoginCheck = -1;
    // The account check waiting for the network probes (0: none); a newer
    // check takes the next number.
    quint64 accountCheck = 0;

    bool launchedByLaunchd = false;
    bool restartRequested = false;
    // The quit sequence has begun: a second request (the main window's close
    // event that the sequence itself causes) finds it under way.
    bool leaving = false;
    // The controller's keys and cells whose press reached the program and
    // whose release has not yet: once the quit is asked only their releases
    // still go on, so that what a press started (a repetition, a held
    // state) ends.
    QSet<QString> heldInputs;
    HubNeighbours neighbours;
    // The one sound control, lent to each plug-in system; made before any of
    // them and destroyed last.
    std::unique_ptr<KxSoundController> sound;
    std::function<void(MainWindow&)> windowSetup;
    std::function<void(UiController&)> uiSetup;
    QHash<int, Route> routes;

    // The dialogs before the main window.
    std::unique_ptr<UiPopupFactory> startupPopups;
    HubDeviceFlow flow;
    HubHandlerState handlerState;

    // The member account (MainControllerAccount.cpp): the linked accounts'
    // token maps by user name, Twitch [account id, token, refresh token,
    // broadcaster id(, broadcaster name)] and YouTube [account id, member
    // access token]; the list last shown; the account-added flag; the login
    // timing in seconds since the epoch (the start of the latest account check
    // until the first login of the run completes).
    QMap<QString, QStringList> twitchTokens;
    QMap<QString, QStringList> youtubeTokens;
    QList<AccountInfo> accountList;
    bool accountAdded = false;
    qint64 startTime = QDateTime::currentSecsSinceEpoch();
    qint64 loginTime = -1;
    // The login under way is a stored one the account check is confirming.
    bool autoLogin = false;
    // Events that arrive while a handler writes the keychain (its bounded
    // wait runs a nested event loop) wait here, in order, until it returns.
    struct PendingEvent
    {
        QPointer<QObject> sender;
        int eventId = 0;
        QVariant data;
    };
    int credentialWriteDepth = 0;
    QList<PendingEvent> pendingEvents;
};
