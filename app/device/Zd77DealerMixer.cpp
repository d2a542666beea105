// The ZD77 dealer's knob mixer control: knob presses and turns, the mixer
// page's channel and deck changes, the monitor, the knob set-up at connection
// and the re-application of the mute flags.
//
// Every mix and channel an event names is checked before it is used: the
// record starts with no mix nodes (no mixer profile loaded yet) and the UI
// answers empty nodes while it does not show the ZD77, so a mix other than 0
// or 1, a channel outside 0..5 or a node without that channel logs a warning
// and the handler changes nothing.

#include "device/Zd77Dealer.h"

#include "device/DeviceController.h"
#include "device/DeviceLog.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/MixerEventSlot.h"
#include "device/Zd77KnobButton.h"
#include "records/AudioMixerData.h"
#include "records/IProfileTaskRunner.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonObject>

namespace {

constexpr int kMixes = 2;
constexpr int kChannels = 6;

bool validMix(int mix)
{
    return mix >= 0 && mix < kMixes;
}

bool validChannel(int channel)
{
    return channel >= 0 && channel < kChannels;
}

// The mixer part plug-ins see: 0 in single mix, else 1 for mix 0 and 2 for mix 1.
int mixerPart(int mode, int mix)
{
    return mode == 1 ? (mix == 0 ? 1 : 2) : 0;
}

struct MixerEvent
{
    QString profileId;
    int mix = 0;
    int channel = 0;
    int volume = 0;
    bool muted = false;
    bool monitor = false;
    bool fromDeviceKnob = false;
};

MixerEvent readMixerEvent(const QVariant& data)
{
    using namespace MixerEventSlot;
    MixerEvent e;
    e.profileId = OrvSlotList::value(data, ProfileId).toString();
    e.mix = OrvSlotList::value(data, Mix).toInt();
    e.channel = OrvSlotList::value(data, Channel).toInt();
    e.volume = OrvSlotList::value(data, Volume).toInt();
    e.muted = OrvSlotList::value(data, Muted).toBool();
    e.monitor = OrvSlotList::value(data, Monitor).toBool();
    e.fromDeviceKnob = OrvSlotList::value(data, FromDeviceKnob).toBool();
    return e;
}

} // namespace

// ---- Shared steps -----------------------------------------------------------

void Zd77Dealer::runTask(const QJsonObject& task)
{
    if (!m_profileController)
        return;
    QJsonObject result;
    m_profileController->executeTask(task, result);
}

void Zd77Dealer::ping(const QString& subject)
{
    if (m_rcc)
        m_rcc->sendSubjectMessage(subject, QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubjectMessage}});
}

