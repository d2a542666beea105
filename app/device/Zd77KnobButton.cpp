/*
 * Fixes a knob's index at construction, also as the base's id, and guards its position: 20 is
 * stored, while 21 or -1 returns false and keeps the old value.
 */
#include "device/Zd77KnobButton.h"

Zd77KnobButton::Zd77KnobButton(TYPE type, QObject* parent) : ClickableButton(int(type), parent), m_type(type) {}

Zd77KnobButton::~Zd77KnobButton() = default;

Zd77KnobButton::TYPE Zd77KnobButton::getType() const
{
    return m_type;
}

int Zd77KnobButton::getValue() const
{
    return m_value;
}

bool Zd77KnobButton::setValue(int value)
{
    if (value < minValue() || value > maxValue())
        return false;
    m_value = value;
    return true;
}

int Zd77KnobButton::maxValue()
{
    return 20;
}

int Zd77KnobButton::minValue()
{
    return 0;
}
