#pragma once
// A lock one process holds at a time, through a lock file: the kernel's lock
// on the open file (flock), which ends with the process however it ends, so
// a lock left behind by a process that died or was killed never holds
// anyone, and nothing has to be synced: the lock lives as long as its
// process, not on the disk. The file holds the owner's process id, name and
// host, one a line, for the people who look at it.
//
// The lock file is made by the owner (mode 0600) and removed when it lets
// go; a link or a file of another user at its name is never used (the lock
// is then not taken).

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
    // Why the last tryLock did not take it.
    QString error() const { return m_error; }

private:
    bool tryOnce();

    QString m_path;
    int m_fd = -1;
    QString m_error;
};
