#pragma once
// What the local-command handlers need of the application object: its mixer
// record, its services (each may be missing), the device operations they use,
// a few hub operations and the state the handlers change. The application
// object and hub dispatch work implements it; tests use a fake that forwards
// device operations to a real device controller and records the rest.
//
// Everything is called on the GUI thread.

#include "records/AudioMixerData.h"
#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class CommonSettingController;
class ICloudAccountRequests;
class IDspProfiles;
class IMultiActionSteps;
class IProfileTaskRunner;
class IRemoteHandlerUi;
class ISoundController;
class ISystemInfoCollection;
class IWidgetStoreInstaller;
class QObject;
class RemoteCommandController;

class IRemoteHandlerHost
{
public:
    virtual ~IRemoteHandlerHost() = default;

    // The application object: context of deferred steps, which never run
    // after it is gone.
    virtual QObject* context() = 0;

    // The application's mixer state, changed in place.
    virtual AudioMixerData& audioMixerData() = 0;

    // Services. Null until they exist: the profile tasks and the command
    // server from the first device connection on; the UI facade, settings
    // and DSP profiles may be missing in a headless run.
    virtual IProfileTaskRunner* profileTasks() = 0;
    virtual RemoteCommandController* commandServer() = 0;
    virtual CommonSettingController* settings() = 0;
    virtual IDspProfiles* dspProfiles() = 0;
    virtual IRemoteHandlerUi* ui() = 0;

    // Device operations of the device controller.
    virtual bool hasKnobInterface() = 0;
    virtual bool hasLedInterface() = 0;
    // DEVICE_NONE without a device interface.
    virtual KxDeviceType getDeviceType() = 0;
    // Headphone source mix 0 or 1; false without a knob interface.
    virtual bool setHeadphoneSource(int mix) = 0;
    // Applies the monitor flags of the node's channels; -1 without a knob
    // interface, else the device's result.
    virtual int enableMonitor(const AudioMixer::PluginAudioMixerNode& node) = 0;
    // When the current dealer is the ZD77 dealer, starts its plug-in muting
    // workaround on audioMixerData() (re-applies the mute state after a
    // delay) and returns true; false otherwise.
    virtual bool startZd77PluginMutingWorkaround() = 0;

    // Hub operations.
    // Handles a bus event at once, with the application object as sender
    // (the device controller offers it to the current dealer first).
    virtual void eventReceived(int eventId, const QVariant& value) = 0;
    // The microphone effects of a DSP profile; also applies them to the
    // device and reports them to usage analytics before returning.
    virtual AudioMixer::MicCoreData getMicEffectData(const QString& dspProfileId) = 0;
    // Lights the interactive stream and record LEDs from the two lists below.
    virtual void runInteractiveLed() = 0;

    // Names of the applications that reported a running recording or stream.
    // The host keeps each name once: adding a present name and removing an
    // absent one change nothing.
    virtual QStringList recordingApps() = 0;
    virtual void addRecordingApp(const QString& name) = 0;
    virtual void removeRecordingApp(const QString& name) = 0;
    virtual QStringList streamingApps() = 0;
    virtual void addStreamingApp(const QString& name) = 0;
    virtual void removeStreamingApp(const QString& name) = 0;

    // The linked Twitch accounts: user name -> [account id, token, refresh
    // token, broadcaster id, broadcaster name] (a shorter list leaves the
    // missing fields empty).
    virtual QMap<QString, QStringList> twitchAccounts() = 0;

    // --- What the deferred handlers, routines, observers and the package
    // import completion reach. ---

    // The id of the current hot-key profile (its stored page is the page
    // indicator's number).
    virtual QString getHotkeyProfileId() = 0;
    // Pushes the package support list for pluginId at once on
    // "remote.subject.package.categories" (every supported category id; an
    // empty pluginId is passed on as it is).
    virtual void notifyPackageSupportListChange(const QString& pluginId) = 0;
    // The category ids that may run as multi-action steps (the plug-in
    // system's support list; empty without one).
    virtual QStringList supportCategories() = 0;
    // Creates again the actions of the current hot-key profile that belong to
    // the package, now that it is installed.
    virtual void refreshUnsupportedWidgets(const QString& packageId) = 0;
    // Shows the multi-action editor for the multi-action instance id; without
    // a delegate for it, logs the warning lines and shows nothing.
    virtual void showMultiActionEditor(const QString& id) = 0;
    // Sends one usage event through the analytics collector (dropped when
    // there is none).
    virtual void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) = 0;
    // Raises a bus event with the application object as sender (its
    // eventDidDispatch); the hub receives it on its own event slot.
    virtual void raiseEvent(int eventId, const QVariant& value) = 0;
    // The device controller's closeDevice(); nothing without one.
    virtual void closeDevice() = 0;
    // Ends the application's event loop with the exit code.
    virtual void exitEventLoop(int code) = 0;
    // Turns the touch panel off; nothing without a device controller.
    virtual void turnOffPanel() = 0;

    // The automatic package installation: its flag and its queue of store
    // package ids (the first one is being installed).
    virtual bool isAutoInstalling() = 0;
    virtual void setAutoInstalling(bool running) = 0;
    virtual QStringList autoInstallQueue() = 0;
    virtual void clearAutoInstallQueue() = 0;
    // While running with a non-empty queue: takes the first id off the queue
    // and advances the progress of the install window.
    virtual void updateAutoInstallingProgress() = 0;

    // The current model's dealer: rebuilds its plug-in category list, or
    // refreshes after a package was installed. False when there is no dealer
    // for the current model (nothing is done).
    virtual bool initPluginCategory() = 0;
    virtual bool refreshWhenPackageInstalled() = 0;

    // The linked YouTube accounts: user name -> [account id, member access
    // token] (a shorter list leaves the missing fields empty).
    virtual QMap<QString, QStringList> youtubeAccounts() = 0;

    // Later neighbours, each null until it exists: the multi-action
    // sequencer, the sound board's player, the member account's requests, the
    // system information and diagnostics collectors, the widget store (whose
    // eventSource() is the store controller that asks for imports).
    virtual IMultiActionSteps* multiActionSteps() = 0;
    virtual ISoundController* soundController() = 0;
    virtual ICloudAccountRequests* cloudAccount() = 0;
    virtual ISystemInfoCollection* systemInfo() = 0;
    virtual IWidgetStoreInstaller* widgetStore() = 0;
};
