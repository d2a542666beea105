#pragma once
// The command engine: every command to the controller is one 64-byte feature
// report, queued here and executed one stage at a time (pre-delay, write,
// read-delay, read, post-delay) by the render thread, which steps the engine
// between panel frames. Synchronous callers wait, bounded, for their command.
//
// The queue's order. Each command has a part of the controller it addresses
// (a register range of a bank, a command group, the lights, the audio core)
// and an urgency: a synchronous read has a caller waiting for it (often the
// GUI thread) and changes nothing, unless the caller is a worker that reads
// for the program's own checks (KxUnhurriedReads); a command that answers a user is queued
// inside KxUserCommands (an action's command on a press, through the command
// server); every other command is the program's own (a connection's or a
// profile's settings, the lights, the audio core's effect frames). A command
// goes ahead of the queued commands of lower urgency, and takes along those
// of them that address its own part (and what addresses theirs before them),
// in their order. It never goes ahead of the command on the wire or of one of
// higher urgency; a command to the whole controller (saving to flash, resets,
// power and update switches, ISP) passes none and is passed by none. Of its
// own urgency it passes none, but for a user's command: the answers to a
// user's presses (OrvUserMark::press) are independent of each other where
// their parts do not overlap, so a user's command goes ahead of another
// answer's queued commands to other parts when it is done before the first
// of them would be (a volume write, paced 100 ms, ahead of a mute paced
// 500 ms and what that press sends after it), or as soon, when that one only
// follows up what its answer sent before (the press a user waits for goes
// first), and a passed head still goes
// out within its own bound (below). The commands of one answer keep their
// order, parts or not (a mute and the knob settings after it, a re-sync's
// knobs off, mixes and knobs on). So neither a press nor the
// GUI thread waits seconds behind a paced batch of settings (LED writes
// 250 ms apart, audio-core frames 200 ms each), nor a press behind another
// press's paced command, while every part of the controller still gets its
// commands in the order they were asked for, the program's sequences (knobs
// off, their lights, the mixes, knobs on) keep their order but for what a
// more urgent command takes along, and each command keeps its pacing (below).
//
// A pre-delay paces its command after the ones before it (a mute's 500 ms,
// an LED write's 250 ms); nothing asks the controller to hear nothing
// meanwhile, and a more urgent command has always gone to another part
// inside the program's own paced commands' pre-delays. It counts from the
// latest of: the finish of each command it is paced after (one it keeps
// after, a more urgent one, one of its own urgency queued before it), and
// the last transfer of each less urgent command to another part. So the
// pre-delay of a command that a more urgent one passed while it waited
// counts again from that one's finish; a command of its own urgency that
// went ahead of it (another answer's, done before it would be) does not
// move it; and a user's command queued while the program's command to
// another part is in its read or post delay, which it would have gone ahead
// of had that one not begun, waits that pause out whole but counts its own
// pre-delay from that command's transfer, not after the pause: a volume
// press behind a knob control write (100 ms after it) and overtaken by
// another press's key is on the wire 100 ms after the knob control, not
// 100 ms after its pause and again 100 ms after the key. Each command is
// still sent only after the one before it has finished.
//
// The less urgent still get their share of the wire, bounded by time and not
// by how often they were passed (a whole batch would reach such a count at
// once), and looked at whenever the next command is chosen, not only when
// one is queued: a head waiting for its pre-delay goes out at most
// kPassedWaitMs after it first began to wait (or after its own pre-delay,
// when that is longer); and the first queued command of an urgency that had
// no turn on the wire for kStarvedMs (its command on the wire or in its read
// or post delay), counted from when that command was queued when that is
// later, is passed by none and goes next, ahead of the more urgent commands
// queued before it too (but for those to its own part, and for the one
// already next, whose pre-delay already counts).
//
// A user's register write that takes along the program's queued writes to
// bytes of its own takes them in: the one write carries the program's bytes
// with the user's over them (and the longer of each delay), and the
// program's are not sent, so a press does not wait for the pacing of a
// value it overwrites (a volume behind a re-sync's write of that volume);
// the register's last value is still the user's, and the program's other
// bytes go out where they would have, just ahead of the user's. Not so for
// a write some caller waits for, nor for one that a command taken along
// after it reads or writes.
//
// An audio-core frame reads nothing back: the 200 ms after it are the audio
// core's pause. A more urgent command to another part that is one transfer
// (a press's back-light, mute or volume write) goes out in that pause once
// its own pre-delay has passed since the last transfer, instead of after it;
// the audio core still gets its whole pause.
//
// Closing (the program quits, or the controller leaves): the program's own
// commands that have not begun are dropped at once, so that neither the
// quit's closing commands nor a thread that the teardown joins waits behind
// a connection's paced settings. From then on only the closing commands
// (queued inside KxClosingCommands) are taken; they go behind the user's
// commands still queued, however long those take (the share of the wire
// above does not move a closing command ahead of them: no new command of the
// user's is taken, so the wait is bounded by what is queued), so the closing
// flash save, which passes none, keeps what the user asked for, and no
// setting of the program follows it. A user's work the program took before
// a quit's closing began (OrvUserMark::takenAt: a press whose answer still
// runs, a value held for later, the queued call on its way) still has its
// commands taken then, in their places ahead of the closing commands, which
// the quit queues once no such work is held (OrvUserMark::Hold); a press
// taken later is refused, and so is all of it once the first closing
// command is queued or the controller left.

