#include "settings/OrvStoreFiles.h"

#include "settings/OrvPlistFormat.h"
#include "settings/SettingsLog.h"

#include "OrvRegularFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <sys/stat.h>

namespace OrvStoreFiles {

namespace {

// What stood at a store's name when it was last read or written here.
struct Identity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    static Identity of(const QString& path)
    {
        Identity id;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return id;
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.size = st.st_size;
        id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        return id;
    }

    bool operator==(const Identity& o) const
    {
        return exists == o.exists
               && (!exists
                   || (device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs));
    }
};

struct Store
{
    Content content;
    Identity identity;
    // Changes made here, and the newest of them the writer has finished with.
    quint64 generation = 0;
    quint64 written = 0;
};

// Never destroyed: the writer's last jobs may run while the process ends.
QMutex& storesMutex()
{
    static auto* const mutex = new QMutex;
    return *mutex;
}

// Guarded by storesMutex(); never destroyed either.
QHash<QString, Store>& stores()
{
    static auto* const all = new QHash<QString, Store>;
    return *all;
}

// Reads the store's file into `store` (the caller holds the lock).
void load(const QString& path, Store& store)
{
    store.content = Content();
    store.identity = Identity::of(path);
    if (path.isEmpty() || OrvPlistFormat::settingsPath(path).isEmpty()) {
        store.content.state = State::Refused;
        return;
    }
    bool read = false;
    OrvRegularFile::Refusal refusal = OrvRegularFile::Refusal::None;
    const QByteArray bytes = OrvRegularFile::readAll(path, &read, OrvRegularFile::kMaxBytes, &refusal);
    if (!read) {
        if (refusal == OrvRegularFile::Refusal::Missing) {
            store.content.state = State::Missing;
        } else {
            store.content.state = State::Refused;
            qCCritical(lcSettings).noquote() << "[OrvStoreFiles][read] not read, and not written in this run:" << path
                                             << OrvRegularFile::toString(refusal);
        }
        return;
    }
    QString error;
    if (bytes.isEmpty() || OrvPlistFormat::parse(bytes, store.content.map, &error)) {
        store.content.state = State::Read;
        return;
    }
    store.content.map.clear();
    // The unreadable file is the user's data: it goes aside, never under a
    // write of ours.
    QString aside;
    const bool moved = OrvPlistFormat::moveAside(path, &aside);
    qCCritical(lcSettings).noquote() << "[OrvPlistFormat][read] unreadable settings file" << path << ":" << error
                                     << (moved ? QStringLiteral("; kept as ") + aside
                                               : QStringLiteral("; could not be moved aside, it is not written"));
    store.content.state = moved ? State::Unparsed : State::Refused;
    store.identity = Identity::of(path);
}

// The store of `path`, read when first asked for and again after another
// program changed its file (the caller holds the lock).
Store& current(const QString& path)
{
    QHash<QString, Store>& all = stores();
    auto it = all.find(path);
    if (it == all.end()) {
        it = all.insert(path, Store());
        load(path, it.value());
        return it.value();
    }
    Store& store = it.value();
    if (store.content.state != State::Refused && store.written == store.generation
        && !(Identity::of(path) == store.identity))
        load(path, store);
    return store;
}

// The job that writes the content of generation `generation`.
OrvStoreWriter::Job writeJob(const QString& path, QSettings::SettingsMap map, quint64 generation)
{
    return [path, map = std::move(map), generation] {
        const QByteArray bytes = OrvPlistFormat::serialize(map);
        bool ok = true;
        QString error;
        // Never over a file that became unreadable since it was read (another
        // program wrote it): it is the user's data.
        bool read = false;
        const QByteArray existing = OrvRegularFile::readAll(path, &read);
        QSettings::SettingsMap parsed;
        if (read && !existing.isEmpty() && existing != bytes && !OrvPlistFormat::parse(existing, parsed)) {
            qCCritical(lcSettings).noquote() << "[OrvPlistFormat][write] refused to write over the unreadable settings file"
                                             << path;
            ok = false;
        } else {
            ok = OrvStoreWriter::writeWhole(path, bytes, &error, true);
            if (!ok)
                qCWarning(lcSettings).noquote() << "[OrvStoreFiles][write]" << path << ":" << error;
        }
        const QMutexLocker lock(&storesMutex());
        Store& store = stores()[path];
        store.written = qMax(store.written, generation);
        if (store.written == store.generation) {
            store.identity = Identity::of(path);
            if (ok)
                store.content.state = State::Read;
        }
        return ok;
    };
}

} // namespace

