#include "KxG2Registers.h"

#include "KxCommandEngine.h"
#include "KxReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KxSdk {

using namespace ZdProtocol;

namespace {
constexpr int kCurrent = 0;
constexpr int kWanted = 1;
constexpr int kMicPowerBytes = 4;
constexpr qint32 kKnobNone = KxCore::G2_KNOB_CONTROL_NONE;
constexpr int kMaxVolume = 100;

bool inRange(qint32 v, qint32 max) { return v >= 0 && v <= max; }
bool validUsbChannel(qint32 c) { return inRange(c, kG2UsbChannels - 1); }
bool validChannel(qint32 c) { return inRange(c, kG2Channels - 1); }
bool validMixerChannel(qint32 m, qint32 c) { return inRange(m, kG2Mixers - 1) && validChannel(c); }
bool validOutput(qint32 o) { return inRange(o, kG2Outputs - 1); }
bool validKnob(qint32 k) { return inRange(k, 5); }
int clampVolume(int v) { return std::clamp(v, 0, kMaxVolume); }

// G2 channel shown at each position of a ZD77 mixer record.
constexpr int kRecordChannel[6] = {6, 7, 8, 0, 2, 1};
// G2 channel of each metered slot.
constexpr int kMeteredChannel[6] = {0, 1, 2, 6, 7, 8};
} // namespace

KxG2Registers::KxG2Registers(const KxCommandEngine& engine, const KxDeviceModel& model)
    : m_engine(engine), m_model(model)
{
}

// The setters and getters of the tables: the model (ZD77G2 only), then the
// arguments, then the tables under the lock.
template <class Access>
int KxG2Registers::withTables(bool argumentsValid, Access fn)
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    return withTablesAnyModel(argumentsValid, fn);
}

template <class Access>
int KxG2Registers::withTablesAnyModel(bool argumentsValid, Access fn)
{
    if (!argumentsValid)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    fn(m_state);
    return KxResult::Ok;
}

// ---------------------------------------------------------------- init

void KxG2Registers::loadFromDevice()
{
    FeatureData a;
    auto read = [&](quint8 reg, quint8 length) {
        return m_engine.readRegister(Group::G2Registers, reg, length, a) == KxResult::Ok;
    };
    if (read(G2Reg::ChannelSetting, 1)) {
        const quint32 bits = quint32(a[4]) | (quint32(a[5]) << 8) | (quint32(a[6]) << 16) | (quint32(a[7]) << 24);
        QMutexLocker l(&m_mutex);
        for (int i = 0; i < kG2UsbChannels; ++i)
            m_state.channelSetting[kCurrent][i] = (bits >> i) & 1;
    }
    if (read(G2Reg::MicMode, 1)) {
        QMutexLocker l(&m_mutex);
        m_state.micMode = a[kRegisterDataAt];
    }
    if (read(G2Reg::Routing, kG2Channels)) {
        QMutexLocker l(&m_mutex);
        for (int row = 0; row < kG2Mixers; ++row)
            for (int c = 0; c < kG2Channels; ++c)
                m_state.routing[kCurrent][row][c] = (a[size_t(kRegisterDataAt + c)] >> row) & 1;
    }
    if (read(G2Reg::MixerVolume, kG2Mixers * kG2Channels)) {
        QMutexLocker l(&m_mutex);
        for (int row = 0; row < kG2Mixers; ++row)
            for (int c = 0; c < kG2Channels; ++c)
                m_state.mixerVolume[kCurrent][row][c] = a[size_t(kRegisterDataAt + kG2Mixers * c + row)];
    }
    if (read(G2Reg::PhoneOutSource, 1)) {
        QMutexLocker l(&m_mutex);
        m_state.phoneOutSource = a[kRegisterDataAt];
    }
    if (read(G2Reg::LineOutSource, 1)) {
        QMutexLocker l(&m_mutex);
        m_state.lineOutSource = a[kRegisterDataAt];
    }
    if (read(G2Reg::OutputVolume, kG2Outputs)) {
        QMutexLocker l(&m_mutex);
        for (int i = 0; i < kG2Outputs; ++i)
            m_state.outputVolume[kCurrent][i] = a[size_t(kRegisterDataAt + i)];
    }
    if (read(G2Reg::MicPower, kMicPowerBytes)) {
        QMutexLocker l(&m_mutex);
        memcpy(m_state.micPower, a.data() + kRegisterDataAt, kMicPowerBytes);
    }
    // The working copies start from what the device holds.
    QMutexLocker l(&m_mutex);
    memcpy(m_state.channelSetting[kWanted], m_state.channelSetting[kCurrent], sizeof(m_state.channelSetting[0]));
    memcpy(m_state.routing[kWanted], m_state.routing[kCurrent], sizeof(m_state.routing[0]));
    memcpy(m_state.mixerVolume[kWanted], m_state.mixerVolume[kCurrent], sizeof(m_state.mixerVolume[0]));
    memcpy(m_state.outputVolume[kWanted], m_state.outputVolume[kCurrent], sizeof(m_state.outputVolume[0]));
}