#include "KxCoreCommon.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QWaitCondition>
#include <array>
#include <functional>
#include <memory>

class UsbHidDriverHidapi;

namespace KxSdk {

class ZD77CORE_EXPORT KxCommandEngine
{
public:
    // How long a synchronous caller waits for its command before giving up.
    static constexpr int kCommandWaitLimitMs = 60000;
    // How long closing waits for the callers it released to take their results.
    static constexpr int kCallersGoneWaitMs = 5000;
    // A head waiting for its pre-delay, passed again and again, goes out at
    // the latest this long after it first began to wait (or after its own
    // pre-delay, when that is longer).
    static constexpr qint64 kPassedWaitMs = 300;
    // Commands of one urgency that had no turn on the wire for this long: the
    // first of them is passed by none until it went out.
    static constexpr qint64 kStarvedMs = 1000;

    struct Completion
    {
        bool done = false;
        int result = KxResult::Ok;
        FeatureData reply{};
    };
    struct CommandData
    {
        FeatureData data{};
        qint64 length = ZdProtocol::kFeatureSize;
        quint16 preDelay = 0;
        quint16 readDelay = 0;
        quint16 postDelay = 0;
        quint8 noWait = 0;
        quint64 id = 0;                          // order of arrival, never 0 once queued
        qint64 headSinceMs = -1;                 // when it first waited as the head, or was passed by its urgency
        qint64 queuedMs = 0;                     // when it was queued (monotonicMs)
        bool user = false;                       // queued inside KxUserCommands
        quint64 press = 0;                       // the user's answer it belongs to (OrvUserMark::press)
        bool followUp = false;                   // its answer's commands were queued or sent before it
        bool unhurried = false;                  // queued inside KxUnhurriedReads
        bool closing = false;                    // queued inside KxClosingCommands
        qint64 pacedFromMs = -1;                 // the head's: when its pre-delay counts from (-1: the last finish)
        std::shared_ptr<Completion> completion;  // set for synchronous commands
    };
    enum HandlerState : qint32 { Idle = 0, WaitBeforeSend = 1, WaitBeforeRead = 2, WaitAfter = 3 };

    KxCommandEngine(UsbHidDriverHidapi& hid, const KxDeviceModel& model);

    // Until open(), asynchronous commands wait in the queue and synchronous ones
    // are refused (nothing would execute them). open(): the render thread runs.
    // stopAccepting(): every new command is refused from now on (teardown, an
    // unknown model). close(): also fails the queued synchronous commands (-8)
    // and drops the rest; called once nothing executes the queue any more.
    void open();
    void stopAccepting();
    void close();
    // Waits, bounded, until every caller released by close() has its result.
    void waitForCallers();
    bool isAccepting() const;
    // Begins closing (see the top): drops the program's own queued commands
    // that have not begun (their synchronous callers get -8 at once) and
    // from now on refuses (-8) every command not queued inside
    // KxClosingCommands, but for the user's work taken before the first
    // call (none once the controller left). Returns how many were dropped.
    // Once is enough; a later call drops what slipped in meanwhile (none
    // can).
    int beginClosing(bool controllerLeft = false);
    bool isClosing() const;

