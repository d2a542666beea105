// Input reports: the event thread reads the controller's 58-byte input reports
// and turns what changed into key, touch, gesture, knob and level signals. It
// mirrors the mixer changes the ZD77's own knobs make into the caches, drives
// the ZD77L's knob coupling and the ZD77G2's knob logic, and passes the panel's
// frame acknowledgement to the render thread.

#include "KxCorePrivate.h"

#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QDebug>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace KxSdk {

namespace {

constexpr int kReportSize = 58;
constexpr int kAckByte = 56;
constexpr int kChecksumByte = 57;
constexpr int kLevelFlagByte = 17;
constexpr int kLevelBase = 18;
constexpr int kErrorPauseMs = 100;
constexpr int kErrorPasses = 10;
constexpr int kKnobRepeatMs = 100;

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
    case 16: return g2 ? 1 : 2;
    case 20: return g2 ? 8 : 4;
    case 24: return g2 ? 2 : 1;
    case 28: return g2 ? 4 : 8;
    default: return 0;
    }
}

int clampVolume(int v) { return std::clamp(v, 0, 100); }

} // namespace

void KxCorePrivate::eventCallback(void* self)
{
    if (self)
        static_cast<KxCorePrivate*>(self)->eventHandler();
}

void KxCorePrivate::eventHandler()
{
    // Counts the reports of one touch; shared by every device object.
    static std::atomic<qint32> gestureCount{0};

    // 1. Pause after a read error.
    {
        QMutexLocker l(&m_inputMutex);
        if (m_inputErrorFlag) {
            if (m_inputErrorCount++ >= kErrorPasses) {
                m_inputErrorFlag = false;
                m_inputErrorCount = 0;
                qInfo().noquote() << "[SDK] interrupt in transfer recovered";
            }
            l.unlock();
            QThread::msleep(kErrorPauseMs);
            return;
        }
    }

    // 2. Read one report (the buffer starts cleared on every pass).
    InterruptIn report{};
    const int n = m_hid->read(report.data(), static_cast<unsigned long>(report.size()));
    if (n < 0) {
        qWarning().noquote() << QStringLiteral("[SDK] failed to interrupt in transfer %1").arg(n);
        QMutexLocker l(&m_inputMutex);
        m_inputErrorFlag = true;
        return;
    }
    if (n == 0)
        return;

    // 3. Checksum over the bytes received; a short report has no checksum byte
    // of its own and is refused the same way.
    quint8 sum = 0;
    for (int i = 0; i <= n - 2 && i < kChecksumByte; ++i)
        sum = quint8(sum + report[size_t(i)]);
    if (n < kReportSize || sum != report[kChecksumByte]) {
        qWarning().noquote() << QStringLiteral("[SDK] interrupt in checksum error 0x%1")
                                    .arg(QString::number(sum, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        dumpInterruptInData(report);
        return;
    }

    const KxCore::DEVICE_MODEL model = m_model;

    // 4. Function keys: the low four bits of byte 0 in reversed order.
    const quint8 b0 = report[0];
    const quint8 keys = quint8(((b0 & 0x1) << 3) | ((b0 & 0x2) << 1) | ((b0 & 0x4) >> 1) | ((b0 & 0x8) >> 3));
    if (keys != m_lastFunctionKeys) {
        qDebug().noquote() << QStringLiteral("[SDK] %1 functionKey %2").arg(timeOfDay()).arg(keys, 0, 16);
        emit functionKey(keys);
        m_lastFunctionKeys = keys;
    }

    // 5. Touch position; one (0, 0) when the finger is lifted.
    const bool touching = (b0 & 0x10) != 0;
    const quint16 x = quint16(report[2] | (report[3] << 8));
    const quint16 y = quint16(report[4] | (report[5] << 8));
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
    const quint8 code = report[1];
    if (!touching) {
        const qint32 count = gestureCount.load();
        if (count != 0)
            qDebug().noquote() << QStringLiteral("[SDK] %1 touch up, gesture %2, event count=%3")
                                      .arg(timeOfDayMs()).arg(code, 0, 16).arg(count);
        m_lastGesture = 0;
        gestureCount = 0;
    } else {
        const qint32 count = gestureCount.load();
        if (count == 0)
            qDebug().noquote() << QStringLiteral("[SDK] %1 touch down, gesture %2, event count=%3")
                                      .arg(timeOfDayMs()).arg(code, 0, 16).arg(count);
        if (code != m_lastGesture) {
            qDebug().noquote() << QStringLiteral("[SDK] %1 new gesture %2, event count=%3")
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
    const quint8 push = report[6];
    if (model == KxCore::MODEL_ZD77G2) {
        for (int k = 0; k < 6; ++k) {
            if (push & (1 << k)) {
                qDebug() << "[SDK] knob pressed" << k;
                notifyMixerG2KnobPress(KxCore::G2_KNOB(k));
            }
        }
    } else if (push != m_lastKnobPush) {
        qDebug().noquote() << QStringLiteral("[SDK] %1 knobKey %2").arg(timeOfDay()).arg(push, 0, 16);
        emit knobKey(push);
        // Only knobs that went down now toggle: a knob still held from an
        // earlier report has already been counted.
        const quint8 mask = quint8(push & ~m_lastKnobPush);
        if (mask != 0) {
            QMutexLocker l(&m_cacheMutex);
            auto toggle = [&](int t) { updateMixerMute(mask, m_mixerMute[t], m_mixerMute[t]); };
            if (!(mask & 0x01)) {
                if (m_knobBothMixers) {
                    toggle(0);
                    toggle(1);
                } else {
                    toggle(m_knobMixer);
                }
            } else {
                switch (m_knobMicMixer) {
                case 0: toggle(0); break;
                case 1: toggle(1); break;
                case 2:
                    switch (m_knobMicSync) {
                    case 1:
                        updateMixerMute(mask, m_mixerMute[0], m_mixerMute[2]);
                        updateMixerMute(mask, m_mixerMute[1], m_mixerMute[2]);
                        break;
                    case 2: updateMixerMute(mask, m_mixerMute[0], m_mixerMute[2]); break;
                    case 3: updateMixerMute(mask, m_mixerMute[1], m_mixerMute[2]); break;
                    default: break;
                    }
                    toggle(2);
                    break;
                default: break;
                }
            }
        }
        m_lastKnobPush = push;
    }

    // 8. Knob values.
    const quint8 changed = report[7];
    for (int k = 0; k < 6; ++k) {
        if (!(changed & (1 << k)))
            continue;
        if (model == KxCore::MODEL_ZD77) {
            const quint8 v = report[size_t(8 + k)];
            const QDateTime now = QDateTime::currentDateTime();
            const qint64 t = m_eventTime.isValid() ? m_eventTime.msecsTo(now) : std::numeric_limits<qint64>::max();
            const quint8 last = m_lastKnobValue[k];
            if (v != last || (t > kKnobRepeatMs && (last == 0 || last >= 20))) {
                qDebug().noquote() << QStringLiteral("[SDK] receive knobValue %1 %2").arg(k).arg(v);
                qDebug().noquote() << QStringLiteral("[SDK] emit knobValue %1 %2").arg(k).arg(v);
                emit knobValue(quint8(k), v);
                m_eventTime = now;
                // The value belongs to knob k alone, so only its channel changes.
                const quint8 mask = quint8(1 << k);
                QMutexLocker l(&m_cacheMutex);
                auto apply = [&](int t) { updateMixerVolume(mask, v, m_mixerVolume[t], m_mixerMute[t]); };
                if (!(mask & 0x01)) {
                    if (m_knobBothMixers) {
                        apply(0);
                        apply(1);
                    } else {
                        apply(m_knobMixer);
                    }
                } else {
                    switch (m_knobMicMixer) {
                    case 0: apply(0); break;
                    case 1: apply(1); break;
                    case 2:
                        switch (m_knobMicSync) {
                        case 1: apply(0); apply(1); apply(2); break;
                        case 2: apply(0); apply(2); break;
                        case 3: apply(1); apply(2); break;
                        default: apply(2); break;
                        }
                        break;
                    default: break;
                    }
                }
                m_lastKnobValue[k] = v;
            }
        } else if (model == KxCore::MODEL_ZD77L) {
            const quint16 raw = quint16(report[size_t(42 + 2 * k)] | (report[size_t(43 + 2 * k)] << 8));
            QMutexLocker l(&m_cacheMutex);
            if (m_knobMode.contains(k)) {
                if (m_knobMode.value(k) == 0) {
                    const quint16 value = quint16(raw + m_knobMin.value(k));
                    m_knobValue[k] = value;
                    const qint32 target = m_knobSync.value(k, k);
                    QList<int> coupled;
                    for (int j = 0; j < 6; ++j)
                        if (j != k && m_knobSync.contains(j) && m_knobSync.value(j) == target)
                            coupled << j;
                    QMap<int, quint16> minimum;
                    for (int j : coupled)
                        minimum[j] = m_knobMin.value(j);
                    l.unlock();
                    for (int j : coupled) {
                        const quint16 w = quint16(value - minimum.value(j));
                        FeatureData c{};
                        c[0] = 0x01;
                        c[1] = 0x10;
                        c[2] = quint8(0x40 + 2 * j);
                        c[3] = 2;
                        c[4] = quint8(w & 0xFF);
                        c[5] = quint8(w >> 8);
                        commandTransaction(c.data(), 64, false, 0, 0);
                        emit knobValue(quint8(j), value);
                        qDebug() << "[SDK]" << j << "sync to" << k;
                    }
                    emit knobValue(quint8(k), value);
                    l.relock();
                } else if (m_knobMode.value(k) == 1) {
                    const quint16 last = m_knobLastCount.value(k);
                    l.unlock();
                    if (raw < last)
                        emit knobValue(quint8(k), -1);
                    else if (raw > last)
                        emit knobValue(quint8(k), 1);
                    l.relock();
                }
            }
            m_knobLastCount[k] = raw;
        } else if (model == KxCore::MODEL_ZD77G2) {
            if (report[15] & (1 << k)) {
                qDebug() << "[SDK] knob rotate clockwise" << k;
                notifyMixerG2KnobRotate(KxCore::G2_KNOB(k), 1);
            } else {
                qDebug() << "[SDK] knob rotate counterclockwise" << k;
                notifyMixerG2KnobRotate(KxCore::G2_KNOB(k), -1);
            }
        }
    }

    // 9. Level meters.
    if (report[kLevelFlagByte] == 1) {
        for (int i = 0; i < 12; ++i)
            reorderByte(report.data() + kLevelBase + 2 * i, 2);
        if (model == KxCore::MODEL_ZD77) {
            levelScaleAndEmit(report, KxCore::MIXER_0);
            levelScaleAndEmit(report, KxCore::MIXER_1);
        } else if (model == KxCore::MODEL_ZD77G2) {
            convertLevelScaleAndEmit(report, KxCore::G2_MIXER_0);
            convertLevelScaleAndEmit(report, KxCore::G2_MIXER_1);
        }
    }

    // 10. Frame acknowledgement.
    if (report[kAckByte] == 1) {
        QMutexLocker l(&m_ackMutex);
        m_ackArrived = true;
        m_waitForAck = true;
        m_ackCondition.wakeOne();
    }
}

// ---------------------------------------------------------------- levels

quint16 KxCorePrivate::volumeMapping(quint16 volume) const
{
    // Volumes above the table (a cache that holds more than 20) read at full gain.
    return kVolumeGain[std::min<quint16>(volume, 20)];
}

quint16 KxCorePrivate::levelMapping(quint16 level) const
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

void KxCorePrivate::reorderByte(unsigned char* data, unsigned long size) const
{
    if (!data || size < 2)
        return;
    std::reverse(data, data + size);
}

void KxCorePrivate::levelScaleAndEmit(const InterruptIn& report, KxCore::MIXER mixer)
{
    MixerVolume volume;
    MixerMute mute;
    {
        QMutexLocker l(&m_cacheMutex);
        volume = m_mixerVolume[mixer];
        mute = m_mixerMute[mixer];
        if (mixer == KxCore::MIXER_0) {
            // The microphone of mix 0 follows mix 2.
            volume.volume[positionOf(0)] = m_mixerVolume[KxCore::MIXER_2].volume[positionOf(0)];
            mute.mute[positionOf(0)] = m_mixerMute[KxCore::MIXER_2].mute[positionOf(0)];
        }
    }

    MixerLevel left;
    MixerLevel right;
    for (int c = 0; c < 6; ++c) {
        const int p = positionOf(c);
        if (mute.mute[p]) {
            left.level[p] = 0;
            right.level[p] = 0;
            continue;
        }
        const quint32 gain = volumeMapping(volume.volume[p]);
        auto scale = [&](quint16 w) {
            if (c == 0)
                w = quint16(std::max<quint16>(w, 40) - 40);
            return levelMapping(quint16((gain * w) >> 15));
        };
        left.level[p] = scale(wordAt(report, kLevelBase + 4 * c));
        right.level[p] = scale(wordAt(report, kLevelBase + 2 + 4 * c));
    }
    const quint16 leftOut = *std::max_element(std::begin(left.level), std::end(left.level));
    const quint16 rightOut = *std::max_element(std::begin(right.level), std::end(right.level));
    emit mixerLevel(int(mixer), left, right, leftOut, rightOut);
}

void KxCorePrivate::convertLevelScaleAndEmit(const InterruptIn& report, KxCore::G2_MIXER mixer)
{
    static constexpr int kChannel[6] = {0, 1, 2, 6, 7, 8};
    static constexpr int kPosition[6] = {3, 5, 4, 0, 1, 2};
    const bool valid = m_model == KxCore::MODEL_ZD77G2 && mixer >= 0 && mixer <= 5;
    quint8 bytes[6] = {};
    if (valid) {
        QMutexLocker l(&m_cacheMutex);
        for (int i = 0; i < 6; ++i)
            bytes[i] = m_g2.mixerVolume[0][mixer][kChannel[i]];
    }

    MixerLevel left;
    MixerLevel right;
    for (int i = 0; i < 6; ++i) {
        const int p = kPosition[i];
        if (bytes[i] & 0x80) {
            left.level[p] = right.level[p] = 0;
            continue;
        }
        const quint32 gain = volumeMapping(quint16((bytes[i] & 0x7F) / 5));
        auto scale = [&](quint16 w) {
            if (i == 0)
                w = quint16(std::max<quint16>(w, 40) - 40);
            return levelMapping(quint16((gain * w) >> 15));
        };
        left.level[p] = scale(wordAt(report, kLevelBase + 4 * i));
        right.level[p] = scale(wordAt(report, kLevelBase + 2 + 4 * i));
    }
    const quint16 leftOut = *std::max_element(std::begin(left.level), std::end(left.level));
    const quint16 rightOut = *std::max_element(std::begin(right.level), std::end(right.level));
    emit mixerLevel(int(mixer), left, right, leftOut, rightOut);
}

// ---------------------------------------------------------------- ZD77G2 knobs

void KxCorePrivate::notifyMixerG2KnobPress(KxCore::G2_KNOB knob)
{
    const int k = int(knob);
    if (k < 0 || k > 5 || m_model != KxCore::MODEL_ZD77G2) {
        emit knobPress(quint8(k), 0x30, false);
        return;
    }
    QMutexLocker l(&m_cacheMutex);
    const int a = m_g2.knobControl[0][k];
    if (a == 0x30) {
        l.unlock();
        emit knobPress(quint8(k), 0x30, false);
        return;
    }

    if (a >= 0x10 && a <= 0x1F) {
        const int n = a & 0x0F;
        bool wasMuted = false;
        if (n <= 8) {
            const int m = m_g2.knobMainMixer[0][n];
            if (m >= 0 && m < 6 && m_g2.routing[0][m][n]) {
                wasMuted = (m_g2.mixerVolume[0][m][n] & 0x80) != 0;
                l.unlock();
                setG2MixerMute(KxCore::G2_MIXER(m), KxCore::G2_MIXER_CHANNEL(n), !wasMuted);
                updateG2MixerMute();
                l.relock();
            }
            const quint8 others = m_g2.knobOtherMixers[0][n];
            for (int j = 0; j < 6; ++j) {
                if (!(others & (1 << j)) || !m_g2.routing[0][j][n])
                    continue;
                const bool muted = (m_g2.mixerVolume[0][j][n] & 0x80) != 0;
                l.unlock();
                setG2MixerMute(KxCore::G2_MIXER(j), KxCore::G2_MIXER_CHANNEL(n), !muted);
                updateG2MixerMute();
                l.relock();
            }
        }
        l.unlock();
        emit knobPress(quint8(k), quint8(a), !wasMuted);
        return;
    }

    if (a >= 0x20 && a <= 0x2F) {
        const int n = a & 0x0F;
        bool value = true;
        if (n <= 7) {
            const bool wasMuted = (m_g2.outputVolume[0][n] & 0x80) != 0;
            value = !wasMuted;
            const bool settable = n == 6 || n == 7 || m_g2.channelSetting[0][n] == 1;
            m_g2.outputVolume[1][n] &= 0x7F;
            if (settable && !wasMuted)
                m_g2.outputVolume[1][n] |= 0x80;
        }
        l.unlock();
        updateG2OutputMute();
        emit knobPress(quint8(k), quint8(a), value);
    }
}

void KxCorePrivate::notifyMixerG2KnobRotate(KxCore::G2_KNOB knob, int direction)
{
    const int k = int(knob);
    const int step = 5 * direction;
    QMutexLocker l(&m_cacheMutex);
    const int a = (k >= 0 && k <= 5) ? m_g2.knobControl[0][k] : 0x30;
    if (k < 0 || k > 5 || m_model != KxCore::MODEL_ZD77G2 || a == 0x30) {
        l.unlock();
        emit knobRotate(quint8(k), 0x30, direction);
        return;
    }

    if (a >= 0x10 && a <= 0x1F) {
        const int n = a & 0x0F;
        int r = 0;
        if (n <= 8) {
            const int m = m_g2.knobMainMixer[0][n];
            if (m >= 0 && m < 6 && m_g2.routing[0][m][n]) {
                r = clampVolume((m_g2.mixerVolume[0][m][n] & 0x7F) + step);
                l.unlock();
                setG2MixerVolume(KxCore::G2_MIXER(m), KxCore::G2_MIXER_CHANNEL(n), quint8(r));
                updateG2MixerVolume();
                l.relock();
            }
            const quint8 others = m_g2.knobOtherMixers[0][n];
            for (int j = 0; j < 6; ++j) {
                if (j == m || !(others & (1 << j)) || !m_g2.routing[0][j][n])
                    continue;
                const int c = m_g2.mixerVolume[0][j][n] & 0x7F;
                int volume = 0;
                if (r != 0) {
                    // Coupled mixers follow the main one in proportion.
                    const float x = float(c) + float(c) * float(step) / float(r);
                    volume = x > 100.0f ? 100 : (x < 0.0f ? 0 : int(std::lround(x)));
                } else {
                    volume = clampVolume(c + step);
                }
                l.unlock();
                setG2MixerVolume(KxCore::G2_MIXER(j), KxCore::G2_MIXER_CHANNEL(n), quint8(volume));
                updateG2MixerVolume();
                l.relock();
            }
        }
        l.unlock();
        emit knobRotate(quint8(k), quint8(a), r);
        return;
    }

    if (a >= 0x20 && a <= 0x2F) {
        const int n = a & 0x0F;
        if (n <= 7) {
            const int v = clampVolume((m_g2.outputVolume[0][n] & 0x7F) + step);
            const bool settable = n == 6 || n == 7 || m_g2.channelSetting[0][n] == 1;
            m_g2.outputVolume[1][n] = quint8((m_g2.outputVolume[1][n] & 0x80) | (settable ? v : 0));
            l.unlock();
            updateG2OutputVolume();
            emit knobRotate(quint8(k), quint8(a), v);
        } else {
            l.unlock();
            updateG2OutputVolume();
            emit knobRotate(quint8(k), quint8(a), std::max(step, 0));
        }
        return;
    }

    l.unlock();
    emit knobRotate(quint8(k), quint8(a), direction);
}

} // namespace KxSdk
