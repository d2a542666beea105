/*
 * Reaches, makes and removes files and folders below an anchor folder without going through a
 * symbolic link on the way. A path is cleaned and split into components below the anchor, then
 * walked one folder at a time, each opened relative to the descriptor of the one before. Removals
 * and the write check act on the parent descriptor that walk leaves open, so the path isn't
 * resolved a second time. The anchor itself is opened by its plain path, and links in it are
 * followed. makeFolders records what it made in the order that removeEmptyFolders undoes.
 */
#include "HomeFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HomeFiles {

namespace {

// Owns one descriptor and closes it on destruction or when reset replaces it. Copying is deleted
// because two owners would close the same number twice. A negative value means nothing is held.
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

private:
    int m_fd;
};

// O_NOFOLLOW makes the open fail when the component itself is a link; it says nothing about
// earlier components, hence the walk one by one.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of `path` below `anchor` (none for the anchor itself), by
// their cleaned text; false when `path` is neither.
bool componentsBelow(const QString& anchor, const QString& path, QByteArrayList* out)
{
    if (!QDir::isAbsolutePath(anchor) || !QDir::isAbsolutePath(path))
        return false;
    const QString a = QDir::cleanPath(anchor);
    const QString p = QDir::cleanPath(path);
    // The anchor itself succeeds with `out` left untouched, so callers that need a last component
    // must check for an empty list.
    if (p == a)
        return true;
    if (!isInside(a, p))
        return false;
    // Skips the anchor and its slash: with anchor /home/u, /home/u/a/b gives "a" and "b". The root
    // already ends in its slash, so only one character is skipped there.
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
    // AT_SYMLINK_NOFOLLOW examines the entry itself rather than its target. A failed lookup counts
    // as no link.
    struct stat st;
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Opens the anchor as it is and each of `components` below it without
// following a link, into `folder`.
Reach walk(const QByteArray& anchor, const QByteArrayList& components, Fd* folder, QByteArray* link)
{
    // No O_NOFOLLOW here, so an anchor that is a link is accepted.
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
            // isLink makes a system call that may overwrite errno, so the reason is kept first.
            // The link test has to come before the reason is judged, since opening a link with
            // these flags can give ENOTDIR, just as a plain file does, and would pass for Missing.
            const int reason = errno;
            if (isLink(folder->get(), component)) {
                if (link)
                    *link = way;
                return Reach::ThroughLink;
            }
            errno = reason;
            return reason == ENOENT || reason == ENOTDIR ? Reach::Missing : Reach::Failed;
        }
        // Closes the folder above only now, after openat has used it to find `next`.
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
    // For anchor /home/u and path /home/u/a/b, `parent` ends up on /home/u/a and `name` is "b".
    // The last component is not opened or checked, so it may be absent or a link. The empty check
    // matters for the root, which isInside counts as inside itself.
    QByteArrayList parts;
    if (!isInside(anchor, path) || !componentsBelow(anchor, path, &parts) || parts.isEmpty())
        return Reach::Failed;
    *name = parts.takeLast();
    return walk(anchor, parts, parent, link);
}

} // namespace

bool isInside(const QString& folder, const QString& path)
{
    if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(path))
        return false;
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps /home/user from counting as inside /home/u. It also means that a
    // folder other than the root is not inside itself.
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
    // The components are taken as given, without cleaning, so "." , ".." or an empty one ends in
    // Failed.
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
    // Asking about "." tests the very folder the descriptor holds. With flags 0 the check uses the
    // real user ID, not the effective one.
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
    // A missing parent means the file is gone already, which counts as success, like ENOENT below.
    case Reach::Missing: return true;
    // The walk leaves no dependable errno for a link, so one is set for callers that report it.
    case Reach::ThroughLink: errno = ELOOP; return false;
    case Reach::Failed: return false;
    case Reach::Reached: break;
    }
    // unlinkat does not follow a link, so if `name` is one, the link goes and its target stays.
    return ::unlinkat(parent.get(), name.constData(), 0) == 0 || errno == ENOENT;
}

void removeEmptyFolder(const QString& anchor, const QString& path)
{
    if (!isInside(anchor, path)) {
        // The anchor, or a folder above it: taken as they are (and without
        // an anchor, every folder).
        const QString p = QDir::cleanPath(path);
        // rmdir refuses a folder that still has entries, so an anchor or ancestor in use stays.
        // The result is ignored.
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
    // `made` lists parents before children, so it is run backwards: a/b must go before a can be
    // empty.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        removeEmptyFolder(anchor, *it);
}

bool makeFolders(const QString& anchor, const QString& folder, QStringList* made, QString* error)
{
    // `made` grows as each folder is created, so after a failure it still holds what was made
    // until then, ready for removeEmptyFolders.
    QByteArrayList parts;
    if (!componentsBelow(anchor, folder, &parts)) {
        *error = QStringLiteral("cannot make the folder %1: it lies outside %2").arg(folder, anchor);
        return false;
    }
    // The anchor and what is missing above it, by their path.
    QStringList missing;
    // Climbs until something exists, prepending so that parents come first: if only /home exists,
    // anchor /home/u/x gives /home/u, then /home/u/x. The root is its own parent, which is what
    // the break catches.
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
        // Only a component that doesn't exist is created; a link or a plain file in its place
        // fails with another error and falls through to the report below.
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(dir.get(), part.constData(), 0777) != 0) {
                *error = QStringLiteral("cannot make the folder %1").arg(way);
                return false;
            }
            *made << way;
            // Opened again with the same flags, so that a link put in place of the new folder is
            // refused as well.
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
