#include "KxFrameSender.h"

#include "KxCommandEngine.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <cstring>
#include <utility>

namespace KxSdk {

using namespace ZdProtocol;

// ---------------------------------------------------------------- acknowledgement

void KxFrameAck::acknowledge()
{
    {
        QMutexLocker l(&m_mutex);
        m_ackArrived = true;
        m_everArrived = true;
        m_waitForAck = true;
        m_arrived.wakeOne();
    }
    QMutexLocker l(&m_onAckMutex);
    if (m_onAck)
        m_onAck();
}

void KxFrameAck::setOnAcknowledge(std::function<void()> wake)
{
    QMutexLocker l(&m_onAckMutex);
    m_onAck = std::move(wake);
}

bool KxFrameAck::panelAcknowledges()
{
    QMutexLocker l(&m_mutex);
    return m_everArrived;
}

bool KxFrameAck::expectsAck()
{
    QMutexLocker l(&m_mutex);
    return m_waitForAck;
}

bool KxFrameAck::ackArrived()
{
    QMutexLocker l(&m_mutex);
    return m_ackArrived;
}

bool KxFrameAck::endWait()
{
    QMutexLocker l(&m_mutex);
    if (m_waitForAck)
        m_waitForAck = m_ackArrived;
    return m_ackArrived;
}

void KxFrameAck::beginBurst()
{
    // An acknowledgement that comes while the burst or its pacing is still
    // running counts for this frame: it is not lost to the wait.
    QMutexLocker l(&m_mutex);
    m_ackArrived = false;
}

bool KxFrameAck::waitAfterBurst()
{
    QMutexLocker l(&m_mutex);
    if (!m_waitForAck)
        return m_ackArrived;
    QDeadlineTimer deadline(kWaitMs);
    while (!m_ackArrived && m_arrived.wait(&m_mutex, deadline)) {
    }
    m_waitForAck = m_ackArrived;
    return m_ackArrived;
}

// ---------------------------------------------------------------- sender

KxFrameSender::KxFrameSender(UsbHidDriverHidapi& hid, KxCommandEngine& engine, KxFrameAck& ack,
                             std::function<bool()> inputError)
    : m_hid(hid), m_engine(engine), m_ack(ack), m_inputError(std::move(inputError)), m_thread(new Thread)
{
    m_engine.setWakeUp([this] { wake(); });
    m_ack.setOnAcknowledge([this] { wake(); });
}

KxFrameSender::~KxFrameSender()
{
    m_engine.setWakeUp({});
    m_ack.setOnAcknowledge({});
    m_thread->stop();
    wake();
    m_thread->stopAndJoin();
    delete m_thread;
}

void KxFrameSender::start()
{
    m_thread->setCallback(&KxFrameSender::renderCallback, this);
    m_thread->start(QThread::HighestPriority);
}

void KxFrameSender::requestStop()
{
    m_thread->stop();
    wake();
}

void KxFrameSender::wake()
{
    QMutexLocker l(&m_mutex);
    m_workPending = true;
    m_work.wakeAll();
}

void KxFrameSender::waitForWork()
{
    // Asked before taking the frame lock: the engine calls wake() under its own.
    const qint64 due = m_engine.msUntilDue();
    if (due == 0) {
        QThread::msleep(1);
        return;
    }
    qint64 bound = due < 0 ? kIdleWaitMs : qMin(due, kIdleWaitMs);
    if (!m_lostFrame.data.isEmpty())
        bound = qMin(bound, m_lostRetry.remainingTime());
    QMutexLocker l(&m_mutex);
    if (!m_workPending && m_frameQueue.isEmpty() && !m_thread->isStopping() && bound > 0)
        m_work.wait(&m_mutex, QDeadlineTimer(bound));
    m_workPending = false;
}

void KxFrameSender::serveCommandsUntil(const QDeadlineTimer& deadline, const std::function<bool()>& done)
{
    while (!deadline.hasExpired() && !m_thread->isStopping()) {
        if (done && done())
            return;
        // Asked before taking the frame lock: the engine calls wake() under its own.
        const qint64 due = m_engine.msUntilDue();
        if (due == 0) {
            m_engine.commandHandler();
            // The pause between two steps, ended early by a frame, a
            // command, an acknowledgement or stopping.
            QMutexLocker l(&m_mutex);
            if (!m_workPending)
                m_work.wait(&m_mutex, QDeadlineTimer(qMin<qint64>(1, deadline.remainingTime())));
            m_workPending = false;
            continue;
        }
        QMutexLocker l(&m_mutex);
        if (!m_workPending) {
            const qint64 left = deadline.remainingTime();
            m_work.wait(&m_mutex, QDeadlineTimer(due < 0 ? left : qMin(due, left)));
        }
        m_workPending = false;
    }
}

int KxFrameSender::pacedBurst(const Frame& frame, qint64& elapsedMs)
{
    if (m_inputError())
        return KxResult::TransferFailed;
    if (frame.data.isEmpty())
        return KxResult::BadArgument;
    if (frame.data.size() > kMaxFrameBytes)
        return KxResult::FrameTooLarge;

    QElapsedTimer timer;
    timer.start();
    const QDeadlineTimer paced(kMinBurstMs, Qt::PreciseTimer);
    KxDeviceManagerPrivate::lock();
    const int w = writeFrameReports(frame, false);
    KxDeviceManagerPrivate::unlock();
    if (w < 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to interrupt out transfer %1").arg(w);
        elapsedMs = timer.elapsed();
        return KxResult::FrameWriteFailed;
    }
    serveCommandsUntil(paced, {});
    elapsedMs = timer.elapsed();
    return KxResult::Ok;
}

bool KxFrameSender::waitForStopped()
{
    return m_thread->waitForStopped();
}

int KxFrameSender::pushFrame(Frame* frame)
{
    if (!frame)
        return KxResult::BadArgument;
    const int r = pushFrame(frame->data, frame->width, frame->height, frame->format);
    delete frame;
    return r;
}

int KxFrameSender::pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format)
{
    if (m_inputError())
        return KxResult::TransferFailed;
    if (data.isEmpty())
        return KxResult::BadArgument;
    if (data.size() > kMaxFrameBytes)
        return KxResult::FrameTooLarge;
    Frame f;
    f.data = data;
    f.width = width;
    f.height = height;
    f.format = format;
    QMutexLocker l(&m_mutex);
    if (!m_frameQueue.isEmpty() && m_frameQueue.size() >= int(m_frameCapacity))
        m_frameQueue.removeFirst();
    m_frameQueue.append(f);
    ++m_framesReceived;
    m_work.wakeAll();
    return KxResult::Ok;
}

