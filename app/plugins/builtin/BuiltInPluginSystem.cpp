/*
 * Opens the libraries of the enabled packages, keeps the tables built from them and closes them
 * again. init() stores the port, folders, language and cloud type in the shared Impl before
 * loadDlls() goes through the package list. Each library that opens leaves a loader in loaders,
 * its actions in widgetPackages and its texts in titles, and its own description replaces the
 * stored one. The queries and services work from these tables. Unloading reverses the first two
 * steps, after the listener has been told which actions are going.
 */
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInPluginSystemImpl.h"
#include "plugins/builtin/InstalledLibraries.h"

#include "base/KxVantorAttr.h"

#include "CloudServiceUrlManager.h"
#include "KxPluginLibrary.h"
#include "OrvPaths.h"
#include "constants/KxConstants.h"

using BuiltInSystemPrivate::PackageInfo;

BuiltInPluginSystem::BuiltInPluginSystem(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->makeLegacyPluginSizeTable();
    d->dllsFolder = OrvPaths::path(OrvPaths::Dlls);
}

BuiltInPluginSystem::~BuiltInPluginSystem()
{
    const QList<PackageInfo> records = d->repository.list();
    // Copied because unloadDll() takes a reference it could change. The unload listener is still
    // called from here, so whatever it captures must outlive this object, or the listener must be
    // removed first.
    for (PackageInfo record : records)
        d->unloadDll(record);
}

void BuiltInPluginSystem::init()
{
    d->initBuiltInPluginMaker();
    d->port = KxVantorAttr::getInstance()->port();
    d->configDir = KxConstants::getConfigDir();
    d->language = KxVantorAttr::getInstance()->appLangFileCode();
    d->cloudType = int(CloudServiceUrlManager::getCloudType());
    // Last, because opening a library uses the values above: the language when the file is loaded,
    // the port, folder and cloud type in setup().
    d->loadDlls();
}

QSize BuiltInPluginSystem::lookupLegacyPluginSize(const QString& category) const
{
    return d->legacySizes.value(category, QSize(1, 1));
}

void BuiltInPluginSystem::Impl::makeLegacyPluginSizeTable()
{
    legacySizes = {
        {QStringLiteral("com.orvane.mixer.mixer.volumes"), QSize(5, 3)},
        {QStringLiteral("com.orvane.youtube.subscribe"), QSize(2, 2)},
        {QStringLiteral("com.orvane.youtube.follower"), QSize(2, 2)},
        {QStringLiteral("com.orvane.youtube.chatbox"), QSize(2, 4)},
        {QStringLiteral("com.orvane.twitch.viewer"), QSize(2, 2)},
        {QStringLiteral("com.orvane.twitch.follower"), QSize(2, 2)},
        {QStringLiteral("com.orvane.twitch.chatbox"), QSize(2, 4)},
        {QStringLiteral("com.orvane.spotify.info"), QSize(3, 2)},
    };
}

void BuiltInPluginSystem::Impl::loadDlls()
{
    // A copy of the list, since refreshPackageInfo() updates the repository while the loop runs.
    const QList<PackageInfo> records = repository.list();
    for (PackageInfo record : records) {
        if (!record.hasLibrary() || !record.enabled)
            continue;
        // Checked before openLibrary(), which builds a file name from the source and looks it up
        // ahead of the loader's own check.
        if (!BuiltInSystemPrivate::isValidLibrarySource(record.library.source)) {
            qCWarning(lcPlugins) << "[loadDlls] invalid library source" << record.category << record.library.source;
            continue;
        }

        if (!openLibrary(record))
            continue;
        refreshPackageInfo(record);
    }
    // Written once after all packages; one that was skipped or did not open keeps its record as it
    // was.
    repository.save();
}

bool BuiltInPluginSystem::Impl::openLibrary(PackageInfo& record)
{
    // A copy in the dlls folder is opened only when the application put it
    // there; anything else would shadow the delivered library.
    const QString fileName = KxPluginLibrary::libraryFileName(record.library.source);
    const InstalledLibraries::Verdict verdict = InstalledLibraries::check(fileName);
    bool loaded = false;
    // With any other verdict the dlls folder is not tried at all, and loaded stays false so that
    // the delivered library gets its turn below.
    if (verdict == InstalledLibraries::Verdict::Recorded || verdict == InstalledLibraries::Verdict::Missing) {
        loaded = loadDll(record, dllsFolder);
    } else {
        qCWarning(lcPlugins) << "[loadDlls] ignored" << OrvPaths::filePath(OrvPaths::Dlls, fileName)
                             << InstalledLibraries::toString(verdict);
    }

    if (loaded) {
        // An empty folder makes the loader use the delivered plug-ins. This is also the second
        // chance when the installed copy opened but was refused for its version.
        qCDebug(lcPlugins) << "[loadDlls] load" << record.category << dllsFolder;
    } else if (loadDll(record, QString())) {
        qCDebug(lcPlugins) << "[loadDlls] load default from appDir" << record.category;
    } else {
        qCWarning(lcPlugins) << "Unable to support" << record.category;
        return false;
    }
    return true;
}

