/*
 * Serves the remote mixer, effect, headphone and monitor commands that install binds to member
 * functions. The queries fill out and return true to answer on the requesting connection; the
 * updates and requestMixerParams return false, and clients hear of changes through subject pushes.
 * Mode, selected deck, profile id and cached nodes live in the host's AudioMixerData, which is
 * used by reference, so a UI call made here can change it midway. Lasting changes go to the stored
 * profile as commands that m_tasks builds and the host's task runner executes.
 */
#include "remotehandlers/MixerCommandHandlers.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "profiles/dsp/IDspProfiles.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "remote/RemoteCommandController.h"
#include "tasks/PluginTaskCommand.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantList>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kNoDevice = QStringLiteral("No device");
const QString kMode = QStringLiteral("mode");

// Slots of the mixer-event parameter list of the channel-volume events.
constexpr int kParamCount = 100;
constexpr int kSlotCategory = 1;
constexpr int kSlotVolume = 18;
constexpr int kSlotDeck = 20;
constexpr int kSlotProfileId = 21;

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

MixerCommandHandlers::MixerCommandHandlers(IRemoteHandlerHost& host)
    : m_host(host), m_tasks(std::make_unique<PluginTaskCommand>()), m_parser(std::make_unique<ParserTaskCommand>())
{}

MixerCommandHandlers::~MixerCommandHandlers() = default;

void MixerCommandHandlers::install(RemoteHandlerMap& map)
{
    using namespace KxRemoteCommands;
    // Wraps a member function as a plain callable for the map. The wrapper holds this, so the
    // map's entries must not be called once this object is destroyed.
    auto bind = [this](bool (MixerCommandHandlers::*fn)(const QJsonObject&, QJsonObject&)) {
        return [this, fn](const QJsonObject& in, QJsonObject& out) { return (this->*fn)(in, out); };
    };
    map.insert(kQueryMixerMute, bind(&MixerCommandHandlers::queryMixerMute));
    map.insert(kUpdateMixerMute, bind(&MixerCommandHandlers::updateMixerMute));
    map.insert(kQueryMixerVolume, bind(&MixerCommandHandlers::queryMixerVolume));
    map.insert(kUpdateMixerVolume, bind(&MixerCommandHandlers::updateMixerVolume));
    map.insert(kQueryMixerEffect, bind(&MixerCommandHandlers::queryMixerEffect));
    map.insert(kUpdateMixerEffect, bind(&MixerCommandHandlers::updateMixerEffect));
    map.insert(kQueryHeadphoneOutput, bind(&MixerCommandHandlers::queryHeadphoneOutput));
    map.insert(kUpdateHeadphoneOutput, bind(&MixerCommandHandlers::updateHeadphoneOutput));
    map.insert(kUpdateMixOutput, bind(&MixerCommandHandlers::updateMixOutput));
    map.insert(kQueryMonitor, bind(&MixerCommandHandlers::queryMonitor));
    map.insert(kUpdateMonitor, bind(&MixerCommandHandlers::updateMonitor));
    map.insert(kRequestMixerParams, bind(&MixerCommandHandlers::requestMixerParams));
}

QList<AudioMixer::PluginAudioMixerNode> MixerCommandHandlers::readMixerProfileContent()
{
    // An empty list can mean a missing task runner as well as a profile without nodes, so the
    // callers test profileTasks() themselves to tell the two apart.
    IProfileTaskRunner* tasks = m_host.profileTasks();
    if (!tasks)
        return {};
    QJsonObject result;
    tasks->executeTask(m_tasks->queryMixerProfileContent(m_host.audioMixerData().profileId), result);
    return m_parser->parserMixerProfileContent(result);
}

void MixerCommandHandlers::pushNotice(const QString& subject)
{
    // The notice carries no values, only that the subject changed, so a client has to query for
    // the new state. Without a command server nothing is sent.
    if (RemoteCommandController* server = m_host.commandServer())
        server->sendSubjectMessage(subject, QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubjectMessage}});
}

