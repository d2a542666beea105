#pragma once
// The time-out of a network reply, counted in the time its thread was free
// to hear from it (OrvFreeTime).
//
// Qt's transfer time-out and a plain timer count wall time in the reply's
// thread. When that thread is held elsewhere for longer than the time-out
// (another part of the program setting something up while a nested event
// loop waits for this reply), they fire the moment it comes back, ahead of
// the answer that arrived meanwhile and is still queued for the thread, and
// the reply is cancelled although the server answered. Everything the reply
// reports (bytes sent or received, its headers) starts the silence count
// again. A reply past its time is aborted: it finishes with
// QNetworkReply::OperationCanceledError, as Qt's own time-out ends it.

#include <QtCore/QObject>

class OrvFreeTime;
class QNetworkReply;

class ReplyTimeout : public QObject
{
public:
    // Arms the time-out on `reply` (the object is the reply's child and goes
    // with it): the reply is aborted after `silenceMs` of free time without
    // news, or after `totalMs` of free time in all, both already scaled; 0
    // sets no such bound. A finished reply is left alone.
    static ReplyTimeout* arm(QNetworkReply* reply, qint64 silenceMs, qint64 totalMs = 0);

    // The free time counted so far: since the last news, and in all.
    qint64 silentMs() const { return m_silent; }
    qint64 countedMs() const { return m_counted; }

private:
    ReplyTimeout(QNetworkReply* reply, qint64 silenceMs, qint64 totalMs);
    void step(qint64 took);

    QNetworkReply* m_reply;
    const qint64 m_silenceMs;
    const qint64 m_totalMs;
    qint64 m_silent = 0;
    qint64 m_counted = 0;
    OrvFreeTime* m_steps; // a child
};
