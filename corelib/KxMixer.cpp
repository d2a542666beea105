/*
 * Caches the state of the mixes (channel volumes, mutes, outputs, microphone, knob assignment) and
 * keeps it in step with the device registers. Setters queue register writes through m_engine and
 * update m_state under m_mutex, while device reads are synchronous and run with the mutex
 * released. Changes made at the knobs do not pass through the setters, so mirrorKnobPush() and
 * mirrorKnobValue() repeat their effect in the cache. The knob assignment decides which mixes a
 * change reaches, for cached setter values as well as for the mirror. Volume and mute records are
 * kept by position, not by channel, with posOf() converting between the two.
 */
#include "KxMixer.h"

#include "KxCommandEngine.h"
#include "KxReport.h"

namespace KxSdk {

using namespace ZdProtocol;

namespace {
// Record position of a channel (and the channel of a position): (x + 3) mod 6.
constexpr int posOf(int channel) { return (channel + 3) % 6; }
// Mix and channel numbers are added to register bases, so one outside its range would address a
// different register.
bool validMixer(qint32 mixer) { return mixer >= 0 && mixer < kMixes; }
bool validChannel(qint32 channel) { return channel >= 0 && channel < kMixChannels; }

constexpr quint16 kKnobControlDelayMs = 100;
constexpr quint16 kVolumeDelayMs = 100;
constexpr quint16 kOutputVolumeDelayMs = 75;
constexpr quint16 kMuteDelayMs = 500;

// Knob mirror: toggles (or copies, from another record) the mutes of the
// channels named by a knob mask.
void toggleMutes(quint8 mask, MixerMute& target, const MixerMute& source)
{
    // Bit j names channel j, stored at posOf(j): bit 0 is position 3 and bit 5 is position 2. The
    // source is always inverted. With the same record as target and source this toggles; with
    // another one the target gets the opposite of that record's mute.
    for (int j = 0; j < kMixChannels; ++j)
        if (mask & (1 << j))
            target.mute[posOf(j)] = !source.mute[posOf(j)];
}

// Knob mirror: sets the volume of the channels named by a knob mask and unmutes them.
void setVolumes(quint8 mask, quint8 volume, MixerVolume& volumes, MixerMute& mutes)
{
    // Channels whose bit is clear keep both their volume and their mute.
    for (int j = 0; j < kMixChannels; ++j) {
        if (mask & (1 << j)) {
            volumes.volume[posOf(j)] = volume;
            mutes.mute[posOf(j)] = false;
        }
    }
}
} // namespace

KxMixer::KxMixer(const KxCommandEngine& engine) : m_engine(engine) {}

// ---------------------------------------------------------------- device reads

int KxMixer::readByte(quint8 reg, quint8& value) const
{
    // value is written only on success, so callers can rely on their old value after a failure.
    FeatureData a;
    const int r = m_engine.readRegister(Group::Registers, reg, 1, a);
    if (r == KxResult::Ok)
        value = a[kRegisterDataAt];
    return r;
}

int KxMixer::getMixerVolumeInternal(KxCore::MIXER mixer, MixerVolume& volume) const
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    // Each mix owns kMixerStride consecutive registers, and the whole block is fetched in one
    // read. Nothing is written to volume if that read fails.
    FeatureData a;
    const int r = m_engine.readRegister(Group::Registers, quint8(Reg::MixerVolume + kMixerStride * mixer),
                                        kMixerStride, a);
    if (r != KxResult::Ok)
        return r;
    // The registers are in channel order. Positions 0 to 2 take channels 3 to 5, and positions 3
    // to 5 take channels 0 to 2, the same mapping as posOf().
    for (int i = 0; i < 3; ++i) {
        volume.volume[i] = a[size_t(kRegisterDataAt + 3 + i)];
        volume.volume[3 + i] = a[size_t(kRegisterDataAt + i)];
    }
    return KxResult::Ok;
}

