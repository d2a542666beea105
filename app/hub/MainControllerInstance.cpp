// The link hand-over between instances. A later instance writes one message
// into the mailbox segment: "1", the message in UTF-8 and one zero byte. The
// first instance polls the segment every 500 ms, takes a pending message and
// resets the marker under one lock, and turns it into event 103: with the link
// when the message carries one the link codec accepts, else with 0 (the main
// window only comes to the front). Any local process can write the segment,
// so its text is untrusted: it is read only up to its zero byte, and a link
// that names no safe package or profile id is dropped.
//
// A start while the running instance quits is not lost: the quitting
// instance puts the quitting marker into the mailbox (answering a message
// still pending with it) and takes nothing any more. A later start that
// finds it, before or after writing its message, waits: for the lock, and
// then starts as the first instance, or for the mailbox of an instance that
// took the lock meanwhile, and hands its message to that one. A start never
// writes over another start's message that is still pending: it waits its
// turn. Every wait has a bound, and the log says how each start ended.
//
// The lock lives in the user's own folder (UserSocket::userFolder), as the
// mailbox's name is made from it: another account's lock is never this
// user's instance. A lock held by a process that is not this program (no
// mailbox ever comes) ends a start at once, one that cannot be had at all
// too, each with its reason; the start then ends with a failure.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/InstanceMailbox.h"
#include "base/UrlSchemeCodecUtility.h"
#include "records/AppEventIds.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <cstring>
#include <functional>

namespace {

// How often a waiting start looks at the lock and the mailbox again.
constexpr unsigned long kLookAgainMs = 10;

// What a later start sees of the instance that holds the lock: its mailbox
// (room for a message, which the start has then written; another start's
// message pending; quitting), or none (the instance is ending and has let
// go of it, or has just begun and opens it next).
enum class Seen
{
    Nothing,
    Written,
    Pending,
    Quitting,
    NoMailbox,
    Unlockable
};

// Attaches to the mailbox under the name anew (an instance that started
// since has a segment of its own there) and writes `text` when there is
// room. `written` gets the bytes written, `pending` a copy of another
// start's pending message.
Seen offer(InstanceMailboxSegment& segment, const QString& text, const QByteArray& tag, QByteArray* written,
           QByteArray* pending)
{
    if (!segment.attach())
        return Seen::NoMailbox;
    if (!segment.lock())
        return Seen::Unlockable;
    char* data = segment.data();
    const QByteArray copy(data, segment.size());
    Seen seen = Seen::Written;
    switch (InstanceMailbox::found(copy)) {
    case InstanceMailbox::Found::Free:
        *written = InstanceMailbox::encode(text, segment.size(), tag);
        if (!written->isEmpty())
            memcpy(data, written->constData(), size_t(written->size()));
        break;
    case InstanceMailbox::Found::Pending:
        *pending = copy;
        seen = Seen::Pending;
        break;
    case InstanceMailbox::Found::Quitting: seen = Seen::Quitting; break;
    }
    segment.unlock();
    return seen;
}

// What became of a message written into the mailbox.
enum class Take
{
    Taken,
    AnsweredQuitting,
    Dropped, // the instance went without taking it; another holds the lock
    Ended,   // the instance went without taking it; this start holds the lock
    NotYet
};

// Waits at most boundMs for the instance to take the message `written`.
// tookLock tries the instance's lock once.
Take waitForTake(InstanceMailboxSegment& segment, const QByteArray& written, int boundMs,
                 const std::function<bool()>& tookLock)
{
    const QDeadlineTimer bound(boundMs);
    for (;;) {
        // Looked at before the bytes: a message taken before the owner let
        // go of the segment shows as taken.
        const bool removed = segment.isRemoved();
        InstanceMailbox::Fate fate = InstanceMailbox::Fate::Waiting;
        if (segment.lock()) {
            fate = InstanceMailbox::fate(QByteArray(segment.constData(), segment.size()), written);
            segment.unlock();
        }
        switch (fate) {
        case InstanceMailbox::Fate::Taken: return Take::Taken;
        case InstanceMailbox::Fate::AnsweredQuitting: return Take::AnsweredQuitting;
        case InstanceMailbox::Fate::Cleared: return Take::Dropped;
        case InstanceMailbox::Fate::Waiting: break;
        }
        if (removed)
            return Take::Dropped;
        if (tookLock())
            return Take::Ended;
        if (bound.hasExpired())
            return Take::NotYet;
        QThread::msleep(kLookAgainMs);
    }
}

// The line a start ends on when a process that is not this program holds
// the lock at `lockPath`.
void logForeignHolder(const QString& lockPath, const OrvProcessLock::Holder& holder)
{
    qCWarning(lcHub).noquote() << QStringLiteral("[MainController] the single-instance lock %1 is held by process %2 "
                                                 "(%3), which is not this program: this start ends")
                                      .arg(lockPath, QString::number(holder.pid),
                                           holder.program.isEmpty() ? QStringLiteral("its program cannot be read")
                                                                    : holder.program);
}

} // namespace

