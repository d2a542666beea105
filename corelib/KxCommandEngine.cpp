// The command engine: the queue, its state machine and the feature-report
// transfers. The render thread decides under the lock which stage of the head
// command is due and runs that stage's transfer outside it.

#include "KxCommandEngine.h"

#include "KxUserCommands.h"
#include "KxWaitCheck.h"
#include "OrvUserMark.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcCore, "orv.corelib")

namespace KxSdk {

using namespace ZdProtocol;

namespace {
constexpr quint16 kCoreShortReadDelayMs = 50;
constexpr quint16 kCoreReadDelayMs = 200;
constexpr quint16 kBankReadDelayMs = 75;
constexpr qint64 kIspReadSettleNs = 60000;

// Group numbers no report carries.
constexpr int kLevelWindow = 0x100;
constexpr int kLights = 0x101;

// The part of the controller a command addresses, for the order of the queue:
// commands to overlapping parts keep their order. A bank register command
// addresses the bytes [from, to) of its bank; every other MCU command its
// whole group; every audio-core frame the audio core. `whole`: the command
// may depend on, or change, any other part (saving the registers to flash,
// resets, power and update switches, ISP, anything not known here).
struct Part
{
    bool whole = true;
    int kind = 0;
    int group = 0;
    int from = 0;
    int to = 0;
};

Part partOf(const FeatureData& data)
{
    Part part;
    const unsigned char target = data[0];
    if (target == Target::AudioCore) {
        part.whole = false;
        part.kind = Target::AudioCore;
        return part;
    }
    if (target != Target::McuWrite && target != Target::McuRead)
        return part; // ISP and the unknown
    const int group = data[1];
    part.whole = false;
    part.kind = Target::McuWrite;
    part.group = group;
    if (group == Group::LevelReporting) {
        // The level reports on or off: one part with the level window. It
        // is queued (the main thread never waits for it), and the update's
        // steps that follow it address the whole controller, so they keep
        // after it; a press to another part need not wait behind it.
        part.group = kLevelWindow;
        part.to = 256;
        return part;
    }
    if (group != Group::Registers && group != Group::G2Registers) {
        part.to = 256;
        return part;
    }
    const int reg = data[2];
    if (group == Group::Registers) {
        switch (reg) {
        case Reg::SaveToFlash:
        case Reg::DeviceControl:
        case Reg::PowerControl:
        case Reg::MCoreIsp:
        case Reg::McuReset: part.whole = true; return part;
        // The level window is selected by a write before it is read: one part.
        case Reg::LevelSelect:
        case Reg::Levels:
            part.group = kLevelWindow;
            part.to = 256;
            return part;
        // The lights: the LED and aura writes and the LED ring modes they
        // are drawn in.
        case Reg::Led:
        case Reg::Aura:
        case Reg::Configure1:
            part.group = kLights;
            part.to = 256;
            return part;
        default: break;
        }
    }
    part.from = reg;
    part.to = reg + qMax(1, int(data[3]));
    return part;
}

bool overlaps(const Part& a, const Part& b)
{
    if (a.whole || b.whole)
        return true;
    return a.kind == b.kind && a.group == b.group && (a.kind == Target::AudioCore || (a.from < b.to && b.from < a.to));
}

// Who waits for a queued command: a synchronous read has a caller waiting
// and changes nothing (2), unless no press waits for that caller; a command
// that answers a user (1); a command the program sends on its own (0).
constexpr int kUserUrgency = 1;
int urgencyOf(const KxCommandEngine::CommandData& command)
{
    const unsigned char target = command.data[0];
    if (!command.noWait && !command.unhurried && target != Target::AudioCore && (target & Target::ReadBit))
        return 2;
    return command.user ? kUserUrgency : 0;
}

// Whether `later` must keep after `earlier`, queued before it, when it goes
// ahead: to overlapping parts, and of one urgency unless they answer two
// presses of a user (see KxCommandEngine.h).
bool keepsAfter(const KxCommandEngine::CommandData& later, const KxCommandEngine::CommandData& earlier)
{
    if (overlaps(partOf(later.data), partOf(earlier.data)))
        return true;
    const int urgency = urgencyOf(later);
    if (urgencyOf(earlier) != urgency || earlier.id > later.id)
        return false;
    return urgency != kUserUrgency || later.press == 0 || later.press == earlier.press;
}

// The bytes [from, to) of its bank that a plain register write sets, or
// false: a write of the register banks that is none of the parts of their
// own (the lights, the level window, the whole controller).
bool registerWriteRange(const FeatureData& data, int& from, int& to)
{
    if (data[0] != Target::McuWrite || (data[1] != Group::Registers && data[1] != Group::G2Registers) || data[3] == 0)
        return false;
    const Part part = partOf(data);
    if (part.whole || part.group != data[1])
        return false;
    from = part.from;
    to = part.to;
    return true;
}

// Whether the user's register write `user` takes in the program's queued
// write `queued` (see KxCommandEngine.h): both set bytes of one bank that
// overlap, nobody waits for the program's, and one write can carry both.
bool takesIn(const KxCommandEngine::CommandData& user, const KxCommandEngine::CommandData& queued)
{
    int from = 0, to = 0, queuedFrom = 0, queuedTo = 0;
    if (queued.user || queued.completion || queued.closing || !registerWriteRange(user.data, from, to)
        || !registerWriteRange(queued.data, queuedFrom, queuedTo) || user.data[1] != queued.data[1])
        return false;
    return from < queuedTo && queuedFrom < to && qMax(to, queuedTo) - qMin(from, queuedFrom) <= kMaxRegisterLength;
}

// `user` becomes one write of both: the queued one's bytes, its own over
// them, and the longer of each delay.
void takeIn(KxCommandEngine::CommandData& user, const KxCommandEngine::CommandData& queued)
{
    const int userFrom = user.data[2];
    const int userLength = user.data[3];
    const int queuedFrom = queued.data[2];
    const int queuedLength = queued.data[3];
    const int from = qMin(userFrom, queuedFrom);
    const int to = qMax(userFrom + userLength, queuedFrom + queuedLength);
    FeatureData merged = user.data;
    std::fill(merged.begin() + kRegisterDataAt, merged.end(), 0);
    merged[2] = quint8(from);
    merged[3] = quint8(to - from);
    std::copy_n(queued.data.begin() + kRegisterDataAt, queuedLength, merged.begin() + kRegisterDataAt + (queuedFrom - from));
    std::copy_n(user.data.begin() + kRegisterDataAt, userLength, merged.begin() + kRegisterDataAt + (userFrom - from));
    user.data = merged;
    user.preDelay = qMax(user.preDelay, queued.preDelay);
    user.postDelay = qMax(user.postDelay, queued.postDelay);
}

thread_local int t_unhurried = 0;
thread_local int t_closing = 0;
} // namespace

KxClosingCommands::KxClosingCommands()
{
    ++t_closing;
}

KxClosingCommands::~KxClosingCommands()
{
    --t_closing;
}

bool KxClosingCommands::active()
{
    return t_closing > 0;
}

KxUnhurriedReads::KxUnhurriedReads()
{
    ++t_unhurried;
}

KxUnhurriedReads::~KxUnhurriedReads()
{
    --t_unhurried;
}

bool KxUnhurriedReads::active()
{
    return t_unhurried > 0;
}

KxUserCommands::KxUserCommands()
{
    OrvUserMark::enter();
}

KxUserCommands::~KxUserCommands()
{
    OrvUserMark::leave();
}

bool KxUserCommands::active()
{
    return OrvUserMark::active();
}

qint64 KxCommandEngine::monotonicMs()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

KxCommandEngine::KxCommandEngine(UsbHidDriverHidapi& hid, const KxDeviceModel& model) : m_hid(hid), m_model(model)
{
    m_stepTime = monotonicMs();
    m_lastCommandTime = m_stepTime;
}

void KxCommandEngine::open()
{
    QMutexLocker lock(&m_mutex);
    m_mode = Mode::Running;
}

void KxCommandEngine::stopAccepting()
{
    QMutexLocker lock(&m_mutex);
    m_mode = Mode::Closed;
}

bool KxCommandEngine::isAccepting() const
{
    QMutexLocker lock(&m_mutex);
    return m_mode == Mode::Running;
}

bool KxCommandEngine::isClosing() const
{
    QMutexLocker lock(&m_mutex);
    return m_closing;
}

bool KxCommandEngine::hasBegunLocked(qsizetype index) const
{
    return index == 0 && (m_transferring || m_handlerState == WaitBeforeRead || m_handlerState == WaitAfter);
}

bool KxCommandEngine::refusedWhileClosingLocked() const
{
    if (!m_closing || KxClosingCommands::active())
        return false;
    // The user's work taken before a quit's closing began still goes out.
    const quint64 taken = KxUserCommands::active() ? OrvUserMark::takenAt() : 0;
    return taken == 0 || taken > m_takenBeforeClosing;
}

int KxCommandEngine::beginClosing(bool controllerLeft)
{
    QMutexLocker lock(&m_mutex);
    if (!m_closing)
        m_takenBeforeClosing = OrvUserMark::lastAnswer();
    // Nothing is asked of a controller that has gone.
    if (controllerLeft)
        m_takenBeforeClosing = 0;
    m_closing = true;
    // A head that only waits for its pre-delay has not begun: dropped like
    // the rest, the state machine starts over with the next head. A user's
    // command stays, in its place.
    int dropped = 0;
    for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
        CommandData& c = m_queue[i];
        if (c.user || hasBegunLocked(i))
            continue;
        if (c.completion && !c.completion->done) {
            c.completion->done = true;
            c.completion->result = KxResult::TransferFailed;
            c.completion->reply = c.data;
        }
        m_queue.removeAt(i);
        ++dropped;
    }
    if (dropped > 0) {
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] closing: %1 queued commands of the program dropped")
                                        .arg(dropped);
        m_commandDone.wakeAll();
    }
    wakeUpLocked();
    return dropped;
}