int KxMixer::getMixerMuteInternal(KxCore::MIXER mixer, MixerMute& mute) const
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    quint8 v = 0;
    const int r = readByte(quint8(Reg::MixerMute + mixer), v);
    if (r != KxResult::Ok)
        return r;
    // One bit per channel: a byte of 0x01 mutes channel 0, which is position 3. muteBits() does
    // the reverse.
    for (int channel = 0; channel < kMixChannels; ++channel)
        mute.mute[posOf(channel)] = (v >> channel) & 1;
    return KxResult::Ok;
}

void KxMixer::loadFromDevice()
{
    // Each read is best effort: a failure keeps what the cache held.
    quint8 byte = 0;
    // The State field is passed as a member pointer. The mutex is taken only once the device has
    // answered, so a slow read does not block other users of the cache.
    auto cacheByte = [&](quint8 reg, quint8 State::*field) {
        if (readByte(reg, byte) == KxResult::Ok) {
            QMutexLocker l(&m_mutex);
            m_state.*field = byte;
        }
    };
    cacheByte(Reg::MicConfig, &State::micConfig);
    cacheByte(Reg::LineOutVolume, &State::lineOutVolume);
    cacheByte(Reg::SpeakerVolume, &State::speakerVolume);
    if (readByte(Reg::MicKnobControl, byte) == KxResult::Ok) {
        QMutexLocker l(&m_mutex);
        // The low nibble is the mix and the high nibble the sync, so 0x12 means mix 2 with sync
        // value 1. The microphone overload of setKnobControl() packs the byte the same way.
        m_state.knobMicMixer = quint8(byte & 0x0F);
        m_state.knobMicSync = quint8(byte >> 4);
    }
    if (readByte(Reg::KnobControl, byte) == KxResult::Ok) {
        QMutexLocker l(&m_mutex);
        m_state.knobMixer = quint8(byte & kKnobControlMix);
        m_state.knobBothMixers = (byte & kKnobControlBoth) != 0;
    }
    for (int m = 0; m < kMixes; ++m) {
        MixerVolume volume;
        // Unlike the single bytes above, a record that can't be read is replaced by a
        // default-constructed one.
        if (getMixerVolumeInternal(KxCore::MIXER(m), volume) != KxResult::Ok)
            volume = MixerVolume();
        QMutexLocker l(&m_mutex);
        m_state.volume[m] = volume;
    }
    for (int m = 0; m < kMixes; ++m) {
        MixerMute mute;
        if (getMixerMuteInternal(KxCore::MIXER(m), mute) != KxResult::Ok)
            mute = MixerMute();
        QMutexLocker l(&m_mutex);
        m_state.mute[m] = mute;
    }
}

// ---------------------------------------------------------------- sources and output volumes

int KxMixer::writeSource(quint8 reg, const KxCore::MIXER& source, qint32 State::*cached)
{
    // Queued, as every other mixer write: no caller waits behind the paced
    // queue (a profile's lights and effect frames). Cached once queued, in
    // the queue's order; a later read of the register goes behind the write.
    QMutexLocker l(&m_mutex);
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Registers, reg, 0x01, int(source)}));
    if (r == KxResult::Ok)
        m_state.*cached = source;
    return r;
}

int KxMixer::writeOutputVolume(quint8 reg, quint8 volume, quint8 State::*cached)
{
    // The mutex spans caching and queueing, so with two callers the cache ends on the same volume
    // as the queue. The cached value stays even if async() reports an error.
    QMutexLocker l(&m_mutex);
    m_state.*cached = volume;
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, reg, 0x01, volume}),
                          kOutputVolumeDelayMs, 0);
}

int KxMixer::readOutputVolume(quint8 reg, quint8 State::*cached, quint8& volume)
{
    quint8 v = 0;
    // Read before locking, as this waits for the device. A failure changes neither the cache nor
    // the caller's volume.
    const int r = readByte(reg, v);
    if (r != KxResult::Ok)
        return r;
    QMutexLocker l(&m_mutex);
    m_state.*cached = v;
    volume = v;
    return KxResult::Ok;
}

