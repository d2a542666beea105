// The firmware package: the folder archive the application unpacks before it
// hands the part images to the core library. An archive is unpacked into a
// folder of the working folders that already holds a file: a refused archive
// leaves that folder as it was, an accepted one replaces it with regular files
// inside it, and no work folder stays behind either way.

#include "FuzzSupport.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "device/FolderCompressor.h"

#include <QtCore/QDirIterator>

namespace {

const QByteArray kEarlier("the package unpacked before");

// Every entry below `folder` (relative paths, sorted), with "@" after links.
QStringList listing(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.append(it.filePath().mid(folder.size()) + (it.fileInfo().isSymLink() ? QStringLiteral("@") : QString()));
    }
    out.sort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString temp = OrvPaths::ensure(OrvPaths::Temp);
    QDir(temp).removeRecursively();
    OrvPaths::ensure(OrvPaths::Temp);
    const QString package = temp + QStringLiteral("/ZD77_FW.pkg");
    const QString destination = temp + QStringLiteral("/ZD77_FW");
    {
        QFile file(package);
        FuzzSupport::check(file.open(QIODevice::WriteOnly)
                               && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                           "the package is written");
        QDir().mkpath(destination);
        QFile earlier(destination + QStringLiteral("/earlier.bin"));
        FuzzSupport::check(earlier.open(QIODevice::WriteOnly) && earlier.write(kEarlier) == kEarlier.size(),
                           "the earlier content is written");
    }
    const QStringList before = listing(temp);

    FolderCompressor compressor;
    const bool unpacked = compressor.decompressFolder(package, destination);

    if (!unpacked) {
        FuzzSupport::check(listing(temp) == before, "a refused package changes nothing");
        QFile earlier(destination + QStringLiteral("/earlier.bin"));
        FuzzSupport::check(earlier.open(QIODevice::ReadOnly) && earlier.readAll() == kEarlier,
                           "a refused package keeps the earlier content");
        return 0;
    }
    for (const QString& entry : listing(temp)) {
        FuzzSupport::check(!entry.endsWith(QLatin1Char('@')), "an unpacked package holds no link");
        FuzzSupport::check(entry == QStringLiteral("/ZD77_FW.pkg") || entry == QStringLiteral("/ZD77_FW")
                               || entry.startsWith(QStringLiteral("/ZD77_FW/")),
                           "an unpacked package writes only into its folder and leaves no work folder");
    }
    return 0;
}
