// Microphone input (power, gains, table, per-mix mode), the touch panel, power
// saving, the device-control registers and the audio-format forwarding.

#include "AudioMixer.h"
#include "KxCorePrivate.h"
#include "KxReport.h"

namespace KxSdk {

namespace {
constexpr int kZd77MaxPreamp = 119;
constexpr int kG2MaxPreamp = 65;
constexpr int kMaxAttenuation = 8;
} // namespace

// ---------------------------------------------------------------- microphone

int KxCorePrivate::setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power)
{
    // On the ZD77G2 register 0x64 starts a four-byte block: for each microphone a flag byte
    // (offsets 0 and 2) followed by its gain (offsets 1 and 3). The block is sent whole, so the
    // bytes that do not change must come from the cache.
    if (m_model == KxCore::MODEL_ZD77G2) {
        if (mic < 0 || mic > 1)
            return -9;
        QMutexLocker l(&m_cacheMutex);
        const quint8 b = m_g2.micPower[2 * mic];
        const bool bit1 = b & 0x02;
        const bool bit2 = b & 0x04;
        // Nothing is queued when the flags already match. A power other than 1 or 2 means both
        // flags off.
        if ((power == 2 && bit2) || (power == 1 && bit1) || (power != 1 && power != 2 && !bit1 && !bit2))
            return 0;
        // The two flags exclude each other, so both are cleared before one is set: 0x03 with power
        // 2 becomes 0x05, and bit 0 is kept.
        quint8 next = quint8(b & ~0x06);
        if (power == 2)
            next |= 0x04;
        else if (power == 1)
            next |= 0x02;
        FeatureData f = Report::make({0x01, 0x11, 0x64, 0x04});
        for (int i = 0; i < 4; ++i)
            f[size_t(4 + i)] = m_g2.micPower[i];
        f[size_t(4 + 2 * mic)] = next;
        const int r = Report::async(this, f);
        // The mutex is held from reading the old bytes until here, so another setter can't build
        // its block from stale ones. The cache moves on only if the command was queued.
        if (r == 0)
            m_g2.micPower[2 * mic] = next;
        return r;
    }
    if (m_model == KxCore::MODEL_ZD77) {
        if (mic != 0 || power < 0 || power > 1)
            return -9;
        QMutexLocker l(&m_cacheMutex);
        // Only bit 0 is the power; the rest of this byte belongs to setMicTable() and
        // setKnobControl() and is sent along unchanged.
        const quint8 next = power == 1 ? quint8(m_micConfig | 0x01) : quint8(m_micConfig & ~0x01);
        const int r = Report::async(this, Report::make({0x01, 0x10, 0x20, 0x01, next}));
        if (r == 0)
            m_micConfig = next;
        return r;
    }
    return -11;
}

// Answers from the cache without asking the device.
int KxCorePrivate::getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power)
{
    QMutexLocker l(&m_cacheMutex);
    if (m_model == KxCore::MODEL_ZD77) {
        if (mic != 0)
            return -9;
        power = (m_micConfig & 0x01) ? KxCore::MIC_POWER_1 : KxCore::MIC_POWER_0;
        return 0;
    }
    if (m_model == KxCore::MODEL_ZD77G2) {
        if (mic < 0 || mic > 1)
            return -9;
        const quint8 b = m_g2.micPower[2 * mic];
        // Flag 0x02 is tested first and wins if both are set.
        power = (b & 0x02) ? KxCore::MIC_POWER_1 : (b & 0x04) ? KxCore::MIC_POWER_2 : KxCore::MIC_POWER_0;
        return 0;
    }
    return -11;
}

int KxCorePrivate::setPreampGain(const KxCore::MIC& mic, const int& gain)
{
    if (m_model == KxCore::MODEL_ZD77G2) {
        if (mic < 0 || mic > 1 || gain < 0 || gain > kG2MaxPreamp)
            return -9;
        QMutexLocker l(&m_cacheMutex);
        // An unchanged gain sends nothing here, whereas the ZD77 branch below queues its write
        // each time.
        if (m_g2.micPower[1 + 2 * mic] == gain)
            return 0;
        FeatureData f = Report::make({0x01, 0x11, 0x64, 0x04});
        for (int i = 0; i < 4; ++i)
            f[size_t(4 + i)] = m_g2.micPower[i];
        // Byte 5 is the gain of microphone 0 and byte 7 that of microphone 1, each right behind
        // its flag byte.
        f[size_t(5 + 2 * mic)] = quint8(gain);
        const int r = Report::async(this, f);
        if (r == 0)
            m_g2.micPower[1 + 2 * mic] = quint8(gain);
        return r;
    }
    if (m_model == KxCore::MODEL_ZD77) {
        if (mic != 0 || gain < 0 || gain > kZd77MaxPreamp)
            return -9;
        QMutexLocker l(&m_cacheMutex);
        const int r = Report::async(this, Report::make({0x01, 0x10, 0x1F, 0x01, gain}));
        if (r == 0)
            m_preampGain = quint8(gain);
        return r;
    }
    return -11;
}

