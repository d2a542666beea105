#pragma once
// The program's stores are written on the store writer's thread
// (OrvStoreWriter), after the call that changed them has returned. A test
// that looks at a stored file on the disk, or removes or rewrites a folder
// the stores write to, waits for the writer first: it then sees what was
// handed on, and a write handed on in one case never lands in the next.
//
//   store()->setValue(...);
//   QCOMPARE(StoreWrites::fileBytes(path), expected);
//   QCOMPARE(StoreWrites::entries(folder), expectedNames);
//   QVERIFY(StoreWrites::fileAbsent(removedFile));
//   QVERIFY(StoreWrites::removeFolder(configFolder));   // in init()/cleanup()
//   QVERIFY(StoreWrites::done());                        // before any other look at the disk
//   StoreWrites::HeldWriter held;                        // a slow disk until held.release()
//
// Whatever a test does with a stored file or a folder the stores write to
// (reads it, lists it, checks that it is or is not there, replaces or removes
// it, opens it through QSettings) comes after one of these.
//
// Needs the store writer's library (orvstorewriter) linked.

#include "OrvStoreWriter.h"

#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace StoreWrites {

// The longest a test waits for the writer (real time): far beyond what any
// write takes, loaded or not; reached only when the writer is stuck.
constexpr int kWaitMs = 30000;

// True once the writer has nothing left to do: every write handed on before
// the call is done, and so is every write that their completions handed on
// in turn (a secret that reached the keychain clears its old copy from a
// settings file, say).
inline bool done()
{
    const QDeadlineTimer deadline(kWaitMs);
    do {
        if (!OrvStoreWriter::waitForWrites(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
    } while (OrvStoreWriter::busy() && !deadline.hasExpired());
    return !OrvStoreWriter::busy();
}

// The bytes of the file at `path` once the writes handed on are done; `ok`
// (when given) tells whether the writer finished and the file was read.
inline QByteArray fileBytes(const QString& path, bool* ok = nullptr)
{
    if (ok)
        *ok = false;
    if (!done())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (ok)
        *ok = true;
    return bytes;
}

// Whether a file stands at `path` once the writes handed on are done (false
// when the writer did not finish).
inline bool fileExists(const QString& path)
{
    return done() && QFileInfo::exists(path);
}

// Whether no file stands at `path` (as QFileInfo::exists tells it: a link
// to nothing is none) once the writes handed on are done; false when the
// writer did not finish (a removal still waiting is no absence).
inline bool fileAbsent(const QString& path)
{
    return done() && !QFileInfo::exists(path);
}

// The names in `folder` once the writes handed on are done, as
// QDir(folder).entryList(nameFilters, filters) gives them; empty when the
// writer did not finish.
inline QStringList entries(const QString& folder, const QStringList& nameFilters = {},
                           QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
{
    if (!done())
        return {};
    return QDir(folder).entryList(nameFilters, filters);
}

// Every path under `folder` (relative to it, folders too, sorted) once the
// writes handed on are done; empty when the writer did not finish.
inline QStringList tree(const QString& folder)
{
    if (!done())
        return {};
    QStringList paths;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << root.relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Removes the file at `path` once the writes handed on are done; true when
// nothing stands there any more.
inline bool removeFile(const QString& path)
{
    if (!done())
        return false;
    const QFileInfo info(path);
    return (!info.exists() && !info.isSymLink()) || QFile::remove(path);
}

// Puts `bytes` at `path` as another program (or an earlier run) would, once
// the writes handed on are done, so that no write still waiting lands over
// it; true when the file holds them.
inline bool putFile(const QString& path, const QByteArray& bytes)
{
    if (!done())
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Removes the folder and everything in it once the writes handed on are
// done; true when the folder is gone.
inline bool removeFolder(const QString& path)
{
    return done() && QDir(path).removeRecursively();
}

// Holds the store writer, as a slow disk would, from its making until
// release() or its end: what is handed on meanwhile waits.
class HeldWriter
{
public:
    HeldWriter() : m_held(std::make_shared<QSemaphore>())
    {
        OrvStoreWriter::run([held = m_held] {
            held->acquire();
            return true;
        });
    }
    ~HeldWriter() { release(); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_held->release();
        }
    }

private:
    std::shared_ptr<QSemaphore> m_held;
    bool m_released = false;
};

} // namespace StoreWrites
