// The application object's handler of the mixer profile events (558-564):
// create, copy, delete, rename, switch and reset a mixer profile. A reset also
// drives the controller and announces the new mixer state to the actions.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "device/KxLedInterface.h"
#include "device/LedSetting.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/UiController.h"

#include "OrvClock.h"

#include <QtCore/QJsonDocument>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kSubjectMessage = QStringLiteral("remote.command.subject.message");
const QString kMixerParamsSubject = QStringLiteral("remote.subject.audio.mixer.params");
// Wait before resetMixerProfile() has the dashboard colour set up a second time.
constexpr int kDashboardColorDelayMs = 500;
constexpr int kDecks = 2;
constexpr int kInputCategories = 6;
constexpr int kDeckVolume = 100;
constexpr int kKnobVolume = 50;

// A position past the end reads as an empty string, so events that send a short list need no
// length check of their own. A negative position is not caught.
QString textAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toString() : QString();
}

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

void MainController::eventReceived_profileEvent_mixer(QObject* sender, int eventId, const QVariant& data)
{
    if (sender != this)
        return;
    KxProfileController* profile = d->flow.profile;
    CommonSettingController* settings = d->settings;
    RemoteCommandController* server = d->commandServer;
    PluginTaskCommand tasks;
    const QVariantList list = data.toList();
    const QString title = textAt(list, 2);
    const QString profileId = textAt(list, 21);

    // Dereferences the profile controller without a test, so each case checks profile first. A
    // reply without a "success" key counts as a failure.
    auto run = [profile](const QJsonObject& task) {
        QJsonObject reply;
        profile->executeTask(task, reply);
        return reply;
    };
    auto subjectMessage = [server](const QString& subject) {
        if (server)
            server->sendSubjectMessage(subject, {{QStringLiteral("task"), kSubjectMessage}});
    };
    auto hideSwitchWindowLater = [this] {
        if (d->observers)
            d->observers->scheduleHideProfileSwitchWindow();
    };
    // A reply lacking "success" or "id" gives an empty string instead of an error, because each
    // missing JSON value converts to an empty one. The callers therefore test for "success" before
    // they use the id.
    auto newId = [](const QJsonObject& reply) {
        return reply.value(kSuccess).toObject().value(QStringLiteral("id")).toString();
    };

    switch (eventId) {
    case EVENT_PROFILE_MIXER_CREATE:
        if (profile) {
            // Set before the task runs, so the flag stays on even when the creation fails.
            d->mixer.modeDeckPreset = true;
            const QJsonObject reply = run(tasks.createMixerProfile(title));
            if (reply.contains(kSuccess)) {
                // The new profile is recorded as the recently used one before initMixerProfiles()
                // runs. Copy and switch keep the same order.
                run(tasks.updateRcentUsedMixerProfile(newId(reply)));
                initMixerProfiles();
            } else {
                qCCritical(lcHub) << "EVENT_PROFILE_MIXER_CREATE" << title;
            }
        }
        // Outside the profile test on purpose of flow: the message and the hiding of the switch
        // window follow a failed creation too, and also the case of no profile controller.
        subjectMessage(QStringLiteral("remote.subject.switch.mixer.profile"));
        hideSwitchWindowLater();
        break;
    case EVENT_PROFILE_MIXER_COPY:
        if (profile) {
            d->mixer.modeDeckPreset = true;
            const QJsonObject reply = run(tasks.copyMixerProfile(profileId, title));
            if (reply.contains(kSuccess)) {
                const QString id = newId(reply);
                run(tasks.updateRcentUsedMixerProfile(id));
                // The microphone effect is held by the settings under the profile id, apart from
                // the profile itself, so it has to be copied separately once the reply has given
                // the new id.
                if (settings)
                    settings->copyMicEffect(profileId, id);
                initMixerProfiles();
            } else {
                qCCritical(lcHub) << "EVENT_PROFILE_MIXER_COPY" << profileId << title;
            }
        }
        subjectMessage(QStringLiteral("remote.subject.switch.mixer.profile"));
        hideSwitchWindowLater();
        break;
    case EVENT_PROFILE_MIXER_DELETE:
        if (profile) {
            if (!run(tasks.deleteMixerProfile(profileId)).contains(kSuccess))
                qCCritical(lcHub) << "EVENT_PROFILE_MIXER_DELETE" << profileId;
            if (settings)
                settings->removeMicEffect(profileId);
        }
        subjectMessage(QStringLiteral("remote.subject.switch.mixer.profile"));
        break;
    case EVENT_PROFILE_MIXER_UPDATE_TITLE:
        if (profile && !run(tasks.updateMixerProfileTitle(profileId, title)).contains(kSuccess))
            qCCritical(lcHub) << "EVENT_PROFILE_MIXER_UPDATE_TITLE" << profileId;
        subjectMessage(QStringLiteral("remote.subject.switch.mixer.profile"));
        break;
    case EVENT_PROFILE_MIXER_SWITCH:
        if (profile) {
            run(tasks.updateRcentUsedMixerProfile(profileId));
            initMixerProfiles();
        }
        hideSwitchWindowLater();
        break;
    case EVENT_PROFILE_MIXER_UPDATE_CONTENT:
        // The payload of this event is the profile id itself, not the list that title and
        // profileId are read from.
        resetMixerProfile(data.toString());
        break;
    default: break;
    }
}