int KxCorePrivate::getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max)
{
    QMutexLocker l(&m_cacheMutex);
    if (m_model == KxCore::MODEL_ZD77) {
        if (mic != 0)
            return -9;
        gain = m_preampGain;
        min = 0;
        max = kZd77MaxPreamp;
        return 0;
    }
    if (m_model == KxCore::MODEL_ZD77G2) {
        if (mic < 0 || mic > 1)
            return -9;
        gain = m_g2.micPower[1 + 2 * mic];
        min = 0;
        max = kG2MaxPreamp;
        return 0;
    }
    return -11;
}

int KxCorePrivate::setAttenuationPGAGain(const int& gain)
{
    if (gain < 0 || gain > kMaxAttenuation)
        return -9;
    QMutexLocker l(&m_cacheMutex);
    // Cached before queueing and kept whatever the result, unlike the preamp gain above.
    m_attenuationGain = quint8(gain);
    return Report::async(this, Report::make({0x01, 0x10, 0x23, 0x01, gain}));
}

int KxCorePrivate::getAttenuationPGAGain(int& gain, int& min, int& max) const
{
    QMutexLocker l(&m_cacheMutex);
    gain = m_attenuationGain;
    min = 0;
    max = kMaxAttenuation;
    return 0;
}

// Replaces the whole microphone byte. It locks m_cacheMutex itself, so callers work out the new
// byte in a scope of their own and release the mutex before calling.
int KxCorePrivate::setMicConfigInternal(quint8 config)
{
    QMutexLocker l(&m_cacheMutex);
    m_micConfig = config;
    return Report::async(this, Report::make({0x01, 0x10, 0x20, 0x01, config}));
}

int KxCorePrivate::setMicTable(const KxCore::MIC_TABLE& table)
{
    quint8 next = 0;
    {
        QMutexLocker l(&m_cacheMutex);
        // Bit 0x10 selects the table. With the bit already right, the method returns 0 and queues
        // nothing.
        next = table != 0 ? quint8(m_micConfig | 0x10) : quint8(m_micConfig & ~0x10);
        if (next == m_micConfig)
            return 0;
    }
    return setMicConfigInternal(next);
}

int KxCorePrivate::getMicTable(KxCore::MIC_TABLE& table) const
{
    QMutexLocker l(&m_cacheMutex);
    table = (m_micConfig & 0x10) ? KxCore::MIC_TABLE_1 : KxCore::MIC_TABLE_0;
    return 0;
}

int KxCorePrivate::setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIC_MODE& mode)
{
    if (mixer < 0 || mixer > 2)
        return -9;
    quint8 next = 0;
    {
        QMutexLocker l(&m_cacheMutex);
        // Mixes 0, 1 and 2 use bits 0x02, 0x04 and 0x08, which lie between the power bit 0x01 and
        // the table bit 0x10 of the same byte.
        const quint8 bit = quint8(1u << (mixer + 1));
        next = mode != 0 ? quint8(m_micConfig | bit) : quint8(m_micConfig & ~bit);
        if (next == m_micConfig)
            return 0;
    }
    return setMicConfigInternal(next);
}

int KxCorePrivate::getKnobControl(const KxCore::MIXER_MIC& mixer, KxCore::MIC_MODE& mode) const
{
    if (mixer < 0 || mixer > 2)
        return -9;
    QMutexLocker l(&m_cacheMutex);
    // Reads the same bit that setKnobControl() sets: for mix 2 that is 0x08.
    mode = (m_micConfig & (1u << (mixer + 1))) ? KxCore::MIC_MODE_1 : KxCore::MIC_MODE_0;
    return 0;
}

// ---------------------------------------------------------------- panel

int KxCorePrivate::turnOffPanel()
{
    FeatureData f = Report::make({0x01, 0x0A, 0xFF});
    return Report::sync(this, f);
}

int KxCorePrivate::turnOnPanel()
{
    FeatureData f = Report::make({0x01, 0x0A, 0xAA});
    return Report::sync(this, f);
}

