/*
 * Opens, maps, locks and removes the shared memory object of the mailbox. create() and attach()
 * both run through open(), which drops any earlier segment, checks the object's owner and mode,
 * and maps it. Access through data() takes no lock by itself, so callers bracket it with lock()
 * and unlock(). detach() undoes everything, and the owner alone also removes the name.
 */
#include "base/InstanceMailboxSegment.h"

#include "UserSocket.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceMailboxSegment::InstanceMailboxSegment(const QString& key) : m_key(key) {}

InstanceMailboxSegment::~InstanceMailboxSegment()
{
    detach();
}

void InstanceMailboxSegment::setKey(const QString& key)
{
    detach();
    m_key = key;
}

QByteArray InstanceMailboxSegment::nativeName(const QString& key)
{
    // The folder the single-instance lock lives in: the lock and the mailbox
    // of one user's session are found together.
    const QByteArray folder = QByteArray::fromStdString(UserSocket::userFolder());
    // The newlines keep the parts apart: user 1 with key "23" and user 12 with key "3" would
    // otherwise feed in the same bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(qulonglong(::geteuid())));
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(key.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(folder);
    return QByteArray("/orv-mailbox-") + hash.result().toHex().left(32);
}

bool InstanceMailboxSegment::isMappedBy(qint64 pid, const QString& key)
{
    if (pid <= 0 || key.isEmpty())
        return false;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // "... /dev/shm/orv-mailbox-<digest>", also " (deleted)" once the owner
    // removed the name.
    const QByteArray path = "/dev/shm" + nativeName(key);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf(path);
        // The path must end the line or be followed by a space, so a longer name that begins the
        // same way does not match.
        if (at >= 0 && (at + path.size() == line.size() || line.at(at + path.size()) == ' '))
            return true;
    }
    return false;
}

bool InstanceMailboxSegment::fail(const char* what)
{
    // errno is read before close(), which may overwrite it. Checks that refuse without a failed
    // system call therefore set errno themselves before they come here.
    m_error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
    if (m_fd != -1) {
        ::close(m_fd);
        m_fd = -1;
    }
    return false;
}

bool InstanceMailboxSegment::open(bool owner, qsizetype size)
{
    detach();
    m_error.clear();
    if (m_key.isEmpty()) {
        m_error = QStringLiteral("no key");
        return false;
    }
    m_name = nativeName(m_key);
    const QByteArray& name = m_name;
    // There is no O_EXCL, so an owner also opens a segment that already exists, which is how a
    // left-behind one is taken over.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (owner ? O_CREAT : 0);
    m_fd = ::shm_open(name.constData(), flags, S_IRUSR | S_IWUSR);
    if (m_fd == -1)
        return fail(owner ? "create" : "attach");

    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return fail("stat");
    // Somebody else's object under our name, or one others may read or write:
    // not ours to use.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        errno = EPERM;
        return fail(owner ? "create" : "attach");
    }

    qsizetype mapped = qsizetype(st.st_size);
    if (owner) {
        // A new object has size 0 and is always resized, which fills it with zero bytes. An
        // existing one of the right size keeps its content.
        if (mapped != size) {
            if (::ftruncate(m_fd, off_t(size)) != 0)
                return fail("create");
            mapped = size;
        }
    } else if (mapped < 2 || mapped > kMaxSize) {
        errno = EINVAL;
        return fail("attach");
    }

    void* at = ::mmap(nullptr, size_t(mapped), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (at == MAP_FAILED)
        return fail("map");
    m_data = static_cast<char*>(at);
    m_size = mapped;
    // Set only after the mapping succeeded, so a detach() after a failed open never removes the
    // name.
    m_owner = owner;
    return true;
}

bool InstanceMailboxSegment::create(qsizetype size)
{
    if (size < 2 || size > kMaxSize) {
        m_error = QStringLiteral("create: invalid size");
        return false;
    }
    return open(true, size);
}

bool InstanceMailboxSegment::attach()
{
    return open(false, 0);
}

void InstanceMailboxSegment::detach()
{
    // Unlocking needs the descriptor, so it comes before close(). The name removed below is the
    // one kept from open().
    if (m_locked)
        unlock();
    if (m_data) {
        ::munmap(m_data, size_t(m_size));
        m_data = nullptr;
        m_size = 0;
    }
    if (m_fd != -1) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_owner) {
        ::shm_unlink(m_name.constData());
        m_owner = false;
    }
}

bool InstanceMailboxSegment::isRemoved() const
{
    struct stat st {};
    // Once the name is unlinked the object has no links left, though it stays usable through this
    // descriptor.
    return m_fd != -1 && ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
}

bool InstanceMailboxSegment::lock()
{
    if (m_fd == -1) {
        m_error = QStringLiteral("lock: not attached");
        return false;
    }
    int r;
    // Waits until the lock is free; a signal that interrupts the wait starts it again.
    do {
        r = ::flock(m_fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        m_error = QStringLiteral("lock: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_locked = true;
    return true;
}

void InstanceMailboxSegment::unlock()
{
    if (m_fd != -1 && m_locked)
        ::flock(m_fd, LOCK_UN);
    m_locked = false;
}

void InstanceMailboxSegment::remove(const QString& key)
{
    if (!key.isEmpty())
        ::shm_unlink(nativeName(key).constData());
}
