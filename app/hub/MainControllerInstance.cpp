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
// instance puts kQuittingMarker into the marker (answering a message still
// pending with it), writes nothing there any more, and a later start that
// finds it, before or after writing its message, waits for the instance's
// lock and starts as the first instance once it is free.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/InstanceMailbox.h"
#include "base/UrlSchemeCodecUtility.h"
#include "records/AppEventIds.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <cstring>

QByteArray MainController::notificationBytes(const QString& text, qsizetype capacity)
{
    return InstanceMailbox::encode(text, capacity);
}

bool MainController::sendNotifycation(const QString& text)
{
    if (!d->otherInstance)
        return false;
    InstanceMailboxSegment& segment = d->segment;
    if (!segment.isAttached() && !segment.attach()) {
        qCWarning(lcHub) << "[MainController] the running instance's mailbox is not reachable" << segment.errorString();
        return true;
    }
    if (!segment.lock()) {
        qCWarning(lcHub) << "[MainController] the mailbox could not be locked" << segment.errorString();
        return true;
    }
    char* data = segment.data();
    const QByteArray bytes = notificationBytes(text, segment.size());
    if (data && !bytes.isEmpty())
        memcpy(data, bytes.constData(), size_t(bytes.size()));
    segment.unlock();
    return true;
}

void MainController::checkForNotifycation()
{
    InstanceMailboxSegment& segment = d->segment;
    if (!segment.isAttached() || !segment.lock())
        return;
    const char* data = segment.constData();
    const qsizetype size = segment.size();
    if (!data || size < 1 || data[0] != '1') {
        segment.unlock();
        return;
    }
    const QByteArray copy(data, size);
    segment.data()[0] = '0';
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
    char* data = segment.data();
    if (data && segment.size() > 0) {
        if (data[0] == '1')
            qCInfo(lcHub) << "[MainController] quitting: the start that asked meanwhile is told to wait for the end";
        data[0] = kQuittingMarker;
    }
    segment.unlock();
}

MainController::HandOver MainController::handOverToRunningInstance(const QString& text)
{
    if (!d->otherInstance)
        return HandOver::StartHere;
    InstanceMailboxSegment& segment = d->segment;
    if (!segment.isAttached() && !segment.attach()) {
        // The running instance holds its lock but has let go of its mailbox:
        // it is ending.
        qCInfo(lcHub) << "[MainController] the running instance is ending (no mailbox): this start waits for it to end";
        return takeOverFromQuittingInstance();
    }
    if (!segment.lock()) {
        qCWarning(lcHub) << "[MainController] the mailbox could not be locked" << segment.errorString();
        return HandOver::Delivered;
    }
    char* data = segment.data();
    if (data && segment.size() > 0 && data[0] == kQuittingMarker) {
        segment.unlock();
        qCInfo(lcHub) << "[MainController] the running instance is quitting: this start waits for it to end";
        return takeOverFromQuittingInstance();
    }
    const QByteArray bytes = notificationBytes(text, segment.size());
    if (data && !bytes.isEmpty())
        memcpy(data, bytes.constData(), size_t(bytes.size()));
    segment.unlock();
    if (!data || bytes.isEmpty())
        return HandOver::Delivered;

    // The running instance takes the message at its next poll, or answers
    // that it is quitting; a lock that comes free means it has ended.
    const QDeadlineTimer bound(kHandOverWaitMs);
    for (;;) {
        char marker = '1';
        if (segment.lock()) {
            marker = segment.constData()[0];
            segment.unlock();
        }
        if (marker == kQuittingMarker) {
            qCInfo(lcHub) << "[MainController] the running instance answered that it is quitting: this start goes on "
                             "once its lock is free";
            return takeOverFromQuittingInstance();
        }
        if (marker != '1') {
            qCInfo(lcHub) << "[MainController] handed over to the running instance";
            return HandOver::Delivered;
        }
        if (takeInstanceLock(0, true)) {
            qCInfo(lcHub) << "[MainController] the running instance ended before it took the message: this start goes on";
            d->otherInstance = false;
            openMailbox();
            return HandOver::StartHere;
        }
        if (bound.hasExpired()) {
            qCWarning(lcHub) << "[MainController] the running instance has not taken the message in" << kHandOverWaitMs
                             << "ms";
            return HandOver::Delivered;
        }
        QThread::msleep(10);
    }
}

MainController::HandOver MainController::takeOverFromQuittingInstance()
{
    if (!takeInstanceLock(kQuittingInstanceWaitMs)) {
        qCWarning(lcHub) << "[MainController] the quitting instance did not end in" << kQuittingInstanceWaitMs
                         << "ms: this start ends";
        return HandOver::NotStarted;
    }
    qCInfo(lcHub) << "[MainController] the quitting instance has ended: this start goes on as the first instance";
    d->otherInstance = false;
    // The old instance's mailbox is gone with it: this one opens its own.
    d->segment.detach();
    openMailbox();
    return HandOver::StartHere;
}
