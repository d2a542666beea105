/*
 * Converts between a QSettings map and an XML property list, and keeps a file it cannot parse from
 * being overwritten. QSettings calls readPlist and writePlist through the registered format; these
 * rely on parse and serialize, which also work on plain bytes. Reader walks the XML recursively
 * and stops at the first error, while writeValue is its counterpart for output, so a change to the
 * form of one type has to be made in both. A failed read tries to move the file aside; a write
 * first parses what is on disk and gives up if that fails.
 */
#include "settings/OrvPlistFormat.h"
#include "settings/SettingsLog.h"

#include "OrvRegularFile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char16_t kMiddot = 0x00B7;

// Qt key <-> plist key: '/' -> '.', '.' -> U+00B7, U+00B7 -> '/' (and back).
QString rotateKey(const QString& key, bool toPlist)
{
    // The three characters rotate instead of two being swapped, so no two keys can collide:
    // "a/b.c" is written as "a.b·c" and turns back into "a/b.c". serialize relies on this when it
    // sorts the keys.
    QString out = key;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if (toPlist) {
            if (c == u'/') ch = QChar(u'.');
            else if (c == u'.') ch = QChar(kMiddot);
            else if (c == kMiddot) ch = QChar(u'/');
        } else {
            if (c == u'.') ch = QChar(u'/');
            else if (c == kMiddot) ch = QChar(u'.');
            else if (c == u'/') ch = QChar(kMiddot);
        }
    }
    return out;
}

QString encodeString(const QString& s)
{
    // Doubling the sign keeps ordinary text from being taken for a marker: the text "@Invalid()"
    // is stored as "@@Invalid()", and decodeString cuts it back to the same text.
    return s.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + s : s;
}

QVariant decodeString(const QString& s)
{
    if (!s.startsWith(QLatin1Char('@')))
        return s;
    if (s.startsWith(QLatin1String("@@")))
        return s.mid(1);
    if (s == QLatin1String("@Invalid()"))
        return QVariant();
    // 11 is the length of "@ByteArray(" and 12 adds the closing bracket: "@ByteArray(abc)" has 15
    // characters, so 3 are taken from position 11, giving the bytes "abc".
    if (s.startsWith(QLatin1String("@ByteArray(")) && s.endsWith(QLatin1Char(')')))
        return s.mid(11, s.size() - 12).toLatin1();
    // encodeString never produces a single "@" in front of other text, but a file written
    // elsewhere can hold one. It is kept as it is, and the next save doubles the sign.
    return s;
}