// ---------------------------------------------------------------- one-byte registers

int KxG2Registers::writeByte(quint8 reg, qint32 value, qint32 State::*cached)
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    const unsigned char b = quint8(value);
    const int r = m_engine.writeRegister(Group::G2Registers, reg, &b, 1);
    if (r == KxResult::Ok) {
        QMutexLocker l(&m_mutex);
        m_state.*cached = value;
    }
    return r;
}

template <class T>
int KxG2Registers::readByte(const qint32 State::*cached, T& value)
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    QMutexLocker l(&m_mutex);
    value = T(m_state.*cached);
    return KxResult::Ok;
}

int KxG2Registers::setG2MicMode(const KxCore::G2_MIC_MODE& mode) { return writeByte(G2Reg::MicMode, mode, &State::micMode); }
int KxG2Registers::getG2MicMode(KxCore::G2_MIC_MODE& mode) { return readByte(&State::micMode, mode); }
int KxG2Registers::setG2PhoneOutSource(const KxCore::G2_MIXER& source) { return writeByte(G2Reg::PhoneOutSource, source, &State::phoneOutSource); }
int KxG2Registers::getG2PhoneOutSource(KxCore::G2_MIXER& source) { return readByte(&State::phoneOutSource, source); }
int KxG2Registers::setG2LineOutSource(const KxCore::G2_MIXER& source) { return writeByte(G2Reg::LineOutSource, source, &State::lineOutSource); }
int KxG2Registers::getG2LineOutSource(KxCore::G2_MIXER& source) { return readByte(&State::lineOutSource, source); }

// ---------------------------------------------------------------- channel settings

int KxG2Registers::setG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, const KxCore::UAC_TYPE& type)
{
    return withTables(validUsbChannel(channel) && inRange(type, KxCore::UAC_TYPE_OUTPUT),
                  [&](State& s) { s.channelSetting[kWanted][channel] = type; });
}

int KxG2Registers::updateG2ChannelSetting()
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    unsigned char wanted = 0;
    unsigned char current = 0;
    qint32 sent[kG2UsbChannels] = {};
    {
        QMutexLocker l(&m_mutex);
        for (int i = 0; i < kG2UsbChannels; ++i) {
            sent[i] = m_state.channelSetting[kWanted][i];
            if (sent[i])
                wanted |= quint8(1u << i);
            if (m_state.channelSetting[kCurrent][i])
                current |= quint8(1u << i);
        }
    }
    if (wanted == current)
        return KxResult::Ok;
    const int r = m_engine.writeRegister(Group::G2Registers, G2Reg::ChannelSetting, &wanted, 1);
    if (r != KxResult::Ok)
        return r;
    QMutexLocker l(&m_mutex);
    memcpy(m_state.channelSetting[kCurrent], sent, sizeof(sent));
    return KxResult::Ok;
}

int KxG2Registers::getG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, KxCore::UAC_TYPE& type)
{
    return withTables(validUsbChannel(channel),
                  [&](State& s) { type = KxCore::UAC_TYPE(s.channelSetting[kCurrent][channel]); });
}

