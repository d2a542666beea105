// The installed packages over the life of the application: the start-up
// launch, the leave notice at quit, page packages stopped and started again
// around system sleep, and the recovery of a program that ended by itself.

#include "plugins/packagesystem/KxPackageSystem.h"

#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "OrvClock.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"

#include <QtCore/QElapsedTimer>

namespace {

bool isPage(const QString& runtimeType)
{
    return runtimeType.compare(QLatin1String("web"), Qt::CaseInsensitive) == 0;
}

const char* const kLaunchExisted = "virtual void KxPackageSystem::launchExistedPackages(int, std::function<void ()>)";

} // namespace

// ---------------------------------------------------------------------------
// Waiting for registrations

bool KxPackageSystem::Impl::hasRegistered(const QString& packageUuid) const
{
    const auto launch = launches.find(packageUuid);
    return launch != launches.end() && launch->second.registered;
}

QStringList KxPackageSystem::Impl::awaitRegistrations(const QStringList& awaited, qint64 timeoutMs) const
{
    // Each wait keeps its own list: a nested launch (a crash recovery) does
    // not change what this one waits for.
    auto missing = [this, &awaited]() {
        QStringList left;
        for (const QString& uuid : awaited) {
            if (!hasRegistered(uuid))
                left.append(uuid);
        }
        return left;
    };
    QElapsedTimer timer;
    timer.start();
    const qint64 bound = OrvClock::scaled(timeoutMs);
    QStringList left = missing();
    while (!left.isEmpty() && timer.elapsed() <= bound) {
        processEventsOnce();
        left = missing();
    }
    return left;
}

// ---------------------------------------------------------------------------
// Start-up and quit

void KxPackageSystem::launchExistedPackages(int port, std::function<void()> launched)
{
    Impl& d = *m_impl;
    d.gatewayPort = port;
    d.launchedCallback = std::move(launched);
    const QList<InstalledPackage> installed = d.repository.queryInstalledPackages();
    if (installed.isEmpty()) {
        if (d.launchedCallback)
            d.launchedCallback();
        return;
    }

    QStringList awaited;
    for (const InstalledPackage& package : installed) {
        if (d.startRuntime(package.uuid, package.runtimeType))
            awaited.append(package.uuid);
    }
    d.pending = int(awaited.size());
    qCInfo(lcPackageSystem) << kLaunchExisted << "Wait all package instances launch.";

    const QStringList missing = d.awaitRegistrations(awaited, d.startupTimeout);
    for (const QString& uuid : missing)
        qCWarning(lcPackageSystem) << "[launchExistedPackages] package did not register in time" << uuid;

    d.refreshSupportedWidgets();
    qCInfo(lcPackageSystem) << kLaunchExisted << "All package instances did launch.";
    if (d.launchedCallback)
        d.launchedCallback();
}

void KxPackageSystem::shutdownBroadcast()
{
    Impl& d = *m_impl;
    // Programs that end from here on are meant to.
    d.shuttingDown = true;
    for (const InstalledPackage& package : d.repository.queryInstalledPackages())
        d.sendAppToLeave(package.uuid);
}

bool KxPackageSystem::hasRunningPrograms() const
{
    return m_impl->runtimeContainer.hasRunningPrograms();
}

// ---------------------------------------------------------------------------
// Sleep and wake-up

void KxPackageSystem::systemSleep()
{
    Impl& d = *m_impl;
    if (d.sleeping)
        return;
    d.sleeping = true;
    qCWarning(lcPackageSystem) << "KxPackageSystem::systemSleep()";
    for (const InstalledPackage& package : d.repository.queryInstalledPackages()) {
        if (!isPage(package.runtimeType))
            continue;
        qCInfo(lcPackageSystem) << ">> suspend" << package.uuid << package.runtimeType;
        d.connectionInteractor.disconnect(package.uuid);
        d.stopRuntime(package.uuid);
        d.repository.setPackageRegisted(package.uuid, false);
    }
}

