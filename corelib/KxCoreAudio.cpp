// Audio formats of the host audio devices (main model only), forwarded to the
// host audio mixer.

#include "KxCore.h"
#include "KxCorePrivate.h"
#include "KxHostAudio.h"

namespace KxSdk {

int KxCore::getAudioFormats(QList<AudioFormat>& formats) const
{
    if (!is(MODEL_ZD77))
        return KxResult::Unsupported;
    return d->hostAudio().getAudioFormats(formats);
}

int KxCore::getAudioFormat(AudioFormat& format) const
{
    if (!is(MODEL_ZD77))
        return KxResult::Unsupported;
    return d->hostAudio().getAudioFormat(format);
}

int KxCore::setAudioFormat(const AudioFormat& format)
{
    if (!is(MODEL_ZD77))
        return KxResult::Unsupported;
    return d->hostAudio().setAudioFormat(format);
}

} // namespace KxSdk