BuiltInRuntimeLoader* BuiltInPluginSystem::Impl::loaderOf(const QString& category) const
{
    const auto it = loaders.find(category);
    return it == loaders.end() ? nullptr : it->second.get();
}

bool BuiltInPluginSystem::Impl::loadDll(PackageInfo& record, const QString& folder)
{
    // The loader belongs to this function until it is moved into loaders. An early return destroys
    // it, which releases the library, so a failed try leaves no entry behind.
    auto loader = std::make_unique<BuiltInRuntimeLoader>(record.library.source, record.category, nullptr);
    if (!loader->load(language, folder)) {
        qCDebug(lcPlugins) << "[loadDll] failed to load" << record.library.source << "from" << folder;
        return false;
    }
    if (record.enabled) {
        const PackageInfo own = loader->getPackageInfo();
        // Compares the library's own version with the minimum in the package list, before any
        // table is filled. With a minimum of 12, a library of version 11 is refused and one of
        // version 12 is kept.
        if (own.library.versionCode < record.library.minVersion) {
            qCWarning(lcPlugins) << "[loadDll] version requirement not meet" << own.library.versionCode
                                 << record.library.minVersion;
            return false;
        }
        // Filed under the category from the package list, the same key loaders uses, so
        // isLibraryKnob() can get from an action to its loader. If two libraries list the same
        // action, the one loaded later takes the entry.
        for (const BuiltInSystemPrivate::WidgetInfo& widget : own.subnode)
            widgetPackages.insert(widget.category, record.category);
        loader->setup(port, configDir, cloudType);
        loader->installMapping(titles);
    } else {
        qCWarning(lcPlugins) << "[loadDll] package not enabled" << record.category;
    }
    qCDebug(lcPlugins) << "[loadDll] loaded" << record.category;
    // Replaces and destroys an earlier loader of the category. If both use the same file, the new
    // loader already shares it, so the file stays open throughout.
    loaders[record.category] = std::move(loader);
    return true;
}

void BuiltInPluginSystem::Impl::refreshPackageInfo(const PackageInfo& record)
{
    const auto it = loaders.find(record.category);
    if (it == loaders.end() || !it->second)
        return;
    PackageInfo own = it->second->getPackageInfo();
    // The library describes itself, but whether it is enabled stays as the package list had it.
    own.enabled = record.enabled;
    repository.update(own);
}

bool BuiltInPluginSystem::Impl::unloadDll(PackageInfo& record)
{
    if (!record.hasLibrary())
        return false;
    const auto it = loaders.find(record.category);
    if (it != loaders.end()) {
        if (it->second) {
            // Read before unload(), after which the loader has no library object and would return
            // an empty description.
            const PackageInfo own = it->second->getPackageInfo();
            QStringList categories;
            for (const BuiltInSystemPrivate::WidgetInfo& widget : own.subnode) {
                widgetPackages.remove(widget.category);
                categories.append(widget.category);
            }
            // The library is still open here, so its actions can be destroyed while their code is
            // loaded. The listener must not unload this same package, because the iterator is used
            // again afterwards.
            if (unloadListener && !categories.isEmpty())
                unloadListener(categories);
            it->second->unload();
        }
        // Destroying the loader calls unload() a second time, which returns at once because the
        // library has already been released.
        loaders.erase(it);
    }
    // True also when the library was not open; false means only that the package names no library.
    return true;
}

bool BuiltInPluginSystem::isLibraryKnob(const QString& category) const
{
    const auto package = d->widgetPackages.constFind(category);
    if (package == d->widgetPackages.constEnd())
        return false;
    const BuiltInRuntimeLoader* loader = d->loaderOf(*package);
    if (!loader)
        return false;
    // The type is read from the library's current description, as widgetPackages holds only the
    // package category.
    const PackageInfo own = loader->getPackageInfo();
    for (const BuiltInSystemPrivate::WidgetInfo& widget : own.subnode) {
        if (widget.category == category)
            return widget.type == QLatin1String("knob");
    }
    return false;
}

void BuiltInPluginSystem::setUnloadListener(std::function<void(const QStringList&)> listener)
{
    d->unloadListener = std::move(listener);
}
