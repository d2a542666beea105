// The application object's side of a device connection: arrival and removal
// from the device manager, the open threads and their results, the command
// server, the per-model plug-in system and profile controller, the panel
// start-up with the product report, the disconnected and loading pages, the
// close sequence and the panel frames.

#include "hub/AppPluginParts.h"
#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "OrvStoreWriter.h"
#include "plugins/sound/KxSoundController.h"

#include "base/DeviceInfo.h"
#include "base/KxVantorAttr.h"
#include "device/BackgroundSetting.h"
#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "device/KxScreen.h"
#include "device/OpenDeviceThread.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "remotehandlers/HubObservers.h"
#include "remote/RemoteCommandSettings.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/UiController.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "records/AnalyticsNames.h"
#include "KxLogSafe.h"

#include <utility>

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>

namespace {

constexpr const char* kConnectSignature =
    "void MainController::eventReceived_deviceConnectEvent(QObject *, int, const QVariant &)";
constexpr int kGridColumns = 5;
constexpr int kGridRows = 4;
constexpr qint64 kLoadingPageMs = 12000;
constexpr int kLoadingPage = 207;
constexpr int kDisconnectedPage = 214;
// The longest the first look for controllers holds links of the URL scheme,
// in real time: a connection's set-up runs at the controller's pace, which
// the time scale of a test does not shrink.
constexpr qint64 kFirstLookBoundMs = 60000;
// How soon the first look is looked at again while an arrival is on its way.
constexpr qint64 kArrivalRecheckMs = 20;
// The most links held at once; later ones are dropped (and logged).
constexpr qsizetype kMaxHeldLinks = 16;

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Every value as text: strings as they are, anything else as compact JSON.
} // namespace

void MainController::installDeviceRoutes()
{
    setRoute(EVENT_INIT_DEVICE_MANAGER, RouteSender::Received, [this](QObject* sender, int, const QVariant&) {
        auto* manager = qobject_cast<KxSdk::KxDeviceManager*>(sender);
        if (!manager)
            manager = KxSdk::KxDeviceManager::getInstance();
        if (!manager)
            return; // the program is ending
        d->device->setDeviceManager(manager);
        connect(manager, &KxSdk::KxDeviceManager::deviceArrived, this, &MainController::onDeviceArrived,
                Qt::UniqueConnection);
        connect(manager, &KxSdk::KxDeviceManager::deviceLeft, this, &MainController::onDeviceLeft,
                Qt::UniqueConnection);
        beginFirstLook();
        openDeviceByThread(QString());
        settleFirstLookWhenDone();
    });
    for (int id : {DEVICE_EVENT_DEVICE_CONNECTED, DEVICE_EVENT_DEVICE_CONNECT_FAILED,
                   DEVICE_EVENT_MULTI_DEVICES_CONNECTED, DEVICE_EVENT_DEVICE_LIST_FOUND})
        setRoute(id, RouteSender::Received, [this](QObject* sender, int eventId, const QVariant& data) {
            eventReceived_deviceConnectEvent(sender, eventId, data);
        });
    setRoute(EVENT_SHOW_LOADING_PAGE, RouteSender::None,
             [this](QObject*, int, const QVariant&) { showDeviceLoading(true); });
    setRoute(EVENT_INIT_COMMAND_SERVER, RouteSender::None,
             [this](QObject*, int, const QVariant&) { initRemoteCommandController(); });
}

void MainController::onDeviceArrived(const QString& deviceName, const QString& deviceId)
{
    qCDebug(lcHub, "%s", "void MainController::onDeviceArrived(QString, QString)");
    qCDebug(lcHub) << "getDeviceName" << deviceName << "getDeviceId" << KxSdk::LogSafe::deviceId(deviceId);
    if (d->device->isDeviceConnected()) {
        qCDebug(lcHub) << "Connecting a device, return!"
                       << KxSdk::LogSafe::deviceIds(d->device->getDeviceDataVariantForm());
        return;
    }
    openDeviceByThread(QString());
}

