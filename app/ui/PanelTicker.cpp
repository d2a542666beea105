/*
 * Runs a callback periodically while there is work and rests when idle. An application-wide event
 * filter turns events into wake calls, which arm a single-shot timer. Its timeout runs the
 * callback, and a true result arms it again.
 */
#include "ui/PanelTicker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <utility>

namespace {

// The timers of every ticker, and whether a tick is running: GUI thread only.
QSet<const QObject*>& tickerTimers()
{
    static QSet<const QObject*> timers;
    return timers;
}
int g_ticksRunning = 0;

} // namespace

PanelTicker::PanelTicker(QObject* parent, int periodMs, std::function<bool()> tick)
    : QObject(parent), m_timer(new QTimer(this)), m_periodMs(periodMs), m_tick(std::move(tick))
{
    setObjectName(QStringLiteral("panelRenderTicker"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PanelTicker::onTimeout);
    tickerTimers().insert(m_timer);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    wake();
}

PanelTicker::~PanelTicker()
{
    tickerTimers().remove(m_timer);
}

void PanelTicker::wake()
{
    if (g_ticksRunning == 0)
        m_eventsSinceTick = true;
    if (!m_enabled || m_timer->isActive())
        return;
    // Counted from the start of the last tick: with a period of 40 and 15 ms gone the timer gets
    // 25; after 100 ms, or before any tick, 0.
    const qint64 since = m_sinceTick.isValid() ? m_sinceTick.elapsed() : m_periodMs;
    m_timer->start(int(qBound(qint64(0), qint64(m_periodMs) - since, qint64(m_periodMs))));
}

void PanelTicker::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_timer->stop();
    else
        wake();
}

bool PanelTicker::isTicking() const
{
    return m_timer->isActive();
}

bool PanelTicker::eventFilter(QObject* watched, QEvent* event)
{
    // Without the first two tests a tick's own events would bring on the next tick, and the timer
    // would never rest.
    if (g_ticksRunning == 0 && !(event->type() == QEvent::Timer && tickerTimers().contains(watched))
        && !m_quiet.contains(watched)) {
        m_eventsSinceTick = true;
        if (!m_timer->isActive())
            wake();
    }
    return false;
}

void PanelTicker::onTimeout()
{
    m_sinceTick.start();
    m_tickFollowsEvents = std::exchange(m_eventsSinceTick, false);
    ++g_ticksRunning;
    const bool more = m_tick ? m_tick() : false;
    --g_ticksRunning;
    // The tick may itself have disabled the ticker or armed the timer through wake.
    if (more && m_enabled && !m_timer->isActive())
        m_timer->start(m_periodMs);
}
