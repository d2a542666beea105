#include "hub/AppEntry.h"

#include "hub/AppWindows.h"
#include "hub/BuiltInActions.h"
#include "hub/HubLog.h"
#include "hub/MainController.h"

#include "actions/multiaction/MultiActionController.h"

#include "cloud/account/NetworkProbe.h"
#include "cloud/account/CloudMemberController.h"
#include "cloud/diagnostics/CloudSuggestFeedbackAgent.h"
#include "cloud/diagnostics/SystemInfoCollection.h"
#include "cloud/store/WidgetStoreController.h"

#include "base/InstanceMailbox.h"
#include "base/OrvLogger.h"
#include "base/UrlSchemeCodecUtility.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "profiles/RollbackKxSettings.h"
#include "records/AppEventIds.h"
#include "records/OrvVersion.h"
#include "settings/CommonSettingController.h"
#include "ui/UiController.h"
#include "ui/store/WidgetStoreMainPage.h"

#include "CloudServiceUrlManager.h"
#include "HostAudio.h"
#include "HostOs.h"
#include "KxCore.h"
#include "KxDeviceManager.h"
#include "OrvLoginItem.h"
#include "OrvSchemeHandler.h"
#include "OrvStoreWriter.h"
#include "OrvPaths.h"
#include "OrvProcessActivity.h"
#include "OrvSleepWatcher.h"
#include "OrvText.h"
#include "OrvWebDebug.h"
#include "OrvWebEngineStart.h"
#include "cloud/analytics/DelegateGoogleAnalyticsV4.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// SIGTERM (end of the desktop session, a service manager) and SIGINT (Ctrl-C)
// take the path of the tray's Quit: the handler only writes a byte into a
// pipe, and a watcher thread reads it and raises the quit event on the GUI
// thread, so the device is closed as on any other quit and the process ends
// with status 0. The main thread may be waiting for a controller command
// then (a connection's set-up writes its settings synchronously): the
// watcher first makes every open controller drop the program's own commands
// and refuse new ones, so that wait ends at once and the quit is handled.
//
// The handler is in place from the first thing the start does: a signal that
// comes before the program is up (while it waits for a rollback or for the
// instance that quits) waits in the pipe, and the watcher, started once the
// program's object exists, hands it on through the event loop once the
// program is up.
int g_signalPipe[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

class QuitSignals
{
public:
    QuitSignals()
    {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
            // Without its pipes the handler could not hand a signal on: the
            // signals keep their default action.
            m_error = errno;
            for (int* fd : {&g_signalPipe[0], &g_signalPipe[1], &m_stop[0], &m_stop[1]}) {
                if (*fd >= 0)
                    ::close(*fd);
                *fd = -1;
            }
            return;
        }
        struct sigaction action = {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    // From here on a signal (and one that came before) raises the quit on
    // `app`'s thread, through its event loop.
    void deliverTo(MainController& app)
    {
        if (g_signalPipe[0] < 0) {
            qCWarning(lcHub) << "no pipe for the quit signals:" << std::strerror(m_error);
            return;
        }
        MainController* target = &app;
        m_watcher = std::thread([target, stop = m_stop[0]] {
            pollfd fds[2] = {{g_signalPipe[0], POLLIN, 0}, {stop, POLLIN, 0}};
            for (;;) {
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                if (fds[1].revents != 0)
                    return;
                if (fds[0].revents == 0)
                    continue;
                char buffer[16];
                while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
                }
                const int dropped = KxSdk::KxCore::beginClosingAll();
                qCDebug(lcHub) << "[QuitSignals] a quit signal came; the controllers' queues dropped" << dropped
                               << "commands";
                // The quit line and the quit itself in one step of the main
                // thread: nothing that thread handles after the line acts.
                QMetaObject::invokeMethod(
                    target,
                    [target] {
                        qCInfo(lcHub) << "[QuitSignals] quit requested by signal";
                        target->eventReceived(target, EVENT_QUIT_AP, QVariant(0));
                    },
                    Qt::QueuedConnection);
            }
        });
        qCInfo(lcHub) << "[QuitSignals] SIGTERM and SIGINT quit the program as the tray's Quit does";
    }

    ~QuitSignals()
    {
        if (g_signalPipe[0] < 0)
            return;
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        if (m_watcher.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_stop[1], &byte, 1);
            m_watcher.join();
        }
        for (int fd : {g_signalPipe[0], g_signalPipe[1], m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    int m_error = 0;
    int m_stop[2] = {-1, -1};
    std::thread m_watcher;
};

// On Linux the audio driver's server plug-in is loaded into this process, so
// that the host's audio devices (the mixer's, the audio knobs') include its
// six devices while the driver program runs.
void attachServerPlugIn()
{
    if (HostAudio::HostOs::kind() != HostAudio::HostOs::Kind::Linux)
        return;
    const QString bundle = QDir(HostAudio::HostOs::audioPlugInFolder()).filePath(QStringLiteral("ZD77PlugIn.driver"));
    if (!QFileInfo::exists(bundle + QStringLiteral("/Contents/Info.plist"))) {
        qCInfo(lcHub).noquote() << "[HostAudio] no server plug-in at" << bundle;
        return;
    }
    QString error;
    if (HostAudio::System::instance().attachServerPlugIn(bundle, &error) != HostAudio::Ok)
        qCWarning(lcHub).noquote() << "[HostAudio] the server plug-in at" << bundle << "was not loaded:" << error;
}

// What the run handed to the store writer is on the disk before the process
// ends (bounded: a disk that hangs does not keep the process).
void waitForTheStores()
{
    if (OrvStoreWriter::waitForWrites(AppEntry::kLastWritesMs))
        qCInfo(lcHub) << "the stores are written";
    else
        qCWarning(lcHub) << "the store writer did not finish in" << AppEntry::kLastWritesMs << "ms";
}

// Tool tips come up after 100 ms.
class WakeUpQuickerStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return 100;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

bool AppEntry::isStartedAtLogin(int argc, const char* const* argv)
{
    return argc == 2 && argv && argv[1] && std::strncmp(argv[1], kLaunchdArgument, std::strlen(kLaunchdArgument)) == 0;
}

std::optional<QString> AppEntry::launchLink(const QStringList& arguments)
{
    // The link comes as "--url_protocol=<link>" or, from a desktop entry's
    // "%u", as the bare link.
    if (arguments.size() < 2
        || (!arguments.at(1).startsWith(QLatin1String(kUrlArgument))
            && !arguments.at(1).startsWith(QLatin1String(OrvSchemeHandler::kScheme) + QLatin1Char(':'))))
        return std::nullopt;
    const std::optional<QString> link = UrlSchemeCodecUtility::getUrlSchemeDataFromLaunchParameter(arguments.at(1));
    qCInfo(lcHub).noquote() << "launch parameter argv[1] : "
                                   + arguments.at(1).left(UrlSchemeCodecUtility::kMaxLinkLength);
    if (link && !link->isEmpty() && InstanceMailbox::isAcceptedLink(*link))
        return link;
    return std::nullopt;
}

QString AppEntry::secondInstanceMessage(const QStringList& arguments)
{
    if (const std::optional<QString> link = launchLink(arguments))
        return QStringLiteral("message from other instance,") + *link + QLatin1Char(',');
    return QStringLiteral("message from other instance.");
}

bool AppEntry::registerDesktopEntries(const QString& loginProgram, const QString& program, const QString& icon)
{
    // Each on its own: a login item that cannot be written leaves the
    // scheme's handler to be registered all the same.
    const bool loginItem = OrvLoginItem::setLoginItemEnabled(QString::fromLatin1(kLoginHelperId), true, loginProgram);
    const bool handler = OrvSchemeHandler::registerHandler(program, icon);
    return loginItem && handler;
}

void AppEntry::connectSleepWatcher(OrvSleepWatcher& watcher, MainController& app)
{
    QObject::connect(&watcher, &OrvSleepWatcher::willSleep, &app, &MainController::notifySystemSleep);
    QObject::connect(&watcher, &OrvSleepWatcher::didWake, &app, &MainController::notifySystemWakeUp);
}

int AppEntry::run(int argc, char** argv, const Hooks& hooks)
{
    // Every folder of the program (settings, logs, ga.ini, the plug-in
    // libraries beside it) is found from the environment's folders: one
    // named by bytes that are not UTF-8 would be read as another folder, so
    // the program does not start, on one line, before it reads or writes any.
    if (const QString error = OrvPaths::environmentError(); !error.isEmpty()) {
        const QString line = QStringLiteral("Orvane Corvalen does not start: ") + error;
        std::fputs((OrvText::printable(line) + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 1;
    }
    // A quit signal from here on waits for the program (see QuitSignals).
    auto quitSignals = std::make_unique<QuitSignals>();
    // The web engine reads its switches when it starts: as root its sandbox
    // goes before anything could start it.
    const OrvWebEngineStart::Sandbox sandbox = OrvWebEngineStart::prepare();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // No Qt::AA_ShareOpenGLContexts: Qt WebEngine's shared OpenGL context is
    // made when the engine is first used (OrvWebEngineLateStart.h), so an idle
    // program loads no OpenGL driver.

    // A previous instance may still be rolling the configuration back.
    const RollbackKxSettings::WaitResult rollback = RollbackKxSettings::waitForPendingRollback(kRollbackWaitMs);
    if (rollback != RollbackKxSettings::WaitResult::Free)
        qCInfo(lcHub) << "pending rollback:" << RollbackKxSettings::toString(rollback);

    CommonSettingController* store = CommonSettingController::getInstance();
    const int nasMode = store->getNasMode();
    qCInfo(lcHub) << "Nas Mode" << nasMode;
    OrvProcessActivity::begin(nasMode);

    OrvLogger::install(store->logFilter());
    OrvLogger::rotate();
    OrvLogger::open();
    qCDebug(lcHub) << "int main(int, char **)";
    qCDebug(lcHub) << "[ORVLOGGER][OPEN_LOGGER]";
    if (sandbox == OrvWebEngineStart::Sandbox::DisabledForRoot)
        qCWarning(lcHub).noquote() << "[WebEngine]" << OrvWebEngineStart::sandboxWarning();
    if (!OrvWebEngineStart::available())
        qCCritical(lcHub).noquote() << "[WebEngine] the web engine cannot start,"
                                    << OrvWebEngineStart::unavailableReason()
                                    << "- the widget store, web views and web packages are off";

    const bool atLogin = isStartedAtLogin(argc, argv);
    // The program's neighbours of the application object outlive it.
    auto multiAction = std::make_unique<MultiActionController>();
    std::unique_ptr<CloudMemberController> cloudMember;
    std::unique_ptr<NetworkProbe> networkProbe;
    std::unique_ptr<CloudSuggestFeedbackAgent> feedbackAgent;
    std::unique_ptr<SystemInfoCollection> systemInfo;
    std::unique_ptr<WidgetStoreController> widgetStore;
    auto app =
        std::make_unique<MainController>(argc, argv, QString::fromLatin1(MainController::kSingleInstanceKey), atLogin);
    app->setMainWindowSetup(&AppWindows::registerPages);
    app->setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    AppWindows::registerDialogs(app->startupPopups());
    HubNeighbours neighbours;
    neighbours.multiAction = multiAction.get();
    // The hosts of the web services and the cloud's client credentials (the
    // secret from the keychain, reached once the application object exists),
    // then the cloud's clients.
    CloudServiceUrlManager::setSettings(store->getCloudHosts());
    cloudMember = std::make_unique<CloudMemberController>();
    neighbours.cloudAccount = cloudMember.get();
    // The account check asks it from the connection flow; its answers come
    // from the event loop.
    networkProbe = std::make_unique<NetworkProbe>();
    neighbours.networkProbe = networkProbe.get();
    // The diagnostics: the system description, the support folder, the
    // software scan and the feedback upload.
    systemInfo = std::make_unique<SystemInfoCollection>();
    neighbours.systemInfo = systemInfo.get();
    feedbackAgent = std::make_unique<CloudSuggestFeedbackAgent>();
    neighbours.feedback = feedbackAgent.get();
    // The usage analytics sender (consent and the day list arrive at start-up).
    neighbours.analytics = DelegateGoogleAnalyticsV4::getInstance();
    // The widget store's controller; its window is made and handed to it
    // once the permission checks have passed.
    widgetStore = std::make_unique<WidgetStoreController>();
    neighbours.widgetStore = widgetStore.get();
    app->setNeighbours(neighbours);
    if (hooks.constructed)
        hooks.constructed(*app);

    QGuiApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new WakeUpQuickerStyle(QApplication::style()));
    app->initLanguage();
    app->initFont();

    if (store->getVersion().isEmpty()) {
        store->setVersion(QStringLiteral(ORV_APP_VERSION));
        qCDebug(lcHub) << "[CHECK FIRST TIME TO LAUNCH APPLICATION][SETTING VERSION]" << ORV_APP_VERSION;
    }

    if (app->isRunning()) {
        const MainController::HandOver handOver =
            app->handOverToRunningInstance(secondInstanceMessage(QCoreApplication::arguments()));
        if (handOver != MainController::HandOver::StartHere) {
            OrvLogger::close();
            app.reset();
            // A start that gave up (the log says why) is a failure.
            return handOver == MainController::HandOver::Delivered ? 0 : 1;
        }
        // The instance that quit may still be rolling the configuration back.
        const RollbackKxSettings::WaitResult after = RollbackKxSettings::waitForPendingRollback(kRollbackWaitMs);
        if (after != RollbackKxSettings::WaitResult::Free)
            qCInfo(lcHub) << "pending rollback:" << RollbackKxSettings::toString(after);
    }

    // A quit signal (one that came meanwhile too) quits through the event
    // loop from here on.
    quitSignals->deliverTo(*app);

    if (OrvWebDebug::isEnableDebugMode()) {
        qCInfo(lcHub) << "Html debug option is enabled";
        qputenv(OrvWebDebug::kEnvironmentVariable, OrvWebDebug::kPort);
    } else {
        qCInfo(lcHub) << "Html debug option is disabled";
    }

    // The login item starts the login helper when it lies beside the program,
    // else the program itself; the URL scheme's entry starts this program.
    // Both are written (and synced) by the store writer.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString executable = QCoreApplication::applicationFilePath();
    const QString icon = QDir(OrvPaths::path(OrvPaths::Resources)).filePath(QLatin1String(kIconFile));
    OrvStoreWriter::run([programFolder, executable, icon] {
        const QString loginHelper = QDir(programFolder).filePath(QStringLiteral("VantorLoginHelper"));
        return registerDesktopEntries(QFileInfo(loginHelper).isExecutable() ? loginHelper : QString(), executable,
                                      icon);
    });

    OrvSleepWatcher sleepWatcher;
    connectSleepWatcher(sleepWatcher, *app);
    sleepWatcher.start();

    // Before any controller connects, so that its mixer finds the devices.
    attachServerPlugIn();

    KxSdk::KxDeviceManager* manager = KxSdk::KxDeviceManager::getInstance();

    if (!app->macOSPrivacyCheck()) {
        qCDebug(lcHub) << "Invalid Privacy";
        // The process ends without its teardown: what was handed to the
        // store writer (the login item) is written first, and the device
        // manager's threads end, so that neither runs into the statics
        // exit() destroys.
        KxSdk::KxDeviceManager::release();
        HostAudio::System::instance().endNotifications();
        waitForTheStores();
        std::exit(0);
    }

    // The store window is made at start-up and handed to the store controller
    // (its web view comes with the first load of the store page); the window
    // goes before the application object.
    std::unique_ptr<WidgetStoreMainPage> storeWindow(WidgetStoreMainPage::getInstance());
    widgetStore->setWindow(storeWindow.get());

    registerBuiltInActions();
    app->init();
    const QVariant zero(0);
    app->eventReceived(manager, EVENT_INIT_DEVICE_MANAGER, zero);
    app->eventReceived(app.get(), EVENT_INIT_COMMON_SETTING, zero);
    app->eventReceived(app.get(), EVENT_INIT_MAIN_UI, zero);
    app->eventReceived(app.get(), EVENT_INIT_TRAY_ICON, zero);
    app->eventReceived(app.get(), EVENT_SHOW_LOADING_PAGE, zero);
    if (isStartedAtLogin(argc, argv))
        app->eventReceived(app.get(), EVENT_HIDE_WINDOW_AT_LAUNCH, zero);
    // A link this start was given (the desktop starts the program with the
    // link of its URL scheme) is acted on once the main window is up, as a
    // link handed over by a later start: through the event loop, after the
    // start-up events; it waits there until the first look for controllers
    // has settled.
    if (const std::optional<QString> link = launchLink(QCoreApplication::arguments())) {
        MainController* target = app.get();
        QMetaObject::invokeMethod(
            target,
            [target, link = *link] {
                qCInfo(lcHub) << "[MainController] this start was given a link: it is opened";
                target->eventReceived(target, EVENT_RAISE_MAIN_WINDOW, QVariant(link));
            },
            Qt::QueuedConnection);
    }

    if (hooks.beforeLoop)
        hooks.beforeLoop(*app);
    int result = QApplication::exec();
    quitSignals.reset();

    OrvProcessActivity::end();
    HostAudio::System::instance().detachServerPlugIn();
    qCInfo(lcHub) << "Corvalen int main() last line";

    widgetStore->setWindow(nullptr);
    storeWindow.reset();
    const bool restart = app->restartRequested();
    const QString program = QCoreApplication::applicationFilePath();
    // The old process rolls back and lets go of its locks first. The log
    // stays open through the teardown (the plug-in services stop there) and
    // closes before a restarted program rotates it.
    app.reset();
    // Its listeners are gone with the hub: the host audio's notification
    // thread ends before the statics go.
    HostAudio::System::instance().endNotifications();
    waitForTheStores();
    OrvLogger::close();
    if (restart && !MainController::startRestartedInstance(program))
        qCWarning(lcHub) << "could not start the application again" << program;
    return result;
}