// A <date> holds a UTC time with a four-digit year.
bool writableDate(const QDateTime& dt)
{
    // The year is taken in UTC because it can differ from the local one: 00:30 on 1 January of
    // year 1, in a zone one hour ahead of UTC, falls in the year before and is refused.
    const int year = dt.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

// Writes one value as the element for its type and calls itself for the items of arrays and
// dictionaries. The choice follows the stored metatype, not what the variant could convert to, so
// the number 1 and the text "1" stay different elements.
void writeValue(QXmlStreamWriter& w, const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        // Even an invalid variant needs an element, because readDict demands a value after every
        // key.
        w.writeTextElement(QStringLiteral("string"), QStringLiteral("@Invalid()"));
        return;
    case QMetaType::Bool:
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        QString text;
        if (std::isnan(d)) text = QStringLiteral("nan");
        else if (std::isinf(d)) text = d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        else {
            // This gives the shortest text that reads back as the same double. A whole number such
            // as 3 comes out as "3" and gets ".0" added; "1e+20" is left alone.
            text = QString::number(d, 'g', QLocale::FloatingPointShortest);
            if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
                text += QStringLiteral(".0");
        }
        w.writeTextElement(QStringLiteral("real"), text);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid() || !writableDate(dt)) {
            // An invalid date becomes an empty string silently; the warning is for a valid date
            // whose year cannot be written.
            if (dt.isValid())
                qWarning() << "[OrvPlistFormat][writeValue] date" << dt << "has no property-list form; written as an empty string";
            w.writeTextElement(QStringLiteral("string"), QString());
            return;
        }
        // Fractions of a second are dropped, and the zone is folded into UTC: 12:00:00 at UTC+2 is
        // written as 10:00:00Z.
        w.writeTextElement(QStringLiteral("date"),
                           dt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
        return;
    }
    case QMetaType::QByteArray:
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // toList also turns a QStringList into a list of string variants, so both types share one
        // path.
        const QVariantList list = v.toList();
        if (list.isEmpty()) {
            w.writeEmptyElement(QStringLiteral("array"));
            return;
        }
        w.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : list)
            writeValue(w, item);
        w.writeEndElement();
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash becomes a sorted map first, which keeps the order of the keys the same from save
        // to save. Nested keys are written unchanged; serialize rotates the separators of
        // top-level keys alone.
        const QVariantMap map = v.toMap();
        if (map.isEmpty()) {
            w.writeEmptyElement(QStringLiteral("dict"));
            return;
        }
        w.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            w.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        return;
    }
    case QMetaType::QString:
    // A type without a case of its own goes out as the text it converts to. The warning appears
    // only when Qt knows no conversion to a string.
    default:
        if (v.metaType().id() != QMetaType::QString && !v.canConvert<QString>())
            qCWarning(lcSettings) << "[OrvPlistFormat][writeValue] value of type" << v.metaType().name()
                       << "has no property-list form; written as an empty string";
    {
        const QString text = v.toString();
        // XML 1.0 cannot carry most control characters; such a text goes out
        // as its UTF-8 bytes in a <data> element (as the macOS layer does for
        // a text holding a NUL) and reads back as bytes.
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) {
                w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(encodeString(text).toUtf8().toBase64()));
                return;
            }
        }
        w.writeTextElement(QStringLiteral("string"), encodeString(text));
        return;
    }
    }
}

// Pull parser for a single document, with readDocument as its entry point. A method that fails
// returns false, and its callers pass that up without reading further, so `error` keeps the
// original cause. An instance cannot be used twice, since the stream is consumed.
class Reader
{
public:
    explicit Reader(const QByteArray& data) : r(data) {}

    // Returns false so that callers can record the reason and leave in one statement. The first
    // message wins, so a later failure cannot hide the cause.
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    // A text the writer can put back as it is: an unpaired surrogate (which a
    // document in an encoding such as UTF-7 can spell) would be written as
    // U+FFFD, and the file would then read back otherwise.
    static bool validText(const QString& text) { return QStringView(text).isValidUtf16(); }

