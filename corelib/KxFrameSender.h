#pragma once
// Panel frames: the newest frames wait in a small queue; the render thread cuts
// each into 1024-byte output reports, writes them as one paced burst under the
// process-wide enumeration lock, waits briefly for the panel's acknowledgement,
// and steps the command engine between frames. The render thread is this
// component's: it is the command engine's only executor. With no frame to send
// it sleeps until a frame or a command comes, or the command engine's next
// stage is due, instead of polling.
//
// A frame the panel acknowledged is not sent again (an unacknowledged one is
// tried up to kTriesPerFrame times). A panel that acknowledges frames but took
// none of those tries has lost the frame: it is tried once more every
// kLostFrameRetryMs until the panel takes it or a newer frame replaces it (a
// panel that never acknowledged a frame gets no such retries: nothing tells
// whether it has the frame). A command never waits behind a frame:
// the pacing after a burst and the wait for its acknowledgement step every
// command stage as soon as it is due, and a due stage goes before the next
// burst.

#include "KxCoreCommon.h"

#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QWaitCondition>
#include <functional>

class Thread;
class UsbHidDriverHidapi;

namespace KxSdk {

class KxCommandEngine;

// The panel's frame acknowledgement, passed from the input reader (which sees it
// in byte 56 of an input report) to the render thread (which waits for it).
class ZD77CORE_EXPORT KxFrameAck
{
public:
    static constexpr qint64 kWaitMs = 50;

    // Input reader: an acknowledgement came.
    void acknowledge();
    // Render thread: a burst begins; an acknowledgement from now on counts for it.
    void beginBurst();
    // Render thread: waits (at most kWaitMs) for the burst's acknowledgement while
    // the panel acknowledges; a burst without one stops the waiting until the
    // next acknowledgement. True when the burst was acknowledged.
    bool waitAfterBurst();
    // The same wait, done by the caller: whether the panel acknowledges (the
    // caller then waits at most kWaitMs), whether this burst's acknowledgement
    // came, and the end of the wait (a burst without one stops the waiting).
    bool expectsAck();
    bool ackArrived();
    bool endWait();
    // Called (outside the flags' lock) after each acknowledgement; empty: none.
    void setOnAcknowledge(std::function<void()> wake);
    // The panel has acknowledged a frame since this object was made.
    bool panelAcknowledges();

private:
    friend class KxCoreTestSeam;
    // Guards both flags; the condition wakes the render thread.
    QMutex m_mutex;
    QWaitCondition m_arrived;
    // Guards the wake-up alone, held while it runs: clearing it waits for a
    // call in progress (taken before the sender's lock, never after it).
    QMutex m_onAckMutex;
    std::function<void()> m_onAck;
    bool m_waitForAck = true;
    bool m_ackArrived = false;  // an acknowledgement came since the current burst began
    bool m_everArrived = false; // an acknowledgement came at all
};

class ZD77CORE_EXPORT KxFrameSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxFrameBytes = 200000;
    static constexpr qint64 kMinBurstMs = 40;
    static constexpr qint64 kStatsPeriodMs = 10000;
    static constexpr int kTriesPerFrame = 4;
    // The longest idle sleep of the render thread between two looks at its
    // work: only a bound, since frames, commands, acknowledgements and
    // stopping wake it at once, so an idle sender does not wake by itself.
    static constexpr qint64 kIdleWaitMs = 10000;
    // How long a lost frame waits before it is tried again (scaled by
    // OrvClock).
    static constexpr qint64 kLostFrameRetryMs = 2000;

    // `inputError` tells whether the input channel is in error (frames are then refused).
    KxFrameSender(UsbHidDriverHidapi& hid, KxCommandEngine& engine, KxFrameAck& ack, std::function<bool()> inputError);
    ~KxFrameSender() override;

    [[nodiscard]] int render(const Frame& frame);
    [[nodiscard]] int pushFrame(Frame* frame);
    [[nodiscard]] int pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format);
    void setFrameBufferSize(quint16 size);
    // A frame waits in the queue (not yet taken by the render thread).
    bool hasQueuedFrames();
    void setTransferDelay(qint64 ns);
    // One burst: the reports, the enumeration lock and the 40 ms pacing.
    [[nodiscard]] int render(const Frame& frame, bool async, qint64& elapsedMs);
    // The body of a burst: cuts a frame into output reports and writes them
    // (without the lock or the pacing).
    [[nodiscard]] int writeFrameReports(const Frame& frame, bool async);

    // The render thread.
    void start();
    void requestStop();
    bool waitForStopped();
    // One pass of the render loop (render thread).
    void renderHandler();

signals:
    void renderStatus(int error, qint64 transferTime);

private:
    friend class KxCoreTestSeam;
    static void renderCallback(void* self);
    // Wakes the render thread from its idle sleep.
    void wake();
    // With no frame: sleeps until there is work (see kIdleWaitMs); with a
    // command stage due, the pause of one millisecond between two steps.
    void waitForWork();
    // Render thread: until `deadline`, or until `done` holds, steps the
    // command engine whenever a stage is due (one millisecond apart, as
    // between frames) and otherwise sleeps until woken.
    void serveCommandsUntil(const QDeadlineTimer& deadline, const std::function<bool()>& done);
    // The paced burst of the render loop: the reports under the lock, then
    // the rest of the 40 ms serving commands.
    int pacedBurst(const Frame& frame, qint64& elapsedMs);

    UsbHidDriverHidapi& m_hid;
    KxCommandEngine& m_engine;
    KxFrameAck& m_ack;
    std::function<bool()> m_inputError;
    Thread* m_thread = nullptr;

    // Guards the queue, its capacity, the transfer delay and the statistics
    // (frames are pushed from the callers' threads).
    QMutex m_mutex;
    quint16 m_frameCapacity = 1;
    QList<Frame> m_frameQueue;
    qint64 m_transferDelayNs = 0;
    qint64 m_maxRenderMs = 0;
    quint64 m_framesReceived = 0;
    quint64 m_framesRendered = 0;
    QDateTime m_statsStart;
    // The render thread's idle sleep and its wake-up, guarded by m_mutex.
    QWaitCondition m_work;
    bool m_workPending = false;

    // Render thread only.
    Frame m_currentFrame;
    qint32 m_triesLeft = kTriesPerFrame;
    bool m_currentTaken = false; // the panel acknowledged a try of m_currentFrame
    Frame m_lostFrame;           // the newest frame, lost: tried again at m_lostRetry
    QDeadlineTimer m_lostRetry;
};

} // namespace KxSdk
