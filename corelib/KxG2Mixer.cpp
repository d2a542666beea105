// The ZD77G2's mixer: six mixers of nine channels in register bank 0x11. The
// register-backed settings are kept as current (what the device holds) and
// wanted (what the setters changed) halves; an update sends the wanted values
// only when they differ, and makes them current once the device took them.
// The event thread reads these pairs too, so each access holds m_cacheMutex.

#include "KxCorePrivate.h"
#include "KxReport.h"

#include <cstring>

namespace KxSdk {

namespace {
constexpr int kCurrent = 0;
constexpr int kWanted = 1;
constexpr int kMixers = 6;
constexpr int kChannels = 9;
constexpr int kOutputs = 8;
constexpr quint8 kMuteBit = 0x80;
constexpr quint8 kVolumeBits = 0x7F;

bool inRange(qint32 v, qint32 max) { return v >= 0 && v <= max; }
} // namespace

int KxCorePrivate::writeG2Register(quint8 reg, const unsigned char* data, int length) const
{
    if (length < 0 || length > 60)
        return -9;
    FeatureData f = Report::make({0x01, 0x11, reg, length});
    memcpy(f.data() + 4, data, size_t(length));
    return Report::sync(this, f);
}

namespace {
// Writes a one-byte register and caches the value once the device took it.
int writeG2Byte(KxCorePrivate* d, quint8 reg, qint32 value, qint32& cached)
{
    if (d->m_model != KxCore::MODEL_ZD77G2)
        return -11;
    const unsigned char b = quint8(value);
    const int r = d->writeG2Register(reg, &b, 1);
    if (r == 0) {
        QMutexLocker l(&d->m_cacheMutex);
        cached = value;
    }
    return r;
}

template <class T>
int readG2Byte(KxCorePrivate* d, const qint32& cached, T& value)
{
    if (d->m_model != KxCore::MODEL_ZD77G2)
        return -11;
    QMutexLocker l(&d->m_cacheMutex);
    value = T(cached);
    return 0;
}
} // namespace

// ---------------------------------------------------------------- channel settings

int KxCorePrivate::setG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, const KxCore::UAC_TYPE& type)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 5) || !inRange(type, 1))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    m_g2.channelSetting[kWanted][channel] = type;
    return 0;
}

int KxCorePrivate::updateG2ChannelSetting()
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    unsigned char wanted = 0;
    unsigned char current = 0;
    qint32 sent[6] = {};
    {
        QMutexLocker l(&m_cacheMutex);
        for (int i = 0; i < 6; ++i) {
            sent[i] = m_g2.channelSetting[kWanted][i];
            if (sent[i])
                wanted |= quint8(1u << i);
            if (m_g2.channelSetting[kCurrent][i])
                current |= quint8(1u << i);
        }
    }
    if (wanted == current)
        return 0;
    const int r = writeG2Register(0x01, &wanted, 1);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    memcpy(m_g2.channelSetting[kCurrent], sent, sizeof(sent));
    return 0;
}

int KxCorePrivate::getG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, KxCore::UAC_TYPE& type)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 5))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    type = KxCore::UAC_TYPE(m_g2.channelSetting[kCurrent][channel]);
    return 0;
}

// ---------------------------------------------------------------- microphone mode and sources

int KxCorePrivate::setG2MicMode(const KxCore::G2_MIC_MODE& mode) { return writeG2Byte(this, 0x02, mode, m_g2.micMode); }
int KxCorePrivate::getG2MicMode(KxCore::G2_MIC_MODE& mode) { return readG2Byte(this, m_g2.micMode, mode); }

int KxCorePrivate::setG2PhoneOutSource(const KxCore::G2_MIXER& source) { return writeG2Byte(this, 0x42, source, m_g2.phoneOutSource); }
int KxCorePrivate::getG2PhoneOutSource(KxCore::G2_MIXER& source) { return readG2Byte(this, m_g2.phoneOutSource, source); }

int KxCorePrivate::setG2LineOutSource(const KxCore::G2_MIXER& source) { return writeG2Byte(this, 0x43, source, m_g2.lineOutSource); }
int KxCorePrivate::getG2LineOutSource(KxCore::G2_MIXER& source) { return readG2Byte(this, m_g2.lineOutSource, source); }

// ---------------------------------------------------------------- routing

bool KxCorePrivate::isG2ValidRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel)
{
    QMutexLocker l(&m_cacheMutex);
    // A mixer outside 0-5 counts as an output, a channel outside 3-8 as always available.
    const bool mixerIsOutput = !inRange(mixer, 5) || m_g2.channelSetting[kCurrent][mixer] == 1;
    const bool channelFree = channel < 3 || channel > 8 || m_g2.channelSetting[kCurrent][channel - 3] == 0;
    return mixerIsOutput && channelFree;
}

