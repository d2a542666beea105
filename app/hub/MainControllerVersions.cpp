// The hub's handlers of the software-version, firmware-file and auto-install
// events.

#include "hub/MainControllerStore.h"

#include "hub/HubLog.h"
#include "hub/MainController.h"

#include "base/KxVantorAttr.h"
#include "base/OrvArchive.h"
#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/IHubNeighbours.h"
#include "records/IProfileTaskRunner.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "OrvClock.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace {

QJsonObject versionJsonOf(const QVariant& payload)
{
    if (payload.metaType().id() == QMetaType::QJsonObject)
        return payload.toJsonObject();
    return QJsonObject::fromVariantMap(payload.toMap());
}

} // namespace

void HubStoreHandlers::installVersionRoutes()
{
    using S = MainController::RouteSender;
    m_app.setRoute(EVENT_CHECK_AUTO_INTALL_PACKAGE, S::None,
                   [this](QObject*, int, const QVariant&) { checkAutoInstallPackages(); });
    m_app.setRoute(EVENT_AUTO_INSTALL_DIALOG_RESULT, S::None,
                   [this](QObject*, int, const QVariant& data) { autoInstallAnswer(data); });
    m_app.setRoute(EVENT_TYPE_FW_UPDATE_DONE, S::None, [](QObject*, int, const QVariant& data) {
        qCDebug(lcHub).noquote()
            << QStringLiteral("[%1] EVENT_TYPE_FW_UPDATE_DONE %2").arg(QLatin1String(Q_FUNC_INFO), data.toString());
        removeFirmwareFiles(data.toString());
    });
    m_app.setRoute(EVENT_NEW_VERSION_DIALOG_CLOSED, S::None,
                   [this](QObject*, int, const QVariant& data) { newVersionDialogClosed(data); });
    m_app.setRoute(EVENT_NO_NEW_VERSION, S::None,
                   [this](QObject*, int, const QVariant&) { scheduleAutoInstallCheck(); });
    m_app.setRoute(NEWER_VERSION_FOUND, S::None,
                   [this](QObject*, int, const QVariant& data) { newerVersionFound(data); });
    m_app.setRoute(FORCE_UPDATE_VERSION, S::None, [this](QObject*, int, const QVariant& data) {
        const QStringList info = data.toStringList();
        if (UiController* ui = m_app.uiController())
            ui->showNewVersionDialog(info.value(0), info.value(1), false, true);
    });
    m_app.setRoute(EVENT_FORCE_UPDATE_DIALOG_CLOSED, S::None,
                   [this](QObject*, int, const QVariant& data) { forceUpdateDialogClosed(data); });
}

// --- Auto-install ---------------------------------------------------------------

void HubStoreHandlers::checkAutoInstallPackages()
{
    m_autoInstallCheckDone = true;
    maskAndStorePage(false);
    if (!deviceConnected()) {
        qCWarning(lcHub) << "[EVENT_CHECK_AUTO_INTALL_PACKAGE][device not connected]";
        return;
    }
    m_app.clearAutoInstallQueue();
    CommonSettingController* settings = m_app.settings();
    if (settings && settings->getSkipAutoInstallPackageNoAsk())
        return;
    IProfileTaskRunner* profile = m_app.profileTasks();
    IWidgetStoreInstaller* store = m_app.widgetStore();
    std::shared_ptr<KxVantorPluginSystem> plugins = m_app.pluginSystem();
    UiController* ui = m_app.uiController();
    if (!profile)
        return;

    const QString profileId = m_app.getHotkeyProfileId();
    QJsonObject reply;
    profile->executeTask(PluginTaskCommand().queryWidgetsProfilePackages(profileId), reply);
    const QStringList found = packagesToInstall(
        reply,
        [&plugins](const QString& id) {
            bool builtIn = false;
            return plugins && plugins->isPackageExisting(id, &builtIn);
        },
        [store](const QString& id) { return store && store->isPackageExisting(id); });
    for (const QString& id : found)
        m_app.appendAutoInstallPackage(id);
    const QStringList queue = m_app.autoInstallQueue();
    qCInfo(lcHub) << "[EVENT_CHECK_AUTO_INTALL_PACKAGE][list]" << queue;
    if (queue.isEmpty()) {
        if (ui)
            ui->hideAutoInstallListWindow();
        return;
    }
    const QList<QString> names = packageNames(queue, store);
    if (settings && settings->getAutoInstallPackageNoAsk()) {
        m_app.setAutoInstalling(true);
        if (store)
            store->doInstall(queue.first());
    } else {
        maskAndStorePage(true);
        if (ui) {
            // The title of the current hot-key profile, from the profile list.
            QString title;
            QJsonObject listReply;
            profile->executeTask(PluginTaskCommand().queryWidgetsProfiles(), listReply);
            ParserTaskCommand parser;
            for (const AudioMixer::WidgetsProfiles& p : parser.parserWidgetsProfiles(listReply, settings))
                if (p.id == profileId)
                    title = p.title;
            ui->showAutoInstallListWindow(title, names);
        }
    }
    if (ui)
        ui->updatePackageInstallWindowFullInstallationCount(int(queue.size()));
}