int KxMixer::setLineOutSource(const KxCore::MIXER& source) { return writeSource(Reg::LineOutSource, source, &State::lineOutSource); }
int KxMixer::setSpeakerSource(const KxCore::MIXER& source) { return writeSource(Reg::SpeakerSource, source, &State::speakerSource); }

// Answers from the cache, unlike the volume getters below, which ask the device. loadFromDevice()
// does not read the source registers, so before the first successful set this gives the initial
// value in State.
int KxMixer::getLineOutSource(KxCore::MIXER& source)
{
    QMutexLocker l(&m_mutex);
    source = KxCore::MIXER(m_state.lineOutSource);
    return KxResult::Ok;
}

int KxMixer::getSpeakerSource(KxCore::MIXER& source)
{
    QMutexLocker l(&m_mutex);
    source = KxCore::MIXER(m_state.speakerSource);
    return KxResult::Ok;
}

int KxMixer::setLineOutVolume(quint8 volume) { return writeOutputVolume(Reg::LineOutVolume, volume, &State::lineOutVolume); }
int KxMixer::setSpeakerVolume(quint8 volume) { return writeOutputVolume(Reg::SpeakerVolume, volume, &State::speakerVolume); }
int KxMixer::getLineOutVolume(quint8& volume) { return readOutputVolume(Reg::LineOutVolume, &State::lineOutVolume, volume); }
int KxMixer::getSpeakerVolume(quint8& volume) { return readOutputVolume(Reg::SpeakerVolume, &State::speakerVolume, volume); }

// ---------------------------------------------------------------- knob assignment

int KxMixer::setKnobControl(const KxCore::MIXER& mixer, const bool& both)
{
    QMutexLocker l(&m_mutex);
    // One byte carries both the mix and the flag for mixes 0 and 1 together. The cache stores the
    // masked mix, the same bits that are sent, and loadFromDevice() takes the byte apart with the
    // same masks.
    const int value = (int(mixer) & kKnobControlMix) | (both ? kKnobControlBoth : 0);
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::KnobControl, 0x01, value}),
                                 kKnobControlDelayMs, kKnobControlDelayMs);
    m_state.knobMixer = quint8(int(mixer) & kKnobControlMix);
    m_state.knobBothMixers = both;
    return r;
}

int KxMixer::getKnobControl(KxCore::MIXER& mixer, bool& both)
{
    QMutexLocker l(&m_mutex);
    mixer = KxCore::MIXER(m_state.knobMixer);
    both = m_state.knobBothMixers;
    return KxResult::Ok;
}

int KxMixer::setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync)
{
    // Only mix 2 can lead other mixes, so a sync combined with another mix is refused before
    // anything is queued.
    if (sync != KxCore::MIXER_MIC_SYNC_NONE && mixer != KxCore::MIXER_MIC_2)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // Sync goes into the high nibble: sync value 1 with mix 2 gives 0x12.
    const int value = (int(sync) << 4) | (int(mixer) & 0x0F);
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::MicKnobControl, 0x01, value}),
                                 kKnobControlDelayMs, kKnobControlDelayMs);
    m_state.knobMicMixer = quint8(mixer);
    m_state.knobMicSync = quint8(sync);

    // The following mixes take the master's (mix 2's) microphone volume.
    const quint8 master = m_state.volume[2].volume[posOf(0)];
    // This brings only the cache in line: no volume write is queued here, and the mutes of the
    // following mixes stay as they were.
    QList<qint32> followers;
    switch (sync) {
    case KxCore::MIXER_MIC_SYNC_BOTH: followers = {0, 1}; break;
    case KxCore::MIXER_MIC_SYNC_0: followers = {0}; break;
    case KxCore::MIXER_MIC_SYNC_1: followers = {1}; break;
    default: break;
    }
    for (qint32 m : followers)
        m_state.volume[m].volume[posOf(0)] = master;
    return r;
}