bool KxFrameSender::hasQueuedFrames()
{
    QMutexLocker l(&m_mutex);
    return !m_frameQueue.isEmpty();
}

void KxFrameSender::setFrameBufferSize(quint16 size)
{
    QMutexLocker l(&m_mutex);
    m_frameCapacity = qMax<quint16>(1, size);
}

void KxFrameSender::setTransferDelay(qint64 ns)
{
    QMutexLocker l(&m_mutex);
    m_transferDelayNs = ns;
}

int KxFrameSender::render(const Frame& frame)
{
    qint64 elapsed = 0;
    return render(frame, false, elapsed);
}

int KxFrameSender::writeFrameReports(const Frame& frame, bool async)
{
    qint64 delayNs = 0;
    {
        QMutexLocker l(&m_mutex);
        delayNs = m_transferDelayNs;
    }

    unsigned char report[Panel::kReportSize];
    memset(report, 0, sizeof(report));
    report[Panel::Format] = quint8(frame.format & 0xFF);
    report[Panel::Width] = quint8(frame.width & 0xFF);
    report[Panel::Width + 1] = quint8(frame.width >> 8);
    report[Panel::Height] = quint8(frame.height & 0xFF);
    report[Panel::Height + 1] = quint8(frame.height >> 8);

    const int size = int(frame.data.size());
    const auto* src = reinterpret_cast<const unsigned char*>(frame.data.constData());
    quint8 index = 0;
    for (int offset = 0; offset < size; offset += Panel::kPayloadSize) {
        const bool last = offset + Panel::kPayloadSize >= size;
        const int count = last ? size - offset : Panel::kPayloadSize;
        report[Panel::Index] = index;
        report[Panel::Last] = last ? 1 : 0;
        report[Panel::Last2] = last ? 1 : 0;
        report[Panel::Length] = quint8(count & 0xFF);
        report[Panel::Length + 1] = quint8(count >> 8);
        memcpy(report + Panel::kHeaderSize, src + offset, size_t(count));
        if (count < Panel::kPayloadSize)
            memset(report + Panel::kHeaderSize + count, 0, size_t(Panel::kPayloadSize - count));
        quint32 sum = 0;
        for (int i = 0; i < Panel::kPayloadSize; ++i)
            sum += report[Panel::kHeaderSize + i];
        report[Panel::Sum] = quint8(sum & 0xFF);
        report[Panel::Sum + 1] = quint8((sum >> 8) & 0xFF);
        const int w = async ? m_hid.writeAsync(report, Panel::kReportSize) : m_hid.write(report, Panel::kReportSize);
        if (w < 0)
            return w;
        if (delayNs > 0)
            KxCommandEngine::nanoSecondDelay(delayNs);
        ++index;
    }
    return KxResult::Ok;
}

