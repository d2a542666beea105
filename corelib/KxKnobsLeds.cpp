// Knob ranges, modes and coupling (ZD77L; the ZD77G2 keeps only a per-knob
// LED level), and the LED writes of every model. The knob maps are read by the
// event thread, so each access holds m_cacheMutex; device writes are made
// without it.

#include "KxCorePrivate.h"
#include "KxReport.h"

#include <QtCore/QDebug>

namespace KxSdk {

namespace {
int writeKnobRegister(const KxCorePrivate* d, int reg, unsigned short value)
{
    FeatureData f = Report::make({0x01, 0x10, reg, 0x02, value & 0xFF, (value >> 8) & 0xFF});
    return Report::sync(d, f);
}

// Effect byte of an LED write; on a ring, flash modes 7 and 8 both give 31.
quint8 effectByte(qint32 flashMode, bool ring)
{
    if (flashMode == 0)
        return 0;
    if (ring && (flashMode == 7 || flashMode == 8))
        return 31;
    return quint8((flashMode * 8 + 7) & 0xFF);
}

FeatureData ledWrite(const LedControl& c, int kind, int first, int second, bool ring)
{
    FeatureData f = Report::make({0x01, 0x10, 0xC0, 0x0A, kind, first, second, c.red, c.green, c.blue,
                                  c.speed & 0xFF});
    f[12] = effectByte(c.flashMode, ring);
    f[13] = 0x80;
    return f;
}

quint8 auraEffect(qint32 flashMode)
{
    static const quint8 codes[7] = {0x34, 0x2C, 0x38, 0x34, 0x28, 0x30, 0x24};
    if (flashMode < 0)
        return codes[0];
    return flashMode < 7 ? codes[flashMode] : 0x20;
}

FeatureData auraWrite(const LedControl& c, bool on)
{
    FeatureData f = Report::make({0x01, 0x10, 0xE0, 0x0A, on ? 1 : 0, auraEffect(c.flashMode), 0x01, 0x20,
                                  c.speed & 0xFF});
    if (c.flashMode != 0) {
        f[11] = c.red;
        f[12] = c.green;
        f[13] = c.blue;
    }
    return f;
}

constexpr quint16 kNoRangeValue = 0x7FFF;

// A knob's cached range; the caller holds m_cacheMutex.
void cachedKnobRange(const KxCorePrivate* d, qint32 knob, unsigned short& value, unsigned short& step,
                     unsigned short& min, unsigned short& max)
{
    value = d->m_knobValue.value(knob);
    step = d->m_knobStep.value(knob);
    min = d->m_knobMin.value(knob);
    max = d->m_knobMax.value(knob);
}

// Turns a knob into an endless counter: full range, counting from the middle.
int applyNoRange(KxCorePrivate* d, KxCore::KNOB knob)
{
    const int r = d->setKnobInternal(knob, kNoRangeValue, 1, 0xFFFF);
    if (r != 0)
        return r;
    QMutexLocker l(&d->m_cacheMutex);
    d->m_knobLastCount[knob] = kNoRangeValue;
    return 0;
}
} // namespace

// ---------------------------------------------------------------- register writes

int KxCorePrivate::setKnobMaxInternal(KxCore::KNOB knob, unsigned short value) { return writeKnobRegister(this, 0x5C + 2 * knob, value); }
int KxCorePrivate::setKnobStepInternal(KxCore::KNOB knob, unsigned short value) { return writeKnobRegister(this, 0x4E + 2 * knob, value); }
int KxCorePrivate::setKnobValueInternal(KxCore::KNOB knob, unsigned short value) { return writeKnobRegister(this, 0x40 + 2 * knob, value); }

int KxCorePrivate::setKnobInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short max)
{
    int r = setKnobMaxInternal(knob, max);
    if (r == 0)
        r = setKnobStepInternal(knob, step);
    if (r == 0)
        r = setKnobValueInternal(knob, value);
    return r;
}

