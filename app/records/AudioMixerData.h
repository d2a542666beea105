#pragma once
// The mixer state of the running application: one instance, owned by the hub
// and handed by reference with every bus event to the device controller and
// the model dealers, which read and change it in place and never keep a
// reference. The two countdowns and the two running flags are read by the
// mixer workarounds on single-shot worker threads, hence atomics (the mute
// re-sync's delay and flag too); the record
// is therefore not copyable (the routing table is the copy the UI gets).

#include "records/AudioMixerRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <atomic>

struct AudioMixerData
{
    QList<AudioMixer::PluginAudioMixerNode> mixerNodes;  // the two mixes, by mix number
    int mixerMode = 0;                                   // 0 single mix, 1 dual mix
    int deckSelected = 0;                                // 0 creator mix, 1 audience mix
    QString profileId;                                   // the current mixer profile
    AudioMixer::AudioRoutingTable routingTable;
    bool modeDeckPreset = false;
    bool resendVolumes = false;
    std::atomic<bool> deckSyncRunning{false};
    std::atomic<int> deckSyncCountdown{500};             // milliseconds
    std::atomic<bool> pluginMutingRunning{false};
    std::atomic<int> pluginMutingCountdown{500};         // milliseconds
    // The mute re-sync replays the last knob click once its delay has run
    // out; every arming puts the delay back.
    std::atomic<bool> muteResyncRunning{false};
    std::atomic<int> muteResyncDelayMs{2000};
    QVariant knobClickedParam;                           // the last knob click (its channel)
    int lineOutSource = 0;
    int micSource = 0;
    int headphoneVolume = 0;
    int lineOutVolume = 0;

    // Copies the mode, deck, monitor flag (channel 0 of mix 0), the six
    // channels of both mixes and the outputs (line-out source and volume,
    // headphone volume, the chat-mic source) into the routing table. A mix or
    // channel the node list does not hold yet (no mixer profile loaded) is
    // left as it is.
    void syncChannelStates()
    {
        routingTable.mixerMode = mixerMode;
        routingTable.deckSelected = deckSelected;
        routingTable.micEffectOn = micSource;
        routingTable.lineOutSource = lineOutSource;
        routingTable.lineOutVolume = lineOutVolume;
        routingTable.headphonesVolume = headphoneVolume;
        if (!mixerNodes.isEmpty() && !mixerNodes[0].knobs.isEmpty())
            routingTable.micMonitor = mixerNodes[0].knobs[0].monitor;
        for (int c = 0; c < int(routingTable.channelStates.size()); ++c) {
            AudioMixer::ChannelState& state = routingTable.channelStates[std::size_t(c)];
            if (mixerNodes.size() > 0 && c < mixerNodes[0].knobs.size()) {
                state.mix0Volume = mixerNodes[0].knobs[c].volume;
                state.mix0Muted = mixerNodes[0].knobs[c].muted;
            }
            if (mixerNodes.size() > 1 && c < mixerNodes[1].knobs.size()) {
                state.mix1Volume = mixerNodes[1].knobs[c].volume;
                state.mix1Muted = mixerNodes[1].knobs[c].muted;
            }
        }
    }
};
