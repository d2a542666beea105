// The completions the hub hands on: the store's removal callback and the
// software scanner's list writer.

#include "hub/MainControllerStore.h"

#include "hub/HubLog.h"
#include "hub/MainController.h"

#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "records/IHubNeighbours.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTextStream>

// Finishes a package removal and saves the text of a software scan, two independent tasks. A
// removal with code 201 refreshes the plug-in data through the device dealer; whatever the code,
// the windows shown during the removal are then put back. UI, store, device controller and main
// window may each be absent, and the steps that need them are then skipped.
void HubStoreHandlers::packageRemoved(const QString& packageId, int code)
{
    qCDebug(lcHub) << "[MainController][UNINSTALL_PACKAGE][Package had been uninstalled]" << code;
    UiController* ui = m_app.uiController();
    IWidgetStoreInstaller* store = m_app.widgetStore();
    if (code == 201) {
        if (ui)
            ui->restorePluginInfo();
        DeviceController* device = m_app.deviceController();
        KxDeviceDealer* dealer = device ? device->getKxDeviceDealer() : nullptr;
        // Without a dealer the widgets, the support list and the analytics are left alone, but the
        // clean-up below still runs.
        if (dealer) {
            dealer->initPluginCategory();
            if (ui)
                ui->widgetStoreRemoveWidgets(
                    QJsonObject{{QStringLiteral("progressType"), 1}, {QStringLiteral("requester"), packageId}});
            m_app.notifyPackageSupportListChange(QString());
            m_app.refreshUnsupportedWidgets(packageId);
            m_app.updateGoogleAnalytics(
                GaEvent::StorePackageUninstall,
                {{GaParam::Name, store ? store->getPackageDisplayName(packageId) : QString()}});
        } else {
            qCCritical(lcHub) << "m_deviceController->getKxDeviceDealer()->initPluginCategory()";
        }
    }
    // From here on the steps do not depend on the code: a failed removal must also take away the
    // removing window and the mask, or the main window would stay covered.
    if (ui)
        ui->hidePackageRemovingWindow();
    if (MainWindow* window = m_app.mainWindow())
        window->showMask(false);
    if (ui)
        ui->enableWidgetStoreMainPage(true);
    if (store)
        store->recordLastUninstallTime();
}

// Returns false when the folder cannot be prepared or the file cannot be opened. An earlier list
// in the folder is replaced, not extended.
bool HubStoreHandlers::writeSoftwareList(const QString& folder, const QString& scan)
{
    const QString path = folder + QStringLiteral("/softwares_version.txt");
    qCInfo(lcHub) << "[SoftwareScannerThread][softwares_version path]" << path;
    QString error;
    if (!OrvPaths::preparePrivateFolder(folder, &error)) {
        qCWarning(lcHub).noquote() << "[SoftwareScannerThread][Could not open softwares_version.txt]" << error;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qCWarning(lcHub) << "[SoftwareScannerThread][Could not open softwares_version.txt]";
        return false;
    }
    QTextStream out(&file);
    out << scan;
    // The stream buffers its text, so it must be flushed while the file is still open.
    out.flush();
    file.close();
    qCInfo(lcHub) << "[SoftwareScannerThread][Save softwares_version.txt]";
    return true;
}
