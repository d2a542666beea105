/*
 * Takes packages through launch, registration, installation and removal, by steering the runtime
 * container, the repository, the installer and the connections. A launch stores a record in
 * `launches` that a later registration is checked against, and packageRegistered counts `pending`
 * down to end the wait. Installing is built on launching from a folder, and uninstalling on asking
 * the package to leave before stopping it. The waits run the event loop, so slots and callbacks
 * can change the shared private state in the middle of a method. Edits in the property panel pass
 * through the constructor's handlers to the display view, the repository and the package.
 */
#include "plugins/packagesystem/KxPackageSystem.h"

#include "plugins/api/LaunchToken.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/PackageConfig.h"
#include "plugins/packagesystem/PackagePeerProcess.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "remote/RemoteRunSecret.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtWebSockets/QWebSocket>

namespace {

const QString kRccPort = QStringLiteral("rcc_port");
const QString kRccSecret = QStringLiteral("rcc_secret");
const QString kToken = QStringLiteral("token");
const QString kSetSettings = QStringLiteral("orv.kx.plugin.event.set.settings");

// The comparison ignores case, so "BIN" counts as well. Everything else, an empty type included,
// is treated as a page by the callers here and gets a token instead of a process check.
bool isProgram(const QString& runtimeType)
{
    return runtimeType.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KxPackageSystem::Impl::Impl(KxPackageSystem* owner, const QString& packagesFolder,
                            const PackageAggregateRepository::SecretStoreMaker& makeSecretStore)
    : repository(packagesFolder, makeSecretStore), installer(packagesFolder), owner(owner)
{
}

// findSupportedWidget answers from this copy, so a change in the repository does not show there
// until the copy is taken again.
void KxPackageSystem::Impl::refreshSupportedWidgets()
{
    supportedWidgets = repository.querySupportedWidgetUuidList();
}

void KxPackageSystem::Impl::processEventsOnce()
{
    // The tick bounds the wait for the next event.
    QTimer tick;
    // WaitForMoreEvents blocks until something arrives; the 10 ms tick guarantees that something
    // does, so a caller's loop can look at its deadline again. Handlers run inside this call and
    // may change the state the caller is working with.
    tick.start(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Gives an empty string for a uuid that is not installed, which startRuntime takes as a reason to
// refuse the launch.
QString KxPackageSystem::Impl::packageRoot(const QString& packageUuid) const
{
    for (const InstalledPackage& package : repository.queryInstalledPackages()) {
        if (package.uuid == packageUuid)
            return package.rootPath;
    }
    return QString();
}

// Builds the JSON text handed over at launch. The port goes to programs and pages alike when it is
// granted; the secret and the token go to pages alone, because a program's text ends up on its
// command line.
QString KxPackageSystem::Impl::launchInformation(const QString& packageUuid, const QString& token, bool forPage) const
{
    QJsonObject info{{QStringLiteral("language"), appInfo.language.toLower()},
                     {QStringLiteral("platform"), appInfo.platform.toLower()},
                     {QStringLiteral("platformVersion"), appInfo.platformVersion},
                     {QStringLiteral("version"), appInfo.version}};
    // Looked up with find, so that asking adds no entry; a package entered with false counts the
    // same as one not entered. With a grant but appInfo.port still 0, rccPort is 0 and neither the
    // port nor the secret is inserted.
    const auto granted = portGrantedPackages.find(packageUuid);
    const int rccPort = granted != portGrantedPackages.end() && granted->second ? appInfo.port : 0;
    if (rccPort > 0) {
        info.insert(kRccPort, rccPort);
        // The command server admits only clients that present the run's
        // secret; a program gets it in its environment, never on its
        // command line.
        if (forPage && receivesRunSecret(packageUuid))
            info.insert(kRccSecret, QString::fromLatin1(RemoteRunSecret::value()));
    }
    if (forPage && !token.isEmpty())
        info.insert(kToken, token);
    return QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented));
}

// Stricter than the port: besides the grant and a port above 0, the package must be marked as
// delivered. A granted package without that mark is told the port but gets no secret, neither in
// its launch information nor in its environment.
bool KxPackageSystem::Impl::receivesRunSecret(const QString& packageUuid) const
{
    const auto granted = portGrantedPackages.find(packageUuid);
    return granted != portGrantedPackages.end() && granted->second && appInfo.port > 0
        && repository.isPackageDelivered(packageUuid);
}

QHash<QString, QString> KxPackageSystem::Impl::programEnvironment(const QString& packageUuid) const
{
    QHash<QString, QString> environment;
    if (receivesRunSecret(packageUuid))
        environment.insert(QString::fromLatin1(KxPackageSystem::kRunSecretVariable),
                           QString::fromLatin1(RemoteRunSecret::value()));
    return environment;
}

// The launch record goes before the runtime is stopped, so a late registration from the old
// program or page finds no record and is refused. The result only says whether there was anything
// to stop; the record is gone either way.
bool KxPackageSystem::Impl::stopRuntime(const QString& packageUuid)
{
    launches.erase(packageUuid);
    return runtimeContainer.terminatePackage(packageUuid);
}

// Decides whether a connection may register as this package. The package must be known and have an
// open launch, and the connection must then prove itself. Once the record is marked registered, a
// second registration is refused until a new launch replaces the record.
bool KxPackageSystem::Impl::acceptsRegistration(const QString& packageUuid, const QString& token,
                                                const QWebSocket* connection) const
{
    if (!repository.findSupportedPackage(packageUuid))
        return false;
    const auto launch = launches.find(packageUuid);
    if (launch == launches.end() || launch->second.registered)
        return false;
    // For a program the token sent is not looked at, since startRuntime stores an empty one; what
    // counts is that the connection comes from the very process the container started. A page has
    // no process of its own to compare, so its token has to match.
    if (launch->second.program)
        return PackagePeerProcess::connectionFrom(connection, runtimeContainer.processId(packageUuid));
    return LaunchToken::matches(launch->second.token, token);
}

// Checks the target, stops an earlier run, records the launch and hands it to the container. True
// means the launch was handed over, not that the package is up; that shows only when it registers.
bool KxPackageSystem::Impl::startRuntime(const QString& packageUuid, const QString& runtimeType)
{
    const QString target = repository.queryPackageRunTimeTarget(packageUuid);
    const QString root = packageRoot(packageUuid);
    // The target must be the package's own: a manifest path that leads out
    // of the package folder starts nothing.
    if (target.isEmpty() || !QFileInfo::exists(target) || root.isEmpty() || !packagePathInside(root, target)) {
        qCCritical(lcPackageSystem) << "[launchPackage] unable to locate" << packageUuid << target;
        return false;
    }
    qCDebug(lcPackageSystem) << "[launchPackage]" << packageUuid << runtimeType << target;

    // A program is known by its process, a page by its token.
    const bool program = isProgram(runtimeType);
    const QString token = program ? QString() : LaunchToken::make();
    // A program still running for the uuid is stopped first (with its token).
    stopRuntime(packageUuid);
    // Must stand after stopRuntime, which erases the record of this uuid, and before the container
    // starts anything, or a quick registration would find no record and be refused. The last field
    // says that it has not registered yet.
    launches[packageUuid] = Launch{token, program, false};
    // gatewayPort is read at this moment, so setGatewayPort has to be called before the first
    // launch. The token reaches the page inside the launch information, while a program gets its
    // private values through the environment.
    runtimeContainer.launchPackage(runtimeType, target, gatewayPort, packageUuid, registerPackageEvent,
                                   launchInformation(packageUuid, token, !program),
                                   program ? programEnvironment(packageUuid) : QHash<QString, QString>(), root);
    return true;
}

// Starts the package and blocks until it registers or registerTimeout runs out. Gives 200 when it
// registered and 404 when it could not be started or stayed silent; after a 404 from the timeout
// nothing of the launch is left running.
int KxPackageSystem::Impl::launchPackage(const QString& packageUuid)
{
    if (!startRuntime(packageUuid, repository.queryPackageRunTimeType(packageUuid)))
        return 404;
    // One registration is awaited, so packageRegistered takes the count from 1 to 0, and that
    // quits startupLoop. A launch refused by startRuntime returns earlier and leaves the count as
    // it was.
    pending = 1;
    qCDebug(lcPackageSystem) << "[launchPackage] wait" << packageUuid;
    // The list returned holds the packages that have not registered, so an empty one is the
    // success.
    if (awaitRegistrations({packageUuid}, registerTimeout).isEmpty()) {
        qCDebug(lcPackageSystem) << "int KxPackageSystem::Impl::launchPackage(const QString &)"
                                 << "Success to register package." << packageUuid;
        return 200;
    }
    qCWarning(lcPackageSystem) << "[launchPackage] Wait package register timeout" << packageUuid;
    // The cleanup leaves the package as if it had not been launched: its connection is dropped,
    // then its runtime and launch record go, and nothing is pending any more. A retry can
    // therefore start afresh.
    connectionInteractor.disconnect(packageUuid);
    qCDebug(lcPackageSystem) << "[launchPackage] terminate package" << packageUuid;
    stopRuntime(packageUuid);
    pending = 0;
    qCWarning(lcPackageSystem) << "int KxPackageSystem::Impl::launchPackage(const QString &)"
                               << "Failed to register package." << packageUuid;
    return 404;
}

void KxPackageSystem::Impl::sendEventToPackage(const QString& packageUuid, const QJsonObject& message)
{
    if (packageUuid.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] sendEventToPackage: no context" << packageUuid;
        return;
    }
    connectionInteractor.sendPackageEvent(packageUuid, message);
}

// Only sends the event and does not wait for the package to act on it; notifyPackageToLeave does
// the waiting.
void KxPackageSystem::Impl::sendAppToLeave(const QString& packageUuid)
{
    const QJsonObject message{{QStringLiteral("event"), QStringLiteral("applicationWillTerminate")}};
    qCDebug(lcPackageSystem) << "KxPackageSystem::Impl::sendAppToLeave" << message;
    sendEventToPackage(packageUuid, message);
}

// Stores nothing in the repository itself: it reads the instance's base settings and payload back
// and passes them on as a set-settings event. Callers therefore update the repository first, or
// the event would carry the old values.
void KxPackageSystem::Impl::saveToRepository(const QString& context)
{
    if (context.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] saveToRepository: no context";
        return;
    }
    QJsonObject settings = repository.queryWidgetBaseSettings(context);
    settings.insert(QStringLiteral("settings"), repository.queryWidgetPayload(context));
    const QJsonObject event{
        {QStringLiteral("target"), context},
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), kSetSettings}, {QStringLiteral("payload"), settings}}}};
    // Until setUpdateSettingsFunc has supplied a function, the event is built and then dropped.
    if (updateSettingsFunc) {
        qCDebug(lcPackageSystem) << "Update widget settings to plugin system";
        updateSettingsFunc(context, event);
    }
}

