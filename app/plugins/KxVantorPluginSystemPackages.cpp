// Packages through the facade: import, install and uninstall by kind, the
// package-change channel, the cloud package list and the package queries.
#include "plugins/KxVantorPluginSystem.h"

#include "plugins/KxVantorPluginSystemImpl.h"
#include "plugins/PluginsLog.h"
#include "plugins/api/ILegacySdkV1.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/api/ISoundController.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/packages/CloudPackageList.h"

#include "KXPlugin.h"
#include "PlugInRemoteDownloader.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>

namespace {

const char* const kRemoveDllWidgetsSignature = "void KxVantorPluginSystem::Impl::removeDllWidgets(const QString &)";
const char* const kImportSignature = "void KxVantorPluginSystem::importPackage(const LocalPackageValueObject &, "
                                     "KxInterfaceRcc *, std::function<void (int)>)";

// Calls `done` with `code` when there is one.
void report(const std::function<void(int)>& done, int code)
{
    if (done)
        done(code);
}

} // namespace

// --- import, install, uninstall ---
//
// Each import reports to the callback it was given: the chain of completion
// handlers carries it, so two imports running at once never report to each
// other's caller. The handlers hold the facade by QPointer and do nothing
// once it is gone.

void KxVantorPluginSystem::importPackage(const LocalPackageValueObject& package, KxInterfaceRcc* rcc,
                                         std::function<void(int)> callback)
{
    switch (package.type) {
    case LocalPackageValueObject::Library:
        d->installDllPackage(package.uuid, package.path, rcc, std::move(callback));
        return;
    case LocalPackageValueObject::PackageV2:
        qCDebug(lcPlugins) << kImportSignature << "Install PackageV2" << package.path << package.uuid << package.name;
        d->importV2Package(package.uuid, package.path, package.delivered, std::move(callback));
        return;
    default: break;
    }
    QPointer<KxVantorPluginSystem> q(this);
    const QString uuid = package.uuid;
    d->legacy->importV1Package(package, &d->cloudItems, &d->unsupportedWidgets, [q, uuid, callback](int code) {
        if (!q)
            return;
        if (code != 200) {
            report(callback, code);
            return;
        }
        q->d->refreshCategoryListLocked();
        const QJsonObject content = q->d->legacy->queryPackageContent(uuid);
        qCDebug(lcPlugins) << "Installed Package JSON" << content;
        if (content.isEmpty()) {
            // Registered but nothing installed: the caller hears a failure
            // instead of waiting for an answer that never comes.
            qCWarning(lcPlugins) << kImportSignature << "installed package has no content" << uuid;
            report(callback, 400);
            return;
        }
        report(callback, 200);
        q->completePackageChangeTask();
    });
}

void KxVantorPluginSystem::Impl::importV2Package(const QString& uuid, const QString& folder, bool delivered,
                                                 std::function<void(int)> done)
{
    if (!packageSystem) {
        report(done, 400);
        return;
    }
    if (!packageSystem->findPackageById(uuid)) {
        installV2Package(uuid, folder, delivered, std::move(done));
        return;
    }
    pauseV2WidgetsAsUnsupported(uuid);
    QPointer<KxVantorPluginSystem> q(facade);
    packageSystem->uninstallPackage(uuid, [q, uuid, folder, delivered, done](int code) {
        if (!q)
            return;
        if (code == 201) {
            qCDebug(lcPlugins) << "[PackageV2][Package Did Uninstall]" << uuid;
            q->d->installV2Package(uuid, folder, delivered, done);
            return;
        }
        qCDebug(lcPlugins) << "[PackageV2] Uninstall result != 201 ==> " << code;
        report(done, code);
    });
}

void KxVantorPluginSystem::Impl::installV2Package(const QString& uuid, const QString& folder, bool delivered,
                                                  std::function<void(int)> done)
{
    if (!packageSystem) {
        report(done, 400);
        return;
    }
    QPointer<KxVantorPluginSystem> q(facade);
    packageSystem->installPackage(uuid, folder, delivered, [q, uuid, done](int code) {
        if (!q)
            return;
        qCDebug(lcPlugins) << "[PackageV2][Package Did Install]" << uuid << code;
        if (code == 200)
            q->d->refreshCategoryListLocked();
        report(done, code);
    });
}

void KxVantorPluginSystem::Impl::installDllPackage(const QString& uuid, const QString& folder, KxInterfaceRcc* rcc,
                                                   std::function<void(int)> done)
{
    removeDllWidgets(uuid);
    QPointer<KxVantorPluginSystem> q(facade);
    builtIn->install(uuid, folder, rcc, [q, done](int code) {
        if (!q)
            return;
        q->d->refreshCategoryListLocked();
        report(done, code);
    });
}

void KxVantorPluginSystem::Impl::removeDllWidgets(const QString& packageId)
{
    QStringList ids;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        const KXPlugin* action = it.value();
        if (!action)
            continue;
        if (builtIn->isBuiltInWidget(action->m_category, nullptr)
            && builtIn->getWidgetPackage(action->m_category) == packageId)
            ids.append(action->m_id);
    }
    for (const QString& id : ids) {
        qCDebug(lcPlugins) << "remove" << id;
        const auto entry = instances.find(id);
        if (entry == instances.end()) {
            qCCritical(lcPlugins) << kRemoveDllWidgetsSignature << "unable to find plugin???";
            continue;
        }
        KXPlugin* action = entry.value();
        qCDebug(lcPlugins) << "remove" << id << (action ? action->m_category : QString());
        instances.erase(entry);
        delete action;
    }
}

