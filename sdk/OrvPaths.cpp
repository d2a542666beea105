#include "OrvPaths.h"

#include "OrvText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringBuilder>

#include "OrvRegularFile.h"
#include "OrvSdkLog.h"
#include "UserSocket.h"

#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex shippedPluginsMutex; // guards shippedPluginsPath and resourcesPath
QString shippedPluginsPath;     // empty: the application's ../Frameworks
QString resourcesPath;          // empty: the application's ../Resources

// More than any "user-dirs.dirs" the desktop writes.
constexpr qint64 kUserDirsMaxBytes = 1024 * 1024;

// The user's own folder the per-user working folders lie in (the runtime
// folder's, else one with the user in its name in the temporary folder):
// never the shared temporary folder itself, where another account can have
// made a folder of the same name first.
QString userTempBase()
{
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(UserSocket::userFolder())));
}

QString firstWritable(QStandardPaths::StandardLocation location)
{
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        base = QDir::homePath();
    // The folder the system opens at the name (XDG_CONFIG_HOME may spell it
    // with a link and ".."), never the one its letters spell once cleaned.
    return OrvRegularFile::openedPath(base);
}

// The user's folders as "user-dirs.dirs" names them, each with its key there
// and the folder of the home it is without one.
struct UserFolder
{
    OrvPaths::Folder folder;
    const char* key;
    const char* fallback;
};
constexpr UserFolder kUserFolders[] = {
    {OrvPaths::UserDownloads, "DOWNLOAD", "Downloads"},
    {OrvPaths::UserPictures, "PICTURES", "Pictures"},
    {OrvPaths::UserDocuments, "DOCUMENTS", "Documents"},
    {OrvPaths::UserDesktop, "DESKTOP", "Desktop"},
};

// The name Qt's lookup of the user's folders opens "user-dirs.dirs" by
// (QStandardPaths, which the web engine's profiles ask): the configuration
// folder as XDG_CONFIG_HOME spells it, never cleaned, so that a ".." after a
// link in it is taken after the link, as the system takes it, and a relative
// one from the folder the program runs in; else the home's ".config". Every
// look at the file (the check at start, the read of the folders) goes by
// this name: a cleaned one can name another file, or none, while Qt's open
// waits on a fifo for good.
QString userDirsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs");
}

// The folder one value of "user-dirs.dirs" names, as the desktop's own lookup
// (xdg-user-dir) takes it: "$HOME/..." in the home, an absolute path as it
// is, each inside its quotes (a backslash takes the next byte as it is).
// Anything else (empty, relative, "~/...", "${HOME}/...") names no folder:
// empty, so that the home's folder of its kind serves, never a folder of
// wherever the program was started.
QByteArray namedFolder(QByteArrayView value)
{
    const bool quoted = value.startsWith('"');
    QByteArrayView rest = quoted ? value.sliced(1) : value;
    QByteArray folder;
    if (rest.startsWith("$HOME/")) {
        folder = QFile::encodeName(QDir::homePath());
        rest = rest.sliced(5);
    } else if (!rest.startsWith('/')) {
        return QByteArray();
    }
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (quoted && rest.at(i) == '"')
            break;
        if (rest.at(i) == '\\' && i + 1 < rest.size())
            ++i;
        folder += rest.at(i);
    }
    return folder;
}

// What "user-dirs.dirs" says, read once by its descriptor (OrvRegularFile:
// a fifo or a device is never opened so that it waits, and is never read).
// The folders are resolved from these very bytes, never by QStandardPaths,
// which opens the file by its name and would wait on a fifo with its caller
// (the main thread, and SIGTERM with it), and which takes a relative value
// as a folder of wherever the program was started.
struct UserDirs
{
    QString file;
    OrvRegularFile::Refusal refusal = OrvRegularFile::Refusal::Missing;
    // By key (DOWNLOAD, ...): the folder the value of its last line names
    // (namedFolder), empty where it names none.
    QMap<QByteArray, QByteArray> folders;
};

UserDirs readUserDirs()
{
    UserDirs dirs;
    dirs.file = userDirsFile();
    // The desktop's lookup does not read the file in test mode.
    if (QStandardPaths::isTestModeEnabled())
        return dirs;
    bool ok = false;
    const QByteArray bytes = OrvRegularFile::readAll(dirs.file, &ok, kUserDirsMaxBytes, &dirs.refusal);
    if (!ok)
        return dirs;
    // Lines as Qt's lookup takes them: XDG_<key>_DIR=<value>, the key as long
    // as the line allows (the last "_DIR=" ends it).
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        const qsizetype equals = line.lastIndexOf("_DIR=");
        if (!line.startsWith("XDG_") || equals < 4)
            continue;
        dirs.folders.insert(line.mid(4, equals - 4), namedFolder(QByteArrayView(line).sliced(equals + 5)));
    }
    return dirs;
}