void KxCommandEngine::close()
{
    QMutexLocker lock(&m_mutex);
    m_mode = Mode::Closed;
    for (CommandData& c : m_queue) {
        if (c.completion && !c.completion->done) {
            c.completion->done = true;
            c.completion->result = KxResult::TransferFailed;
            c.completion->reply = c.data;
        }
    }
    m_queue.clear();
    m_sent.clear();
    m_sinceEmpty = {};
    m_handlerState = Idle;
    m_transferring = false;
    m_current = CommandData();
    m_commandDone.wakeAll();
    wakeUpLocked();
}

void KxCommandEngine::setWakeUp(std::function<void()> wakeUp)
{
    QMutexLocker lock(&m_mutex);
    m_wakeUp = std::move(wakeUp);
}

void KxCommandEngine::wakeUpLocked() const
{
    if (m_wakeUp)
        m_wakeUp();
}

qint64 KxCommandEngine::msUntilDue() const
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = monotonicMs();
    const qint64 elapsed = now - m_stepTime;
    if (headPassedLocked())
        return 0;
    switch (m_handlerState) {
    case Idle: return m_queue.isEmpty() ? -1 : 0;
    case WaitBeforeSend: {
        // Its pre-delay's end, or when a command waiting behind it has
        // waited out its bound and goes ahead of it.
        qint64 due = preDelayDueLocked();
        const FirstOf firstOf = firstOfLocked();
        for (qsizetype i = 1; i < m_queue.size(); ++i)
            if (const qint64 at = overdueAtLocked(i, firstOf); at >= 0)
                due = qMin(due, at);
        // Or a command behind it that goes out first, inside its pre-delay.
        qint64 overtakeDue = -1;
        if (overtakerLocked(now, &overtakeDue) > 0)
            return 0;
        if (overtakeDue >= 0)
            due = qMin(due, overtakeDue);
        return qMax<qint64>(0, due - now);
    }
    case WaitBeforeRead: {
        // The end of the pause, or a command that goes out in it sooner.
        qint64 due = m_stepTime + m_current.readDelay;
        qint64 slipDue = -1;
        if (slipInLocked(now, &slipDue) >= 0)
            return 0;
        if (slipDue >= 0)
            due = qMin(due, slipDue);
        return qMax<qint64>(0, due - now);
    }
    case WaitAfter: return qMax<qint64>(0, m_current.postDelay - elapsed);
    default: return 0;
    }
}

