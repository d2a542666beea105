/*
 * Keeps a cached state of six knobs (mode, range, coupling, last count) and turns changes to it
 * into register writes, alongside the LED writes. On the ZD77L a range change is checked against
 * the cache under m_mutex, sent with the mutex released, and cached afterwards. Counts coming from
 * the device enter through countChanged(), which converts them to the caller's units and lists the
 * coupled knobs that need the same value. Ring LED writes read the same cached values to work out
 * how much of a ring to light, so a range change shows in the next ring write.
 */
#include "KxKnobsLeds.h"

#include "KxCommandEngine.h"
#include "KxReport.h"

namespace KxSdk {

using namespace ZdProtocol;

namespace {
constexpr int kKnobs = 6;
constexpr int kRangedKnobs = 4;          // ZD77L knobs whose ranges init reads
constexpr quint16 kNoRangeValue = 0x7FFF;
constexpr quint16 kLedDelayMs = 250;
constexpr int kG2LedMax = 10;
constexpr qint32 kFlashNone = 0;
constexpr qint32 kFlashRingAlt = 7;
constexpr qint32 kFlashRingAll = 8;

// Knob registers are two bytes wide, so knob 3 sits at base + 6.
quint8 knobRegister(quint8 base, int knob) { return quint8(base + 2 * knob); }

// Effect byte of an LED write; on a ring, flash modes 7 and 8 both give 31.
quint8 effectByte(qint32 flashMode, bool ring)
{
    if (flashMode == kFlashNone)
        return 0;
    if (ring && (flashMode == kFlashRingAlt || flashMode == kFlashRingAll))
        return 31;
    // Mode 1 gives 15 and mode 2 gives 23; off a ring, mode 7 gives 63. The mask keeps larger
    // modes within one byte.
    return quint8((flashMode * 8 + 7) & 0xFF);
}

FeatureData ledWrite(const LedControl& c, int kind, int first, int second, bool ring)
{
    // The list supplies bytes 0 to 10; the effect and the trailer go to 12 and 13, and byte 11
    // keeps what Report::make() left there.
    FeatureData f = Report::make({Target::McuWrite, Group::Registers, Reg::Led, kLedLength, kind, first, second, c.red,
                                  c.green, c.blue, c.speed & 0xFF});
    f[12] = effectByte(c.flashMode, ring);
    f[13] = kLedTrailer;
    return f;
}

quint8 auraEffect(qint32 flashMode)
{
    static const quint8 codes[7] = {0x34, 0x2C, 0x38, 0x34, 0x28, 0x30, 0x24};
    // A negative mode falls back to the first code and a mode of 7 or more gets 0x20, so the table
    // is indexed with 0 to 6 only.
    if (flashMode < 0)
        return codes[0];
    return flashMode < 7 ? codes[flashMode] : 0x20;
}

FeatureData auraWrite(const LedControl& c, bool on)
{
    FeatureData f = Report::make({Target::McuWrite, Group::Registers, Reg::Aura, kLedLength, on ? 1 : 0,
                                  auraEffect(c.flashMode), 0x01, 0x20, c.speed & 0xFF});
    // Without flashing, the colour bytes stay as Report::make() left them and the control's colour
    // is not sent.
    if (c.flashMode != kFlashNone) {
        f[11] = c.red;
        f[12] = c.green;
        f[13] = c.blue;
    }
    return f;
}
} // namespace

KxKnobsLeds::KxKnobsLeds(const KxCommandEngine& engine, const KxDeviceModel& model) : m_engine(engine), m_model(model)
{
    // The keys inserted here define which knobs exist: methods such as setKnob() refuse a knob
    // that the mode map doesn't contain. Each knob starts as its own sync target, which means
    // uncoupled.
    for (int k = 0; k < kKnobs; ++k) {
        m_state.mode[k] = KxCore::KNOB_MODE_ABSOLUTE;
        m_state.value[k] = 0;
        m_state.step[k] = 0;
        m_state.min[k] = 0;
        m_state.max[k] = 0;
        m_state.sync[k] = k;
        m_state.lastCount[k] = 0;
    }
}

// ---------------------------------------------------------------- registers

int KxKnobsLeds::writeKnobRegister(quint8 reg, unsigned short value) const
{
    // Queued: a knob's range, step and value go out in order, and no caller
    // waits for them behind the paced queue.
    return m_engine.async(
        Report::make({Target::McuWrite, Group::Registers, reg, 0x02, value & 0xFF, (value >> 8) & 0xFF}));
}

// The low byte comes first: 0x2C 0x01 reads as 300. A failed read leaves value as it was.
int KxKnobsLeds::readKnobRegister(quint8 reg, quint16& value) const
{
    FeatureData a;
    const int r = m_engine.readRegister(Group::Registers, reg, 2, a);
    if (r == KxResult::Ok)
        value = quint16(a[kRegisterDataAt] | (a[kRegisterDataAt + 1] << 8));
    return r;
}

// These give the raw register words. On the ZD77L the value and maximum registers count from 0,
// because setKnobRangeInternal() subtracts the minimum before writing.
int KxKnobsLeds::getKnobValueInternal(KxCore::KNOB knob, quint16& value) const { return readKnobRegister(knobRegister(Reg::KnobValue, knob), value); }
int KxKnobsLeds::getKnobStepInternal(KxCore::KNOB knob, quint16& value) const { return readKnobRegister(knobRegister(Reg::KnobStep, knob), value); }
int KxKnobsLeds::getKnobMaxInternal(KxCore::KNOB knob, quint16& value) const { return readKnobRegister(knobRegister(Reg::KnobMax, knob), value); }
int KxKnobsLeds::writeKnobValue(KxCore::KNOB knob, unsigned short value) const { return writeKnobRegister(knobRegister(Reg::KnobValue, knob), value); }

void KxKnobsLeds::loadConfigure1()
{
    // Best effort: a failed read keeps the byte as it was.
    FeatureData a;
    if (m_engine.readRegister(Group::Registers, Reg::Configure1, 1, a) == KxResult::Ok) {
        QMutexLocker l(&m_mutex);
        m_state.configure1 = a[kRegisterDataAt];
    }
}

void KxKnobsLeds::loadKnobRanges()
{
    // Best effort, register by register.
    for (int k = 0; k < kRangedKnobs; ++k) {
        // The minimum is not read and keeps its cached value, which is 0 after construction and
        // then matches the device's count from 0.
        quint16 w = 0;
        // The lock is taken field by field after each read, so the event thread is not held up
        // while the device answers.
        if (getKnobValueInternal(KxCore::KNOB(k), w) == KxResult::Ok) { QMutexLocker l(&m_mutex); m_state.value[k] = w; }
        if (getKnobStepInternal(KxCore::KNOB(k), w) == KxResult::Ok) { QMutexLocker l(&m_mutex); m_state.step[k] = w; }
        if (getKnobMaxInternal(KxCore::KNOB(k), w) == KxResult::Ok) { QMutexLocker l(&m_mutex); m_state.max[k] = w; }
    }
}

// value and max are register words, already counted from 0. The first failure ends the sequence,
// and a write queued before it is not taken back.
int KxKnobsLeds::setKnobInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short max)
{
    int r = writeKnobRegister(knobRegister(Reg::KnobMax, knob), max);
    if (r == KxResult::Ok)
        r = writeKnobRegister(knobRegister(Reg::KnobStep, knob), step);
    if (r == KxResult::Ok)
        r = writeKnobRegister(knobRegister(Reg::KnobValue, knob), value);
    return r;
}