// The folder `u` as the file `dirs` names it, else the home's.
QString userFolder(const UserDirs& dirs, const UserFolder& u)
{
    const QByteArray named = dirs.folders.value(QByteArray(u.key));
    if (!named.isEmpty())
        return OrvRegularFile::openedPath(OrvText::fromBytes(named));
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(u.fallback));
}

const char* kindOf(const QString& file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return "not a regular file";
    if (S_ISFIFO(st.st_mode))
        return "a fifo";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    return "not a regular file";
}

// Why "user-dirs.dirs" cannot be used, or empty: it is no regular file (a
// fifo, which every reader of the desktop's folders, the web engine's
// profiles among them, would wait on for good; a device, which would be read
// without end), or a folder it names for one of kUserFolders is named by
// bytes that are not UTF-8.
QString userDirsError()
{
    const UserDirs dirs = readUserDirs();
    if (dirs.refusal == OrvRegularFile::Refusal::NotRegular)
        return QStringLiteral("%1, where the desktop names the user's folders, is %2, not a regular file: "
                              "nothing is read from it")
            .arg(dirs.file, QLatin1String(kindOf(dirs.file)));
    for (const UserFolder& u : kUserFolders) {
        const auto it = dirs.folders.constFind(QByteArray(u.key));
        if (it == dirs.folders.cend() || OrvText::isUtf8(*it))
            continue;
        return QStringLiteral("XDG_%1_DIR in %2 names the folder %3, whose name is not UTF-8 text: nothing is written "
                              "or removed there")
            .arg(QLatin1String(u.key), dirs.file, OrvText::fromBytes(*it));
    }
    return QString();
}

// Why a folder of the list `variable` names (':' between them) cannot be
// used, or empty.
QString folderListError(const char* variable)
{
    for (const QByteArray& folder : qgetenv(variable).split(':'))
        if (!OrvText::isUtf8(folder))
            return QStringLiteral("%1 names the folder %2, whose name is not UTF-8 text: nothing is read from there")
                .arg(QLatin1String(variable), OrvText::fromBytes(folder));
    return QString();
}

} // namespace

QString OrvPaths::path(Folder folder)
{
    // Looked up at every call (a test or the program may set another home);
    // only the base location the folder lies in. Each name is put together
    // in one piece (every store's path is asked for here).
    const auto config = [](QLatin1String below = QLatin1String()) -> QString {
        return firstWritable(QStandardPaths::GenericConfigLocation) % QLatin1Char('/')
               % QLatin1String(kFamilyFolderName) % below;
    };
    const auto data = [](QLatin1String below = QLatin1String()) -> QString {
        return firstWritable(QStandardPaths::GenericDataLocation) % QLatin1Char('/')
               % QLatin1String(kApplicationFolderName) % below;
    };
    switch (folder) {
    case Config: return config();
    case Dlls: return config(QLatin1String("/dlls"));
    case ConfigIcons: return config(QLatin1String("/icon"));
    case Data: return data();
    case Downloads: return data(QLatin1String("/downloads"));
    case Packages: return data(QLatin1String("/packages"));
    case RemoteDependency: return data(QLatin1String("/remote_dependency"));
    case ChatImages: return data(QLatin1String("/chat_images"));
    case Widgets: return data(QLatin1String("/widgets"));
    case Logs:
        return firstWritable(QStandardPaths::GenericDataLocation) % QLatin1Char('/') % QLatin1String(kFamilyFolderName)
               % QLatin1String("/Logs");
    case Temp: return userTempBase() + QLatin1Char('/') + QLatin1String(kApplicationFolderName);
    case Diagnostics: return userTempBase() + QStringLiteral("/CorvalenAppSystemAndLog");
    case UserDownloads:
    case UserPictures:
    case UserDocuments:
    case UserDesktop:
        for (const UserFolder& u : kUserFolders)
            if (u.folder == folder)
                return userFolder(readUserDirs(), u);
        break;
    case ShippedPlugins: {
        std::lock_guard<std::mutex> lock(shippedPluginsMutex);
        if (!shippedPluginsPath.isEmpty())
            return shippedPluginsPath;
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Frameworks"));
    }
    case Resources: {
        std::lock_guard<std::mutex> lock(shippedPluginsMutex);
        if (!resourcesPath.isEmpty())
            return resourcesPath;
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    }
    }
    return data();
}