// ---------------------------------------------------------------------------
// Construction

KxPackageSystem::KxPackageSystem(QObject* parent, const PackageAggregateRepository::SecretStoreMaker& makeSecretStore)
    : QObject(parent),
      m_impl(std::make_unique<Impl>(this, OrvPaths::ensure(OrvPaths::Packages), makeSecretStore))
{
    Impl& d = *m_impl;
    // English serves until setAppInfo brings the application's language and loads the
    // configurations again.
    d.repository.allConfigLoad(QStringLiteral("en"));
    d.refreshSupportedWidgets();
    // Each installed package is expected to register once. With 3 installed, the third
    // registration brings the count to 0 and quits startupLoop.
    d.pending = d.repository.queryInstalledPackageCount();

    d.owner = this;
    // The private part answers for itself: these may run while it is being
    // destroyed (owner is null by then).
    Impl* impl = m_impl.get();
    d.connectionCallback.queryWidgetPackage = [impl](const QString& id) {
        return impl->owner ? impl->owner->queryWidgetPackage(id) : QString();
    };
    d.connectionCallback.propertyViewDisappeared = [impl](const QString& id) {
        if (impl->owner)
            impl->owner->propertyViewDisappeared(id);
    };
    d.connectionInteractor.init(&d.connectionCallback);

    // This grants the command server's port. The secret that goes with it also needs the delivered
    // mark, see receivesRunSecret.
    d.portGrantedPackages.insert({QStringLiteral("com.orvane.clock"), true});
    d.installEventHandlers();

    // Edits in the property panel of the selected instance. The package
    // hears of them through the event protocol.
    d.propertyViewInteractor.monitorCurrentTitleChanged([this](int state, const QString& title) {
        Impl& d = *m_impl;
        const QString context = d.propertyViewContext;
        // The display shows the current state only. Editing state 1 while the instance is in state
        // 0 stores the title and tells the package, but leaves the display alone.
        if (state == d.repository.queryWidgetCurrentState(context))
            d.displayViewInteractor.changeTitle(context, title);
        d.repository.updateWidgetTitle(context, state, title);
        d.saveToRepository(context);
        d.sendWidgetTitleChanged(context);
    });
    d.propertyViewInteractor.monitorCurrentIconChanged([this](int state, const QString& path) {
        Impl& d = *m_impl;
        const QString context = d.propertyViewContext;
        if (state == d.repository.queryWidgetCurrentState(context))
            d.displayViewInteractor.changeIconPath(context, path);
        // Has to come before saveToRepository, which reads the settings back from the repository.
        d.repository.updateWidgetIcon(context, state, path);
        d.saveToRepository(context);
        d.sendWidgetIconChanged(context);
    });
    d.propertyViewInteractor.monitorCurrentTextAttributeChanged([this](const QJsonObject& json) {
        Impl& d = *m_impl;
        const QString context = d.propertyViewContext;
        qCDebug(lcPackageSystem) << "Text attribute did receive:" << json;
        // Parsed once, so that the repository, the package and the display get the same attribute;
        // the panel is adjusted from the JSON as it came.
        const KxDisplayViewAttribute attribute = KxDisplayViewAttribute::fromJson(json);
        d.repository.updateWidgetFontAttribute(context, attribute);
        d.sendWidgetFontStyleChanged(context, attribute);
        d.saveToRepository(context);
        d.displayViewInteractor.changeFontAttribute(context, attribute);
        d.propertyViewInteractor.adjustView(json);
    });
    // The folder is passed by reference, so the monitor can replace it for the panel; without a
    // monitor it stays as it is.
    d.propertyViewInteractor.monitorIconFolderChanging([this](QString& folder) {
        if (m_impl->iconFolderChangingMonitor)
            m_impl->iconFolderChangingMonitor(folder);
    });
    d.propertyViewInteractor.monitorIconFolderChanged([this](const QString& folder) {
        if (m_impl->iconFolderChangedMonitor)
            m_impl->iconFolderChangedMonitor(folder);
    });
    d.propertyViewInteractor.monitorBuildIcon([this]() {
        if (m_impl->buildIconMonitor)
            m_impl->buildIconMonitor();
    });

    // The container belongs to the private part and may still signal while that is being
    // destroyed. reset() clears m_impl before it deletes the object, so these handlers must test
    // m_impl before they use it.
    connect(&d.runtimeContainer, &KxPackageRuntimeContainer::crashed, this,
            [this](const QString& packageUuid, int retry) {
                if (m_impl && m_impl->owner)
                    m_impl->programEnded(packageUuid, retry);
            });
    connect(&d.runtimeContainer, &KxPackageRuntimeContainer::processLog, this,
            [this](const QString& packageUuid, const QString& message, int logLevel) {
                if (m_impl && m_impl->processLogMonitor)
                    m_impl->processLogMonitor(packageUuid, message, logLevel);
            });
}

