/*
 * Paints a button from images and keeps its own mouse state. The event handlers set the pressed
 * and hover flags and request a repaint; paintEvent picks one image set and pen from those flags
 * and the enabled state. tileCount gives it the tile count and a minimum width that grows with the
 * text.
 */
#include "ByPushButton.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace {
// Two letters choose the image: "l" and "c" give component_btn_l_c.png, the pressed left cap. One
// that fails to load is null, with width 0.
QImage face(const char* part, const char* state)
{
    return QImage(QStringLiteral(":/IMAGE/component_btn_%1_%2.png").arg(QLatin1String(part), QLatin1String(state)));
}
} // namespace

ByPushButton::ByPushButton(QWidget* parent)
    : QPushButton(parent),
      m_leftHover(face("l", "m")), m_leftDisabled(face("l", "d")), m_leftPressed(face("l", "c")),
      m_leftNormal(face("l", "n")), m_middleHover(face("m", "m")), m_middleDisabled(face("m", "d")),
      m_middlePressed(face("m", "c")), m_middleNormal(face("m", "n")), m_rightHover(face("r", "m")),
      m_rightDisabled(face("r", "d")), m_rightPressed(face("r", "c")), m_rightNormal(face("r", "n")),
      m_penNormal(QColor(255, 255, 255)), m_penDisabled(QColor(180, 180, 180)), m_penPressed(QColor(255, 255, 255)),
      m_penHover(QColor(255, 255, 255))
{
}

ByPushButton::~ByPushButton() = default;

// The tiles alone cover the text plus both caps, rounded up: caps of 10, tiles of 5 and a text of
// 42 need 62, so 13 tiles and a width of 85. A minimum of 60 grows to 85; one of 100 stays and
// takes 16 tiles.
int ByPushButton::tileCount(int left, int middle, int right, int textWidth, int* minimumWidth)
{
    if (middle <= 0)
        return 0; // no middle tile: nothing to repeat
    const int needed = left + textWidth + right;
    int n = needed / middle + (needed % middle ? 1 : 0);
    const int width = left + middle * n + right;
    if (width > *minimumWidth) {
        *minimumWidth = width;
    } else {
        const int fill = *minimumWidth - left - right;
        n = fill / middle + (fill % middle ? 1 : 0);
    }
    return n;
}

void ByPushButton::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    emit pressed();
    update();
}

void ByPushButton::mouseReleaseEvent(QMouseEvent*)
{
    setChecked(true);
    // Cleared before the signals go out, so their slots find the button already up.
    m_pressed = false;
    update();
    emit released();
    emit clicked(true);
}

void ByPushButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void ByPushButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void ByPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    const int textWidth = int(metrics.boundingRect(text()).width());
    const int L = m_leftNormal.width();
    const int M = m_middleNormal.width();
    const int R = m_rightNormal.width();
    const int H = m_middleNormal.height();
    int minimum = minimumWidth();
    const int n = tileCount(L, M, R, textWidth, &minimum);
    // The next paint passes the grown width back in and gets the same count, so the width settles.
    if (minimum != minimumWidth())
        setMinimumWidth(minimum);
    setMaximumHeight(H);
    const QRect textRect(L, 0, M * n, H);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QImage* left = &m_leftNormal;
    const QImage* middle = &m_middleNormal;
    const QImage* right = &m_rightNormal;
    const QPen* pen = &m_penNormal;
    // Disabled comes first because the pressed or hover flag may still be set when the button is
    // disabled.
    if (!isEnabled()) {
        left = &m_leftDisabled;
        middle = &m_middleDisabled;
        right = &m_rightDisabled;
        pen = &m_penDisabled;
    } else if (m_pressed) {
        left = &m_leftPressed;
        middle = &m_middlePressed;
        right = &m_rightPressed;
        pen = &m_penPressed;
    } else if (m_hover) {
        left = &m_leftHover;
        middle = &m_middleHover;
        right = &m_rightHover;
        pen = &m_penHover;
    }
    painter.drawImage(0, 0, *left);
    for (int i = 0; i < n; ++i)
        painter.drawImage(left->width() + i * middle->width(), 0, *middle);
    // Placed by the normal images' widths, so the other states' images need the same widths to
    // join without gaps.
    painter.drawImage(L + M * n, 0, *right);
    painter.setPen(*pen);
    painter.drawText(textRect, Qt::AlignCenter, text());
}
