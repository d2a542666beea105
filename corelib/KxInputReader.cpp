#include "KxInputReader.h"

#include "KxFrameSender.h"
#include "KxG2Registers.h"
#include "KxKnobsLeds.h"
#include "KxMixer.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QThread>
#include <QtCore/QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace KxSdk {

using namespace ZdProtocol;

namespace {

// Gains of the mixer volumes 0-20 in 1/32768 units.
constexpr quint16 kVolumeGain[21] = {0,    3,    32,   103,   327,   582,   1304,  1842,  2920,  4125, 5827,
                                     7335, 9235, 11626, 14636, 16422, 18426, 20675, 23197, 26028, 29204};

// Record position of a ZD77 mixer channel: position p holds channel (p + 3) mod 6.
constexpr int positionOf(int channel) { return (channel + 3) % 6; }

quint16 wordAt(const InterruptIn& r, int offset)
{
    // The words are already in host order (reorderByte); read them as stored.
    quint16 w = 0;
    memcpy(&w, r.data() + offset, sizeof(w));
    return w;
}

QString timeOfDay() { return QTime::currentTime().toString(); }
QString timeOfDayMs() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")); }

quint8 gestureValue(quint8 code, KxCore::DEVICE_MODEL model)
{
    const bool g2 = model == KxCore::MODEL_ZD77G2;
    switch (code) {
    case Gesture::Code16: return g2 ? 1 : 2;
    case Gesture::Code20: return g2 ? 8 : 4;
    case Gesture::Code24: return g2 ? 2 : 1;
    case Gesture::Code28: return g2 ? 4 : 8;
    default: return 0;
    }
}

// Scales one mixer's level words by its volumes and mutes: `volumeOf(i)` is the
// gain-table index of channel slot i, `muted(i)` its mute; slot i sits at
// record position `position(i)`. Slot 0 is the microphone, whose lowest 40
// counts are noise.
template <class Volume, class Muted, class Position>
void scaleLevels(const InterruptIn& report, Volume volumeOf, Muted muted, Position position, MixerLevel& left,
                 MixerLevel& right)
{
    for (int i = 0; i < 6; ++i) {
        const int p = position(i);
        if (muted(i)) {
            left.level[p] = 0;
            right.level[p] = 0;
            continue;
        }
        const quint32 gain = KxInputReader::volumeMapping(volumeOf(i));
        auto scale = [&](quint16 w) {
            if (i == 0)
                w = quint16(std::max<quint16>(w, 40) - 40);
            return KxInputReader::levelMapping(quint16((gain * w) >> 15));
        };
        left.level[p] = scale(wordAt(report, Input::Levels + 4 * i));
        right.level[p] = scale(wordAt(report, Input::Levels + 2 + 4 * i));
    }
}

} // namespace

KxInputReader::KxInputReader(UsbHidDriverHidapi& hid, const KxDeviceModel& model, KxFrameAck& ack, KxMixer& mixer,
                             KxKnobsLeds& knobs, KxG2Registers& g2)
    : m_hid(hid), m_model(model), m_ack(ack), m_mixer(mixer), m_knobs(knobs), m_g2(g2), m_thread(new Thread)
{
}

KxInputReader::~KxInputReader()
{
    m_thread->stopAndJoin();
    delete m_thread;
}

void KxInputReader::start()
{
    m_thread->setCallback(&KxInputReader::eventCallback, this);
    m_thread->start(QThread::HighestPriority);
}

void KxInputReader::requestStop()
{
    m_thread->stop();
}

bool KxInputReader::waitForStopped()
{
    return m_thread->waitForStopped();
}

bool KxInputReader::isRunning() const
{
    return m_thread->isRunning();
}

bool KxInputReader::pause()
{
    const bool wasRunning = m_thread->isRunning();
    m_thread->stop();
    static_cast<void>(m_thread->waitForStopped()); // past the bound, logged by the thread
    return wasRunning;
}

void KxInputReader::resume()
{
    start();
}