KxPackageSystem::~KxPackageSystem()
{
    // Has to come before the reset: the connection callbacks hold a plain pointer to the private
    // part and can run during its destruction. With owner null they do nothing, or return an empty
    // string, instead of calling into an object that is going away.
    m_impl->owner = nullptr;
    m_impl.reset();
}

// ---------------------------------------------------------------------------
// Launching

void KxPackageSystem::setGatewayPort(int port)
{
    m_impl->gatewayPort = port;
}

// Loading again replaces the English texts from construction, and the widget list is taken anew to
// match. Launches from here on carry the new values; a package already running keeps what it was
// given.
void KxPackageSystem::setAppInfo(const KxAppInfo& info)
{
    m_impl->appInfo = info;
    m_impl->repository.allConfigLoad(info.language);
    m_impl->refreshSupportedWidgets();
}

int KxPackageSystem::launchPackage(const QString& packageUuid)
{
    return m_impl->launchPackage(packageUuid);
}

// Reads the package's configuration from the folder and launches it, up to three times in all. If
// it never registers, or the configuration cannot be read, the package is taken out of the
// repository again; its files stay, and removing them is up to installPackage.
int KxPackageSystem::launchPackageFromDir(const QString& rootFolder, const QString& packageUuid)
{
    Impl& d = *m_impl;
    if (d.repository.parsePackageConfigInfo(rootFolder, packageUuid, d.appInfo.language)) {
        // installPackage fills deliveredInstall just for the length of this call. The mark must
        // stand before the launch, because receivesRunSecret reads it while the launch information
        // is put together.
        if (!d.deliveredInstall.isEmpty() && d.deliveredInstall == packageUuid)
            d.repository.setPackageDelivered(packageUuid, true);
        if (launchPackage(packageUuid) == 200) {
            d.refreshSupportedWidgets();
            return 200;
        }
        // A failed launchPackage has already stopped what it started, so each try is a complete
        // new launch, with a new token for a page. If the package stays silent, the caller is
        // blocked for three register timeouts and two pauses of 200 ms.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            qCDebug(lcPackageSystem) << "[launchPackage] retry launch package" << attempt;
            OrvClock::sleepMs(200);
            if (launchPackage(packageUuid) == 200) {
                d.refreshSupportedWidgets();
                return 200;
            }
        }
    }
    qCDebug(lcPackageSystem) << "[launchPackage] remove package info from repository";
    d.connectionInteractor.disconnect(packageUuid);
    d.repository.removePackageConfigInfo(packageUuid);
    d.refreshSupportedWidgets();
    return 404;
}

