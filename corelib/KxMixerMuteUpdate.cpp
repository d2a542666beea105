// Mute mirror of the mixer knobs: toggles or copies the mutes of the channels
// named by a knob mask (bit j = channel j) in a mute record.

#include "KxCorePrivate.h"

namespace KxSdk {

void KxCorePrivate::updateMixerMute(quint8 mask, MixerMute& target, MixerMute& source)
{
    for (int j = 0; j < 6; ++j) {
        if (mask & (1 << j)) {
            const int p = (j + 3) % 6;
            target.mute[p] = !source.mute[p];
        }
    }
}

} // namespace KxSdk