void KxCommandEngine::waitForCallers()
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer bound(kCallersGoneWaitMs);
    while (m_waiters > 0 && !bound.hasExpired())
        m_callersGone.wait(&m_mutex, bound);
}

quint16 KxCommandEngine::commandInterDelay(const CommandData& command)
{
    const unsigned char target = command.data[0];
    if (target == Target::AudioCore) {
        const unsigned char opcode = command.data[kCoreOpcodeAt];
        return (opcode == Core::Treble || opcode == Core::Bass || opcode == Core::EqBand) ? kCoreShortReadDelayMs
                                                                                          : kCoreReadDelayMs;
    }
    if ((target & Target::ReadBit) && (target & Target::McuBit))
        return command.data[1] == Group::Registers ? kBankReadDelayMs : 0;
    return 0;
}

int KxCommandEngine::commandTransaction(unsigned char* data, qint64 length, bool noWait, quint16 preDelay,
                                        quint16 postDelay) const
{
    if (!data || length < 0 || length > kFeatureSize)
        return KxResult::BadArgument;
    if (!noWait) {
        FeatureData report{};
        memcpy(report.data(), data, size_t(length));
        KxWaitCheck::beforeWaiting(report);
    }

    QMutexLocker lock(&m_mutex);
    // Nothing executes the queue after teardown began or on an unknown model,
    // and no synchronous command is executed before the render thread runs:
    // refuse at once instead of queueing without end or waiting for ever.
    if (m_mode == Mode::Closed || (!noWait && m_mode != Mode::Running)) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] no command engine running, command refused");
        return KxResult::TransferFailed;
    }
    if (refusedWhileClosingLocked()) {
        FeatureData report{};
        memcpy(report.data(), data, size_t(length));
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK] closing: command refused ") + printCommand(report);
        return KxResult::TransferFailed;
    }

    CommandData command;
    memcpy(command.data.data(), data, size_t(length));
    command.length = length;
    if (m_model.is(KxCore::MODEL_ZD77G2)) {
        command.preDelay = command.readDelay = command.postDelay = 0;
    } else {
        command.preDelay = preDelay;
        command.postDelay = postDelay;
        command.readDelay = commandInterDelay(command);
    }
    command.noWait = noWait ? 1 : 0;
    command.user = KxUserCommands::active();
    command.press = command.user ? OrvUserMark::press() : 0;
    if (command.press != 0) {
        command.followUp = command.press == m_lastWirePress || command.press == m_current.press
                           || std::any_of(m_queue.cbegin(), m_queue.cend(),
                                          [&](const CommandData& c) { return c.press == command.press; });
    }
    command.unhurried = KxUnhurriedReads::active();
    command.closing = KxClosingCommands::active();
    // Nothing of the user's follows the closing commands.
    if (command.closing && m_closing)
        m_takenBeforeClosing = 0;
    command.id = m_nextId++;
    command.queuedMs = monotonicMs();

    if (noWait) {
        enqueueLocked(command);
        wakeUpLocked();
        return KxResult::Ok;
    }

    auto completion = std::make_shared<Completion>();
    command.completion = completion;
    enqueueLocked(command);
    wakeUpLocked();

    ++m_waiters;
    QDeadlineTimer deadline(kCommandWaitLimitMs);
    while (!completion->done) {
        if (!m_commandDone.wait(&m_mutex, deadline)) {
            // Give up on this command; take it out of the queue unless it is being executed.
            const bool headBusy = m_handlerState != Idle || m_transferring;
            for (int i = 0; i < m_queue.size(); ++i) {
                if (m_queue[i].id == command.id && !(i == 0 && headBusy)) {
                    m_queue.removeAt(i);
                    break;
                }
            }
            qCWarning(lcCore).noquote() << QStringLiteral("[SDK] command timed out");
            completion->done = true;
            completion->result = KxResult::TransferFailed;
            completion->reply = command.data;
        }
    }
    if (--m_waiters == 0)
        m_callersGone.wakeAll();
    memcpy(data, completion->reply.data(), size_t(length));
    return completion->result;
}