// The result tells only whether a runtime was stopped. For a package that was not running it is
// 404, although its configuration has been removed all the same.
int KxPackageSystem::terminatePackage(const QString& packageUuid)
{
    m_impl->repository.removePackageConfigInfo(packageUuid);
    return m_impl->stopRuntime(packageUuid) ? 200 : 404;
}

// Clears the crash count, marks the package as registered and counts it off. Only the step to
// exactly 0 ends the startup wait.
void KxPackageSystem::packageRegistered(const QString& packageUuid)
{
    Impl& d = *m_impl;
    qCDebug(lcPackageSystem) << "void KxPackageSystem::packageRegistered(const QString &)"
                             << "Received the request to register Package" << packageUuid;
    d.runtimeContainer.registered(packageUuid);
    d.repository.setPackageRegisted(packageUuid, true);
    --d.pending;
    qCDebug(lcPackageSystem) << "[packageRegistered] pending package count" << d.pending;
    if (d.pending == 0)
        d.startupLoop.quit();
}

// ---------------------------------------------------------------------------
// Connections

bool KxPackageSystem::lostConnection(QWebSocket* connection)
{
    // Sockets closed while the package system goes are no longer its own.
    if (!m_impl || !m_impl->owner)
        return false;
    return m_impl->connectionInteractor.lost(connection);
}

