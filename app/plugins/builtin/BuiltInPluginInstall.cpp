// Install and uninstall of plug-in library packages.
//
// A package folder holds CategoryConfig.json and lib<source>. Its library is
// copied into the dlls folder under a temporary name and checked against the
// source first; only then is an open older copy closed and the new file put
// in its place, with the previous file kept aside until the new one has
// opened. A package may install only the library of its own category.

#include "plugins/builtin/BuiltInPluginSystem.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInPluginSystemImpl.h"
#include "plugins/builtin/InstalledLibraries.h"

#include "KxPluginLibrary.h"
#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

using BuiltInSystemPrivate::PackageInfo;

namespace {

const QString kDescriptionFile = QStringLiteral("CategoryConfig.json");
const QString kStrimora = QStringLiteral("com.orvane.strimora");

// QFileInfo::exists() follows a symbolic link and is false when the link's target is gone. The
// second test counts such a dangling link as well, since it still occupies the file name.
bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString BuiltInPluginSystem::toString(Result result)
{
    switch (result) {
    case Installed:
        return QStringLiteral("installed");
    case Uninstalled:
        return QStringLiteral("uninstalled");
    case OpenFailed:
        return QStringLiteral("library failed to open");
    case Refused:
        return QStringLiteral("refused");
    case NotSupported:
        return QStringLiteral("not supported");
    case Unreadable:
        return QStringLiteral("description unreadable");
    case NoDescription:
        return QStringLiteral("not found");
    case Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

QString BuiltInPluginSystem::Impl::getLibraryName(const QString& source)
{
    return KxPluginLibrary::libraryFileName(source);
}

// Calls done, if there is one, exactly once before returning. The steps go from harmless to
// lasting: check the description and its claims, stage the file, close the old library, swap the
// files, load the new one. Only after a successful load are the hash recorded and the package list
// updated here, so a failed install leaves the list's version and actions as they were.
void BuiltInPluginSystem::install(const QString& category, const QString& folder, KxInterfaceRcc* router,
                                  std::function<void(int)> done)
{
    const auto finish = [&done](Result result) {
        if (done)
            done(int(result));
    };

    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] NO folder to install" << folder;
        finish(Failed);
        return;
    }
    const QString description = QDir(folder).filePath(kDescriptionFile);
    if (!QFileInfo::exists(description)) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] NO CategoryConfig.json" << description;
        finish(NoDescription);
        return;
    }
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(description, &read);
    if (!read) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] Unable to open CategoryConfig.json" << description;
        finish(Unreadable);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isNull() || !document.isObject()) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] Invalid CategoryConfig.json";
        finish(Refused);
        return;
    }

    PackageInfo record;
    BuiltInSystemPrivate::fromJson(document.object(), record);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::install]" << record.category << record.library.versionName;

    if (record.category == kStrimora) {
        qCCritical(lcPlugins) << "Not support Strimora on macOS.";
        finish(NotSupported);
        return;
    }

    // The package must be the one the caller installs, and its library the
    // one the package list gives that category.
    bool claimsOther =
        record.category != category || !BuiltInSystemPrivate::isValidLibrarySource(record.library.source);
    if (!claimsOther && d->repository.contains(category)) {
        const PackageInfo known = d->repository.query(category);
        // A listed category must keep its source exactly. Of the two minimum versions the higher
        // one wins: a package that asks for 3 where the list asks for 5 goes on with 5.
        claimsOther = known.library.source != record.library.source;
        // The list's minimum version holds for an installed copy too.
        record.library.minVersion = qMax(record.library.minVersion, known.library.minVersion);
    }
    // Nor may a package the list does not know take the file of one it does.
    const QList<PackageInfo> known = d->repository.list();
    // The file name is made from the source alone, so two categories with one source would share a
    // single file in the dlls folder, and installing one would replace the library of the other.
    for (const PackageInfo& other : known) {
        if (other.category != category && other.library.source == record.library.source)
            claimsOther = true;
    }
    if (claimsOther) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] package claims another library" << category
                              << record.category << record.library.source;
        finish(Refused);
        return;
    }

    // Installing is asking for the package: it is set up and its action kinds
    // registered whatever its description says.
    record.enabled = true;

    // Staging comes before anything is closed, so a missing library or a bad copy ends the install
    // while the old library is still open and in place.
    const QString staged = d->stageLibrary(record, folder);
    if (staged.isEmpty()) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] install dll failed";
        finish(Refused);
        return;
    }

    const QString fileName = Impl::getLibraryName(record.library.source);
    const QString target = QDir(d->dllsFolder).filePath(fileName);
    const QString aside = target + QStringLiteral(".previous");
    // Noted before the unload below, so that the failure paths know whether to open the previous
    // library again. A package that was closed before a failed install stays closed after it.
    const bool wasOpen = d->loaders.find(category) != d->loaders.end();

    // Reopens what was open before, from where loading would find it.
    const auto reopenPrevious = [this, &category, router, wasOpen]() {
        if (!wasOpen)
            return;
        // The repository has not been updated yet at either place that calls this, so the record
        // still describes the previous version.
        PackageInfo previous = d->repository.query(category);
        if (d->openLibrary(previous) && !previous.library.provider.isEmpty())
            d->startService(router, category);
    };

    if (wasOpen) {
        PackageInfo old = d->repository.query(category);
        qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] unload old" << category;
        // The result is only logged; the install goes on to swap the files either way.
        const bool removed = d->unloadDll(old);
        qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] remove" << removed;
    }

    // A file left over from an earlier run has to go first: QFile::rename does not overwrite, so
    // the current library could not be moved aside.
    QFile::remove(aside);
    const bool hadPrevious = exists(target);
    // On a first install there is nothing to move, so keptAside is true and the new file is placed
    // directly. If moving the old file fails, the staged file is not renamed at all.
    const bool keptAside = !hadPrevious || QFile::rename(target, aside);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] remove old dll" << keptAside;
    const bool placed = keptAside && QFile::rename(staged, target);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] copy new dll" << placed;
    if (!placed) {
        QFile::remove(staged);
        // Moves back only what was really moved; when the first rename failed, the old file is
        // still at its place. This has to happen before reopenPrevious(), which needs the file
        // there again.
        if (hadPrevious && keptAside)
            QFile::rename(aside, target);
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] install dll failed" << target;
        reopenPrevious();
        finish(Refused);
        return;
    }

    const bool loaded = d->loadDll(record, d->dllsFolder);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::install]" << loaded;
    if (!loaded) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] load dll failed";
        // The new file must be deleted before the old one can take its name back, again because
        // rename does not overwrite. After a failed first install no library remains at the
        // target.
        QFile::remove(target);
        if (hadPrevious && !QFile::rename(aside, target))
            qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] unable to restore" << target;
        reopenPrevious();
        finish(OpenFailed);
        return;
    }
    // The new library is open now, so the kept copy is no longer needed. The hash is taken from
    // the file under its final name, and failing to record it does not fail the install.
    QFile::remove(aside);
    if (!InstalledLibraries::record(fileName, InstalledLibraries::sha256Of(target)))
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::install] unable to record" << fileName;

    // Stores the enabled flag, version and actions of the new package. For a category the list
    // does not know, update() does nothing.
    d->repository.update(record);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] load dll complete";

    if (!record.library.provider.isEmpty()) {
        if (BuiltInRuntimeLoader* loader = d->loaderOf(record.category)) {
            loader->startService(router, d->preparePayload(record.library.provider));
            qCDebug(lcPlugins) << "[BuiltInPluginSystem::install] startService";
        }
    }
    finish(Installed);
}