int KxCorePrivate::setG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                     bool enable)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(mixer, 5) || !inRange(channel, 8))
        return -9;
    const bool valid = isG2ValidRouting(mixer, channel);
    QMutexLocker l(&m_cacheMutex);
    m_g2.routing[kWanted][mixer][channel] = valid && enable;
    return 0;
}

int KxCorePrivate::updateG2MixerRouting()
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    unsigned char wanted[kChannels] = {};
    unsigned char current[kChannels] = {};
    bool sent[kMixers][kChannels] = {};
    {
        QMutexLocker l(&m_cacheMutex);
        memcpy(sent, m_g2.routing[kWanted], sizeof(sent));
        for (int c = 0; c < kChannels; ++c)
            for (int m = 0; m < kMixers; ++m) {
                if (m_g2.routing[kWanted][m][c])
                    wanted[c] |= quint8(1u << m);
                if (m_g2.routing[kCurrent][m][c])
                    current[c] |= quint8(1u << m);
            }
    }
    if (memcmp(wanted, current, sizeof(wanted)) == 0)
        return 0;
    const int r = writeG2Register(0x03, wanted, kChannels);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    memcpy(m_g2.routing[kCurrent], sent, sizeof(sent));
    return 0;
}

int KxCorePrivate::getG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                     bool& enable)
{
    if (!inRange(mixer, 5) || !inRange(channel, 8))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    enable = m_g2.routing[kCurrent][mixer][channel];
    return 0;
}

// ---------------------------------------------------------------- mixer volume and mute

int KxCorePrivate::setG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                    unsigned char volume)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(mixer, 5) || !inRange(channel, 8) || volume > 100)
        return -9;
    const bool valid = isG2ValidRouting(mixer, channel);
    QMutexLocker l(&m_cacheMutex);
    quint8& b = m_g2.mixerVolume[kWanted][mixer][channel];
    b &= kMuteBit;
    if (valid)
        b |= volume;
    return 0;
}

int KxCorePrivate::setG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool mute)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(mixer, 5) || !inRange(channel, 8))
        return -9;
    const bool valid = isG2ValidRouting(mixer, channel);
    QMutexLocker l(&m_cacheMutex);
    quint8& b = m_g2.mixerVolume[kWanted][mixer][channel];
    b &= kVolumeBits;
    if (valid && mute)
        b |= kMuteBit;
    return 0;
}

namespace {
// Sends one field (the volume or the mute bits) of a [current, wanted] byte table
// as register `reg`: the wanted field merged into the current bytes, `at(half, i)`
// giving the byte sent at position i. Nothing is sent when no byte changes; the
// current bytes take the field once the device took it.
template <class At>
int updateG2Field(KxCorePrivate* d, quint8 reg, int count, quint8 field, At at)
{
    if (d->m_model != KxCore::MODEL_ZD77G2)
        return -11;
    unsigned char block[kMixers * kChannels] = {};
    {
        QMutexLocker l(&d->m_cacheMutex);
        bool differs = false;
        for (int i = 0; i < count; ++i) {
            const quint8 cur = at(kCurrent, i);
            block[i] = quint8((at(kWanted, i) & field) | (cur & ~field));
            differs = differs || block[i] != cur;
        }
        if (!differs)
            return 0;
    }
    const int r = d->writeG2Register(reg, block, count);
    if (r != 0)
        return r;
    QMutexLocker l(&d->m_cacheMutex);
    for (int i = 0; i < count; ++i) {
        quint8& cur = at(kCurrent, i);
        cur = quint8((block[i] & field) | (cur & ~field));
    }
    return 0;
}

// Register 0x0C holds the mixer bytes channel by channel, six mixers each.
int updateMixerField(KxCorePrivate* d, quint8 field)
{
    return updateG2Field(d, 0x0C, kMixers * kChannels, field, [d](int half, int i) -> quint8& {
        return d->m_g2.mixerVolume[half][i % kMixers][i / kMixers];
    });
}

int updateOutputField(KxCorePrivate* d, quint8 field)
{
    return updateG2Field(d, 0x44, kOutputs, field,
                         [d](int half, int i) -> quint8& { return d->m_g2.outputVolume[half][i]; });
}

// Host-only settings: the wanted values become current without a device write.
template <class T, size_t N>
int commitG2Wanted(KxCorePrivate* d, T (&pair)[2][N])
{
    if (d->m_model != KxCore::MODEL_ZD77G2)
        return -11;
    QMutexLocker l(&d->m_cacheMutex);
    memcpy(pair[kCurrent], pair[kWanted], sizeof(pair[kCurrent]));
    return 0;
}
} // namespace

int KxCorePrivate::updateG2MixerVolume() { return updateMixerField(this, kVolumeBits); }
int KxCorePrivate::updateG2MixerMute() { return updateMixerField(this, kMuteBit); }

int KxCorePrivate::getG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                    unsigned char& volume)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(mixer, 5) || !inRange(channel, 8))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    volume = m_g2.mixerVolume[kCurrent][mixer][channel] & kVolumeBits;
    return 0;
}