void KxPackageSystem::propertyViewDisappeared(const QString& id)
{
    Impl& d = *m_impl;
    qCDebug(lcPackageSystem) << "[propertyViewDisappeared] Property View DID Disappear." << id;
    // The event needs the widget's uuid besides the instance id, so an id the repository cannot
    // resolve ends here with a warning and the package hears nothing.
    const QString widget = d.repository.queryWidgetUuid(id);
    if (widget.isEmpty()) {
        qCWarning(lcPackageSystem) << "=== Unable to find matching widget. ===" << id;
        return;
    }
    qCDebug(lcPackageSystem) << "[propertyViewDisappeared]  widget id" << widget;
    d.sendPropertyViewDidDisappear(id, widget);
}

// ---------------------------------------------------------------------------
// Installing and removing

void KxPackageSystem::installPackage(const QString& packageUuid, const QString& sourceFolder, bool delivered,
                                     std::function<void(int)> done)
{
    // A package counts as installed only once it has registered: the files are put in place, the
    // package is launched from there, and a failure undoes both. `done` is called before this
    // method returns, with 200 or 404.
    Impl& d = *m_impl;
    d.installCallback = std::move(done);
    int result = 404;
    const QString folder = d.installer.install(packageUuid, sourceFolder);
    if (!folder.isEmpty()) {
        OrvClock::sleepMs(500);
        // Known before the first launch, which may hand over the secret.
        d.deliveredInstall = delivered ? packageUuid : QString();
        result = launchPackageFromDir(folder, packageUuid);
        d.deliveredInstall.clear();
    }
    if (result == 200) {
        qCDebug(lcPackageSystem) << "[KxPackageSystem][installPackage][launchPackageFromDir success 200]";
        // Saved only now, so a package that failed to register is not written to the configuration
        // by this call.
        d.repository.allConfigSave();
    } else {
        qCCritical(lcPackageSystem) << "[KxPackageSystem][installPackage][launchPackageFromDir not success]" << result;
        // An empty folder means the installer put nothing in place, so there are no files to take
        // away; the repository entry is cleared in both cases.
        if (!folder.isEmpty())
            d.installer.uninstall(packageUuid);
        d.repository.removePackageConfigInfo(packageUuid);
    }
    if (d.installCallback) {
        d.installCallback(result);
        d.installCallback = nullptr;
    }
}