// Turns a knob into an endless counter: full range, counting from the middle.
int KxKnobsLeds::applyNoRange(KxCore::KNOB knob)
{
    // The cached value, step, minimum and maximum are left alone, which lets setKnobMode() restore
    // the absolute range later.
    const int r = setKnobInternal(knob, kNoRangeValue, 1, 0xFFFF);
    if (r != KxResult::Ok)
        return r;
    QMutexLocker l(&m_mutex);
    // The next count is compared with the middle, so 0x8000 reads as +1 and 0x7FFE as -1.
    m_state.lastCount[knob] = kNoRangeValue;
    return KxResult::Ok;
}

int KxKnobsLeds::setKnobNoRangeInternal(KxCore::KNOB knob)
{
    {
        // The check has its own scope because applyNoRange() locks m_mutex again and a QMutex is
        // not recursive. The stored mode does not change here.
        QMutexLocker l(&m_mutex);
        if (!m_state.mode.contains(knob))
            return KxResult::BadArgument;
    }
    return applyNoRange(knob);
}

// The caller holds m_mutex. QMap::value() gives 0 for a knob without an entry and does not insert
// one.
void KxKnobsLeds::cachedRangeLocked(qint32 knob, unsigned short& value, unsigned short& step, unsigned short& min,
                                    unsigned short& max) const
{
    value = m_state.value.value(knob);
    step = m_state.step.value(knob);
    min = m_state.min.value(knob);
    max = m_state.max.value(knob);
}

