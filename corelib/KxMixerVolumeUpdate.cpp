// Volume mirror of the mixer knobs: sets the volume of the channels named by a
// knob mask (bit j = channel j) in a volume record and unmutes them.

#include "KxCorePrivate.h"

namespace KxSdk {

void KxCorePrivate::updateMixerVolume(quint8 mask, quint8 volume, MixerVolume& volumes, MixerMute& mutes)
{
    for (int j = 0; j < 6; ++j) {
        if (mask & (1 << j)) {
            const int p = (j + 3) % 6;
            volumes.volume[p] = volume;
            mutes.mute[p] = false;
        }
    }
}

} // namespace KxSdk