int KxCorePrivate::setKnobNoRangeInternal(KxCore::KNOB knob)
{
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_knobMode.contains(knob))
            return -9;
    }
    return applyNoRange(this, knob);
}

// ---------------------------------------------------------------- ranges

int KxCorePrivate::setKnobRangeInternal(KxCore::KNOB knob, unsigned short value, unsigned short step,
                                        unsigned short min, unsigned short max)
{
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_knobMode.contains(knob))
            return -9;
    }
    if (m_model == KxCore::MODEL_ZD77L) {
        // The device counts from 0.
        const int r = setKnobInternal(knob, quint16(value - min), step, quint16(max - min));
        if (r != 0)
            return r;
        QMutexLocker l(&m_cacheMutex);
        m_knobValue[knob] = value;
        m_knobStep[knob] = step;
        m_knobMin[knob] = min;
        m_knobMax[knob] = max;
        m_knobLastCount[knob] = value;
        return 0;
    }
    if (m_model == KxCore::MODEL_ZD77G2) {
        QMutexLocker l(&m_cacheMutex);
        m_knobValue[knob] = value;
        m_knobStep[knob] = 1;
        m_knobMin[knob] = 0;
        m_knobMax[knob] = 10;
        return 0;
    }
    return -1;
}

int KxCorePrivate::setKnob(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min,
                           unsigned short max)
{
    if (!(min <= value && value <= max && int(min) + int(step) <= int(max)))
        return -9;
    QList<qint32> followers;
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_knobMode.contains(knob))
            return -9;
        if (m_knobMode.value(knob) == KxCore::KNOB_MODE_RELATIVE)
            return -11;
        const qint32 group = m_knobSync.value(knob, knob);
        for (auto it = m_knobSync.cbegin(); it != m_knobSync.cend(); ++it)
            if (it.key() != knob && it.value() == group)
                followers << it.key();
    }
    int result = setKnobRangeInternal(knob, value, step, min, max);
    for (qint32 j : followers) {
        result = setKnobRangeInternal(KxCore::KNOB(j), value, step, min, max);
        qDebug().noquote() << QStringLiteral("%1 sync to %2").arg(j).arg(int(knob));
    }
    return result;
}

int KxCorePrivate::getKnob(KxCore::KNOB knob, unsigned short& value, unsigned short& step, unsigned short& min,
                           unsigned short& max)
{
    QMutexLocker l(&m_cacheMutex);
    if (!m_knobMode.contains(knob))
        return -9;
    cachedKnobRange(this, knob, value, step, min, max);
    return 0;
}

int KxCorePrivate::setKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE mode)
{
    unsigned short value = 0, step = 0, min = 0, max = 0;
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_knobMode.contains(knob) || !m_knobSync.contains(knob))
            return -9;
        if (m_knobSync.value(knob) != knob)
            return -11;
        if (mode != KxCore::KNOB_MODE_ABSOLUTE && mode != KxCore::KNOB_MODE_RELATIVE)
            return -9;
        m_knobMode[knob] = mode;
        cachedKnobRange(this, knob, value, step, min, max);
    }
    if (mode == KxCore::KNOB_MODE_RELATIVE)
        return applyNoRange(this, knob);
    return setKnob(knob, value, step, min, max);
}

int KxCorePrivate::getKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE& mode)
{
    QMutexLocker l(&m_cacheMutex);
    if (!m_knobMode.contains(knob))
        return -9;
    mode = KxCore::KNOB_MODE(m_knobMode.value(knob));
    return 0;
}

