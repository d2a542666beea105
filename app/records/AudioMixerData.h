#pragma once
// The mixer state of the running application: one instance, owned by the hub
// and handed by reference with every bus event to the device controller and
// the model dealers, which read and change it in place and never keep a
// reference. The two countdowns and the two running flags are read by the
// mixer workarounds on single-shot worker threads, hence atomics; the record
// is therefore not copyable (the routing table is the copy the UI gets).

#include "records/AudioMixerRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>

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
    int lineOutSource = 0;
    int micSource = 0;
    int headphoneVolume = 0;
    int lineOutVolume = 0;
};
