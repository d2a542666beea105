// The ZD77's hardware mixer: three mixes of six channels, the line and
// headphone outputs, the knob assignment and the level meters. Every cache here
// is also written by the event thread, so each access holds m_cacheMutex.

#include "KxCorePrivate.h"
#include "KxReport.h"

namespace KxSdk {

namespace {
// Record position of a channel (and the channel of a position): (x + 3) mod 6.
constexpr int posOf(int channel) { return (channel + 3) % 6; }
bool validMixer(qint32 mixer) { return mixer >= 0 && mixer <= 2; }
bool validChannel(qint32 channel) { return channel >= 0 && channel <= 5; }
} // namespace

// ---------------------------------------------------------------- sources and output volumes

namespace {
// Writes an output's source mix (a one-byte register) and caches it once the device took it.
int writeSource(KxCorePrivate* d, int reg, const KxCore::MIXER& source, qint32& cached)
{
    FeatureData f = Report::make({0x01, 0x10, reg, 0x01, int(source)});
    const int r = Report::sync(d, f);
    if (r == 0) {
        QMutexLocker l(&d->m_cacheMutex);
        cached = source;
    }
    return r;
}

int readSource(KxCorePrivate* d, const qint32& cached, KxCore::MIXER& source)
{
    QMutexLocker l(&d->m_cacheMutex);
    source = KxCore::MIXER(cached);
    return 0;
}

// Caches an output volume and queues its register write.
int writeOutputVolume(KxCorePrivate* d, int reg, quint8 volume, quint8& cached)
{
    QMutexLocker l(&d->m_cacheMutex);
    cached = volume;
    return Report::async(d, Report::make({0x01, 0x10, reg, 0x01, volume}), 75, 0);
}

// Reads an output volume from the device and caches it.
int readOutputVolume(KxCorePrivate* d, int (KxCorePrivate::*read)(quint8&), quint8& cached, quint8& volume)
{
    quint8 v = 0;
    const int r = (d->*read)(v);
    if (r != 0)
        return r;
    QMutexLocker l(&d->m_cacheMutex);
    cached = v;
    volume = v;
    return 0;
}
} // namespace

int KxCorePrivate::setLineOutSource(const KxCore::MIXER& source) { return writeSource(this, 0x14, source, m_lineOutSource); }
int KxCorePrivate::getLineOutSource(KxCore::MIXER& source) { return readSource(this, m_lineOutSource, source); }
int KxCorePrivate::setSpeakerSource(const KxCore::MIXER& source) { return writeSource(this, 0x15, source, m_speakerSource); }
int KxCorePrivate::getSpeakerSource(KxCore::MIXER& source) { return readSource(this, m_speakerSource, source); }

int KxCorePrivate::setLineOutVolume(quint8 volume) { return writeOutputVolume(this, 0x3D, volume, m_lineOutVolume); }
int KxCorePrivate::setSpeakerVolume(quint8 volume) { return writeOutputVolume(this, 0x3C, volume, m_speakerVolume); }

int KxCorePrivate::getLineOutVolume(quint8& volume)
{
    return readOutputVolume(this, &KxCorePrivate::getLineOutVolumeInternal, m_lineOutVolume, volume);
}

int KxCorePrivate::getSpeakerVolume(quint8& volume)
{
    return readOutputVolume(this, &KxCorePrivate::getSpeakerVolumeInternal, m_speakerVolume, volume);
}

// ---------------------------------------------------------------- knob assignment

int KxCorePrivate::setKnobControl(const KxCore::MIXER& mixer, const bool& both)
{
    QMutexLocker l(&m_cacheMutex);
    const int value = (int(mixer) & 0x7F) | (both ? 0x80 : 0);
    const int r = Report::async(this, Report::make({0x01, 0x10, 0x21, 0x01, value}), 100, 100);
    m_knobMixer = quint8(int(mixer) & 0x7F);
    m_knobBothMixers = both;
    return r;
}

int KxCorePrivate::getKnobControl(KxCore::MIXER& mixer, bool& both)
{
    QMutexLocker l(&m_cacheMutex);
    mixer = KxCore::MIXER(m_knobMixer);
    both = m_knobBothMixers;
    return 0;
}

int KxCorePrivate::setKnobControlInternal(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync)
{
    const int value = (int(sync) << 4) | (int(mixer) & 0x0F);
    return Report::async(this, Report::make({0x01, 0x10, 0x22, 0x01, value}), 100, 100);
}

int KxCorePrivate::setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync)
{
    if (sync != 0 && mixer != 2)
        return -9;
    QMutexLocker l(&m_cacheMutex);
    const int r = setKnobControlInternal(mixer, sync);
    m_knobMicMixer = quint8(mixer);
    m_knobMicSync = quint8(sync);

    // The following mixes take the master's (mix 2's) microphone volume.
    const quint8 master = m_mixerVolume[2].volume[posOf(0)];
    QList<qint32> followers;
    switch (sync) {
    case 1: followers = {0, 1}; break;
    case 2: followers = {0}; break;
    case 3: followers = {1}; break;
    default: break;
    }
    for (qint32 m : followers)
        m_mixerVolume[m].volume[posOf(0)] = master;
    return r;
}

