#include "BaseKnob.h"

#include "ui_BaseKnob.h"

#include "OrvPictureFile.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kStartAngle = 3600;  // 225 degrees in sixteenths, the lower left
constexpr double kFullSweep = 270.0;
}  // namespace

BaseKnob::BaseKnob(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_BaseKnob>())
{
    ui->setupUi(this);
    // The number shows until showIcon: an icon set before that stays hidden.
    ui->lblIcon->hide();
}

BaseKnob::~BaseKnob() = default;

void BaseKnob::lookChanged()
{
    // The arc is painted from the knob's own state: a picture kept of it (the
    // panel editors keep one of their panel) learns of a change from this
    // revision.
    setProperty("orvPaintRevision", ++m_paintRevision);
    update();
}

void BaseKnob::setKnobValue(int value)
{
    m_value = value;
    ui->lblVolume->setText(QString::number(value));
    lookChanged();
}

void BaseKnob::setKnobColor(const QColor& color)
{
    m_color = color;
    lookChanged();
}

void BaseKnob::setMinValue(int value)
{
    m_minimum = value;
    lookChanged();
}

void BaseKnob::setMaxValue(int value)
{
    m_maximum = value;
    lookChanged();
}

void BaseKnob::setKnobIcon(const QString& path)
{
    ui->lblIcon->setPixmap(OrvPictureFile::readPixmap(path));
    update();
}

void BaseKnob::showIcon()
{
    ui->lblIcon->raise();
    ui->lblIcon->show();
    ui->lblVolume->hide();
}

void BaseKnob::hideIcon()
{
    ui->lblVolume->raise();
    ui->lblVolume->show();
    ui->lblIcon->hide();
}

int BaseKnob::getCurrentArcLength() const
{
    // An empty range has no sweep (the quotient would be infinite or not a
    // number). The values are taken as doubles so that no difference of two
    // ints overflows; a sweep beyond int's range is cut to it.
    const double span = double(m_maximum) - double(m_minimum);
    if (span == 0.0)
        return 0;
    const double sweep = std::trunc((double(m_value) - double(m_minimum)) * kFullSweep / span);
    if (sweep >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (sweep <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(sweep);
}

void BaseKnob::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const int sweep = getCurrentArcLength();
    QPainter painter(this);
    painter.save();
    painter.translate(width() / 2, height() / 2);
    const int r = width() / 2 - m_penWidth;
    QPen pen = painter.pen();
    pen.setWidth(m_penWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setColor(m_color);
    painter.setPen(pen);
    // Sixteenths of a degree; a sweep of many turns draws as the full circle.
    const qint64 span = std::clamp<qint64>(-16 * qint64(sweep), -16 * 360, 16 * 360);
    if (span != 0)
        painter.drawArc(QRectF(-r, -r, 2 * r, 2 * r), kStartAngle, int(span));
    painter.restore();
}