void KxPackageSystem::uninstallPackage(const QString& packageUuid, std::function<void(int)> done)
{
    Impl& d = *m_impl;
    d.uninstallCallback = std::move(done);
    // Marked before the leave event goes out, because the program may end while the wait below
    // runs the event loop. The mark stays until the removal has succeeded or been given up.
    d.leaving.insert(packageUuid);
    const int left = notifyPackageToLeave(packageUuid);
    qCDebug(lcPackageSystem) << "[KxPackageSystem::uninstallPackage] running" << left;
    d.connectionInteractor.disconnect(packageUuid);
    // The list is fetched before the loop, since removeWidget changes what this query would
    // return.
    const QStringList contexts = d.repository.queryExistedWidgetContextListByPackage(packageUuid);
    for (const QString& context : contexts) {
        qCDebug(lcPackageSystem) << "void KxPackageSystem::uninstallPackage(const QString &, std::function<void (int)>)"
                                 << "Suspend Package Display View" << context;
        d.repository.removeWidget(context);
        d.displayViewInteractor.suspendView(context);
    }
    // The pause is taken only when something was stopped, giving the system time to let go of the
    // files before they are deleted.
    if (d.stopRuntime(packageUuid))
        OrvClock::sleepMs(500);

    int result = 404;
    // Settings and configuration go only after the files are gone. If all three tries fail, the
    // result is 404 and the package stays in the repository, though its widget instances were
    // removed above. Success is 201 here, not the 200 of an installation.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (d.installer.uninstall(packageUuid)) {
            d.repository.removePackageSettings(packageUuid);
            d.repository.removePackageConfigInfo(packageUuid);
            d.repository.allConfigSave();
            d.refreshSupportedWidgets();
            result = 201;
            break;
        }
        qCWarning(lcPackageSystem) << "uninstall failed!" << packageUuid;
        tryToKillPackageProcess(packageUuid);
        OrvClock::sleepMs(500);
        if (attempt == 2)
            qCCritical(lcPackageSystem) << "Unable to uninstall" << packageUuid;
    }
    d.leaving.remove(packageUuid);
    if (d.uninstallCallback)
        d.uninstallCallback(result);
}

// Sends the leave event and runs the event loop until the package has ended or leaveTimeout is
// over. Gives 0 for a program that ended in time, 1 for one that did not, and -1 for anything that
// is not a program.
int KxPackageSystem::notifyPackageToLeave(const QString& packageUuid)
{
    Impl& d = *m_impl;
    const QString type = d.repository.queryPackageRunTimeType(packageUuid);
    qCDebug(lcPackageSystem) << "[notifyPackageToLeave]" << packageUuid << type;
    d.sendAppToLeave(packageUuid);
    d.waitTimer.restart();
    const qint64 timeout = OrvClock::scaled(d.leaveTimeout);
    bool timedOut = false;
    for (;;) {
        if (d.waitTimer.elapsed() > timeout) {
            qCWarning(lcPackageSystem) << "[notifyPackageToLeave] Wait package exit timeout" << packageUuid;
            timedOut = true;
            break;
        }
        // Comes before the check so that the leave event can go out first. waitForFinished closes
        // a page at once, so for a page the loop ends after this one pass.
        Impl::processEventsOnce();
        // An end the event loop has just handled counts as well: a finished
        // process no longer waits.
        if (!d.runtimeContainer.isRunning(packageUuid) || d.runtimeContainer.waitForFinished(packageUuid, 10))
            break;
    }
    if (!isProgram(type))
        return -1;
    return timedOut ? 1 : 0;
}

