// The application object's handling of the open results: the connection
// set-up of a controller, the per-model profile set-up, the device-did-connect
// notice to the actions, the device list and the several-devices and failed
// open paths.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/DeviceInfo.h"
#include "base/KxVantorAttr.h"
#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "device/KxDeviceInterface.h"
#include "device/Zd44Dealer.h"
#include "device/Zd77Dealer.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/results/DealerResultParser.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "OrvClock.h"
#include "records/AnalyticsNames.h"
#include "KxLogSafe.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QMutexLocker>
#include <QtCore/QTimer>

namespace {

constexpr const char* kReportSignature = "void MainController::singleDeviceConnectSucceeded(const QVariant &)";
constexpr const char* kSetUpSignature =
    "void MainController::singleDeviceConnectSucceeded(const QString &, const QString &)";
constexpr int kSystemInfoDelaySeconds = 20;

} // namespace

bool MainController::setUpStopsForQuit() const
{
    // Set from the quit signal's watcher thread (or the device manager's,
    // for a leave) while this thread is inside the set-up: what is left of
    // it is for a program that goes on running, and the quit's closing
    // commands (or the leave) wait for this thread.
    if (!d->device->isClosing())
        return false;
    // Or the controller left: the device manager closed its core at once.
    qCInfo(lcHub) << kSetUpSignature
                  << (d->device->hasLeft() ? "the controller left: the set-up stops" : "quitting: the set-up stops");
    return true;
}

void MainController::singleDeviceConnectSucceeded(const QVariant& report)
{
    qCDebug(lcHub) << kReportSignature << KxSdk::LogSafe::deviceIds(report);
    const QVariantMap devices = report.toMap();
    if (devices.size() == 1) {
        singleDeviceConnectSucceeded(devices.firstKey(), devices.first().toString());
        return;
    }
    if (devices.size() > 1) {
        multipleDevicesDetected(report);
        return;
    }
    qCCritical(lcHub) << "no device connected";
}

void MainController::singleDeviceConnectSucceeded(const QString& deviceId, const QString& deviceName)
{
    setUpConnection(deviceId, deviceName);
    // The controller left during the set-up (the device manager closed its
    // core, and the set-up stopped): nothing of the connection is left for
    // the leave to find.
    if (d->device->hasDeviceInterface() && d->device->hasLeft())
        dropSetUpConnection();
}

void MainController::dropSetUpConnection()
{
    // Torn down as a removal does: the interface and its task thread go
    // before the core they use is closed.
    d->deviceInfo = DeviceInfo();
    d->device->setStopPushFrame();
    d->device->setDeviceDisconnected();
    {
        QMutexLocker locker(&d->deviceCloseLock);
        removeDeviceInterface();
    }
    showDeviceDisconnected();
}