int KxCorePrivate::setKnobSync(KxCore::KNOB knob, KxCore::KNOB target)
{
    unsigned short value = 0, step = 0, min = 0, max = 0;
    qint32 t = target;
    {
        QMutexLocker l(&m_cacheMutex);
        if (!m_knobSync.contains(knob) || !m_knobSync.contains(target) || !m_knobMode.contains(knob)
            || !m_knobMode.contains(target))
            return -9;
        if (m_knobMode.value(knob) != KxCore::KNOB_MODE_ABSOLUTE
            || m_knobMode.value(target) != KxCore::KNOB_MODE_ABSOLUTE)
            return -9;
        for (auto it = m_knobSync.cbegin(); it != m_knobSync.cend(); ++it)
            if (it.key() != knob && it.key() == t)
                t = it.value();
        m_knobSync[knob] = t;
        cachedKnobRange(this, t, value, step, min, max);
    }
    return setKnobRangeInternal(knob, value, step, min, max);
}

int KxCorePrivate::getKnobSync(KxCore::KNOB knob, KxCore::KNOB& target)
{
    QMutexLocker l(&m_cacheMutex);
    if (!m_knobSync.contains(knob))
        return -9;
    target = KxCore::KNOB(m_knobSync.value(knob));
    return 0;
}

// ---------------------------------------------------------------- LEDs

int KxCorePrivate::setConfigure1Internal(const unsigned char& value)
{
    return Report::async(this, Report::make({0x01, 0x10, 0x1E, 0x01, value}));
}

int KxCorePrivate::setGroupLed(const LedControl& control, unsigned char index)
{
    int level = 10;
    int ringIndex = index;
    if (m_model == KxCore::MODEL_ZD77L) {
        if (control.flashMode == 8) {
            ringIndex = index | 0x20;
        } else {
            QMutexLocker l(&m_cacheMutex);
            if (m_knobMode.contains(index) && m_knobMode.value(index) == KxCore::KNOB_MODE_ABSOLUTE) {
                const int value = m_knobValue.value(index);
                const int min = m_knobMin.value(index);
                const int max = m_knobMax.value(index);
                // An empty range (maximum equal to minimum) shows a full ring.
                if (max > min)
                    level = qBound(0, (value - min) * 10 / (max - min), 10);
            }
        }
    } else if (m_model == KxCore::MODEL_ZD77G2) {
        QMutexLocker l(&m_cacheMutex);
        level = m_knobValue.value(index, 0) & 0xFF;
    }
    return Report::async(this, ledWrite(control, 1, ringIndex, level, true), 250, 0);
}

int KxCorePrivate::setSingleLed(const LedControl& control, unsigned char index)
{
    return Report::async(this, ledWrite(control, 0, index, 1, false), 250, 0);
}

int KxCorePrivate::setAroundLed(const LedControl& control, unsigned char first, unsigned char second)
{
    return Report::async(this, ledWrite(control, 2, first, second, false), 250, 0);
}

int KxCorePrivate::setScrollLed(const LedControl& control, bool on)
{
    return Report::async(this, auraWrite(control, on), 250, 0);
}

int KxCorePrivate::setLedControl(const LedControl& control)
{
    const qint32 group = control.group;
    if (group < 0 || group > 12)
        return -9;
    if (group <= 6) {
        quint8 config = 0;
        {
            QMutexLocker l(&m_cacheMutex);
            config = m_configure1;
            if (control.flashMode == 0)
                config &= quint8(~0x06);
            else if (control.flashMode == 7)
                config = quint8((config & ~0x0E) | 0x0A);
            else
                config = quint8((config & ~0x0E) | 0x0C);
            m_configure1 = config;
        }
        if (m_model != KxCore::MODEL_ZD77L)
            setConfigure1Internal(config);
        return setGroupLed(control, group == 0 ? 0xC0 : quint8(group - 1));
    }
    static const quint8 keyLeds[4] = {0x3C, 0x3D, 0x3F, 0x3E};
    if (group == 7) {
        for (quint8 led : keyLeds) {
            const int r = setSingleLed(control, led);
            if (r != 0)
                return r;
        }
        return 0;
    }
    if (group <= 11)
        return setSingleLed(control, keyLeds[group - 8]);
    int r = setScrollLed(control, true);
    if (r == 0)
        r = setScrollLed(control, true);
    return r;
}

} // namespace KxSdk