int KxMixer::getKnobControl(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync)
{
    QMutexLocker l(&m_mutex);
    mixer = KxCore::MIXER_MIC(m_state.knobMicMixer);
    sync = KxCore::MIXER_MIC_SYNC(m_state.knobMicSync);
    return KxResult::Ok;
}

int KxMixer::setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIC_MODE& mode)
{
    if (mixer < 0 || mixer > 2)
        return KxResult::BadArgument;
    // Mixes 0, 1 and 2 use bits 0x02, 0x04 and 0x08 of the microphone byte, which also carries the
    // power and the table. setMicConfigBit() leaves those alone.
    return setMicConfigBit(quint8(1u << (mixer + 1)), mode != KxCore::MIC_MODE_0);
}

int KxMixer::getKnobControl(const KxCore::MIXER_MIC& mixer, KxCore::MIC_MODE& mode) const
{
    if (mixer < 0 || mixer > 2)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    mode = (m_state.micConfig & (1u << (mixer + 1))) ? KxCore::MIC_MODE_1 : KxCore::MIC_MODE_0;
    return KxResult::Ok;
}

int KxMixer::enableKnob(const bool& enable)
{
    // The register is a disable flag, so enabling writes 0.
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::KnobDisable, 0x01, enable ? 0 : 1}));
}

// ---------------------------------------------------------------- coupling

QList<qint32> KxMixer::coupledMixersLocked(qint32 mixer, qint32 channel) const
{
    // Lists the mixes whose cache entry a change must reach; the caller holds m_mutex. Channel 0
    // is the microphone and depends on knobMicSync, the other channels on knobBothMixers.
    if (channel != 0) {
        if (!m_state.knobBothMixers)
            return {mixer};
        // With the flag set, a change to mix 0 or mix 1 reaches both, while mix 2 stays on its
        // own.
        if (mixer == 0 || mixer == 1)
            return {0, 1};
        if (mixer == 2)
            return {2};
        return {};
    }
    // An empty list means the cache ignores the change. With both synced, a change to mix 2
    // reaches all three mixes and one aimed at 0 or 1 is dropped. With MIXER_MIC_SYNC_0, mix 2
    // carries mix 0 along, mix 1 is independent, and a change aimed at mix 0 is dropped because it
    // only follows.
    switch (m_state.knobMicSync) {
    case KxCore::MIXER_MIC_SYNC_NONE: return {mixer};
    case KxCore::MIXER_MIC_SYNC_BOTH: return mixer == 2 ? QList<qint32>{0, 1, 2} : QList<qint32>{};
    case KxCore::MIXER_MIC_SYNC_0:
        return mixer == 1 ? QList<qint32>{1} : mixer == 2 ? QList<qint32>{0, 2} : QList<qint32>{};
    case KxCore::MIXER_MIC_SYNC_1:
        return mixer == 0 ? QList<qint32>{0} : mixer == 2 ? QList<qint32>{1, 2} : QList<qint32>{};
    default: return {};
    }
}

// A volume change also clears the cached mute of that channel in each mix it reaches, as
// setVolumes() does for the knobs.
void KxMixer::cacheVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume)
{
    if (!validChannel(channel))
        return;
    QMutexLocker l(&m_mutex);
    for (qint32 m : coupledMixersLocked(mixer, channel)) {
        m_state.volume[m].volume[posOf(channel)] = volume;
        m_state.mute[m].mute[posOf(channel)] = false;
    }
}

// Follows the same coupling as cacheVolume(), so muting the microphone of a mix that only follows
// leaves the cache unchanged.
void KxMixer::cacheMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute)
{
    if (!validChannel(channel))
        return;
    QMutexLocker l(&m_mutex);
    for (qint32 m : coupledMixersLocked(mixer, channel))
        m_state.mute[m].mute[posOf(channel)] = mute;
}

// Turns a record back into register order: mutes at positions 3 and 2 belong to channels 0 and 5
// and give 0x21.
quint8 KxMixer::muteBits(const MixerMute& record)
{
    quint8 bits = 0;
    for (int channel = 0; channel < kMixChannels; ++channel)
        if (record.mute[posOf(channel)])
            bits |= quint8(1u << channel);
    return bits;
}