void KxInputReader::eventCallback(void* self)
{
    if (self)
        static_cast<KxInputReader*>(self)->eventHandler();
}

bool KxInputReader::inputError() const
{
    QMutexLocker l(&m_mutex);
    return m_inputErrorFlag;
}

void KxInputReader::dumpInterruptInData(const InterruptIn& data)
{
    QString s;
    for (unsigned char b : data)
        s += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
    qCDebug(lcCore).noquote() << QStringLiteral("[SDK]") + s;
}

void KxInputReader::eventHandler()
{
    // Counts the reports of one touch; shared by every device object.
    static std::atomic<qint32> gestureCount{0};

    // 1. Pause after a read error.
    {
        QMutexLocker l(&m_mutex);
        if (m_inputErrorFlag) {
            if (m_inputErrorCount++ >= kErrorPasses) {
                m_inputErrorFlag = false;
                m_inputErrorCount = 0;
                qCInfo(lcCore).noquote() << "[SDK] interrupt in transfer recovered";
            }
            l.unlock();
            // Cut short by a stop: the controller's leave waits for no pause.
            m_thread->sleepUnlessStopped(kErrorPauseMs);
            return;
        }
    }

    // 2. Read one report (the buffer starts cleared on every pass).
    InterruptIn report{};
    const int n = m_hid.read(report.data(), static_cast<unsigned long>(report.size()));
    if (n < 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to interrupt in transfer %1").arg(n);
        QMutexLocker l(&m_mutex);
        m_inputErrorFlag = true;
        return;
    }
    if (n == 0)
        return;

    // 3. Checksum over the bytes received; a short report has no checksum byte
    // of its own and is refused the same way.
    quint8 sum = 0;
    for (int i = 0; i <= n - 2 && i < Input::Checksum; ++i)
        sum = quint8(sum + report[size_t(i)]);
    if (n < Input::kSize || sum != report[Input::Checksum]) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] interrupt in checksum error 0x%1")
                                           .arg(QString::number(sum, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        dumpInterruptInData(report);
        return;
    }

    const KxCore::DEVICE_MODEL model = m_model.get();

    // 4. Function keys: the low four bits of byte 0 in reversed order.
    const quint8 b0 = report[Input::Keys];
    const quint8 keys = quint8(((b0 & 0x1) << 3) | ((b0 & 0x2) << 1) | ((b0 & 0x4) >> 1) | ((b0 & 0x8) >> 3));
    if (keys != m_lastFunctionKeys) {
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK] %1 functionKey %2").arg(timeOfDay()).arg(keys, 0, 16);
        emit functionKey(keys);
        m_lastFunctionKeys = keys;
    }

    // 5. Touch position; one (0, 0) when the finger is lifted.
    const bool touching = (b0 & Input::kTouchBit) != 0;
    const quint16 x = quint16(report[Input::TouchX] | (report[Input::TouchX + 1] << 8));
    const quint16 y = quint16(report[Input::TouchY] | (report[Input::TouchY + 1] << 8));
    if (touching) {
        if (x != m_lastTouchX || y != m_lastTouchY) {
            emit touchEvent(x, y);
            m_lastTouchX = x;
            m_lastTouchY = y;
        }
    } else if (m_lastTouchX != 0 || m_lastTouchY != 0) {
        emit touchEvent(0, 0);
        m_lastTouchX = 0;
        m_lastTouchY = 0;
    }

    // 6. Gestures: each recognised code once per change.
    const quint8 code = report[Input::Gesture];
    if (!touching) {
        const qint32 count = gestureCount.load();
        if (count != 0)
            qCDebug(lcCore).noquote() << QStringLiteral("[SDK] %1 touch up, gesture %2, event count=%3")
                                             .arg(timeOfDayMs()).arg(code, 0, 16).arg(count);
        m_lastGesture = 0;
        gestureCount = 0;
    } else {
        const qint32 count = gestureCount.load();
        if (count == 0)
            qCDebug(lcCore).noquote() << QStringLiteral("[SDK] %1 touch down, gesture %2, event count=%3")
                                             .arg(timeOfDayMs()).arg(code, 0, 16).arg(count);
        if (code != m_lastGesture) {
            qCDebug(lcCore).noquote() << QStringLiteral("[SDK] %1 new gesture %2, event count=%3")
                                             .arg(timeOfDayMs()).arg(code, 0, 16).arg(count);
            const quint8 value = gestureValue(code, model);
            if (value != 0) {
                emit gestureEvent(value);
                m_lastGesture = code;
            }
        }
        ++gestureCount;
    }

    // 7. Knob pushes.
    const quint8 push = report[Input::KnobPush];
    if (model == KxCore::MODEL_ZD77G2) {
        for (int k = 0; k < 6; ++k) {
            if (push & (1 << k)) {
                qCDebug(lcCore) << "[SDK] knob pressed" << k;
                quint8 target = 0;
                bool value = false;
                if (m_g2.knobPress(KxCore::G2_KNOB(k), target, value))
                    emit knobPress(quint8(k), target, value);
            }
        }
    } else if (push != m_lastKnobPush) {
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK] %1 knobKey %2").arg(timeOfDay()).arg(push, 0, 16);
        emit knobKey(push);
        // Only knobs that went down now toggle: a knob still held from an
        // earlier report has already been counted.
        const quint8 mask = quint8(push & ~m_lastKnobPush);
        if (mask != 0)
            m_mixer.mirrorKnobPush(mask);
        m_lastKnobPush = push;
    }

    // 8. Knob values.
    const quint8 changed = report[Input::KnobChanged];
    for (int k = 0; k < 6; ++k) {
        if (!(changed & (1 << k)))
            continue;
        if (model == KxCore::MODEL_ZD77) {
            const quint8 v = report[size_t(Input::KnobValue + k)];
            const QDateTime now = QDateTime::currentDateTime();
            const qint64 t = m_eventTime.isValid() ? m_eventTime.msecsTo(now) : std::numeric_limits<qint64>::max();
            const quint8 last = m_lastKnobValue[k];
            if (v != last || (t > kKnobRepeatMs && (last == 0 || last >= 20))) {
                qCDebug(lcCore).noquote() << QStringLiteral("[SDK] receive knobValue %1 %2").arg(k).arg(v);
                qCDebug(lcCore).noquote() << QStringLiteral("[SDK] emit knobValue %1 %2").arg(k).arg(v);
                emit knobValue(quint8(k), v);
                m_eventTime = now;
                // The value belongs to knob k alone, so only its channel changes.
                m_mixer.mirrorKnobValue(quint8(1 << k), v);
                m_lastKnobValue[k] = v;
            }
        } else if (model == KxCore::MODEL_ZD77L) {
            knobCountChanged(k, quint16(report[size_t(Input::KnobCount + 2 * k)]
                                        | (report[size_t(Input::KnobCount + 1 + 2 * k)] << 8)));
        } else if (model == KxCore::MODEL_ZD77G2) {
            const bool clockwise = report[Input::TurnDirection] & (1 << k);
            if (clockwise)
                qCDebug(lcCore) << "[SDK] knob rotate clockwise" << k;
            else
                qCDebug(lcCore) << "[SDK] knob rotate counterclockwise" << k;
            qint32 value = 0;
            const quint8 target = m_g2.knobRotate(KxCore::G2_KNOB(k), clockwise ? 1 : -1, value);
            emit knobRotate(quint8(k), target, value);
        }
    }

    // 9. Level meters.
    if (report[Input::LevelFlag] == 1) {
        for (int i = 0; i < 12; ++i)
            reorderByte(report.data() + Input::Levels + 2 * i, 2);
        if (model == KxCore::MODEL_ZD77) {
            levelScaleAndEmit(report, KxCore::MIXER_0);
            levelScaleAndEmit(report, KxCore::MIXER_1);
        } else if (model == KxCore::MODEL_ZD77G2) {
            convertLevelScaleAndEmit(report, KxCore::G2_MIXER_0);
            convertLevelScaleAndEmit(report, KxCore::G2_MIXER_1);
        }
    }

    // 10. Frame acknowledgement.
    if (report[Input::FrameAck] == 1)
        m_ack.acknowledge();
}

