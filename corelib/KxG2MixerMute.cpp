// ZD77G2 mixer mutes: the wanted mute of one mixer channel, and the update that
// sends register 0x0C with the wanted mutes and the current volumes.

#include "KxCorePrivate.h"

namespace KxSdk {

int KxCorePrivate::setG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool mute)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (mixer < 0 || mixer > 5 || channel < 0 || channel > 8)
        return -9;
    const bool valid = isG2ValidRouting(mixer, channel);
    QMutexLocker l(&m_cacheMutex);
    quint8& wanted = m_g2.mixerVolume[1][mixer][channel];
    wanted &= 0x7F;
    if (mute && valid)
        wanted |= 0x80;
    return 0;
}

int KxCorePrivate::updateG2MixerMute()
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    FeatureData c{};
    c[0] = 0x01;
    c[1] = 0x11;
    c[2] = 0x0C;
    c[3] = 54;
    bool differs = false;
    {
        QMutexLocker l(&m_cacheMutex);
        for (int ch = 0; ch < 9; ++ch) {
            for (int m = 0; m < 6; ++m) {
                const quint8 current = m_g2.mixerVolume[0][m][ch];
                const quint8 byte = quint8((m_g2.mixerVolume[1][m][ch] & 0x80) | (current & 0x7F));
                c[size_t(4 + 6 * ch + m)] = byte;
                differs = differs || byte != current;
            }
        }
    }
    if (!differs)
        return 0;
    const int r = commandTransaction(c.data(), 64, false, 0, 0);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    for (int m = 0; m < 6; ++m)
        for (int ch = 0; ch < 9; ++ch)
            m_g2.mixerVolume[0][m][ch] =
                quint8((m_g2.mixerVolume[0][m][ch] & 0x7F) | (m_g2.mixerVolume[1][m][ch] & 0x80));
    return 0;
}

} // namespace KxSdk
