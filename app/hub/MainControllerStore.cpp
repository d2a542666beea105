// The hub's handlers of the widget store and package events.

#include "hub/MainControllerStore.h"

#include "hub/HubLog.h"
#include "hub/MainController.h"

#include "base/UrlSchemeCodecUtility.h"
#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/packages/LocalPackageFinder.h"
#include "plugins/packages/LocalPackageValidator.h"
#include "plugins/packages/PackageValidator.h"
#include "records/AppEventIds.h"
#include "records/IHubNeighbours.h"
#include "records/OrvVersion.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"
#include "remotehandlers/PackageImportCompletion.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSysInfo>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QDesktopServices>

namespace {

// Serves the widget store and package events: opening the store, installing, updating and removing
// packages, and importing an unpacked one. A route checks the payload, asks the user where consent
// is needed, then passes the work to the store or the plugin system. An install usually shows up
// as a start event, which opens the window and masks the main window, and an unzipped event, which
// validates and imports. Failures come back as events of their own. The handlers share the
// controller's views, store and settings, which may be null and are fetched again in each handler.
QJsonObject jsonOf(const QVariant& payload)
{
    // A ready object is taken as it is. JSON in a string is not parsed here: it reaches the line
    // below, where it is no map.
    if (payload.metaType().id() == QMetaType::QJsonObject)
        return payload.toJsonObject();
    // A value that is not a map gives an empty object. The handlers treat that as a missing
    // payload and stop.
    return QJsonObject::fromVariantMap(payload.toMap());
}

} // namespace

// The controller becomes the QObject parent and so deletes this object. That keeps the reference
// m_app valid for the whole life of the handlers.
HubStoreHandlers::HubStoreHandlers(MainController& app, bool launchedByLaunchd)
    : QObject(&app), m_app(app), m_launchedByLaunchd(launchedByLaunchd)
{
    // Done before a route can run, because the error list of a failed import travels between
    // handlers inside a QVariant.
    LocalPackageValueObject::registerMetaTypes();
}