    // Positioned on a start element; reads it fully.
    bool readValue(QVariant& out, int depth)
    {
        // Each nested array or dictionary adds one to the depth. The limit bounds the recursion,
        // so a file nested too deeply ends in an error message instead of using up the stack.
        if (depth > 256)
            return fail(QStringLiteral("nesting too deep"));
        const QStringView name = r.name();
        if (name == u"string") {
            // By default readElementText raises an error on a child element. On success it leaves
            // the stream at the end tag, which is where the loops in readDict and in the array
            // branch expect it.
            const QString text = r.readElementText();
            if (r.hasError()) return fail(r.errorString());
            if (!validText(text)) return fail(QStringLiteral("a string that is not valid Unicode"));
            out = decodeString(text);
            return true;
        }
        if (name == u"integer") {
            const QString text = r.readElementText().trimmed();
            if (r.hasError()) return fail(r.errorString());
            bool ok = false;
            // Signed is tried first and the smallest fitting type is chosen: 5 becomes an int,
            // 3000000000 a qlonglong, and 10000000000000000000, above the signed 64-bit maximum,
            // falls through to qulonglong.
            const qlonglong n = text.toLongLong(&ok, 10);
            if (ok) {
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                    out = int(n);
                else
                    out = n;
                return true;
            }
            // With a minus sign `ok` is still false from the signed attempt, so a negative number
            // below the 64-bit minimum is refused here instead of becoming 0.
            const qulonglong u = text.startsWith(QLatin1Char('-')) ? 0 : text.toULongLong(&ok, 10);
            if (!ok) return fail(QStringLiteral("bad integer: ") + text);
            out = u;
            return true;
        }
        if (name == u"real") {
            const QString text = r.readElementText().trimmed();
            if (r.hasError()) return fail(r.errorString());
            // writeValue itself spells these "nan", "inf" and "-inf"; the longer words and other
            // letter cases are accepted from other writers.
            const QString lower = text.toLower();
            if (lower == u"nan") { out = std::numeric_limits<double>::quiet_NaN(); return true; }
            if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity") {
                out = std::numeric_limits<double>::infinity(); return true;
            }
            if (lower == u"-inf" || lower == u"-infinity") {
                out = -std::numeric_limits<double>::infinity(); return true;
            }
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (!ok) return fail(QStringLiteral("bad real: ") + text);
            out = d;
            return true;
        }
        if (name == u"true" || name == u"false") {
            const bool value = name == u"true";
            // An empty element still has to be read to its end tag, or the caller would look for
            // the next element from inside this one.
            const QString text = r.readElementText();
            if (r.hasError()) return fail(r.errorString());
            if (!text.trimmed().isEmpty()) return fail(QStringLiteral("text inside a boolean"));
            out = value;
            return true;
        }
        if (name == u"date") {
            const QString text = r.readElementText().trimmed();
            if (r.hasError()) return fail(r.errorString());
            QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            if (!dt.isValid()) return fail(QStringLiteral("bad date: ") + text);
            // setTimeZone keeps the clock reading and changes only the zone, so a text saying
            // 10:00:00 without a zone means 10:00:00 UTC, not 10:00:00 local time converted.
            if (dt.timeSpec() == Qt::LocalTime) // no zone given: property-list dates are UTC
                dt.setTimeZone(QTimeZone::utc());
            // Dates are written in whole seconds of UTC with a four-digit year;
            // a value that form cannot hold would not read back after a save.
            QDateTime utc = dt.toUTC();
            if (!writableDate(utc)) return fail(QStringLiteral("date outside the years 1 to 9999: ") + text);
            utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
            // Callers get local time. The instant is the same, and writeValue converts it back to
            // UTC.
            out = utc.toLocalTime();
            return true;
        }
        if (name == u"data") {
            const QString text = r.readElementText();
            if (r.hasError()) return fail(r.errorString());
            QByteArray compact;
            // Base64 in a property list may be wrapped and indented, and the strict decoding below
            // would stop at the first white space.
            for (QChar c : text)
                if (!c.isSpace()) compact.append(char(c.unicode() & 0xff));
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return fail(QStringLiteral("bad data element"));
            out = *decoded;
            return true;
        }
        if (name == u"array") {
            QVariantList list;
            bool allStrings = true;
            while (r.readNextStartElement()) {
                QVariant item;
                if (!readValue(item, depth + 1)) return false;
                // The decoded item is tested, not the element name: a <string> holding
                // "@Invalid()" or "@ByteArray(...)" does not decode to a string, and one such item
                // keeps the array a QVariantList.
                if (item.metaType().id() != QMetaType::QString) allStrings = false;
                list.append(item);
            }
            // The loop ends both at the closing tag and on a stream error. Without this check a
            // file cut off in the middle of an array would pass as a shorter one.
            if (r.hasError()) return fail(r.errorString());
            // An empty array says nothing about its element type, so an empty QStringList reads
            // back as an empty QVariantList.
            if (allStrings && !list.isEmpty())
                out = QVariant(list).toStringList();
            else
                out = list;
            return true;
        }
        if (name == u"dict") {
            QVariantMap map;
            if (!readDict(map, depth, false)) return false;
            out = map;
            return true;
        }
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    // Positioned on <dict>; reads key/value pairs.
    bool readDict(QVariantMap& map, int depth, bool topLevel)
    {
        while (r.readNextStartElement()) {
            if (r.name() != u"key")
                return fail(QStringLiteral("dictionary entry without a key"));
            QString key = r.readElementText();
            if (r.hasError()) return fail(r.errorString());
            if (!validText(key)) return fail(QStringLiteral("a key that is not valid Unicode"));
            if (!r.readNextStartElement())
                return fail(QStringLiteral("key without a value: ") + key);
            QVariant value;
            if (!readValue(value, depth + 1)) return false;
            // Only top-level keys carry the rotated separators. When a key occurs twice, the later
            // value replaces the earlier one.
            map.insert(topLevel ? rotateKey(key, false) : key, value);
        }
        if (r.hasError()) return fail(r.errorString());
        return true;
    }