QByteArray MainController::notificationBytes(const QString& text, qsizetype capacity)
{
    return InstanceMailbox::encode(text, capacity);
}

bool MainController::sendNotifycation(const QString& text)
{
    if (!d->otherInstance)
        return false;
    // Never over another start's message or the quitting marker:
    // handOverToRunningInstance waits for those.
    QByteArray written;
    QByteArray pending;
    switch (offer(d->segment, text, InstanceMailbox::newTag(), &written, &pending)) {
    case Seen::Written: break;
    case Seen::NoMailbox:
        qCWarning(lcHub) << "[MainController] the running instance's mailbox is not reachable"
                         << d->segment.errorString();
        break;
    case Seen::Unlockable:
        qCWarning(lcHub) << "[MainController] the mailbox could not be locked" << d->segment.errorString();
        break;
    default: qCWarning(lcHub) << "[MainController] the mailbox takes no message now: nothing written"; break;
    }
    return true;
}

void MainController::checkForNotifycation()
{
    InstanceMailboxSegment& segment = d->segment;
    if (!segment.isAttached() || !segment.lock())
        return;
    const char* data = segment.constData();
    const qsizetype size = segment.size();
    if (!data || size < 1 || data[0] != InstanceMailbox::kPending) {
        segment.unlock();
        return;
    }
    const QByteArray copy(data, size);
    segment.data()[0] = InstanceMailbox::kFree;
    segment.unlock();

    const QString text = InstanceMailbox::pendingMessage(copy).value_or(QString());
    emit notificationReceived(text);
    if (UrlSchemeCodecUtility::hasPattern(text))
        qCInfo(lcHub) << "Another application instance want to open something";
    emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, InstanceMailbox::raiseData(text));
}

void MainController::announceQuitting()
{
    InstanceMailboxSegment& segment = d->segment;
    if (!segment.isAttached() || !segment.lock())
        return;
    if (InstanceMailbox::markQuitting(segment.data(), segment.size()))
        qCInfo(lcHub) << "[MainController] quitting: the start that asked meanwhile is told to wait for the end";
    segment.unlock();
}

