// ZD77G2: whether a mixer can take a channel, judged on the current channel settings.

#include "KxCorePrivate.h"

namespace KxSdk {

bool KxCorePrivate::isG2ValidRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel)
{
    QMutexLocker l(&m_cacheMutex);
    // A mixer whose USB audio channel carries its output; a mixer above 5 counts as such.
    const bool mixerOut = mixer < 0 || mixer > 5 || m_g2.channelSetting[0][mixer] == 1;
    if (!mixerOut)
        return false;
    if (channel >= 3 && channel <= 8)
        return m_g2.channelSetting[0][channel - 3] == 0;
    return true;
}

} // namespace KxSdk
