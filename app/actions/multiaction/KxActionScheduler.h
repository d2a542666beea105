#pragma once
// Calls a multi-action back for its next step: after the pause of the step
// that ran, or at once when the pause is 0 (a skipped step). One reminder is
// pending at a time: a new one replaces it, and cancel() drops it, so a run
// that was stopped never drives a later one. Steps that follow at once run
// one after the other in a loop, never as nested calls.

#include <QtCore/QObject>
#include <QtCore/QTimer>

class IMultiActionDelegate;

class KxActionScheduler : public QObject
{
    Q_OBJECT
public:
    explicit KxActionScheduler(QObject* parent = nullptr);

    void setMultiActionDelegate(IMultiActionDelegate* delegate) { m_delegate = delegate; }
    // Runs step nextIndex of the delegate after delayMs, or at once for 0 or less.
    void setReminder(int delayMs, int nextIndex);
    void cancel();

    bool isPending() const { return m_timer.isActive(); }
    int nextIndex() const { return m_nextIndex; }
    int delay() const { return m_delayMs; }

private:
    void runNow();

    IMultiActionDelegate* m_delegate = nullptr; // not owned
    QTimer m_timer;
    int m_nextIndex = 0;
    int m_delayMs = 0;
    bool m_dueNow = false;
    bool m_running = false;
};
