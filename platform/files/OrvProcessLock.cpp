#include "OrvProcessLock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 5;

} // namespace

OrvProcessLock::OrvProcessLock(QString path) : m_path(std::move(path)) {}

OrvProcessLock::~OrvProcessLock()
{
    unlock();
}

bool OrvProcessLock::tryOnce()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid()) {
        m_error = QStringLiteral("not a lock file of this user");
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? QStringLiteral("held by another process")
                                       : QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    // The holder before may have removed the name between our open and our
    // lock: the lock counts only on the file that still has the name.
    struct stat named;
    if (::stat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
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
    m_error.clear();
    return true;
}

bool OrvProcessLock::tryLock(int waitMs)
{
    if (isLocked())
        return true;
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        if (tryOnce())
            return true;
        if (deadline.hasExpired())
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
