// The ZD77 dealer's mixer mode and deck changes and the two delayed
// re-synchronisations: the device re-synchronisation after a mode or deck
// change (knobs disabled until it has run) and the re-application of the
// mute flags after a plug-in changed them.
//
// Threads: the requests run on the GUI thread and start a single-shot worker
// whose callback calls the hub's routine. The hub's routine only waits (on
// the record's atomic countdown) and clears the running flag on the worker;
// it hands the final step (ZD77KnobChangeAudioMixerModeDeckDeviceSync or
// ZD77PluginMuting) to the GUI thread by a queued call, since that step
// drives the device controller, the UI and the record, all of the GUI thread.

#include "device/Zd77Dealer.h"

#include "device/DeviceController.h"
#include "device/DeviceLog.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/KxLedInterface.h"
#include "device/LedSetting.h"
#include "device/MixerEventSlot.h"
#include "device/SingleShotThread.h"
#include "records/AudioMixerData.h"
#include "records/IProfileTaskRunner.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <algorithm>

namespace {

constexpr qint64 kDashboardColorDelayMs = 500;
constexpr int kDeckChannels = 6;
constexpr int kMuteResyncDelayMs = 2000;

// Nobody keeps a pointer to the thread: it has no parent and deletes itself through deleteLater
// once finished. The callback and its argument are set before start, because the new thread may
// run at once.
void startWorker(SingleShotThread::Callback callback, void* hub)
{
    auto* thread = new SingleShotThread;
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->setCallback(callback, hub);
    thread->start(QThread::InheritPriority);
}

// Starts the re-sync's worker unless one already waits (it then picks up the
// record as it is when its wait ends). Without a hub no routine would ever
// clear the running flag: the callback only reports that.
void armWorker(std::atomic<bool>& running, SingleShotThread::Callback callback, void* hub)
{
    if (!hub) {
        callback(nullptr);
        return;
    }
    // exchange sets the flag and returns its former value in one atomic step. The first request
    // sees false and starts a worker; a second one during the wait sees true and leaves, so two
    // workers never wait for the same re-sync.
    if (running.exchange(true))
        return;
    startWorker(callback, hub);
}

} // namespace

void Zd77Dealer::deckSyncWorkaroundCallback(void* hub)
{
    if (!hub) {
        qCWarning(lcOrvDevice) << "Unable to do KnobChangeAudioMixerModeDeckDeviceSyncWorkaround.";
        return;
    }
    // The void pointer has to come from an IDeviceDealerHub pointer, as m_mainController does
    // here. A pointer to a derived class, converted to void directly, could have another address
    // and make this cast invalid.
    static_cast<IDeviceDealerHub*>(hub)->doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround();
}

void Zd77Dealer::pluginMutingWorkaroundCallback(void* hub)
{
    if (!hub) {
        qCWarning(lcOrvDevice) << "Unable to do PluginMuting Workaround";
        return;
    }
    static_cast<IDeviceDealerHub*>(hub)->doZd77PluginMutingWorkaround();
}

void Zd77Dealer::muteOutOfSyncWorkaroundCallback(void* hub)
{
    if (!hub) {
        qCWarning(lcOrvDevice) << "Unable to do PluginMuteOutOfSync Workaround";
        return;
    }
    static_cast<IDeviceDealerHub*>(hub)->doZd77PluginMuteOutOfSyncWorkaround();
}

AudioMixer::PluginAudioMixerNode Zd77Dealer::uiMixerNode(int mix) const
{
    return m_uiController ? m_uiController->getMixerData(mix) : AudioMixer::PluginAudioMixerNode();
}