bool MixerCommandHandlers::queryMixerMute(const QJsonObject&, QJsonObject& out)
{
    if (!m_host.profileTasks()) {
        out.insert(kError, kNoDevice);
        return true;
    }
    // Read from the stored profile; the cached nodes stay as they are.
    const QList<AudioMixer::PluginAudioMixerNode> nodes = readMixerProfileContent();
    QJsonArray mixers;
    for (const AudioMixer::PluginAudioMixerNode& node : nodes) {
        QJsonArray channels;
        for (const AudioMixer::PluginAudioMixerSub& sub : node.knobs)
            channels.append(QJsonObject{{QStringLiteral("type"), sub.type},
                                        {QStringLiteral("category"), sub.category},
                                        {QStringLiteral("muted"), sub.muted}});
        mixers.append(QJsonObject{{QStringLiteral("mixer"), node.deck}, {QStringLiteral("channels"), channels}});
    }
    out.insert(kSuccess, mixers);
    out.insert(kMode, m_host.audioMixerData().mixerMode);
    return true;
}

// Each selected channel is written to the stored profile, shown in the UI, changed in the cache
// and pushed, in that order; at the end the cache is replaced by what the profile then holds.
// Example: {"muted": false, "mixers": [{"mixer": 0, "channels": [{"category": 0, "muted": true},
// {"category": 1, "muted": false}]}]} unmutes category 0 of mix 0, skips category 1 and then puts
// the monitor back.
bool MixerCommandHandlers::updateMixerMute(const QJsonObject& in, QJsonObject&)
{
    AudioMixerData& data = m_host.audioMixerData();
    const bool muted = in.value(QStringLiteral("muted")).toBool(false);
    const QJsonArray mixers = in.value(QStringLiteral("mixers")).toArray();
    // Profile id and mode are copied, so the whole request works on one profile and one mode even
    // if a UI call below changes the shared record.
    const QString profileId = data.profileId;
    const int mode = data.mixerMode;
    bool firstMix = false;
    bool secondMix = false;

    for (qsizetype i = 0; i < mixers.size(); ++i) {
        const QJsonObject element = mixers.at(i).toObject();
        const int deck = element.value(QStringLiteral("mixer")).toInt(0);
        const QJsonArray channels = element.value(QStringLiteral("channels")).toArray();
        for (const QJsonValue& value : channels) {
            const QJsonObject entry = value.toObject();
            const int category = entry.value(QStringLiteral("category")).toInt(0);
            // The entry's own "muted" selects it; the new state is the
            // request's.
            if (!entry.value(QStringLiteral("muted")).toBool(false))
                continue;
            // A mix or channel outside the mixer record would be written
            // through a wild index.
            if (deck < 0 || deck >= data.mixerNodes.size() || category < 0 || category >= kChannelCount) {
                qCWarning(lcRemoteHandlers) << "[mixer.mute] skipped: no mixer" << deck << "category" << category;
                continue;
            }
            // Category 0 is the microphone, the one channel whose unmuting calls for the monitor
            // step after the loop.
            if (category == 0) {
                if (i == 0)
                    firstMix = true;
                if (i == 1)
                    secondMix = true;
            }
            if (IProfileTaskRunner* tasks = m_host.profileTasks()) {
                QJsonObject result;
                tasks->executeTask(m_tasks->updateMixerKnobMuted(profileId, deck, category, muted), result);
            }
            if (IRemoteHandlerUi* ui = m_host.ui()) {
                ui->setupMixerBarMuted(deck, category, muted);
                AudioMixer::PluginAudioMixerNode& node = data.mixerNodes[deck];
                // The range check above does not cover this: a node's knob list has its own length
                // and may be shorter than kChannelCount. The cache is then left alone, though the
                // profile and the UI were already told.
                if (category < node.knobs.size())
                    node.knobs[category].muted = muted;
                // The sync runs between the cache change and the routing update, so the page
                // receives the routing table as it stands after the sync.
                data.syncChannelStates();
                ui->updateAudioRoutingData(data.routingTable);
            } else {
                // Without a UI the change is stored but neither cached nor pushed for this
                // channel; clients still get the general notice at the end of the request.
                continue;
            }
            if (RemoteCommandController* server = m_host.commandServer()) {
                pushNotice(KxRemoteSubjects::kSubjectMixerMute);
                const int knob = kKnobOfCategory[category];
                qCDebug(lcRemoteHandlers) << "DEVICE_EVENT_KNOB_CLICKED" << 0 << knob << boolText(muted);
                // Mode 0 has a single part, 0. In the other modes mix 0 is part 1 and mix 1 is
                // part 2, so a client can tell the single mix from the first of two.
                const int part = mode == 0 ? 0 : (deck == 0 ? 1 : 2);
                server->sendSubjectMessage(
                    KxRemoteSubjects::kSubjectAudioMixerParams,
                    QJsonObject{{QStringLiteral("method"), KxRemoteCommands::kNotificationAudioMixerMuted},
                                {QStringLiteral("params"), QJsonObject{{QStringLiteral("part"), part},
                                                                       {QStringLiteral("knob"), knob},
                                                                       {QStringLiteral("muted"), muted}}}});
            }
        }
        // The single mix has one mix: the rest of the request is not for it.
        if (deck == 0 && mode == 0)
            break;
    }

    // Unmuting the microphone puts the monitor of mix 0 back on the device.
    auto reapplyMonitor = [this]() -> int {
        IRemoteHandlerUi* ui = m_host.ui();
        if (!ui)
            return -1;
        return m_host.enableMonitor(ui->getMixerData(0));
    };
    if (mode == 0) {
        qCInfo(lcRemoteHandlers) << "Check Master Mix mic volume if do unmute, select" << firstMix << boolText(muted);
        if (firstMix && !muted)
            reapplyMonitor();
    } else {
        qCInfo(lcRemoteHandlers) << "Check Creator Mix mic volume if do unmute, select" << firstMix << boolText(muted);
        if (firstMix && !muted)
            qCInfo(lcRemoteHandlers) << "Creator Mix monitor applied" << reapplyMonitor();
        qCInfo(lcRemoteHandlers) << "Check Audience Mix mic volume if do unmute, select" << secondMix
                                 << boolText(muted);
    }

    // Runs for each request, even one that changed no channel, and after the monitor step. A
    // failure is logged and does not stop the read-back.
    if (!m_host.startZd77PluginMutingWorkaround())
        qCCritical(lcRemoteHandlers) << "zd77->startZd77PluginMutingWorkaround(m_audioMixerData)";

    // Without the profile tasks there is nothing to read back, and the cached
    // nodes are kept.
    if (IRemoteHandlerUi* ui = m_host.ui(); ui && m_host.profileTasks()) {
        // The stored profile has the last word: its nodes replace the whole cached list, including
        // the changes made in the loop, and the page is filled from the same list.
        data.mixerNodes = readMixerProfileContent();
        ui->setupMixerProfileContent(data.mixerNodes);
    }

    pushNotice(KxRemoteSubjects::kSubjectMixerMute);
    return false;
}

