#include "OrvPaths.h"

#include "OrvText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <mutex>

namespace {

std::mutex shippedPluginsMutex; // guards shippedPluginsPath and resourcesPath
QString shippedPluginsPath;     // empty: the application's ../Frameworks
QString resourcesPath;          // empty: the application's ../Resources

QString firstWritable(QStandardPaths::StandardLocation location)
{
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir::cleanPath(base);
}

} // namespace

QString OrvPaths::path(Folder folder)
{
    // Looked up at every call (a test or the program may set another home);
    // only the base location the folder lies in.
    const auto config = [] {
        return firstWritable(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
               + QLatin1String(kFamilyFolderName);
    };
    const auto data = [] {
        return firstWritable(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
               + QLatin1String(kApplicationFolderName);
    };
    switch (folder) {
    case Config: return config();
    case Dlls: return config() + QStringLiteral("/dlls");
    case ConfigIcons: return config() + QStringLiteral("/icon");
    case Data: return data();
    case Downloads: return data() + QStringLiteral("/downloads");
    case Packages: return data() + QStringLiteral("/packages");
    case RemoteDependency: return data() + QStringLiteral("/remote_dependency");
    case ChatImages: return data() + QStringLiteral("/chat_images");
    case Widgets: return data() + QStringLiteral("/widgets");
    case Logs:
        return firstWritable(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + QLatin1String(kFamilyFolderName)
               + QStringLiteral("/Logs");
    case Temp:
        return firstWritable(QStandardPaths::TempLocation) + QLatin1Char('/') + QLatin1String(kApplicationFolderName);
    case Diagnostics: return firstWritable(QStandardPaths::TempLocation) + QStringLiteral("/CorvalenAppSystemAndLog");
    case UserDownloads: return firstWritable(QStandardPaths::DownloadLocation);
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
    if (!QDir().mkpath(p))
        return QString();
    return p;
}

QString OrvPaths::environmentError()
{
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        if (QString error = OrvText::folderVariableError(variable); !error.isEmpty())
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
    QString cleaned = QDir::cleanPath(QDir::isAbsolutePath(input) ? input : QDir::current().absoluteFilePath(input));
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
