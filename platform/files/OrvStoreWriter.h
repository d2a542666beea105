#pragma once
// The store writer: the one thread of the process that writes and syncs the
// program's stored files (the settings files, the profile stores, the
// repositories and records of packages and plug-in libraries, backups,
// pictures the program keeps, the login item), so that no other thread, the
// main thread above all (it carries the controller's presses), ever waits
// for the disk: a sync on a busy disk takes hundreds of milliseconds.
//
// - Jobs run one at a time, in the order they were handed on.
// - A job handed on for a store (its key, the file's path) that still waits
//   for its turn replaces the one waiting: only the newest content of a file
//   is written, at the place in the order of the first one.
// - A caller that needs the outcome gives a completion; it is called on the
//   writer's thread right after its job (or the newer job that replaced it)
//   ran. runLater() brings it to a thread of the caller's choice.
// - What is handed on is written before the process ends (the library waits
//   when the application object goes and when the library is unloaded); the
//   quit and the unplug wait for the writer with waitForWrites().
//
// The writer's thread is named "StoreWriter"; it ends after a few seconds
// without work and starts again with the next job.
//
// One writer serves the whole process: this is a shared library, so the
// application and every plug-in library it loads hand their jobs to the same
// thread, in one order.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <QtCore/QHash>

#include <functional>
#include <mutex>

class QObject;

#if defined(ORVSTOREWRITER_LIBRARY)
#define ORV_STORE_WRITER_EXPORT Q_DECL_EXPORT
#else
#define ORV_STORE_WRITER_EXPORT Q_DECL_IMPORT
#endif

namespace OrvStoreWriter {

// A job writes (or removes, or copies) what it was given; true when it did.
using Job = std::function<bool()>;
// Told whether the job was done.
using Done = std::function<void(bool done)>;

// Runs `job` after everything handed on before it.
ORV_STORE_WRITER_EXPORT void run(Job job, Done done = {});

// Hands on the job that brings the store `key` (its file's path) to its
// newest content. A job for `key` that has not begun yet is replaced by this
// one in its place; the completions of both are called with this one's
// outcome. Otherwise the job is queued after everything before it.
ORV_STORE_WRITER_EXPORT void replace(const QString& key, Job job, Done done = {});

// While one lives on a thread, the writer is woken for the jobs that thread
// hands on only at its end. A caller that hands a job on under a lock the job
// itself takes makes one before it takes the lock, so that the writer wakes
// once the lock is let go, not to wait for it (and, on a busy core, to take
// the core from the caller holding it). waitForWrites() wakes it at once.
class ORV_STORE_WRITER_EXPORT WakeAfter
{
public:
    WakeAfter();
    ~WakeAfter();
    WakeAfter(const WakeAfter&) = delete;
    WakeAfter& operator=(const WakeAfter&) = delete;
};

// Waits until every job handed on before this call has run, or the time is
// up (milliseconds, real time; OrvClock is not this library's); true when
// they all ran. Called on the writer's own thread (from a job), it returns
// true at once: the jobs before it ran already.
ORV_STORE_WRITER_EXPORT bool waitForWrites(int timeoutMs);

// True while a job waits or runs.
ORV_STORE_WRITER_EXPORT bool busy();

// True on the writer's thread.
ORV_STORE_WRITER_EXPORT bool onWriterThread();

// A completion that calls `done` on the thread of `context` (queued), and
// not at all when `context` is gone by then.
ORV_STORE_WRITER_EXPORT Done runLater(const QObject* context, Done done);

// A stored file whose whole content the caller keeps (a JSON record, a
// repository list, a picture): writeFile() hands `bytes` on as the file's
// newest content (written by writeWhole on the writer's thread, replacing a
// content not written yet; its folder must be there); readFile() and
// fileExists() give the newest
// content at once, whether it is written yet or not. removeLater() removes
// the file in the same order.
ORV_STORE_WRITER_EXPORT void writeFile(const QString& path, QByteArray bytes, Done done = {});
ORV_STORE_WRITER_EXPORT void removeLater(const QString& path, Done done = {});
// The newest content of the file at `path`: what was handed on and is not
// written yet, else the regular file's bytes (OrvRegularFile::readAll, at
// most maxBytes); `ok` tells whether there was any.
ORV_STORE_WRITER_EXPORT QByteArray readFile(const QString& path, bool* ok = nullptr,
                                           qint64 maxBytes = 64 * 1024 * 1024);
ORV_STORE_WRITER_EXPORT bool fileExists(const QString& path);

// One name for one stored file, however the caller spelled it: the key its
// newest content is kept by, and the name it is read and written by, the
// file the system opens at the name as given (OrvRegularFile::openedPath: a
// ".." after a link is taken after the link, never by the letters). Empty
// for an empty path.
ORV_STORE_WRITER_EXPORT QString keyOf(const QString& path);

// Values handed to the store writer and not written yet, by key: what a
// reader gets at once in place of what the disk (or the keychain) still
// holds. change() edits the key's pending value (a default one when none is
// pending) and hands on the job that writes it: `write` is called on the
// writer's thread with the key's value as it is when the job begins, so
// changes made while it waits are written by it; once written, the value
// goes (unless it changed again meanwhile, when a later job writes it).
template <class Value>
class Pending
{
public:
    using Write = std::function<bool(const QString& key, const Value& value)>;

    Pending(QString jobPrefix, Write write) : m_jobPrefix(std::move(jobPrefix)), m_write(std::move(write)) {}

    void change(const QString& key, const std::function<void(Value&)>& edit, Done done = {})
    {
        // Handed on under the lock: the writer's order is the order of the
        // changes. The job takes the lock too: the writer is woken after it.
        const WakeAfter wake;
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries[key];
        edit(entry.value);
        ++entry.generation;
        replace(m_jobPrefix + key, [this, key] { return writeNow(key); }, std::move(done));
    }

    // True when no value is pending (a reader then needs no key).
    bool empty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.isEmpty();
    }

    // The key's pending value, if one is.
    bool pending(const QString& key, Value* value) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.constFind(key);
        if (it == m_entries.cend())
            return false;
        if (value)
            *value = it->value;
        return true;
    }

private:
    struct Entry
    {
        Value value{};
        quint64 generation = 0;
    };

    bool writeNow(const QString& key)
    {
        Entry taken;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_entries.constFind(key);
            if (it == m_entries.cend())
                return true;
            taken = *it;
        }
        const bool ok = m_write(key, taken.value);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.constFind(key);
        if (it != m_entries.cend() && it->generation == taken.generation)
            m_entries.remove(key);
        return ok;
    }

    const QString m_jobPrefix;
    const Write m_write;
    mutable std::mutex m_mutex; // guards m_entries
    QHash<QString, Entry> m_entries;
};

// Helpers for jobs (they sync, so they belong on the writer's thread).
//
// Makes the file at `path` hold `bytes` and nothing else: a temporary file
// beside it is written and synced, then renamed over the name (a link at the
// name is followed, as the file it names is the store). A file that already
// holds exactly these bytes is left alone, its time included. With
// `makeFolder` a missing folder is made (as a settings file's is), else it is
// a failure. False, with the reason in `error`, when it could not be written;
// the file is then as it was.
ORV_STORE_WRITER_EXPORT bool writeWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                                        bool makeFolder = false);
// Removes the file at `path`; a file that is not there is no failure.
ORV_STORE_WRITER_EXPORT bool removeFile(const QString& path, QString* error = nullptr);

} // namespace OrvStoreWriter