// Shared reply of the volume and the headphone query. "success" holds the number of the selected
// deck, not a flag, so 0 is a valid result; a client recognises failure by the "error" key. That
// case returns true too, so the client still gets an answer.
bool MixerCommandHandlers::queryDeckAndMode(QJsonObject& out)
{
    if (!m_host.hasKnobInterface()) {
        out.insert(kError, kNoDevice);
        return true;
    }
    const AudioMixerData& data = m_host.audioMixerData();
    out.insert(kSuccess, data.deckSelected);
    out.insert(kMode, data.mixerMode);
    return true;
}

bool MixerCommandHandlers::queryMixerVolume(const QJsonObject&, QJsonObject& out)
{
    return queryDeckAndMode(out);
}

bool MixerCommandHandlers::updateMixerVolume(const QJsonObject& in, QJsonObject&)
{
    const int deck = in.value(QStringLiteral("deck")).toInt(0);
    const int category = in.value(QStringLiteral("category")).toInt(0);
    int volume = in.value(QStringLiteral("volume")).toInt(0);
    // A deck or category out of range is refused, since there is no sensible channel to use
    // instead, while a volume out of range is pulled to the nearest limit: 140 becomes 100 and -5
    // becomes 0.
    if (deck < 0 || deck > 1 || category < 0 || category >= kChannelCount) {
        qCWarning(lcRemoteHandlers) << "[mixer.volume] ignored: deck" << deck << "category" << category;
        return false;
    }
    volume = qBound(0, volume, 100);

    QVariantList params;
    params.reserve(kParamCount);
    // reserve() only allocates. The list needs real elements before params[21] can be assigned, so
    // it is filled with invalid variants; all slots but the four set below stay that way.
    for (int i = 0; i < kParamCount; ++i)
        params.append(QVariant());
    params[kSlotProfileId] = m_host.audioMixerData().profileId;
    params[kSlotDeck] = deck;
    params[kSlotCategory] = category;
    params[kSlotVolume] = volume;
    m_host.eventReceived(EVENT_CHANGE_KNOB_AUDIO_VOLUME, params);
    m_host.eventReceived(EVENT_CANCEL_AUDIO_MUTED_BY_VOLUME, params);
    return false;
}

