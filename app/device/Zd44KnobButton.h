#pragma once
// One knob of the ZD44: its press state machine (ClickableButton) and the
// range, step, mode and value that the knob's action gives it. Nothing here
// talks to the device; the knob interface writes the values.

#include "device/ClickableButton.h"

class Zd44KnobButton : public ClickableButton
{
    Q_OBJECT
public:
    // The four knobs (A-D) the knob settings address.
    enum KNOB_NUM : qint32 { KNOB_0 = 0, KNOB_1 = 1, KNOB_2 = 2, KNOB_3 = 3 };
    // Absolute: the device reports the knob's position; relative: steps of +1 or -1.
    enum KNOB_MODE : qint32 { KNOB_MODE_ABSOLUTE = 0, KNOB_MODE_RELATIVE = 1 };
    Q_ENUM(KNOB_MODE)

    Zd44KnobButton(int id, QObject* parent);
    ~Zd44KnobButton() override;

    int maxValue() const;
    void setMaxValue(int value);
    int minValue() const;
    void setMinValue(int value);
    int value() const;
    // Stores the value only when minimum <= value <= maximum.
    bool setValue(int value);
    int step() const;
    void setStep(int step);
    int mode() const;
    void setMode(int mode);

private:
    qint32 m_max = 100;
    qint32 m_min = 0;
    qint32 m_value = 0;
    qint32 m_step = 5;
    qint32 m_mode = KNOB_MODE_ABSOLUTE;
};