// ---------------------------------------------------------------- volumes

int KxMixer::setMixerVolumeInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                    const quint8& volume)
{
    // A channel outside 0-5 would address the pad register or the next mix.
    if (!validMixer(mixer) || !validChannel(channel))
        return KxResult::BadArgument;
    // The registers are in channel order, so the channel is added as it is, without posOf(): mix
    // 1, channel 2 lies at the base plus kMixerStride plus 2.
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers,
                                        Reg::MixerVolume + kMixerStride * mixer + channel, 0x01, volume}),
                          kVolumeDelayMs, 0);
}

int KxMixer::setMixerMicVolumeInternal(const KxCore::MIXER& mixer, const quint8& volume)
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    // The microphone is channel 0 and so the first register of the mix. The cache is not touched
    // here.
    return m_engine.async(
        Report::make({Target::McuWrite, Group::Registers, Reg::MixerVolume + kMixerStride * mixer, 0x01, volume}));
}

int KxMixer::setMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume,
                            const bool& send)
{
    // Queues first and caches second, so a write that was refused leaves the cache as it was. With
    // send false only the cache changes, and updateMixerVolume() can later send the collected
    // values in one command.
    if (send) {
        const int r = setMixerVolumeInternal(mixer, channel, volume);
        if (r != KxResult::Ok)
            return r;
    }
    // The write above addressed one mix; the cache entry also goes to the mixes coupled with it.
    cacheVolume(mixer, channel, volume);
    return KxResult::Ok;
}

int KxMixer::updateMixerVolume(const KxCore::MIXER& mixer)
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // v refers straight into the cache, so the mutex must stay held until the bytes have been
    // copied. Holding it through async() also keeps the block in order with other queued changes.
    const MixerVolume& v = m_state.volume[mixer];
    FeatureData f = Report::make({Target::McuWrite, Group::Registers, Reg::MixerVolume + kMixerStride * mixer,
                                  kMixerStride});
    // Goes from positions back to channel order: data byte 0 is the microphone, taken from
    // position 3.
    for (int channel = 0; channel < kMixChannels; ++channel)
        f[size_t(kRegisterDataAt + channel)] = v.volume[posOf(channel)];
    // The register behind the last channel is part of the block but belongs to no channel, and is
    // written as 0.
    f[size_t(kRegisterDataAt + kMixChannels)] = 0;
    return m_engine.async(f, kVolumeDelayMs, 0);
}

int KxMixer::getMixerVolume(const KxCore::MIXER& mixer, MixerVolume& volume)
{
    // A failed read is reported, never passed off as a record of zeros.
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    // This asks the device and leaves the cache alone, while getMixerMute() stores what it reads.
    MixerVolume read;
    const int r = getMixerVolumeInternal(mixer, read);
    if (r == KxResult::Ok)
        volume = read;
    return r;
}

int KxMixer::getMixerVolumeMax(MixerVolume& volume)
{
    for (quint8& v : volume.volume)
        v = kMaxVolume;
    return KxResult::Ok;
}

int KxMixer::getMixerVolumeMin(MixerVolume& volume)
{
    for (quint8& v : volume.volume)
        v = 0;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- mutes

int KxMixer::setMixerMuteInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                  const bool& mute)
{
    if (!validMixer(mixer) || !validChannel(channel))
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // One register holds the mutes of all channels of a mix, so the bits that do not change come
    // from the cache. From 0x21, muting channel 1 sends 0x23 and unmuting channel 0 sends 0x20.
    // The cache itself is not changed here; setMixerMute() does that afterwards.
    quint8 bits = muteBits(m_state.mute[mixer]);
    bits = mute ? quint8(bits | (1u << channel)) : quint8(bits & ~(1u << channel));
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::MixerMute + mixer, 0x01, bits}),
                          kMuteDelayMs, 0);
}

