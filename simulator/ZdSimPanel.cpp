/*
 * Checks the reports written to a controller one at a time and joins their payloads into frames.
 * The constructor installs a write hook that passes each report to State::take(), which either
 * extends the current frame, stores it when the last chunk arrives, or records an error and drops
 * it. The hook and the receiver share one State, and the public methods take the bus mutex before
 * they touch it. The getters return copies, so a caller's list does not change as more reports
 * arrive.
 */
#include "ZdSimPanel.h"

#include "ZdSimInput.h"
#include "ZdProtocol.h"


namespace ZdSim {

using namespace ZdProtocol;

namespace {
constexpr int kReportSize = Panel::kReportSize;
constexpr int kHeader = Panel::kHeaderSize;
constexpr int kPayload = Panel::kPayloadSize;

// Low byte first. The caller must make sure that i + 1 is inside the array; take() checks the
// report size before its first use.
quint16 u16(const QByteArray& b, int i)
{
    return quint16(quint8(b[i]) | (quint8(b[i + 1]) << 8));
}
} // namespace

struct PanelReceiver::State
{
    bool acknowledge = true;
    int unplugAfter = 0;
    int reports = 0;
    bool inFrame = false;
    // Set when the receiver began (or was cleared) part-way through a
    // frame: that frame's remaining reports are not a fault, and the
    // receiver starts at the next frame's first report.
    bool joinedMidFrame = false;
    ReceivedFrame current;
    QList<ReceivedFrame> frames;
    QStringList errors;

    // Leaving the frame state means that the later chunks of a dropped frame are each reported as
    // out of order, until a chunk with index 0 starts a new frame.
    void fail(const QString& text)
    {
        errors << text;
        inFrame = false;
        current = ReceivedFrame();
    }

    bool take(VirtualController& vc, const QByteArray& r)
    {
        // With a count of 3, two writes pass and the third unplugs the controller. That write
        // returns before it is counted or parsed, and the counter is then 0, which is the disarmed
        // state.
        if (unplugAfter > 0 && --unplugAfter == 0) {
            Bus::instance().unplugLocked(vc.serial());
            return false;
        }
        // Counted before any check, so faulty reports and those skipped while joining mid-frame
        // are included.
        ++reports;
        const qint64 now = Bus::instance().nowNs();
        if (r.size() != kReportSize) {
            fail(QStringLiteral("report of %1 bytes").arg(r.size()));
            return true;
        }
        const int index = quint8(r[Panel::Index]);
        const int last = quint8(r[Panel::Last]);
        const int last2 = quint8(r[Panel::Last2]);
        const int length = u16(r, Panel::Length);
        if (joinedMidFrame) {
            if (index != 0)
                return true;
            joinedMidFrame = false;
        }
        // The sum runs over the whole payload area, padding included, whatever length the header
        // gives. It is gathered in 32 bits and compared by its low 16 bits.
        quint32 sum = 0;
        for (int i = kHeader; i < kReportSize; ++i)
            sum += quint8(r[i]);

        if (index == 0) {
            // The error belongs to the unfinished frame; this report still opens a new one.
            if (inFrame)
                fail(QStringLiteral("frame restarted after %1 reports").arg(current.reports));
            inFrame = true;
            current = ReceivedFrame();
            current.format = quint8(r[Panel::Format]);
            current.width = u16(r, Panel::Width);
            current.height = u16(r, Panel::Height);
            // The number of chunks accepted so far is also the next index: after chunks 0, 1 and 2
            // the next must be 3. A repeated or skipped chunk drops the frame.
            current.firstNs = now;
        } else if (!inFrame || index != current.reports) {
            fail(QStringLiteral("chunk index %1 out of order").arg(index));
            return true;
        }
        if (quint8(r[Panel::Format]) != current.format || u16(r, Panel::Width) != current.width
            || u16(r, Panel::Height) != current.height) {
            fail(QStringLiteral("header of chunk %1 differs from the first").arg(index));
            return true;
        }
        if (last != last2 || last > 1) {
            fail(QStringLiteral("chunk %1 has last-chunk flags %2 %3").arg(index).arg(last).arg(last2));
            return true;
        }
        if (u16(r, Panel::Sum) != quint16(sum & 0xFFFF)) {
            fail(QStringLiteral("chunk %1 checksum mismatch").arg(index));
            return true;
        }
        // Chunks before the last must be full, and the last must carry at least one byte. The
        // padding loop and the append below rely on this bound to stay inside the report.
        if ((!last && length != kPayload) || (last && (length < 1 || length > kPayload))) {
            fail(QStringLiteral("chunk %1 payload length %2").arg(index).arg(length));
            return true;
        }
        for (int i = kHeader + length; i < kReportSize; ++i) {
            if (r[i] != 0) {
                fail(QStringLiteral("chunk %1 padding not zero").arg(index));
                return true;
            }
        }
        current.data.append(r.constData() + kHeader, length);
        ++current.reports;
        current.lastNs = now;
        // Reached only after all checks have passed, so a faulty chunk never leads to an
        // acknowledgement.
        if (last) {
            frames << current;
            inFrame = false;
            current = ReceivedFrame();
            if (acknowledge && !vc.acknowledgesFrames())
                vc.injectInput(InputReport().frameAck().bytes());
        }
        return true;
    }
};

PanelReceiver::PanelReceiver(const ControllerPtr& controller) : m_state(std::make_shared<State>())
{
    // The hook captures the shared state, not the receiver, so it stays valid after the receiver
    // is destroyed.
    std::shared_ptr<State> state = m_state;
    // The check and the hook under one lock: no report passes between them.
    QMutexLocker l(&Bus::instance().mutex());
    state->joinedMidFrame = controller->panelFrameOpen();
    controller->addWriteHook([state](VirtualController& vc, const QByteArray& payload) {
        return state->take(vc, payload);
    });
}

void PanelReceiver::setAcknowledge(bool on)
{
    QMutexLocker l(&Bus::instance().mutex());
    m_state->acknowledge = on;
}

void PanelReceiver::unplugAfterReports(int count)
{
    QMutexLocker l(&Bus::instance().mutex());
    m_state->unplugAfter = count;
}

QList<ReceivedFrame> PanelReceiver::frames() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_state->frames;
}

QStringList PanelReceiver::errors() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_state->errors;
}

int PanelReceiver::reportCount() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_state->reports;
}

void PanelReceiver::clear()
{
    QMutexLocker l(&Bus::instance().mutex());
    m_state->frames.clear();
    m_state->errors.clear();
    m_state->reports = 0;
    // Must be worked out before inFrame is reset. The old flag is kept too, so clearing twice
    // within one frame still skips its remainder. The acknowledge setting and an armed unplug are
    // left alone.
    m_state->joinedMidFrame = m_state->joinedMidFrame || m_state->inFrame;
    m_state->inFrame = false;
    m_state->current = ReceivedFrame();
}

} // namespace ZdSim
