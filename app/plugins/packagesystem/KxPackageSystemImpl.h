#pragma once
// The private part of KxPackageSystem: everything the package system owns,
// in the order it is built (and freed in reverse).

#include "plugins/api/KxAppInfo.h"
#include "plugins/packagesystem/KxPackageRuntimeContainer.h"
#include "plugins/packagesystem/KxWidgetInfo.h"
#include "plugins/packagesystem/PackageAggregateRepository.h"
#include "plugins/packagesystem/PackageConnectionInteractor.h"
#include "plugins/packagesystem/PackageDisplayViewInteractor.h"
#include "plugins/packagesystem/PackageInstaller.h"
#include "plugins/packagesystem/PackagePropertyView.h"
#include "plugins/packagesystem/PackagePropertyViewInteractor.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

class KxPackageSystem;
class KxDisplayViewAttribute;
class PluginInfoQueryService;
class QWebSocket;

class KxPackageSystem::Impl
{
public:
    Impl(KxPackageSystem* owner, const QString& packagesFolder,
         const PackageAggregateRepository::SecretStoreMaker& makeSecretStore);

    // Launches the package and waits for its registration; 200 or 404.
    int launchPackage(const QString& packageUuid);
    // Starts the package's program or page with a fresh launch token, without
    // waiting; false (nothing started) when its target is missing or lies
    // outside the package folder.
    bool startRuntime(const QString& packageUuid, const QString& runtimeType);
    // Whether the package's current launch has registered.
    bool hasRegistered(const QString& packageUuid) const;
    // Processes events until every package of `awaited` has registered or
    // `timeoutMs` (scaled by OrvClock) passed; gives those still missing.
    QStringList awaitRegistrations(const QStringList& awaited, qint64 timeoutMs) const;

    // The lifecycle (KxPackageSystemLifecycle.cpp). A report of the runtime
    // container that the package's program ended: whether it is recovered is
    // decided now, the recovery itself runs once control is back in the
    // event loop (so the container's reports of one end all arrive).
    void programEnded(const QString& packageUuid, int retry);
    void doWhenCrashed(const QString& packageUuid, int retry);
    void sendAppToLeave(const QString& packageUuid);
    void sendEventToPackage(const QString& packageUuid, const QJsonObject& message);

    // Messages to packages and to the property page (KxPackageSystemEvents.cpp).
    void sendEventToProperty(const QString& context, const QJsonObject& message);
    // "didReceiveWidgetSettings": `settings` null takes the stored payload, an
    // empty `widgetUuid` the instance's widget.
    void sendWidgetSettings(const QString& context, const QString& widgetUuid, const QJsonObject* settings,
                            bool toPropertyView, bool leavePackageOut);
    void sendWidgetWillAppear(const QString& context, const QString& widgetUuid, int state, int layout);
    void sendWidgetWillDisappear(const QString& context, const QString& widgetUuid, int state);
    void sendPropertyViewDidAppear(const QString& context, const QString& widgetUuid);
    void sendPropertyViewDidDisappear(const QString& context, const QString& widgetUuid);
    void sendPackageSettingsToPackage(const QString& packageUuid);
    void sendWidgetTitleChanged(const QString& context);
    void sendWidgetIconChanged(const QString& context);
    void sendWidgetFontStyleChanged(const QString& context, const KxDisplayViewAttribute& attribute);
    KxWidgetInfo queryWidgetInfo(const QString& context) const;
    QJsonObject convertAppEvent(const QJsonObject& event) const;
    // The application information for the package's pages: the command
    // server's port only for a package allowed to have it.
    KxAppInfo queryAppInfo(const QString& packageUuid) const;

    // Handlers of the events packages and pages send (KxPackageSystemHandlers.cpp).
    void installEventHandlers();
    // Whether a message's "context" is the sender's own: for a package its
    // uuid or one of its instances, for the property page its instance.
    bool belongsTo(const QString& context, const QString& senderId, bool isPropertyView) const;
    // The message's "context"; empty: the warning with the message, false.
    bool contextOf(const QJsonObject& message, const char* warning, QString& context) const;
    void doSendDebugLog(QWebSocket* connection, const QJsonObject& message);
    void doSetWidgetSettings(const QJsonObject& message);
    void doGetWidgetSettings(const QJsonObject& message);
    void doSetPackageSettings(const QJsonObject& message);
    void doGetPackageSettings(const QJsonObject& message);
    void doOpenUrl(const QJsonObject& message);
    void doChangeStateTitle(const QJsonObject& message);
    void doChangeStateImage(const QJsonObject& message);
    void doChangeOverlay(const QJsonObject& message);
    void doChangeState(const QJsonObject& message);
    void doChangeFontAttribute(const QJsonObject& message);
    void doChangeActionEffect(const QJsonObject& message);
    void doGetWidgetTitle(const QJsonObject& message);
    void doGetWidgetIcon(const QJsonObject& message);
    void doGetFontAttribute(const QJsonObject& message);
    void doSendToPropertyView(const QJsonObject& message);
    void doSendToPackage(const QJsonObject& message);
    void doSendGaEvent(const QJsonObject& message);
    void sendPackageSettingsToProperty(const QString& context);
    void saveToRepository(const QString& context);
    void refreshSupportedWidgets();

