// What the dealers and the command handlers reach of the application object:
// the interactive lights, the single path to analytics, the device
// operations, the recording and streaming lists. Operations that the
// connection, account and profile work of the hub build answer a neutral
// value and log a warning until then.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"
#include "plugins/sound/KxSoundController.h"

#include "profiles/profileservices/KxProfileController.h"

#include "device/DeviceController.h"
#include "device/KxLedInterface.h"
#include "device/LedSetting.h"
#include "device/Zd77Dealer.h"
#include "settings/CommonSettingController.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

namespace {

// Appends `name` when absent; the list keeps each name once.
void addOnce(QStringList& list, const QString& name)
{
    // The comparison is case-sensitive: "Rec" and "rec" are kept as two entries.
    if (!list.contains(name))
        list.append(name);
}

} // namespace

void MainController::updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params)
{
    // Without an analytics sender the event is dropped silently, so callers need no check of their
    // own unless they use the sender directly.
    if (IAnalyticsSender* analytics = d->neighbours.analytics)
        analytics->updateGoogleAnalytics(name, params);
}

// Chooses one stored light setting from the interactive switch and the two app lists, puts it on
// the device, then reports the choices to analytics. It reads the lists as they are now; the add
// and remove methods below do not call it, so a changed list shows in the lights only at the next
// run.
void MainController::runInteractiveLed()
{
    CommonSettingController* store = CommonSettingController::getInstance();
    const QString result = GaParam::Result;

    const bool interactive = store->getEnableInteractive();
    updateGoogleAnalytics(GaEvent::InteractiveEffects,
                          {{result, interactive ? QStringLiteral("On") : QStringLiteral("Off")}});

    const bool streamFirst = store->getStreamFirst();
    const bool recording = !d->recordingApps.isEmpty();
    const bool streaming = !d->streamingApps.isEmpty();

    // Stays in force when interactive lights are off or no app is recording or streaming.
    CommonSettingController::LED_SETTING_ID id = CommonSettingController::LED_AURA;
    // The priority counts only when both lists are filled: with one app in each and streamFirst
    // false, the record setting wins. With only a streaming app, the stream setting is used even
    // then.
    if (interactive && recording && streaming)
        id = streamFirst ? CommonSettingController::LED_STREAM : CommonSettingController::LED_RECORD;
    else if (interactive && recording)
        id = CommonSettingController::LED_RECORD;
    else if (interactive && streaming)
        id = CommonSettingController::LED_STREAM;

    LedSetting setting(LedSetting::SECTION_AROUND);
    setting.fromString(store->getLedSetting(id));
    const KxLedsGroupSetting group(setting);
    d->device->setLeds(group, true);

    updateGoogleAnalytics(GaEvent::InteractivePrioirty,
                          {{result, streamFirst ? QStringLiteral("Stream") : QStringLiteral("Record")}});

    // Both settings are reported, whichever of them was just applied.
    const QString streamText = store->getLedSetting(CommonSettingController::LED_STREAM);
    const QString recordText = store->getLedSetting(CommonSettingController::LED_RECORD);
    IAnalyticsSender* analytics = d->neighbours.analytics;
    // The sender itself parses the texts below, so it must exist before the arguments are built;
    // the check inside updateGoogleAnalytics would come too late.
    if (!analytics)
        return;
    updateGoogleAnalytics(GaEvent::InteractiveStreamLightMode,
                          {{result, analytics->parserLedMode(streamText)}});
    updateGoogleAnalytics(GaEvent::InteractiveStreamLightColor,
                          {{result, analytics->parserLedColor(streamText)}});
    updateGoogleAnalytics(GaEvent::InteractiveRecordLightMode,
                          {{result, analytics->parserLedMode(recordText)}});
    updateGoogleAnalytics(GaEvent::InteractiveRecordLightColor,
                          {{result, analytics->parserLedColor(recordText)}});
}

QStringList MainController::recordingApps()
{
    // The caller gets its own copy; changing it does not change the state here.
    return d->recordingApps;
}

void MainController::addRecordingApp(const QString& name)
{
    addOnce(d->recordingApps, name);
}

void MainController::removeRecordingApp(const QString& name)
{
    // Removing a name that is not in the list does nothing.
    d->recordingApps.removeAll(name);
}

QStringList MainController::streamingApps()
{
    return d->streamingApps;
}

