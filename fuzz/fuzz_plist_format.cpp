// The property-list settings format: any bytes are read; what was read is
// written and read again, and the second read must equal the first (types
// included), so that a settings file survives the application saving it.

#include "FuzzSupport.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QVariant>

#include <cmath>

namespace {

// Declared ahead of its definition because sameList() and sameMap() call it for their elements and
// it calls them for nested containers.
bool sameValue(const QVariant& a, const QVariant& b);

bool sameList(const QVariantList& a, const QVariantList& b)
{
    // at() needs an index within the list, so a shorter b has to be ruled out before the loop.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameValue(a.at(i), b.at(i)))
            return false;
    return true;
}

bool sameMap(const QVariantMap& a, const QVariantMap& b)
{
    // The loop tests only a's end, so with unequal sizes j could run past the end of b.
    if (a.size() != b.size())
        return false;
    // QMap iterates in key order, so equal maps line up pair by pair and need no lookups.
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j)
        if (i.key() != j.key() || !sameValue(i.value(), j.value()))
            return false;
    return true;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // QVariant's own == converts between number types, so an integer 1 read again as a real 1.0
    // would pass as equal without this test.
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::UnknownType: return true;
    case QMetaType::Double: {
        // A NaN is unequal to itself, so a pair of them is accepted explicitly.
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Numerically: the writer may drop the sign of a zero.
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    case QMetaType::QDateTime: return a.toDateTime() == b.toDateTime();
    // A string list becomes a list of string variants here, each then compared by the default
    // case.
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return sameList(a.toList(), b.toList());
    case QMetaType::QVariantMap: return sameMap(a.toMap(), b.toMap());
    default: return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    QSettings::SettingsMap first;
    QString error;
    if (!OrvPlistFormat::parse(xml, first, &error)) {
        FuzzSupport::check(!error.isEmpty(), "a refused file has a reason");
        // The map was passed in empty, so empty here means untouched.
        FuzzSupport::check(first.isEmpty(), "a refused file leaves the map as it was");
        return 0;
    }
    const QByteArray written = OrvPlistFormat::serialize(first);
    QSettings::SettingsMap second;
    FuzzSupport::check(OrvPlistFormat::parse(written, second, &error), "what was written reads again");
    if (!sameMap(first, second)) {
        // Prints the first key that is missing or differs, since the fixed text of the check below
        // cannot name it. Only the keys of the first read are walked.
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            if (!second.contains(it.key()) || !sameValue(it.value(), second.value(it.key()))) {
                QString shown;
                QDebug(&shown) << it.key() << it.value() << "read again as" << second.value(it.key());
                fprintf(stderr, "%s\n", qPrintable(shown));
                break;
            }
        }
        FuzzSupport::check(false, "the second read equals the first");
    }
    return 0;
}
