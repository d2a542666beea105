// The application object's life: construction with the single-instance lock,
// init, the main window and the facade, the settings store, language and font,
// quit, restart, the exception path and teardown.

#include "hub/MainController.h"
#include "hub/HubLog.h"
#include "hub/MainControllerStore.h"
#include "OrvPaths.h"
#include "OrvProcessLock.h"
#include "UserSocket.h"
#include "hub/MainControllerImpl.h"
#include "plugins/sound/KxSoundController.h"

#include "base/KxVantorAttr.h"
#include "base/OrvCloudSetting.h"
#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/RollbackKxSettings.h"
#include "profiles/profileservices/KnobController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetTrayIcon.h"

#include "CloudServiceUrlManager.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "OrvUserMark.h"
#include "records/OrvVersion.h"
#include "records/AnalyticsNames.h"

#include <memory>
#include <utility>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QMainWindow>

namespace {

// Index to locale name and back; index 1 is the default.
const char* const kLanguages[] = {"zh_TW", "en_US", "ja_JP", "ko_KR", "zh_CN", "de_DE"};
constexpr int kLanguageCount = int(sizeof(kLanguages) / sizeof(kLanguages[0]));
constexpr int kDefaultLanguage = 1;

int languageIndexOf(const QString& name)
{
    for (int i = 0; i < kLanguageCount; ++i)
        if (name == QLatin1String(kLanguages[i]))
            return i;
    return -1;
}

bool isLanguageIndex(int index)
{
    return index >= 0 && index < kLanguageCount;
}

} // namespace

MainController::Impl::Impl() = default;
MainController::Impl::~Impl() = default;

MainController::MainController(int& argc, char** argv, QString key, bool launchedByLaunchd)
    : QApplication(argc, argv), d(std::make_unique<Impl>())
{
    d->launchedByLaunchd = launchedByLaunchd;
    d->rollback = std::make_unique<RollbackKxSettings>();
    d->serviceInteractor = std::make_unique<ServiceInteractor>();
    // The plug-in system's user events, package changes and icon folder, and
    // the usage events of every plug-in system, go through the hub's observers.
    d->observers = std::make_unique<HubObservers>(*this);
    d->flow.observers.userEvent = [this](const QJsonObject& event) { d->observers->userEvent(event); };
    d->flow.observers.packageChanged = [this](const QVariant& change) { d->observers->packageChanged(change); };
    d->flow.observers.iconFolder = d->observers->iconFolderProvider();
    // Before any plug-in system: each one is lent it after its init.
    d->sound = std::make_unique<KxSoundController>();
    d->mixer.deckSyncCountdown = 500;
    d->mixer.pluginMutingCountdown = 500;
    d->device = std::make_unique<DeviceController>();
    d->loggedIn = true;
    d->lastLoginCheck = -1;

    if (launchedByLaunchd)
        launchWaits();

    constructSingleInstance(key);

    // The ZD44 dealer's set-up makes its knob controller with this maker.
    d->device->setKnobControllerMaker([] { return std::make_unique<KnobController>(); });
    // Both dealers are set up in every case, also for a second instance and
    // when the mailbox cannot be made, so no path leaves the hub without them.
    d->device->setupDeviceDealer(this);
    installRoutes();
}

