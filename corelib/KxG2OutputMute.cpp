// ZD77G2 output mutes: the update that sends register 0x44 with the wanted
// mutes and the current volumes.

#include "KxCorePrivate.h"

namespace KxSdk {

int KxCorePrivate::updateG2OutputMute()
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    FeatureData c{};
    c[0] = 0x01;
    c[1] = 0x11;
    c[2] = 0x44;
    c[3] = 8;
    bool differs = false;
    {
        QMutexLocker l(&m_cacheMutex);
        for (int o = 0; o < 8; ++o) {
            const quint8 current = m_g2.outputVolume[0][o];
            const quint8 byte = quint8((m_g2.outputVolume[1][o] & 0x80) | (current & 0x7F));
            c[size_t(4 + o)] = byte;
            differs = differs || byte != current;
        }
    }
    if (!differs)
        return 0;
    const int r = commandTransaction(c.data(), 64, false, 0, 0);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    for (int o = 0; o < 8; ++o)
        m_g2.outputVolume[0][o] = quint8((m_g2.outputVolume[0][o] & 0x7F) | (m_g2.outputVolume[1][o] & 0x80));
    return 0;
}

} // namespace KxSdk