int KxCorePrivate::getKnobControl(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync)
{
    QMutexLocker l(&m_cacheMutex);
    mixer = KxCore::MIXER_MIC(m_knobMicMixer);
    sync = KxCore::MIXER_MIC_SYNC(m_knobMicSync);
    return 0;
}

int KxCorePrivate::enableKnob(const bool& enable)
{
    return Report::async(this, Report::make({0x01, 0x10, 0x1D, 0x01, enable ? 0 : 1}));
}

// ---------------------------------------------------------------- coupling

QList<qint32> KxCorePrivate::coupledMixersLocked(qint32 mixer, qint32 channel) const
{
    if (channel != 0) {
        if (!m_knobBothMixers)
            return {mixer};
        if (mixer == 0 || mixer == 1)
            return {0, 1};
        if (mixer == 2)
            return {2};
        return {};
    }
    switch (m_knobMicSync) {
    case 0: return {mixer};
    case 1: return mixer == 2 ? QList<qint32>{0, 1, 2} : QList<qint32>{};
    case 2: return mixer == 1 ? QList<qint32>{1} : mixer == 2 ? QList<qint32>{0, 2} : QList<qint32>{};
    case 3: return mixer == 0 ? QList<qint32>{0} : mixer == 2 ? QList<qint32>{1, 2} : QList<qint32>{};
    default: return {};
    }
}

void KxCorePrivate::updateMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                      const quint8& volume)
{
    if (!validChannel(channel))
        return;
    QMutexLocker l(&m_cacheMutex);
    m_mixerVolume[mixer].volume[posOf(channel)] = volume;
    m_mixerMute[mixer].mute[posOf(channel)] = false;
}

void KxCorePrivate::updateMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                    const bool& mute)
{
    if (!validChannel(channel))
        return;
    QMutexLocker l(&m_cacheMutex);
    for (qint32 m : coupledMixersLocked(mixer, channel))
        m_mixerMute[m].mute[posOf(channel)] = mute;
}

bool KxCorePrivate::updateMixerMute(MixerMute& record, const KxCore::MIXER_CHANNEL& channel, const bool& mute) const
{
    if (validChannel(channel))
        record.mute[posOf(channel)] = mute;
    return mute;
}

quint8 KxCorePrivate::getMixerMute(const MixerMute& record)
{
    quint8 bits = 0;
    for (int channel = 0; channel < 6; ++channel)
        if (record.mute[posOf(channel)])
            bits |= quint8(1u << channel);
    return bits;
}

// ---------------------------------------------------------------- volumes

int KxCorePrivate::setMixerVolumeInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                          const quint8& volume)
{
    // A channel outside 0-5 would address the pad register or the next mix.
    if (!validMixer(mixer) || !validChannel(channel))
        return -9;
    return Report::async(this, Report::make({0x01, 0x10, 0x27 + 7 * mixer + channel, 0x01, volume}), 100, 0);
}

int KxCorePrivate::setMixerMicVolumeInternal(const KxCore::MIXER& mixer, const quint8& volume)
{
    if (!validMixer(mixer))
        return -9;
    FeatureData f = Report::make({0x01, 0x10, 0x27 + 7 * mixer, 0x01, volume});
    return Report::sync(this, f);
}

int KxCorePrivate::setMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                  const quint8& volume, const bool& send)
{
    if (send) {
        const int r = setMixerVolumeInternal(mixer, channel, volume);
        if (r != 0)
            return r;
    }
    QList<qint32> targets;
    {
        QMutexLocker l(&m_cacheMutex);
        targets = coupledMixersLocked(mixer, channel);
    }
    for (qint32 m : targets)
        updateMixerVolume(KxCore::MIXER(m), channel, volume);
    return 0;
}

int KxCorePrivate::updateMixerVolume(const KxCore::MIXER& mixer)
{
    if (!validMixer(mixer))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    const MixerVolume& v = m_mixerVolume[mixer];
    FeatureData f = Report::make({0x01, 0x10, 0x27 + 7 * mixer, 0x07});
    for (int channel = 0; channel < 6; ++channel)
        f[size_t(4 + channel)] = v.volume[posOf(channel)];
    f[10] = 0;
    return Report::async(this, f, 100, 0);
}

