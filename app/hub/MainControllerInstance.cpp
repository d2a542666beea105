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

#include "base/UrlSchemeCodecUtility.h"
#include "records/AppEventIds.h"

#include <cstring>

namespace {

// A link that one of the three install forms accepts with a safe id.
bool isAcceptedLink(const QString& link)
{
    return UrlSchemeCodecUtility::getPackageIdFromUrlSchemeData(link).has_value()
           || UrlSchemeCodecUtility::getHotkeyProfileInfoFromUrlSchemeData(link).has_value()
           || UrlSchemeCodecUtility::getAudioProfileInfoFromUrlSchemeData(link).has_value();
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QByteArray MainController::notificationBytes(const QString& text, qsizetype capacity)
{
    if (capacity < 2)
        return QByteArray();
    QByteArray message = text.toUtf8();
    // No zero byte inside: it would end the message early.
    const qsizetype zero = message.indexOf('\0');
    if (zero >= 0)
        message.truncate(zero);
    const qsizetype room = capacity - 2; // the marker and the zero byte
    if (message.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && isContinuationByte(message.at(cut)))
            --cut;
        message.truncate(cut);
    }
    QByteArray bytes;
    bytes.reserve(message.size() + 2);
    bytes.append('1');
    bytes.append(message);
    bytes.append('\0');
    return bytes;
}

bool MainController::sendNotifycation(const QString& text)
{
    if (!d->otherInstance)
        return false;
    QSharedMemory& segment = d->segment;
    if (!segment.isAttached() && !segment.attach(QSharedMemory::ReadWrite)) {
        qCWarning(lcHub) << "[MainController] the running instance's mailbox is not reachable" << segment.errorString();
        return true;
    }
    if (!segment.lock()) {
        qCWarning(lcHub) << "[MainController] the mailbox could not be locked" << segment.errorString();
        return true;
    }
    char* data = static_cast<char*>(segment.data());
    const QByteArray bytes = notificationBytes(text, segment.size());
    if (data && !bytes.isEmpty())
        memcpy(data, bytes.constData(), size_t(bytes.size()));
    segment.unlock();
    return true;
}

void MainController::checkForNotifycation()
{
    QSharedMemory& segment = d->segment;
    if (!segment.isAttached() || !segment.lock())
        return;
    const char* data = static_cast<const char*>(segment.constData());
    const qsizetype size = segment.size();
    if (!data || size < 1 || data[0] != '1') {
        segment.unlock();
        return;
    }
    // Only up to the message's zero byte: bytes behind it are what an older,
    // longer message left there. A segment without one is read to its end.
    const QByteArray copy(data + 1, qsizetype(qstrnlen(data + 1, size_t(size - 1))));
    static_cast<char*>(segment.data())[0] = '0';
    segment.unlock();

    const QString text = QString::fromUtf8(copy);
    emit notificationReceived(text);
    if (!UrlSchemeCodecUtility::hasPattern(text)) {
        emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, 0);
        return;
    }
    qCInfo(lcHub) << "Another application instance want to open something";
    const std::optional<QString> link = UrlSchemeCodecUtility::getUrlSchemeDataFromSharedMemory(text);
    if (link && isAcceptedLink(*link)) {
        emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, *link);
        return;
    }
    if (link)
        qCWarning(lcHub) << "[MainController] refused a handed-over link of" << link->size() << "characters";
    emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, 0);
}
