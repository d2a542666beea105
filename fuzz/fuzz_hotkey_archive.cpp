// Import of a hot-key profile archive (a file the user picks): the archive is
// checked and unpacked, its profile ("export.json") read with its folder
// placeholders and its pictures ("image.list" and the files it names), and
// the profile with its actions added to the store. The input is the profile,
// then (after lines "--8<--") the picture list, the history file and the
// content of each picture; the archive is made from them, with a picture
// entry for each list line that names a plain file in the archive's picture
// folder.
//
// The import reports success or an error; afterwards nothing was written
// outside the stores' files and the picture folder, no work folder stays behind,
// and the store reads back as it was saved; a refused import leaves the store
// as it was, in memory and in its file.
//
// One profile service serves the whole run: after the import the hot-key store
// is read again from the file it was saved to; then what the input added to
// the home goes, the store files are put back as a start leaves them and the
// store is read from them for the next input.

#include "ProfileStoreSupport.h"
#include "StoresSupport.h"
#include "TestHome.h"

#include <QtCore/QDirIterator>

using namespace ProfileStoreSupport;

namespace {

// ---- a zip archive of stored (uncompressed) entries

quint32 crc32(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void le16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}
void le32(QByteArray& out, quint32 v)
{
    le16(out, quint16(v & 0xFFFF));
    le16(out, quint16(v >> 16));
}

QByteArray zip(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, content] : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(content);
        QByteArray common;
        le16(common, 20);     // version needed
        le16(common, 0x0800); // UTF-8 names
        le16(common, 0);      // stored
        le32(common, 0);      // time and date
        le32(common, crc);
        le32(common, quint32(content.size()));
        le32(common, quint32(content.size()));
        le16(common, quint16(name.size()));
        le16(common, 0); // extra
        le32(out, 0x04034b50);
        out.append(common).append(name).append(content);
        le32(directory, 0x02014b50);
        le16(directory, 0x0314); // made by Unix
        directory.append(common);
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 0); // internal attributes
        le32(directory, (name.endsWith('/') ? 0040755u : 0100644u) << 16);
        le32(directory, offset);
        directory.append(name);
    }
    const quint32 directoryAt = quint32(out.size());
    out.append(directory);
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, quint16(entries.size()));
    le16(out, quint16(entries.size()));
    le32(out, quint32(directory.size()));
    le32(out, directoryAt);
    le16(out, 0);
    return out;
}

// Every entry below `folder` (files, links and folders, folders with a
// trailing '/'), relative, sorted.
QStringList entries(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const bool folderEntry = it.fileInfo().isDir() && !it.fileInfo().isSymLink();
        out.append(it.filePath().mid(folder.size() + 1) + (folderEntry ? QStringLiteral("/") : QString()));
    }
    out.sort();
    return out;
}

QString home;
// The three stores as a start leaves them: an input's import changes only the
// hot-key store (the mixer's and DSP's first start are the mixer and DSP store
// target's).
QMap<QString, QByteArray> startedStores;
std::shared_ptr<RecordingPluginSystem> plugins;
// Every profile with its actions as a start leaves them.
QJsonArray startedSnapshot;
// Kept to the end of the process and never destroyed: at exit Qt's own
// objects may be gone before a destructor of this file would run.
KxProfileController* controller = nullptr;

// What the home holds between inputs: the stores as a start leaves them and
// the scratch archive (the same name each time).
QStringList between;