void MainController::launchWaits()
{
    for (int i = 0; i < kLaunchWaits; ++i) {
        const quint32 r = QRandomGenerator::global()->generate();
        const qint64 waitMs = (qint64(r) * 1000) >> 32;
        qCDebug(lcHub) << "[MainController] launch wait" << i + 1 << waitMs << "ms";
        QEventLoop loop;
        QTimer::singleShot(OrvClock::scaled(waitMs), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void MainController::constructSingleInstance(const QString& key)
{
    d->segment.setKey(key);
    // A lock that cannot be had leaves this start a later one: the hand-over
    // says why and ends it.
    if (takeInstanceLock(kLockWaitMs) != InstanceLock::Taken) {
        d->otherInstance = true;
        return;
    }
    d->otherInstance = false;
    openMailbox();
}

MainController::InstanceLock MainController::takeInstanceLock(int waitMs, bool quiet)
{
    // The user's own folder, where the mailbox's name is made too: never one
    // name that every account on the machine shares.
    const std::string folder = UserSocket::userFolder();
    d->lockPath = QFile::decodeName(QByteArray::fromStdString(folder)) + QLatin1Char('/')
                  + QString::fromLatin1(kLockFileName);
    d->lock.reset();
    std::string folderError;
    if (!UserSocket::prepareFolder(folder, &folderError)) {
        d->lockProblem = QString::fromStdString(folderError);
        if (!quiet)
            qCWarning(lcHub).noquote() << "[MainController] the single-instance lock cannot be had:" << d->lockProblem;
        return InstanceLock::Unusable;
    }
    // Only a gone owner makes a held lock free; taking it syncs nothing.
    d->lock = std::make_unique<OrvProcessLock>(d->lockPath);
    const bool taken = d->lock->tryLock(waitMs);
    if (!d->lock->replaced().isEmpty())
        qCInfo(lcHub).noquote() << "[MainController] the single-instance lock's name" << d->lockPath << "held"
                                << d->lock->replaced() << "and no lock of this user's: replaced";
    if (taken)
        return InstanceLock::Taken;
    const bool held = d->lock->failure() == OrvProcessLock::Failure::Held;
    if (!held)
        d->lockProblem = d->lockPath + QStringLiteral(": ") + d->lock->error();
    if (!quiet) {
        if (held)
            qCDebug(lcHub) << "[MainController] another instance holds" << d->lockPath << d->lock->error();
        else
            qCWarning(lcHub).noquote() << "[MainController] the single-instance lock cannot be had:" << d->lockProblem;
    }
    d->lock.reset();
    return held ? InstanceLock::Held : InstanceLock::Unusable;
}

void MainController::openMailbox()
{
    // The mailbox: one a crashed run left, or a new one.
    if (!d->segment.create(kSegmentSize)) {
        qCDebug(lcHub) << "Unable to create single instance." << d->segment.errorString();
        return;
    }
    if (d->segment.lock()) {
        char* to = static_cast<char*>(d->segment.data());
        const qsizetype size = d->segment.size();
        if (to && size > 0) {
            memset(to, 0, size_t(size));
            to[0] = '0';
        }
        d->segment.unlock();
    }
    if (!d->pollTimer) {
        d->pollTimer = new QTimer(this);
        d->pollTimer->setInterval(OrvClock::scaled(kNotificationPollMs));
        connect(d->pollTimer, &QTimer::timeout, this, &MainController::checkForNotifycation);
    }
    d->pollTimer->start();
}

MainController::~MainController()
{
    d->device->cleanDeviceDealer();

    delete d->mainWindow;
    d->mainWindow = nullptr;
    // The event loop has ended: a deferred delete would never run.
    delete d->ui.data();

    // The profile controller and the plug-in systems it holds go before the
    // command server: a library's service unregisters its handlers from the
    // server as it stops.
    if (KxProfileController* profile = d->flow.profile.data()) {
        unbindMicDspProfiles();
        disconnect(d->flow.pluginToProfile);
        d->flow.profile = nullptr;
        delete profile;
    }
    // One replaced on a change of model may still wait for its deferred delete.
    qDeleteAll(findChildren<KxProfileController*>(Qt::FindDirectChildrenOnly));
    if (d->pluginSystem) {
        d->serviceInteractor->pluginSystem = nullptr;
        d->pluginSystem->stopServices();
        d->pluginSystem->setSoundController(nullptr);
        d->pluginSystem.reset();
    }
    if (d->commandServer) {
        d->serviceInteractor->commandRouter = nullptr;
        // A child of this object is deleted here too: the children would go
        // only after everything else.
        if (d->ownsCommandServer || d->commandServer->parent() == this)
            delete d->commandServer;
        d->commandServer = nullptr;
    }

    d->device.reset();
    // No thread of the device core outlives the application object: the
    // hot-plug notices' threads end here, once the device controller that
    // used the manager is gone, while the application object (the watcher
    // is a widget) and the statics are whole.
    KxSdk::KxDeviceManager::release();

    // The next instance may start as soon as the lock is free; the rollback
    // keeps its own lock, which a starting instance waits for.
    if (d->pollTimer)
        d->pollTimer->stop();
    if (d->segment.isAttached())
        d->segment.detach();
    d->lock.reset();

    runRollback();

    delete d->tray;
    d->tray = nullptr;
    d->rollback.reset();
    // Last: stops every sound still playing.
    d->sound.reset();
}

RollbackKxSettings* MainController::rollbackSettings() const
{
    return d->rollback.get();
}

void MainController::runRollback()
{
    if (!d->rollback)
        return;
    const int slot = d->rollback->needToRollback();
    if (slot < 0)
        return;
    d->rollback->cleanCurrentProfiles();
    d->rollback->rollbackFromSlot(slot);
}

void MainController::setNeighbours(const HubNeighbours& neighbours)
{
    d->neighbours = neighbours;
}

const HubNeighbours& MainController::neighbours() const
{
    return d->neighbours;
}

void MainController::setMainWindowSetup(std::function<void(MainWindow&)> setup)
{
    d->windowSetup = std::move(setup);
}

void MainController::setUiSetup(std::function<void(UiController&)> setup)
{
    d->uiSetup = std::move(setup);
}

void MainController::init()
{
    KxVantorAttr::getInstance()->version = QStringLiteral(ORV_APP_VERSION);

    const HubNeighbours& n = d->neighbours;
    auto connectSource = [this](QObject* source) {
        if (source)
            connect(source, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                    SLOT(eventReceived(QObject*, int, QVariant)), Qt::UniqueConnection);
    };
    if (n.widgetStore) {
        n.widgetStore->setLanguage(CommonSettingController::getInstance()->getLanguage());
        connectSource(n.widgetStore->eventSource());
    }
    if (n.cloudAccount)
        connectSource(n.cloudAccount->eventSource());
    if (n.multiAction)
        connectSource(n.multiAction->eventSource());
    if (n.feedback)
        connectSource(n.feedback->eventSource());

    if (n.systemInfo) {
        const QString folder = OrvPaths::path(OrvPaths::Diagnostics);
        n.systemInfo->setDestinationFolder(folder);
        n.systemInfo->setScanCompletion(
            [folder](const QString& scan) { HubStoreHandlers::writeSoftwareList(folder, scan); });
    }

    installRemoteEventHandler();
    initRCCRoutineTable();
    initOrvCloudEnvironment();
}

void MainController::initOrvCloudEnvironment()
{
    OrvCloudSetting cloud;
    d->gaTest = cloud.isGATestConfigExists();
    d->cloudType = cloud.getCloudEnvironmentConfigType();
    CloudServiceUrlManager::setCloudType(CloudAPI::CloudType(d->cloudType));
}

void MainController::initMainUi()
{
    CommonSettingController* store = CommonSettingController::getInstance();
    if (!d->mainWindow) {
        d->mainWindow = new MainWindow(nullptr);
        if (d->windowSetup)
            d->windowSetup(*d->mainWindow);
        d->mainWindow->resize(d->mainWindow->width(), store->getWindowHeight());
        d->mainWindow->installEventFilter(this);
        d->mainWindow->show();
    }
    if (d->ui)
        return;

    connect(this, &MainController::eventDidDispatch, this,
            qOverload<QObject*, int, const QVariant&>(&MainController::eventReceived), Qt::UniqueConnection);

    d->ui = new UiController(nullptr);
    d->ui->setMainWindow(d->mainWindow);
    if (d->uiSetup)
        d->uiSetup(*d->ui);
    connect(d->ui.data(), &UiController::eventDidDispatch, this,
            qOverload<QObject*, int, const QVariant&>(&MainController::eventReceived), Qt::UniqueConnection);
    // The facade serves the dealers' main-window calls too (mask, driver guide).
    d->device->setMainWindow(d->ui.data());
    d->device->setUiController(d->ui.data());

    d->ui->setupVantorSetting();
    d->ui->setupWidgetLoginAndSignUp(getWidgetById(MainWindow::PAGE_LOGIN));
    d->ui->setupWidgetVantorInfo(getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    d->ui->setupWidgetUpgradeFirmwareInfo(getWidgetById(MainWindow::PAGE_FIRMWARE_INFO));
    d->ui->setupWidgetLoading(getWidgetById(MainWindow::PAGE_LOADING_DEVICE));

    const bool userGa = store->getUserGa();
    d->ui->setupWidgetStoreMainPage(userGa);

    const int index = store->getLanguage();
    KxVantorAttr::getInstance()->setAppLanguageIndex(index);
    d->ui->initLanguage(index);

    if (IAnalyticsSender* analytics = d->neighbours.analytics) {
        analytics->setUserGa(userGa);
        analytics->setCommonSettingController(store);
    }
    d->ui->initUserGa(userGa);

    const bool beta = store->getUserBetaRelease();
    d->ui->initUserBetaRelease(beta);
    updateGoogleAnalytics(GaEvent::ArgeeBeta,
                          {{GaParam::Result, beta ? QStringLiteral("Yes") : QStringLiteral("No")}});

    d->ui->updateCloseWindowType(store->getCloseWindowType());
    d->ui->updateGuideWatched(store->getZd77GuideWatched());
}

void MainController::initCommonSettingProfile()
{
    if (d->settings)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    d->settings = CommonSettingController::getInstance();
    if (!d->settings->init())
        qCCritical(lcHub, "[%s] CommonSettingController init failed !!!",
                   "void MainController::initCommonSettingProfile()");
}

QString MainController::getLanguageFile(int index)
{
    if (!isLanguageIndex(index))
        index = kDefaultLanguage;
    return QStringLiteral(":/languages/language_%1.qm").arg(QLatin1String(kLanguages[index]));
}

void MainController::initLanguage()
{
    CommonSettingController* store = CommonSettingController::getInstance();
    int index = store->getLanguage();
    if (index == -1) {
        index = languageIndexOf(QLocale().name());
        if (index < 0)
            index = kDefaultLanguage;
        KxVantorAttr::getInstance()->setAppLanguageIndex(index);
        store->setLanguage(index);
    } else if (!isLanguageIndex(index)) {
        index = kDefaultLanguage;
        KxVantorAttr::getInstance()->setAppLanguageIndex(index);
        store->setLanguage(index);
    }

    const QString file = getLanguageFile(index);
    qCDebug(lcHub) << "[MainController][initLanguage][language file]" << file;
    if (!d->translator.load(file)) {
        qCCritical(lcHub) << "[MainController][initLanguage][m_translator load fail]";
    } else if (!installTranslator(&d->translator)) {
        qCCritical(lcHub) << "[MainController][initLanguage] install failed" << index;
    }

    if (index == kDefaultLanguage)
        return;
    const QString qtFile = QStringLiteral(":/languages/qtbase_%1.qm").arg(QLatin1String(kLanguages[index]));
    if (d->qtTranslator.load(qtFile) && !installTranslator(&d->qtTranslator))
        qCCritical(lcHub) << "[MainController][initLanguage] install qtbase failed" << qtFile;
}

QString MainController::translationFile() const
{
    return d->translator.isEmpty() ? QString() : d->translator.filePath();
}

QString MainController::qtTranslationFile() const
{
    return d->qtTranslator.isEmpty() ? QString() : d->qtTranslator.filePath();
}

void MainController::initFont()
{
    QFont font = QApplication::font();
    font.setFamily(CommonSettingController::getInstance()->getLanguage() == 0 ? QStringLiteral("Apple LiGothic")
                                                                              : QStringLiteral("Arial"));
    QApplication::setFont(font);
}

QWidget* MainController::getWidgetById(int id)
{
    qCDebug(lcHub) << "MainController::getWidgetById" << id;
    if (!d->mainWindow)
        return nullptr;
    d->mainWindow->setDeviceType(int(d->device->getDeviceType()));
    return d->mainWindow->getWidgetById(id);
}

bool MainController::isRunning() const
{
    return d->otherInstance;
}

bool MainController::isPollingNotifications() const
{
    return d->pollTimer && d->pollTimer->isActive();
}

bool MainController::restartRequested() const
{
    return d->restartRequested;
}

bool MainController::startRestartedInstance(const QString& program)
{
    return QProcess::startDetached(program, QStringList(), QString());
}

void MainController::quitAp()
{
    emit eventDidDispatch(this, EVENT_QUIT_AP, 0);
}

void MainController::rebootAp()
{
    emit eventDidDispatch(this, EVENT_REBOOT_AP, 0);
}

void MainController::relaunch()
{
    emit eventDidDispatch(this, EVENT_REBOOT_AP, 0);
}

void MainController::leaveVantor()
{
    qCDebug(lcHub, "[%s] EVENT_QUIT_AP", "void MainController::leaveVantor()");
    if (d->leaving)
        return;
    d->leaving = true;
    // Links still waiting for the first look for controllers are not opened.
    if (!std::exchange(d->flow.heldLinks, {}).isEmpty())
        qCInfo(lcHub) << "[MainController] quitting: the links waiting for a controller are dropped";
    // A start made from now on waits for this instance to end; no client of
    // the command server has anything done any more; the volume check
    // starts no more reads.
    announceQuitting();
    if (d->commandServer)
        d->commandServer->setQuitting(true);
    stopVolumeCheck();
    // What the user sees goes first: the controller's closing commands
    // (the flash save may wait for the command queue, the lights are paced
    // by the device) come after the windows and the tray icon are gone.
    if (d->mainWindow)
        d->mainWindow->close();
    closeAllWindows();
    delete d->tray;
    d->tray = nullptr;
    if (d->pluginSystem)
        d->pluginSystem->shutdownBroadcast();
    // The closing commands go behind what the user asked for: the user's
    // output the program still holds (a value on a coalescing timer, a
    // re-sync's worker, the call on its way here; OrvUserMark::Hold) is
    // queued first, as the user's commands already queued are, and the
    // flash save keeps it; the wait is bounded as the quit is. Then the
    // device closes once the closing commands (lights, flash, panel) are
    // out, at the latest kQuitDeadlineMs after the request, and the package
    // programs told of the quit have ended or had kPackageLeaveMs; then the
    // loop ends. Both bounds are in real time: the closing commands are
    // queued (the flash save among them), and a controller that takes them
    // as they come is done long before the bound, while a scaled bound would
    // close the device under a slow run before the flash save went out; nor
    // is a package cut off before it has read the notice. An application
    // object whose loop is run again (tests) closes once more at its next
    // quit.
    const QDeadlineTimer deadline(kQuitDeadlineMs);
    const QDeadlineTimer packageLeave(kPackageLeaveMs);
    const QDeadlineTimer heldOutput(kHeldOutputWaitMs);
    const auto closingQueued = std::make_shared<bool>(false);
    const auto queueClosing = [this, closingQueued, heldOutput] {
        if (*closingQueued)
            return true;
        if (OrvUserMark::holds() > 0 && !heldOutput.hasExpired())
            return false;
        if (OrvUserMark::holds() > 0)
            qCWarning(lcHub) << "[MainController] quitting: the user's output still held after" << kHeldOutputWaitMs
                             << "ms is not sent";
        *closingQueued = true;
        d->device->prepare4Closing();
        return true;
    };
    queueClosing();
    auto* drained = new QTimer(this);
    connect(drained, &QTimer::timeout, this, [this, drained, deadline, packageLeave, queueClosing] {
        if (!queueClosing())
            return;
        const bool packagesLeaving =
            !packageLeave.hasExpired() && d->pluginSystem && d->pluginSystem->hasRunningPackagePrograms();
        if ((d->device->hasPendingOutput() && !deadline.hasExpired()) || packagesLeaving)
            return;
        drained->stop();
        drained->deleteLater();
        closeDevice();
        exit(0);
        // The mailbox keeps saying that this instance quits and the command
        // server keeps refusing until the end: a start made while the
        // teardown runs waits for it too, and a library's request made then
        // does nothing.
        d->leaving = false;
    });
    drained->start(kQuitPollMs);
}

void MainController::rebootNow()
{
    qCDebug(lcHub, "[%s] EVENT_REBOOT_AP", "void MainController::eventReceived(QObject *, int, const QVariant &)");
    closeDevice();
    if (d->mainWindow)
        d->mainWindow->close();
    closeAllWindows();
    d->restartRequested = true;
    exit(0);
}

void MainController::execeptionHandler()
{
    qCDebug(lcHub) << "MainController::execeptionHandler";
    if (d->pluginSystem)
        d->pluginSystem->exceptionHandler();
    emit eventDidDispatch(this, EVENT_QUIT_AP, 0);
}

void MainController::closeDevice()
{
    QMutexLocker locker(&d->deviceCloseLock);
    d->device->prepare4Closing();
    if (d->device->hasDeviceInterface()) {
        d->device->removeDeviceInterface();
        d->device->resetState();
    }
    d->device->closeDevice();
    if (d->ui)
        d->ui->updateDeviceConnected(false);
}

DeviceController* MainController::deviceController() const
{
    return d->device.get();
}

MainWindow* MainController::mainWindow() const
{
    return d->mainWindow;
}

UiController* MainController::uiController() const
{
    return d->ui.data();
}

WidgetTrayIcon* MainController::trayIcon() const
{
    return d->tray;
}

std::shared_ptr<KxVantorPluginSystem> MainController::pluginSystem() const
{
    return d->pluginSystem;
}

void MainController::setPluginSystem(std::shared_ptr<KxVantorPluginSystem> system)
{
    d->pluginSystem = std::move(system);
    d->serviceInteractor->pluginSystem = d->pluginSystem.get();
}

ServiceInteractor* MainController::serviceInteractor() const
{
    return d->serviceInteractor.get();
}

void MainController::setCommandServer(RemoteCommandController* server, bool owned)
{
    if (d->commandServer && d->ownsCommandServer && d->commandServer != server)
        delete d->commandServer;
    d->commandServer = server;
    d->ownsCommandServer = owned;
    d->serviceInteractor->commandRouter = server;
}