// ---------------------------------------------------------------- ranges

int KxKnobsLeds::setKnobRangeInternal(KxCore::KNOB knob, unsigned short value, unsigned short step,
                                      unsigned short min, unsigned short max)
{
    {
        QMutexLocker l(&m_mutex);
        if (!m_state.mode.contains(knob))
            return KxResult::BadArgument;
    }
    // With min 10, max 50 and value 30, the value register gets 20 and the maximum register 40,
    // while the cache keeps the caller's numbers. countChanged() adds the minimum back.
    if (m_model.is(KxCore::MODEL_ZD77L)) {
        // The device counts from 0.
        const int r = setKnobInternal(knob, quint16(value - min), step, quint16(max - min));
        // When a write can't be queued, the cache stays on the previous range.
        if (r != KxResult::Ok)
            return r;
        QMutexLocker l(&m_mutex);
        m_state.value[knob] = value;
        m_state.step[knob] = step;
        m_state.min[knob] = min;
        m_state.max[knob] = max;
        m_state.lastCount[knob] = value;
        return KxResult::Ok;
    }
    // Nothing is sent for the ZD77G2. The caller's step, min and max are replaced by 1, 0 and 10,
    // and setGroupLed() later sends the low byte of the cached value as the ring level.
    if (m_model.is(KxCore::MODEL_ZD77G2)) {
        QMutexLocker l(&m_mutex);
        m_state.value[knob] = value;
        m_state.step[knob] = 1;
        m_state.min[knob] = 0;
        m_state.max[knob] = kG2LedMax;
        return KxResult::Ok;
    }
    return KxResult::Refused;
}

int KxKnobsLeds::setKnob(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min,
                         unsigned short max)
{
    // The step has to fit into the range at least once: 0 to 10 with a step of 11 is refused, and
    // an empty range needs a step of 0. The all-zero range set by the constructor passes.
    if (!(min <= value && value <= max && int(min) + int(step) <= int(max)))
        return KxResult::BadArgument;
    QList<qint32> followers;
    {
        QMutexLocker l(&m_mutex);
        if (!m_state.mode.contains(knob))
            return KxResult::BadArgument;
        if (m_state.mode.value(knob) == KxCore::KNOB_MODE_RELATIVE)
            return KxResult::Unsupported;
        // Knobs with the same sync target form a group, and the target belongs to it. With knobs 1
        // and 2 following 0, setting knob 1 also sets 0 and 2.
        const qint32 group = m_state.sync.value(knob, knob);
        for (auto it = m_state.sync.cbegin(); it != m_state.sync.cend(); ++it)
            if (it.key() != knob && it.value() == group)
                followers << it.key();
    }
    int result = setKnobRangeInternal(knob, value, step, min, max);
    // Runs with the mutex released, as setKnobRangeInternal() takes it again for each knob.
    for (qint32 j : followers) {
        result = setKnobRangeInternal(KxCore::KNOB(j), value, step, min, max);
        qCDebug(lcCore).noquote() << QStringLiteral("%1 sync to %2").arg(j).arg(int(knob));
    }
    return result;
}

int KxKnobsLeds::getKnob(KxCore::KNOB knob, unsigned short& value, unsigned short& step, unsigned short& min,
                         unsigned short& max)
{
    QMutexLocker l(&m_mutex);
    if (!m_state.mode.contains(knob))
        return KxResult::BadArgument;
    cachedRangeLocked(knob, value, step, min, max);
    return KxResult::Ok;
}