// Puts the home back as it was before the input (`after` is what the input
// left in it): what the input added goes, a store file it changed or removed
// is written again and, when the hot-key store's file was not left so, the
// store is read from it again, as a start reads it (a store read from the same
// bytes is the same store); forgets what the plug-in system recorded. Done
// after each input, so that an input leaves nothing behind in memory (what
// stays is a leak).
void putBack(const QStringList& after)
{
    OrvStoreWriter::waitForWrites(30000);
    // Folders first in the sorted list: a folder's content goes with it.
    QString removedFolder;
    for (const QString& entry : after) {
        if (between.contains(entry) || (!removedFolder.isEmpty() && entry.startsWith(removedFolder)))
            continue;
        const QString path = home + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            FuzzSupport::check(QDir(path).removeRecursively(), "a folder an input added is removed");
            removedFolder = entry;
        } else {
            FuzzSupport::check(QFile::remove(path), "a file an input added is removed");
        }
    }
    bool reload = false;
    for (auto it = startedStores.cbegin(); it != startedStores.cend(); ++it) {
        QFile file(OrvPaths::filePath(OrvPaths::Config, it.key()));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == it.value())
            continue;
        file.close();
        writeFiles({{it.key(), it.value()}});
        reload = reload || it.key() == QLatin1String("KxHotkeyProfiles.plist");
    }
    plugins->createRequests.clear();
    plugins->deleteRequests.clear();
    plugins->sentEvents.clear();
    if (reload)
        loadHotkeyStore(*controller);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    home = QDir::homePath();
    startedStores = startedStoreFiles({QStringLiteral("KxHotkeyProfiles.plist"),
                                       QStringLiteral("KxMixerProfiles.plist"), QStringLiteral("KxDspProfiles.plist")});
    plugins = std::make_shared<RecordingPluginSystem>();
    controller = start(plugins).release();
    startedSnapshot = snapshot(*controller);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const StoresSupport::EndWithInput storesEnd;
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 4);
    QList<QPair<QByteArray, QByteArray>> entries{{"export.json", parts.at(0)}, {"history", parts.at(2)}};
    if (!parts.at(1).isEmpty()) {
        entries.append({"image.list", parts.at(1)});
        entries.append({"icon/", QByteArray()});
        int pictures = 0;
        for (const QByteArray& line : parts.at(1).split('\n')) {
            // A picture the archive check takes; the list may name others.
            const QByteArray name = line.mid(6);
            if (line.startsWith("/icon/") && !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
                && !name.contains('\\') && !name.contains('\0') && ++pictures <= 8)
                entries.append({line.mid(1), parts.at(3)});
        }
    }
    const QString archive = FuzzSupport::writeScratch(QStringLiteral("fuzz.corvalenAppHotkeys"), zip(entries));
    if (between.isEmpty()) {
        OrvStoreWriter::waitForWrites(30000);
        between = ::entries(home);
    }
    QJsonObject report;
    const auto connection =
        QObject::connect(controller, &KxProfileController::finished, [&report](const QJsonObject& r) {
            if (r.value(QStringLiteral("task")).toString() == KxProfileTasks::kImportHotkeyProfile)
                report = r;
        });
    run(*controller, KxProfileTasks::kImportHotkeyProfile, {{QStringLiteral("path"), archive}});
    const bool reported = waitFor([&report] { return !report.isEmpty(); }, 20000);
    QObject::disconnect(connection);
    FuzzSupport::check(reported, "the import reports within 20 s");
    FuzzSupport::check(report.contains(QStringLiteral("success")) != report.contains(QStringLiteral("error")),
                       "the import reports success or an error");
    const QJsonArray saved = snapshot(*controller);

    // The profile service writes its stores' files; the import, its pictures.
    const QString config = OrvPaths::path(OrvPaths::Config).mid(home.size() + 1);
    const QString temp = OrvPaths::path(OrvPaths::Temp).mid(home.size() + 1) + QLatin1Char('/');
    const QStringList stores{QStringLiteral("KxHotkeyProfiles.plist"), QStringLiteral("KxMixerProfiles.plist"),
                             QStringLiteral("KxDspProfiles.plist")};
    checkFilesHoldTheNewest(stores);
    const QStringList after = ::entries(home);
    for (const QString& file : after) {
        if (between.contains(file))
            continue;
        if (file.endsWith(QLatin1Char('/'))) {
            // The work folders' parent stays (and the user's own folder it
            // is in); the work folders go.
            FuzzSupport::check(temp.startsWith(file) || file == config + QStringLiteral("/icon/"),
                               "an import leaves no folder but the picture folder");
            continue;
        }
        const bool store = file.startsWith(config + QLatin1Char('/')) && stores.contains(file.mid(config.size() + 1));
        if (!store && !file.startsWith(config + QStringLiteral("/icon/")))
            fprintf(stderr, "written: %s\n", qPrintable(file));
        FuzzSupport::check(store || file.startsWith(config + QStringLiteral("/icon/")),
                           "an import writes the stores' files and pictures only");
    }
    if (report.contains(QStringLiteral("error"))) {
        // A refused import leaves the store as it was, in memory and in its file.
        QFile file(OrvPaths::filePath(OrvPaths::Config, stores.first()));
        FuzzSupport::check(file.open(QIODevice::ReadOnly) && file.readAll() == startedStores.value(stores.first()),
                           "a refused import leaves the store's file as it was");
        if (saved != startedSnapshot)
            fprintf(stderr, "before: %s\nafter:  %s\n",
                    QJsonDocument(startedSnapshot).toJson(QJsonDocument::Compact).constData(),
                    QJsonDocument(saved).toJson(QJsonDocument::Compact).constData());
        FuzzSupport::check(saved == startedSnapshot, "a refused import leaves the store as it was");
    } else {
        // Read back from the file the import saved.
        loadHotkeyStore(*controller);
        checkReadBack(saved, snapshot(*controller));
    }
    putBack(after);
    return 0;
}