// ---------------------------------------------------------------- routing

bool KxG2Registers::validRoutingLocked(qint32 mixer, qint32 channel) const
{
    // A mixer outside 0-5 counts as an output, a channel outside 3-8 as always available.
    const bool mixerIsOutput = !inRange(mixer, kG2Mixers - 1) || m_state.channelSetting[kCurrent][mixer] == 1;
    const bool channelFree = channel < 3 || channel > 8 || m_state.channelSetting[kCurrent][channel - 3] == 0;
    return mixerIsOutput && channelFree;
}

bool KxG2Registers::isG2ValidRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel)
{
    QMutexLocker l(&m_mutex);
    return validRoutingLocked(mixer, channel);
}

int KxG2Registers::setG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                     bool enable)
{
    return withTables(validMixerChannel(mixer, channel), [&](State& s) {
        s.routing[kWanted][mixer][channel] = validRoutingLocked(mixer, channel) && enable;
    });
}

int KxG2Registers::updateG2MixerRouting()
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    unsigned char wanted[kG2Channels] = {};
    unsigned char current[kG2Channels] = {};
    bool sent[kG2Mixers][kG2Channels] = {};
    {
        QMutexLocker l(&m_mutex);
        memcpy(sent, m_state.routing[kWanted], sizeof(sent));
        for (int c = 0; c < kG2Channels; ++c)
            for (int m = 0; m < kG2Mixers; ++m) {
                if (m_state.routing[kWanted][m][c])
                    wanted[c] |= quint8(1u << m);
                if (m_state.routing[kCurrent][m][c])
                    current[c] |= quint8(1u << m);
            }
    }
    if (memcmp(wanted, current, sizeof(wanted)) == 0)
        return KxResult::Ok;
    const int r = m_engine.writeRegister(Group::G2Registers, G2Reg::Routing, wanted, kG2Channels);
    if (r != KxResult::Ok)
        return r;
    QMutexLocker l(&m_mutex);
    memcpy(m_state.routing[kCurrent], sent, sizeof(sent));
    return KxResult::Ok;
}

int KxG2Registers::getG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                     bool& enable)
{
    // The one reader that answers on every model.
    return withTablesAnyModel(validMixerChannel(mixer, channel),
                          [&](State& s) { enable = s.routing[kCurrent][mixer][channel]; });
}

// ---------------------------------------------------------------- mixer volume and mute

int KxG2Registers::setG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                    unsigned char volume)
{
    return withTables(validMixerChannel(mixer, channel) && volume <= kMaxVolume, [&](State& s) {
        quint8& b = s.mixerVolume[kWanted][mixer][channel];
        b &= kG2MuteBit;
        if (validRoutingLocked(mixer, channel))
            b |= volume;
    });
}

int KxG2Registers::setG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool mute)
{
    return withTables(validMixerChannel(mixer, channel), [&](State& s) {
        quint8& b = s.mixerVolume[kWanted][mixer][channel];
        b &= kG2VolumeBits;
        if (validRoutingLocked(mixer, channel) && mute)
            b |= kG2MuteBit;
    });
}

// Sends one field (the volume or the mute bits) of a [current, wanted] byte table
// as register `reg`: the wanted field merged into the current bytes, `at(half, i)`
// giving the byte sent at position i. Nothing is sent when no byte changes; the
// current bytes take the field once the device took it.
template <class At>
int KxG2Registers::updateField(quint8 reg, int count, quint8 field, At at)
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    unsigned char block[kG2Mixers * kG2Channels] = {};
    {
        QMutexLocker l(&m_mutex);
        bool differs = false;
        for (int i = 0; i < count; ++i) {
            const quint8 cur = at(kCurrent, i);
            block[i] = quint8((at(kWanted, i) & field) | (cur & ~field));
            differs = differs || block[i] != cur;
        }
        if (!differs)
            return KxResult::Ok;
    }
    const int r = m_engine.writeRegister(Group::G2Registers, reg, block, count);
    if (r != KxResult::Ok)
        return r;
    QMutexLocker l(&m_mutex);
    for (int i = 0; i < count; ++i) {
        quint8& cur = at(kCurrent, i);
        cur = quint8((block[i] & field) | (cur & ~field));
    }
    return KxResult::Ok;
}