void MainController::openDeviceByThread(const QString& deviceId)
{
    qCDebug(lcHub) << "MainController::openDeviceByThread" << KxSdk::LogSafe::deviceId(deviceId);
    if (d->leaving) {
        qCInfo(lcHub) << "[MainController] quitting: no controller is opened";
        return;
    }
    if (deviceId.isEmpty() && d->flow.listing) {
        // The running listing may have read the devices before this
        // request's cause: one more listing runs once it has reported.
        d->flow.listAgain = true;
        return;
    }
    OpenDeviceThread* thread = d->device->getOpenDeviceThread(deviceId);
    if (!thread) {
        // An earlier attempt at this device still runs; it reports itself.
        qCWarning(lcHub) << "MainController::openDeviceByThread: an open attempt is still running for"
                         << KxSdk::LogSafe::deviceId(deviceId);
        return;
    }
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (deviceId.isEmpty()) {
        d->flow.listing = thread;
        // Queued after the listing's result, which the thread sends before
        // it finishes.
        connect(thread, &QThread::finished, this, [this, thread] {
            if (d->flow.listing != thread)
                return;
            d->flow.listing = nullptr;
            if (std::exchange(d->flow.listAgain, false))
                openDeviceByThread(QString());
            settleFirstLookWhenDone();
        });
    }
    connect(thread, &OpenDeviceThread::eventDidDispatch, this,
            qOverload<QObject*, int, const QVariant&>(&MainController::eventReceived), Qt::AutoConnection);
    // A listing (no id) leaves the id of a device being opened as it is: its
    // result has yet to come.
    if (!deviceId.isEmpty())
        d->flow.opening = deviceId;
    thread->start(QThread::InheritPriority);
}

void MainController::eventReceived_deviceConnectEvent(QObject* sender, int eventId, const QVariant& data)
{
    qCDebug(lcHub) << kConnectSignature << eventId;
    // The result of an attempt the device controller gave up on (its device
    // left meanwhile, or the device was closed): the core it used is gone,
    // and a later attempt may be under way.
    if (auto* attempt = qobject_cast<OpenDeviceThread*>(sender); attempt && attempt->isAbandoned()) {
        qCWarning(lcHub) << kConnectSignature << "dropped the result of an abandoned open attempt" << eventId;
        return;
    }
    if (eventId == DEVICE_EVENT_DEVICE_CONNECTED || eventId == DEVICE_EVENT_DEVICE_CONNECT_FAILED
        || eventId == DEVICE_EVENT_MULTI_DEVICES_CONNECTED)
        d->flow.opening.clear();
    // An attempt that ended during the quit: nothing is set up for it (its
    // core closes with the device controller's next close).
    if (d->leaving) {
        qCInfo(lcHub) << "[MainController] quitting: the open result" << eventId << "is dropped";
        settleFirstLookWhenDone();
        return;
    }
    switch (eventId) {
    case DEVICE_EVENT_DEVICE_CONNECTED: singleDeviceConnectSucceeded(data); break;
    case DEVICE_EVENT_DEVICE_CONNECT_FAILED:
        qCDebug(lcHub, "[%s] DEVICE_EVENT_DEVICE_CONNECT_FAILED", kConnectSignature);
        singleDeviceConnectFailed(sender, data);
        break;
    case DEVICE_EVENT_MULTI_DEVICES_CONNECTED: multipleDevicesDetected(data); break;
    case DEVICE_EVENT_DEVICE_LIST_FOUND: deviceListFound(data); break;
    default: break;
    }
    // A connection's result is known once its set-up above has run.
    settleFirstLookWhenDone();
}

void MainController::beginFirstLook()
{
    if (d->flow.firstLook != HubDeviceFlow::FirstLook::NotBegun)
        return;
    d->flow.firstLook = HubDeviceFlow::FirstLook::Looking;
    OrvClock::singleShotRealTime(kFirstLookBoundMs, this, [this] {
        if (d->flow.firstLook == HubDeviceFlow::FirstLook::Looking)
            endFirstLook("did not settle in time");
    });
}

void MainController::settleFirstLookWhenDone()
{
    if (d->flow.firstLook != HubDeviceFlow::FirstLook::Looking)
        return;
    // A listing still to report, or a controller being opened (its set-up
    // runs when its result comes): not yet.
    if (d->flow.listing || !d->flow.opening.isEmpty())
        return;
    // A controller there at the start that the device manager has noticed
    // and not yet announced (its listing would have missed it): its
    // announcement starts a listing; looked at again shortly in case it
    // never comes (the controller went again).
    if (KxSdk::KxDeviceManager* manager = d->device->deviceManager(); manager && manager->arrivalsPending()) {
        OrvClock::singleShotRealTime(kArrivalRecheckMs, this, [this] { settleFirstLookWhenDone(); });
        return;
    }
    endFirstLook(d->device->isDeviceConnected() ? "a controller is connected" : "no controller is connected");
}