// Does nothing for a page. A program is ended through the process id the container holds; its name
// is used only in the log. The pause follows even when nothing was killed.
void KxPackageSystem::tryToKillPackageProcess(const QString& packageUuid)
{
    Impl& d = *m_impl;
    if (!isProgram(d.repository.queryPackageRunTimeType(packageUuid)))
        return;
    const QString programName = QFileInfo(d.repository.queryPackageRunTimeTarget(packageUuid)).fileName();
    const bool killed = d.runtimeContainer.killProcess(packageUuid);
    qCDebug(lcPackageSystem) << "m_impl->runtimeContainer.killProcess" << programName << (killed ? "true" : "false");
    OrvClock::sleepMs(500);
}

// ---------------------------------------------------------------------------
// Queries and callbacks

QString KxPackageSystem::queryWidgetPackage(const QString& id)
{
    return m_impl->repository.queryPackageId(m_impl->repository.queryWidgetUuid(id));
}

// Starts as the number of installed packages and falls with each registration; launchPackage sets
// it to 1 for its own wait.
int KxPackageSystem::pendingCount() const
{
    return m_impl->pending;
}

QJsonArray KxPackageSystem::queryWidgetListJson(IPackageSystemUseCases::WidgetListType type) const
{
    if (type == IPackageSystemUseCases::AllWidgets)
        return m_impl->repository.queryWidgetListJson(nullptr);
    PackageAggregateRepository::FilterSpec filter;
    // The filter works both ways: MultiActionWidgets asks for widgets that support multi actions,
    // and any other type except AllWidgets for those that do not. A null filter, as above, means
    // no selection.
    filter.multiActionSupported = type == IPackageSystemUseCases::MultiActionWidgets;
    return m_impl->repository.queryWidgetListJson(&filter);
}

bool KxPackageSystem::findSupportedWidget(const QString& widgetUuid)
{
    return m_impl->supportedWidgets.contains(widgetUuid);
}

bool KxPackageSystem::isWidgetContained(const QString& id)
{
    return !m_impl->repository.queryWidgetUuid(id).isEmpty();
}

int KxPackageSystem::findPackageById(const QString& packageUuid)
{
    return m_impl->repository.findSupportedPackage(packageUuid) ? 1 : 0;
}

QString KxPackageSystem::queryPackageVersion(const QString& packageUuid)
{
    return m_impl->repository.queryPackageVersion(packageUuid);
}

QString KxPackageSystem::getKxMinRequiredVersion(const QString& packageUuid)
{
    return m_impl->repository.queryKxRequiredMinVersion(packageUuid);
}

// False means there is no view with this id, and then nothing is told to disappear.
bool KxPackageSystem::removeDisplayView(const QString& id)
{
    if (!m_impl->displayViewInteractor.contains(id))
        return false;
    m_impl->displayViewInteractor.viewWillDisappear(id);
    return true;
}

void KxPackageSystem::setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func)
{
    m_impl->updateSettingsFunc = std::move(func);
}

// Ownership is shared, so the service stays alive at least until another one replaces it or the
// package system goes.
void KxPackageSystem::setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service)
{
    m_impl->widgetInfoQuery = std::move(service);
}

void KxPackageSystem::monitorSendLogEvent(std::function<void(const QString&)> func)
{
    m_impl->sendLogEventMonitor = std::move(func);
}

// Replaces the monitor set before; an empty function turns the reports off. The level comes from
// the container unchanged: -1 for standard error, 1 for standard output.
void KxPackageSystem::monitorProcessLog(std::function<void(const QString&, const QString&, int)> func)
{
    m_impl->processLogMonitor = std::move(func);
}

void KxPackageSystem::monitorIconFolderChanging(std::function<void(QString&)> func)
{
    m_impl->iconFolderChangingMonitor = std::move(func);
}

// Told of the folder after the change and cannot alter it, unlike the monitor for the changing
// folder, which gets a reference.
void KxPackageSystem::monitorIconFolderChanged(std::function<void(const QString&)> func)
{
    m_impl->iconFolderChangedMonitor = std::move(func);
}

void KxPackageSystem::monitorBuildIcon(std::function<void()> func)
{
    m_impl->buildIconMonitor = std::move(func);
}

void KxPackageSystem::monitorGaEvent(std::function<void(const QString&, const QJsonObject&)> func)
{
    m_impl->gaEventMonitor = std::move(func);
}
