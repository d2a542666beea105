#include "HomeFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace HomeFiles {

namespace {

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    // Gives the descriptor up to the caller.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of `path` below `anchor` (none for the anchor itself), by
// their cleaned text; false when `path` is neither.
bool componentsBelow(const QString& anchor, const QString& path, QByteArrayList* out)
{
    if (!QDir::isAbsolutePath(anchor) || !QDir::isAbsolutePath(path))
        return false;
    const QString a = QDir::cleanPath(anchor);
    const QString p = QDir::cleanPath(path);
    if (p == a)
        return true;
    if (!isInside(a, p))
        return false;
    const QStringList parts =
        p.mid(a == QLatin1String("/") ? 1 : a.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        *out << QFile::encodeName(part);
    return true;
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// True when `name` in the folder `dir` is a link.
bool isLink(int dir, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Opens the anchor as it is and each of `components` below it without
// following a link, into `folder`.
Reach walk(const QByteArray& anchor, const QByteArrayList& components, Fd* folder, QByteArray* link)
{
    folder->reset(::open(anchor.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder->get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? Reach::Missing : Reach::Failed;
    QByteArray way = anchor;
    for (const QByteArray& component : components) {
        way = joined(way, component);
        // A ".." would step out of the folder just checked.
        if (component.isEmpty() || component == "." || component == "..")
            return Reach::Failed;
        const int next = ::openat(folder->get(), component.constData(), kFolderFlags);
        if (next < 0) {
            const int reason = errno;
            if (isLink(folder->get(), component)) {
                if (link)
                    *link = way;
                return Reach::ThroughLink;
            }
            errno = reason;
            return reason == ENOENT || reason == ENOTDIR ? Reach::Missing : Reach::Failed;
        }
        folder->reset(next);
    }
    return Reach::Reached;
}

Reach walk(const QString& anchor, const QByteArrayList& components, Fd* folder, QString* link)
{
    QByteArray linkBytes;
    const Reach reach = walk(QFile::encodeName(QDir::cleanPath(anchor)), components, folder, &linkBytes);
    if (link && reach == Reach::ThroughLink)
        *link = QFile::decodeName(linkBytes);
    return reach;
}

// Opens the folder that holds `path` into `parent` and names the last
// component in `name`.
Reach openParent(const QString& anchor, const QString& path, Fd* parent, QByteArray* name, QString* link = nullptr)
{
    QByteArrayList parts;
    if (!isInside(anchor, path) || !componentsBelow(anchor, path, &parts) || parts.isEmpty())
        return Reach::Failed;
    *name = parts.takeLast();
    return walk(anchor, parts, parent, link);
}

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the folder that holds `path` is not reached, as `what` ("cannot
// write") says it; empty when it is.
QString unreached(Reach reach, const char* what, const QString& path, const QString& link)
{
    switch (reach) {
    case Reach::Reached: return QString();
    case Reach::ThroughLink:
        return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, throughLink(path, link));
    case Reach::Missing:
    case Reach::Failed: break;
    }
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, reason());
}

// True when `name` in `dir` is a link, with `error` saying so.
bool refuseLink(int dir, const QByteArray& name, const char* what, const QString& path, QString* error)
{
    if (!isLink(dir, name))
        return false;
    *error = QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, throughLink(path, path));
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The deepest folder removeTree goes into: each level holds one descriptor.
constexpr int kMaxTreeDepth = 256;

QString shownPath(const QByteArray& path)
{
    return QFile::decodeName(path);
}

// The names in the folder `dir` (without "." and ".."), read at once, so
// that no listing stays open while its entries go; false on a read error.
bool namesIn(int dir, QByteArrayList* names)
{
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return false;
    DIR* d = ::fdopendir(listing);
    if (!d) {
        ::close(listing);
        return false;
    }
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            *names << QByteArray(e->d_name);
        errno = 0;
    }
    const bool ok = errno == 0;
    ::closedir(d);
    return ok;
}

void removeEntry(int dir, const QByteArray& name, const QByteArray& path, int depth, QStringList* failures);

// Where a folder opened as `fd` lies: its file system and, where the system
// tells it, the mount it is reached through. A folder mounted in place from
// the same file system (a bind mount) has its parent's device, not its
// parent's mount.
struct Place
{
    dev_t device = 0;
    quint64 mount = 0;
    bool knowsMount = false;
};

bool placeOf(int fd, Place* place)
{
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0) {
        place->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        place->mount = sx.stx_mnt_id;
        place->knowsMount = (sx.stx_mask & STATX_MNT_ID) != 0;
        return true;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    place->device = st.st_dev;
    place->knowsMount = false;
    return true;
}

// True when the folder `inner` lies on another file system or mount than
// the folder `dir` that holds it (or either cannot be looked at), with the
// line for `path` in `failures`: nothing on it is the removal's.
bool mountedInPlace(int dir, int inner, const QByteArray& path, QStringList* failures)
{
    Place outer;
    Place here;
    if (!placeOf(dir, &outer) || !placeOf(inner, &here)) {
        *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
        return true;
    }
    if (outer.device == here.device && (!outer.knowsMount || !here.knowsMount || outer.mount == here.mount))
        return false;
    *failures
        << QStringLiteral("cannot remove %1: a file system is mounted there; what it holds stays").arg(shownPath(path));
    return true;
}

// Removes everything in the folder `dir` (at `path`).
void removeContents(int dir, const QByteArray& path, int depth, QStringList* failures)
{
    QByteArrayList names;
    if (!namesIn(dir, &names)) {
        *failures << QStringLiteral("cannot remove what %1 holds: %2").arg(shownPath(path), reason());
        return;
    }
    for (const QByteArray& name : std::as_const(names))
        removeEntry(dir, name, joined(path, name), depth, failures);
}

// Removes the entry `name` of the folder `dir` (at `path`): a folder with
// what it holds, anything else (a link included) as itself.
void removeEntry(int dir, const QByteArray& name, const QByteArray& path, int depth, QStringList* failures)
{
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
        return;
    }
    // The folder removeTree was asked for, a link (also one put in its place
    // since it was looked at): rm would take the link; it is the user's.
    const auto refusedAsLink = [&] {
        *failures << QStringLiteral("cannot remove %1: %2")
                         .arg(shownPath(path), throughLink(shownPath(path), shownPath(path)));
    };
    if (depth == 0 && S_ISLNK(st.st_mode))
        return refusedAsLink();
    if (S_ISDIR(st.st_mode)) {
        if (depth >= kMaxTreeDepth) {
            *failures << QStringLiteral("cannot remove %1: its folders lie more than %2 deep")
                             .arg(shownPath(path))
                             .arg(kMaxTreeDepth);
            return;
        }
        Fd inner(::openat(dir, name.constData(), kFolderFlags));
        if (inner.get() >= 0) {
            if (mountedInPlace(dir, inner.get(), path, failures))
                return;
            removeContents(inner.get(), path, depth + 1, failures);
            if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
            return;
        }
        if (errno != ELOOP && errno != ENOTDIR) {
            *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
            return;
        }
        // It became a link or a file meanwhile: it goes as itself below.
        if (depth == 0 && isLink(dir, name))
            return refusedAsLink();
    }
    if (::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT)
        return;
    if (errno == EISDIR || errno == EPERM) {
        // It became a folder meanwhile (unlink of a folder fails with EISDIR,
        // or EPERM on some systems): once more as one.
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
            && depth < kMaxTreeDepth) {
            Fd inner(::openat(dir, name.constData(), kFolderFlags));
            if (inner.get() >= 0) {
                if (mountedInPlace(dir, inner.get(), path, failures))
                    return;
                removeContents(inner.get(), path, depth + 1, failures);
                if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
                    return;
            }
        }
    }
    *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
}

} // namespace

bool removeTree(const QByteArray& anchor, const QByteArrayList& components, QStringList* failures)
{
    if (components.isEmpty()) {
        *failures << QStringLiteral("cannot remove %1: it is the folder it is found from").arg(shownPath(anchor));
        return false;
    }
    QByteArrayList way = components;
    const QByteArray name = way.takeLast();
    QByteArray path = anchor;
    for (const QByteArray& c : components)
        path = joined(path, c);
    Fd parent;
    QByteArray link;
    switch (walk(anchor, way, &parent, &link)) {
    case Reach::Missing: return true;
    case Reach::ThroughLink:
        *failures << QStringLiteral("cannot remove %1: %2")
                         .arg(shownPath(path), throughLink(shownPath(path), shownPath(link)));
        return false;
    case Reach::Failed:
        *failures << QStringLiteral("cannot remove %1: %2").arg(shownPath(path), reason());
        return false;
    case Reach::Reached: break;
    }
    if (name.isEmpty() || name == "." || name == "..") {
        *failures << QStringLiteral("cannot remove %1: not a name of a folder").arg(shownPath(path));
        return false;
    }
    const qsizetype before = failures->size();
    removeEntry(parent.get(), name, path, 0, failures);
    return failures->size() == before;
}

bool isInside(const QString& folder, const QString& path)
{
    if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(path))
        return false;
    const QString f = QDir::cleanPath(folder);
    return QDir::cleanPath(path).startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

Reach reachFolder(const QString& anchor, const QString& folder, QString* link)
{
    QByteArrayList parts;
    if (!componentsBelow(anchor, folder, &parts))
        return Reach::Failed;
    Fd fd;
    return walk(anchor, parts, &fd, link);
}

Reach reachFolder(const QByteArray& anchor, const QByteArrayList& components, QByteArray* link)
{
    Fd fd;
    return walk(anchor, components, &fd, link);
}

Reach reachParent(const QString& anchor, const QString& path, QString* link)
{
    Fd parent;
    QByteArray name;
    return openParent(anchor, path, &parent, &name, link);
}

bool parentWritable(const QString& anchor, const QString& path)
{
    Fd parent;
    QByteArray name;
    return openParent(anchor, path, &parent, &name) == Reach::Reached && ::faccessat(parent.get(), ".", W_OK, 0) == 0;
}

QString throughLink(const QString& path, const QString& link)
{
    if (QDir::cleanPath(path) == QDir::cleanPath(link))
        return QStringLiteral("%1 is reached through a link: it is one").arg(path);
    return QStringLiteral("%1 is reached through a link: %2 is one").arg(path, link);
}

bool removeFile(const QString& anchor, const QString& path)
{
    Fd parent;
    QByteArray name;
    switch (openParent(anchor, path, &parent, &name)) {
    case Reach::Missing: return true;
    case Reach::ThroughLink: errno = ELOOP; return false;
    case Reach::Failed: return false;
    case Reach::Reached: break;
    }
    return ::unlinkat(parent.get(), name.constData(), 0) == 0 || errno == ENOENT;
}

bool removeFile(const QString& anchor, const QString& path, QString* error)
{
    Fd parent;
    QByteArray name;
    QString link;
    const Reach reach = openParent(anchor, path, &parent, &name, &link);
    if (reach == Reach::Missing)
        return true;
    if (reach != Reach::Reached) {
        *error = unreached(reach, "cannot remove", path, link);
        return false;
    }
    if (::unlinkat(parent.get(), name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    *error = QStringLiteral("cannot remove %1: %2").arg(path, reason());
    return false;
}

bool writeFile(const QString& anchor, const QString& path, const QByteArray& bytes, mode_t mode, QString* error)
{
    Fd parent;
    QByteArray name;
    QString link;
    const Reach reach = openParent(anchor, path, &parent, &name, &link);
    if (reach != Reach::Reached) {
        *error = unreached(reach, "cannot write", path, link);
        return false;
    }
    // A link there would be replaced, not followed; it is the user's, so it
    // stays, and so does the file it leads to.
    if (refuseLink(parent.get(), name, "cannot write", path, error))
        return false;
    QByteArray temporary;
    Fd file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary = '.' + name + ".orv-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        file.reset(::openat(parent.get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason());
        return false;
    }
    if (!writeAll(file.get(), bytes) || ::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0
        || ::close(file.release()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason());
        ::unlinkat(parent.get(), temporary.constData(), 0);
        return false;
    }
    // The rename replaces whatever is at the name as itself, a link too.
    if (::renameat(parent.get(), temporary.constData(), parent.get(), name.constData()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason());
        ::unlinkat(parent.get(), temporary.constData(), 0);
        return false;
    }
    return true;
}

bool renameFile(const QString& anchor, const QString& from, const QString& to, QString* error)
{
    Fd parent;
    QByteArray name;
    QString link;
    if (QFileInfo(QDir::cleanPath(from)).path() != QFileInfo(QDir::cleanPath(to)).path()) {
        *error = QStringLiteral("cannot rename %1 to %2: they lie in two folders").arg(from, to);
        return false;
    }
    const Reach reach = openParent(anchor, from, &parent, &name, &link);
    if (reach != Reach::Reached) {
        *error = unreached(reach, "cannot rename", from, link);
        return false;
    }
    const QByteArray toName = QFile::encodeName(QFileInfo(QDir::cleanPath(to)).fileName());
    if (refuseLink(parent.get(), toName, "cannot rename over", to, error))
        return false;
    if (::renameat(parent.get(), name.constData(), parent.get(), toName.constData()) != 0) {
        *error = QStringLiteral("cannot rename %1 to %2: %3").arg(from, to, reason());
        return false;
    }
    return true;
}

bool makeLink(const QString& anchor, const QString& path, const QByteArray& target, QString* error)
{
    Fd parent;
    QByteArray name;
    QString link;
    const Reach reach = openParent(anchor, path, &parent, &name, &link);
    if (reach != Reach::Reached) {
        *error = unreached(reach, "cannot make the link", path, link);
        return false;
    }
    if (::symlinkat(target.constData(), parent.get(), name.constData()) != 0) {
        *error = QStringLiteral("cannot make the link %1: %2").arg(path, reason());
        return false;
    }
    return true;
}

Reach readEntry(const QString& anchor, const QString& path, Entry* entry, QString* link)
{
    *entry = Entry();
    Fd parent;
    QByteArray name;
    const Reach reach = openParent(anchor, path, &parent, &name, link);
    if (reach != Reach::Reached)
        return reach;
    struct stat st;
    if (::fstatat(parent.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Reach::Reached : Reach::Failed;
    if (S_ISLNK(st.st_mode)) {
        entry->kind = Entry::Link;
        QByteArray target(qsizetype(st.st_size) + 256, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(parent.get(), name.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n == target.size())
            return Reach::Failed;
        entry->target = target.left(n);
        return Reach::Reached;
    }
    if (!S_ISREG(st.st_mode)) {
        entry->kind = Entry::Other;
        return Reach::Reached;
    }
    // Never blocks: a file that became a FIFO meanwhile is not waited on.
    Fd file(::openat(parent.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Reach::Failed;
    entry->kind = Entry::File;
    entry->mode = st.st_mode & 07777;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Reach::Failed;
        if (n == 0)
            break;
        entry->bytes.append(buffer, n);
        // A login entry or a record is small; this is no place for a large file.
        if (entry->bytes.size() > 16 * 1024 * 1024)
            return Reach::Failed;
    }
    return Reach::Reached;
}

void removeEmptyFolder(const QString& anchor, const QString& path)
{
    if (!isInside(anchor, path)) {
        // The anchor, or a folder above it: taken as they are (and without
        // an anchor, every folder).
        const QString p = QDir::cleanPath(path);
        if (QDir::isAbsolutePath(p) && (anchor.isEmpty() || p == QDir::cleanPath(anchor) || isInside(p, anchor)))
            ::rmdir(QFile::encodeName(p).constData());
        return;
    }
    Fd parent;
    QByteArray name;
    if (openParent(anchor, path, &parent, &name) == Reach::Reached)
        ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR);
}

void removeEmptyFolders(const QString& anchor, const QStringList& made)
{
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        removeEmptyFolder(anchor, *it);
}

bool makeFolders(const QString& anchor, const QString& folder, QStringList* made, QString* error)
{
    QByteArrayList parts;
    if (!componentsBelow(anchor, folder, &parts)) {
        *error = QStringLiteral("cannot make the folder %1: it lies outside %2").arg(folder, anchor);
        return false;
    }
    // The anchor and what is missing above it, by their path.
    QStringList missing;
    for (QString f = QDir::cleanPath(anchor); !QFileInfo::exists(f); f = QFileInfo(f).path()) {
        missing.prepend(f);
        if (f == QFileInfo(f).path())
            break;
    }
    for (const QString& f : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0) {
            *error = QStringLiteral("cannot make the folder %1").arg(f);
            return false;
        }
        *made << f;
    }
    // Below it, one folder at a time, none through a link.
    Fd dir(::open(QFile::encodeName(QDir::cleanPath(anchor)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    QString way = QDir::cleanPath(anchor);
    for (const QByteArray& part : std::as_const(parts)) {
        way += (way.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QFile::decodeName(part);
        int next = ::openat(dir.get(), part.constData(), kFolderFlags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(dir.get(), part.constData(), 0777) != 0) {
                *error = QStringLiteral("cannot make the folder %1").arg(way);
                return false;
            }
            *made << way;
            next = ::openat(dir.get(), part.constData(), kFolderFlags);
        }
        if (next < 0) {
            *error = isLink(dir.get(), part)
                         ? QStringLiteral("cannot make the folder %1: %2").arg(folder, throughLink(folder, way))
                         : QStringLiteral("cannot make the folder %1").arg(way);
            return false;
        }
        dir.reset(next);
    }
    return true;
}

} // namespace HomeFiles