int KxKnobsLeds::setKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE mode)
{
    unsigned short value = 0, step = 0, min = 0, max = 0;
    {
        QMutexLocker l(&m_mutex);
        if (!m_state.mode.contains(knob) || !m_state.sync.contains(knob))
            return KxResult::BadArgument;
        // A knob that follows another can't change its mode; setKnobSync() must first make it its
        // own target.
        if (m_state.sync.value(knob) != knob)
            return KxResult::Unsupported;
        if (mode != KxCore::KNOB_MODE_ABSOLUTE && mode != KxCore::KNOB_MODE_RELATIVE)
            return KxResult::BadArgument;
        // Stored before the writes because setKnob() refuses a knob that is still marked relative.
        // The new mode stays even if those writes fail.
        m_state.mode[knob] = mode;
        cachedRangeLocked(knob, value, step, min, max);
    }
    if (mode == KxCore::KNOB_MODE_RELATIVE)
        return applyNoRange(knob);
    return setKnob(knob, value, step, min, max);
}

int KxKnobsLeds::getKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE& mode)
{
    QMutexLocker l(&m_mutex);
    if (!m_state.mode.contains(knob))
        return KxResult::BadArgument;
    mode = KxCore::KNOB_MODE(m_state.mode.value(knob));
    return KxResult::Ok;
}

int KxKnobsLeds::setKnobSync(KxCore::KNOB knob, KxCore::KNOB target)
{
    unsigned short value = 0, step = 0, min = 0, max = 0;
    qint32 t = target;
    {
        QMutexLocker l(&m_mutex);
        if (!m_state.sync.contains(knob) || !m_state.sync.contains(target) || !m_state.mode.contains(knob)
            || !m_state.mode.contains(target))
            return KxResult::BadArgument;
        if (m_state.mode.value(knob) != KxCore::KNOB_MODE_ABSOLUTE
            || m_state.mode.value(target) != KxCore::KNOB_MODE_ABSOLUTE)
            return KxResult::BadArgument;
        // Leads from the target to the head of its group: with knob 1 following 0, coupling knob 2
        // to 1 stores 0 for knob 2, so followers of one group share one number. A knob named as
        // its own target is skipped, t stays the knob itself, and it becomes uncoupled.
        for (auto it = m_state.sync.cbegin(); it != m_state.sync.cend(); ++it)
            if (it.key() != knob && it.key() == t)
                t = it.value();
        m_state.sync[knob] = t;
        cachedRangeLocked(t, value, step, min, max);
    }
    // The knob takes over the range and value of the group's head.
    return setKnobRangeInternal(knob, value, step, min, max);
}

int KxKnobsLeds::getKnobSync(KxCore::KNOB knob, KxCore::KNOB& target)
{
    QMutexLocker l(&m_mutex);
    if (!m_state.sync.contains(knob))
        return KxResult::BadArgument;
    target = KxCore::KNOB(m_state.sync.value(knob));
    return KxResult::Ok;
}

// raw counts from 0. With a minimum of 10, a raw 20 becomes the value 30, and a coupled knob whose
// minimum is 5 gets the register word 25. For a knob without a mode the kind stays None.
KxKnobsLeds::CountOutcome KxKnobsLeds::countChanged(int knob, quint16 raw)
{
    CountOutcome out;
    QMutexLocker l(&m_mutex);
    if (m_state.mode.contains(knob)) {
        if (m_state.mode.value(knob) == KxCore::KNOB_MODE_ABSOLUTE) {
            out.kind = CountOutcome::Absolute;
            out.value = quint16(raw + m_state.min.value(knob));
            m_state.value[knob] = out.value;
            const qint32 target = m_state.sync.value(knob, knob);
            for (int j = 0; j < kKnobs; ++j)
                if (j != knob && m_state.sync.contains(j) && m_state.sync.value(j) == target)
                    out.coupled.append({j, quint16(out.value - m_state.min.value(j))});
        } else if (m_state.mode.value(knob) == KxCore::KNOB_MODE_RELATIVE) {
            out.kind = CountOutcome::Relative;
            const quint16 last = m_state.lastCount.value(knob);
            // Only the direction survives, not the distance: 0x7FFF to 0x8005 gives 1, and a
            // repeated count gives 0.
            out.direction = raw < last ? -1 : raw > last ? 1 : 0;
        }
    }
    // Stored after the comparison above, which still needs the previous count.
    m_state.lastCount[knob] = raw;
    return out;
}