void KxVantorPluginSystem::Impl::pauseV2WidgetsAsUnsupported(const QString& packageId)
{
    if (!packageSystem)
        return;
    const QStringList ids = packageSystem->queryAllWidgetContextsByPackage(packageId);
    qCDebug(lcPlugins) << "[PackageV2] do uninstall" << ids.size();
    for (const QString& id : ids) {
        if (soundController)
            soundController->forceStopDevice(id);
        packageSystem->widgetWillDisappear(id);
        if (isMultiActionStep(id))
            continue;
        if (presenter->isViewObjectExisted(id))
            presenter->removeViewObject(id);
    }
}

void KxVantorPluginSystem::uninstallPackage(const QString& packageId, std::function<void(int)> callback)
{
    qCDebug(lcPlugins) << "[KxVantorPluginSystem][uninstallPackage]" << packageId;
    QPointer<KxVantorPluginSystem> q(this);
    if (d->packageSystem && d->packageSystem->findPackageById(packageId)) {
        d->pauseV2WidgetsAsUnsupported(packageId);
        d->packageSystem->uninstallPackage(packageId, [q, callback](int code) {
            if (!q)
                return;
            qCDebug(lcPlugins) << "packageSystem do uninstall result" << code;
            if (code == 201)
                q->d->refreshCategoryListLocked();
            report(callback, code);
        });
        return;
    }
    if (d->builtIn->isBuiltInPackage(packageId)) {
        qCWarning(lcPlugins) << "[TKQ-5648] Not support built-in package uninstallation" << packageId;
        report(callback, 500);
        return;
    }
    d->legacy->pauseV1WidgetsAsUnsupported(packageId, d->packageChanges.observers());
    qCDebug(lcPlugins) << "[KxVantorPluginSystem][uninstallPackage][remove package and folder, update .repo]";
    d->legacy->uninstallPackage(packageId, [q, callback](int code) {
        if (!q)
            return;
        qCDebug(lcPlugins) << "widgetSystem do uninstall result" << code;
        if (code == 200) {
            q->d->refreshCategoryListLocked();
            code = 201;
        }
        report(callback, code);
    });
}

// --- package-change channel ---

int KxVantorPluginSystem::monitorPackageChanges(std::function<void(QVariant)> callback)
{
    return d->packageChanges.monitor(std::move(callback));
}

void KxVantorPluginSystem::ignorePackageChanges(int handle)
{
    d->packageChanges.ignore(handle);
}

void KxVantorPluginSystem::completePackageChangeTask()
{
    d->packageChanges.notify(PackageChangeNotifier::ChangeCompleted);
}

void KxVantorPluginSystem::updatePackageProgress(const QJsonObject& progress)
{
    d->packageChanges.notify(PackageChangeNotifier::Progress, progress);
}

void KxVantorPluginSystem::updatePackageStatus(const QJsonObject& status)
{
    d->packageChanges.notify(PackageChangeNotifier::Status, status);
}

void KxVantorPluginSystem::updatePackageCancelled(const QJsonObject& cancel)
{
    d->packageChanges.notify(PackageChangeNotifier::Cancelled, cancel);
}

void KxVantorPluginSystem::syncCloudWidgetItems(const QList<WidgetStore::ItemMajorData>& items)
{
    d->cloudItems = CloudPackageList::fromStoreItems(items);
}

// --- package queries ---

bool KxVantorPluginSystem::isPackageExisting(const QString& packageId, bool* isBuiltIn)
{
    if (d->packageSystem && d->packageSystem->findPackageById(packageId)) {
        if (isBuiltIn)
            *isBuiltIn = false;
        return true;
    }
    if (isBuiltInPackage(packageId)) {
        if (isBuiltIn)
            *isBuiltIn = true;
        return true;
    }
    return d->legacy->isPackageExisting(packageId);
}

bool KxVantorPluginSystem::isPackageNeedUpdate(const QString& packageId, const QString& cloudVersion)
{
    QString installed;
    if (d->packageSystem && d->packageSystem->findPackageById(packageId))
        installed = d->packageSystem->queryPackageVersion(packageId);
    else if (d->builtIn->isBuiltInPackage(packageId))
        installed = d->builtIn->getPackageVersion(packageId);
    else
        installed = d->legacy->queryPackageVersion(packageId);
    qCDebug(lcPlugins) << packageId << "localVer" << installed;
    qCDebug(lcPlugins) << packageId << "cloudVer" << cloudVersion;
    return VersionNumberComparator()(installed, cloudVersion);
}

bool KxVantorPluginSystem::isPackageRemovable(const QString& packageId)
{
    return !d->builtIn->isBuiltInPackage(packageId);
}

bool KxVantorPluginSystem::isBuiltInPackage(const QString& packageId)
{
    QMutexLocker lock(&d->categoryLock);
    const QJsonArray packages = d->categoryList.value(QStringLiteral("built_in")).toArray();
    for (const QJsonValue& node : packages) {
        if (node.toObject().value(QStringLiteral("category")).toString() == packageId)
            return true;
    }
    return false;
}

bool KxVantorPluginSystem::isPackageCompatible(const QString& a, const QString& b, const QString& c,
                                               const QStringList& d4)
{
    return d->legacy->isPackageCompatible(a, b, c, d4);
}

void KxVantorPluginSystem::Impl::refreshCategoryListLocked()
{
    QMutexLocker lock(&categoryLock);
    refreshPluginCategoryList();
}
