#pragma once
// A lock one process holds at a time, through a lock file: the kernel's lock
// on the open file (flock), which ends with the process however it ends, so
// a lock left behind by a process that died or was killed never holds
// anyone, and nothing has to be synced: the lock lives as long as its
// process, not on the disk. The file holds the owner's process id, name and
// host, one a line, for the people who look at it.
//
// The lock file is made by the owner (mode 0600) and removed when it lets
// go; a link or a file of another user at its name is never used. In a
// folder of this user's own that nobody else can write into, such a name is
// no lock of anybody's this user could wait for: it is replaced (under a lock
// on the folder, so that two processes replacing it at once never remove the
// lock file one of them has just made). Elsewhere the lock is then not taken,
// and failure() says it cannot be used, apart from a lock another process
// holds.

#include <QtCore/QString>

class OrvProcessLock
{
public:
    explicit OrvProcessLock(QString path);
    ~OrvProcessLock();
    OrvProcessLock(const OrvProcessLock&) = delete;
    OrvProcessLock& operator=(const OrvProcessLock&) = delete;

    // Takes the lock, trying again every few milliseconds for at most
    // waitMs (0: once); true when it is held.
    bool tryLock(int waitMs);
    // Lets go (removing the file).
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // Why the last tryLock did not take it: another process holds it (or
    // was just letting go of it), or the name cannot be used as this user's
    // lock file (another account's file, a link, no folder of this user's).
    enum class Failure
    {
        None,
        Held,
        Unusable
    };
    Failure failure() const { return m_failure; }
    // The same in words.
    QString error() const { return m_error; }
    // What the last tryLock replaced at the name (a link or another
    // account's file), in words; empty when nothing.
    QString replaced() const { return m_replaced; }

    // The process holding the lock, as the kernel's lock table names it.
    struct Holder
    {
        qint64 pid = 0;          // 0: none found (free, or not visible here)
        QString program;         // its executable, when it can be read
        bool thisProgram = false; // the same executable as this process's,
                                  // or the lock file names it as its owner
                                  // under this process's application name
    };
    Holder holder() const;

private:
    bool tryOnce();
    bool replaceUnusable(const QByteArray& name);

    QString m_path;
    int m_fd = -1;
    Failure m_failure = Failure::None;
    QString m_error;
    QString m_replaced;
};