// ---------------------------------------------------------------- LEDs

int KxKnobsLeds::setConfigure1Internal(const unsigned char& value)
{
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::Configure1, 0x01, value}));
}

int KxKnobsLeds::setGroupLed(const LedControl& control, unsigned char index)
{
    // The level runs from 0 to 10. On the ZD77L it stays at 10 for a relative knob, for an index
    // that names no knob, and for flash mode 8, which sets bit 0x20 in the index instead.
    int level = kG2LedMax;
    int ringIndex = index;
    if (m_model.is(KxCore::MODEL_ZD77L)) {
        if (control.flashMode == kFlashRingAll) {
            ringIndex = index | 0x20;
        } else {
            QMutexLocker l(&m_mutex);
            if (m_state.mode.contains(index) && m_state.mode.value(index) == KxCore::KNOB_MODE_ABSOLUTE) {
                // A value of 30 in a range of 10 to 50 gives 20 * 10 / 40 = 5. The division rounds
                // down, so a value of 13 gives 0.
                const int value = m_state.value.value(index);
                const int min = m_state.min.value(index);
                const int max = m_state.max.value(index);
                // An empty range (maximum equal to minimum) shows a full ring.
                if (max > min)
                    level = qBound(0, (value - min) * kG2LedMax / (max - min), kG2LedMax);
            }
        }
    } else if (m_model.is(KxCore::MODEL_ZD77G2)) {
        QMutexLocker l(&m_mutex);
        level = m_state.value.value(index, 0) & 0xFF;
    }
    return m_engine.async(ledWrite(control, kLedKindRing, ringIndex, level, true), kLedDelayMs, 0);
}

int KxKnobsLeds::setSingleLed(const LedControl& control, unsigned char index)
{
    return m_engine.async(ledWrite(control, kLedKindSingle, index, 1, false), kLedDelayMs, 0);
}

int KxKnobsLeds::setScrollLed(const LedControl& control, bool on)
{
    return m_engine.async(auraWrite(control, on), kLedDelayMs, 0);
}

int KxKnobsLeds::setLedControl(const LedControl& control)
{
    const qint32 group = control.group;
    // Groups 0 to 6 are rings (0 for all, 1 to 6 for knobs 0 to 5), 7 is the four key LEDs
    // together, 8 to 11 are single key LEDs and 12 is the scroll LED.
    if (group < 0 || group > 12)
        return KxResult::BadArgument;
    if (group <= 6) {
        quint8 config = 0;
        {
            QMutexLocker l(&m_mutex);
            // Bits 1 to 3 follow the flash mode and the other bits survive. From 0x01, mode 7
            // gives 0x0B and another flashing mode gives 0x0D. Mode 0 clears bits 1 and 2 only, so
            // 0x0B becomes 0x09. The byte is cached on the ZD77L too, though it is not sent there.
            config = m_state.configure1;
            if (control.flashMode == kFlashNone)
                config &= quint8(~0x06);
            else if (control.flashMode == kFlashRingAlt)
                config = quint8((config & ~0x0E) | 0x0A);
            else
                config = quint8((config & ~0x0E) | 0x0C);
            m_state.configure1 = config;
        }
        // The ring write queued right after this one reports the result.
        if (!m_model.is(KxCore::MODEL_ZD77L))
            static_cast<void>(setConfigure1Internal(config));
        return setGroupLed(control, group == 0 ? kLedAllRings : quint8(group - 1));
    }
    // The last two codes are not in numeric order: group 10 gets 0x3F and group 11 gets 0x3E.
    static const quint8 keyLeds[4] = {0x3C, 0x3D, 0x3F, 0x3E};
    if (group == 7) {
        // The first failure ends the loop, leaving the remaining key LEDs as they were.
        for (quint8 led : keyLeds) {
            const int r = setSingleLed(control, led);
            if (r != KxResult::Ok)
                return r;
        }
        return KxResult::Ok;
    }
    if (group <= 11)
        return setSingleLed(control, keyLeds[group - 8]);
    int r = setScrollLed(control, true);
    if (r == KxResult::Ok)
        r = setScrollLed(control, true);
    return r;
}

} // namespace KxSdk