MainController::HandOver MainController::handOverToRunningInstance(const QString& text)
{
    if (!d->otherInstance)
        return HandOver::StartHere;
    InstanceMailboxSegment& segment = d->segment;
    const QByteArray tag = InstanceMailbox::newTag();
    const auto tookLock = [this] { return takeInstanceLock(0, true) == InstanceLock::Taken; };
    // Once this start has waited for an instance to end, the one it hands
    // over to has started since (it may not poll its mailbox yet).
    bool afterQuit = false;
    Seen last = Seen::Nothing;
    QByteArray lastPending;
    // The bound runs from the last change seen (an instance ended, another
    // came, a pending message was taken); the limit holds for the whole.
    QDeadlineTimer bound(kQuittingInstanceWaitMs);
    const QDeadlineTimer limit(kHandOverLimitMs);
    // Since when a process that is not this program has been seen holding
    // the lock, and the lock's holder when last looked at.
    QElapsedTimer foreignHolder;
    qint64 holderPid = 0;
    for (;;) {
        const InstanceLock lock = takeInstanceLock(0, true);
        if (lock == InstanceLock::Unusable) {
            qCWarning(lcHub).noquote() << "[MainController] the single-instance lock cannot be had:" << d->lockProblem
                                       << "- this start ends";
            return HandOver::NotStarted;
        }
        if (lock == InstanceLock::Taken) {
            qCInfo(lcHub).noquote() << (afterQuit ? QStringLiteral("[MainController] the quitting instance has ended: "
                                                                   "this start goes on as the first instance")
                                                  : QStringLiteral("[MainController] the running instance has ended: "
                                                                   "this start goes on as the first instance"));
            becomeFirstInstance();
            return HandOver::StartHere;
        }
        // A holder that is not this program and has no mailbox mapped is no
        // instance: a mailbox under the name is a killed instance's, and the
        // holder never lets go. Looked at for a moment before a start ends
        // on it: an instance just taking the lock has not written its lines
        // yet.
        const OrvProcessLock::Holder holder = OrvProcessLock(d->lockPath).holder();
        holderPid = holder.pid;
        if (holder.pid > 0 && !holder.thisProgram && !InstanceMailboxSegment::isMappedBy(holder.pid, segment.key())) {
            if (!foreignHolder.isValid())
                foreignHolder.start();
            if (foreignHolder.elapsed() >= kForeignHolderMs) {
                logForeignHolder(d->lockPath, holder);
                return HandOver::NotStarted;
            }
            QThread::msleep(kLookAgainMs);
            continue;
        }
        foreignHolder.invalidate();
        QByteArray written;
        QByteArray pending;
        Seen seen = offer(segment, text, tag, &written, &pending);
        switch (seen) {
        case Seen::Written:
            if (written.isEmpty())
                return HandOver::Delivered;
            switch (waitForTake(segment, written, afterQuit ? kQuittingInstanceWaitMs : kHandOverWaitMs, tookLock)) {
            case Take::Taken:
                qCInfo(lcHub).noquote() << (afterQuit ? QStringLiteral("[MainController] handed over to the instance "
                                                                       "that started after the quitting one")
                                                      : QStringLiteral("[MainController] handed over to the running "
                                                                       "instance"));
                return HandOver::Delivered;
            case Take::Ended:
                qCInfo(lcHub) << "[MainController] the running instance ended before it took the message: this start "
                                 "goes on";
                becomeFirstInstance();
                return HandOver::StartHere;
            case Take::NotYet:
                qCWarning(lcHub) << "[MainController] the running instance has not taken the message in"
                                 << (afterQuit ? kQuittingInstanceWaitMs : kHandOverWaitMs)
                                 << "ms: it stays in its mailbox";
                return HandOver::Delivered;
            case Take::AnsweredQuitting:
                qCInfo(lcHub) << "[MainController] the running instance answered that it is quitting: this start "
                                 "waits for it to end";
                seen = Seen::Quitting;
                break;
            case Take::Dropped:
                qCInfo(lcHub) << "[MainController] the running instance ended before it took the message: this start "
                                 "waits for the next one";
                seen = Seen::NoMailbox;
                break;
            }
            afterQuit = true;
            break;
        case Seen::Pending:
            if (last != Seen::Pending)
                qCInfo(lcHub) << "[MainController] another start's message waits for the running instance: this "
                                 "start waits its turn";
            break;
        case Seen::Quitting:
            if (last != Seen::Quitting)
                qCInfo(lcHub) << "[MainController] the running instance is quitting: this start waits for it to end";
            afterQuit = true;
            break;
        case Seen::NoMailbox:
            // The running instance holds its lock but has let go of its
            // mailbox: it is ending (or, after an end, the next has just
            // taken the lock and opens its mailbox next).
            if (last != Seen::Quitting && last != Seen::NoMailbox)
                qCInfo(lcHub) << "[MainController] the running instance is ending (no mailbox): this start waits for "
                                 "it to end";
            afterQuit = true;
            break;
        case Seen::Unlockable:
            qCWarning(lcHub) << "[MainController] the mailbox could not be locked" << segment.errorString()
                             << ": nothing handed over, this start ends";
            return HandOver::NotStarted;
        case Seen::Nothing: break;
        }
        if (seen != last || pending != lastPending)
            bound = QDeadlineTimer(kQuittingInstanceWaitMs);
        if (bound.hasExpired() || limit.hasExpired()) {
            const int waited = limit.hasExpired() ? kHandOverLimitMs : kQuittingInstanceWaitMs;
            if (seen == Seen::Pending)
                qCWarning(lcHub) << "[MainController] the running instance took no message in" << waited
                                 << "ms: this start ends";
            else if (seen == Seen::NoMailbox)
                qCWarning(lcHub).noquote()
                    << QStringLiteral("[MainController] the single-instance lock %1 is held by process %2 of this "
                                      "program, which has no mailbox and did not end in %3 ms: it does not answer, "
                                      "this start ends")
                           .arg(d->lockPath, holderPid > 0 ? QString::number(holderPid) : QStringLiteral("?"),
                                QString::number(waited));
            else
                qCWarning(lcHub) << "[MainController] the quitting instance did not end in" << waited
                                 << "ms: this start ends";
            return HandOver::NotStarted;
        }
        last = seen;
        lastPending = pending;
        QThread::msleep(kLookAgainMs);
    }
}

void MainController::becomeFirstInstance()
{
    d->otherInstance = false;
    // The old instance's mailbox is gone with it: this one opens its own.
    d->segment.detach();
    openMailbox();
}