void MainController::setUpConnection(const QString& deviceId, const QString& deviceName)
{
    qCDebug(lcHub, "[%s] DEVICE_EVENT_DEVICE_CONNECTED", kSetUpSignature);
    DeviceController* device = d->device.get();
    device->createDeviceInterface(deviceId, deviceName, this);
    if (!device->hasDeviceInterface()) {
        // No device behind the result (its core is gone or did not answer):
        // nothing is set up for it.
        qCCritical(lcHub) << kSetUpSignature << "no device interface for" << KxSdk::LogSafe::deviceId(deviceId);
        singleDeviceConnectFailed(nullptr, QVariant());
        return;
    }
    const KxDeviceType type = device->getDeviceType();
    UiController* ui = d->ui;
    if (ui)
        ui->setDeviceType(int(type));
    CommonSettingController* settings = d->settings;

    // The model's profile set-up runs with its pages' set-up, and again when
    // the other model connected since: its profile service and plug-in
    // system then serve the other model and are replaced, and the pages
    // take the new system's actions.
    const bool otherModelServed = d->flow.lastDeviceType != 0 && d->flow.lastDeviceType != int(type);
    if (type == DEVICE_ZD44) {
        if (ui && !ui->isWidgetZd44PanelExisted()) {
            ui->setupWidgetZd44Panel(getWidgetById(MainWindow::PAGE_ZD44_PANEL));
            ui->setTouchEffect(settings && settings->getTouchEffect());
            ui->setupWidgetMultiActionEditor(getWidgetById(MainWindow::PAGE_MULTI_ACTION_EDITOR));
            if (setUpStopsForQuit())
                return;
            initZd44Profile();
        } else if (ui && otherModelServed) {
            initZd44Profile();
        }
    } else if (type == DEVICE_ZD77) {
        if (ui && !ui->isWidgetZd77PanelExisted()) {
            ui->showWidgetById(MainWindow::PAGE_LOADING_DATA, QVariant());
            ui->setupWidgetZd77Panel(getWidgetById(MainWindow::PAGE_ZD77_PANEL));
            const bool touchEffect = settings && settings->getTouchEffect();
            ui->setTouchEffect(touchEffect);
            updateGoogleAnalytics(
                GaEvent::TouchEffects,
                {{GaParam::Result, touchEffect ? QStringLiteral("On") : QStringLiteral("Off")}});
            ui->setupWidgetZd77Dsp(getWidgetById(MainWindow::PAGE_ZD77_DSP), d->observers->dspFolderProvider());
            ui->setupWidgetMultiActionEditor(getWidgetById(MainWindow::PAGE_MULTI_ACTION_EDITOR));
            if (setUpStopsForQuit())
                return;
            initZd77Profile();
        } else if (ui && otherModelServed) {
            initZd77Profile();
        }
        if (setUpStopsForQuit())
            return;
        initMicDspProfiles();
    }
    if (setUpStopsForQuit())
        return;

    if (ui) {
        const int height = d->mainWindow ? d->mainWindow->height() : 0;
        ui->setupWidgetDrawer(getWidgetById(MainWindow::PAGE_DRAWER), height,
                              settings ? settings->getPackagePath() : QString());
    }
    // The model is recorded by the profile set-up (initKxProfile), which
    // rebuilds its objects only when the connected model differs from it.
    if (ui)
        ui->setFrameHandler([this](QByteArray frame) { updatePushFrame(frame); });

    d->deviceInfo = DeviceInfo();
    const bool answered = device->getDeviceInfo(&d->deviceInfo);
    if (!answered && setUpStopsForQuit()) {
        // Its reads were refused: the controller is left to the quit's
        // closing commands.
        d->deviceInfo = DeviceInfo();
        return;
    }
    if (!answered) {
        // The controller did not answer its serial number or version reads:
        // it was pulled out while its connection was being set up (its
        // removal notice follows). Going on would decide on a firmware
        // upgrade from empty versions; the connection is given up instead.
        qCCritical(lcHub) << kSetUpSignature << "the controller did not answer its information reads; set-up stopped";
        dropSetUpConnection();
        return;
    }
    DeviceInfo& info = d->deviceInfo;
    d->serialNumber = info.serialNumber;
    if (settings) {
        if (info.touchVid != QLatin1String("0"))
            settings->setTouchType(info.serialNumber, info.touchVid);
        else
            info.touchVid = settings->getTouchType(info.serialNumber);
    }
    qCInfo(lcHub) << "Software Version" << QStringLiteral("1.1.2.73");
    qCInfo(lcHub) << "Firmware Version" << info.firmwareVersion;
    qCInfo(lcHub) << "N9H26 Version" << info.n9h26Version;
    qCInfo(lcHub) << "MCU Version" << info.mcuVersion;
    qCInfo(lcHub) << "XMOS Version" << info.xmosVersion;
    qCInfo(lcHub) << "TOUCH Version" << info.touchVersion;
    qCInfo(lcHub) << "TOUCH Vendor Id" << info.touchVid;

    if (settings)
        KxVantorAttr::getInstance()->setAppLanguageIndex(settings->getLanguage());

    IAnalyticsSender* analytics = d->neighbours.analytics;
    if (!info.serialNumber.isEmpty()) {
        if (analytics)
            analytics->setClientId(info.serialNumber);
    } else {
        qCCritical(lcHub) << kSetUpSignature << "device serial number is empty";
    }
    if (analytics)
        analytics->setGATarget(d->gaTest ? 1 : 0);

    raiseEvent(EVENT_COLLECT_GA_SYSTEM_INFO, kSystemInfoDelaySeconds);

    if (isHardwareNeedUpgrade()) {
        qCCritical(lcHub) << "H/W need to upgrade first";
        return;
    }

    if (ui) {
        QVariantHash connections;
        connections.insert(QStringLiteral("Obs"), settings ? settings->getObsWebSocketInfoJson() : QJsonObject());
        connections.insert(QStringLiteral("Slobs"), getSlobsWebsocketInfoJson());
        ui->updateWebSocketData(connections);
    }
    checkAccountLogin(false);
    if (setUpStopsForQuit())
        return;
    initDeviceInterface();
    if (setUpStopsForQuit())
        return;
    if (ui)
        ui->setupVantorSettingData(getVantorSettingData());
    notifyPluginDeviceConnected();
    if (setUpStopsForQuit())
        return;
    if (ui)
        ui->updateAudioRoutingData(d->mixer.routingTable);

    if (type == DEVICE_ZD77 && !d->flow.volumeCheckTimer) {
        auto* timer = new QTimer();
        timer->setSingleShot(false);
        timer->setInterval(int(OrvClock::scaled(kVolumeCheckIntervalMs)));
        connect(timer, &QTimer::timeout, this, &MainController::onCheckHeadphoneLineoutVolume);
        d->flow.volumeCheckTimer = timer;
        timer->start();
    }
    if (KxDeviceDealer* dealer = device->getKxDeviceDealer())
        dealer->initPluginCategory();
    if (d->mainWindow)
        d->mainWindow->showMask(false);
    if (ui)
        ui->enableWidgetStoreMainPage(true);
}

