/*
 * Registers the mixer, profile, catalogue and effect-editor records as Qt meta types in one call.
 */
#include "records/AudioMixerRecords.h"

#include "records/RecordMetaTypes.h"

namespace RecordMetaTypes {

void registerMixerRecords()
{
    using namespace AudioMixer;
    // A list is a meta type apart from its element, so it needs its own entry: QList<MicEQ> is
    // listed beside MicEQ, while PluginHotKeyLayout has no list entry.
    registerRecords<PluginHotKeyLayout, PluginHotKeySub, PluginHotKeyNode, QList<PluginHotKeyNode>,
                    PluginKnobSub, PluginKnobNode, QList<PluginKnobNode>,
                    WidgetsProfiles, QList<WidgetsProfiles>, MixerProfiles, QList<MixerProfiles>,
                    MicDspProfiles, QList<MicDspProfiles>, KnobProfiles, QList<KnobProfiles>,
                    PluginAudioMixerSub, PluginAudioMixerNode, QList<PluginAudioMixerNode>,
                    MicDspData, ChannelState, AudioRoutingTable,
                    MicNoiseGate, MicCompressor, MicEcho, MicReverb, QList<MicReverb>, MicEQ, QList<MicEQ>,
                    MicCoreData>();
}

}  // namespace RecordMetaTypes
