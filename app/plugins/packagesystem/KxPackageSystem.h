#pragma once
// The SDK v2 package system: the one entry point through which the plug-in
// system installs, launches, removes and queries SDK v2 packages, and through
// which the package server hands over package registrations and lost
// connections. It owns, in its private part, the package repository (over
// OrvPaths::Packages), the runtime container, the installer, the key-face and
// property-panel interactors and the book of package connections.
//
// Only what the application launched may register: a "RegisterPackageV2"
// counts only for an installed package this system launched and that has not
// registered yet. A page presents its launch's token (LaunchToken, in the
// launch information of its entry call); a program is known by its process:
// its registration counts only over a connection from the program launched
// (or one it started), so it needs no token and none goes on its command
// line. Any other registration is refused with a warning and its connection
// closed.
//
// The command server's secret goes only to the package granted the command
// server's port that was installed from the store's download (never to a
// local file declaring its uuid): to a program in the environment variable
// ORV_RCC_SECRET, to a page as "rcc_secret" of its launch information.
//
// Waits: a launch waits up to 5000 ms for the registration and a leaving
// program up to 3000 ms, both processing events while they wait (so
// registrations and further calls run nested inside them); the pauses
// between tries block. All of them go through OrvClock.
//
// The start-up launch waits for all packages together, at most 5000 ms; a
// package that did not register by then is named in the log and may still
// register later. Wake-up waits up to 10000 ms for the page packages. A
// program that ends while the application runs is started again (up to three
// tries) and its placed widgets are shown to it again, unless it was told to
// leave (an uninstallation, or shutdownBroadcast).
//
// The event protocol lives in KxPackageSystemEvents.cpp (messages out) and
// KxPackageSystemHandlers.cpp (messages in), the lifecycle in
// KxPackageSystemLifecycle.cpp.
// GUI thread only.

#include "plugins/api/IPackageSystem.h"
#include "plugins/api/KxAppInfo.h"
#include "plugins/packagesystem/PackageAggregateRepository.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <memory>

class PluginInfoQueryService;
class QWebSocket;
class QWidget;

class KxPackageSystem : public QObject, public IPackageSystem, public IPackageSystemUseCases
{
    Q_OBJECT
public:
    // The environment variable that carries the command server's secret to
    // the one program package trusted with it.
    static constexpr const char* kRunSecretVariable = "ORV_RCC_SECRET";

    // makeSecretStore: where package settings live; the default is the
    // system keychain.
    explicit KxPackageSystem(QObject* parent = nullptr,
                             const PackageAggregateRepository::SecretStoreMaker& makeSecretStore = {});
    ~KxPackageSystem() override;

    IPackageSystemUseCases* useCases() override { return this; }

    // The lifecycle (KxPackageSystemLifecycle.cpp). Starts every installed
    // package with `port` as its gateway and calls `launched` once each has
    // registered, or after 5000 ms with the late ones named in the log; at
    // once when nothing is installed.
    void launchExistedPackages(int port, std::function<void()> launched) override;
    // "applicationWillTerminate" to every installed package; no wait.
    void shutdownBroadcast() override;
    bool hasRunningPrograms() const override;
    // Stops the page packages (programs keep running).
    void systemSleep() override;
    // Starts the page packages again and waits up to 10000 ms for them.
    void systemWakeUp() override;

