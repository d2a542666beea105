/*
 * Walks to a path below an anchor one folder at a time, keeping the folder reached open, and tests
 * or removes entries there. openParent does the walk for the calls that take an anchor and hands
 * back the open folder with the last name, so the final call acts in the folder just checked even
 * when the path changes meanwhile. makeFolders and removeEmptyFolders work on plain paths instead,
 * the second taking away what the first appended to its list.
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

// Owns one descriptor, -1 for none. Copying is off because two owners would close the same number
// twice.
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

// Opens the folder that holds `path` into `parent` and names the last
// component in `name`.
Reach openParent(const QString& anchor, const QString& path, Fd* parent, QByteArray* name)
{
    if (!isInside(anchor, path))
        return Reach::Failed;
    // For the anchor /h/u and the path /h/u/a/b/c the parts are a, b and c: c becomes the name, a
    // and b are walked.
    QStringList parts = QDir(QDir::cleanPath(anchor))
                            .relativeFilePath(QDir::cleanPath(path))
                            .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    *name = QFile::encodeName(parts.takeLast());
    parent->reset(::open(QFile::encodeName(anchor).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent->get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? Reach::Missing : Reach::Failed;
    for (const QString& part : std::as_const(parts)) {
        const QByteArray component = QFile::encodeName(part);
        struct stat st;
        // Looking first tells a link, a missing entry and a plain file apart; O_NOFOLLOW below
        // refuses a link put there in between.
        if (::fstatat(parent->get(), component.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Reach::Missing : Reach::Failed;
        if (S_ISLNK(st.st_mode))
            return Reach::ThroughLink;
        if (!S_ISDIR(st.st_mode))
            return Reach::Missing;
        const int next =
            ::openat(parent->get(), component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return errno == ELOOP ? Reach::ThroughLink : Reach::Failed;
        // The next folder was opened relative to this one, so this one can be closed only now.
        parent->reset(next);
    }
    return Reach::Reached;
}

} // namespace

bool isInside(const QString& folder, const QString& path)
{
    if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(path))
        return false;
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps /h/user2 from counting as inside /h/user; the root already ends in
    // one.
    return QDir::cleanPath(path).startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

Reach reachParent(const QString& anchor, const QString& path)
{
    Fd parent;
    QByteArray name;
    return openParent(anchor, path, &parent, &name);
}

bool parentWritable(const QString& anchor, const QString& path)
{
    Fd parent;
    QByteArray name;
    return openParent(anchor, path, &parent, &name) == Reach::Reached && ::faccessat(parent.get(), ".", W_OK, 0) == 0;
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
    // Without AT_REMOVEDIR the call removes a link itself and refuses a folder.
    return ::unlinkat(parent.get(), name.constData(), 0) == 0 || errno == ENOENT;
}

void removeEmptyFolder(const QString& anchor, const QString& path)
{
    Fd parent;
    QByteArray name;
    if (openParent(anchor, path, &parent, &name) == Reach::Reached)
        ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR);
}

bool makeFolders(const QString& folder, QStringList* made, QString* error)
{
    QStringList missing;
    // With only /a there, /a/b/c gives the list /a/b, /a/b/c, so each mkdir finds its parent made.
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).path()) {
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
    return true;
}

void removeEmptyFolders(const QStringList& made)
{
    // rmdir refuses a folder that still holds something, which is the wanted outcome and not
    // reported.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
}

} // namespace HomeFiles