QString OrvPaths::ensure(Folder folder)
{
    if (!environmentError().isEmpty())
        return QString();
    const QString p = path(folder);
    if (folder == Temp || folder == Diagnostics) {
        QString error;
        if (!preparePrivateFolder(p, &error)) {
            qCWarning(lcSdk).noquote() << "[OrvPaths] no working folder:" << error;
            return QString();
        }
        return p;
    }
    if (!QDir().mkpath(p))
        return QString();
    return p;
}

bool OrvPaths::preparePrivateFolder(const QString& folder, QString* error)
{
    const QString cleaned = QDir::cleanPath(folder);
    std::string reason;
    // The user's folder above the working folders first: a folder of this
    // user's inside one another account owns can be taken away or replaced.
    const QString base = userTempBase();
    bool ok = true;
    if (cleaned.startsWith(base + QLatin1Char('/')))
        ok = UserSocket::prepareFolder(QFile::encodeName(base).toStdString(), &reason);
    // Only the last level is made: the folder above is there (or was just
    // made and checked as the user's folder).
    if (ok && !QFileInfo(QFileInfo(cleaned).path()).isDir()) {
        ok = false;
        reason = "the folder above " + QFile::encodeName(cleaned).toStdString() + " is missing: nothing is made there";
    }
    if (ok)
        ok = UserSocket::prepareFolder(QFile::encodeName(cleaned).toStdString(), &reason);
    if (!ok && error) {
        // The check is the one of the sockets' folder: named as what it is here.
        if (reason.rfind("the socket folder ", 0) == 0)
            reason.replace(0, 18, "the folder ");
        *error = OrvText::fromBytes(QByteArray::fromStdString(reason));
    }
    return ok;
}

QString OrvPaths::environmentError()
{
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        if (QString error = OrvText::folderVariableError(variable); !error.isEmpty())
            return error;
    for (const char* variable : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        if (QString error = folderListError(variable); !error.isEmpty())
            return error;
    // After HOME and XDG_CONFIG_HOME, which name the file and the home in it.
    if (QString error = userDirsError(); !error.isEmpty())
        return error;
    return OrvText::programFolderError();
}

QString OrvPaths::filePath(Folder folder, const QString& name)
{
    return path(folder) + QLatin1Char('/') + name;
}

void OrvPaths::setShippedPluginsPath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(shippedPluginsMutex);
    shippedPluginsPath = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString OrvPaths::canonicalizeLoose(const QString& input)
{
    if (input.isEmpty())
        return QString();
    QString cleaned = OrvRegularFile::openedPath(input);
    QStringList tail;
    QString probe = cleaned;
    while (true) {
        QFileInfo info(probe);
        if (info.exists() || info.isSymLink()) {
            QString canon = info.canonicalFilePath();
            if (canon.isEmpty())
                return QString(); // dangling link: refuse to guess where it leads
            for (auto it = tail.crbegin(); it != tail.crend(); ++it)
                canon += QLatin1Char('/') + *it;
            return QDir::cleanPath(canon);
        }
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        tail.append(probe.mid(slash + 1));
        probe = slash == 0 ? QStringLiteral("/") : probe.left(slash);
        if (probe == QLatin1String("/") && !QFileInfo(probe).exists())
            return QString();
    }
}

void OrvPaths::setResourcesPath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(shippedPluginsMutex);
    resourcesPath = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

bool OrvPaths::isInsideWorkingFolders(const QString& candidate)
{
    return isInsideFolders(
        candidate, {Data, Dlls, ConfigIcons, Downloads, Temp, Config, Logs, RemoteDependency, ChatImages, Widgets});
}

bool OrvPaths::isInsideFolders(const QString& candidate, std::initializer_list<Folder> roots)
{
    const QString target = canonicalizeLoose(candidate);
    if (target.isEmpty())
        return false;
    bool inside = false;
    for (Folder f : roots) {
        const QString root = canonicalizeLoose(path(f));
        if (root.isEmpty() || root == QLatin1String("/"))
            continue;
        if (target == root)
            return false; // a named folder itself is never a target
        if (target.startsWith(root + QLatin1Char('/')))
            inside = true;
    }
    return inside;
}

bool OrvPaths::isInsideFolder(const QString& candidate, const QString& folder)
{
    const QString target = canonicalizeLoose(candidate);
    const QString root = canonicalizeLoose(folder);
    if (target.isEmpty() || root.isEmpty() || root == QLatin1String("/"))
        return false;
    return target.startsWith(root + QLatin1Char('/'));
}