// Connects the event ids with the handlers. To be called once the controller can take routes; the
// version routes are added at the end.
void HubStoreHandlers::installRoutes()
{
    using S = MainController::RouteSender;
    // Unlike a route that is given no sender, these ask for the one received. Of the handlers
    // below, importPackageAfterUnzipped() uses it, to tell the store's own download from other
    // sources.
    auto route = [this](int id, std::function<void(QObject*, const QVariant&)> handler) {
        m_app.setRoute(id, S::Received, [handler = std::move(handler)](QObject* sender, int, const QVariant& data) {
            handler(sender, data);
        });
    };
    route(EVENT_IMPORT_PACKAGE_MENU, [this](QObject*, const QVariant& data) {
        if (CommonSettingController* settings = m_app.settings())
            settings->setPackagePath(data.toString());
        m_app.raiseEvent(EVENT_GA_APP_SIDEBAR_MENU, QStringLiteral("Import Widget Menu"));
    });
    route(EVENT_OPEN_WIDGET_STORE, [this](QObject*, const QVariant&) {
        qCDebug(lcHub) << "[Open Widget Store]";
        if (UiController* ui = m_app.uiController())
            ui->openWidgetStoreMainPage();
        m_app.raiseEvent(EVENT_GA_APP_SIDEBAR_MENU, QStringLiteral("Widget Store Menu"));
    });
    route(EVENT_OPEN_WIDGET_STORE_IN_BROWSER, [](QObject*, const QVariant&) {
        QDesktopServices::openUrl(QUrl(CloudServiceUrlManager::getWidgetStoreUrl()));
    });
    route(EVENT_SHOW_STORE_PACKAGE_DETAIL,
          [this](QObject*, const QVariant& data) { showStorePackageDetail(data.toString()); });
    route(EVENT_OPEN_STORE_AND_SELECT_ITEM, [this](QObject*, const QVariant& data) { openStoreAndSelectItem(data); });
    route(EVENT_STORE_INSTALL_PACKAGE, [this](QObject*, const QVariant& data) { installStorePackage(data); });
    route(UNINSTALL_PACKAGE, [this](QObject*, const QVariant& data) { uninstallPackage(data); });
    route(EVENT_STORE_UPDATE_PACKAGE, [this](QObject*, const QVariant& data) {
        const QString id = jsonOf(data).value(QStringLiteral("packageId")).toString();
        if (jsonOf(data).isEmpty())
            return;
        // One package is updated by this event, so the window's total is set to 1 before the store
        // starts and can report progress.
        if (UiController* ui = m_app.uiController())
            ui->updatePackageInstallWindowFullInstallationCount(1);
        if (IWidgetStoreInstaller* store = m_app.widgetStore())
            store->doUpdate(id);
    });
    route(EVENT_STORE_CANCEL_PACKAGE, [this](QObject*, const QVariant& data) {
        const QJsonObject o = jsonOf(data);
        const QString id = o.value(QStringLiteral("packageId")).toString();
        // A cancel needs an id to name the package. A missing "doingUpdate" reads as false, so it
        // counts as cancelling an install.
        if (o.isEmpty() || id.isEmpty())
            return;
        if (IWidgetStoreInstaller* store = m_app.widgetStore())
            store->doCancel(id, o.value(QStringLiteral("doingUpdate")).toBool());
    });
    route(EVENT_STORE_DOWNLOAD_PROFILE, [this](QObject*, const QVariant& data) {
        const QJsonObject o = jsonOf(data);
        IWidgetStoreInstaller* store = m_app.widgetStore();
        if (o.isEmpty() || !store)
            return;
        // The type picks the download. Any other type is dropped without a download and without a
        // usage event.
        const QString type = o.value(QStringLiteral("type")).toString();
        const QString url = o.value(QStringLiteral("url")).toString();
        const QMap<QString, QString> name{{GaParam::Name, o.value(QStringLiteral("name")).toString()}};
        if (type == QLatin1String("hotkey")) {
            store->doHotkeyProfileDownload(url);
            m_app.updateGoogleAnalytics(GaEvent::StoreHotkeyProfileImport, name);
        } else if (type == QLatin1String("audioEffect")) {
            store->doAudioProfileDownload(url);
            m_app.updateGoogleAnalytics(GaEvent::StoreMicProfileImport, name);
        }
    });
    // The update and install events share one handler. The id is passed along because the payload
    // itself does not tell them apart.
    route(EVENT_PACKAGE_START_UPDATE,
          [this](QObject*, const QVariant& data) { packageWindowStart(EVENT_PACKAGE_START_UPDATE, data); });
    route(EVENT_PACKAGE_START_INSTALL,
          [this](QObject*, const QVariant& data) { packageWindowStart(EVENT_PACKAGE_START_INSTALL, data); });
    route(EVENT_PACKAGE_INSTALL_FAIL, [this](QObject*, const QVariant& data) { packageInstallFailed(data); });
    route(EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED,
          [this](QObject* sender, const QVariant& data) { importPackageAfterUnzipped(sender, data); });
    route(EVENT_IMPORT_PACKAGE_FAIL, [this](QObject*, const QVariant& data) { importPackageFailed(data); });
    route(EVENT_PACKAGE_NEED_UPGRADE, [this](QObject*, const QVariant& data) {
        qCDebug(lcHub) << "Ui controller should show upgrade information" << data.toString();
        if (UiController* ui = m_app.uiController())
            ui->needUpgradePackageId(data.toString());
    });
    route(EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE, [this](QObject*, const QVariant& data) {
        qCDebug(lcHub) << "EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE" << data.toString();
        UiController* ui = m_app.uiController();
        // An empty id names no package, so it is not passed to the views.
        if (ui && !data.toString().isEmpty())
            ui->removeNeedUpgradePackageId(data.toString());
    });
    route(EVENT_STORE_UPGRADE_TIP, [this](QObject*, const QVariant& data) {
        if (UiController* ui = m_app.uiController())
            ui->showWidgetStoreUpgradeTip(data.toBool());
    });
    installVersionRoutes();
}

// A missing device controller counts as not connected, so callers need no null test of their own.
bool HubStoreHandlers::deviceConnected() const
{
    DeviceController* device = m_app.deviceController();
    return device && device->isDeviceConnected();
}

// Masks the main window and disables the store page together, or frees both. A call with true has
// to be followed by one with false on every way out, or the user stays locked out of the window.
void HubStoreHandlers::maskAndStorePage(bool busy)
{
    if (MainWindow* window = m_app.mainWindow())
        window->showMask(busy);
    if (UiController* ui = m_app.uiController())
        ui->enableWidgetStoreMainPage(!busy);
}