int KxCorePrivate::getG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& mute)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(mixer, 5) || !inRange(channel, 8))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    mute = (m_g2.mixerVolume[kCurrent][mixer][channel] & kMuteBit) != 0;
    return 0;
}

// ---------------------------------------------------------------- output volume and mute

namespace {
bool outputSettable(const KxCorePrivate* d, qint32 output)
{
    return output == 6 || output == 7 || d->m_g2.channelSetting[kCurrent][output] == 1;
}
} // namespace

int KxCorePrivate::setG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char volume)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(output, 7) || volume > 100)
        return -9;
    QMutexLocker l(&m_cacheMutex);
    quint8& b = m_g2.outputVolume[kWanted][output];
    b &= kMuteBit;
    if (outputSettable(this, output))
        b |= volume;
    return 0;
}

int KxCorePrivate::setG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool mute)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(output, 7))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    quint8& b = m_g2.outputVolume[kWanted][output];
    b &= kVolumeBits;
    if (mute && outputSettable(this, output))
        b |= kMuteBit;
    return 0;
}

int KxCorePrivate::updateG2OutputVolume() { return updateOutputField(this, kVolumeBits); }
int KxCorePrivate::updateG2OutputMute() { return updateOutputField(this, kMuteBit); }

int KxCorePrivate::getG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char& volume)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(output, 7))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    volume = m_g2.outputVolume[kCurrent][output] & kVolumeBits;
    return 0;
}

int KxCorePrivate::getG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool& mute)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(output, 7))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    mute = (m_g2.outputVolume[kCurrent][output] & kMuteBit) != 0;
    return 0;
}

// ---------------------------------------------------------------- host-only knob settings

int KxCorePrivate::setG2KnobControl(const KxCore::G2_KNOB& knob, const KxCore::G2_KNOB_CONTROL& control)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(knob, 5) || !inRange(control, 48))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    m_g2.knobControl[kWanted][knob] = control;
    return 0;
}

int KxCorePrivate::updateG2KnobControl() { return commitG2Wanted(this, m_g2.knobControl); }

int KxCorePrivate::getG2KnobControl(const KxCore::G2_KNOB& knob, KxCore::G2_KNOB_CONTROL& control)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(knob, 5))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    control = KxCore::G2_KNOB_CONTROL(m_g2.knobControl[kCurrent][knob]);
    return 0;
}

int KxCorePrivate::setG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 8) || !inRange(mixer, 5))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    m_g2.knobMainMixer[kWanted][channel] = mixer;
    return 0;
}

int KxCorePrivate::updateG2KnobGroupMainMixer() { return commitG2Wanted(this, m_g2.knobMainMixer); }

int KxCorePrivate::getG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, KxCore::G2_MIXER& mixer)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 8))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    mixer = KxCore::G2_MIXER(m_g2.knobMainMixer[kCurrent][channel]);
    return 0;
}

int KxCorePrivate::setG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                            bool enable)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 8) || !inRange(mixer, 5))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    quint8& mask = m_g2.knobOtherMixers[kWanted][channel];
    mask = enable ? quint8(mask | (1u << mixer)) : quint8(mask & ~(1u << mixer));
    return 0;
}

int KxCorePrivate::updateG2KnobGroupOtherMixer() { return commitG2Wanted(this, m_g2.knobOtherMixers); }

int KxCorePrivate::getG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                            bool& enable)
{
    if (m_model != KxCore::MODEL_ZD77G2)
        return -11;
    if (!inRange(channel, 8) || !inRange(mixer, 5))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    enable = (m_g2.knobOtherMixers[kCurrent][channel] >> mixer) & 1;
    return 0;
}

// ---------------------------------------------------------------- converters

namespace {
// G2 channel shown at each position of a ZD77 mixer record.
constexpr int kRecordChannel[6] = {6, 7, 8, 0, 2, 1};
} // namespace

MixerVolume KxCorePrivate::convertG2VolumeToMixerVolume(const KxCore::G2_MIXER& mixer)
{
    MixerVolume out;
    if (m_model != KxCore::MODEL_ZD77G2 || !inRange(mixer, 5))
        return out;
    QMutexLocker l(&m_cacheMutex);
    for (int p = 0; p < 6; ++p)
        out.volume[p] = quint8((m_g2.mixerVolume[kCurrent][mixer][kRecordChannel[p]] & kVolumeBits) / 5);
    return out;
}

MixerMute KxCorePrivate::convertG2MuteToMixerMute(const KxCore::G2_MIXER& mixer)
{
    MixerMute out;
    if (m_model != KxCore::MODEL_ZD77G2 || !inRange(mixer, 5))
        return out;
    QMutexLocker l(&m_cacheMutex);
    for (int p = 0; p < 6; ++p)
        out.mute[p] = (m_g2.mixerVolume[kCurrent][mixer][kRecordChannel[p]] & kMuteBit) != 0;
    return out;
}

} // namespace KxSdk
