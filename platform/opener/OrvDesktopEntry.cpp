/*
 * Turns a desktop entry file into a key map and splits an Exec value into program arguments.
 * Escaping is undone in two layers: read() removes the string escapes through unescapeValue(), and
 * parseExec() then applies the quoting rules to what is left. Four backslashes inside quotes in
 * the file thus become two in the map and one in the argument. Both steps report failure by
 * returning false, and no state is shared between calls.
 */
#include "OrvDesktopEntry.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>

namespace {

// Characters that must be quoted in an Exec argument (besides space and tab,
// which separate arguments).
const QString kReserved = QStringLiteral("\"'\\><~|&;$*?#()`\n");
// Codes that parseExec() accepts and drops outside quotes. `%%` is handled separately, as it
// yields a literal percent sign.
const QString kFieldCodes = QStringLiteral("fFuUickdDnNvm");

} // namespace

QString OrvDesktopEntry::unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and stays as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // Not a string escape: kept for the Exec rules.
            out += c;
            out += next;
        }
    }
    return out;
}

bool OrvDesktopEntry::read(const QString& path, QMap<QString, QString>* keys)
{
    bool read = false;
    const QByteArray bytes = OrvRegularFile::readAll(path, &read);
    // `keys` is still untouched here; it is cleared only once the file has been read.
    if (!read)
        return false;
    bool inGroup = false;
    bool found = false;
    keys->clear();
    for (const QByteArray& text : bytes.split('\n')) {
        // Trimming also removes the carriage return of CRLF line ends.
        const QString line = QString::fromUtf8(text).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header ends the group, so keys of later groups are skipped. `found` stays
            // true once set, even if the group has no keys.
            inGroup = line == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Localised keys such as `Name[de]` are left out, and for a repeated key the first value
        // wins.
        if (key.contains(QLatin1Char('[')) || keys->contains(key))
            continue;
        // Trimming comes before unescaping, so a leading `\s` survives as a real space.
        keys->insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return found;
}

// Splits `exec`, already unescaped by read(), into `argv`. Field codes are dropped, not expanded:
// `app --file=%f %u` gives `app` and `--file=`. On failure `argv` keeps its old content and
// `error`, which may be null, gets the reason.
bool OrvDesktopEntry::parseExec(const QString& exec, QStringList* argv, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = exec.size();
    while (i < n) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        QString argument;
        bool quoted = false;
        bool onlyFieldCode = false; // the argument was a field code alone
        if (c == QLatin1Char('"')) {
            quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar q = exec.at(i);
                if (q == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                }
                // Only these four characters can be escaped inside quotes; before anything else
                // the backslash is kept as text.
                if (q == QLatin1Char('\\') && i + 1 < n
                    && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                    argument += exec.at(i + 1);
                    i += 2;
                    continue;
                }
                // Inside quotes only `%%` is special: `"%f"` stays the literal text `%f`.
                if (q == QLatin1Char('%') && i + 1 < n && exec.at(i + 1) == QLatin1Char('%')) {
                    argument += QLatin1Char('%');
                    i += 2;
                    continue;
                }
                argument += q;
                ++i;
            }
            if (!closed)
                return fail(QStringLiteral("unclosed quote"));
            // A quoted argument must end at a blank or the end of the value, so `"a"b` is refused
            // rather than joined.
            if (i < n && exec.at(i) != QLatin1Char(' ') && exec.at(i) != QLatin1Char('\t'))
                return fail(QStringLiteral("text right after a closing quote"));
        } else {
            bool sawFieldCode = false;
            while (i < n && exec.at(i) != QLatin1Char(' ') && exec.at(i) != QLatin1Char('\t')) {
                const QChar u = exec.at(i);
                if (u == QLatin1Char('%')) {
                    if (i + 1 >= n)
                        return fail(QStringLiteral("a lone % at the end"));
                    const QChar code = exec.at(i + 1);
                    if (code == QLatin1Char('%'))
                        argument += QLatin1Char('%');
                    else if (kFieldCodes.contains(code))
                        sawFieldCode = true;
                    else
                        return fail(QStringLiteral("unknown field code %") + code);
                    // Steps over the percent sign and its code together.
                    i += 2;
                    continue;
                }
                if (kReserved.contains(u))
                    return fail(QStringLiteral("reserved character %1 outside quotes").arg(u));
                argument += u;
                ++i;
            }
            onlyFieldCode = sawFieldCode && argument.isEmpty();
        }
        // An explicit `""` is kept as an empty argument, while a lone `%f` leaves none: `app ""
        // %f` gives `app` and an empty string.
        if (!onlyFieldCode && (quoted || !argument.isEmpty()))
            out.append(argument);
    }
    // The first argument is the program, so a value of field codes alone, or one starting with
    // `""`, fails here.
    if (out.isEmpty() || out.first().isEmpty())
        return fail(QStringLiteral("no program"));
    *argv = out;
    return true;
}