    void setGatewayPort(int port) override;
    void setAppInfo(const KxAppInfo& info) override;
    // Adds the package from its folder and launches it (three tries); 200 or
    // 404, the package's record dropped on 404.
    int launchPackageFromDir(const QString& rootFolder, const QString& packageUuid) override;
    // Launches the package and waits for its registration; 200 or 404.
    int launchPackage(const QString& packageUuid) override;
    // Drops the package's record and stops its runtime; 200 when a runtime
    // was stopped, else 404.
    int terminatePackage(const QString& packageUuid) override;
    QString queryWidgetPackage(const QString& id) override;
    int pendingCount() const override;
    QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType type) const override;
    bool findSupportedWidget(const QString& widgetUuid) override;
    bool isWidgetContained(const QString& id) override;
    void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func) override;
    // A message with "event" from a package or property page connection:
    // the two registrations, else packageEventDidReceived
    // (KxPackageSystemHandlers.cpp).
    void dispatchEvent(QWebSocket* connection, QJsonObject& message) override;
    // Calls the event's handler when the sender is registered and the
    // message's "context" is its own; anything else is ignored.
    void packageEventDidReceived(QWebSocket* connection, const QJsonObject& message);
    // True when the connection was a registered package's or the property
    // page's (it is then disposed of).
    bool lostConnection(QWebSocket* connection) override;
    void monitorSendLogEvent(std::function<void(const QString&)> func) override;
    void monitorProcessLog(std::function<void(const QString&, const QString&, int)> func) override;

    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override;
    // `done` (may be empty) gets 200 or 404.
    void installPackage(const QString& packageUuid, const QString& sourceFolder, bool delivered,
                        std::function<void(int)> done) override;
    // `done` gets 201 or 404.
    void uninstallPackage(const QString& packageUuid, std::function<void(int)> done) override;
    // -1 not a program, 0 the program ended, 1 it did not end in time.
    int notifyPackageToLeave(const QString& packageUuid);
    // Kills the package's own program (by process id) when it is a program
    // package and still runs; nothing else is ever killed.
    void tryToKillPackageProcess(const QString& packageUuid);
    int findPackageById(const QString& packageUuid) override;
    QString queryPackageVersion(const QString& packageUuid) override;
    QString getKxMinRequiredVersion(const QString& packageUuid) override;
    bool removeDisplayView(const QString& id) override;
    void packageRegistered(const QString& packageUuid);
    // The property page of the instance went away: the package hears
    // "propertyViewDidDisappear".
    void propertyViewDisappeared(const QString& id);

    // The widget life cycle, the property panel and action events
    // (KxPackageSystemEvents.cpp).
    // request: {"category": widget uuid, "w", "h", "payload", "layout"}; 0.
    int widgetWillAppear(const QString& id, const QJsonObject& request) override;
    void hostDisplayView(const QString& id, QWidget& host) override;
    int widgetWillDisappear(const QString& id) override;
    void cleanExistedWidgets() override;
    QStringList queryAllPackageContexts() override;
    QStringList queryAllWidgetContextsByPackage(const QString& packageUuid) override;
    QSize queryWidgetSize(const QString& id) override;
    // 0 for a package not installed, else its stored settings go out and 1.
    int didSendPackageSettings(const QString& packageUuid, const QJsonObject& settings) override;
    // -1 for an unknown widget, else 0.
    int didSendWidgetSettings(const QString& widgetUuid, const QString& id, const QJsonObject& settings) override;
    QWidget* requestDisplayView(const QString& id) override;
    QWidget* requestPropertyView(const QString& id) override;
    int propertyViewWillAppear(const QString& id);
    void propertyViewWillDisappear(const QString& id) override;
    void propertyViewRegistered(const QString& id);
    // 0 when sent, -1 when the event could not be addressed.
    int notifyAppEvent(const QString& id, const QJsonObject& event) override;
    // The package that is never told of saved titles and images ("": none).
    void setTitleIconExcludedPackage(const QString& packageUuid);

    void monitorIconFolderChanging(std::function<void(QString&)> func) override;
    void monitorIconFolderChanged(std::function<void(const QString&)> func) override;
    void monitorBuildIcon(std::function<void()> func) override;
    void monitorGaEvent(std::function<void(const QString&, const QJsonObject&)> func) override;

    class Impl;

private:
    friend class TestPackagesFacade;
    friend class TestPackagesProtocol;
    friend class TestPackagesLifecycle;
    friend struct PackageEventsFuzz;
    friend struct PackageEventsFuzz;

    std::unique_ptr<Impl> m_impl;
};
