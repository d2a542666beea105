// The hub: every event goes to the device layer first, then, for the two id
// ranges, to its route or to the application, window, bootstrap and analytics
// handlers here. Anything else is ignored.

#include "hub/HubLog.h"
#include "hub/MainControllerStore.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/UrlSchemeCodecUtility.h"
#include "device/DeviceController.h"
#include "device/KxScreen.h"
#include "records/AppEventIds.h"
#include "remotehandlers/HubObservers.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetTrayIcon.h"

#include "OrvClock.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMetaEnum>

namespace {

constexpr const char* kHubSignature = "void MainController::eventReceived(QObject *, int, const QVariant &)";

// Both ends count: 50 and 1250 pass, while 1251 to 2000 belong to neither range and are dropped
// once the device layer has declined them.
bool inApplicationRange(int id)
{
    return id >= 50 && id <= 1250;
}

bool inStoreRange(int id)
{
    return id >= 2001 && id <= 2059;
}

// valueToKey gives null for a number that has no enumerator. An id inside a range but absent from
// AppEvent::Id therefore stops before the route lookup, so a route set for such an id would not
// run.
bool isNamedEvent(int id)
{
    return QMetaEnum::fromType<AppEvent::Id>().valueToKey(id) != nullptr;
}

} // namespace

// Each id has at most one route, because inserting again replaces the earlier handler. An empty
// handler removes the route, and the id then falls through to the switch in
// dispatchApplicationEvent.
void MainController::setRoute(int eventId, RouteSender sender, RouteHandler handler)
{
    if (!handler) {
        d->routes.remove(eventId);
        return;
    }
    d->routes.insert(eventId, Impl::Route{sender, std::move(handler)});
}

bool MainController::hasRoute(int eventId) const
{
    return d->routes.contains(eventId);
}

// The order matters when two installers name the same id: the later call wins, since setRoute
// replaces.
void MainController::installRoutes()
{
    setRoute(EVENT_QUIT_AP, RouteSender::None, [this](QObject*, int, const QVariant&) { leaveVantor(); });
    setRoute(EVENT_INIT_MAIN_UI, RouteSender::None, [this](QObject*, int, const QVariant&) { initMainUi(); });
    installDeviceRoutes();
    installHandlerRoutes();
    setRoute(EVENT_BURN_FW, RouteSender::None, [this](QObject*, int, const QVariant&) { burnFW(); });
    installAccountRoutes();
    installSettingsRoutes();
    installMemberRoutes();
    (new HubStoreHandlers(*this, d->launchedByLaunchd))->installRoutes();
}

// Names the application object itself as the sender, so a route that asks for the received sender
// gets this object.
void MainController::eventReceived(int eventId, const QVariant& value)
{
    eventReceived(this, eventId, value);
}

