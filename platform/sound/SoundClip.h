#pragma once
// A decoded sound and a playback cursor over it.
//
// SoundClip holds the whole sound as interleaved float samples; it does not
// change once decoded. SoundStream reads it from the start to the end with a
// gain, from the audio thread of an output, while the player moves or
// rewinds it and sets the gain on the GUI thread: position and gain are
// atomics, the samples are never written.

#include <QtCore/QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

struct SoundClip
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, frames * channels

    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
};

class SoundStream
{
public:
    explicit SoundStream(std::shared_ptr<const SoundClip> clip) : m_clip(std::move(clip)) {}

    const SoundClip& clip() const { return *m_clip; }

    // Copies up to `frames` frames from the cursor into `out` (interleaved,
    // the clip's channels), scaled by the gain, and moves the cursor on.
    // Returns the frames copied; the rest of `out` is left as it was.
    qint64 read(float* out, qint64 frames);
    bool atEnd() const { return m_position.load() >= m_clip->frames(); }
    void rewind() { m_position.store(0); }
    // 1.0 is the sound as decoded.
    void setGain(float gain) { m_gain.store(gain); }
    float gain() const { return m_gain.load(); }

private:
    std::shared_ptr<const SoundClip> m_clip;
    std::atomic<qint64> m_position{0};
    std::atomic<float> m_gain{1.0f};
};
