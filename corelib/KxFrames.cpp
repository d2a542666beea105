// Panel frames: the newest frames wait in a small queue; the render thread cuts
// each into 1024-byte output reports and writes them as one paced burst, and
// steps the command engine between frames.

#include "KxCorePrivate.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <cstring>

namespace KxSdk {

namespace {
constexpr int kReportSize = 1024;
constexpr int kHeaderSize = 12;
constexpr int kPayloadSize = kReportSize - kHeaderSize; // 1012
constexpr int kMaxFrameBytes = 200000;
constexpr qint64 kMinBurstMs = 40;
constexpr qint64 kAckWaitMs = 50;
constexpr qint64 kStatsPeriodMs = 10000;
} // namespace

bool KxCorePrivate::inputError() const
{
    QMutexLocker l(&m_inputMutex);
    return m_inputErrorFlag;
}

int KxCorePrivate::pushFrame(Frame* frame)
{
    if (!frame)
        return -9;
    const int r = pushFrame(frame->data, frame->width, frame->height, frame->format);
    delete frame;
    return r;
}

int KxCorePrivate::pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format)
{
    if (inputError())
        return -8;
    if (data.isEmpty())
        return -9;
    if (data.size() > kMaxFrameBytes)
        return -18;
    Frame f;
    f.data = data;
    f.width = width;
    f.height = height;
    f.format = format;
    QMutexLocker l(&m_frameMutex);
    if (!m_frameQueue.isEmpty() && m_frameQueue.size() >= int(m_frameCapacity))
        m_frameQueue.removeFirst();
    m_frameQueue.append(f);
    ++m_framesReceived;
    return 0;
}

void KxCorePrivate::setFrameBufferSize(quint16 size)
{
    QMutexLocker l(&m_frameMutex);
    m_frameCapacity = qMax<quint16>(1, size);
}

void KxCorePrivate::setTransferDelay(qint64 ns)
{
    QMutexLocker l(&m_frameMutex);
    m_transferDelayNs = ns;
}

int KxCorePrivate::render(const Frame& frame)
{
    qint64 elapsed = 0;
    return render(frame, false, elapsed);
}

int KxCorePrivate::writeFrameReports(const Frame& frame, bool async)
{
    qint64 delayNs = 0;
    {
        QMutexLocker l(&m_frameMutex);
        delayNs = m_transferDelayNs;
    }

    unsigned char report[kReportSize];
    memset(report, 0, sizeof(report));
    report[3] = quint8(frame.format & 0xFF);
    report[4] = quint8(frame.width & 0xFF);
    report[5] = quint8(frame.width >> 8);
    report[6] = quint8(frame.height & 0xFF);
    report[7] = quint8(frame.height >> 8);

    const int size = int(frame.data.size());
    const auto* src = reinterpret_cast<const unsigned char*>(frame.data.constData());
    quint8 index = 0;
    for (int offset = 0; offset < size; offset += kPayloadSize) {
        const bool last = offset + kPayloadSize >= size;
        const int count = last ? size - offset : kPayloadSize;
        report[0] = index;
        report[1] = last ? 1 : 0;
        report[2] = last ? 1 : 0;
        report[8] = quint8(count & 0xFF);
        report[9] = quint8(count >> 8);
        memcpy(report + kHeaderSize, src + offset, size_t(count));
        if (count < kPayloadSize)
            memset(report + kHeaderSize + count, 0, size_t(kPayloadSize - count));
        quint32 sum = 0;
        for (int i = 0; i < kPayloadSize; ++i)
            sum += report[kHeaderSize + i];
        report[10] = quint8(sum & 0xFF);
        report[11] = quint8((sum >> 8) & 0xFF);
        const int w = async ? m_hid->writeAsync(report, kReportSize) : m_hid->write(report, kReportSize);
        if (w < 0)
            return w;
        if (delayNs > 0)
            nanoSecondDelay(delayNs);
        ++index;
    }
    return 0;
}

int KxCorePrivate::render(const Frame& frame, bool async, qint64& elapsedMs)
{
    if (inputError())
        return -8;
    if (frame.data.isEmpty())
        return -9;
    if (frame.data.size() > kMaxFrameBytes)
        return -18;

    KxDeviceManagerPrivate::lock();
    QElapsedTimer timer;
    timer.start();
    const int w = writeFrameReports(frame, async);
    KxDeviceManagerPrivate::unlock();
    if (w < 0) {
        qWarning().noquote() << QStringLiteral("[SDK] failed to interrupt out transfer %1").arg(w);
        elapsedMs = timer.elapsed();
        return -22;
    }

    elapsedMs = timer.elapsed();
    if (elapsedMs < kMinBurstMs) {
        QThread::msleep(static_cast<unsigned long>(kMinBurstMs - elapsedMs));
        elapsedMs = timer.elapsed();
    }
    return 0;
}

void KxCorePrivate::renderCallback(void* self)
{
    if (self)
        static_cast<KxCorePrivate*>(self)->renderHandler();
}

void KxCorePrivate::renderHandler()
{
    bool stepCommands = true;
    {
        QMutexLocker l(&m_frameMutex);
        if (!m_frameQueue.isEmpty()) {
            m_currentFrame = Frame();
            m_currentFrame = m_frameQueue.takeFirst();
            m_triesLeft = 4;
        }
    }

    if (!m_currentFrame.data.isEmpty()) {
        if (m_triesLeft > 0) {
            {
                // An acknowledgement that comes while the burst or its pacing is
                // still running counts for this frame: it is not lost to the wait.
                QMutexLocker ack(&m_ackMutex);
                m_ackArrived = false;
            }
            qint64 elapsed = 0;
            const int r = render(m_currentFrame, false, elapsed);
            if (elapsed > m_maxRenderMs)
                m_maxRenderMs = elapsed;
            emit renderStatus(r, elapsed);
            --m_triesLeft;
            {
                QMutexLocker ack(&m_ackMutex);
                if (m_waitForAck) {
                    QDeadlineTimer deadline(kAckWaitMs);
                    while (!m_ackArrived && m_ackCondition.wait(&m_ackMutex, deadline)) {
                    }
                    m_waitForAck = m_ackArrived;
                }
            }
            ++m_framesRendered;
        } else {
            m_currentFrame = Frame();
            stepCommands = false;
        }
    } else {
        QThread::msleep(1);
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QMutexLocker stats(&m_frameMutex); // frames received is counted by the callers' threads
    if (m_statsStart.isValid() && m_statsStart.msecsTo(now) >= OrvClock::scaled(kStatsPeriodMs)) {
        qDebug().noquote() << QStringLiteral("[SDK] received fps(%1/%2), ").arg(m_framesReceived).arg(10)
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
        commandHandler();
}

} // namespace KxSdk
