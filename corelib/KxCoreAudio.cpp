// Audio formats of the host audio devices (main model only), forwarded to the
// host audio mixer.

#include "AudioMixer.h"
#include "KxCore.h"
#include "KxCorePrivate.h"

namespace KxSdk {

int KxCore::getAudioFormats(QList<AudioFormat>& formats) const
{
    if (!is(MODEL_ZD77))
        return -11;
    return d->getAudioFormats(formats);
}

int KxCore::getAudioFormat(AudioFormat& format) const
{
    if (!is(MODEL_ZD77))
        return -11;
    return d->getAudioFormat(format);
}

int KxCore::setAudioFormat(const AudioFormat& format)
{
    if (!is(MODEL_ZD77))
        return -11;
    return d->setAudioFormat(format);
}

// Without a mixer there is no host audio device.
int KxCorePrivate::getAudioFormats(QList<AudioFormat>& formats) const
{
    return m_audioMixer ? m_audioMixer->getAudioFormats(formats) : -14;
}

int KxCorePrivate::getAudioFormat(AudioFormat& format) const
{
    return m_audioMixer ? m_audioMixer->getAudioFormat(format) : -14;
}

int KxCorePrivate::setAudioFormat(const AudioFormat& format)
{
    return m_audioMixer ? m_audioMixer->setAudioFormat(format) : -14;
}

} // namespace KxSdk