// Register 0x0C holds the mixer bytes channel by channel, six mixers each.
int KxG2Registers::updateMixerField(quint8 field)
{
    return updateField(G2Reg::MixerVolume, kG2Mixers * kG2Channels, field, [this](int half, int i) -> quint8& {
        return m_state.mixerVolume[half][i % kG2Mixers][i / kG2Mixers];
    });
}

int KxG2Registers::updateOutputField(quint8 field)
{
    return updateField(G2Reg::OutputVolume, kG2Outputs, field,
                       [this](int half, int i) -> quint8& { return m_state.outputVolume[half][i]; });
}

int KxG2Registers::updateG2MixerVolume() { return updateMixerField(kG2VolumeBits); }
int KxG2Registers::updateG2MixerMute() { return updateMixerField(kG2MuteBit); }

int KxG2Registers::getG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                                    unsigned char& volume)
{
    return withTables(validMixerChannel(mixer, channel),
                  [&](State& s) { volume = s.mixerVolume[kCurrent][mixer][channel] & kG2VolumeBits; });
}

int KxG2Registers::getG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& mute)
{
    return withTables(validMixerChannel(mixer, channel),
                  [&](State& s) { mute = (s.mixerVolume[kCurrent][mixer][channel] & kG2MuteBit) != 0; });
}

// ---------------------------------------------------------------- output volume and mute

bool KxG2Registers::outputSettableLocked(qint32 output) const
{
    return output == 6 || output == 7 || m_state.channelSetting[kCurrent][output] == 1;
}

int KxG2Registers::setG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char volume)
{
    return withTables(validOutput(output) && volume <= kMaxVolume, [&](State& s) {
        quint8& b = s.outputVolume[kWanted][output];
        b &= kG2MuteBit;
        if (outputSettableLocked(output))
            b |= volume;
    });
}

int KxG2Registers::setG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool mute)
{
    return withTables(validOutput(output), [&](State& s) {
        quint8& b = s.outputVolume[kWanted][output];
        b &= kG2VolumeBits;
        if (mute && outputSettableLocked(output))
            b |= kG2MuteBit;
    });
}

int KxG2Registers::updateG2OutputVolume() { return updateOutputField(kG2VolumeBits); }
int KxG2Registers::updateG2OutputMute() { return updateOutputField(kG2MuteBit); }

int KxG2Registers::getG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char& volume)
{
    return withTables(validOutput(output), [&](State& s) { volume = s.outputVolume[kCurrent][output] & kG2VolumeBits; });
}

int KxG2Registers::getG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool& mute)
{
    return withTables(validOutput(output), [&](State& s) { mute = (s.outputVolume[kCurrent][output] & kG2MuteBit) != 0; });
}

// ---------------------------------------------------------------- host-only knob settings

// Host-only settings: the wanted values become current without a device write.
template <class T, size_t N>
int KxG2Registers::commitWanted(T (State::*pair)[2][N])
{
    if (!m_model.is(KxCore::MODEL_ZD77G2))
        return KxResult::Unsupported;
    QMutexLocker l(&m_mutex);
    memcpy((m_state.*pair)[kCurrent], (m_state.*pair)[kWanted], sizeof((m_state.*pair)[kCurrent]));
    return KxResult::Ok;
}

int KxG2Registers::setG2KnobControl(const KxCore::G2_KNOB& knob, const KxCore::G2_KNOB_CONTROL& control)
{
    return withTables(validKnob(knob) && inRange(control, kKnobNone),
                  [&](State& s) { s.knobControl[kWanted][knob] = control; });
}

int KxG2Registers::updateG2KnobControl() { return commitWanted(&State::knobControl); }