void KxCommandEngine::enqueueLocked(const CommandData& command) const
{
    const qint64 now = command.queuedMs;
    // A command that waited out its bound goes next but for the one already next.
    promoteOverdueLocked(now);
    // The head stays first once its transfer began or its read or post
    // delay runs; one that is only waiting for its pre-delay has not been
    // sent and may be passed (within its own bound, see overdueLocked).
    const bool headStarted = m_transferring || m_handlerState == WaitBeforeRead || m_handlerState == WaitAfter;
    const qsizetype first = headStarted && !m_queue.isEmpty() ? 1 : 0;
    const int urgency = urgencyOf(command);
    // Nothing goes ahead of a command that waited out its bound.
    qsizetype barrier = first;
    const FirstOf firstOf = firstOfLocked();
    // One right behind a head that is not yet sent goes next, but for what
    // passes that head too (within the head's own bound).
    const bool overdueNext = first == 0 && m_queue.size() > 1 && overdueLocked(1, now, firstOf);
    for (qsizetype i = m_queue.size() - 1; i >= first; --i) {
        if (i == 1 && overdueNext)
            continue;
        if (overdueLocked(i, now, firstOf)) {
            barrier = i + 1;
            break;
        }
    }
    // The parts the command, and what it takes along, address; the queued
    // commands it takes along (their places, first to last). Another
    // answer's commands of its own urgency it passes all or none of, as the
    // first of them it would pass allows (passesLocked); where one does not,
    // the walk is made again, up to the last of that answer's.
    QList<Part> parts;
    QList<qsizetype> along;
    qsizetype place = m_queue.size();
    for (qsizetype limit = barrier;;) {
        parts = {partOf(command.data)};
        along.clear();
        place = m_queue.size();
        // Per answer passed: its first and last place passed.
        struct Passed
        {
            quint64 press;
            qsizetype first;
            qsizetype last;
        };
        QList<Passed> passed;
        while (place > limit && !parts.first().whole) {
            const CommandData& queued = m_queue.at(place - 1);
            const Part queuedPart = partOf(queued.data);
            const int queuedUrgency = urgencyOf(queued);
            if (queuedUrgency > urgency || queuedPart.whole)
                break;
            const bool overlapping =
                std::any_of(parts.cbegin(), parts.cend(), [&](const Part& p) { return overlaps(p, queuedPart); });
            if (queuedUrgency == urgency) {
                // Of its own urgency: only another answer's commands to other parts.
                if (overlapping || urgency != kUserUrgency || command.press == 0 || queued.press == 0
                    || queued.press == command.press)
                    break;
                auto it = std::find_if(passed.begin(), passed.end(),
                                       [&](const Passed& p) { return p.press == queued.press; });
                if (it == passed.end())
                    passed.append({queued.press, place - 1, place - 1});
                else
                    it->first = place - 1;
            } else if (overlapping) {
                along.prepend(place - 1);
                parts.append(queuedPart);
            }
            --place;
        }
        qsizetype retreat = -1;
        for (const Passed& p : std::as_const(passed))
            if (!passesLocked(command, p.first, now))
                retreat = qMax(retreat, p.last + 1);
        if (retreat < 0 && place == 1 && overdueNext)
            retreat = 2;
        if (retreat < 0)
            break;
        limit = qMax(limit, retreat);
    }
    // Another answer's commands passed now wait, from now on, within their
    // own bound (as a passed head does).
    for (qsizetype i = place; i < m_queue.size(); ++i)
        markPassedLocked(i, urgency, now);
    // A user's register write takes in the program's writes of its bytes
    // that it takes along (see the top), from the last: each one that no
    // command taken along after it reads or writes, so that nothing sees
    // the register between the two.
    CommandData own = command;
    QList<bool> takenIn(along.size(), false);
    if (own.user) {
        QList<Part> after;
        for (qsizetype k = along.size() - 1; k >= 0; --k) {
            const CommandData& queued = m_queue.at(along.at(k));
            const Part queuedPart = partOf(queued.data);
            if (takesIn(own, queued)
                && std::none_of(after.cbegin(), after.cend(), [&](const Part& p) { return overlaps(p, queuedPart); })) {
                qCDebug(lcCore).noquote() << QStringLiteral("[SDK] the user's %1 takes in the program's queued write")
                                                 .arg(printCommand(own.data));
                takeIn(own, queued);
                takenIn[k] = true;
            } else {
                after.append(queuedPart);
            }
        }
    }
    QList<CommandData> moved;
    for (qsizetype k = along.size() - 1; k >= 0; --k) {
        CommandData queued = m_queue.takeAt(along.at(k));
        if (!takenIn.at(k))
            moved.prepend(std::move(queued));
    }
    if (m_sinceEmpty.startMs < 0)
        m_sinceEmpty.startMs = now;
    moved.append(own);
    for (qsizetype k = 0; k < moved.size(); ++k)
        m_queue.insert(place + k, moved.at(k));
}