int KxMixer::setMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute,
                          const bool& send)
{
    if (send) {
        const int r = setMixerMuteInternal(mixer, channel, mute);
        if (r != KxResult::Ok)
            return r;
    }
    // Runs only after the write was queued or when none was wanted. setMixerMuteInternal() has
    // released the mutex by now, and cacheMute() takes it again.
    cacheMute(mixer, channel, mute);
    return KxResult::Ok;
}

int KxMixer::updateMixerMute(const KxCore::MIXER& mixer)
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // Sends what cacheMute() and the knob mirror have collected for this mix, without changing it.
    const quint8 bits = muteBits(m_state.mute[mixer]);
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::MixerMute + mixer, 0x01, bits}),
                          kMuteDelayMs, 0);
}

int KxMixer::updateMixerMute()
{
    QMutexLocker l(&m_mutex);
    // The mute registers of the mixes follow one another, one byte per mix, so a single command
    // covers them. The mutex is held throughout, so the bytes form one consistent snapshot.
    FeatureData f = Report::make({Target::McuWrite, Group::Registers, Reg::MixerMute, kMixes});
    for (int m = 0; m < kMixes; ++m)
        f[size_t(kRegisterDataAt + m)] = muteBits(m_state.mute[m]);
    return m_engine.async(f, kMuteDelayMs, 0);
}

int KxMixer::getMixerMute(const KxCore::MIXER& mixer, MixerMute& mute)
{
    if (!validMixer(mixer))
        return KxResult::BadArgument;
    FeatureData a;
    const int r = m_engine.readRegister(Group::Registers, quint8(Reg::MixerMute + mixer), 1, a);
    if (r != KxResult::Ok)
        return r;
    const quint8 bits = a[kRegisterDataAt];
    // Bit 5 goes to position 2. The caller gets the device's bits as read, whatever the coupling
    // does to the cache below.
    for (int channel = 0; channel < kMixChannels; ++channel)
        mute.mute[posOf(channel)] = (bits >> channel) & 1;
    // The mutex must be free here because cacheMute() takes it for each channel. Coupling applies
    // as well: with both mixes synced to mix 2, reading mix 0 leaves the cached microphone mutes
    // as they were.
    for (int channel = 0; channel < kMixChannels; ++channel)
        cacheMute(mixer, KxCore::MIXER_CHANNEL(channel), ((bits >> channel) & 1) != 0);
    return KxResult::Ok;
}

// ---------------------------------------------------------------- levels

int KxMixer::getMixerLevel(MixerLevel& level)
{
    // The select write is synchronous so that it is complete before the levels are read. If it
    // fails, nothing is read and level stays unchanged.
    FeatureData select = Report::make({Target::McuWrite, Group::Registers, Reg::LevelSelect, 0x01, kLevelSelectValue});
    int r = m_engine.sync(select);
    if (r != KxResult::Ok)
        return r;
    FeatureData a;
    r = m_engine.readRegister(Group::Registers, Reg::Levels, 24, a);
    if (r != KxResult::Ok)
        return r;
    for (int i = 0; i < kMixChannels; ++i) {
        // Each channel has two 16-bit words with the high byte first, four bytes in all, which
        // makes the 24 requested above. Words 0x0100 and 0x0200 average to 0x0180; the sum is an
        // int, so two full words do not overflow. Results stay in the order of the registers,
        // without posOf().
        const int first = (a[size_t(kRegisterDataAt + 4 * i)] << 8) | a[size_t(kRegisterDataAt + 1 + 4 * i)];
        const int second = (a[size_t(kRegisterDataAt + 2 + 4 * i)] << 8) | a[size_t(kRegisterDataAt + 3 + 4 * i)];
        level.level[i] = quint16((first + second) / 2);
    }
    return KxResult::Ok;
}

int KxMixer::getMixerLevelMax(MixerLevel& level)
{
    for (quint16& v : level.level)
        v = kMaxLevel;
    return KxResult::Ok;
}

