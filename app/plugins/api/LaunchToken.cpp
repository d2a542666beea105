/*
 * Makes random tokens of 64 hex digits (8 words of 4 bytes) and compares them without stopping at
 * the first difference.
 */
#include "plugins/api/LaunchToken.h"

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>

#include <array>

namespace LaunchToken {

QString make()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), int(words.size() * sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

bool matches(const QString& issued, const QString& presented)
{
    // An empty issued token matches nothing, even empty text; equal sizes keep both indexes in
    // range below.
    if (issued.isEmpty() || issued.size() != presented.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < issued.size(); ++i)
        difference |= char16_t(issued.at(i).unicode() ^ presented.at(i).unicode());
    return difference == 0;
}

} // namespace LaunchToken
