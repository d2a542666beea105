#pragma once
// A process holding the kernel's lock (flock) on a file, for tests of who
// holds a lock: the test itself, a child of this test (the same program, as
// a second instance would be), or such a child running as another user.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvTest {

class LockHolder
{
public:
    enum class Who
    {
        ThisProcess, // the test's own descriptor
        Child,       // a child process of this user's
        ChildAs,     // a child that opens the file, then runs as `uid`
    };

    // Opens `path` (made 0600 when missing) and locks it. A child reports the
    // lock taken before the constructor returns (at most 10 s).
    LockHolder(const QString& path, Who who, uid_t uid = 0)
    {
        const QByteArray name = QFile::encodeName(path);
        if (who == Who::ThisProcess) {
            m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
            return;
        }
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            // Only system calls here: the parent has threads.
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
            if (fd < 0)
                _exit(2);
            if (who == Who::ChildAs && (::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0))
                _exit(2);
            if (::flock(fd, LOCK_EX) != 0)
                _exit(2);
            (void)!::write(ready[1], "h", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        pollfd p{ready[0], POLLIN, 0};
        m_held = m_child > 0 && ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    // The holding child's process id; -1 for the test's own descriptor.
    pid_t pid() const { return m_child; }

    // Ends the hold: the child is killed and reaped, the descriptor closed.
    void release()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_held = false;
    }

private:
    pid_t m_child = -1;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace OrvTest