    // The launch information of one package (the "-info" text). A page's
    // carries the launch's token and, for the delivered package granted the
    // command server, the run's secret ("rcc_secret"): the page's entry call
    // is no command line. A program's carries neither (programPage false):
    // see programEnvironment.
    QString launchInformation(const QString& packageUuid, const QString& token, bool forPage = true) const;
    // The variables added to a program package's environment: the command
    // server's secret (ORV_RCC_SECRET) for the delivered package granted the
    // command server, nothing for any other.
    QHash<QString, QString> programEnvironment(const QString& packageUuid) const;
    // Whether the package may have the command server's secret: granted the
    // command server's port, and installed from the store's download.
    bool receivesRunSecret(const QString& packageUuid) const;
    // The package's folder as recorded in the repository; "" when unknown.
    QString packageRoot(const QString& packageUuid) const;
    // Stops the package's program or page and forgets its launch token.
    bool stopRuntime(const QString& packageUuid);
    // Whether a "RegisterPackageV2" of this package counts: a page's with its
    // launch's token, a program's over a connection from the launched process
    // (or one it started), whatever token it sends.
    bool acceptsRegistration(const QString& packageUuid, const QString& token, const QWebSocket* connection) const;
    // Processes the pending events once, waking at the latest after a few
    // milliseconds (the registration and leave waits).
    static void processEventsOnce();

    // One launch this system made and has not seen end.
    struct Launch
    {
        QString token; // a page's only; never logged
        bool program = false;
        bool registered = false;
    };

    QStringList supportedWidgets;
    QEventLoop startupLoop;
    int pending = 0;
    QElapsedTimer waitTimer;
    int registerTimeout = 5000;
    int leaveTimeout = 3000;
    // The bound of the start-up wait (all packages together) and of the
    // wake-up wait.
    int startupTimeout = 5000;
    int wakeUpTimeout = 10000;
    int gatewayPort = -1;
    KxAppInfo appInfo;
    std::map<QString, bool> portGrantedPackages;
    QString registerPackageEvent = QStringLiteral("RegisterPackageV2");
    QString registerPropertyViewEvent = QStringLiteral("RegisterPropertyView");
    QString actionUpEvent = QStringLiteral("actionUp");
    QString actionDownEvent = QStringLiteral("actionDown");
    QString actionTriggeredEvent = QStringLiteral("actionTriggered");
    PackageAggregateRepository repository;
    KxPackageRuntimeContainer runtimeContainer;
    PackageInstaller installer;
    PackageDisplayViewInteractor displayViewInteractor;
    PackagePropertyViewInteractor propertyViewInteractor{nullptr};
    PackageConnectionInteractor::Callback connectionCallback;
    PackageConnectionInteractor connectionInteractor;
    KxPackageSystem* owner = nullptr;
    QString propertyViewWidget;
    QString propertyViewContext;
    QString settingsContext;
    // The token of the property page the application started last; a
    // "RegisterPropertyView" counts only with it. Never logged.
    QString propertyViewToken;
    // The package that never hears "didReceiveWidgetTitle" nor
    // "didReceiveWidgetIcon"; empty: none.
    QString titleIconExcludedPackage;
    std::shared_ptr<PluginInfoQueryService> widgetInfoQuery;
    std::function<void()> launchedCallback;
    std::function<void(const QString&, const QJsonObject&)> updateSettingsFunc;
    std::function<void(int)> installCallback;
    std::function<void(int)> uninstallCallback;
    std::function<void(const QString&)> sendLogEventMonitor;
    std::function<void(QString&)> iconFolderChangingMonitor;
    std::function<void(const QString&)> iconFolderChangedMonitor;
    std::function<void(const QString&, const QString&, int)> processLogMonitor;
    std::function<void(const QString&, const QJsonObject&)> gaEventMonitor;
    std::function<void()> buildIconMonitor;
    std::map<QString, std::function<void(const QJsonObject&)>> eventHandlers;
    std::map<QString, std::function<void(const QJsonObject&, QWebSocket*)>> socketEventHandlers;
    bool sleeping = false;
    // Set by shutdownBroadcast: from then on no program is recovered.
    bool shuttingDown = false;
    // Crash recoveries running, by package uuid (one may run nested in
    // another's wait). An end reported while one runs starts no other: the
    // running one's launch attempts already count it.
    std::map<QString, int> recovering;

    // The launches made and not yet ended, by package uuid.
    std::map<QString, Launch> launches;
    // Packages being uninstalled: told to leave, their end is no crash.
    QSet<QString> leaving;
    // The package being installed from the store's download, during its
    // installation's launches; empty otherwise.
    QString deliveredInstall;
};