// Emits the signal and does not call eventReceived; what follows depends on what is connected to
// eventDidDispatch.
void MainController::raiseEvent(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

QObject* MainController::context()
{
    return this;
}

// The filters run in a fixed order: queue during a keychain write, refusal while quitting, device
// layer, id ranges, named ids, route, then the switch. The first one that takes the event ends its
// handling. Reordering them changes behaviour, for example by letting the device layer act on a
// key press after the quit began.
void MainController::eventReceived(QObject* sender, int eventId, const QVariant& data)
{
    // A handler is writing the keychain: its bounded wait delivers events,
    // which run after it, in order.
    if (d->credentialWriteDepth > 0) {
        // Queued before any other filter runs, so the event touches neither the held inputs nor
        // the device until it is taken from the list.
        d->pendingEvents.append(Impl::PendingEvent{sender, eventId, data});
        return;
    }
    if (refusedWhileLeaving(eventId, data))
        return;
    // The device layer also sees ids outside both ranges, as the range check comes after it. A
    // true result ends the handling, even if a route exists for the id.
    if (d->device && d->device->eventProcessed(eventId, data, d->mixer))
        return;
    if (!inApplicationRange(eventId) && !inStoreRange(eventId))
        return;
    if (!isNamedEvent(eventId))
        return;

    const auto route = d->routes.constFind(eventId);
    if (route != d->routes.constEnd()) {
        // Copied: a route may replace itself while it runs.
        const Impl::Route r = route.value();
        // Stays null for RouteSender::None, so such a handler must not use its first argument.
        QObject* passed = nullptr;
        if (r.sender == RouteSender::Received)
            passed = sender;
        else if (r.sender == RouteSender::Application)
            passed = this;
        r.handler(passed, eventId, data);
        return;
    }
    dispatchApplicationEvent(sender, eventId, data);
}

bool MainController::quitAsked() const
{
    return d->leaving;
}

// Returns true when the event must be dropped. Presses and releases are paired through heldInputs.
// If key 3 goes down before the quit, "key 3" is stored and its release still passes afterwards.
// If key 4 goes down during the quit, it is refused and not stored, so its release is refused as
// well.
bool MainController::refusedWhileLeaving(int eventId, const QVariant& data)
{
    const auto cellOf = [&data] {
        // The cell is identified by list entries 1 and 2; entry 0 is ignored. A list holding 9, 2,
        // 1 gives "cell 2,1", and missing entries read as 0. Press and release must build the same
        // text or they will not pair.
        const QVariantList cell = data.toList();
        return QStringLiteral("cell %1,%2").arg(cell.value(1).toInt()).arg(cell.value(2).toInt());
    };
    switch (eventId) {
    case DEVICE_EVENT_BTN_KEY_PRESS:
    case DEVICE_EVENT_SCREEN_KEY_DOWN: {
        if (d->leaving)
            break;
        d->heldInputs.insert(eventId == DEVICE_EVENT_BTN_KEY_PRESS ? QStringLiteral("key %1").arg(data.toInt())
                                                                    : cellOf());
        return false;
    }
    case DEVICE_EVENT_BTN_KEY_RELEASE:
    case DEVICE_EVENT_SCREEN_KEY_UP: {
        const QString input =
            eventId == DEVICE_EVENT_BTN_KEY_RELEASE ? QStringLiteral("key %1").arg(data.toInt()) : cellOf();
        // The removal stands first so that it runs on every release. With the operands swapped, a
        // release before the quit would leave its input in the set, and a later refused press of
        // that key would have its release let through.
        if (d->heldInputs.remove(input) || !d->leaving)
            return false;
        break;
    }
    case DEVICE_EVENT_DEVICE_CONNECTED:
        // A new connection: no key or cell of it is held yet.
        d->heldInputs.clear();
        return false;
    case DEVICE_EVENT_BTN_CLICKED:
    case DEVICE_EVENT_BTN_OVER_SHORT_PRESS:
    case DEVICE_EVENT_SCREEN_KEY_DOWN_COORDINATE:
    case DEVICE_EVENT_SCREEN_TRIGGERED:
    case DEVICE_EVENT_SCREEN_GESTURE:
    case DEVICE_EVENT_KNOB_CLICKED:
    case DEVICE_EVENT_KNOB_TURNED:
    case EVENT_RAISE_MAIN_WINDOW:
    case EVENT_OPEN_STORE_AND_SELECT_ITEM:
    // An action run by the panels or by a multi-action's next step.
    case PLUGIN_TASK_EXEC_PLUGIN_ACTION:
    // The cloud's answers that hand the member's linked accounts on to the
    // plug-in libraries (and the widget store): nothing is handed on once
    // the quit began. The member's own login is still stored.
    case EVENT_MEMBER_ACCOUNT_LIST:
    case EVENT_MEMBER_SUB_ACCOUNT_ADDED:
    case EVENT_TWITCH_TOKEN_INFO:
    case EVENT_TWITCH_BROADCASTER:
        if (d->leaving)
            break;
        return false;
    default:
        return false;
    }
    qCInfo(lcHub, "[MainController] quitting: event %d ignored", eventId);
    return true;
}

// Receives from eventReceived the ids that have no route, so adding a route for an id listed here
// takes that id away from its case.
void MainController::dispatchApplicationEvent(QObject* sender, int eventId, const QVariant& data)
{
    auto analytics = [this](const QString& name, const QMap<QString, QString>& params) {
        updateGoogleAnalytics(name, params);
    };
    const QString result = GaParam::Result;
    const QString nameKey = GaParam::Name;
    const QString count = GaParam::Count;

    switch (eventId) {
    case EVENT_HIDE_WINDOW_AT_LAUNCH:
        // The delay is in milliseconds, so this is 12 seconds. The window is tested when the timer
        // fires, not when it is set.
        OrvClock::singleShot(12000, this, [this] {
            if (d->mainWindow)
                d->mainWindow->hide();
        });
        break;
    case EVENT_OPEN_SETTINGS:
        if (d->ui) {
            d->ui->updateSpotifyWarning(d->serviceInteractor->spotifyApiLimitReached());
            d->ui->openVantorSetting();
        }
        // Sent through eventReceived again, so it meets the same filters as an outside event. It
        // is reported even when there is no UI to open.
        eventReceived(this, EVENT_GA_APP_SIDEBAR_MENU, QStringLiteral("Settings Menu"));
        break;
    case EVENT_SWITCH_SETTING_PAGE:
        if (d->ui)
            d->ui->switchSettingPage(data.toInt());
        break;
    case EVENT_REBOOT_AP: rebootNow(); break;
    case EVENT_GOTO_DSP_MIC_MODE:
        if (d->ui)
            d->ui->gotoDspMicMode();
        break;
    case EVENT_FIRMWARE_INFO_CONTINUE:
        // Runs the connection event again with the device's own data. Passing through the quitting
        // check also empties the held inputs.
        eventReceived(this, DEVICE_EVENT_DEVICE_CONNECTED, d->device->getDeviceDataVariantForm());
        break;
    case EVENT_SHOW_PROFILE_SWITCH_WINDOW:
        // A hidden main window suppresses the switch window, but a missing one does not.
        if (d->ui && !(d->mainWindow && d->mainWindow->isHidden()))
            d->ui->showProfileSwitchWindow();
        break;
    case EVENT_HIDE_PROFILE_SWITCH_WINDOW:
        if (d->ui)
            d->ui->hideProfileSwitchWindow();
        break;
    case EVENT_SHOW_PROFILE_IMPORTING_WINDOW:
        if (d->ui)
            d->ui->showProfileImportingWindow();
        break;
    case EVENT_INIT_TRAY_ICON: {
        // The icon has no parent, so it is deleted by hand before being replaced. Its connections
        // go with it, and a repeated event leaves one icon connected.
        delete d->tray;
        d->tray = new WidgetTrayIcon(nullptr);
        d->tray->init();
        connect(d->tray, &WidgetTrayIcon::eventDidDispatch, this,
                qOverload<QObject*, int, const QVariant&>(&MainController::eventReceived), Qt::UniqueConnection);
        break;
    }
    case EVENT_RAISE_MAIN_WINDOW:
        if (d->mainWindow) {
            d->mainWindow->raise();
            d->mainWindow->activateWindow();
            d->mainWindow->showNormal();
        }
        // Data without a link pattern ends at raising the window. A link goes on to the store
        // event unless holdLinkUntilFirstLook keeps it back, and that call is made for real links
        // alone because it stands second.
        if (UrlSchemeCodecUtility::hasPattern(data.toString()) && !holdLinkUntilFirstLook(data.toString()))
            emit eventDidDispatch(this, EVENT_OPEN_STORE_AND_SELECT_ITEM, data);
        break;
    case EVENT_INIT_COMMON_SETTING:
        qCDebug(lcHub) << kHubSignature << "[macOS System]";
        initCommonSettingProfile();
        // Tells the device layer directly, after the settings are set up. This bypasses
        // eventReceived, so a route for the ready event is not run by this call, and the result is
        // ignored.
        if (d->device)
            d->device->eventProcessed(EVENT_COMMON_SETTING_READY, QVariant(), d->mixer);
        break;
    case EVENT_COLLECT_GA_SYSTEM_INFO: {
        const int seconds = data.toInt();
        // Zero, which is also what toInt gives for data that is no number, means 20 seconds; 5
        // gives 5000 ms. Widening to qint64 before multiplying avoids int overflow: 3000000
        // seconds would be 3000000000 ms.
        const qint64 delayMs = seconds == 0 ? 20000 : qint64(seconds) * 1000;
        OrvClock::singleShot(delayMs, this, [this] { collectGaSystemInfo(); });
        break;
    }
    case EVENT_PUSH_PANEL_FRAME: {
        KxScreen* screen = nullptr;
        d->device->pushFrameBuffer(screen, data.toByteArray());
        break;
    }
    case EVENT_QUIT_DELAYED:
        // The quit leaves as a signal 300 ms later, so the current handler returns before it
        // starts.
        OrvClock::singleShot(300, this, [this] { emit eventDidDispatch(this, EVENT_QUIT_AP, 0); });
        break;

    case EVENT_GA_APP_SIDEBAR_MENU: analytics(GaEvent::AppSidebarMenu, {{nameKey, data.toString()}}); break;
    case EVENT_GA_SETTINGS_SIDEBAR_MENU: analytics(GaEvent::SettingsSidebarMenu, {{nameKey, data.toString()}}); break;
    case EVENT_GA_GUIDE_PAGE: analytics(GaEvent::GuidePage, {{nameKey, data.toString()}}); break;
    case EVENT_GA_ECO_SYSTEM_INSTALL: analytics(GaEvent::EcoSystemInstall, {{nameKey, data.toString()}}); break;
    case EVENT_GA_CREATE_HOTKEY_FAIL: analytics(GaEvent::CreateHotkeyFail, {{result, data.toString()}}); break;
    case EVENT_GA_PANEL_PAGE_USAGE: analytics(GaEvent::PanelPageUsage, {{count, QString::number(data.toInt())}}); break;
    case EVENT_GA_GUIDE_SKIP: analytics(GaEvent::GuideSkip, {}); break;
    case EVENT_GA_FAQ: analytics(GaEvent::FAQ, {}); break;
    case EVENT_GA_OPEN_ROUTING_TABLE: analytics(GaEvent::OpenRoutingTable, {}); break;
    case SETTING_EVENT_GA_BACKUP: analytics(GaEvent::BackupRecovery, {{nameKey, QStringLiteral("Backup")}}); break;
    case EVENT_GA_CHANGE_PAGE_POS: {
        // The serial number is sent as the 32 hex digits of its MD5 digest, not as plain text.
        const QByteArray digest = QCryptographicHash::hash(d->serialNumber.toUtf8(), QCryptographicHash::Md5);
        analytics(GaEvent::ChangePagePos, {{count, QString::fromLatin1(digest.toHex())}});
        break;
    }
    default:
        // Ids whose operations come with later work of the hub (58, 61, 126,
        // the connection, store, settings, account and profile groups) get
        // their routes then; until then they are ignored.
        break;
    }
}

// One collection at a time; its done notice always reaches the one handler
// (setting it again replaces the earlier one, however often this runs).
void MainController::collectGaSystemInfo()
{
    ISystemInfoCollection* info = d->neighbours.systemInfo;
    if (!info) {
        qCDebug(lcHub) << "MainController::collectGaSystemInfo: no system information collection";
        return;
    }
    // Returns before the done handler is touched, so a running collection keeps the one it has.
    if (info->isSystemInfoRunning()) {
        qCWarning(lcHub).noquote() << "[MainController][collectGaSystemInfo][m_SysInfo is still running]";
        return;
    }
    // Set before the collection starts, so that even a collection finishing at once finds its
    // handler. The observers are tested when the notice arrives, as they may be gone by then.
    info->setSystemInfoDone([this] {
        if (d->observers)
            d->observers->systemInfoCollected();
    });
    info->collectSystemInfo();
}