void Zd77Dealer::notify(const QString& method, const QJsonObject& params)
{
    if (m_rcc)
        m_rcc->sendSubjectMessage(KxRemoteSubjects::kSubjectAudioMixerParams,
                                  QJsonObject{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

void Zd77Dealer::refreshRouting(AudioMixerData& mixerData)
{
    mixerData.syncChannelStates();
    if (m_uiController)
        m_uiController->updateAudioRoutingData(mixerData.routingTable);
}

bool Zd77Dealer::checkMixChannel(const char* where, int mix, int channel) const
{
    if (validMix(mix) && validChannel(channel))
        return true;
    qCWarning(lcOrvDevice, "[%s] mix %d, channel %d: no such channel; ignored", where, mix, channel);
    return false;
}

bool Zd77Dealer::checkRecord(const char* where, const AudioMixerData& mixerData, int mix, int channel) const
{
    if (mix < mixerData.mixerNodes.size() && channel < mixerData.mixerNodes.at(mix).knobs.size())
        return true;
    qCWarning(lcOrvDevice, "[%s] the mixer record holds no channel %d of mix %d yet; ignored", where, channel, mix);
    return false;
}

void Zd77Dealer::notifyChannel(const AudioMixerData& mixerData, int mix, int channel, bool muted)
{
    ping(KxRemoteSubjects::kSubjectMixerMute);
    qCDebug(lcOrvDevice).noquote() << "DEVICE_EVENT_KNOB_CLICKED" << 0 << channel + 3
                                   << (muted ? QStringLiteral("true") : QStringLiteral("false"));
    notify(KxRemoteCommands::kNotificationAudioMixerMuted,
           QJsonObject{{QStringLiteral("part"), mixerPart(mixerData.mixerMode, mix)},
                       {QStringLiteral("knob"), channel + 3},
                       {QStringLiteral("muted"), muted}});
}

// ---- Routed knob events ------------------------------------------------------

void Zd77Dealer::knobClicked(const QVariant& data, AudioMixerData& mixerData)
{
    ZD77KnobClicked(data, mixerData, false);
}

void Zd77Dealer::knobTurned(const QVariant& data, AudioMixerData& mixerData)
{
    ZD77KnobTurned(data, mixerData);
}

void Zd77Dealer::ZD77KnobClicked(const QVariant& data, AudioMixerData& mixerData, bool replay)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77KnobClicked(const QVariant&, AudioMixerData&, bool)";
    // The mute re-sync replays the last click.
    if (!replay)
        mixerData.knobClickedParam = data;
    if (!m_profileController || !m_uiController || !m_mainWindow || !m_deviceController
        || !m_deviceController->hasKnobInterface())
        return;
    const int mix = m_mainWindow->getWidgetMixerCurrentMixerNumber();
    const int channel = data.toInt();
    if (!checkMixChannel(kWhere, mix, channel) || !checkRecord(kWhere, mixerData, mix, channel))
        return;
    const AudioMixer::PluginAudioMixerNode node = m_uiController->getMixerData(mix);
    if (channel >= node.knobs.size()) {
        qCWarning(lcOrvDevice, "[%s] the mixer page holds no channel %d of mix %d; ignored", kWhere, channel, mix);
        return;
    }
    const bool wasMuted = node.knobs.at(channel).muted;
    const bool muted = !wasMuted;
    runTask(m_pluginTaskCommand.updateMixerKnobMuted(mixerData.profileId, mix, channel, muted));
    m_uiController->setupMixerDashboardMuted(mix, channel, muted);
    m_uiController->setupMixerBarMuted(mix, channel, muted);
    mixerData.mixerNodes[mix].knobs[channel].muted = muted;
    refreshRouting(mixerData);
    ZD77PluginMuting(mixerData);
    if (wasMuted && channel == 0)
        m_deviceController->enableMonitor(m_uiController->getMixerData(0), mixerData.deckSelected);
    notifyChannel(mixerData, mix, channel, muted);
}

void Zd77Dealer::ZD77KnobTurned(const QVariant& data, const AudioMixerData& mixerData)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77KnobTurned(const QVariant&, const AudioMixerData&)";
    if (!m_profileController)
        return;
    const QVariantList payload = data.toList();
    // A turn names its knob and position; without them it would read as
    // knob 0 turned to 0 and mute the microphone.
    if (payload.size() < 2) {
        qCWarning(lcOrvDevice, "[%s] a turn without knob and position; ignored", kWhere);
        return;
    }
    const int channel = payload.value(0).toInt();
    const int position = payload.value(1).toInt();
    if (!checkMixChannel(kWhere, mixerData.deckSelected, channel))
        return;
    using namespace MixerEventSlot;
    const QVariantList list = OrvSlotList::build({{ProfileId, mixerData.profileId},
                                                  {Mix, mixerData.deckSelected},
                                                  {Channel, channel},
                                                  {Volume, position * 100 / Zd77KnobButton::maxValue()},
                                                  {FromDeviceKnob, true}});
    if (m_mainController) {
        m_mainController->raiseEvent(508, list);
        m_mainController->raiseEvent(506, list);
    }
    ping(KxRemoteSubjects::kSubjectMixerMute);
}

// ---- The mixer page's events -------------------------------------------------

void Zd77Dealer::ZD77KnobCancelAudioMutedByVolume(const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kWhere =
        "void Zd77Dealer::ZD77KnobCancelAudioMutedByVolume(const QVariant&, AudioMixerData&)";
    if (!m_uiController || !m_profileController)
        return;
    const MixerEvent e = readMixerEvent(data);
    if (!checkMixChannel(kWhere, e.mix, e.channel) || !checkRecord(kWhere, mixerData, e.mix, e.channel))
        return;
    const bool muted = e.volume == 0;
    runTask(m_pluginTaskCommand.updateMixerKnobMuted(e.profileId, e.mix, e.channel, muted));
    m_uiController->setupMixerBarMuted(e.mix, e.channel, muted);
    mixerData.mixerNodes[e.mix].knobs[e.channel].muted = muted;
    refreshRouting(mixerData);
}

void Zd77Dealer::ZD77KnobChangeAudioVolume(const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77KnobChangeAudioVolume(const QVariant&, AudioMixerData&)";
    if (!m_profileController || !m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    const MixerEvent e = readMixerEvent(data);
    if (!checkMixChannel(kWhere, e.mix, e.channel)
        || (m_uiController && !checkRecord(kWhere, mixerData, e.mix, e.channel)))
        return;
    // A knob turn has already set the device's volume, except for the
    // microphone monitor path of mix 0 in dual mix.
    const bool monitor = mixerData.routingTable.micMonitor;
    if (!e.fromDeviceKnob || (monitor && mixerData.mixerMode != 0 && e.mix == 0))
        m_deviceController->setMixerVolume(e.mix, e.channel, e.volume);
    runTask(m_pluginTaskCommand.updateMixerKnobVolume(e.profileId, e.mix, e.channel, e.volume));
    if (m_uiController) {
        m_uiController->setupMixerDashboardVolume(e.mix, e.channel, e.volume);
        m_uiController->setupMixerBarVolume(e.mix, e.channel, e.volume);
        mixerData.mixerNodes[e.mix].knobs[e.channel].volume = e.volume;
        refreshRouting(mixerData);
    }
    notify(KxRemoteCommands::kNotificationAudioMixerVolume,
           QJsonObject{{QStringLiteral("part"), mixerPart(mixerData.mixerMode, e.mix)},
                       {QStringLiteral("knob"), e.channel + 3},
                       {QStringLiteral("vol"), e.volume}});
}

void Zd77Dealer::ZD77KnobChangeAudioMuted(const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77KnobChangeAudioMuted(const QVariant&, AudioMixerData&)";
    if (!m_profileController || !m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    const MixerEvent e = readMixerEvent(data);
    if (!checkMixChannel(kWhere, e.mix, e.channel)
        || (m_uiController && !checkRecord(kWhere, mixerData, e.mix, e.channel)))
        return;
    runTask(m_pluginTaskCommand.updateMixerKnobMuted(e.profileId, e.mix, e.channel, e.muted));
    if (m_uiController) {
        m_uiController->setupMixerBarMuted(e.mix, e.channel, e.muted);
        mixerData.mixerNodes[e.mix].knobs[e.channel].muted = e.muted;
        refreshRouting(mixerData);
    }
    ZD77PluginMuting(mixerData);
    if (!e.muted && e.channel == 0 && m_uiController)
        m_deviceController->enableMonitor(m_uiController->getMixerData(0), mixerData.deckSelected);
    notifyChannel(mixerData, e.mix, e.channel, e.muted);
}

void Zd77Dealer::ZD77KnobChangeMicMonitor(const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77KnobChangeMicMonitor(const QVariant&, AudioMixerData&)";
    if (!m_profileController || !m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    const MixerEvent e = readMixerEvent(data);
    // The monitor is one flag, kept on the microphone of mix 0.
    if (!validChannel(e.channel)) {
        checkMixChannel(kWhere, 0, e.channel);
        return;
    }
    if (!checkRecord(kWhere, mixerData, 0, 0))
        return;
    if (validMix(e.mix)) {
        const AudioMixer::PluginAudioMixerNode node =
            m_uiController ? m_uiController->getMixerData(0) : AudioMixer::PluginAudioMixerNode();
        if (node.knobs.size() < kChannels) {
            qCWarning(lcOrvDevice, "[%s] the mixer page holds %d channels of mix 0; ignored", kWhere,
                      int(node.knobs.size()));
            return;
        }
        if (!node.knobs.first().muted)
            m_deviceController->enableMonitor(node, mixerData.deckSelected);
        runTask(m_pluginTaskCommand.updateMixerKnobMonitor(e.profileId, e.mix, e.channel, e.monitor));
        ping(KxRemoteSubjects::kSubjectMonitor);
    }
    mixerData.mixerNodes[0].knobs[0].monitor = e.monitor;
    refreshRouting(mixerData);
}

void Zd77Dealer::ZD77KnobChangeDeckAudioVolume(const QVariant& data, const AudioMixerData& mixerData)
{
    deckChanged("void Zd77Dealer::ZD77KnobChangeDeckAudioVolume(const QVariant&, const AudioMixerData&)", false, data,
                mixerData);
}

void Zd77Dealer::ZD77KnobChangeDeckAudioMuted(const QVariant& data, const AudioMixerData& mixerData)
{
    deckChanged("void Zd77Dealer::ZD77KnobChangeDeckAudioMuted(const QVariant&, const AudioMixerData&)", true, data,
                mixerData);
}

void Zd77Dealer::deckChanged(const char* where, bool mute, const QVariant& data, const AudioMixerData& mixerData)
{
    if (!m_profileController || !m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    const MixerEvent e = readMixerEvent(data);
    if (!checkMixChannel(where, e.mix, 0))
        return;
    const int part = mixerPart(mixerData.mixerMode, e.mix);
    if (mute) {
        runTask(m_pluginTaskCommand.updateMixerDeckMuted(e.profileId, e.mix, e.muted));
        notify(KxRemoteCommands::kNotificationAudioMixerMuted, QJsonObject{{QStringLiteral("part"), part},
                                                                           {QStringLiteral("knob"), part},
                                                                           {QStringLiteral("muted"), e.muted}});
    } else {
        runTask(m_pluginTaskCommand.updateMixerDeckVolume(e.profileId, e.mix, e.volume));
        notify(KxRemoteCommands::kNotificationAudioMixerVolume, QJsonObject{{QStringLiteral("part"), part},
                                                                            {QStringLiteral("knob"), part},
                                                                            {QStringLiteral("vol"), e.volume}});
    }
}

// ---- Device state ------------------------------------------------------------

void Zd77Dealer::ZD77PluginMuting(const AudioMixerData& mixerData)
{
    static const char* const kWhere = "void Zd77Dealer::ZD77PluginMuting(const AudioMixerData&)";
    if (!m_deviceController || !m_uiController)
        return;
    QList<AudioMixer::PluginAudioMixerNode> nodes;
    if (mixerData.mixerMode == 0) {
        if (!validMix(mixerData.deckSelected)) {
            qCWarning(lcOrvDevice, "[%s] no deck %d; ignored", kWhere, mixerData.deckSelected);
            return;
        }
        nodes << m_uiController->getMixerData(mixerData.deckSelected);
    } else {
        nodes << m_uiController->getMixerData(0) << m_uiController->getMixerData(1);
    }
    // Half a mute state would go to the device in one command: all or nothing.
    for (const AudioMixer::PluginAudioMixerNode& node : nodes) {
        if (node.knobs.size() < kChannels) {
            qCWarning(lcOrvDevice, "[%s] the mixer page holds %d channels of a mix; ignored", kWhere,
                      int(node.knobs.size()));
            return;
        }
    }
    for (const AudioMixer::PluginAudioMixerNode& node : nodes)
        m_deviceController->setMixerMute(node);
    m_deviceController->updateMixerMute();
}

void Zd77Dealer::initKnob(AudioMixerData& mixerData)
{
    if (!m_deviceController || !m_deviceController->hasKnobInterface() || !m_uiController)
        return;
    m_deviceController->setMicMode(Zd77KnobButton::MIXER_0, AudioMixer::MicSource(1));
    m_deviceController->setMicMode(Zd77KnobButton::MIXER_1, AudioMixer::MicSource(1));
    m_deviceController->setMixerMode(mixerData.mixerMode, mixerData.deckSelected);
    if (mixerData.mixerMode == 0) {
        const AudioMixer::PluginAudioMixerNode node = m_uiController->getMixerData(mixerData.deckSelected);
        m_deviceController->enableMonitor(node);
        m_deviceController->setMixerVolumeAndMute(node);
    } else {
        const AudioMixer::PluginAudioMixerNode node0 = m_uiController->getMixerData(0);
        if (mixerData.deckSelected == 0)
            m_deviceController->enableMonitor(node0);
        m_deviceController->setMixerVolumeAndMute(node0);
        const AudioMixer::PluginAudioMixerNode node1 = m_uiController->getMixerData(1);
        if (mixerData.deckSelected == 1)
            m_deviceController->enableMonitor(node1);
        m_deviceController->setMixerVolumeAndMute(node1);
    }
    m_deviceController->setHeadphoneSource(static_cast<Zd77KnobButton::MIXER>(mixerData.deckSelected));
    ping(KxRemoteSubjects::kSubjectMonitor);
}