Content read(const QString& given)
{
    const QString path = OrvStoreWriter::keyOf(given);
    const QMutexLocker lock(&storesMutex());
    return current(path).content;
}

bool replace(const QString& path, QSettings::SettingsMap map, OrvStoreWriter::Done done)
{
    return change(
        path, [&map](QSettings::SettingsMap& content) { content = std::move(map); }, std::move(done));
}

bool change(const QString& given, const std::function<void(QSettings::SettingsMap&)>& edit, OrvStoreWriter::Done done)
{
    const QString path = OrvStoreWriter::keyOf(given);
    // The job takes the lock too: the writer is woken once it is let go.
    const OrvStoreWriter::WakeAfter wake;
    QMutexLocker lock(&storesMutex());
    Store& store = current(path);
    if (store.content.state == State::Refused)
        return false;
    edit(store.content.map);
    const quint64 generation = ++store.generation;
    // Handed on under the lock: the writer's order is the order of the changes.
    OrvStoreWriter::replace(path, writeJob(path, store.content.map, generation), std::move(done));
    return true;
}

bool unwritten(const QString& given, QSettings::SettingsMap* map)
{
    const QString path = OrvStoreWriter::keyOf(given);
    const QMutexLocker lock(&storesMutex());
    const auto it = stores().constFind(path);
    if (it == stores().cend() || it->content.state == State::Refused || it->written == it->generation)
        return false;
    if (map)
        *map = it->content.map;
    return true;
}

void remove(const QString& given, OrvStoreWriter::Done done)
{
    const QString path = OrvStoreWriter::keyOf(given);
    const OrvStoreWriter::WakeAfter wake; // as in change()
    QMutexLocker lock(&storesMutex());
    Store& store = current(path);
    if (store.content.state == State::Refused) {
        OrvStoreWriter::run([] { return false; }, std::move(done));
        return;
    }
    store.content = Content();
    const quint64 generation = ++store.generation;
    OrvStoreWriter::replace(
        path,
        [path, generation] {
            QString error;
            const bool ok = OrvStoreWriter::removeFile(path, &error);
            if (!ok)
                qCWarning(lcSettings).noquote() << "[OrvStoreFiles][remove]" << path << ":" << error;
            const QMutexLocker lock(&storesMutex());
            Store& s = stores()[path];
            s.written = qMax(s.written, generation);
            if (s.written == s.generation)
                s.identity = Identity::of(path);
            return ok;
        },
        std::move(done));
}

void forgetWritten()
{
    const QMutexLocker lock(&storesMutex());
    QHash<QString, Store>& all = stores();
    for (auto it = all.begin(); it != all.end();)
        it = it->written == it->generation ? all.erase(it) : std::next(it);
    if (all.isEmpty())
        all = QHash<QString, Store>(); // its table too
}

bool waitForWrites(int timeoutMs)
{
    return OrvStoreWriter::waitForWrites(timeoutMs);
}

QSettings::Status statusOf(State state)
{
    switch (state) {
    case State::Read:
    case State::Missing: return QSettings::NoError;
    case State::Unparsed: return QSettings::FormatError;
    case State::Refused: return QSettings::AccessError;
    }
    return QSettings::NoError;
}

} // namespace OrvStoreFiles