// Asks the user before an install and returns true if it may go on. Without the store or the views
// nobody can be asked, so the answer is no.
bool HubStoreHandlers::confirmInstall(const QString& name, bool forceAsk)
{
    IWidgetStoreInstaller* store = m_app.widgetStore();
    UiController* ui = m_app.uiController();
    if (!store || !ui)
        return false;
    // The saved "do not ask" choice is honoured here unless the caller forces the question. Links
    // and local files force it, so a tick made on the store page does not let them in unasked.
    if (!forceAsk && store->notShowInstallHint())
        return true;
    // Filled in by the dialog. It is saved just after a yes: a user who declines with the box
    // ticked keeps getting the question.
    bool dontAsk = false;
    if (!ui->showWidgetStoreInstallHintDialog(name, dontAsk))
        return false;
    store->installHintSetting(dontAsk);
    return true;
}

// --- Opening the store ---------------------------------------------------------

void HubStoreHandlers::showStorePackageDetail(const QString& packageId)
{
    IWidgetStoreInstaller* store = m_app.widgetStore();
    UiController* ui = m_app.uiController();
    if (!store || !ui)
        return;
    if (store->isPackageExisting(packageId)) {
        ui->openWidgetStorePageAndShowDetail(packageId);
        return;
    }
    // A dialog that returns false leads to a settings page. The switch is delayed, so it runs
    // after this handler and its dialog are finished.
    if (!ui->showWidgetStoreNotExistDialog())
        OrvClock::singleShot(kSettingsPageDelayMs, &m_app,
                             [this] { m_app.eventReceived(&m_app, EVENT_SWITCH_SETTING_PAGE, QVariant(int(9))); });
}

// Handles a link that opens the app. The text is tried as a package, then as a hot-key profile,
// then as an audio profile, and the first match ends the handler. A link that matches none of them
// does nothing more.
void HubStoreHandlers::openStoreAndSelectItem(const QVariant& link)
{
    const QString data = link.toString();
    // Cut for the log because the link comes from outside the program and can have any length.
    qCDebug(lcHub) << "[Open Widget Store and select item]" << data.left(UrlSchemeCodecUtility::kMaxLinkLength);
    if (!deviceConnected()) {
        qCInfo(lcHub) << "[Open Widget Store and select item][Device is not connected, finished]";
        return;
    }
    UiController* ui = m_app.uiController();
    IWidgetStoreInstaller* store = m_app.widgetStore();
    if (!ui || !store)
        return;

    if (const std::optional<QString> package = UrlSchemeCodecUtility::getPackageIdFromUrlSchemeData(data)) {
        const QString id = *package;
        // The detail page opens before the checks below, so the user sees the package even when
        // nothing gets installed.
        ui->openWidgetStorePageAndShowDetail(id);
        std::shared_ptr<KxVantorPluginSystem> plugins = m_app.pluginSystem();
        if (!plugins)
            return;
        // Tested before the existence check: a package that cannot be removed is left alone, with
        // a log line and no message to the user.
        if (!plugins->isPackageRemovable(id)) {
            qCWarning(lcHub) << "[Open Widget Store and select item][package is not removable, maybe is built in type]"
                             << id;
            return;
        }
        bool builtIn = false;
        // A package that is already there gets a hint and no install, so following the same link
        // twice does not start a second one.
        if (plugins->isPackageExisting(id, &builtIn)) {
            ui->showPackageInstalledHint();
            return;
        }
        // A web page can fire this link: install only after the user agreed.
        if (confirmInstall(store->getPackageDisplayName(id).isEmpty() ? id : store->getPackageDisplayName(id), true))
            store->doInstallTriggerFromWeb(id);
        return;
    }
    if (const std::optional<QString> hotkey = UrlSchemeCodecUtility::getHotkeyProfileInfoFromUrlSchemeData(data)) {
        ui->openWidgetStorePageAndShowHotkeyProfile();
        // The downloaded profile is imported without another question.
        if (confirmInstall(*hotkey, true))
            store->doHotkeyProfileDownload(*hotkey);
        return;
    }
    if (const std::optional<QString> audio = UrlSchemeCodecUtility::getAudioProfileInfoFromUrlSchemeData(data)) {
        // Same steps as for a hot-key profile: show the page, force the question, and download
        // after a yes. The link's own text serves as the name in the question.
        ui->openWidgetStorePageAndShowAudioProfile();
        if (confirmInstall(*audio, true))
            store->doAudioProfileDownload(*audio);
    }
}

// --- Store page requests ---------------------------------------------------------