void MainController::endFirstLook(const char* how)
{
    d->flow.firstLook = HubDeviceFlow::FirstLook::Settled;
    const QStringList links = std::exchange(d->flow.heldLinks, {});
    qCInfo(lcHub).nospace() << "[MainController] the first look for controllers has settled (" << how << ")"
                            << (links.isEmpty() ? "" : ": the links held are opened");
    // Through the event loop: the store flow may ask the user (a dialog of
    // its own loop), which is not done inside a connection's result. A quit
    // asked meanwhile drops them (refusedWhileLeaving).
    for (const QString& link : links)
        QMetaObject::invokeMethod(
            this, [this, link] { eventReceived(this, EVENT_RAISE_MAIN_WINDOW, QVariant(link)); },
            Qt::QueuedConnection);
}

bool MainController::holdLinkUntilFirstLook(const QString& link)
{
    if (d->flow.firstLook != HubDeviceFlow::FirstLook::Looking)
        return false;
    if (d->flow.heldLinks.size() >= kMaxHeldLinks) {
        qCWarning(lcHub) << "[MainController] too many links wait for the first look for controllers: one is dropped";
        return true;
    }
    qCInfo(lcHub) << "[MainController] a link waits until the first look for controllers has settled";
    d->flow.heldLinks.append(link);
    return true;
}

bool MainController::holdsLinks() const
{
    return !d->flow.heldLinks.isEmpty();
}

void MainController::initRemoteCommandController()
{
    if (d->commandServer)
        return;
    auto settings = std::make_shared<RemoteCommandSettings>();
    d->flow.commandSettings = settings;
    auto* server = new RemoteCommandController(nullptr, settings.get());
    setCommandServer(server, true);
    server->attachDispatcher(this);
    if (!server->init()) {
        qCCritical(lcHub) << "Remote Command Controller failed to init"
                          << "void MainController::initRemoteCommandController()";
        // Ends the event loop in order, from the loop itself.
        QMetaObject::invokeMethod(
            this, [this] { exit(1); }, Qt::QueuedConnection);
        return;
    }
    server->setParent(this);
    d->ownsCommandServer = false;
}

void MainController::initKxProfile()
{
    const KxDeviceType type = d->device->getDeviceType();
    if (int(type) == d->flow.lastDeviceType)
        return;

    IWidgetStoreInstaller* store = d->neighbours.widgetStore;
    if (store)
        store->setLocalManager(nullptr);

    if (d->flow.profile) {
        unbindMicDspProfiles();
        disconnect(d->flow.pluginToProfile);
        // No dealer may reach the released service: the ZD77 dealer, which
        // takes the other model's key and cell events too, would run them
        // on it.
        d->device->releaseProfileController(d->flow.profile.data());
        // Its stores' last content is handed on before the new controller
        // reads them; it goes later (its plug-in system with it) and writes
        // no store over what the new one stores in between.
        d->flow.profile->close();
        d->flow.profile->deleteLater();
        d->flow.profile = nullptr;
    }
    if (d->pluginSystem) {
        d->serviceInteractor->pluginSystem = nullptr;
        if (d->flow.packageMonitorId >= 0)
            d->pluginSystem->ignorePackageChanges(d->flow.packageMonitorId);
        d->flow.packageMonitorId = -1;
        d->pluginSystem->setSoundController(nullptr);
        d->pluginSystem->disconnect(this);
        d->pluginSystem.reset();
    }

    auto system = std::make_shared<KxVantorPluginSystem>(AppPluginParts::make());
    d->pluginSystem = system;
    d->serviceInteractor->pluginSystem = system.get();
    auto* profile = new KxProfileController(this);
    d->flow.profile = profile;
    if (!profile->init(system, type)) {
        qCCritical(lcHub) << "[FAILED][MainController][InitKxProfileController]";
        return;
    }
    d->flow.lastDeviceType = int(type);

    connect(profile, &KxProfileController::finished, this, [this, profile](const QJsonObject& result) {
        qCDebug(lcHub) << "KxProfileController::finished" << jsonText(result);
        // Raised with the profile service as sender.
        const int id = HubObservers::archiveResultEvent(result.value(QStringLiteral("task")).toString());
        if (id >= 0)
            eventReceived(profile, id, result);
    });

    system->init();
    system->setSoundController(d->sound.get());
    system->startServices(d->commandServer);
    d->flow.pluginToProfile =
        connect(system.get(), &KxVantorPluginSystem::eventSent, profile, &KxProfileController::eventReceived);

    system->monitorIconFolderChanging([this](QString& folder) {
        if (d->flow.observers.iconFolder) {
            d->flow.observers.iconFolder(folder);
            return;
        }
        if (!d->settings)
            return;
        const QString dir = d->settings->getFileDialogDir();
        if (dir.isEmpty()) {
            qCWarning(lcHub) << "m_pluginSystem CommonSettingController::getFileDialogDir get empty path";
            return;
        }
        folder = dir;
    });
    connect(system.get(), &KxVantorPluginSystem::ga, this,
            [this](const QString& name, const QJsonObject& params) { d->observers->pluginAnalytics(name, params); });
    connect(system.get(), &KxVantorPluginSystem::userEvent, this, [this](const QJsonObject& event) {
        if (d->flow.observers.userEvent)
            d->flow.observers.userEvent(event);
    });

    system->deviceDidConnect(type);
    profile->loadActiveHotkeyProfile();
    if (d->device->isDeviceConnected())
        notifyPluginDeviceConnected();

    if (store)
        store->setLocalManager(system.get());
    d->flow.packageMonitorId = system->monitorPackageChanges([this](QVariant change) {
        if (d->flow.observers.packageChanged)
            d->flow.observers.packageChanged(change);
    });
}

