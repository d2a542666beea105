#pragma once
// A second user for tests where a permission is the point: "nobody" (uid and
// gid 65534) makes a folder or listens on a socket, as a hostile local user
// would. Switching users needs root; a test skips without it.

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvTest {

constexpr uid_t kOtherUid = 65534;

inline bool canSwitchUsers()
{
    return geteuid() == 0;
}

// Makes the folder `path` with `mode` as the other user; empty or setpriv's
// and mkdir's complaint.
inline QString makeFolderAsOtherUser(const QString& path, int mode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(kOtherUid), QStringLiteral("--regid=%1").arg(kOtherUid),
             QStringLiteral("--clear-groups"), QStringLiteral("mkdir"), QStringLiteral("-m"),
             QString::number(mode, 8), path});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("setpriv mkdir %1: %2").arg(path, QString::fromLocal8Bit(p.readAll()));
    return {};
}

// A socket of the other user's own: a child process that binds `name` in
// `folder` (which the other user can write into) and, for every connection,
// reports how many bytes the client sent before it closed.
class OtherUserListener
{
public:
    OtherUserListener(const QString& folder, const QString& name)
    {
        int ready[2];
        if (pipe(m_report) != 0 || pipe(ready) != 0)
            return;
        const QByteArray dir = folder.toLocal8Bit();
        const QByteArray file = name.toLocal8Bit();
        m_child = fork();
        if (m_child == 0) {
            // Only system calls here: the parent has threads.
            close(m_report[0]);
            close(ready[0]);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (size_t(file.size()) >= sizeof addr.sun_path || chdir(dir.constData()) != 0 || setgid(kOtherUid) != 0
                || setuid(kOtherUid) != 0)
                _exit(2);
            std::memcpy(addr.sun_path, file.constData(), size_t(file.size()) + 1);
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 16) != 0)
                _exit(3);
            (void)!write(ready[1], "r", 1);
            for (;;) {
                const int c = accept(s, nullptr, nullptr);
                if (c < 0)
                    _exit(4);
                unsigned count = 0;
                char buffer[512];
                pollfd p{c, POLLIN, 0};
                while (poll(&p, 1, 5000) == 1) {
                    const ssize_t n = recv(c, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    count += unsigned(n);
                }
                close(c);
                (void)!write(m_report[1], &count, sizeof count);
            }
        }
        close(m_report[1]);
        close(ready[1]);
        char c = 0;
        pollfd p{ready[0], POLLIN, 0};
        m_listening = m_child > 0 && poll(&p, 1, 10000) == 1 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }

    ~OtherUserListener()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_report[0] >= 0)
            close(m_report[0]);
    }

    bool listening() const { return m_listening; }

    // The bytes the next client sent, or -1 when none closed within `timeoutMs`.
    int nextClientBytes(int timeoutMs)
    {
        unsigned count = 0;
        pollfd p{m_report[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1 || read(m_report[0], &count, sizeof count) != sizeof count)
            return -1;
        return int(count);
    }

private:
    pid_t m_child = -1;
    int m_report[2] = {-1, -1};
    bool m_listening = false;
};

} // namespace OrvTest
