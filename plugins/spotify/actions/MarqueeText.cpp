/*
 * Lays the text out once per change in updateText, which also decides whether it scrolls; the
 * timer then only moves the position, and paintEvent draws from both. A still text is painted
 * directly, without the timer or the image.
 */
#include "MarqueeText.h"

#include "OrvClock.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QTransform>

MarqueeText::MarqueeText(QWidget* parent, int pixelSize, QString family)
    : QWidget(parent)
{
    m_preparedText.setTextFormat(Qt::PlainText);
    QTextOption option(Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    m_preparedText.setTextOption(option);
    QFont f(family);
    f.setPixelSize(pixelSize);
    setFont(f);
    setFixedHeight(QFontMetrics(f).lineSpacing() + 6);
    m_margin = 0;
    m_separator = QStringLiteral("  ");
    updateText();
    update();
    connect(&m_tickTimer, &QTimer::timeout, this, &MarqueeText::timer_timeout);
    m_tickTimer.setInterval(int(OrvClock::scaled(50)));
}

QString MarqueeText::text() const
{
    return m_text;
}

void MarqueeText::setText(QString text)
{
    m_text = std::move(text);
    updateText();
    update();
}

QString MarqueeText::separator() const
{
    return m_separator;
}

void MarqueeText::setSeparator(QString separator)
{
    m_separator = std::move(separator);
    updateText();
    update();
}

void MarqueeText::updateText()
{
    m_tickTimer.stop();
    const QFontMetrics metrics(font());
    // The fit is judged on the bare text; the separator counts only towards the cycle.
    m_textWidth = metrics.boundingRect(m_text).width();
    m_scrolling = m_textWidth > width() - m_margin;
    if (m_scrolling) {
        // Negative positions are the pause: paintEvent draws them as 0, and at 2 px a tick -64
        // takes 32 ticks to reach 0.
        m_position = -64;
        m_preparedText.setText(m_text + m_separator);
        m_tickTimer.start();
    } else {
        m_preparedText.setText(m_text);
    }
    m_preparedText.prepare(QTransform(), font());
    m_cycleSize = QSize(metrics.boundingRect(m_preparedText.text()).width(), metrics.height());
}

void MarqueeText::timer_timeout()
{
    const int cycle = m_cycleSize.width();
    // With a cycle of 100, 98 goes to 0 and not to -64, so the pause comes only once per
    // updateText.
    m_position = cycle > 0 ? (m_position + 2) % cycle : 0;
    update();
}

void MarqueeText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_scrolling) {
        if (m_frameBuffer.size() != size())
            m_frameBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        // Clears the previous frame to transparent, or the copies would smear.
        m_frameBuffer.fill(0);
        QPainter pb(&m_frameBuffer);
        pb.setPen(p.pen());
        pb.setFont(p.font());
        const int cycle = m_cycleSize.width();
        // Width 100, cycle 130, position 40: copies start from x = -40 and 90, and the loop ends
        // at 220.
        int x = qMin(-m_position, 0) + m_margin;
        // A zero-width cycle would never advance.
        if (cycle > 0) {
            while (x < width()) {
                pb.drawStaticText(QPointF(x + 2, (height() - m_cycleSize.height()) / 2 + 2), m_preparedText);
                x += cycle;
            }
        }
        // Painting on the image must end before the image is drawn.
        pb.end();
        p.drawImage(0, 0, m_frameBuffer);
    } else {
        p.drawStaticText(QPointF(m_margin, (height() - m_cycleSize.height()) / 2), m_preparedText);
    }
}

void MarqueeText::resizeEvent(QResizeEvent* event)
{
    m_frameBuffer = QImage(event->size(), QImage::Format_ARGB32_Premultiplied);
    const bool scrolling = m_textWidth > event->size().width() - m_margin;
    // Only a change of fit lays the text out again, so a resize otherwise leaves a running scroll
    // at its position.
    if (scrolling != m_scrolling)
        updateText();
    QWidget::resizeEvent(event);
}
