/*
 * Turns the status of one finished import into a callback that either reports the new package or
 * clears up after a failure. make() binds the request's data into the callback, and complete()
 * does the work through the host and its UI, which may be null. The installed branch returns
 * early, so the automatic installation queue is only looked at after a status other than 200.
 */
#include "remotehandlers/PackageImportCompletion.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "records/AnalyticsNames.h"

// The host is captured by address, because naming the reference in the capture list would copy the
// object it refers to.
std::function<void(int)> PackageImportCompletion::make(const Package& package, IRemoteHandlerHost& host,
                                                       QObject* sender, const QJsonObject& context)
{
    IRemoteHandlerHost* hub = &host;
    const QObject* requester = sender;
    return [package, hub, requester, context](int status) { complete(status, package, *hub, requester, context); };
}

void PackageImportCompletion::complete(int status, const Package& package, IRemoteHandlerHost& host,
                                       const QObject* sender, const QJsonObject& context)
{
    IRemoteHandlerUi* ui = host.ui();
    if (status == kInstalled) {
        qCDebug(lcRemoteHandlers) << "[MainController] Package had been installed" << package.name;
        qCDebug(lcRemoteHandlers) << "[MainController] Did Receive Installed Notification";
        if (!host.refreshWhenPackageInstalled())
            qCCritical(lcRemoteHandlers) << "m_deviceController->getKxDeviceDealer()->refreshWhenPackageInstalled()";
        IWidgetStoreInstaller* store = host.widgetStore();
        // A missing store or a missing sender counts as a local import.
        const bool fromStore = store && sender && sender == store->eventSource();
        // The store's own spelling of its result text.
        const QString result = fromStore ? QStringLiteral("Widget Stroe") : QStringLiteral("Import");
        if (ui) {
            // A store request gets its own context back unchanged, while a local import gets a
            // success object built from the package's uuid and version.
            ui->widgetStoreReceiveWidgets(fromStore ? context
                                                    : QJsonObject{{QStringLiteral("success"), true},
                                                                  {QStringLiteral("requester"), package.uuid},
                                                                  {QStringLiteral("version"), package.version},
                                                                  {QStringLiteral("progressType"), 0}});
        }
        host.notifyPackageSupportListChange(QString());
        host.refreshUnsupportedWidgets(package.uuid);
        qCDebug(lcRemoteHandlers) << "[MainController] Successfully Installed.";
        host.updateGoogleAnalytics(GaEvent::StorePackageInstall,
                                   {{GaParam::Name, package.name}, {GaParam::Result, result}});
        return;
    }

    if (ui) {
        ui->showMask(false);
        ui->enableWidgetStoreMainPage(true);
    }
    host.updateAutoInstallingProgress();
    if (!host.isAutoInstalling()) {
        if (ui)
            ui->hidePackageInstallWindow();
        return;
    }
    // Read after the progress update, so the list is the one that call left behind.
    const QStringList queue = host.autoInstallQueue();
    if (!queue.isEmpty()) {
        if (IWidgetStoreInstaller* store = host.widgetStore())
            store->doInstall(queue.first());
        return;
    }
    if (ui)
        ui->hidePackageInstallWindow();
    // Reached only with an empty queue; while entries remain the flag stays set, which leads the
    // next failed import back to the queue.
    host.setAutoInstalling(false);
}