bool KxCommandEngine::passesLocked(const CommandData& command, qsizetype at, qint64 now) const
{
    // The shorter first: it is done before the queued one would be (a head
    // waiting for its pre-delay: from now; another: from the finish of what
    // goes before it), so that the queued one waits for it no longer than
    // it would have made it wait. A passed head still goes out within its
    // own bound (preDelayDueLocked).
    const CommandData& queued = m_queue.at(at);
    const qint64 span = qint64(command.readDelay) + command.postDelay;
    const qint64 queuedSpan = qint64(queued.readDelay) + queued.postDelay;
    const auto shorter = [&](qint64 mine, qint64 theirs) {
        return mine < theirs || (mine == theirs && queued.followUp);
    };
    if (at == 0 && m_handlerState == WaitBeforeSend && m_current.id == queued.id)
        return shorter(qMax(now, m_stepTime + command.preDelay) + span, preDelayDueLocked() + queuedSpan);
    return shorter(command.preDelay + span, queued.preDelay + queuedSpan);
}

qsizetype KxCommandEngine::overtakerLocked(qint64 now, qint64* dueMs) const
{
    if (dueMs)
        *dueMs = -1;
    if (m_handlerState != WaitBeforeSend || m_transferring || m_queue.size() < 2
        || m_queue.first().id != m_current.id)
        return -1;
    const qint64 headDue = preDelayDueLocked();
    const FirstOf firstOf = firstOfLocked();
    for (qsizetype i = 1; i < m_queue.size(); ++i) {
        const CommandData& c = m_queue.at(i);
        const Part part = partOf(c.data);
        const qint64 span = qint64(c.readDelay) + c.postDelay;
        const qint64 sendAt = m_stepTime + c.preDelay;
        const bool tieGoes = m_queue.first().followUp || urgencyOf(m_queue.first()) < urgencyOf(c);
        if (part.whole || qMax(now, sendAt) + span > headDue || (qMax(now, sendAt) + span == headDue && !tieGoes))
            continue;
        const int urgency = urgencyOf(c);
        bool clear = true;
        for (qsizetype j = 0; j < i && clear; ++j) {
            const CommandData& q = m_queue.at(j);
            const int queuedUrgency = urgencyOf(q);
            if (overlaps(part, partOf(q.data)) || overdueLocked(j, now, firstOf) || queuedUrgency > urgency)
                clear = false;
            else if (queuedUrgency == urgency) {
                const qint64 theirs = qint64(q.preDelay) + q.readDelay + q.postDelay;
                clear = urgency == kUserUrgency && c.press != 0 && q.press != 0 && c.press != q.press
                        && (j == 0 || c.preDelay + span < theirs || (c.preDelay + span == theirs && q.followUp));
            }
        }
        if (!clear)
            continue;
        if (now >= sendAt)
            return i;
        if (dueMs && (*dueMs < 0 || sendAt < *dueMs))
            *dueMs = sendAt;
    }
    return -1;
}

void KxCommandEngine::markPassedLocked(qsizetype at, int passerUrgency, qint64 now) const
{
    // Only one that waits for nothing else: none before it of its answer
    // or to its part.
    const CommandData& c = m_queue.at(at);
    if (c.headSinceMs >= 0 || c.preDelay == 0 || urgencyOf(c) != passerUrgency)
        return;
    const Part part = partOf(c.data);
    for (qsizetype i = 0; i < at; ++i) {
        const CommandData& q = m_queue.at(i);
        if ((c.press != 0 && q.press == c.press) || overlaps(part, partOf(q.data)))
            return;
    }
    m_queue[at].headSinceMs = now;
}

KxCommandEngine::FirstOf KxCommandEngine::firstOfLocked() const
{
    FirstOf firstOf;
    firstOf.fill(-1);
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        qsizetype& at = firstOf[size_t(urgencyOf(m_queue.at(i)))];
        if (at < 0)
            at = i;
    }
    return firstOf;
}

bool KxCommandEngine::overdueLocked(qsizetype at, qint64 now, const FirstOf& firstOf) const
{
    const CommandData& c = m_queue.at(at);
    // One that waited as the head for its pre-delay: its own bound.
    if (c.headSinceMs >= 0)
        return now >= overdueAtLocked(at, firstOf);
    // The first queued of its urgency, which had no turn for kStarvedMs.
    if (firstOf[size_t(urgencyOf(c))] != at)
        return false;
    const qint64 due = overdueAtLocked(at, firstOf);
    return due >= 0 && now >= due;
}

