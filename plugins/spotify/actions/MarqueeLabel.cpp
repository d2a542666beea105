/*
 * Two timers drive the scrolling: a single-shot one for the wait and a repeating one that moves
 * the offset and repaints. setText and showEvent stop both and arm the wait again if the text is
 * too wide, so at most one of them runs at a time.
 */
#include "MarqueeLabel.h"

#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

namespace {
constexpr int kTickMs = 50;
constexpr int kStartDelayMs = 2000;
} // namespace

MarqueeLabel::MarqueeLabel(Style style, QWidget* parent)
    : QLabel(parent)
    , m_scrollTimer(new QTimer(this))
    , m_delayTimer(new QTimer(this))
    , m_style(style)
{
    connect(m_scrollTimer, &QTimer::timeout, this, &MarqueeLabel::refreshLabel);
    m_delayTimer->setSingleShot(true);
    m_delayTimer->setInterval(style == Ticker ? 0 : int(OrvClock::scaled(kStartDelayMs)));
    connect(m_delayTimer, &QTimer::timeout, this, [this] {
        // Measured again, since the label may have been resized during the wait.
        if (width() < advance(text()))
            m_scrollTimer->start(int(OrvClock::scaled(kTickMs)));
        m_delayTimer->stop();
    });
}

MarqueeLabel::~MarqueeLabel()
{
    m_delayTimer->stop();
    m_scrollTimer->stop();
}

int MarqueeLabel::advance(const QString& s) const
{
    return QFontMetrics(font()).horizontalAdvance(s);
}

void MarqueeLabel::armIfWider()
{
    if (width() < advance(text()))
        m_delayTimer->start();
}

void MarqueeLabel::setText(const QString& s)
{
    m_delayTimer->stop();
    m_scrollTimer->stop();
    m_offset = 0;
    QLabel::setText(s);
    update();
    armIfWider();
    m_spacing = (m_style == Loop || m_style == PausedLoop) ? advance(QStringLiteral("    ")) : 0;
}

bool MarqueeLabel::isScrolling() const
{
    return m_scrollTimer->isActive();
}

bool MarqueeLabel::isWaiting() const
{
    return m_delayTimer->isActive();
}

void MarqueeLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // The width may differ from the one setText measured, so the fit is judged anew; the offset is
    // kept.
    m_delayTimer->stop();
    m_scrollTimer->stop();
    armIfWider();
}

void MarqueeLabel::refreshLabel()
{
    m_offset -= m_step;
    const int textAdvance = advance(text());
    // For Loop, text 100 px and spacing 12: at -112 the second copy stands at 0 and the sum is 0,
    // so nothing happens yet. The next step gives -114, which becomes -2, just where the second
    // copy would be, so no jump shows.
    if (m_offset + textAdvance + m_spacing < 0) {
        switch (m_style) {
        case Ticker:
        case DelayedTicker:
            m_offset = width();
            break;
        case Loop:
            m_offset = -m_step;
            break;
        case PausedLoop:
            // setText puts the offset back to 0, arms the wait and repaints, hence the return.
            setText(text());
            return;
        }
    }
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rect(QPoint(m_offset, 0), QPoint(width() - 1, height() - 1));
    painter.drawText(rect, int(alignment()), text());
    // The looping styles draw the following copy only for a text that does
    // not fit: a text that fits is shown once.
    const int textAdvance = advance(text());
    if ((m_style == Loop || m_style == PausedLoop) && width() < textAdvance)
        painter.drawText(rect.translated(textAdvance + m_spacing, 0), int(alignment()), text());
}
