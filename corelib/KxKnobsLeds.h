#pragma once
// Knob ranges, modes and coupling (ZD77L; the ZD77G2 keeps only a per-knob LED
// level), and the LED writes of every model with the configuration byte they
// depend on. The event thread hands the ZD77L's knob counts here.

#include "KxCoreCommon.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QPair>

namespace KxSdk {

class KxCommandEngine;

class ZD77CORE_EXPORT KxKnobsLeds
{
public:
    KxKnobsLeds(const KxCommandEngine& engine, const KxDeviceModel& model);

    // init: the configuration byte (every model) and the ranges of knobs 0-3 (ZD77L).
    void loadConfigure1();
    void loadKnobRanges();

    [[nodiscard]] int setKnobSync(KxCore::KNOB knob, KxCore::KNOB target);
    [[nodiscard]] int getKnobSync(KxCore::KNOB knob, KxCore::KNOB& target);
    [[nodiscard]] int setKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE mode);
    [[nodiscard]] int getKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE& mode);
    [[nodiscard]] int setKnob(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min, unsigned short max);
    [[nodiscard]] int getKnob(KxCore::KNOB knob, unsigned short& value, unsigned short& step, unsigned short& min,
                unsigned short& max);
    [[nodiscard]] int setKnobNoRangeInternal(KxCore::KNOB knob);
    [[nodiscard]] int getKnobValueInternal(KxCore::KNOB knob, quint16& value) const;
    [[nodiscard]] int getKnobStepInternal(KxCore::KNOB knob, quint16& value) const;
    [[nodiscard]] int getKnobMaxInternal(KxCore::KNOB knob, quint16& value) const;
    [[nodiscard]] int setLedControl(const LedControl& control);

    // What a new count of a ZD77L knob means, decided under the lock: an
    // absolute knob takes the value (its coupled knobs are then set to it on the
    // device, as the given register words); a relative knob reports its direction.
    struct CountOutcome
    {
        enum Kind { None, Absolute, Relative };
        Kind kind = None;
        quint16 value = 0;
        qint32 direction = 0;                     // -1, 0 or 1
        QList<QPair<int, quint16>> coupled;       // knob, register word
    };
    CountOutcome countChanged(int knob, quint16 raw);
    // Writes a knob's value register (synchronously).
    [[nodiscard]] int writeKnobValue(KxCore::KNOB knob, unsigned short value) const;

private:
    friend class KxCoreTestSeam;

    struct State
    {
        QMap<qint32, qint32> mode;      // by KNOB, KNOB_MODE
        QMap<qint32, quint16> value;
        QMap<qint32, quint16> step;
        QMap<qint32, quint16> min;
        QMap<qint32, quint16> max;
        QMap<qint32, qint32> sync;      // the knob each knob follows
        QMap<qint32, quint16> lastCount; // the last raw count the device reported per knob
        quint8 configure1 = 0;
    };

    [[nodiscard]] int writeKnobRegister(quint8 reg, unsigned short value) const;
    [[nodiscard]] int readKnobRegister(quint8 reg, quint16& value) const;
    [[nodiscard]] int setKnobInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short max);
    [[nodiscard]] int setKnobRangeInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min,
                             unsigned short max);
    [[nodiscard]] int applyNoRange(KxCore::KNOB knob);
    void cachedRangeLocked(qint32 knob, unsigned short& value, unsigned short& step, unsigned short& min,
                           unsigned short& max) const;
    [[nodiscard]] int setConfigure1Internal(const unsigned char& value);
    [[nodiscard]] int setGroupLed(const LedControl& control, unsigned char index);
    [[nodiscard]] int setSingleLed(const LedControl& control, unsigned char index);
    [[nodiscard]] int setScrollLed(const LedControl& control, bool on);

    const KxCommandEngine& m_engine;
    const KxDeviceModel& m_model;

    // Guards the knob maps and the configuration byte (the event thread reads
    // and writes them too). Asynchronous LED commands are queued outside it;
    // no synchronous command is sent while it is held.
    mutable QMutex m_mutex;
    State m_state;
};

} // namespace KxSdk
