#include "ToolsText.h"

#include <QtCore/QChar>
#include <QtCore/QtGlobal>

#include <algorithm>

namespace ToolsText {

namespace {

QtMessageHandler g_previous = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previous)
        g_previous(type, context, printable(message));
}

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

} // namespace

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
        } else if (c < 0x80) {
            out += QLatin1String("\\x");
            appendHex(&out, c, 2);
        } else {
            out += QLatin1String("\\u");
            appendHex(&out, c, 4);
        }
        i += length;
    }
    return out;
}

void installMessageFilter()
{
    g_previous = qInstallMessageHandler(&filter);
}

} // namespace ToolsText