    // Reads the whole document and touches `out` only after everything has parsed, so a failure
    // leaves it unchanged. If `out` already holds entries they are kept, except where the document
    // has the same key.
    bool readDocument(QSettings::SettingsMap& out)
    {
        if (!r.readNextStartElement() || r.name() != u"plist")
            return fail(r.hasError() ? r.errorString() : QStringLiteral("no <plist> root"));
        if (!r.readNextStartElement()) {
            // <plist/> without content: an empty settings file.
            if (r.hasError()) return fail(r.errorString());
            return finish();
        }
        if (r.name() != u"dict")
            return fail(QStringLiteral("the top level is not a dictionary"));
        QVariantMap map;
        if (!readDict(map, 0, true)) return false;
        // The stream stands on the closing tag of the dictionary. In a valid document this call
        // moves on to </plist> and returns false; true means that a second value follows.
        if (r.readNextStartElement())
            return fail(QStringLiteral("more than one top-level value"));
        if (!finish()) return false;
        // The map read is the result when there is nothing to merge it into.
        if (out.isEmpty()) {
            out = std::move(map);
            return true;
        }
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(it.key(), it.value());
        return true;
    }

    bool finish()
    {
        // Reading on to the end of the input brings out errors behind the last value, such as a
        // missing </plist>, which would otherwise go unnoticed.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement())
                return fail(QStringLiteral("content after </plist>"));
        }
        if (r.hasError()) return fail(r.errorString());
        return true;
    }

    QXmlStreamReader r;
    QString error;
};

// Moves an unreadable file aside under a name of its own. A name taken
// between choosing and moving (rename never replaces) means the next one.
bool moveFileAside(const QString& name, QString* aside)
{
    // Another round is worth it only if the chosen name has been taken in the meantime, and three
    // rounds bound the loop. On failure `aside` still holds the last name tried, so only the
    // result says whether the file moved.
    for (int attempt = 0; attempt < 3; ++attempt) {
        *aside = OrvPlistFormat::quarantinedName(name);
        if (QFile::rename(name, *aside))
            return true;
        if (!QFileInfo::exists(*aside) && !QFileInfo(*aside).isSymLink())
            return false; // the folder refuses: trying other names changes nothing
    }
    return false;
}

bool readPlist(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray data = device.readAll();
    QString error;
    if (OrvPlistFormat::parse(data, map, &error))
        return true;
    map.clear();
    // Keep the unreadable file: move it aside so that nothing written through
    // this settings object can replace it. When it cannot be moved, the
    // writer below refuses to write over it.
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        const QString name = file->fileName();
        QString aside;
        const bool moved = moveFileAside(name, &aside);
        qCCritical(lcSettings).noquote() << "[OrvPlistFormat][read] unreadable settings file" << name << ":" << error
                              << (moved ? QStringLiteral("; kept as ") + aside
                                        : QStringLiteral("; could not be moved aside, it is not written"));
    } else {
        qCCritical(lcSettings).noquote() << "[OrvPlistFormat][read] unreadable settings data:" << error;
    }
    return false;
}