void KxInputReader::knobCountChanged(int knob, quint16 raw)
{
    // The knob component decides under its lock; the register writes of the
    // coupled knobs and the signals happen here, outside it.
    const KxKnobsLeds::CountOutcome outcome = m_knobs.countChanged(knob, raw);
    switch (outcome.kind) {
    case KxKnobsLeds::CountOutcome::Absolute:
        for (const auto& [j, word] : outcome.coupled) {
            // The coupled knob shows the value as it is; a failed write is logged
            // by the engine and corrected by the next turn.
            static_cast<void>(m_knobs.writeKnobValue(KxCore::KNOB(j), word));
            emit knobValue(quint8(j), outcome.value);
            qCDebug(lcCore) << "[SDK]" << j << "sync to" << knob;
        }
        emit knobValue(quint8(knob), outcome.value);
        break;
    case KxKnobsLeds::CountOutcome::Relative:
        if (outcome.direction != 0)
            emit knobValue(quint8(knob), outcome.direction);
        break;
    case KxKnobsLeds::CountOutcome::None:
        break;
    }
}

// ---------------------------------------------------------------- levels

quint16 KxInputReader::volumeMapping(quint16 volume)
{
    // Volumes above the table (a cache that holds more than 20) read at full gain.
    return kVolumeGain[std::min<quint16>(volume, 20)];
}