bool MixerCommandHandlers::queryMixerEffect(const QJsonObject&, QJsonObject& out)
{
    if (!m_host.settings()) {
        out.insert(kError, kNoDevice);
        return true;
    }
    IDspProfiles* dsp = m_host.dspProfiles();
    const QString id = dsp ? dsp->lastUsed() : QString();
    const AudioMixer::MicCoreData core = m_host.getMicEffectData(id);

    // The first entry of each list names the preset in use, and that index then selects the entry
    // whose enabled flag is reported. With four reverbs and a presetIndex of 2 in the first, the
    // flag comes from entry 2; an index of 5 or an empty list reports false instead of reading
    // past the end.
    const int reverbPreset = core.reverbs.isEmpty() ? 0 : core.reverbs.first().presetIndex;
    const int eqPreset = core.equalizers.isEmpty() ? 0 : core.equalizers.first().presetIndex;
    const bool reverbEnable =
        reverbPreset >= 0 && reverbPreset < core.reverbs.size() && core.reverbs.at(reverbPreset).enabled;
    const bool eqEnable = eqPreset >= 0 && eqPreset < core.equalizers.size() && core.equalizers.at(eqPreset).enabled;

    out.insert(kSuccess, 0);
    out.insert(QStringLiteral("echoEnable"), core.echo.enabled);
    out.insert(QStringLiteral("noiseGateEnable"), core.noiseGate.enabled);
    out.insert(QStringLiteral("compressorEnable"), core.compressor.enabled);
    out.insert(QStringLiteral("reverbPresetId"), reverbPreset);
    out.insert(QStringLiteral("reverbEnable"), reverbEnable);
    out.insert(QStringLiteral("eqPresetId"), eqPreset);
    out.insert(QStringLiteral("eqEnable"), eqEnable);
    return true;
}

bool MixerCommandHandlers::updateMixerEffect(const QJsonObject& in, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui()) {
        const bool enable = in.value(QStringLiteral("enable")).toBool(false);
        const int type = in.value(QStringLiteral("effectType")).toInt(0);
        const int preset = in.value(QStringLiteral("presetId")).toInt(0);
        // Only an effect of the chain, and for the equaliser and the reverb
        // only a preset of their boxes, reaches the page.
        const int presets = type == AudioMixer::MIC_CORE_EQUALIZER ? 5 : type == AudioMixer::MIC_CORE_REVERB ? 4 : 0;
        // The range test relies on MIC_CORE_NOISE_GATE being the lowest and MIC_CORE_REVERB the
        // highest effect value, and it makes the cast below valid; an effect added outside that
        // range would be refused. The preset is tested only where presets is above 0: reverb
        // preset 3 passes and 4 is refused, while for the other effects any number is handed on.
        if (type < AudioMixer::MIC_CORE_NOISE_GATE || type > AudioMixer::MIC_CORE_REVERB
            || (presets > 0 && (preset < 0 || preset >= presets))) {
            qCWarning(lcRemoteHandlers) << KxRemoteCommands::kUpdateMixerEffect << "refused: effectType" << type
                                        << "presetId" << preset;
            return false;
        }
        ui->updateMicCoreData(enable, static_cast<AudioMixer::MicCoreType>(type), preset);
    }
    return false;
}

bool MixerCommandHandlers::queryHeadphoneOutput(const QJsonObject&, QJsonObject& out)
{
    return queryDeckAndMode(out);
}