int KxG2Registers::getG2KnobControl(const KxCore::G2_KNOB& knob, KxCore::G2_KNOB_CONTROL& control)
{
    return withTables(validKnob(knob),
                  [&](State& s) { control = KxCore::G2_KNOB_CONTROL(s.knobControl[kCurrent][knob]); });
}

int KxG2Registers::setG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer)
{
    return withTables(validMixerChannel(mixer, channel), [&](State& s) { s.knobMainMixer[kWanted][channel] = mixer; });
}

int KxG2Registers::updateG2KnobGroupMainMixer() { return commitWanted(&State::knobMainMixer); }

int KxG2Registers::getG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, KxCore::G2_MIXER& mixer)
{
    return withTables(validChannel(channel),
                  [&](State& s) { mixer = KxCore::G2_MIXER(s.knobMainMixer[kCurrent][channel]); });
}

int KxG2Registers::setG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                            bool enable)
{
    return withTables(validMixerChannel(mixer, channel), [&](State& s) {
        quint8& mask = s.knobOtherMixers[kWanted][channel];
        mask = enable ? quint8(mask | (1u << mixer)) : quint8(mask & ~(1u << mixer));
    });
}

int KxG2Registers::updateG2KnobGroupOtherMixer() { return commitWanted(&State::knobOtherMixers); }

int KxG2Registers::getG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                            bool& enable)
{
    return withTables(validMixerChannel(mixer, channel),
                  [&](State& s) { enable = (s.knobOtherMixers[kCurrent][channel] >> mixer) & 1; });
}

// ---------------------------------------------------------------- converters

MixerVolume KxG2Registers::convertG2VolumeToMixerVolume(const KxCore::G2_MIXER& mixer)
{
    MixerVolume out;
    if (!m_model.is(KxCore::MODEL_ZD77G2) || !inRange(mixer, kG2Mixers - 1))
        return out;
    QMutexLocker l(&m_mutex);
    for (int p = 0; p < 6; ++p)
        out.volume[p] = quint8((m_state.mixerVolume[kCurrent][mixer][kRecordChannel[p]] & kG2VolumeBits) / kVolumeStep);
    return out;
}

MixerMute KxG2Registers::convertG2MuteToMixerMute(const KxCore::G2_MIXER& mixer)
{
    MixerMute out;
    if (!m_model.is(KxCore::MODEL_ZD77G2) || !inRange(mixer, kG2Mixers - 1))
        return out;
    QMutexLocker l(&m_mutex);
    for (int p = 0; p < 6; ++p)
        out.mute[p] = (m_state.mixerVolume[kCurrent][mixer][kRecordChannel[p]] & kG2MuteBit) != 0;
    return out;
}

void KxG2Registers::meterBytes(KxCore::G2_MIXER mixer, quint8 bytes[6]) const
{
    for (int i = 0; i < 6; ++i)
        bytes[i] = 0;
    if (!inRange(mixer, kG2Mixers - 1))
        return;
    QMutexLocker l(&m_mutex);
    for (int i = 0; i < 6; ++i)
        bytes[i] = m_state.mixerVolume[kCurrent][mixer][kMeteredChannel[i]];
}

// ---------------------------------------------------------------- microphones

int KxG2Registers::writeMicPower(int index, quint8 value)
{
    // Queued with the other three bytes as cached; cached once queued. m_mutex held.
    FeatureData f = Report::make({Target::McuWrite, Group::G2Registers, G2Reg::MicPower, kMicPowerBytes});
    for (int i = 0; i < kMicPowerBytes; ++i)
        f[size_t(kRegisterDataAt + i)] = m_state.micPower[i];
    f[size_t(kRegisterDataAt + index)] = value;
    const int r = m_engine.async(f);
    if (r == KxResult::Ok)
        m_state.micPower[index] = value;
    return r;
}