quint16 KxInputReader::levelMapping(quint16 level)
{
    const double y = level / 32767.0;
    double d = 20.0 * std::log10(std::sqrt(2.0 * y * y));
    if (std::isinf(d)) {
        d = -60.0;
    } else {
        d = std::min(d, 0.0);
        d = std::max(d, -60.0);
    }
    return quint16(std::trunc((d + 60.0) * 100.0 / 60.0 + 0.5));
}

void KxInputReader::reorderByte(unsigned char* data, unsigned long size)
{
    if (!data || size < 2)
        return;
    std::reverse(data, data + size);
}

void KxInputReader::levelScaleAndEmit(const InterruptIn& report, KxCore::MIXER mixer)
{
    MixerVolume volume;
    MixerMute mute;
    m_mixer.meterRecords(mixer, volume, mute);

    MixerLevel left;
    MixerLevel right;
    scaleLevels(
        report, [&](int c) { return quint16(volume.volume[positionOf(c)]); },
        [&](int c) { return mute.mute[positionOf(c)]; }, [](int c) { return positionOf(c); }, left, right);
    const quint16 leftOut = *std::max_element(std::begin(left.level), std::end(left.level));
    const quint16 rightOut = *std::max_element(std::begin(right.level), std::end(right.level));
    emit mixerLevel(int(mixer), left, right, leftOut, rightOut);
}

void KxInputReader::convertLevelScaleAndEmit(const InterruptIn& report, KxCore::G2_MIXER mixer)
{
    static constexpr int kPosition[6] = {3, 5, 4, 0, 1, 2};
    quint8 bytes[6] = {};
    if (m_model.is(KxCore::MODEL_ZD77G2))
        m_g2.meterBytes(mixer, bytes);

    MixerLevel left;
    MixerLevel right;
    scaleLevels(
        report, [&](int i) { return quint16((bytes[i] & kG2VolumeBits) / 5); },
        [&](int i) { return (bytes[i] & kG2MuteBit) != 0; }, [](int i) { return kPosition[i]; }, left, right);
    const quint16 leftOut = *std::max_element(std::begin(left.level), std::end(left.level));
    const quint16 rightOut = *std::max_element(std::begin(right.level), std::end(right.level));
    emit mixerLevel(int(mixer), left, right, leftOut, rightOut);
}

} // namespace KxSdk