    [[nodiscard]] int commandTransaction(unsigned char* data, qint64 length, bool noWait, quint16 preDelay,
                                         quint16 postDelay) const;
    [[nodiscard]] int commandTransactionAsync(unsigned char* data, qint64 length, quint16 preDelay,
                                              quint16 postDelay) const;
    // A whole report, synchronously, without delays; the answer replaces it.
    [[nodiscard]] int sync(FeatureData& report) const;
    // A whole report, queued.
    [[nodiscard]] int async(FeatureData report, quint16 preDelay = 0, quint16 postDelay = 0) const;
    // One register read of `length` bytes (the answer from byte 4 on).
    [[nodiscard]] int readRegister(quint8 bank, quint8 reg, quint8 length, FeatureData& answer) const;
    // One register block written synchronously.
    [[nodiscard]] int writeRegister(quint8 bank, quint8 reg, const unsigned char* data, int length) const;
    // One audio-core frame built from its opcode and parameters, queued.
    [[nodiscard]] int sendCoreFrame(quint8 opcode, const unsigned char* params, int count) const;

    // One step of the state machine (render thread).
    void commandHandler();
    // How long until the next step has something to do: 0 at once, -1 when
    // nothing is queued (only a new command makes work), else milliseconds.
    qint64 msUntilDue() const;
    // Called (under the engine's lock, so it must not call back into the
    // engine) whenever a command is queued or the engine closes: wakes the
    // thread that steps the engine. Empty: none.
    void setWakeUp(std::function<void()> wakeUp);

    // Raw feature reports outside the queue.
    int setFeature(unsigned char* data, unsigned long length);
    int getFeature(unsigned char* data, unsigned long length);

    static quint16 commandInterDelay(const CommandData& command);
    static QString printCommand(const FeatureData& data);
    static void dumpHexString(QString& out, const unsigned char* data, unsigned long size);
    static void dumpFeatureData(const FeatureData& data);
    // A busy wait for pacing shorter than the scheduler's tick.
    static void nanoSecondDelay(qint64 ns);
    static qint64 monotonicMs();

private:
    friend class KxCoreTestSeam;
    enum class Mode { Waiting, Running, Closed };

    // Puts a command into the queue at its place (see the top); m_mutex
    // held. It may go ahead of a head that is only waiting for its pre-delay.
    void enqueueLocked(const CommandData& command) const;
    // Whether a command went ahead of the head that was waiting for its
    // pre-delay; m_mutex held.
    bool headPassedLocked() const;
    // When the pre-delay of the head waiting to be sent runs out; m_mutex held.
    qint64 preDelayDueLocked() const;
    // The queued command that goes out now in the pause after an audio-core
    // frame (see the top), or -1; m_mutex held. dueMs, when given, gets when
    // the next command could go out in the pause (-1: it cannot).
    qsizetype slipInLocked(qint64 now, qint64* dueMs) const;
    // Whether a command queued now is refused because the engine closes (it
    // is not one of the closing commands); m_mutex held.
    bool refusedWhileClosingLocked() const;
    // Whether the queued command at `index` has begun (its transfer, read
    // delay or post delay); m_mutex held.
    bool hasBegunLocked(qsizetype index) const;
    // Whether the queued command at `at` waited out its bound (see the top):
    // the head's bound of kPassedWaitMs, or the first of an urgency that had
    // no turn for kStarvedMs; such a command is passed by none and goes
    // next. m_mutex held.
    static constexpr int kUrgencies = 3;
    // Per urgency (see urgencyOf), the place of its first queued command, or -1.
    using FirstOf = std::array<qsizetype, kUrgencies>;
    FirstOf firstOfLocked() const;
    bool overdueLocked(qsizetype at, qint64 now, const FirstOf& firstOf) const;
    // When that command's bound runs out, or -1 (it has none now); m_mutex held.
    qint64 overdueAtLocked(qsizetype at, const FirstOf& firstOf) const;
    // Moves the earliest queued overdue command ahead of the ones before it
    // that it need not keep after, unless the head already began; called
    // when the next command is chosen and when one is queued. m_mutex held.
    void promoteOverdueLocked(qint64 now) const;
    // While the head waits for its pre-delay: the queued command that goes
    // ahead of it now, as one queued now would (more urgent, or another
    // answer's and shorter, than each before it, to none of their parts,
    // passing none that is overdue), because it is due and done before the
    // head is due; or -1. dueMs, when given, gets when the next such one
    // becomes due (-1: none). m_mutex held.
    qsizetype overtakerLocked(qint64 now, qint64* dueMs) const;
    // A queued command of the passer's urgency that it went ahead of waits
    // within its own bound from now on, as a passed head does (headSinceMs).
    // m_mutex held.
    void markPassedLocked(qsizetype at, int passerUrgency, qint64 now) const;
    // Whether `command`, a user's, goes ahead of the queued command of its
    // own urgency at `at`, the first it would pass of another answer's, when
    // their parts do not overlap: it is done before that one would be.
    // m_mutex held.
    bool passesLocked(const CommandData& command, qsizetype at, qint64 now) const;