void HubStoreHandlers::installStorePackage(const QVariant& payload)
{
    // An install chosen on the store page. Here the saved "do not ask" choice counts, as the user
    // has just picked the package.
    const QJsonObject o = jsonOf(payload);
    IWidgetStoreInstaller* store = m_app.widgetStore();
    UiController* ui = m_app.uiController();
    if (o.isEmpty() || !store || !ui)
        return;
    const QString id = o.value(QStringLiteral("packageId")).toString();
    // The store and the views were tested above, so a false here means that the user declined. The
    // store is then told to cancel, so that it does not go on waiting for this id.
    if (!confirmInstall(o.value(QStringLiteral("packageName")).toString(), false)) {
        store->doCancel(id);
        return;
    }
    ui->updatePackageInstallWindowFullInstallationCount(1);
    store->doInstall(id);
}

void HubStoreHandlers::uninstallPackage(const QVariant& payload)
{
    const QJsonObject o = jsonOf(payload);
    if (o.isEmpty())
        return;
    UiController* ui = m_app.uiController();
    if (!ui) {
        qCCritical(lcHub) << "[MainController][UNINSTALL_PACKAGE][m_pUiCtrl is nullptr]";
        return;
    }
    // One removal at a time: a second request is dropped while the removing window is up, not
    // queued.
    if (ui->isShowingRemovingWindow()) {
        qCWarning(lcHub) << "[MainController][UNINSTALL_PACKAGE][There is a package being removed]";
        return;
    }
    IWidgetStoreInstaller* store = m_app.widgetStore();
    if (!store)
        return;
    const QString id = o.value(QStringLiteral("packageId")).toString();
    const QTime last = store->getLastUninstallTime();
    // An invalid time means that no removal was recorded yet, so there is no interval to keep.
    if (last.isValid()) {
        // These are times of day without a date, so the difference turns negative over midnight:
        // from 23:59:59.500 to 00:00:00.200 it is -86399300 ms. The test for 0 lets such a request
        // through; without it, a removal just after midnight would be refused as too close.
        const int elapsed = last.msecsTo(QTime::currentTime());
        if (elapsed >= 0 && elapsed <= kRemoveIntervalMs) {
            qCWarning(lcHub) << "[MainController][UNINSTALL_PACKAGE][The time interval between two events is too close]"
                             << elapsed;
            return;
        }
    }
    // Asked unless the user turned the question off. A no also records the time, so a repeated
    // event that arrives right after the dialog closed does not open it again.
    if (!store->notShowRemoveHint()) {
        bool dontAsk = false;
        if (!ui->showWidgetStoreRemoveHintDialog(o.value(QStringLiteral("packageName")).toString(), dontAsk)) {
            store->doCancel(id);
            store->recordLastUninstallTime();
            return;
        }
        store->removeHintSetting(dontAsk);
    }
    // Mask and window come before doUninstall(). If its callback ran at once, setting them
    // afterwards would leave them up with nothing to take them down.
    maskAndStorePage(true);
    ui->showPackageRemovingWindow();
    // The callback can come after this object is gone. The guarded pointer is then null and the
    // result is dropped.
    QPointer<HubStoreHandlers> self(this);
    store->doUninstall(id, [self, id](int code) {
        if (self)
            self->packageRemoved(id, code);
    });
    // Puts the sidebar entry of this id back to expanded without waiting for the outcome, so a
    // later install of the same package does not start folded.
    if (CommonSettingController* settings = m_app.settings())
        settings->setSidebarExpand(id, true);
}

// --- Package window ----------------------------------------------------------------

void HubStoreHandlers::packageWindowStart(int eventId, const QVariant& payload)
{
    // Opens the progress window for an install or an update and masks the main window. A payload
    // without an id stops before the mask is set, as no later event could be matched to it.
    const bool update = eventId == EVENT_PACKAGE_START_UPDATE;
    const char* name = update ? "EVENT_PACKAGE_START_UPDATE" : "EVENT_PACKAGE_START_INSTALL";
    const QJsonObject o = jsonOf(payload);
    qCDebug(lcHub) << name << o;
    if (o.isEmpty()) {
        qCWarning(lcHub) << name << "JSON empty, finish";
        return;
    }
    const QString id = o.value(QStringLiteral("packageId")).toString();
    if (id.isEmpty()) {
        qCWarning(lcHub) << name << "packageId in JSON is empty, finish";
        return;
    }
    UiController* ui = m_app.uiController();
    if (!ui)
        return;
    IWidgetStoreInstaller* store = m_app.widgetStore();
    // The store's display name goes before the name in the payload, which is used when there is no
    // store or it knows no name for the id.
    const QString title = store && !store->getPackageDisplayName(id).isEmpty()
                              ? store->getPackageDisplayName(id)
                              : o.value(QStringLiteral("packageName")).toString();
    ui->showPackageInstallWindow(id, title, update);
    // A package picked from a local file is already on the disk, so the bar starts at 90 and the
    // total is 1. The flag is ignored for an update.
    if (!update && o.value(QStringLiteral("selectFromLocalFile")).toBool()) {
        ui->updatePackageInstallWindowFullInstallationCount(1);
        ui->updatePackageInstallWindowProgress(90);
    }
    maskAndStorePage(true);
}

