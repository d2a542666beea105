/*
 * Takes the cursor and the gain once per call, so a gain set during a read is heard from the next
 * block on.
 */
#include "SoundClip.h"

#include <algorithm>

qint64 SoundStream::read(float* out, qint64 frames)
{
    const qint64 total = m_clip->frames();
    const qint64 from = m_position.load();
    // With 4800 frames and the cursor at 4608, a request for 512 gives 192; at the end it gives 0.
    const qint64 n = std::clamp<qint64>(total - from, 0, frames);
    const float gain = m_gain.load();
    const int channels = m_clip->channels;
    const float* in = m_clip->samples.data() + from * channels;
    for (qint64 i = 0; i < n * channels; ++i)
        out[i] = in[i] * gain;
    m_position.store(from + n);
    return n;
}
