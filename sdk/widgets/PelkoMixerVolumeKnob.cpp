/*
 * Draws the gauge from stored values in two stages. A setter stores its value and emits
 * updateKnobNow; the queued connection runs nextFrame once control is back in the event loop. That
 * sets the labels and asks for a repaint, and paintEvent then draws the arcs from the same fields.
 * Title and picture go straight to their labels.
 */
#include "PelkoMixerVolumeKnob.h"

#include "ui_PelkoMixerVolumeKnob.h"

#include "OrvPictureFile.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>

namespace {

// Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 240 degrees
// is the lower left.
constexpr int kStartAngle = 240 * 16;
constexpr int kPenWidth = 6;
// Centred on the origin, which paintEvent moves to (60, 60).
const QRect kArcRect(-54, -54, 108, 108);

} // namespace

PelkoMixerVolumeKnob::PelkoMixerVolumeKnob(QWidget* parent) : QWidget(parent), ui(new Ui_PelkoMixerVolumeKnob)
{
    ui->setupUi(this);
    // By index: 0 volume, 1 volume while muted, 2 track, 3 to 5 the green, yellow and red of the
    // peak.
    m_colors = {QColor(0, 153, 255),     QColor(0, 153, 255, 127), QColor(62, 58, 57, 127),
                QColor(0, 255, 0),       QColor(255, 255, 0),      QColor(255, 0, 0)};
    connect(this, &PelkoMixerVolumeKnob::updateKnobNow, this, &PelkoMixerVolumeKnob::nextFrame, Qt::QueuedConnection);
    setKnobPeak(0);
    setKnobVolume(50);
    setMuted(false);
    setKnobType(OrvMixerDashboard::Type::Volume);
}

PelkoMixerVolumeKnob::~PelkoMixerVolumeKnob()
{
    delete ui;
}

void PelkoMixerVolumeKnob::setKnobPeak(int peak)
{
    m_peak = peak;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::setKnobVolume(int volume)
{
    m_volume = volume;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::setMuted(bool muted)
{
    m_muted = muted;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::setKnobType(OrvMixerDashboard::Type type)
{
    m_knobType = type;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::setMaskType(OrvMixerDashboard::Mask)
{
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::locked()
{
    m_locked = true;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::unLocked()
{
    m_locked = false;
    emit updateKnobNow();
}

void PelkoMixerVolumeKnob::setKnobTitle(const QString& title)
{
    ui->lblTitle->setText(title);
}

void PelkoMixerVolumeKnob::setKnobImage(const QString& path)
{
    ui->lblBackground->setPixmap(OrvPictureFile::readPixmap(path));
}

int PelkoMixerVolumeKnob::arcSpan(double value)
{
    // A negative span runs clockwise: 50 gives -2400, which is 150 degrees, and 100 the full 300.
    return int(value / 100.0 * -300.0 * 16.0);
}

void PelkoMixerVolumeKnob::nextFrame()
{
    ui->lblVolume->setText(QString::number(m_volume));
    ui->lblBackground->setVisible(m_muted);
    ui->lblVolume->setVisible(!m_muted);
    update();
}

void PelkoMixerVolumeKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.translate(60, 60);
    painter.setOpacity(m_locked ? 1.0 : 0.3);
    const auto arc = [&painter](int value, const QColor& color) {
        QPen pen = painter.pen();
        pen.setWidth(kPenWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawArc(kArcRect, kStartAngle, arcSpan(value));
    };
    if (m_knobType == OrvMixerDashboard::Type::Volume) {
        arc(100, m_colors[2]);
        arc(m_volume, m_muted ? m_colors[1] : m_colors[0]);
    } else {
        const int p = m_peak;
        // The bands all start at the same angle, so the longest is drawn first and shorter ones
        // cover it: a peak of 95 draws red to 95, yellow to 90, then green to 70.
        if (p >= 90) {
            arc(std::min(p, 100), m_colors[5]);
            arc(std::min(p, 90), m_colors[4]);
        } else if (p >= 70) {
            arc(std::min(p, 90), m_colors[4]);
        }
        arc(std::min(p, 70), m_colors[3]);
    }
    painter.restore();
}