void HubStoreHandlers::packageInstallFailed(const QVariant& payload)
{
    qCDebug(lcHub) << "EVENT_PACKAGE_INSTALL_FAIL" << payload;
    // The queue goes first, so that no further package starts while the window is closed and the
    // mask lifted.
    m_app.clearAutoInstallQueue();
    if (UiController* ui = m_app.uiController())
        ui->hidePackageInstallWindow();
    maskAndStorePage(false);
}

// --- Import after unpacking ---------------------------------------------------------

void HubStoreHandlers::importPackageAfterUnzipped(QObject* sender, const QVariant& slotList)
{
    // Takes an unpacked package through search, validation, consent and import. The request
    // context steers it: it is empty for a package from a local file and filled for one that the
    // store or another part asked for.
    if (!deviceConnected()) {
        qCWarning(lcHub) << "[MainController][EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED][finish since device not connected]";
        return;
    }
    const QString name = OrvSlotList::value(slotList, OrvSlotList::PackageName).toString();
    const QString path = OrvSlotList::value(slotList, OrvSlotList::PackagePath).toString();
    const QVariant contextValue = OrvSlotList::value(slotList, OrvSlotList::RequestContext);
    const QJsonObject context = jsonOf(contextValue);
    qCDebug(lcHub) << Q_FUNC_INFO << "Package Path" << path << name;

    // The finder looks for the folder with the config, which may lie below the unpacked path. The
    // validator is therefore given v.path and not path.
    LocalPackageFinder finder;
    LocalPackageValueObject v = finder.search(path);
    if (v.type == LocalPackageValueObject::Invalid) {
        qCWarning(lcHub) << "Can't find any folders with correct config inside" << path;
    } else {
        LocalPackageValidator::VersionRequirement versions{
            QSysInfo::productType(), m_osVersion.isEmpty() ? QSysInfo::productVersion() : m_osVersion,
            QStringLiteral(ORV_APP_VERSION)};
        LocalPackageValidator validator(PackageValidator::checkers());
        // Replaces the finder's result. A package found above can become Invalid here, and so both
        // kinds of failure meet in the one test below.
        v = validator.validate(v.path, &versions);
    }
    if (v.type == LocalPackageValueObject::Library && context.isEmpty()) {
        qCWarning(lcHub) << "Not support import libarary packages in RELEASE build";
        // Code -1 has no case of its own in importFailureTexts(), so as the first error it leads
        // to the general text.
        v.addError(-1, QStringLiteral("Invalid action in RELEASE build"));
    }
    if (v.type == LocalPackageValueObject::Invalid) {
        qCDebug(lcHub) << Q_FUNC_INFO << "The package is invalid";
        // A failed update of this kind is cancelled through the same event that the store page
        // uses, with the requester as the id. The cancel route drops it if the requester is empty.
        if (!context.isEmpty() && context.value(QStringLiteral("progressType")).toInt() == 2)
            m_app.raiseEvent(
                EVENT_STORE_CANCEL_PACKAGE,
                QJsonObject{{QStringLiteral("packageId"), context.value(QStringLiteral("requester")).toString()},
                            {QStringLiteral("doingUpdate"), true}});
        // The mask is lifted and the queue moves on before the failure is raised, so one bad
        // package does not hold up the others. The raised list ends in importPackageFailed(),
        // which shows nothing if it is empty.
        maskAndStorePage(false);
        m_app.updateAutoInstallingProgress();
        m_app.InstallNextPackageOrHidePackageInstallWindow();
        m_app.raiseEvent(EVENT_IMPORT_PACKAGE_FAIL, QVariant::fromValue(v.errors));
        return;
    }
    IWidgetStoreInstaller* store = m_app.widgetStore();
    // A usable package that declares no uuid gets a random one, plus the name from the event and a
    // default version. Importing it twice therefore gives two separate packages. The path goes
    // back to the unpacked folder.
    if (v.uuid.isEmpty()) {
        v.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        v.name = name;
        v.version = QString::fromLatin1(kDefaultPackageVersion);
        v.path = path;
    } else if (store && sender && sender == store->eventSource()) {
        qCDebug(lcHub) << "This installation is from store page";
    }
    // A package from a local file is installed only after the user agreed.
    if (context.isEmpty() && !confirmInstall(v.name.isEmpty() ? name : v.name, true)) {
        qCInfo(lcHub) << Q_FUNC_INFO << "Import declined" << v.uuid;
        // Undoes what packageWindowStart() put up. Without it the main window would stay masked
        // after a no.
        maskAndStorePage(false);
        if (UiController* ui = m_app.uiController())
            ui->hidePackageInstallWindow();
        return;
    }
    std::shared_ptr<KxVantorPluginSystem> plugins = m_app.pluginSystem();
    if (!plugins)
        return;
    // Only the store's own download counts as delivered; a local file is
    // not, whatever uuid it declares.
    v.delivered = !context.isEmpty() && store && sender && sender == store->eventSource();
    qCDebug(lcHub) << Q_FUNC_INFO << "Package Context" << v.uuid << v.name << v.version << v.path;
    // Holds the final id, name and version, so it is built after the defaults above were filled
    // in. The completion gets the sender and the context too, as it runs when this handler's
    // arguments may be gone.
    const PackageImportCompletion::Package package{v.uuid, v.name, v.version};
    plugins->importPackage(v, m_app.commandServer(), PackageImportCompletion::make(package, m_app, sender, context));
}