int KxFrameSender::render(const Frame& frame, bool async, qint64& elapsedMs)
{
    if (m_inputError())
        return KxResult::TransferFailed;
    if (frame.data.isEmpty())
        return KxResult::BadArgument;
    if (frame.data.size() > kMaxFrameBytes)
        return KxResult::FrameTooLarge;

    KxDeviceManagerPrivate::lock();
    QElapsedTimer timer;
    timer.start();
    const int w = writeFrameReports(frame, async);
    KxDeviceManagerPrivate::unlock();
    if (w < 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to interrupt out transfer %1").arg(w);
        elapsedMs = timer.elapsed();
        return KxResult::FrameWriteFailed;
    }

    elapsedMs = timer.elapsed();
    if (elapsedMs < kMinBurstMs) {
        QThread::msleep(static_cast<unsigned long>(kMinBurstMs - elapsedMs));
        elapsedMs = timer.elapsed();
    }
    return KxResult::Ok;
}

void KxFrameSender::renderCallback(void* self)
{
    if (self)
        static_cast<KxFrameSender*>(self)->renderHandler();
}

void KxFrameSender::renderHandler()
{
    bool stepCommands = true;
    {
        QMutexLocker l(&m_mutex);
        if (!m_frameQueue.isEmpty()) {
            m_currentFrame = m_frameQueue.takeFirst();
            m_triesLeft = kTriesPerFrame;
            m_currentTaken = false;
            m_lostFrame = Frame(); // the newer frame replaces it
        }
    }
    if (m_currentFrame.data.isEmpty() && !m_lostFrame.data.isEmpty() && m_lostRetry.hasExpired()) {
        m_currentFrame = std::exchange(m_lostFrame, Frame());
        m_triesLeft = 1;
        m_currentTaken = false;
    }

    if (!m_currentFrame.data.isEmpty()) {
        if (m_triesLeft > 0) {
            // A command stage that is due goes out before the burst.
            if (m_engine.msUntilDue() == 0)
                m_engine.commandHandler();
            m_ack.beginBurst();
            qint64 elapsed = 0;
            const int r = pacedBurst(m_currentFrame, elapsed);
            {
                QMutexLocker l(&m_mutex);
                if (elapsed > m_maxRenderMs)
                    m_maxRenderMs = elapsed;
            }
            emit renderStatus(r, elapsed);
            --m_triesLeft;
            if (m_ack.expectsAck())
                serveCommandsUntil(QDeadlineTimer(KxFrameAck::kWaitMs, Qt::PreciseTimer),
                                   [this] { return m_ack.ackArrived(); });
            // The panel has this frame: it is not sent again.
            if (m_ack.endWait() && r == KxResult::Ok) {
                m_triesLeft = 0;
                m_currentTaken = true;
            }
            QMutexLocker l(&m_mutex);
            ++m_framesRendered;
        } else {
            // Its tries are over: a panel that acknowledges frames and took
            // none of them has lost it.
            if (!m_currentTaken && m_ack.panelAcknowledges()) {
                m_lostFrame = m_currentFrame;
                m_lostRetry = QDeadlineTimer(OrvClock::scaled(kLostFrameRetryMs));
            }
            m_currentFrame = Frame();
            stepCommands = false;
        }
    } else {
        waitForWork();
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QMutexLocker stats(&m_mutex);
    if (m_statsStart.isValid() && m_statsStart.msecsTo(now) >= OrvClock::scaled(kStatsPeriodMs)) {
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK] received fps(%1/%2), ").arg(m_framesReceived).arg(10)
                                         + QStringLiteral("rendering avg fps(%1/%2), ").arg(m_framesRendered).arg(10)
                                         + QStringLiteral("rendering max time(%1 ms)...").arg(m_maxRenderMs);
        m_statsStart = now;
        m_framesReceived = 0;
        m_framesRendered = 0;
        m_maxRenderMs = 0;
    } else if (!m_statsStart.isValid()) {
        m_statsStart = now;
    }
    stats.unlock();

    if (stepCommands)
        m_engine.commandHandler();
}

} // namespace KxSdk