void MainController::initDeviceInterface()
{
    if (!d->device->hasDeviceInterface()) {
        qCCritical(lcHub, "[%s] Device init failed.", "void MainController::initDeviceInterface()");
        return;
    }
    CommonSettingController* settings = d->settings ? d->settings : CommonSettingController::getInstance();

    if (d->device->hasScreenInterface()) {
        KxScreen* screen = nullptr;
        d->device->setGridRuleThenFindFirstScreen(screen, kGridColumns, kGridRows);
        if (screen) {
            screen->stopPowerSaving();
            d->device->setBrightness(screen,
                                     static_cast<unsigned char>(qBound(0, settings->getScreenBrightness(), 255)));
            const int seconds = settings->getPowerSaving();
            d->device->setPowerSaving(screen, seconds);
            qCInfo(lcHub) << "[MainController][initDeviceInterface][Turn on Panel]";
            if (screen)
                screen->turnOnPanel();

            const QString result = GaParam::Result;
            const QString sleepAfter = seconds <= 0
                                           ? QStringLiteral("Never")
                                           : QString::number(seconds / 60) + QStringLiteral(" Minutes");
            updateGoogleAnalytics(GaEvent::SleepAfter, {{result, sleepAfter}});
            BackgroundSetting background;
            const bool colour = background.fromString(settings->getScreenBgSetting())
                                && background.getBackgroundMode() == BackgroundSetting::BG_MODE_COLOR;
            updateGoogleAnalytics(GaEvent::BackgroundStyle,
                                  {{result, colour ? QStringLiteral("Color") : QStringLiteral("Picture")}});
            if (IAnalyticsSender* ga = d->neighbours.analytics) {
                const QString aura = settings->getLedSetting(CommonSettingController::LED_AURA);
                updateGoogleAnalytics(GaEvent::AuraLightsMode, {{result, ga->parserLedMode(aura)}});
                updateGoogleAnalytics(GaEvent::AuraLightsColor, {{result, ga->parserLedColor(aura)}});
            }
        }
    }

    if (KxDeviceDealer* dealer = d->device->getKxDeviceDealer()) {
        qCDebug(lcHub) << "MainController::initDeviceInterface()" << dealer;
        dealer->initDeviceInterface(d->mixer);
    } else {
        qCCritical(lcHub) << "dealer->initDeviceInterface(m_audioMixerData)";
    }

    if (d->ui)
        d->ui->updateDeviceConnected(true);

    KxVantorAttr* attr = KxVantorAttr::getInstance();
    QMap<QString, QString> params;
    QString text;
    if (d->device->getFirmwareVersion(text)) {
        d->device->resetState();
        attr->extraText1 = text;
        params.insert(GaParam::FirmwareVersion, text);
        qCInfo(lcHub) << "[Customer Service Information][Firmware Version]" << text;
    }
    text.clear();
    if (d->device->getDriverVersion(text)) {
        attr->extraText2 = text;
        params.insert(GaParam::DriverVersion, text);
        qCInfo(lcHub) << "[Customer Service Information][Device Driver Version]" << text;
    }
    const QString model = d->device->getDeviceType() == DEVICE_ZD44 ? QStringLiteral("ZD44") : QStringLiteral("ZD77");
    params.insert(GaParam::DeviceName, model);
    if (d->serialNumber.isEmpty()) {
        DeviceInfo info;
        d->device->getDeviceInfo(&info);
        d->serialNumber = info.serialNumber;
    }
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(d->serialNumber.toUtf8(), QCryptographicHash::Md5).toHex());
    params.insert(GaParam::DeviceSN, QStringLiteral("%1 (%2)").arg(model, digest));
    // The serial number is the controller's identity: only its digest is logged.
    qCDebug(lcHub) << "Update GA DeviceId" << model << digest;
    const QString version = QStringLiteral("%1.%2.%3.%4").arg(1).arg(1).arg(2).arg(73);
    attr->version = version;
    params.insert(GaParam::AppVersion, version);
    qCInfo(lcHub) << "[Customer Service Information][VANTOR App Version]" << version;
    params.insert(GaParam::SoftwareLanguage, attr->appLanguageString());
    updateGoogleAnalytics(GaEvent::ProductInfo, params);
    if (d->ui)
        d->ui->updateAppAttr();
}