namespace {

// The dealers read the profile service's replies with the profiles area's
// converter, which the device layer below it cannot make itself.
void handOverResultParser(KxDeviceDealer* dealer)
{
    if (dealer && !dealer->resultParser())
        dealer->setResultParser(std::make_unique<DealerResultParser>());
}

} // namespace

// The steps both models' profile set-ups share: command server, profile
// service and plug-in system, catalogue and hot-key profiles. `beforeProfiles`
// runs once the plug-in system exists, before the dealer gets the profile
// service.
void MainController::initModelProfile(KxDeviceDealer* dealer, const std::function<void()>& beforeProfiles)
{
    handOverResultParser(dealer);
    initRemoteCommandController();
    if (dealer)
        dealer->setRemoteCommandController(d->commandServer);
    d->serviceInteractor->commandRouter = d->commandServer;
    initKxProfile();
    if (dealer) {
        if (beforeProfiles)
            beforeProfiles();
        dealer->setProfileController(d->flow.profile.data());
    }
    d->serviceInteractor->pluginSystem = d->pluginSystem.get();
    // The catalogue and the profiles' pages are the longest steps of the
    // set-up; a quit asked meanwhile skips them (the set-up stops and says
    // so when this returns).
    if (d->device->isClosing())
        return;
    if (dealer)
        dealer->initPluginCategory();
    if (d->device->isClosing())
        return;
    initKxDeviceWidgetsProfiles();
}

void MainController::initZd77Profile()
{
    initModelProfile(d->device->getKxDeviceDealer(DEVICE_ZD77), {});
    if (d->device->isClosing())
        return;
    initMixerProfiles();
}

void MainController::initZd44Profile()
{
    auto* dealer = dynamic_cast<Zd44Dealer*>(d->device->getKxDeviceDealer(DEVICE_ZD44));
    initModelProfile(dealer, [this, dealer] { dealer->setPluginSystem(d->pluginSystem.get()); });
    if (d->device->isClosing())
        return;
    if (dealer) {
        dealer->initZd77KnobCategory();
        dealer->initKnobProfiles();
    }
}

void MainController::notifyPluginDeviceConnected()
{
    if (!d->flow.profile)
        return;
    const QJsonObject task = PluginTaskCommand().deviceDidConnect(QString());
    qCDebug(lcHub) << "[MainController][NotifyPluginDeviceConnected]"
                   << QJsonDocument(task).toJson(QJsonDocument::Compact);
    QJsonObject result;
    d->flow.profile->executeTask(task, result);
}

void MainController::deviceListFound(const QVariant& list)
{
    qCDebug(lcHub) << "[MainController][deviceListFound][param]" << KxSdk::LogSafe::deviceIds(list);
    const QVariantMap devices = list.toMap();
    // A listing that arrives while its device is being opened or after it was
    // opened (the manager reports one arrival more than once) opens nothing a
    // second time: a second open would reset the first one's device.
    if (d->device->isDeviceConnected() || !d->flow.opening.isEmpty()) {
        qCDebug(lcHub) << "Connecting a device, return!"
                       << KxSdk::LogSafe::deviceIds(d->device->getDeviceDataVariantForm());
        return;
    }
    if (devices.size() == 1) {
        if (KxDeviceInterface::deviceType(devices.first().toString()) == DEVICE_ZD77) {
            qCDebug(lcHub) << "[MainController][deviceListFound][getDeviceType][KxDeviceType::DEVICE_ZD77]";
            if (auto* zd77 = dynamic_cast<Zd77Dealer*>(d->device->getKxDeviceDealer(DEVICE_ZD77)))
                zd77->initZD77Driver();
        }
        openDeviceByThread(devices.firstKey());
        return;
    }
    if (devices.size() > 1)
        multipleDevicesDetected(list);
}

void MainController::multipleDevicesDetected(const QVariant&)
{
    d->device->setMultiDevicesConnected(true);
    d->device->setDeviceDisconnected();
    if (d->ui)
        d->ui->showMultiDevWarningMessage();
}

void MainController::singleDeviceConnectFailed(QObject* sender, const QVariant&)
{
    d->device->setDeviceDisconnected();
    showDeviceDisconnected();
    d->device->deleteZD77Core();
    // The attempt's thread deletes itself once it has finished (see
    // openDeviceByThread): deleting it while it still runs would abort.
    // Other senders are not ours to delete.
    if (auto* thread = qobject_cast<QThread*>(sender); thread && thread->isFinished())
        thread->deleteLater();
}
