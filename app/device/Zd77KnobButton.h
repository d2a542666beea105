#pragma once
// One knob of the ZD77: its press state machine (ClickableButton) and its
// last position, 0..20 (the device's volume steps). The percent to step
// conversions of the knob interface use minValue and maxValue.

#include "device/ClickableButton.h"

class Zd77KnobButton : public ClickableButton
{
    Q_OBJECT
public:
    // The device mixers, numbered as the core numbers them: sources of the
    // line and headphone outputs, and the microphone inputs.
    enum MIXER : qint32 { MIXER_0 = 0, MIXER_1 = 1, MIXER_2 = 2 };
    Q_ENUM(MIXER)
    // The knob index, 0..5.
    enum TYPE : qint32 { TYPE_0 = 0, TYPE_1, TYPE_2, TYPE_3, TYPE_4, TYPE_5 };

    Zd77KnobButton(TYPE type, QObject* parent);
    ~Zd77KnobButton() override;

    TYPE getType() const;
    int getValue() const;
    // Stores the value only when it lies in 0..20.
    bool setValue(int value);
    static int maxValue();
    static int minValue();

private:
    const TYPE m_type;
    qint32 m_value = 0;
};
