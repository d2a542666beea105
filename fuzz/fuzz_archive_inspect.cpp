// The archive check: the central directory of a zip file read before any
// entry is unpacked. An archive it accepts names only entries that stay inside
// the target folder, each once, and no more of them than the limit.

#include "FuzzSupport.h"

#include "base/OrvArchive.h"

#include <QtCore/QDir>
#include <QtCore/QSet>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeScratch(QStringLiteral("archive.zip"),
                                                   QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList entries;
    QString reason;
    if (!OrvArchive::inspect(path, &entries, &reason)) {
        FuzzSupport::check(!reason.isEmpty(), "a refused archive has a reason");
        return 0;
    }
    FuzzSupport::check(entries.size() <= OrvArchive::kMaxEntries, "an accepted archive has a bounded count");
    const QString target = QStringLiteral("/target");
    QSet<QString> seen;
    for (const QString& name : std::as_const(entries)) {
        QString key = name;
        while (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        FuzzSupport::check(!seen.contains(key), "an accepted archive names each entry once");
        seen.insert(key);
        FuzzSupport::check(!name.isEmpty(), "an accepted entry has a name");
        FuzzSupport::check(!name.contains(QChar(0)) && !name.contains(QLatin1Char('\\')),
                           "an accepted entry holds no NUL and no backslash");
        const QString cleaned = QDir::cleanPath(target + QLatin1Char('/') + name);
        FuzzSupport::check(cleaned == target || cleaned.startsWith(target + QLatin1Char('/')),
                           "an accepted entry stays inside the target");
    }
    return 0;
}
