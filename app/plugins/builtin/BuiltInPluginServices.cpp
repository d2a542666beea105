// The services of the plug-in libraries and the tasks sent to them by
// provider name. Each library starts with its own provider's connection data
// only; no library receives another provider's secrets.

#include "plugins/builtin/BuiltInPluginSystem.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInPluginSystemImpl.h"

#include "settings/CommonSettingController.h"

using BuiltInSystemPrivate::PackageInfo;

void BuiltInPluginSystem::startServices(KxInterfaceRcc* rcc)
{
    const QList<PackageInfo> records = d->repository.list();
    for (const PackageInfo& record : records) {
        // The order of the tests decides which reason is logged: no provider, then disabled, then
        // no loader. A package that names no library passes the third test, and
        // Impl::startService() logs it and returns if it has no entry in loaders.
        if (record.library.provider.isEmpty()) {
            qCDebug(lcPlugins) << "[BuiltInPluginSystem::startServices] No service." << record.category;
        } else if (!record.enabled) {
            qCWarning(lcPlugins) << "[BuiltInPluginSystem::startServices] disabled" << record.category;
        } else if (record.hasLibrary() && d->loaders.find(record.category) == d->loaders.end()) {
            qCWarning(lcPlugins) << "[BuiltInPluginSystem::startServices] not loaded" << record.category;
        } else {
            qCDebug(lcPlugins) << "[BuiltInPluginSystem::startServices]" << record.category;
            d->startService(rcc, record.category);
        }
    }
}

void BuiltInPluginSystem::stopServices()
{
    // The list is complete before the first service is stopped. It names the services that may
    // run, not those known to run; a loader ignores the stop when it does not own the library's
    // service.
    for (const QString& category : d->runningServices()) {
        qCDebug(lcPlugins) << "[BuiltInPluginSystem::stopServices]" << category;
        d->stopService(category);
    }
}

void BuiltInPluginSystem::onTask(const QString& provider, const QJsonObject& task, QJsonObject& reply)
{
    const QList<PackageInfo> records = d->repository.list();
    for (const PackageInfo& record : records) {
        // The names must match exactly, including case, and the first test keeps an empty provider
        // from matching the packages without a service. If two packages share a provider, both get
        // the task in list order and write into the same reply. Whether a package is enabled is
        // left to executeTask().
        if (!record.library.provider.isEmpty() && record.library.provider == provider)
            d->executeTask(record.category, task, reply);
    }
}

void BuiltInPluginSystem::tellServices(const QJsonObject& task)
{
    for (const QString& category : d->runningServices()) {
        // A new reply for each library, dropped after the call, so no library sees what another
        // one answered.
        QJsonObject reply;
        d->executeTask(category, task, reply);
    }
}

// Applies the same three tests as startServices(), so tasks and stops go to the packages a start
// would reach. It works from the package list and loaders alone and keeps no record of actual
// starts; a change to the tests in one place belongs in the other as well.
QStringList BuiltInPluginSystem::Impl::runningServices() const
{
    QStringList categories;
    for (const PackageInfo& record : repository.list()) {
        if (record.library.provider.isEmpty() || !record.enabled)
            continue;
        if (record.hasLibrary() && loaders.find(record.category) == loaders.end())
            continue;
        categories << record.category;
    }
    return categories;
}

void BuiltInPluginSystem::Impl::startService(KxInterfaceRcc* rcc, const QString& category)
{
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::Impl::startService]" << category;
    const auto entry = loaders.find(category);
    if (entry == loaders.end()) {
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::startService] no library" << category;
        return;
    }
    const PackageInfo record = repository.query(category);
    // An entry may exist without a loader, so finding the key is not enough before the pointer is
    // used.
    if (!entry->second) {
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::startService] library not loaded" << category;
        return;
    }
    // The payload is chosen by the provider in this package's record. The loader first stops the
    // service that another loader of the same library source started, since only one may run at a
    // time.
    entry->second->startService(rcc, preparePayload(record.library.provider));
}

void BuiltInPluginSystem::Impl::stopService(const QString& category)
{
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::Impl::stopService]" << category;
    const auto entry = loaders.find(category);
    if (entry == loaders.end())
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::stopService] no library" << category;
    else if (!entry->second)
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::stopService] library not loaded" << category;
    else
        entry->second->stopService();
}

void BuiltInPluginSystem::Impl::executeTask(const QString& category, const QJsonObject& task, QJsonObject& reply)
{
    qCDebug(lcPlugins) << "[BuiltInPluginSystem::Impl::executeTask]" << category;
    // Checked here because onTask() selects by provider alone and would otherwise reach a disabled
    // package whose loader is still held. On this and the other early exits the reply stays as the
    // caller passed it.
    if (!repository.query(category).enabled) {
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::executeTask] disabled" << category;
        return;
    }
    const auto entry = loaders.find(category);
    if (entry == loaders.end())
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::executeTask] no library" << category;
    else if (!entry->second)
        qCWarning(lcPlugins) << "[BuiltInPluginSystem::Impl::executeTask] library not loaded" << category;
    else
        entry->second->executeTask(task, reply);
}

// Provider names are compared exactly, so "Spotify" would not match "spotify". A provider without
// a branch gets an empty object and its service still starts, just without connection data; a new
// provider that needs such data needs a branch here.
QJsonObject BuiltInPluginSystem::Impl::preparePayload(const QString& provider) const
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    if (provider == QLatin1String("streamlabs"))
        return settings->getSlobsWebSocketInfoJson();
    if (provider == QLatin1String("spotify")) {
        QJsonObject info;
        settings->getSpotifyInfo(info);
        return info;
    }
    if (provider == QLatin1String("obs"))
        return settings->getObsWebSocketInfoJson();
    return QJsonObject();
}