bool MixerCommandHandlers::updateHeadphoneOutput(const QJsonObject& in, QJsonObject&)
{
    if (m_host.hasKnobInterface()) {
        const bool on = in.value(QStringLiteral("on")).toBool(false);
        AudioMixerData& data = m_host.audioMixerData();
        IRemoteHandlerUi* ui = m_host.ui();
        // "on" means different things by mode. With two mixes it selects the deck heard, 1 for on
        // and 0 for off, and the UI does the switching. In mode 0 there is no second deck, so it
        // sets the headphone source, stores the monitor flag of deck 0, category 0 in the profile
        // and shows it on the page.
        if (data.mixerMode != 0) {
            if (ui)
                ui->updateMixerDeck(on ? 1 : 0);
        } else {
            m_host.setHeadphoneSource(on ? 1 : 0);
            if (IProfileTaskRunner* tasks = m_host.profileTasks()) {
                QJsonObject result;
                tasks->executeTask(m_tasks->updateMixerKnobMonitor(data.profileId, 0, 0, on), result);
            }
            if (ui)
                ui->updateMicMonitor(on);
        }
        // The values as they are now, after the editor's own updates.
        if (ui)
            ui->updateMixerCurrentModeAndOutput(data.mixerMode, data.deckSelected);
    }
    pushNotice(KxRemoteSubjects::kSubjectHeadphoneOutput);
    return false;
}

bool MixerCommandHandlers::updateMixOutput(const QJsonObject& in, QJsonObject&)
{
    const AudioMixerData& data = m_host.audioMixerData();
    if (m_host.hasKnobInterface() && data.mixerMode != 0) {
        const int mix = in.value(QStringLiteral("mix")).toInt(0);
        IRemoteHandlerUi* ui = m_host.ui();
        // A mix other than 0 or 1 changes nothing, while a missing "mix" reads as 0 and selects
        // the first. data is a reference, so the second call passes the deck as updateMixerDeck
        // left it. The notice below goes out in either case.
        if (ui && (mix == 0 || mix == 1)) {
            ui->updateMixerDeck(mix);
            ui->updateMixerCurrentModeAndOutput(data.mixerMode, data.deckSelected);
        }
    }
    pushNotice(KxRemoteSubjects::kSubjectHeadphoneOutput);
    return false;
}

bool MixerCommandHandlers::queryMonitor(const QJsonObject&, QJsonObject& out)
{
    IRemoteHandlerUi* ui = m_host.ui();
    // The state is the one the UI holds, so a device without a UI is reported as no device as
    // well.
    if (m_host.hasKnobInterface() && ui)
        out.insert(kSuccess, ui->getMicMonitor());
    else
        out.insert(kError, kNoDevice);
    return true;
}

bool MixerCommandHandlers::updateMonitor(const QJsonObject& in, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui()) {
        ui->updateMicMonitor(in.value(QStringLiteral("on")).toBool(false));
        // Sent only when a UI took the change, unlike the headphone notice, which goes out
        // regardless.
        pushNotice(KxRemoteSubjects::kSubjectMonitor);
    }
    return false;
}

bool MixerCommandHandlers::requestMixerParams(const QJsonObject&, QJsonObject&)
{
    IProfileTaskRunner* tasks = m_host.profileTasks();
    if (!tasks || m_host.getDeviceType() != DEVICE_ZD77)
        return false;
    const AudioMixerData& data = m_host.audioMixerData();
    QJsonObject result;
    // The runner's raw JSON is used here rather than the parsed nodes, because the profile content
    // is passed on to the server as an object.
    tasks->executeTask(m_tasks->queryMixerProfileContent(data.profileId), result);
    qCDebug(lcRemoteHandlers).noquote() << "REQUEST MIXER PARAMS"
                                        << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact))
                                        << data.profileId;
    // A result without "success" sends nothing, so the requester gets neither data nor an error.
    if (!result.contains(kSuccess))
        return false;
    QJsonObject params = result.value(kSuccess).toObject();
    // The live mode and deck come from the host's record and replace keys of the same name in the
    // profile's content.
    params.insert(kMode, data.mixerMode);
    params.insert(QStringLiteral("deck_selected"), data.deckSelected);
    if (RemoteCommandController* server = m_host.commandServer())
        server->setMixerParams(params, true);
    return false;
}