// Returns the path of a checked copy, or an empty string when a step fails. The caller then owns
// the copy and has to rename or delete it; putting it in place takes no further copying.
QString BuiltInPluginSystem::Impl::stageLibrary(const PackageInfo& record, const QString& folder)
{
    const QString fileName = getLibraryName(record.library.source);
    const QString source = QDir(folder).filePath(fileName);
    if (!QFileInfo(source).isFile()) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] Unable to find" << source;
        return QString();
    }
    // With the source foo.dylib, for instance, libfoo.dylib is staged as libfoo.dylib.installing,
    // next to the name it will get.
    const QString staged = QDir(OrvPaths::ensure(OrvPaths::Dlls)).filePath(fileName + QStringLiteral(".installing"));
    QFile::remove(staged);
    if (!OrvRegularFile::copy(source, staged)) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] unable to copy" << source << "to" << staged;
        return QString();
    }
    const QByteArray expected = InstalledLibraries::sha256Of(source);
    // The sizes are compared first because that is cheap and spares hashing a copy of the wrong
    // length. An empty expected hash is refused, since two empty results would otherwise compare
    // as equal.
    if (QFileInfo(staged).size() != QFileInfo(source).size() || expected.isEmpty()
        || InstalledLibraries::sha256Of(staged) != expected) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::install] copy differs from" << source;
        QFile::remove(staged);
        return QString();
    }
    return staged;
}

// Works only for a package that has an entry in loaders; one whose library was never opened is
// answered with NoDescription. The library is closed and the package switched off before its file
// is deleted, so after a failed deletion the package is still off.
void BuiltInPluginSystem::uninstall(const QString& category, std::function<void(int)> done)
{
    const auto finish = [&done](Result result) {
        if (done)
            done(int(result));
    };
    if (d->loaders.find(category) == d->loaders.end()) {
        qCCritical(lcPlugins) << "[BuiltInPluginSystem::uninstall] Not DLL found" << category;
        finish(NoDescription);
        return;
    }
    PackageInfo record = d->repository.query(category);
    const bool unloaded = d->unloadDll(record);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall] unload" << unloaded;

    // The whole record is carried along because update() also overwrites title, icon, versions and
    // actions; passing a bare record with only the flag set would clear them.
    PackageInfo off = record;
    off.enabled = false;
    d->repository.update(off);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall] update" << d->repository.query(category).enabled;

    const bool gone = d->uninstall(category);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall] deleted";
    if (!gone) {
        finish(Failed);
        return;
    }
    finish(Uninstalled);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall] COMPLETE";
}

// A file that is already gone counts as success. Only a file that exists and cannot be deleted
// gives false, and the install record is then kept, so it still matches what is on disk.
bool BuiltInPluginSystem::Impl::uninstall(const QString& category)
{
    const PackageInfo record = repository.query(category);
    if (!BuiltInSystemPrivate::isValidLibrarySource(record.library.source))
        return true; // no file name, so no copy of it
    const QString fileName = getLibraryName(record.library.source);
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall]" << fileName;
    const QString path = QDir(dllsFolder).filePath(fileName);
    if (exists(path)) {
        const bool removed = QFile::remove(path);
        qCDebug(lcPlugins) << "[BuiltInPluginSystem::uninstall] remove dll" << removed;
        if (!removed) {
            qCCritical(lcPlugins) << "[BuiltInPluginSystem::uninstall] unable to delete" << path;
            return false;
        }
    }
    if (!InstalledLibraries::forget(fileName))
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::uninstall] unable to update the install record" << fileName;
    return true;
}
