// The facade's services: the plug-in libraries' services, the icon hooks of
// SDK v2 packages, the supported categories, names and requirements.
#include "plugins/KxVantorPluginSystem.h"

#include "plugins/KxVantorPluginSystemImpl.h"
#include "plugins/PluginsLog.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMutexLocker>

void KxVantorPluginSystem::startServices(KxInterfaceRcc* rcc)
{
    if (d->builtIn)
        d->builtIn->startServices(rcc);
}

void KxVantorPluginSystem::stopServices()
{
    if (d->builtIn)
        d->builtIn->stopServices();
}

void KxVantorPluginSystem::monitorIconFolderChanging(std::function<void(QString&)> callback)
{
    d->iconFolderCallback = std::move(callback);
}

void KxVantorPluginSystem::Impl::emitIconFolderChanged(const QString& folder)
{
    if (facade)
        emit facade->userEvent(QJsonObject{{QStringLiteral("task"), QStringLiteral("iconFolderChanged")},
                                           {QStringLiteral("folder"), folder}});
}

void KxVantorPluginSystem::Impl::emitOpenBuildIconUrl()
{
    if (facade)
        emit facade->userEvent(QJsonObject{{QStringLiteral("task"), QStringLiteral("buildIcon")}});
}

QStringList KxVantorPluginSystem::getSupportCategories() const
{
    QMutexLocker lock(&d->categoryLock);
    QStringList categories = d->supportedCategories;
    const QJsonArray packages = d->categoryList.value(QStringLiteral("PackageV2")).toArray();
    for (const QJsonValue& package : packages) {
        const QJsonArray actions = package.toObject().value(QStringLiteral("subnode")).toArray();
        for (const QJsonValue& action : actions)
            categories.append(action.toObject().value(QStringLiteral("category")).toString());
    }
    return categories;
}

QPair<QString, QString> KxVantorPluginSystem::queryNames(const QString& id)
{
    if (d->builtIn && (d->builtIn->isBuiltInPackage(id) || d->builtIn->isBuiltInWidget(id, nullptr)))
        return d->builtIn->queryNames(id);
    return {};
}

QString KxVantorPluginSystem::queryKxMinRequirement(const QString& packageId)
{
    if (d->packageSystem && d->packageSystem->findPackageById(packageId))
        return d->packageSystem->getKxMinRequiredVersion(packageId);
    if (d->builtIn && d->builtIn->isBuiltInPackage(packageId))
        return d->builtIn->getKxMinRequiredVersion(packageId);
    return QString();
}
