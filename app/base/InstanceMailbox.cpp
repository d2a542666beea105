#include "base/InstanceMailbox.h"

#include "base/BaseLog.h"
#include "base/UrlSchemeCodecUtility.h"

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
        qsizetype cut = room;
        // Not inside a character: back off over UTF-8 continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(text.at(cut)) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    bytes.append('1');
    bytes.append(text);
    bytes.append('\0');
    return bytes;
}

std::optional<QString> InstanceMailbox::pendingMessage(const QByteArray& segment)
{
    if (segment.isEmpty() || segment.at(0) != '1')
        return std::nullopt;
    const char* start = segment.constData() + 1;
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
