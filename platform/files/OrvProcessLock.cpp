#include "OrvProcessLock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 5;

QString ownerText(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("a file of uid %1").arg(st.st_uid);
    return S_ISDIR(st.st_mode) ? QStringLiteral("a folder") : QStringLiteral("no regular file");
}

// The executable a process runs, as /proc names it (empty when it cannot
// be read: a process of another account, or gone).
QString executableOf(const QByteArray& proc)
{
    char buffer[4096];
    const ssize_t n = ::readlink(proc.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, int(n)));
    // Replaced on the disk while it runs: still the same program.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

} // namespace

OrvProcessLock::OrvProcessLock(QString path) : m_path(std::move(path)) {}

OrvProcessLock::~OrvProcessLock()
{
    unlock();
}

bool OrvProcessLock::replaceUnusable(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? name.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const QByteArray base = name.mid(slash + 1);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    struct stat st;
    bool replaced = false;
    // Only in a folder of this user's that nobody else can write into: there
    // no other account can have made the name, nor can it make it again.
    if (::fstat(dir, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
        && ::flock(dir, LOCK_EX) == 0) {
        // Looked at again under the folder's lock: what another process has
        // replaced meanwhile is a lock file of this user's, and stays.
        if (::fstatat(dir, base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            replaced = errno == ENOENT;
        } else if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            replaced = true;
        } else if (!S_ISDIR(st.st_mode) && ::unlinkat(dir, base.constData(), 0) == 0) {
            m_replaced = ownerText(st);
            replaced = true;
        }
        ::flock(dir, LOCK_UN);
    }
    ::close(dir);
    return replaced;
}

bool OrvProcessLock::tryOnce()
{
    const QByteArray name = QFile::encodeName(m_path);
    m_replaced.clear();
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            // A link (ELOOP), another account's file (EACCES), a folder.
            if (attempt == 0 && (error == ELOOP || error == EACCES || error == EPERM || error == EISDIR)
                && replaceUnusable(name))
                continue;
            m_failure = Failure::Unusable;
            m_error = QString::fromLocal8Bit(std::strerror(error));
            return false;
        }
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            ::close(fd);
            if (attempt == 0 && replaceUnusable(name))
                continue;
            m_failure = Failure::Unusable;
            m_error = QStringLiteral("not a lock file of this user");
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            m_failure = error == EWOULDBLOCK ? Failure::Held : Failure::Unusable;
            m_error = error == EWOULDBLOCK ? QStringLiteral("held by another process")
                                           : QString::fromLocal8Bit(std::strerror(error));
            ::close(fd);
            return false;
        }
        // The holder before may have removed the name between our open and
        // our lock: the lock counts only on the file that still has the name.
        struct stat named;
        if (::stat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
            m_failure = Failure::Held;
            m_error = QStringLiteral("the lock file was replaced");
            ::close(fd);
            return false;
        }
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                 + QCoreApplication::applicationName().toUtf8() + '\n'
                                 + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, owner.constData(), size_t(owner.size()), 0);
        m_fd = fd;
        m_failure = Failure::None;
        m_error.clear();
        return true;
    }
}

OrvProcessLock::Holder OrvProcessLock::holder() const
{
    Holder found;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return found;
    // "1: FLOCK  ADVISORY  WRITE 4242 00:2a:1234 0 EOF": the holder's pid,
    // the file's device (major and minor in hex) and inode; "->" marks a
    // waiter.
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return found;
    const QByteArray device = QByteArray::number(uint(major(st.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(uint(minor(st.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5).toLower() != device)
            continue;
        const qint64 pid = fields.at(4).toLongLong();
        if (pid > 0) {
            found.pid = pid;
            break;
        }
    }
    if (found.pid <= 0)
        return found;
    found.program = executableOf("/proc/" + QByteArray::number(found.pid) + "/exe");
    const QString own = executableOf("/proc/self/exe");
    found.thisProgram = !found.program.isEmpty() && found.program == own;
    if (!found.thisProgram) {
        // The owner's own lines: its pid and its application name.
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.read(4096).split('\n');
            found.thisProgram = lines.size() >= 2 && lines.at(0).toLongLong() == found.pid
                                && lines.at(1) == QCoreApplication::applicationName().toUtf8();
        }
    }
    return found;
}

bool OrvProcessLock::tryLock(int waitMs)
{
    if (isLocked())
        return true;
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        if (tryOnce())
            return true;
        // A name that cannot be used stays so: waiting changes nothing.
        if (m_failure == Failure::Unusable || deadline.hasExpired())
            return false;
        QThread::msleep(qMin<qint64>(kRetryMs, qMax<qint64>(1, deadline.remainingTime())));
    }
}

void OrvProcessLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while it is still held: a process that opened the name before
    // finds its file gone once it gets the lock, and opens the name again.
    ::unlink(QFile::encodeName(m_path).constData());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