int KxMixer::getMixerLevelMin(MixerLevel& level)
{
    for (quint16& v : level.level)
        v = 0;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- microphone

int KxMixer::setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power)
{
    if (mic != KxCore::MIC_0 || power < KxCore::MIC_POWER_0 || power > KxCore::MIC_POWER_1)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // Changes one bit and carries the mode and table bits over from the cache. The mutex is held
    // until the new byte is stored, so no other change to this byte can slip in between.
    const quint8 next = power == KxCore::MIC_POWER_1 ? quint8(m_state.micConfig | kMicConfigPower)
                                                     : quint8(m_state.micConfig & ~kMicConfigPower);
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::MicConfig, 0x01, next}));
    // If the command was not queued, the cache keeps the old byte and the next setter builds on
    // that.
    if (r == KxResult::Ok)
        m_state.micConfig = next;
    return r;
}

int KxMixer::getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power)
{
    if (mic != KxCore::MIC_0)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    power = (m_state.micConfig & kMicConfigPower) ? KxCore::MIC_POWER_1 : KxCore::MIC_POWER_0;
    return KxResult::Ok;
}

int KxMixer::setPreampGain(const KxCore::MIC& mic, const int& gain)
{
    if (mic != KxCore::MIC_0 || gain < 0 || gain > kMaxPreamp)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::PreampGain, 0x01, gain}));
    // gain has been checked against kMaxPreamp above, and the cache takes it only once the write
    // is queued.
    if (r == KxResult::Ok)
        m_state.preampGain = quint8(gain);
    return r;
}

int KxMixer::getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max)
{
    if (mic != KxCore::MIC_0)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // This comes from the cache. loadFromDevice() does not read the preamp register, so before the
    // first successful set it is the initial value in State.
    gain = m_state.preampGain;
    min = 0;
    max = kMaxPreamp;
    return KxResult::Ok;
}

int KxMixer::setAttenuationPGAGain(const int& gain)
{
    if (gain < 0 || gain > kMaxAttenuation)
        return KxResult::BadArgument;
    QMutexLocker l(&m_mutex);
    // Stored before queueing, and it stays even when async() reports an error. The getter returns
    // this cached number without a device read.
    m_state.attenuationGain = quint8(gain);
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::AttenuationGain, 0x01, gain}));
}

int KxMixer::getAttenuationPGAGain(int& gain, int& min, int& max) const
{
    QMutexLocker l(&m_mutex);
    gain = m_state.attenuationGain;
    min = 0;
    max = kMaxAttenuation;
    return KxResult::Ok;
}

int KxMixer::setMicConfigInternal(quint8 config)
{
    // Sends and caches the whole byte: power, mode bits and table together. It takes the mutex
    // itself, so a caller must have released it.
    QMutexLocker l(&m_mutex);
    m_state.micConfig = config;
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::MicConfig, 0x01, config}));
}

int KxMixer::setMicConfigBit(quint8 bit, bool on)
{
    quint8 next = 0;
    {
        // The scope releases the mutex before setMicConfigInternal() locks it again. If the bit
        // already has the wanted state, the method reports Ok and queues nothing.
        QMutexLocker l(&m_mutex);
        next = on ? quint8(m_state.micConfig | bit) : quint8(m_state.micConfig & ~bit);
        if (next == m_state.micConfig)
            return KxResult::Ok;
    }
    return setMicConfigInternal(next);
}

int KxMixer::setMicTable(const KxCore::MIC_TABLE& table)
{
    return setMicConfigBit(kMicConfigTable, table != KxCore::MIC_TABLE_0);
}

