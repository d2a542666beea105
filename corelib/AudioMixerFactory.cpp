#include "AudioMixer.h"

#include "AudioMixerBigSur.h"
#include "AudioMixerCatalina.h"

#include <HostOs.h>

namespace KxSdk {

AudioMixer* AudioMixer::createForHost(QObject* parent)
{
    // Up to 10.15.7 the controller's audio is moved by the library itself
    // through the companion plug-in; later systems publish the devices.
    if (HostAudio::HostOs::isMacOsAtMost(QVersionNumber(10, 15, 7)))
        return new AudioMixerCatalina(parent);
    return new AudioMixerBigSur(parent);
}

} // namespace KxSdk