// Saves a new mode and deck in the profile, arms the delayed device step and then tells the remote
// side. The device itself gets the mode later, in ZD77KnobChangeAudioMixerModeDeckDeviceSync.
void Zd77Dealer::ZD77KnobChangeAudioMixerModeDeck(const QVariant& data, AudioMixerData& mixerData)
{
    if (!m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    // With the preset flag set, the record already holds the wanted mode and deck and the payload
    // is ignored. The flag counts for one call: it is cleared at the end.
    if (!mixerData.modeDeckPreset) {
        using namespace MixerEventSlot;
        mixerData.profileId = OrvSlotList::value(data, ProfileId).toString();
        mixerData.mixerMode = OrvSlotList::value(data, MixerMode).toInt();
        mixerData.deckSelected = OrvSlotList::value(data, Deck).toInt();
        mixerData.resendVolumes = OrvSlotList::value(data, ResendVolumes).toBool();
        refreshRouting(mixerData);
    }
    const QString profileId = mixerData.profileId;
    const int mode = mixerData.mixerMode;
    const int deck = mixerData.deckSelected;
    runTask(m_pluginTaskCommand.updateMixerProfileMode(profileId, mode));
    runTask(m_pluginTaskCommand.updateMixerProfileOutput(profileId, deck));
    startKnobChangeAudioMixerModeDeckDeviceSyncWorkaround(mixerData);

    if (m_rcc) {
        ping(KxRemoteSubjects::kSubjectHeadphoneOutput);
        ping(KxRemoteSubjects::kSubjectMonitor);
        ping(KxRemoteSubjects::kSubjectMixerMute);
        ping(KxRemoteSubjects::kSubjectMixerVolume);

        // Queried after the two update tasks so that the content reflects them. A result without
        // "success" sends no parameters, but the notifications below still go out.
        if (m_profileController) {
            QJsonObject result;
            m_profileController->executeTask(m_pluginTaskCommand.queryMixerProfileContent(profileId), result);
            if (result.contains(QLatin1String("success"))) {
                QJsonObject params = result.value(QLatin1String("success")).toObject();
                if (m_settings)
                    params.insert(QStringLiteral("mode"), mode);
                params.insert(QStringLiteral("deck_selected"), deck);
                m_rcc->setMixerParams(params, false);
                qCDebug(lcOrvDevice) << "Update the mixer parameters" << params;
            }
        }

        notify(KxRemoteCommands::kNotificationAudioMixerMode,
               QJsonObject{{QStringLiteral("mode"), mode}, {QStringLiteral("deck_selected"), deck}});
        qCDebug(lcOrvDevice) << "[Dashboard][Update Mixer Deck][0]" << deck;
        notify(KxRemoteCommands::kNotificationAudioMixerDeck, QJsonObject{{QStringLiteral("mix"), deck}});

        if (IDeviceDealerHub* hub = m_mainController)
            OrvClock::singleShot(kDashboardColorDelayMs, hub->context(), [hub] { hub->doSetupMixerDashboardColor(); });

        const AudioMixer::PluginAudioMixerNode node = uiMixerNode(deck);
        // Mode 0 always gives part 0. In other modes deck 0 gives part 1 and any other deck part
        // 2.
        const int part = mode == 0 ? 0 : (deck == 0 ? 1 : 2);
        // Without a UI the node is empty, so both loops send nothing; a node with eight knobs is
        // cut to six.
        const int channels = std::min(int(node.knobs.size()), kDeckChannels);
        // Channels 0 to 5 go out as knobs 3 to 8. All volumes are sent before the first mute flag,
        // and each notification has its own ping in front.
        for (int c = 0; c < channels; ++c) {
            ping(KxRemoteSubjects::kSubjectMixerVolume);
            notify(KxRemoteCommands::kNotificationAudioMixerVolume,
                   QJsonObject{{QStringLiteral("part"), part},
                               {QStringLiteral("knob"), c + 3},
                               {QStringLiteral("vol"), node.knobs.at(c).volume}});
        }
        for (int c = 0; c < channels; ++c) {
            ping(KxRemoteSubjects::kSubjectMixerMute);
            notify(KxRemoteCommands::kNotificationAudioMixerMuted,
                   QJsonObject{{QStringLiteral("part"), part},
                               {QStringLiteral("knob"), c + 3},
                               {QStringLiteral("muted"), node.knobs.at(c).muted}});
        }
    }
    mixerData.modeDeckPreset = false;
}

void Zd77Dealer::startKnobChangeAudioMixerModeDeckDeviceSyncWorkaround(AudioMixerData& mixerData)
{
    // Reset before arming, since a worker that is already waiting goes by this countdown and no
    // second one is started.
    mixerData.deckSyncCountdown = 0;
    if (m_deviceController)
        m_deviceController->enableKnob(false);
    armWorker(mixerData.deckSyncRunning, &Zd77Dealer::deckSyncWorkaroundCallback, m_mainController);
}

// Brings the device in line with the record: knob lights, mode and deck, monitor, volumes if asked
// for, headphone source. It reads the deck and mode as they are now, so after several quick
// changes the last one is applied.
void Zd77Dealer::ZD77KnobChangeAudioMixerModeDeckDeviceSync(const AudioMixerData& mixerData)
{
    if (!m_deviceController)
        return;
    CommonSettingController* settings = settingsStore();
    LedSetting knob(LedSetting::SECTION_KNOB);
    knob.fromString(settings->getLedSetting(CommonSettingController::LED_KNOB));
    // The audience setting is a copy of the knob setting with only the colour replaced, so the
    // rest of the light setting is the same on both decks. Deck 0 uses the first, deck 1 the
    // second.
    LedSetting audience = knob;
    audience.setColor(QColor(settings->getKnobAudienceColor()));
    const int deck = mixerData.deckSelected;
    if (deck == 0)
        m_deviceController->setKnobLeds(KxLedsGroupSetting(knob));
    else if (deck == 1)
        m_deviceController->setKnobLeds(KxLedsGroupSetting(audience));
    m_deviceController->setMixerMode(mixerData.mixerMode, deck);
    // The monitor is always set from mix 0's node, even when deck 1 is selected; the deck shows
    // only in the extra argument.
    const AudioMixer::PluginAudioMixerNode node0 = uiMixerNode(0);
    if (deck == 1)
        m_deviceController->enableMonitor(node0, 1);
    else
        m_deviceController->enableMonitor(node0);
    if (mixerData.resendVolumes) {
        m_deviceController->setMixerVolumeAndMute(node0);
        // Mix 1 is sent as well only in mode 1; otherwise mix 0 alone is resent.
        if (mixerData.mixerMode == 1)
            m_deviceController->setMixerVolumeAndMute(uiMixerNode(1));
    }
    m_deviceController->setHeadphoneSource(static_cast<Zd77KnobButton::MIXER>(deck));
    // Has to come last: it ends the lock set when the sync was armed, and the knobs should not act
    // before mode, volumes and source are in place.
    m_deviceController->enableKnob(true);
}

void Zd77Dealer::startZd77PluginMutingWorkaround(AudioMixerData& mixerData)
{
    mixerData.pluginMutingCountdown = 0;
    armWorker(mixerData.pluginMutingRunning, &Zd77Dealer::pluginMutingWorkaroundCallback, m_mainController);
}

void Zd77Dealer::startZd77PluginMuteOutOfSyncWorkaround(AudioMixerData& mixerData)
{
    // Written even when a worker is already waiting, which renews its delay: armings at 0 and 1500
    // ms lead to one replay at about 3500 ms.
    mixerData.muteResyncDelayMs = kMuteResyncDelayMs;
    armWorker(mixerData.muteResyncRunning, &Zd77Dealer::muteOutOfSyncWorkaroundCallback, m_mainController);
}