int KxMixer::getMicTable(KxCore::MIC_TABLE& table) const
{
    QMutexLocker l(&m_mutex);
    table = (m_state.micConfig & kMicConfigTable) ? KxCore::MIC_TABLE_1 : KxCore::MIC_TABLE_0;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- knob mirror

// The mixes a knob reaches: the channel knobs their knob mixer (or mixes 0 and 1
// together); the microphone knob its own mix, where mix 2 may carry others along.
template <class Apply, class Synced>
void KxMixer::forKnobMixesLocked(quint8 mask, Apply apply, Synced synced)
{
    // Bit 0 of the mask names the microphone, channel 0. A mask that contains it takes the
    // microphone path below, whatever other bits are set. The caller holds m_mutex.
    if (!(mask & 0x01)) {
        if (m_state.knobBothMixers) {
            apply(0);
            apply(1);
        } else {
            apply(m_state.knobMixer);
        }
        return;
    }
    // For mix 2 the choice of mixes and their order is left to synced(), since pushes and turns
    // treat the following mixes differently. A value that is none of the three mixes changes
    // nothing.
    switch (m_state.knobMicMixer) {
    case KxCore::MIXER_MIC_0: apply(0); break;
    case KxCore::MIXER_MIC_1: apply(1); break;
    case KxCore::MIXER_MIC_2: synced(); break;
    default: break;
    }
}

void KxMixer::mirrorKnobPush(quint8 mask)
{
    QMutexLocker l(&m_mutex);
    // Source and target are the same record here, which makes it a plain toggle. Only the cache
    // changes; no command is queued.
    auto toggle = [&](int t) { toggleMutes(mask, m_state.mute[t], m_state.mute[t]); };
    forKnobMixesLocked(mask, toggle, [&] {
        // The synced mixes take the opposite of mix 2's mute before mix 2 toggles.
        switch (m_state.knobMicSync) {
        // With mix 2 muted, mix 0 is set to unmuted here and mix 2 then toggles to unmuted, so
        // they end up equal even if they differed before. Toggling mix 2 first would leave them
        // opposite.
        case KxCore::MIXER_MIC_SYNC_BOTH:
            toggleMutes(mask, m_state.mute[0], m_state.mute[2]);
            toggleMutes(mask, m_state.mute[1], m_state.mute[2]);
            break;
        case KxCore::MIXER_MIC_SYNC_0: toggleMutes(mask, m_state.mute[0], m_state.mute[2]); break;
        case KxCore::MIXER_MIC_SYNC_1: toggleMutes(mask, m_state.mute[1], m_state.mute[2]); break;
        default: break;
        }
        toggle(2);
    });
}

void KxMixer::mirrorKnobValue(quint8 mask, quint8 value)
{
    QMutexLocker l(&m_mutex);
    // Turning a knob also unmutes, so volume and mute records are updated together under one lock.
    auto apply = [&](int t) { setVolumes(mask, value, m_state.volume[t], m_state.mute[t]); };
    forKnobMixesLocked(mask, apply, [&] {
        // The order of the mixes does not matter here, as each gets the same value and none is
        // derived from another. Mix 2 is always among them.
        switch (m_state.knobMicSync) {
        case KxCore::MIXER_MIC_SYNC_BOTH: apply(0); apply(1); apply(2); break;
        case KxCore::MIXER_MIC_SYNC_0: apply(0); apply(2); break;
        case KxCore::MIXER_MIC_SYNC_1: apply(1); apply(2); break;
        default: apply(2); break;
        }
    });
}

void KxMixer::meterRecords(KxCore::MIXER mixer, MixerVolume& volume, MixerMute& mute) const
{
    // Both records are copied under one lock, so a meter never pairs a volume with a mute from a
    // different moment.
    QMutexLocker l(&m_mutex);
    volume = m_state.volume.value(mixer);
    mute = m_state.mute.value(mixer);
    // Only the copies are changed; the cached records of mix 0 keep their own microphone values.
    // The other mixes are returned as cached.
    if (mixer == KxCore::MIXER_0) {
        // The microphone of mix 0 follows mix 2.
        volume.volume[posOf(0)] = m_state.volume.value(KxCore::MIXER_2).volume[posOf(0)];
        mute.mute[posOf(0)] = m_state.mute.value(KxCore::MIXER_2).mute[posOf(0)];
    }
}

} // namespace KxSdk
