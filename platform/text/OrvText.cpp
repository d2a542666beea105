#include "OrvText.h"

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace OrvText {

namespace {

void appendHex(QString* out, char32_t c, int digits)
{
    *out += QString::number(uint(c), 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

// The code units of the code point at `i`: 2 for a surrogate pair, else 1
// (a lone surrogate counts as a code point of its own).
qsizetype codePointLength(QStringView text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

char32_t codePointAt(QStringView text, qsizetype i, qsizetype length)
{
    return length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(text.at(i).unicode());
}

// A character that changes how the rest of a line reads or where it
// breaks: the line and paragraph separators, the bidirectional formatting
// characters, and a lone surrogate.
bool changesTheLine(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069) || (c >= 0xd800 && c < 0xe000);
}

// The code point of the UTF-8 sequence at `i` and its length in bytes, or
// a length of 0 when no valid sequence starts there.
qsizetype utf8At(QByteArrayView bytes, qsizetype i, char32_t* c)
{
    const uchar lead = uchar(bytes.at(i));
    if (lead < 0x80) {
        *c = lead;
        return 1;
    }
    qsizetype length = 0;
    char32_t least = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        least = 0x80;
        *c = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        least = 0x800;
        *c = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        least = 0x10000;
        *c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const uchar next = uchar(bytes.at(i + k));
        if ((next & 0xc0) != 0x80)
            return 0;
        *c = (*c << 6) | (next & 0x3f);
    }
    if (*c < least || *c > 0x10ffff || (*c >= 0xd800 && *c < 0xe000))
        return 0;
    return length;
}

// The lone surrogate that stands for a byte that is not UTF-8.
constexpr char32_t kByteSurrogate = 0xdc00;

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    char32_t c = 0;
    for (qsizetype i = 0, length = 0; i < bytes.size(); i += length)
        if ((length = utf8At(bytes, i, &c)) == 0)
            return false;
    return true;
}

QString fromBytes(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const qsizetype length = utf8At(bytes, i, &c);
        if (length == 0) {
            out += QChar(char16_t(kByteSurrogate + uchar(bytes.at(i))));
            ++i;
            continue;
        }
        out += QStringView(QChar::fromUcs4(c));
        i += length;
    }
    return out;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
}

QString printable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = codePointLength(text, i);
        const char32_t c = codePointAt(text, i, length);
        if (c == U'\\') {
            out += QLatin1String("\\\\");
        } else if (!isControl(c) && !changesTheLine(c)) {
            out += text.mid(i, length);
        } else if (c == U'\n') {
            out += QLatin1String("\\n");
        } else if (c == U'\r') {
            out += QLatin1String("\\r");
        } else if (c == U'\t') {
            out += QLatin1String("\\t");
        } else if (c < 0x80 || (length == 1 && c >= kByteSurrogate + 0x80 && c <= kByteSurrogate + 0xff)) {
            out += QLatin1String("\\x");
            appendHex(&out, c < 0x80 ? c : c - kByteSurrogate, 2);
        } else {
            out += QLatin1String("\\u");
            appendHex(&out, c, 4);
        }
        i += length;
    }
    return out;
}

QString folderVariableError(const char* variable)
{
    const QByteArray value = qgetenv(variable);
    if (isUtf8(value))
        return QString();
    return QStringLiteral("%1 names the folder %2, whose name is not UTF-8 text: nothing is written or removed "
                          "there")
        .arg(QLatin1String(variable), fromBytes(value));
}

QString programFolderError()
{
    // The program's path does not change while it runs.
    static const QString error = [] {
        char path[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
        if (length <= 0 || length == ssize_t(sizeof path))
            return QString();
        const QByteArrayView bytes(path, length);
        if (isUtf8(bytes))
            return QString();
        return QStringLiteral("the program runs from %1, whose name is not UTF-8 text: nothing is read or started "
                              "from there")
            .arg(fromBytes(bytes));
    }();
    return error;
}

} // namespace OrvText