qint64 KxCommandEngine::overdueAtLocked(qsizetype at, const FirstOf& firstOf) const
{
    const CommandData& c = m_queue.at(at);
    if (c.headSinceMs >= 0)
        return c.headSinceMs + qMax<qint64>(c.preDelay, kPassedWaitMs);
    const int urgency = urgencyOf(c);
    // A closing command waits for the user's commands queued before it, all
    // of them (see the top).
    if (firstOf[size_t(urgency)] != at || (c.closing && m_closing))
        return -1;
    return qMax(c.queuedMs, m_turnMs[urgency]) + kStarvedMs;
}

void KxCommandEngine::promoteOverdueLocked(qint64 now) const
{
    // Not once the head's transfer began or its read or post delay runs.
    if (m_transferring || m_handlerState == WaitBeforeRead || m_handlerState == WaitAfter)
        return;
    const FirstOf firstOf = firstOfLocked();
    QList<bool> overdue(m_queue.size(), false);
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        overdue[i] = overdueLocked(i, now, firstOf);
        if (i > 1 && overdue[i] && (at < 0 || m_queue.at(i).id < m_queue.at(at).id))
            at = i;
    }
    if (at < 0)
        return;
    // Ahead of what it need not keep after and of no other overdue one, but
    // behind the next command: that one is on its way (its pre-delay counts
    // from the last finish), and a command put before it would make it wait
    // its pre-delay again.
    qsizetype place = at;
    while (place > 1 && !overdue[place - 1] && !keepsAfter(m_queue.at(at), m_queue.at(place - 1)))
        --place;
    if (place < at)
        m_queue.move(at, place);
}

bool KxCommandEngine::headPassedLocked() const
{
    return m_handlerState == WaitBeforeSend && (m_queue.isEmpty() || m_queue.first().id != m_current.id);
}

qint64 KxCommandEngine::preDelayDueLocked() const
{
    // From where its pacing counts (pacedFromLocked), but no later than the
    // bound from its first wait.
    const qint64 paced = (m_current.pacedFromMs >= 0 ? m_current.pacedFromMs : m_stepTime) + m_current.preDelay;
    if (m_current.headSinceMs < 0)
        return paced;
    return qMin(paced, m_current.headSinceMs + qMax<qint64>(m_current.preDelay, kPassedWaitMs));
}

qsizetype KxCommandEngine::slipInLocked(qint64 now, qint64* dueMs) const
{
    // Only in the pause after an audio-core frame, which reads nothing back:
    // the next command, when it is more urgent than the frame, addresses
    // neither the audio core nor the whole controller, is one transfer (no
    // read or post delay) and its own pre-delay has passed since the last
    // transfer on the wire.
    if (m_handlerState != WaitBeforeRead || m_transferring || m_queue.size() < 2
        || m_queue.first().id != m_current.id || m_current.data[0] != Target::AudioCore)
        return -1;
    const CommandData& next = m_queue.at(1);
    const Part part = partOf(next.data);
    if (part.whole || part.kind == Target::AudioCore || urgencyOf(next) <= urgencyOf(m_current)
        || next.readDelay != 0 || next.postDelay != 0)
        return -1;
    const qint64 due = m_lastWireMs + next.preDelay;
    if (dueMs)
        *dueMs = due;
    return now >= due ? 1 : -1;
}

qint64 KxCommandEngine::pacedFromLocked(const CommandData& head) const
{
    // The latest of: the finish of each command it is paced after (one it
    // keeps after, a more urgent one, one of its urgency queued before it),
    // and the last transfer of each less urgent command to another part. A
    // command of its urgency that went ahead of it counts not. Without any
    // (all that is kept went ahead of it): the last finish.
    const int urgency = urgencyOf(head);
    qint64 from = -1;
    for (const Sent& sent : m_sent) {
        const CommandData& c = sent.command;
        const int theirs = urgencyOf(c);
        const bool kept = keepsAfter(head, c);
        if (!kept && theirs == urgency && c.id > head.id)
            continue; // it went ahead of the head inside the head's pacing
        from = qMax(from, !kept && theirs < urgency ? sent.transferMs : sent.finishMs);
    }
    return from >= 0 ? from : m_stepTime;
}

void KxCommandEngine::recordSentLocked(const CommandData& command, qint64 transferMs, qint64 finishMs)
{
    Sent sent;
    sent.command = command;
    sent.command.completion.reset();
    sent.transferMs = transferMs;
    sent.finishMs = finishMs;
    m_sent.append(std::move(sent));
    if (m_sent.size() > kSentKept)
        m_sent.removeFirst();
}

int KxCommandEngine::commandTransactionAsync(unsigned char* data, qint64 length, quint16 preDelay,
                                             quint16 postDelay) const
{
    return commandTransaction(data, length, true, preDelay, postDelay);
}

int KxCommandEngine::sync(FeatureData& report) const
{
    return commandTransaction(report.data(), kFeatureSize, false, 0, 0);
}

int KxCommandEngine::async(FeatureData report, quint16 preDelay, quint16 postDelay) const
{
    return commandTransactionAsync(report.data(), kFeatureSize, preDelay, postDelay);
}

int KxCommandEngine::readRegister(quint8 bank, quint8 reg, quint8 length, FeatureData& answer) const
{
    answer.fill(0);
    answer[0] = Target::McuRead;
    answer[1] = bank;
    answer[2] = reg;
    answer[3] = length;
    return sync(answer);
}

