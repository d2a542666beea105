#include "AudioMixer.h"

namespace KxSdk {

AudioMixer* AudioMixer::createForHost(QObject* parent)
{
    // No host audio back end is wired in yet.
    Q_UNUSED(parent);
    return nullptr;
}

} // namespace KxSdk