void KxPackageSystem::systemWakeUp()
{
    Impl& d = *m_impl;
    if (!d.sleeping)
        return;
    d.sleeping = false;
    qCWarning(lcPackageSystem) << "KxPackageSystem::systemWakeUp()" << d.gatewayPort;
    const QList<InstalledPackage> installed = d.repository.queryInstalledPackages();
    d.pending = int(installed.size());
    QStringList awaited;
    for (const InstalledPackage& package : installed) {
        if (!isPage(package.runtimeType)) {
            --d.pending;
            continue;
        }
        qCInfo(lcPackageSystem) << ">> resume" << package.uuid << package.runtimeType;
        if (d.startRuntime(package.uuid, package.runtimeType))
            awaited.append(package.uuid);
    }
    qCDebug(lcPackageSystem) << "KxPackageSystem::systemWakeUp() EventLoop exec";
    Impl::processEventsOnce();
    if (!d.awaitRegistrations(awaited, d.wakeUpTimeout).isEmpty())
        qCCritical(lcPackageSystem) << "KxPackageSystem::systemWakeUp() unable to resume all";
    qCDebug(lcPackageSystem) << "KxPackageSystem::systemWakeUp() EventLoop DONE";
}

// ---------------------------------------------------------------------------
// Crash recovery

void KxPackageSystem::Impl::programEnded(const QString& packageUuid, int retry)
{
    // The program is gone, and with it the right to register.
    launches.erase(packageUuid);
    if (shuttingDown || leaving.contains(packageUuid)) {
        qCInfo(lcPackageSystem) << "[doWhenCrashed] the package was told to leave, not started again" << packageUuid;
        return;
    }
    // A program started by a running recovery that ends again: that
    // recovery's attempt fails on its own, so the restarts stay bounded.
    if (recovering[packageUuid] > 0) {
        qCWarning(lcPackageSystem) << "[doWhenCrashed] ended again during its recovery" << packageUuid << retry;
        return;
    }
    QMetaObject::invokeMethod(
        owner,
        [owner = owner, packageUuid, retry]() {
            if (owner->m_impl && owner->m_impl->owner)
                owner->m_impl->doWhenCrashed(packageUuid, retry);
        },
        Qt::QueuedConnection);
}

void KxPackageSystem::Impl::doWhenCrashed(const QString& packageUuid, int retry)
{
    qCDebug(lcPackageSystem) << "KxPackageSystem::doWhenCrashed" << packageUuid;
    if (installCallback) {
        qCWarning(lcPackageSystem) << "App Crash when installing package" << packageUuid;
        return;
    }
    if (shuttingDown || leaving.contains(packageUuid)) {
        qCInfo(lcPackageSystem) << "[doWhenCrashed] the package was told to leave, not started again" << packageUuid;
        return;
    }
    ++recovering[packageUuid];
    struct Done
    {
        std::map<QString, int>& recovering;
        QString uuid;
        ~Done()
        {
            if (--recovering[uuid] <= 0)
                recovering.erase(uuid);
        }
    } done{recovering, packageUuid};
    connectionInteractor.disconnect(packageUuid);

    auto placed = [this](const QString& widgetUuid) {
        QStringList ids;
        if (!widgetInfoQuery)
            return ids;
        for (const PluginInfo* info : widgetInfoQuery->queryWidgetContextList(widgetUuid)) {
            if (info)
                ids.append(info->id);
        }
        return ids;
    };
    const QStringList widgets = repository.querySupportedWidgetUuidListInPackage(packageUuid);
    for (const QString& widget : widgets) {
        for (const QString& id : placed(widget))
            displayViewInteractor.clearEffect(id);
    }
    if (retry >= 3) {
        qCCritical(lcPackageSystem) << "FIXME: KxPackageSystem::doWhenCrashed: MAX RETRY" << packageUuid;
        return;
    }

    int result = 404;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        result = launchPackage(packageUuid);
        if (result == 200 || attempt == 3)
            break;
        qCDebug(lcPackageSystem) << "[doWhenCrashed] retry launch package" << attempt;
        OrvClock::sleepMs(200);
    }
    if (result != 200) {
        qCCritical(lcPackageSystem) << "FIXME: KxPackageSystem::doWhenCrashed: unable to launch" << packageUuid;
        return;
    }

    refreshSupportedWidgets();
    for (const QString& widget : widgets) {
        for (const QString& id : placed(widget)) {
            qCDebug(lcPackageSystem) << "[doWhenCrashed] restore widget" << id;
            const std::unique_ptr<PluginInfoObject> info = widgetInfoQuery->queryInfo(id);
            const int state = repository.queryWidgetBaseSettings(id).value(QStringLiteral("currentState")).toInt(0);
            sendWidgetWillAppear(id, info->category, state, info->layout);
            sendWidgetSettings(id, info->category, nullptr, false, false);
        }
    }
}
