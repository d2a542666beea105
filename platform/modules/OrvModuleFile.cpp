/*
 * Keeps one process-wide folder setting behind a mutex and loads libraries from it by full path.
 * open() builds the path through path() and folder(), checks that the file exists, loads it and
 * resolves the symbol, filling `reason` at whichever step fails. The mutex guards the setting and
 * also serialises loading.
 */
#include "OrvModuleFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

QMutex& lock()
{
    static QMutex m;
    return m;
}

QString& chosenFolder()
{
    static QString f;
    return f;
}

} // namespace

QString OrvModuleFile::folder()
{
    QMutexLocker locker(&lock());
    const QString& f = chosenFolder();
    // The result is copied out while the lock is still held, so a concurrent setFolder() cannot
    // change it midway.
    return f.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../Frameworks") : f;
}

void OrvModuleFile::setFolder(const QString& folder)
{
    QMutexLocker locker(&lock());
    chosenFolder() = folder;
}

QString OrvModuleFile::path(const QString& fileName)
{
    return QDir::cleanPath(folder() + QLatin1Char('/') + fileName);
}

QFunctionPointer OrvModuleFile::open(const QString& fileName, const char* symbol, QString& reason)
{
    // Must come before the lock: path() calls folder(), which takes the same non-recursive mutex
    // and would deadlock.
    const QString file = path(fileName);
    QMutexLocker locker(&lock());
    if (!QFileInfo(file).isFile()) {
        reason = QStringLiteral("its module %1 is missing").arg(file);
        return nullptr;
    }
    // The library object may go: the hint keeps the module mapped, and a
    // second open of the same file only counts a reference.
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        reason = QStringLiteral("its module cannot be opened: %1").arg(library.errorString());
        return nullptr;
    }
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        reason = QStringLiteral("its module %1 has no entry %2").arg(file, QLatin1String(symbol));
    return entry;
}
