#pragma once
// One equaliser band as the device task thread keeps it: the band number, the
// band's values and a changed flag that is raised only when something differs
// from what the item holds.

#include "KxEffect.h"

class EqItem
{
public:
    EqItem();

    bool isChanged() const;
    void setChanged(bool changed);

    KxEffect::Equalizer::BAND getBand() const;
    // Stores the band number; marks the item changed when it differs.
    void setBand(KxEffect::Equalizer::BAND band);

    KxEffect::Equalizer getEq() const;
    // Stores the values; marks the item changed when Q, gain, type or frequency differs.
    void setEq(const KxEffect::Equalizer& eq);

    void setItem(KxEffect::Equalizer::BAND band, const KxEffect::Equalizer& eq);

private:
    bool m_changed = false;
    KxEffect::Equalizer::BAND m_band = KxEffect::Equalizer::BAND_0;
    KxEffect::Equalizer m_eq;
};