void MainController::addStreamingApp(const QString& name)
{
    addOnce(d->streamingApps, name);
}

void MainController::removeStreamingApp(const QString& name)
{
    d->streamingApps.removeAll(name);
}

AudioMixerData& MainController::audioMixerData()
{
    // A reference to the live mixer state, not a copy: changes made through it are seen by the
    // other users of d->mixer, and it must not outlive the application object's state.
    return d->mixer;
}

IProfileTaskRunner* MainController::profileTasks()
{
    // The profile service exists from the first device connection on.
    return d->flow.profile.data();
}

RemoteCommandController* MainController::commandServer()
{
    return d->commandServer;
}

CommonSettingController* MainController::settings()
{
    return d->settings;
}

IRemoteHandlerUi* MainController::ui()
{
    // Held through a QPointer, so this becomes null once the UI controller is destroyed; callers
    // should ask again instead of keeping the pointer.
    return d->ui.data();
}

bool MainController::hasKnobInterface()
{
    return d->device->hasKnobInterface();
}

bool MainController::hasLedInterface()
{
    return d->device->hasLedInterface();
}

KxDeviceType MainController::getDeviceType()
{
    return d->device->getDeviceType();
}

bool MainController::setHeadphoneSource(int mix)
{
    // Only 0 and 1 are let through to the enum cast. A value such as 2 returns false without
    // reaching the device.
    if (mix != 0 && mix != 1)
        return false;
    return d->device->setHeadphoneSource(Zd77KnobButton::MIXER(mix));
}

int MainController::enableMonitor(const AudioMixer::PluginAudioMixerNode& node)
{
    return d->device->enableMonitor(node);
}

bool MainController::startZd77PluginMutingWorkaround()
{
    // The cast fails for another kind of dealer and for none at all; both return false.
    auto* zd77 = dynamic_cast<Zd77Dealer*>(d->device->getKxDeviceDealer());
    if (!zd77)
        return false;
    // The dealer's muting re-sync: its worker waits, then the mutes are put
    // on the device from the GUI thread, after this request's own changes.
    zd77->startZd77PluginMutingWorkaround(d->mixer);
    // Says that the re-sync was started, not that the mutes are already on the device.
    return true;
}

void MainController::exitEventLoop(int code)
{
    // Resolves to the exit inherited from QApplication, which makes the event loop return with
    // this code; it does not end the process on the spot as the C function would.
    exit(code);
}

void MainController::turnOffPanel()
{
    d->device->turnOffPanel();
}

bool MainController::isAutoInstalling()
{
    return d->autoInstalling;
}

void MainController::setAutoInstalling(bool running)
{
    d->autoInstalling = running;
}

QStringList MainController::autoInstallQueue()
{
    return d->autoInstallQueue;
}

void MainController::appendAutoInstallPackage(const QString& packageId)
{
    // Packages keep their order of arrival, and unlike the app lists a repeated id is queued
    // again.
    d->autoInstallQueue << packageId;
}

void MainController::clearAutoInstallQueue()
{
    // Empties the queue only; the auto-installing flag is separate and keeps its value.
    d->autoInstallQueue.clear();
}

bool MainController::initPluginCategory()
{
    KxDeviceDealer* dealer = d->device->getKxDeviceDealer();
    // False means that there is no dealer to ask. True says only that the call was made, as the
    // dealer's own outcome is not passed on.
    if (!dealer)
        return false;
    dealer->initPluginCategory();
    return true;
}

bool MainController::refreshWhenPackageInstalled()
{
    KxDeviceDealer* dealer = d->device->getKxDeviceDealer();
    if (!dealer)
        return false;
    dealer->refreshWhenPackageInstalled();
    return true;
}

IMultiActionSteps* MainController::multiActionSteps()
{
    return d->neighbours.multiAction;
}

ISoundController* MainController::soundController()
{
    // The object stays owned by the application's state; callers borrow the pointer and must not
    // delete it.
    return d->sound.get();
}

ICloudAccountRequests* MainController::cloudAccount()
{
    return d->neighbours.cloudAccount;
}

ISystemInfoCollection* MainController::systemInfo()
{
    return d->neighbours.systemInfo;
}

IWidgetStoreInstaller* MainController::widgetStore()
{
    // May be null, so callers check it before use, as packageRemoved does.
    return d->neighbours.widgetStore;
}