void MainController::onDeviceLeft(const QString& deviceId)
{
    qCDebug(lcHub, "[%s] ", "void MainController::onDeviceLeft(QString)");
    qCDebug(lcHub) << "deviceId" << KxSdk::LogSafe::deviceId(deviceId);
    const QString current = d->device->getCurrentDeviceId();
    if (d->device->isDeviceConnected() && !current.isEmpty() && !deviceId.isEmpty() && current != deviceId) {
        qCDebug(lcHub) << "Not current connecting device" << KxSdk::LogSafe::deviceId(deviceId);
        return;
    }
    // While a device is being opened, only its own removal concerns the
    // connection; the attempt is then let go (closeDevice below) and its
    // result dropped.
    if (!d->device->isDeviceConnected() && !d->flow.opening.isEmpty() && !deviceId.isEmpty()
        && d->flow.opening != deviceId) {
        qCDebug(lcHub) << "Not the device being opened" << KxSdk::LogSafe::deviceId(deviceId);
        return;
    }
    d->flow.opening.clear();
    d->device->setStopPushFrame();
    d->device->setDeviceDisconnected();
    {
        QMutexLocker locker(&d->deviceCloseLock);
        removeDeviceInterface();
    }
    notifyPluginDeviceDisconnected();
    showDeviceDisconnected();
    qCInfo(lcHub) << "[MainController] the controller's leave is handled";
    settleFirstLookWhenDone();
    // The leave ends once every store change handed on before it is on the
    // disk; the main thread does not wait for it.
    OrvStoreWriter::run({}, OrvStoreWriter::runLater(this, [](bool) {
                            qCInfo(lcHub) << "[MainController] the stores are written after the controller's leave";
                        }));
}

void MainController::notifyPluginDeviceDisconnected()
{
    if (!d->flow.profile)
        return;
    const QJsonObject task = PluginTaskCommand().deviceDidDisconnect(QString());
    qCDebug(lcHub) << "[MainController][NotifyPluginDeviceConnected]" << jsonText(task);
    QJsonObject result;
    d->flow.profile->executeTask(task, result);
}

void MainController::showDeviceDisconnected()
{
    if (d->device->isDeviceConnected() || d->device->isMultiDevicesConnected())
        return;
    if (d->ui) {
        d->ui->showWidgetById(kDisconnectedPage, QVariant());
        d->ui->setVantorInfoStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        d->ui->hideAllDialogs();
    }
    if (IWidgetStoreInstaller* store = d->neighbours.widgetStore)
        store->suspendCurrentPackageTask();
    d->autoInstallQueue.clear();
    d->autoInstalling = false;
}

void MainController::showDeviceLoading(bool show)
{
    if (!show)
        return;
    if (d->ui)
        d->ui->showWidgetById(kLoadingPage, QVariant());
    OrvClock::singleShot(kLoadingPageMs, this, [this] { showDeviceDisconnected(); });
}

void MainController::removeDeviceInterface()
{
    if (d->device->hasDeviceInterface()) {
        d->device->removeDeviceInterface();
        d->device->resetState();
    }
    d->device->closeDevice();
    if (d->ui)
        d->ui->updateDeviceConnected(false);
}

void MainController::updatePushFrame(const QByteArray& frame)
{
    if (d->asleep)
        return;
    KxScreen* screen = nullptr;
    d->device->pushFrameBuffer(screen, frame);
}

bool MainController::isCurrentDeviceTypeZD44() const
{
    return d->device->getDeviceType() == DEVICE_ZD44;
}

AudioMixer::PluginAudioMixerNode MainController::getPluginAudioMixerNode(const QString&, int node)
{
    return d->ui ? d->ui->getMixerData(node) : AudioMixer::PluginAudioMixerNode{};
}

KxProfileController* MainController::profileController() const
{
    return d->flow.profile.data();
}

void MainController::setAsleep(bool asleep)
{
    d->asleep = asleep;
}

bool MainController::isAsleep() const
{
    return d->asleep;
}

void MainController::setPluginObservers(const HubPluginObservers& observers)
{
    d->flow.observers = observers;
}
