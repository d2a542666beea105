// The application object's mixer consistency checks: the headphone and
// line-out volume check after a ZD77 connection, the touch point, the re-sync
// routines of the ZD77 dealer and the dashboard colour.

#include "hub/HubLog.h"
#include "OrvUserMark.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "device/LedSetting.h"
#include "device/Zd77Dealer.h"
#include "settings/CommonSettingController.h"
#include "ui/UiController.h"

#include "KxUserCommands.h"
#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtGui/QColor>

#include <atomic>

namespace {

// The wait of a re-sync worker: the dealer sets the countdown (milliseconds)
// and may set it again while the worker waits; ends when it runs out.
void waitOnCountdown(std::atomic<int>& countdown)
{
    while (countdown.fetch_sub(1) >= 1)
        OrvClock::sleepMs(1);
}

constexpr int kMaxVolumeCheckFailures = 30;
// Stored volumes run 0 to 100, the controller's steps 0 to 20.
constexpr int kVolumePerStep = 5;

// Deleted later: the pass may run inside the timer's own timeout.
void endCheck(QPointer<QTimer>& timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

} // namespace

void MainController::stopVolumeCheck()
{
    endCheck(d->flow.volumeCheckTimer);
}

QTimer* MainController::volumeCheckTimer() const
{
    return d->flow.volumeCheckTimer.data();
}

// One pass of the check that the controller's headphone and line-out steps
// follow the stored volumes. The two register reads go to a thread of their
// own, so that a press never waits behind them here; a pass that finds the
// last pair still being read does nothing. Without a device interface, or
// while an update runs, the reads fail at once.
void MainController::onCheckHeadphoneLineoutVolume()
{
    using Read = KxAudioEffectInterface::VolumeRead;
    DeviceController* device = d->device.get();
    const QPointer<QTimer> check = d->flow.volumeCheckTimer;
    const QPointer<MainController> self(this);
    const auto weigh = [self, check](const KxAudioEffectInterface::OutputVolumes& read) {
        // A check that ended or was replaced meanwhile takes nothing.
        if (self && check && self->d->flow.volumeCheckTimer == check)
            self->weighOutputVolumes(read);
    };
    const Read started = device ? device->readOutputVolumes(weigh) : Read::Refused;
    if (started == Read::Started)
        qCDebug(lcHub) << "[MainController] volume check: the output volumes are being read";
    else if (started == Read::Refused)
        weighOutputVolumes(KxAudioEffectInterface::OutputVolumes());
}

// A mismatch is corrected by queuing the stored volume; the check ends when
// both match, or once too many passes failed. A failed read is not compared
// and corrects nothing; the pass counts as failing.
void MainController::weighOutputVolumes(const KxAudioEffectInterface::OutputVolumes& read)
{
    CommonSettingController* settings = d->settings ? d->settings : CommonSettingController::getInstance();
    DeviceController* device = d->device.get();
    const int h = settings->getHeadphonesVolume();
    const int l = settings->getLineoutVolume();
    const bool hpRead = read.headphoneCode == 0;
    const bool hpMatch = hpRead && h / kVolumePerStep == read.headphone;
    if (hpRead && !hpMatch && device) {
        device->setHeadphoneVolume(h);
        qCDebug(lcHub) << "Headphone Volume 1-2" << h;
    }
    const bool loRead = read.lineOutCode == 0;
    const bool loMatch = loRead && l / kVolumePerStep == read.lineOut;
    if (loRead && !loMatch && device) {
        device->setLineOutVolume(l);
        qCDebug(lcHub) << "Lineout Volume 1-2" << l;
    }

    if (hpMatch && loMatch) {
        endCheck(d->flow.volumeCheckTimer);
        qCDebug(lcHub) << "Headphone Volume Finish" << h;
        qCDebug(lcHub) << "Lineout Volume Finish" << l;
    } else {
        ++d->flow.volumeCheckFailures;
        qCCritical(lcHub).noquote() << QStringLiteral("Headphone Volume Fail ZD77 Current Volume %1; User Volume %2")
                                           .arg(hpRead ? int(read.headphone) : -1)
                                           .arg(h / kVolumePerStep);
        qCCritical(lcHub).noquote() << QStringLiteral("Lineout Volume Fail ZD77 Current Volume %1; User Volume %2")
                                           .arg(loRead ? int(read.lineOut) : -1)
                                           .arg(l / kVolumePerStep);
    }
    if (d->flow.volumeCheckFailures > kMaxVolumeCheckFailures)
        endCheck(d->flow.volumeCheckTimer);
}

// Event 259: the touch point [x, y] to the panel editor's touch animation; a
// missing coordinate is 0.
void MainController::triggerTouchEffect(const QVariant& data)
{
    const QVariantList point = data.toList();
    const float x = point.isEmpty() ? 0.0f : point.at(0).toFloat();
    const float y = point.size() < 2 ? 0.0f : point.at(1).toFloat();
    if (d->ui)
        d->ui->triggerTouchEffect(x, y);
}

// Re-sync workers (on the dealer's worker thread): wait, clear the running
// flag, then hand the call to the dealer to the GUI thread, which owns the
// mixer data, the device layer and the UI. A worker that works for a user
// hands on its mark and keeps the user's output held until the call has
// run (OrvUserMark::Hold: a quit meanwhile waits for it). Without a ZD77
// dealer then, the call that could not be made is logged.
void MainController::queueZd77Resync(const char* call, std::function<void(Zd77Dealer&)> step)
{
    QMetaObject::invokeMethod(
        this,
        OrvUserMark::carryHeld([this, call, step = std::move(step)] {
            auto* zd77 = d->device ? dynamic_cast<Zd77Dealer*>(d->device->getKxDeviceDealer()) : nullptr;
            if (!zd77) {
                qCCritical(lcHub).noquote() << call;
                return;
            }
            step(*zd77);
        }),
        Qt::QueuedConnection);
}

void MainController::doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround()
{
    waitOnCountdown(d->mixer.deckSyncCountdown);
    d->mixer.deckSyncRunning = false;
    queueZd77Resync("zd77->ZD77KnobChangeAudioMixerModeDeckDeviceSync(m_audioMixerData)",
                    [this](Zd77Dealer& zd77) { zd77.ZD77KnobChangeAudioMixerModeDeckDeviceSync(d->mixer); });
}

void MainController::doZd77PluginMutingWorkaround()
{
    waitOnCountdown(d->mixer.pluginMutingCountdown);
    d->mixer.pluginMutingRunning = false;
    // The mutes an action asked for (its request started this re-sync).
    queueZd77Resync("zd77->ZD77PluginMuting(m_audioMixerData)", [this](Zd77Dealer& zd77) {
        const KxSdk::KxUserCommands forTheUser;
        zd77.ZD77PluginMuting(d->mixer);
    });
}

// Waits until the delay has run out in wall-clock time (the dealer puts it
// back at every arming), then replays the last knob click.
void MainController::doZd77PluginMuteOutOfSyncWorkaround()
{
    std::atomic<int>& delay = d->mixer.muteResyncDelayMs;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    while (delay > 0) {
        OrvClock::sleepMs(1);
        const qint64 now = clock.elapsed();
        // Real milliseconds back in the delay's (unscaled) units.
        delay -= int(qMax<qint64>(1, qRound64(double(now - last) / OrvClock::scale())));
        last = now;
    }
    d->mixer.muteResyncRunning = false;
    queueZd77Resync("zd77->ZD77KnobClicked(m_audioMixerData.m_knobClickedParam, m_audioMixerData, true)",
                    [this](Zd77Dealer& zd77) { zd77.ZD77KnobClicked(d->mixer.knobClickedParam, d->mixer, true); });
}

// The dashboard knobs take the knob colour in single-mix mode and the
// audience colour in dual-mix mode.
void MainController::doSetupMixerDashboardColor()
{
    const int mode = d->mixer.mixerMode;
    if ((mode != 0 && mode != 1) || !d->ui)
        return;
    CommonSettingController* settings = d->settings ? d->settings : CommonSettingController::getInstance();
    LedSetting knob(LedSetting::SECTION_KNOB);
    knob.fromString(settings->getLedSetting(CommonSettingController::LED_KNOB));
    LedSetting audience = knob;
    audience.setColor(QColor(settings->getKnobAudienceColor()));
    d->ui->setupMixerDashboardColor(mode == 1 ? audience.getColor() : knob.getColor());
}
