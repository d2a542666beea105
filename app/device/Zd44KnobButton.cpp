/*
 * Keeps a ZD44 knob's range, step, mode and value in plain fields, where only setValue checks its
 * argument.
 */
#include "device/Zd44KnobButton.h"

Zd44KnobButton::Zd44KnobButton(int id, QObject* parent) : ClickableButton(id, parent) {}

Zd44KnobButton::~Zd44KnobButton() = default;

int Zd44KnobButton::maxValue() const
{
    return m_max;
}

// The held value is not re-checked: lowering the maximum to 50 while the value is 80 leaves 80 in
// place.
void Zd44KnobButton::setMaxValue(int value)
{
    m_max = value;
}

int Zd44KnobButton::minValue() const
{
    return m_min;
}

void Zd44KnobButton::setMinValue(int value)
{
    m_min = value;
}

int Zd44KnobButton::value() const
{
    return m_value;
}

bool Zd44KnobButton::setValue(int value)
{
    // Both bounds are allowed: with the default range, 100 is stored, while 101 returns false and
    // keeps the old value.
    if (value < m_min || value > m_max)
        return false;
    m_value = value;
    return true;
}

int Zd44KnobButton::step() const
{
    return m_step;
}

void Zd44KnobButton::setStep(int step)
{
    m_step = step;
}

int Zd44KnobButton::mode() const
{
    return m_mode;
}

void Zd44KnobButton::setMode(int mode)
{
    m_mode = mode;
}