int KxG2Registers::setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power)
{
    if (mic < KxCore::MIC_0 || mic > KxCore::MIC_1)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    const quint8 b = m_state.micPower[2 * mic];
    const bool bit1 = b & kG2MicPower1;
    const bool bit2 = b & kG2MicPower2;
    if ((power == KxCore::MIC_POWER_2 && bit2) || (power == KxCore::MIC_POWER_1 && bit1)
        || (power != KxCore::MIC_POWER_1 && power != KxCore::MIC_POWER_2 && !bit1 && !bit2))
        return KxResult::Ok;
    quint8 next = quint8(b & ~(kG2MicPower1 | kG2MicPower2));
    if (power == KxCore::MIC_POWER_2)
        next |= kG2MicPower2;
    else if (power == KxCore::MIC_POWER_1)
        next |= kG2MicPower1;
    return writeMicPower(2 * mic, next);
}

int KxG2Registers::getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power)
{
    if (mic < KxCore::MIC_0 || mic > KxCore::MIC_1)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    const quint8 b = m_state.micPower[2 * mic];
    power = (b & kG2MicPower1) ? KxCore::MIC_POWER_1 : (b & kG2MicPower2) ? KxCore::MIC_POWER_2 : KxCore::MIC_POWER_0;
    return KxResult::Ok;
}

int KxG2Registers::setPreampGain(const KxCore::MIC& mic, const int& gain)
{
    if (mic < KxCore::MIC_0 || mic > KxCore::MIC_1 || gain < 0 || gain > kMaxPreamp)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    if (m_state.micPower[1 + 2 * mic] == gain)
        return KxResult::Ok;
    return writeMicPower(1 + 2 * mic, quint8(gain));
}