int KxCorePrivate::getMixerVolume(const KxCore::MIXER& mixer, MixerVolume& volume)
{
    // A failed read is reported, never passed off as a record of zeros.
    if (!validMixer(mixer))
        return -9;
    MixerVolume read;
    const int r = getMixerVolumeInternal(mixer, read);
    if (r == 0)
        volume = read;
    return r;
}

int KxCorePrivate::getMixerVolumeMax(MixerVolume& volume)
{
    for (quint8& v : volume.volume)
        v = 20;
    return 0;
}

int KxCorePrivate::getMixerVolumeMin(MixerVolume& volume)
{
    for (quint8& v : volume.volume)
        v = 0;
    return 0;
}

// ---------------------------------------------------------------- mutes

int KxCorePrivate::setMixerMuteInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                                        const bool& mute)
{
    if (!validMixer(mixer) || !validChannel(channel))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    quint8 bits = getMixerMute(m_mixerMute[mixer]);
    bits = mute ? quint8(bits | (1u << channel)) : quint8(bits & ~(1u << channel));
    return Report::async(this, Report::make({0x01, 0x10, 0x11 + mixer, 0x01, bits}), 500, 0);
}

int KxCorePrivate::setMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute,
                                const bool& send)
{
    if (send) {
        const int r = setMixerMuteInternal(mixer, channel, mute);
        if (r != 0)
            return r;
    }
    updateMixerMute(mixer, channel, mute);
    return 0;
}

int KxCorePrivate::updateMixerMute(const KxCore::MIXER& mixer)
{
    if (!validMixer(mixer))
        return -9;
    QMutexLocker l(&m_cacheMutex);
    const quint8 bits = getMixerMute(m_mixerMute[mixer]);
    return Report::async(this, Report::make({0x01, 0x10, 0x11 + mixer, 0x01, bits}), 500, 0);
}

int KxCorePrivate::updateMixerMute()
{
    QMutexLocker l(&m_cacheMutex);
    FeatureData f = Report::make({0x01, 0x10, 0x11, 0x03});
    for (int m = 0; m < 3; ++m)
        f[size_t(4 + m)] = getMixerMute(m_mixerMute[m]);
    return Report::async(this, f, 500, 0);
}

int KxCorePrivate::getMixerMute(const KxCore::MIXER& mixer, MixerMute& mute)
{
    if (!validMixer(mixer))
        return -9;
    FeatureData a;
    const int r = readRegister(0x10, quint8(0x11 + mixer), 1, a);
    if (r != 0)
        return r;
    const quint8 bits = a[4];
    for (int channel = 0; channel < 6; ++channel)
        mute.mute[posOf(channel)] = (bits >> channel) & 1;
    for (int channel = 0; channel < 6; ++channel)
        updateMixerMute(mixer, KxCore::MIXER_CHANNEL(channel), ((bits >> channel) & 1) != 0);
    return 0;
}

// ---------------------------------------------------------------- levels

int KxCorePrivate::getMixerLevel(MixerLevel& level)
{
    FeatureData select = Report::make({0x01, 0x10, 0x3F, 0x01, 0x40});
    int r = Report::sync(this, select);
    if (r != 0)
        return r;
    FeatureData a;
    r = readRegister(0x10, 0x94, 24, a);
    if (r != 0)
        return r;
    for (int i = 0; i < 6; ++i) {
        const int first = (a[size_t(4 + 4 * i)] << 8) | a[size_t(5 + 4 * i)];
        const int second = (a[size_t(6 + 4 * i)] << 8) | a[size_t(7 + 4 * i)];
        level.level[i] = quint16((first + second) / 2);
    }
    return 0;
}

int KxCorePrivate::getMixerLevelMax(MixerLevel& level)
{
    for (quint16& v : level.level)
        v = 100;
    return 0;
}

int KxCorePrivate::getMixerLevelMin(MixerLevel& level)
{
    for (quint16& v : level.level)
        v = 0;
    return 0;
}

int KxCorePrivate::setMixerLevelEnableInternal(const bool& enable)
{
    FeatureData f = Report::make({0x01, 0x03, enable ? 1 : 0});
    return Report::sync(this, f);
}

int KxCorePrivate::setMixerLevelEnable(bool enable)
{
    {
        QMutexLocker l(&m_cacheMutex);
        m_levelReporting = enable;
    }
    return setMixerLevelEnableInternal(enable);
}

} // namespace KxSdk
