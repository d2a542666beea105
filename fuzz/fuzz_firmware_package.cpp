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

#include <algorithm>

namespace {

const QByteArray kEarlier("the package unpacked before");

// One entry below a folder: its path relative to the folder and its kind, told
// from the entry itself (a name may hold any character, "@" or "/" at its end
// included, so a name alone cannot mark a kind).
struct Entry {
    enum Kind { File, Folder, Link, Other };
    QString path;
    Kind kind = Other;
    bool operator==(const Entry&) const = default;
    bool operator<(const Entry& other) const { return path < other.path; }
};

// Every entry below `folder`, sorted by path; links are not followed.
QList<Entry> listing(const QString& folder)
{
    QList<Entry> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const Entry::Kind kind = info.isSymLink() ? Entry::Link
                                 : info.isDir()   ? Entry::Folder
                                 : info.isFile()  ? Entry::File
                                                  : Entry::Other;
        out.append({it.filePath().mid(folder.size()), kind});
    }
    std::sort(out.begin(), out.end());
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
    const QList<Entry> before = listing(temp);

    FolderCompressor compressor;
    const bool unpacked = compressor.decompressFolder(package, destination);

    if (!unpacked) {
        FuzzSupport::check(listing(temp) == before, "a refused package changes nothing");
        QFile earlier(destination + QStringLiteral("/earlier.bin"));
        FuzzSupport::check(earlier.open(QIODevice::ReadOnly) && earlier.readAll() == kEarlier,
                           "a refused package keeps the earlier content");
        return 0;
    }
    for (const Entry& entry : listing(temp)) {
        FuzzSupport::check(entry.kind != Entry::Link, "an unpacked package holds no link");
        FuzzSupport::check(entry.kind == Entry::File || entry.kind == Entry::Folder,
                           "an unpacked package holds only files and folders");
        const QString& path = entry.path;
        FuzzSupport::check(path == QStringLiteral("/ZD77_FW.pkg") || path == QStringLiteral("/ZD77_FW")
                               || path.startsWith(QStringLiteral("/ZD77_FW/")),
                           "an unpacked package writes only into its folder and leaves no work folder");
    }
    return 0;
}
