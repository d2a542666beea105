#pragma once
// One output-mix cell of the mixer dashboard's face: a 120 x 148 widget with
// the mix's lamp picture (120 x 120) on top and its name below. A locked cell
// shows the lit picture, an unlocked one the grey picture; the MASTER cell is
// lit in both states. The mask is fixed at construction; a new cell is
// locked.

#include "widgets/OrvMixerDashboard.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>

namespace Ui {
class PelkoMixerOutputKnob;
}

class PelkoMixerOutputKnob : public QWidget
{
    Q_OBJECT

public:
    explicit PelkoMixerOutputKnob(OrvMixerDashboard::Mask mask, QWidget* parent = nullptr);
    ~PelkoMixerOutputKnob() override;

    // Stores the flag and applies its picture (also when it did not change).
    void setKnobLocked(bool locked);

    OrvMixerDashboard::Mask mask() const { return m_mask; }
    bool isKnobLocked() const { return m_locked; }

signals:
    void updateKnobLockState();

private:
    void applyLockState();

    Ui::PelkoMixerOutputKnob* ui;
    OrvMixerDashboard::Mask m_mask;
    bool m_locked = true;
    // Index 0 shown while locked, 1 while unlocked.
    std::array<QPixmap, 2> m_status;
};