int KxCommandEngine::writeRegister(quint8 bank, quint8 reg, const unsigned char* data, int length) const
{
    if (length < 0 || length > kMaxRegisterLength || (length > 0 && !data))
        return KxResult::BadArgument;
    FeatureData f{};
    f[0] = Target::McuWrite;
    f[1] = bank;
    f[2] = reg;
    f[3] = quint8(length);
    if (length > 0)
        memcpy(f.data() + kRegisterDataAt, data, size_t(length));
    return sync(f);
}

int KxCommandEngine::sendCoreFrame(quint8 opcode, const unsigned char* params, int count) const
{
    if (count < 0 || count > kCoreMaxParams || (count > 0 && !params))
        return KxResult::BadArgument;
    FeatureData f{};
    const int length = count + kCoreOverhead;
    f[0] = Target::AudioCore;
    f[1] = 0x00;
    f[kCoreLengthAt] = quint8(length);
    f[kCoreOpcodeAt] = opcode;
    for (int i = 0; i < count; ++i)
        f[size_t(kCoreParamsAt + i)] = params[i];
    quint8 sum = 0;
    for (int i = 1; i <= length - 2; ++i)
        sum = quint8(sum + f[size_t(i)]);
    f[size_t(length - 1)] = sum;
    return async(f);
}

void KxCommandEngine::finishLocked(int result, const FeatureData& reply)
{
    m_stepTime = monotonicMs();
    recordSentLocked(m_current, m_currentTransferMs, m_stepTime);
    // Its urgency had the wire until now (its read and post delays too).
    m_turnMs[urgencyOf(m_current)] = m_stepTime;
    // The head is the in-flight command unless close() dropped the queue meanwhile.
    if (!m_queue.isEmpty() && m_queue.first().id == m_current.id) {
        m_queue.removeFirst();
        ++m_sinceEmpty.commands;
    }
    // The end of a batch (a connection's or a profile's settings): how many
    // commands it was and how long they took.
    if (m_queue.isEmpty()) {
        if (m_sinceEmpty.commands >= kBatchCommands)
            qCDebug(lcCore).noquote() << QStringLiteral("[SDK] command queue empty after %1 commands in %2 ms")
                                             .arg(m_sinceEmpty.commands)
                                             .arg(m_stepTime - m_sinceEmpty.startMs);
        m_sinceEmpty = {};
    }
    if (!m_current.noWait && m_current.completion) {
        m_current.completion->done = true;
        m_current.completion->result = result;
        m_current.completion->reply = reply;
        m_commandDone.wakeAll();
    }
    m_current = CommandData();
    m_handlerState = Idle;
    m_transferring = false;
}

void KxCommandEngine::commandHandler()
{
    enum class Stage { Send, Read, SlipIn };
    Stage stage = Stage::Send;
    CommandData command;
    {
        QMutexLocker lock(&m_mutex);
        const qint64 now = monotonicMs();
        const qint64 elapsed = now - m_stepTime;
        // What waited out its bound goes next; a command that is due goes
        // ahead of a head still waiting for its pre-delay when it is done
        // before that head is due.
        promoteOverdueLocked(now);
        if (const qsizetype ahead = overtakerLocked(now, nullptr); ahead > 0) {
            const int urgency = urgencyOf(m_queue.at(ahead));
            for (qsizetype j = 0; j < ahead; ++j)
                markPassedLocked(j, urgency, now);
            m_queue.move(ahead, 0);
        }
        // A command went ahead of a head that was waiting for its
        // pre-delay: the new head starts, and the passed one's pre-delay
        // counts again from the finish of the one before it.
        if (headPassedLocked()) {
            m_handlerState = Idle;
            m_current = CommandData();
        }
        switch (m_handlerState) {
        case Idle:
            if (m_queue.isEmpty())
                return;
            m_current = m_queue.first();
            m_lastCommandTime = now;
            m_current.pacedFromMs = pacedFromLocked(m_current);
            if (m_current.preDelay != 0) {
                // A head passed before keeps the time it first began to wait.
                if (m_current.headSinceMs < 0)
                    m_current.headSinceMs = m_queue.first().headSinceMs = now;
                m_handlerState = WaitBeforeSend;
                if (now < preDelayDueLocked())
                    return;
            }
            stage = Stage::Send;
            break;
        case WaitBeforeSend:
            if (now < preDelayDueLocked())
                return;
            stage = Stage::Send;
            break;
        case WaitBeforeRead:
            if (elapsed < m_current.readDelay) {
                const qsizetype slip = slipInLocked(now, nullptr);
                if (slip < 0)
                    return;
                command = m_queue.takeAt(slip);
                m_turnMs[urgencyOf(command)] = now;
                stage = Stage::SlipIn;
                break;
            }
            stage = Stage::Read;
            break;
        case WaitAfter:
            if (elapsed < m_current.postDelay)
                return;
            finishLocked(m_result, m_replyBuffer);
            return;
        default:
            m_handlerState = Idle;
            return;
        }
        if (stage != Stage::SlipIn) {
            m_transferring = true;
            command = m_current;
            if (stage == Stage::Send)
                m_turnMs[urgencyOf(command)] = now;
        }
        if (stage != Stage::Read) {
            m_lastWireMs = now;
            m_lastWirePress = command.press;
        }
        if (stage == Stage::Send
            || (stage == Stage::Read && command.data[0] != Target::AudioCore && (command.data[0] & Target::ReadBit)))
            m_currentTransferMs = now;
    }

    if (stage == Stage::SlipIn) {
        // One transfer, no delays, and the head's pause goes on.
        int r = setCommand(command);
        if (r == KxResult::Ok)
            r = getCommand(command);
        QMutexLocker lock(&m_mutex);
        ++m_sinceEmpty.commands;
        recordSentLocked(command, m_lastWireMs, m_lastWireMs);
        if (command.completion && !command.completion->done) {
            command.completion->done = true;
            command.completion->result = r;
            command.completion->reply = command.data;
            m_commandDone.wakeAll();
        }
        return;
    }

    if (stage == Stage::Send) {
        const int r = setCommand(command);
        QMutexLocker lock(&m_mutex);
        if (!m_transferring)
            return; // closed meanwhile
        if (r != KxResult::Ok) {
            finishLocked(r, command.data);
            return;
        }
        if (command.readDelay != 0) {
            m_result = r;
            m_replyBuffer = command.data;
            m_stepTime = monotonicMs();
            m_handlerState = WaitBeforeRead;
            m_transferring = false;
            return;
        }
    }

    const int r = getCommand(command);
    QMutexLocker lock(&m_mutex);
    if (!m_transferring)
        return;
    if (r == KxResult::Ok && command.postDelay != 0) {
        m_result = r;
        m_replyBuffer = command.data;
        m_stepTime = monotonicMs();
        m_handlerState = WaitAfter;
        m_transferring = false;
        return;
    }
    finishLocked(r, command.data);
}

