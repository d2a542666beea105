// The link hand-over between instances. A later instance writes one message
// into the mailbox segment: "1", the message in UTF-8 and one zero byte. The
// first instance polls the segment every 500 ms, takes a pending message and
// resets the marker under one lock, and turns it into event 103: with the link
// when the message carries one the link codec accepts, else with 0 (the main
// window only comes to the front). Any local process can write the segment,
// so its text is untrusted: it is read only up to its zero byte, and a link
// that names no safe package or profile id is dropped.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/InstanceMailbox.h"
#include "base/UrlSchemeCodecUtility.h"
#include "records/AppEventIds.h"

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