int KxCorePrivate::setBackLight(quint8 level)
{
    // Beside the brightness range, 0xAA and 0xFF are let through because the same command turns
    // the panel on and off with them. A level of 0 is refused.
    if (!((level >= 1 && level <= 100) || level == 0xAA || level == 0xFF))
        return -9;
    FeatureData f = Report::make({0x01, 0x0A, level});
    return Report::sync(this, f);
}

int KxCorePrivate::getBackLight(quint8& level, quint8& min, quint8& max) const
{
    // Reads use the write command's first byte with the top bit set, 0x81 for 0x01. Report::sync()
    // puts the answer into f, so the level comes back in the byte that carried it out.
    FeatureData f = Report::make({0x81, 0x0A, level});
    const int r = Report::sync(this, f);
    if (r != 0)
        return r;
    level = f[2];
    min = 1;
    max = 100;
    return 0;
}

int KxCorePrivate::showDeviceOpening() const
{
    FeatureData f = Report::make({0x01, 0x04, 0x01});
    return Report::sync(this, f);
}

// ---------------------------------------------------------------- power saving

int KxCorePrivate::setPowerSaving(const bool& enable, const quint8& timeout)
{
    FeatureData f = Report::make({0x01, 0xA0, 0x00, 0x04});
    // The payload sits at bytes 21 and 22, well behind the header, and getPowerSaving() reads it
    // from the same places.
    f[21] = enable ? 1 : 0;
    f[22] = timeout;
    const int r = Report::sync(this, f);
    if (r != 0)
        return r;
    bool levels = false;
    {
        // The flag is copied out so that the mutex is free during the synchronous command below.
        QMutexLocker l(&m_cacheMutex);
        levels = m_levelReporting;
    }
    if (levels) {
        // The device forgets level reporting when it changes its power setting.
        FeatureData again = Report::make({0x01, 0x03, 0x01});
        // The result of this second command is not reported; the caller gets the outcome of the
        // power setting itself.
        Report::sync(this, again);
    }
    return r;
}

int KxCorePrivate::getPowerSaving(bool& enable, quint8& timeout) const
{
    FeatureData f = Report::make({0x81, 0xA0, 0x00, 0x04});
    const int r = Report::sync(this, f);
    if (r != 0)
        return r;
    // Only a byte of exactly 1 counts as enabled.
    enable = f[21] == 1;
    timeout = f[22];
    return 0;
}

int KxCorePrivate::startPowerSaving() const
{
    FeatureData f = Report::make({0x01, 0x09, 0x02, 0x01});
    return Report::sync(this, f);
}

int KxCorePrivate::stopPowerSaving() const
{
    FeatureData f = Report::make({0x01, 0x09, 0x02, 0x00});
    return Report::sync(this, f);
}

// ---------------------------------------------------------------- device control

int KxCorePrivate::setCheckXmosEnable(const bool& enable)
{
    // Writes the whole register, so bits other than 0x20 are sent as 0.
    return setDeviceControlInternal(enable ? 0x20 : 0x00);
}

int KxCorePrivate::getCheckXmosEnable(bool& enable) const
{
    quint8 v = 0;
    const int r = getDeviceControlInternal(v);
    // The other bits are ignored, and on a failed read enable keeps the caller's value.
    if (r == 0)
        enable = (v & 0x20) != 0;
    return r;
}

int KxCorePrivate::setDeviceControlInternal(quint8 value)
{
    FeatureData f = Report::make({0x01, 0x10, 0xCC, 0x01, value});
    return Report::sync(this, f);
}

int KxCorePrivate::getDeviceControlInternal(quint8& value) const
{
    FeatureData a;
    const int r = readRegister(0x10, 0xCC, 1, a);
    // Register data starts at byte 4, behind the four header bytes.
    if (r == 0)
        value = a[4];
    return r;
}

int KxCorePrivate::setPowerControlInternal(quint8 value)
{
    FeatureData f = Report::make({0x01, 0x10, 0xCD, 0x01, value});
    return Report::sync(this, f);
}

int KxCorePrivate::setMCoreIspEnable(const bool& enable)
{
    FeatureData f = Report::make({0x01, 0x10, 0xCE, 0x01, enable ? 1 : 0});
    return Report::sync(this, f);
}

int KxCorePrivate::getMCoreIspEnable(bool& enable) const
{
    FeatureData a;
    const int r = readRegister(0x10, 0xCE, 1, a);
    // Any non-zero byte counts as enabled, though the setter writes 1.
    if (r == 0)
        enable = a[4] != 0;
    return r;
}

// ---------------------------------------------------------------- audio formats


} // namespace KxSdk