QStringList HubStoreHandlers::packagesToInstall(const QJsonObject& reply,
                                                const std::function<bool(const QString&)>& installed,
                                                const std::function<bool(const QString&)>& storeKnows)
{
    QStringList out;
    if (!reply.contains(QStringLiteral("success")))
        return out;
    for (const QJsonValue& entry : reply.value(QStringLiteral("success")).toArray()) {
        const QString id = entry.toString();
        if (id.isEmpty()) {
            qCWarning(lcHub) << "[EVENT_CHECK_AUTO_INTALL_PACKAGE][find a empty packageId]";
            continue;
        }
        if (!installed(id) && storeKnows(id))
            out << id;
    }
    return out;
}

QList<QString> HubStoreHandlers::packageNames(const QStringList& ids, IWidgetStoreInstaller* store)
{
    QList<QString> names;
    for (const QString& id : ids) {
        const QString name = store ? store->getPackageDisplayName(id) : QString();
        names << (name.isEmpty() ? id : name);
    }
    return names;
}

void HubStoreHandlers::autoInstallAnswer(const QVariant& payload)
{
    const QJsonObject o = versionJsonOf(payload);
    qCDebug(lcHub) << "[EVENT_CHECK_AUTO_INTALL_PACKAGE][param]" << o;
    if (o.value(QStringLiteral("DialogFinishCode")).toInt() != 1) {
        maskAndStorePage(false);
        return;
    }
    const bool autoInstall = o.value(QStringLiteral("SelectNoAskAndAutoInstall")).toBool();
    const bool skip = o.value(QStringLiteral("SelectNoAskAndNotAutoInstall")).toBool();
    if (CommonSettingController* settings = m_app.settings()) {
        settings->setAutoInstallPackageNoAsk(autoInstall);
        settings->setSkipAutoInstallPackageNoAsk(skip);
    }
    const QStringList queue = m_app.autoInstallQueue();
    if (skip || queue.isEmpty()) {
        maskAndStorePage(false);
        return;
    }
    m_app.setAutoInstalling(true);
    if (IWidgetStoreInstaller* store = m_app.widgetStore())
        store->doInstall(queue.first());
}

// --- Software version ------------------------------------------------------------

void HubStoreHandlers::scheduleAutoInstallCheck()
{
    if (m_autoInstallCheckDone)
        return;
    OrvClock::singleShot(kAutoInstallCheckDelayMs, &m_app,
                         [this] { m_app.raiseEvent(EVENT_CHECK_AUTO_INTALL_PACKAGE, QVariant(true)); });
}

void HubStoreHandlers::openProductPage()
{
    const QString page = KxVantorAttr::getInstance()->productPageUrl;
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl(page));
}

void HubStoreHandlers::newVersionDialogClosed(const QVariant& payload)
{
    const QJsonObject o = versionJsonOf(payload);
    if (o.isEmpty())
        return;
    if (o.value(QStringLiteral("hint")).toBool()) {
        if (CommonSettingController* settings = m_app.settings())
            settings->setSkipNotifyVersion(o.value(QStringLiteral("version")).toString());
        if (UiController* ui = m_app.uiController())
            ui->showUpgradeTip(false);
    }
    if (o.value(QStringLiteral("openSite")).toBool())
        openProductPage();
    scheduleAutoInstallCheck();
}

void HubStoreHandlers::newerVersionFound(const QVariant& payload)
{
    const QStringList info = payload.toStringList();
    const QString version = info.value(0);
    CommonSettingController* settings = m_app.settings();
    if (settings && settings->getSkipNotifyVersion() == version) {
        scheduleAutoInstallCheck();
        return;
    }
    if (UiController* ui = m_app.uiController()) {
        ui->showUpgradeTip(true);
        ui->showNewVersionDialog(version, info.value(1), m_launchedByLaunchd, false);
    }
    m_launchedByLaunchd = false;
}

void HubStoreHandlers::forceUpdateDialogClosed(const QVariant& payload)
{
    if (versionJsonOf(payload).value(QStringLiteral("openSite")).toBool())
        openProductPage();
    m_app.raiseEvent(EVENT_QUIT_DELAYED, QVariant());
}

// --- Firmware files ----------------------------------------------------------------

void HubStoreHandlers::removeFirmwareFiles(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    // Only the file's own name decides the folder beside it: a dot in a parent
    // folder's name never shortens the path.
    if (!file.suffix().isEmpty()) {
        const QString folder = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
        if (!OrvArchive::removeInsideWorkingFolders(folder))
            qCWarning(lcHub) << "[EVENT_TYPE_FW_UPDATE_DONE] folder not removed" << folder;
    }
    if (!OrvArchive::removeInsideWorkingFolders(file.absoluteFilePath()))
        qCWarning(lcHub) << "[EVENT_TYPE_FW_UPDATE_DONE] file not removed" << path;
}