int KxG2Registers::getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max)
{
    if (mic < KxCore::MIC_0 || mic > KxCore::MIC_1)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    gain = m_state.micPower[1 + 2 * mic];
    min = 0;
    max = kMaxPreamp;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- knobs

bool KxG2Registers::toggleMixerMute(int mixer, int channel)
{
    bool wasMuted = false;
    {
        QMutexLocker l(&m_mutex);
        wasMuted = (m_state.mixerVolume[kCurrent][mixer][channel] & kG2MuteBit) != 0;
    }
    // A knob on the device has no caller to report to; a failed write is logged
    // by the engine and the cache keeps what the device holds.
    static_cast<void>(setG2MixerMute(KxCore::G2_MIXER(mixer), KxCore::G2_MIXER_CHANNEL(channel), !wasMuted));
    static_cast<void>(updateG2MixerMute());
    return wasMuted;
}

void KxG2Registers::setMixerVolumeNow(int mixer, int channel, int volume)
{
    // As above: nothing to report to.
    static_cast<void>(setG2MixerVolume(KxCore::G2_MIXER(mixer), KxCore::G2_MIXER_CHANNEL(channel), quint8(volume)));
    static_cast<void>(updateG2MixerVolume());
}

bool KxG2Registers::knobPress(KxCore::G2_KNOB knob, quint8& target, bool& value)
{
    const int k = int(knob);
    target = quint8(kKnobNone);
    value = false;
    if (!inRange(k, 5) || !m_model.is(KxCore::MODEL_ZD77G2))
        return true;
    int a = kKnobNone;
    {
        QMutexLocker l(&m_mutex);
        a = m_state.knobControl[kCurrent][k];
    }
    if (a == kKnobNone)
        return true;

    if (a >= KxCore::G2_KNOB_CONTROL_CHANNEL && a < KxCore::G2_KNOB_CONTROL_OUTPUT) {
        // A mixer channel: its main mixer, then its other mixers, each toggled
        // from the state the step before left.
        const int n = a & 0x0F;
        bool wasMuted = false;
        if (n < kG2Channels) {
            int main = -1;
            {
                QMutexLocker l(&m_mutex);
                const int m = m_state.knobMainMixer[kCurrent][n];
                if (inRange(m, kG2Mixers - 1) && m_state.routing[kCurrent][m][n])
                    main = m;
            }
            if (main >= 0)
                wasMuted = toggleMixerMute(main, n);
            for (int j = 0; j < kG2Mixers; ++j) {
                bool coupled = false;
                {
                    QMutexLocker l(&m_mutex);
                    coupled = (m_state.knobOtherMixers[kCurrent][n] & (1 << j)) && m_state.routing[kCurrent][j][n];
                }
                if (coupled)
                    static_cast<void>(toggleMixerMute(j, n));
            }
        }
        target = quint8(a);
        value = !wasMuted;
        return true;
    }

    if (a >= KxCore::G2_KNOB_CONTROL_OUTPUT && a < KxCore::G2_KNOB_CONTROL_NONE) {
        const int n = a & 0x0F;
        value = true;
        if (n < kG2Outputs) {
            QMutexLocker l(&m_mutex);
            const bool wasMuted = (m_state.outputVolume[kCurrent][n] & kG2MuteBit) != 0;
            value = !wasMuted;
            m_state.outputVolume[kWanted][n] &= kG2VolumeBits;
            if (outputSettableLocked(n) && !wasMuted)
                m_state.outputVolume[kWanted][n] |= kG2MuteBit;
        }
        static_cast<void>(updateG2OutputMute()); // a device knob: nothing to report to
        target = quint8(a);
        return true;
    }
    return false;
}

quint8 KxG2Registers::knobRotate(KxCore::G2_KNOB knob, int direction, qint32& value)
{
    const int k = int(knob);
    const int step = kVolumeStep * direction;
    value = direction;
    int a = kKnobNone;
    if (inRange(k, 5)) {
        QMutexLocker l(&m_mutex);
        a = m_state.knobControl[kCurrent][k];
    }
    if (!inRange(k, 5) || !m_model.is(KxCore::MODEL_ZD77G2) || a == kKnobNone)
        return quint8(kKnobNone);

    if (a >= KxCore::G2_KNOB_CONTROL_CHANNEL && a < KxCore::G2_KNOB_CONTROL_OUTPUT) {
        const int n = a & 0x0F;
        int r = 0;
        if (n < kG2Channels) {
            int main = 0;
            bool turnMain = false;
            {
                QMutexLocker l(&m_mutex);
                main = m_state.knobMainMixer[kCurrent][n];
                turnMain = inRange(main, kG2Mixers - 1) && m_state.routing[kCurrent][main][n];
                if (turnMain)
                    r = clampVolume((m_state.mixerVolume[kCurrent][main][n] & kG2VolumeBits) + step);
            }
            if (turnMain)
                setMixerVolumeNow(main, n, r);
            for (int j = 0; j < kG2Mixers; ++j) {
                int volume = 0;
                {
                    QMutexLocker l(&m_mutex);
                    if (j == main || !(m_state.knobOtherMixers[kCurrent][n] & (1 << j))
                        || !m_state.routing[kCurrent][j][n])
                        continue;
                    const int c = m_state.mixerVolume[kCurrent][j][n] & kG2VolumeBits;
                    if (r != 0) {
                        // Coupled mixers follow the main one in proportion.
                        const float x = float(c) + float(c) * float(step) / float(r);
                        volume = x > 100.0f ? 100 : (x < 0.0f ? 0 : int(std::lround(x)));
                    } else {
                        volume = clampVolume(c + step);
                    }
                }
                setMixerVolumeNow(j, n, volume);
            }
        }
        value = r;
        return quint8(a);
    }

    if (a >= KxCore::G2_KNOB_CONTROL_OUTPUT && a < KxCore::G2_KNOB_CONTROL_NONE) {
        const int n = a & 0x0F;
        if (n < kG2Outputs) {
            QMutexLocker l(&m_mutex);
            const int v = clampVolume((m_state.outputVolume[kCurrent][n] & kG2VolumeBits) + step);
            m_state.outputVolume[kWanted][n] =
                quint8((m_state.outputVolume[kWanted][n] & kG2MuteBit) | (outputSettableLocked(n) ? v : 0));
            value = v;
        } else {
            value = std::max(step, 0);
        }
        static_cast<void>(updateG2OutputVolume()); // a device knob: nothing to report to
        return quint8(a);
    }
    return quint8(a);
}

} // namespace KxSdk
