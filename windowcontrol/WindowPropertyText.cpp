#include "WindowPropertyText.h"

#include <cstring>

namespace WindowPropertyText {

QString decodeText(const QByteArray& bytes, bool utf8)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray value = nul < 0 ? bytes : bytes.left(nul);
    return utf8 ? QString::fromUtf8(value) : QString::fromLatin1(value);
}

QString decodeClass(const QByteArray& bytes)
{
    const qsizetype first = bytes.indexOf('\0');
    if (first < 0)
        return QString();
    return decodeText(bytes.mid(first + 1), false);
}

std::int32_t decodePid(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return -1;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData(), 4);
    if (value == 0 || value > 0x7fffffffu)
        return -1;
    return std::int32_t(value);
}

} // namespace WindowPropertyText
