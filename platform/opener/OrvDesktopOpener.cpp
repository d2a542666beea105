/*
 * Turns a request to open an address or a path into one detached child process and returns whether
 * that process started. An address ends in startOpener, which passes it to xdg-open as a single
 * argument. A path takes one of two routes: a regular file ending in ".desktop" inside an
 * applications folder is parsed and its own program started, and other existing paths go to
 * startOpener in absolute form. Refusals are logged, apart from an empty or missing path, which
 * returns false silently.
 */
#include "OrvDesktopOpener.h"

#include "OrvDesktopEntry.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

Q_LOGGING_CATEGORY(lcOpener, "orv.platform.opener")

namespace {

const QString kOpener = QStringLiteral("xdg-open");

// The opener reads an argument that begins with "-" as an option (xdg-open
// refuses it and takes no "--" to end its options): such an argument is
// never handed over.
bool readsAsOption(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    qCWarning(lcOpener) << "[OrvDesktopOpener] not opened, it would read as an option:" << argument;
    return true;
}

// Starts xdg-open with the one argument.
bool startOpener(const QString& argument)
{
    if (readsAsOption(argument))
        return false;
    // Looked up on PATH again at each call, so a changed PATH takes effect at once; the tests
    // depend on that.
    const QString program = QStandardPaths::findExecutable(kOpener);
    if (program.isEmpty()) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] cannot open" << argument << ":" << kOpener << "is not installed";
        return false;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {argument}, QString(), &pid)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] cannot open" << argument << ":" << program << "did not start";
        return false;
    }
    qCDebug(lcOpener) << "[OrvDesktopOpener]" << argument << "handed to" << program << "pid" << pid;
    return true;
}

// Whether path lies inside one of the applications folders.
bool inApplicationsFolder(const QString& path)
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // Both sides are compared with symbolic links resolved: a link in an applications folder whose
    // target lies elsewhere does not count as inside.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The canonical path of a folder that does not exist is empty, and an empty root would
        // leave "/" as the prefix, which matches every absolute path. The added slash keeps
        // "/a/applications-old/x.desktop" from matching "/a/applications".
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Whether the TryExec program of an entry exists.
bool tryExecFound(const QString& tryExec)
{
    if (QDir::isAbsolutePath(tryExec)) {
        const QFileInfo info(tryExec);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

bool startEntry(const QString& path)
{
    QMap<QString, QString> keys;
    if (!OrvDesktopEntry::read(path, &keys)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] not a desktop entry, not started:" << path;
        return false;
    }
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] hidden entry, not started:" << path;
        return false;
    }
    const QString tryExec = keys.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !tryExecFound(tryExec)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] TryExec" << tryExec << "not found, not started:" << path;
        return false;
    }
    QStringList argv;
    QString error;
    // A missing Exec key yields an empty string, which parseExec refuses as having no program.
    if (!OrvDesktopEntry::parseExec(keys.value(QStringLiteral("Exec")), &argv, &error)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener] Exec line of" << path << "cannot be read (" << error
                            << "), not started";
        return false;
    }
    // A successful parse leaves at least the program in argv, which takeFirst needs; what remains
    // is the argument list.
    const QString program = argv.takeFirst();
    qint64 pid = 0;
    if (!QProcess::startDetached(program, argv, QString(), &pid)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener]" << program << "of" << path << "did not start";
        return false;
    }
    qCDebug(lcOpener) << "[OrvDesktopOpener] started" << program << argv << "of" << path << "pid" << pid;
    return true;
}

} // namespace

bool OrvDesktopOpener::openUrl(const QUrl& url)
{
    if (url.isEmpty()) {
        qCWarning(lcOpener) << "[OrvDesktopOpener][openUrl] empty address";
        return false;
    }
    // A local file goes as its absolute path, every other address as its
    // full text.
    const QString argument =
        url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : url.toString(QUrl::FullyEncoded);
    return startOpener(argument);
}

bool OrvDesktopOpener::openPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The suffix alone is not enough: a folder named "x.desktop", or an entry outside the
    // applications folders, falls through to xdg-open.
    if (path.endsWith(QLatin1String(".desktop")) && QFileInfo(path).isFile() && inApplicationsFolder(path))
        return startEntry(path);
    return startOpener(QFileInfo(path).absoluteFilePath());
}
