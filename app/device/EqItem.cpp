/*
 * Holds one band's settings and notes whether they changed; the setters only ever raise the flag,
 * and the owner lowers it through setChanged.
 */
#include "device/EqItem.h"

EqItem::EqItem() = default;

bool EqItem::isChanged() const
{
    return m_changed;
}

void EqItem::setChanged(bool changed)
{
    m_changed = changed;
}

KxEffect::Equalizer::BAND EqItem::getBand() const
{
    return m_band;
}

void EqItem::setBand(KxEffect::Equalizer::BAND band)
{
    if (band != m_band) {
        m_band = band;
        m_changed = true;
    }
}

KxEffect::Equalizer EqItem::getEq() const
{
    return m_eq;
}

void EqItem::setEq(const KxEffect::Equalizer& eq)
{
    // Values are compared exactly, so even a tiny difference in gain marks the band, while storing
    // equal values leaves the flag as it was.
    if (eq.q != m_eq.q || eq.gain != m_eq.gain || eq.type != m_eq.type || eq.frequency != m_eq.frequency) {
        m_eq = eq;
        m_changed = true;
    }
}

void EqItem::setItem(KxEffect::Equalizer::BAND band, const KxEffect::Equalizer& eq)
{
    setBand(band);
    setEq(eq);
}