int KxCommandEngine::setCommand(CommandData& command)
{
    const QString text = printCommand(command.data);
    const qint64 now = monotonicMs();
    if (!text.contains(QLatin1String("ISP")))
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK][1]%1 ... (%2 ms)").arg(text).arg(now - m_lastCommandTime);
    m_lastCommandTime = now;
    if (m_hid.setFeature(command.data.data(), static_cast<unsigned long>(command.length)) < 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to set feature");
        return KxResult::TransferFailed;
    }
    return KxResult::Ok;
}

int KxCommandEngine::getCommand(CommandData& command)
{
    const unsigned char target = command.data[0];
    if (target != Target::AudioCore) {
        if (target & Target::IspBit)
            nanoSecondDelay(kIspReadSettleNs);
        if (target & Target::ReadBit) {
            // A short answer is a failed read too: the buffer then holds no answer.
            const int r = m_hid.getFeature(command.data.data(), static_cast<unsigned long>(command.length));
            if (r < 0 || r != kFeatureTransferSize) {
                qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to get feature");
                return KxResult::TransferFailed;
            }
        }
    }
    const QString text = printCommand(command.data);
    const qint64 now = monotonicMs();
    if (!text.contains(QLatin1String("ISP")))
        qCDebug(lcCore).noquote() << QStringLiteral("[SDK][2]%1 ... (%2 ms)").arg(text).arg(now - m_lastCommandTime);
    m_lastCommandTime = now;
    return KxResult::Ok;
}

void KxCommandEngine::nanoSecondDelay(qint64 ns)
{
    if (ns <= 0)
        return;
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < ns) {
    }
}

int KxCommandEngine::setFeature(unsigned char* data, unsigned long length)
{
    return m_hid.setFeature(data, length) < 0 ? KxResult::TransferFailed : KxResult::Ok;
}

int KxCommandEngine::getFeature(unsigned char* data, unsigned long length)
{
    return m_hid.getFeature(data, length) < 0 ? KxResult::TransferFailed : KxResult::Ok;
}

QString KxCommandEngine::printCommand(const FeatureData& data)
{
    auto hex = [](unsigned char v) { return QStringLiteral("0x%1").arg(v, 2, 16, QLatin1Char('0')); };
    const unsigned char target = data[0];
    if (target == Target::AudioCore)
        return QStringLiteral("[MCORE] ") + hex(data[kCoreOpcodeAt]);
    if (target & Target::McuBit) {
        QString s = (target & Target::ReadBit) ? QStringLiteral("[MCU] r ") : QStringLiteral("[MCU] w ");
        s += hex(data[1]);
        if (data[1] == Group::Registers || data[1] == Group::G2Registers)
            s += QLatin1Char(' ') + hex(data[2]);
        return s;
    }
    if (target & Target::IspBit)
        return ((target & Target::ReadBit) ? QStringLiteral("[ISP] r ") : QStringLiteral("[ISP] w ")) + hex(data[1]);
    return QStringLiteral("unknown command");
}

void KxCommandEngine::dumpHexString(QString& out, const unsigned char* data, unsigned long size)
{
    if (!data)
        return;
    for (unsigned long i = 0; i < size; ++i) {
        if (i > 0 && i % 16 == 0)
            out += QLatin1Char('\n');
        out += QStringLiteral("%1 ").arg(data[i], 2, 16, QLatin1Char('0'));
    }
}

void KxCommandEngine::dumpFeatureData(const FeatureData& data)
{
    QString s;
    for (unsigned char b : data)
        s += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
    qCDebug(lcCore).noquote() << QStringLiteral("[SDK] ") + s;
}

} // namespace KxSdk