bool writePlist(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Never over a file that is there and unreadable (one that could not be
    // moved aside when it was read): it is the user's data.
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        bool read = false;
        // The file is read by its name, not through `device`, which is open for writing.
        const QByteArray existing = OrvRegularFile::readAll(file->fileName(), &read);
        // Zero bytes would fail in parse, but they hold nothing worth keeping, so an empty file
        // may be replaced.
        if (read && !existing.isEmpty()) {
            // The parsed content is thrown away; only whether parsing succeeds matters.
            QSettings::SettingsMap current;
            QString error;
            if (!OrvPlistFormat::parse(existing, current, &error)) {
                qCCritical(lcSettings).noquote() << "[OrvPlistFormat][write] refused to write over the unreadable settings file"
                                      << file->fileName();
                return false;
            }
        }
    }
    const QByteArray data = OrvPlistFormat::serialize(map);
    // A partial write counts as a failure, as does the -1 that write returns on an error.
    return device.write(data) == data.size();
}

} // namespace

QSettings::Format OrvPlistFormat::format()
{
    // A local static is initialized once, even when several threads arrive together. Each further
    // registration would use up another of the few custom formats QSettings offers and return a
    // different Format value.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("plist"), readPlist, writePlist, Qt::CaseSensitive);
    return registered;
}

QString OrvPlistFormat::settingsPath(const QString& path)
{
    const QString checked = OrvRegularFile::pathForSettings(path);
    if (checked.isEmpty())
        qCCritical(lcSettings).noquote() << "[OrvPlistFormat] not a settings file, neither read nor written:" << path;
    return checked;
}

bool OrvPlistFormat::moveAside(const QString& name, QString* aside)
{
    return moveFileAside(name, aside);
}

QString OrvPlistFormat::quarantinedName(const QString& fileName, const QDateTime& at)
{
    const QString stamped = fileName + QStringLiteral(".unreadable-")
                            + (at.isValid() ? at : QDateTime::currentDateTime()).toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QString name = stamped;
    // exists follows symbolic links and says false for a dangling one, so the link itself is
    // tested as well; its name is taken too.
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stamped + QLatin1Char('-') + QString::number(n);
    return name;
}

bool OrvPlistFormat::parse(const QByteArray& xml, QSettings::SettingsMap& out, QString* error)
{
    // Binary property lists begin with these bytes. Catching them here gives a clearer message
    // than the XML error they would cause.
    if (xml.startsWith("bplist")) {
        if (error) *error = QStringLiteral("binary property lists are not read");
        return false;
    }
    Reader reader(xml);
    QSettings::SettingsMap map;
    if (!reader.readDocument(map)) {
        if (error) *error = reader.error;
        return false;
    }
    // The old content of `out` is replaced, not merged, and only after the whole document was
    // accepted.
    out = map;
    return true;
}

QByteArray OrvPlistFormat::serialize(const QSettings::SettingsMap& map)
{
    // Written as text and encoded once at the end: a writer on bytes encodes
    // every piece it writes into a buffer of its own. The declaration is the
    // one a writer on bytes starts with (one on text names no encoding).
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // one tab per level
    w.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("dict"));
    // Keys in plist order (after the separator rotation) so the file is stable.
    // The rotation maps distinct keys to distinct keys, so sorting the pairs
    // gives the order a map of the rotated keys would have, without a node
    // per key.
    QList<std::pair<QString, const QVariant*>> rotated;
    // The pairs hold pointers into `map`, which stays unchanged for the whole call, so the values
    // need not be copied.
    rotated.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        rotated.emplace_back(rotateKey(it.key(), true), &it.value());
    // Sorting again is needed because the rotation changes the order: "a.b" comes before "a/b" in
    // `map`, but they are written as "a·b" and "a.b", which sort the other way round.
    std::sort(rotated.begin(), rotated.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : rotated) {
        w.writeTextElement(QStringLiteral("key"), key);
        writeValue(w, *value);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out.toUtf8();
}