// Works from storage outwards: default levels go to the profile by tasks, then mode, monitor and
// volumes to the device, then the LED colour, and last the messages to the remote subscribers. The
// later steps read state that the earlier ones set, so the order matters.
void MainController::resetMixerProfile(const QString& id)
{
    KxProfileController* profile = d->flow.profile;
    DeviceController* device = d->device.get();
    // Tested before the first write: without a controller that has knobs, the stored profile stays
    // untouched as well.
    if (!profile || !device || !device->hasKnobInterface())
        return;
    PluginTaskCommand tasks;
    auto run = [profile](const QJsonObject& task) {
        QJsonObject reply;
        profile->executeTask(task, reply);
        return reply;
    };

    // Each deck takes one task for its own volume and two for each of the six categories, so two
    // decks make 2 * (1 + 6 * 2) = 26 tasks. The replies are ignored, and a failed task does not
    // stop the rest.
    for (int deck = 0; deck < kDecks; ++deck) {
        run(tasks.updateMixerDeckMutedAndVolume(id, deck, false, kDeckVolume));
        for (int category = 0; category < kInputCategories; ++category) {
            run(tasks.updateMixerKnobMutedAndVolume(id, deck, category, false, kKnobVolume));
            run(tasks.updateMixerKnobMonitor(id, deck, category, false));
        }
    }

    // Both fields are read again further down for the messages, so they must be cleared before
    // that point.
    d->mixer.mixerMode = 0;
    d->mixer.deckSelected = 0;
    device->setMixerMode(0, 0);
    // The levels sent to the device come from the UI's mixer node, not from the constants used
    // above. Without a UI the device receives only the mixer mode here.
    if (d->ui) {
        const AudioMixer::PluginAudioMixerNode node = d->ui->getMixerData(0);
        device->enableMonitor(node);
        device->setMixerVolumeAndMute(node);
    }

    const QString current = d->mixer.profileId;
    run(tasks.updateMixerProfileMode(current, 0));
    run(tasks.updateMixerProfileOutput(current, 0));

    CommonSettingController* settings = d->settings;
    LedSetting led(LedSetting::SECTION_KNOB);
    // Without settings, led keeps the values its constructor gave it for the knob section, and
    // these go to the device and the dashboard.
    if (settings)
        led.fromString(settings->getLedSetting(CommonSettingController::LED_KNOB));
    device->setLeds(KxLedsGroupSetting(led), false);
    if (d->ui)
        d->ui->setupMixerDashboardColor(led.getColor());

    RemoteCommandController* server = d->commandServer;
    // Everything below needs the command server. Without one the delayed dashboard colour call is
    // not scheduled either.
    if (!server)
        return;
    auto subjectMessage = [server](const QString& subject) {
        server->sendSubjectMessage(subject, {{QStringLiteral("task"), kSubjectMessage}});
    };
    auto mixerParams = [server](const QString& method, const QJsonObject& params) {
        server->sendSubjectMessage(kMixerParamsSubject,
                                   {{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
    };
    for (const char* subject : {"remote.subject.headphone.output", "remote.subject.monitor",
                                "remote.subject.mixer.mute", "remote.subject.mixer.volume"})
        subjectMessage(QString::fromLatin1(subject));

    const int mode = d->mixer.mixerMode;
    const int deck = d->mixer.deckSelected;
    // Must follow the mode and output updates, since it reads the content of the same current
    // profile to pass it on to the server.
    const QJsonObject content = run(tasks.queryMixerProfileContent(current));
    if (content.contains(kSuccess)) {
        QJsonObject success = content.value(kSuccess).toObject();
        if (settings)
            success.insert(QStringLiteral("mode"), mode);
        success.insert(QStringLiteral("deck_selected"), deck);
        server->setMixerParams(success, false);
        qCDebug(lcHub) << "Update the mixer parameters" << jsonText(success);
    }
    mixerParams(QStringLiteral("NotificationAudioMixerModeChanged"),
                {{QStringLiteral("mode"), mode}, {QStringLiteral("deck_selected"), deck}});
    mixerParams(QStringLiteral("NotificationAudioMixerDeckChanged"), {{QStringLiteral("mix"), deck}});
    qCDebug(lcHub) << "[Dashboard][Update Mixer Deck][0]" << deck;

    OrvClock::singleShot(kDashboardColorDelayMs, this, [this] { doSetupMixerDashboardColor(); });

    // Knobs 3 to 8 are six, as many as kInputCategories. The values are the reset constants, not
    // levels read back: the first message carries part 0, knob 3, vol 50. Only part 0 is
    // announced.
    for (int knob = 3; knob <= 8; ++knob) {
        subjectMessage(QStringLiteral("remote.subject.mixer.volume"));
        mixerParams(QStringLiteral("NotificationAudioMixerVolumeChanged"),
                    {{QStringLiteral("part"), 0}, {QStringLiteral("knob"), knob}, {QStringLiteral("vol"), kKnobVolume}});
    }
    // Runs after all the volume messages, so subscribers receive six volume changes first and then
    // six unmute notices.
    for (int knob = 3; knob <= 8; ++knob) {
        subjectMessage(QStringLiteral("remote.subject.mixer.mute"));
        mixerParams(QStringLiteral("NotificationAudioMixerMuted"),
                    {{QStringLiteral("part"), 0}, {QStringLiteral("knob"), knob}, {QStringLiteral("muted"), false}});
    }
}
