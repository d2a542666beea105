/*
 * Builds the bytes a later start writes into the mailbox and interprets copies of the segment read
 * back from it. The writer checks found(), writes the result of encode(), and later hands those
 * same bytes to fate() to learn what became of them. The first instance takes the text with
 * pendingMessage() and turns it into event data with raiseData(). These functions take no lock;
 * markQuitting() alone writes into memory the caller passes in.
 */
#include "base/InstanceMailbox.h"

#include "base/BaseLog.h"
#include "base/UrlSchemeCodecUtility.h"

#include <QtCore/QRandomGenerator>

#include <cstring>

QByteArray InstanceMailbox::encode(const QString& message, qsizetype capacity)
{
    if (capacity < 2)
        return QByteArray();
    QByteArray text = message.toUtf8();
    // A zero inside would end the message early on the reading side.
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    const qsizetype room = capacity - 2; // the marker and the zero byte
    if (text.size() > room) {
        // With capacity 6, room is 4: "abcé" takes 5 bytes, at(4) is the second byte of "é", so
        // the cut moves back to 3 and "abc" remains.
        qsizetype cut = room;
        // Not inside a character: back off over UTF-8 continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(text.at(cut)) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(kPending);
    bytes.append(text);
    bytes.append('\0');
    return bytes;
}

QByteArray InstanceMailbox::encode(const QString& message, qsizetype capacity, const QByteArray& tag)
{
    QByteArray bytes = encode(message, capacity);
    // The tag goes in whole or not at all; without it, fate() cannot tell two equal messages
    // apart.
    if (!bytes.isEmpty() && bytes.size() + tag.size() <= capacity)
        bytes.append(tag);
    return bytes;
}

QByteArray InstanceMailbox::newTag()
{
    // Padding gives each tag the same length: 255 becomes fourteen zeros and "ff".
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

InstanceMailbox::Found InstanceMailbox::found(const QByteArray& segment)
{
    const char marker = segment.isEmpty() ? kFree : segment.at(0);
    if (marker == kPending)
        return Found::Pending;
    if (marker == kQuitting)
        return Found::Quitting;
    return Found::Free;
}

InstanceMailbox::Fate InstanceMailbox::fate(const QByteArray& segment, const QByteArray& written)
{
    if (segment.isEmpty() || written.isEmpty())
        return Fate::Taken;
    // The compare starts at byte 1 because the marker changes while the message stays. It includes
    // the zero byte and any tag, so "ab" does not match "abc"; the size test keeps memcmp inside
    // the copy.
    const bool ours = segment.size() >= written.size()
                      && std::memcmp(segment.constData() + 1, written.constData() + 1, size_t(written.size() - 1)) == 0;
    switch (segment.at(0)) {
    case kPending: return ours ? Fate::Waiting : Fate::Taken;
    case kQuitting: return ours ? Fate::AnsweredQuitting : Fate::Taken;
    case kFree:
        // A message is never empty: an empty one is a segment started afresh.
        return ours || (segment.size() > 1 && segment.at(1) != '\0') ? Fate::Taken : Fate::Cleared;
    default: return Fate::Taken;
    }
}

bool InstanceMailbox::markQuitting(char* data, qsizetype size)
{
    if (!data || size < 1)
        return false;
    const bool pending = data[0] == kPending;
    data[0] = kQuitting;
    // With byte 1 zeroed, fate() no longer finds the earlier message and reports Taken instead of
    // AnsweredQuitting.
    if (!pending && size > 1)
        data[1] = '\0';
    return pending;
}

std::optional<QString> InstanceMailbox::pendingMessage(const QByteArray& segment)
{
    if (segment.isEmpty() || segment.at(0) != kPending)
        return std::nullopt;
    const char* start = segment.constData() + 1;
    // Bounded by the bytes behind the marker, so a missing zero byte cannot lead past the copy.
    const size_t length = qstrnlen(start, size_t(segment.size() - 1));
    return QString::fromUtf8(start, qsizetype(length));
}

bool InstanceMailbox::isAcceptedLink(const QString& link)
{
    return UrlSchemeCodecUtility::getPackageIdFromUrlSchemeData(link).has_value()
           || UrlSchemeCodecUtility::getHotkeyProfileInfoFromUrlSchemeData(link).has_value()
           || UrlSchemeCodecUtility::getAudioProfileInfoFromUrlSchemeData(link).has_value();
}

QVariant InstanceMailbox::raiseData(const QString& message)
{
    if (!UrlSchemeCodecUtility::hasPattern(message))
        return QVariant(0);
    const std::optional<QString> link = UrlSchemeCodecUtility::getUrlSchemeDataFromSharedMemory(message);
    if (link && isAcceptedLink(*link))
        return QVariant(*link);
    if (link)
        qCWarning(lcBase) << "[InstanceMailbox] refused a handed-over link of" << link->size() << "characters";
    return QVariant(0);
}
