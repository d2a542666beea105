#pragma once
// The render tick of a panel editor, run only while something on the panel
// can change. Whatever changes a widget runs on the GUI thread in answer to
// an event (a timer, a reply, a device report, the pointer, a queued call), so
// the ticker watches the application's events: after any event of the GUI
// thread the next tick comes at once, or at the tick period after the one
// before; the ticker keeps ticking while its tick says there is more to do (a
// preview or a frame on its way, a drag), and stops once a tick found nothing
// to do and no event came since. An idle program then has no render tick at
// all. Events sent while a tick runs, and the ticks of other editors, wake
// nobody. A tick knows whether an event came (or wake() was called) since the
// tick before: a tick that only goes on with its own work (a preview or a
// frame on its way) has no change of the widgets to look for.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <functional>

class QTimer;

class PanelTicker : public QObject
{
    Q_OBJECT
public:
    // `tick` runs one tick and returns true when it has more to do next tick.
    PanelTicker(QObject* parent, int periodMs, std::function<bool()> tick);
    ~PanelTicker() override;

    // A tick soon (at once when the last one is a period ago).
    void wake();
    // Off: no tick runs until it is switched on again (timing programs that
    // run the ticks themselves).
    void setEnabled(bool enabled);
    bool isTicking() const;
    // While a tick runs: an event came or wake() was called since the tick
    // before began (true for the first tick).
    bool tickFollowsEvents() const { return m_tickFollowsEvents; }
    // The events of `object` change no widget: they wake no tick (a frame
    // encoder's hand-over of its JPEG). For the ticker's lifetime.
    void ignoreEventsOf(const QObject* object) { m_quiet.insert(object); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTimeout();

    QTimer* m_timer;
    const int m_periodMs;
    std::function<bool()> m_tick;
    QElapsedTimer m_sinceTick;
    bool m_enabled = true;
    QSet<const QObject*> m_quiet;
    bool m_eventsSinceTick = true; // since the running or last tick began
    bool m_tickFollowsEvents = true;
};
