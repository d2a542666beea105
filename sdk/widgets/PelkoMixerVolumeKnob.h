#pragma once
// A 120 x 148 gauge of one mixer input: a 300-degree arc from the lower left
// over the top to the lower right showing the volume (on a dark track) or the
// peak level (green to 70, yellow to 90, red above), the volume as a number
// in the middle or, while muted, the mute picture in its place, and a title
// underneath. It draws what it was last given: each setter stores its value
// and asks for one refresh through the queued signal updateKnobNow(). Values
// are not clamped, except that a peak is drawn no further than 100.

#include "OrvMixerDashboard.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>

class Ui_PelkoMixerVolumeKnob;

class PelkoMixerVolumeKnob : public QWidget
{
    Q_OBJECT

public:
    explicit PelkoMixerVolumeKnob(QWidget* parent = nullptr);
    ~PelkoMixerVolumeKnob() override;

    void setKnobPeak(int peak);
    void setKnobVolume(int volume);
    void setMuted(bool muted);
    void setKnobType(OrvMixerDashboard::Type type);
    // The mask is not kept: only a refresh follows.
    void setMaskType(OrvMixerDashboard::Mask mask);
    // Full strength, or the arcs (only they) dimmed to 30 %.
    void locked();
    void unLocked();
    // At once, without a refresh.
    void setKnobTitle(const QString& title);
    void setKnobImage(const QString& path);

    // The span, in sixteenths of a degree, of an arc for a value.
    static int arcSpan(double value);

signals:
    void updateKnobNow();

public slots:
    void nextFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_PelkoMixerVolumeKnob* ui;
    OrvMixerDashboard::Type m_knobType = OrvMixerDashboard::Type::Volume;
    int m_volume = 50;
    int m_peak = 0;
    bool m_muted = false;
    bool m_locked = true;
    std::array<QColor, 6> m_colors;
};