// --- Import failure -----------------------------------------------------------------

QPair<QString, QString> HubStoreHandlers::importFailureTexts(const LocalPackageValueObject::Error& first)
{
    const auto key = [](const char* text) { return MainController::tr(text); };
    // The detail may carry two values parted by a semicolon. Without a semicolon, or with an empty
    // detail, the split still gives one part.
    const QStringList parts = first.detail.split(QLatin1Char(';'));
    // With two values the shared incompatible text is used and both are put into it: "12.0;11.6"
    // fills %1 with 12.0 and %2 with 11.6. With fewer, the title and text given by the caller are
    // used, which need no values.
    const auto pluginTexts = [&](const char* title, const char* text) -> QPair<QString, QString> {
        if (parts.size() >= 2)
            return {key("LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO1"),
                    key("LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO2").arg(parts.at(0), parts.at(1))};
        return {key(title), key(text)};
    };
    // Several codes lead to one pair of texts. The first pair shows the same words as the default,
    // but without the log line that marks an unexpected code.
    switch (first.code) {
    case 1004:
    case 2102: return {key("LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE"), key("LAB_POPUP_IMPORT_INCOMPATIBLE_IFO1")};
    case 2103:
    case 3007: return pluginTexts("LAB_POPUP_IMPORT_OS_OLD_IFO1", "LAB_POPUP_IMPORT_OS_OLD_IFO2");
    case 2202:
    case 2203: return {key("LAB_POPUP_IMPORT_SDK_ERROR_IFO1"), key("LAB_POPUP_IMPORT_SDK_ERROR_IFO2")};
    case 3005:
    case 2205: return pluginTexts("LAB_POPUP_IMPORT_CV_VERSION_IFO1", "LAB_POPUP_IMPORT_CV_VERSION_IFO2");
    default:
        qCWarning(lcHub) << "[EVENT_IMPORT_PACKAGE_FAIL][Not usual cases]";
        return {key("LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE"), key("LAB_POPUP_IMPORT_INCOMPATIBLE_IFO1")};
    }
}

void HubStoreHandlers::importPackageFailed(const QVariant& errorsValue)
{
    // A payload of another type reads as an empty list and shows no dialog. That test also makes
    // the later call of first() valid.
    const QList<LocalPackageValueObject::Error> errors = errorsValue.value<QList<LocalPackageValueObject::Error>>();
    if (errors.isEmpty())
        return;
    qCWarning(lcHub) << "Import package errors:" << errors.size();
    for (const LocalPackageValueObject::Error& e : errors)
        qCWarning(lcHub).noquote() << "  " << e.message << e.subject << e.detail;
    // The user sees one dialog, for the first error. The others can be found in the log above, so
    // the order in which the checks add errors decides what is shown.
    const QPair<QString, QString> texts = importFailureTexts(errors.first());
    if (UiController* ui = m_app.uiController())
        ui->showWidgetStoreInvalidDialog(texts.first, texts.second);
}