    // When the pre-delay of `head`, the command that starts now, counts
    // from (see the top); m_mutex held.
    qint64 pacedFromLocked(const CommandData& head) const;
    // Records a command that went out (its last transfer and its finish)
    // for the pacing of the ones after it; m_mutex held.
    void recordSentLocked(const CommandData& command, qint64 transferMs, qint64 finishMs);

    int setCommand(CommandData& command);
    void wakeUpLocked() const;
    int getCommand(CommandData& command);
    // Ends the in-flight command with its result and reply; m_mutex held.
    void finishLocked(int result, const FeatureData& reply);

    UsbHidDriverHidapi& m_hid;
    const KxDeviceModel& m_model;

    // Guards the queue, the mode, the handler state, the in-flight command and
    // the count of waiting callers. Nothing else is locked while it is held:
    // the render thread runs the transfers outside it.
    mutable QMutex m_mutex;
    mutable QWaitCondition m_commandDone;
    mutable QWaitCondition m_callersGone;
    mutable QList<CommandData> m_queue;
    std::function<void()> m_wakeUp;
    mutable quint64 m_nextId = 1;
    mutable int m_waiters = 0;
    Mode m_mode = Mode::Waiting;
    qint32 m_handlerState = Idle;
    bool m_transferring = false;   // the head of the queue is on the wire
    bool m_closing = false;        // beginClosing() was called
    // The newest answer when it was first called (OrvUserMark), until the
    // first closing command is queued; 0: none.
    mutable quint64 m_takenBeforeClosing = 0;

    CommandData m_current;
    int m_result = KxResult::Ok;
    FeatureData m_replyBuffer{};
    qint64 m_stepTime = 0;
    // Since the queue was last empty: the commands finished and when the
    // first of them was queued (monotonicMs).
    struct Batch
    {
        int commands = 0;
        qint64 startMs = -1;
    };
    mutable Batch m_sinceEmpty;
    // Per urgency (see urgencyOf): when one of its commands last went on the
    // wire or finished (monotonicMs).
    mutable qint64 m_turnMs[kUrgencies] = {0, 0, 0};
    // When the last report was sent (monotonicMs), and the user's answer it
    // belonged to (0: none).
    qint64 m_lastWireMs = 0;
    quint64 m_lastWirePress = 0;
    // The in-flight command's last transfer (its report sent, or its answer
    // read), and the last commands that went out, newest last, with theirs
    // and their finish: what a head's pre-delay counts from (see the top).
    qint64 m_currentTransferMs = 0;
    struct Sent
    {
        CommandData command;
        qint64 transferMs = 0;
        qint64 finishMs = 0;
    };
    QList<Sent> m_sent;
    static constexpr int kSentKept = 8;
    static constexpr int kBatchCommands = 3;

    // Render thread only: the time of the last transfer, for the log lines.
    qint64 m_lastCommandTime = 0;
};

} // namespace KxSdk
