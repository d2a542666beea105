#pragma once
// The SDK v2 package system: the one entry point through which the plug-in
// system installs, launches, removes and queries SDK v2 packages, and through
// which the package server hands over package registrations and lost
// connections. It owns, in its private part, the package repository (over
// OrvPaths::Packages), the runtime container, the installer, the key-face and
// property-panel interactors and the book of package connections.
//
// Only what the application launched may register: every launch gets a fresh
// launch token (LaunchToken) in its launch information, and a
// "RegisterPackageV2" counts only for an installed package this system
// launched and that has not registered yet, presenting that launch's token.
// Any other registration is refused with a warning and its connection closed.
//
// Waits: a launch waits up to 5000 ms for the registration and a leaving
// program up to 3000 ms, both processing events while they wait (so
// registrations and further calls run nested inside them); the pauses
// between tries block. All of them go through OrvClock.
//
// This work builds the construction, launch, registration, installation,
// removal and queries. The event protocol ("Package event protocol: events to
// and from packages") adds the handlers of the other events, the widget life
// cycle and the property panel; "Package lifecycle and the package system in
// the program" adds the start-up launch, sleep, wake-up, shutdown and crash
// recovery, and wires this class into the program behind IPackageSystem and
// IPackageSystemUseCases. Until then the program keeps EmptyPackageSystem.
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

class KxPackageSystem : public QObject
{
    Q_OBJECT
public:
    // makeSecretStore: where package settings live; the default is the
    // system keychain.
    explicit KxPackageSystem(QObject* parent = nullptr,
                             const PackageAggregateRepository::SecretStoreMaker& makeSecretStore = {});
    ~KxPackageSystem() override;

    void setGatewayPort(int port);
    void setAppInfo(const KxAppInfo& info);
    // Adds the package from its folder and launches it (three tries); 200 or
    // 404, the package's record dropped on 404.
    int launchPackageFromDir(const QString& rootFolder, const QString& packageUuid);
    // Launches the package and waits for its registration; 200 or 404.
    int launchPackage(const QString& packageUuid);
    // Drops the package's record and stops its runtime; 200 when a runtime
    // was stopped, else 404.
    int terminatePackage(const QString& packageUuid);
    QString queryWidgetPackage(const QString& id);
    int pendingCount() const;
    QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType type) const;
    bool findSupportedWidget(const QString& widgetUuid);
    bool isWidgetContained(const QString& id);
    void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func);
    // A message with "event" from a package or property page connection:
    // the two registrations, else packageEventDidReceived
    // (KxPackageSystemHandlers.cpp).
    void dispatchEvent(QWebSocket* connection, QJsonObject& message);
    // Calls the event's handler when the sender is registered and the
    // message's "context" is its own; anything else is ignored.
    void packageEventDidReceived(QWebSocket* connection, const QJsonObject& message);
    // True when the connection was a registered package's or the property
    // page's (it is then disposed of).
    bool lostConnection(QWebSocket* connection);
    void monitorSendLogEvent(std::function<void(const QString&)> func);
    void monitorProcessLog(std::function<void(const QString&, const QString&, int)> func);

    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service);
    // `done` (may be empty) gets 200 or 404.
    void installPackage(const QString& packageUuid, const QString& sourceFolder, std::function<void(int)> done);
    // `done` gets 201 or 404.
    void uninstallPackage(const QString& packageUuid, std::function<void(int)> done);
    // -1 not a program, 0 the program ended, 1 it did not end in time.
    int notifyPackageToLeave(const QString& packageUuid);
    // Kills the package's own program (by process id) when it is a program
    // package and still runs; nothing else is ever killed.
    void tryToKillPackageProcess(const QString& packageUuid);
    bool findPackageById(const QString& packageUuid);
    QString queryPackageVersion(const QString& packageUuid);
    QString getKxMinRequiredVersion(const QString& packageUuid);
    bool removeDisplayView(const QString& id);
    void packageRegistered(const QString& packageUuid);
    // The property page of the instance went away: the package hears
    // "propertyViewDidDisappear".
    void propertyViewDisappeared(const QString& id);

    // The widget life cycle, the property panel and action events
    // (KxPackageSystemEvents.cpp).
    // request: {"category": widget uuid, "w", "h", "payload", "layout"}; 0.
    int widgetWillAppear(const QString& id, const QJsonObject& request);
    void hostDisplayView(const QString& id, QWidget& host);
    int widgetWillDisappear(const QString& id);
    void cleanExistedWidgets();
    QStringList queryAllPackageContexts();
    QStringList queryAllWidgetContextsByPackage(const QString& packageUuid);
    QSize queryWidgetSize(const QString& id);
    // 0 for a package not installed, else its stored settings go out and 1.
    int didSendPackageSettings(const QString& packageUuid, const QJsonObject& settings);
    // -1 for an unknown widget, else 0.
    int didSendWidgetSettings(const QString& widgetUuid, const QString& id, const QJsonObject& settings);
    QWidget* requestDisplayView(const QString& id);
    QWidget* requestPropertyView(const QString& id);
    int propertyViewWillAppear(const QString& id);
    int propertyViewWillDisappear(const QString& id);
    void propertyViewRegistered(const QString& id);
    // 0 when sent, -1 when the event could not be addressed.
    int notifyAppEvent(const QString& id, const QJsonObject& event);
    // The package that is never told of saved titles and images ("": none).
    void setTitleIconExcludedPackage(const QString& packageUuid);

    void monitorIconFolderChanging(std::function<void(QString&)> func);
    void monitorIconFolderChanged(std::function<void(const QString&)> func);
    void monitorBuildIcon(std::function<void()> func);
    void monitorGaEvent(std::function<void(const QString&, const QJsonObject&)> func);

    class Impl;

private:
    friend class TestPackagesFacade;
    friend class TestPackagesProtocol;
    friend struct PackageEventsFuzz;

    std::unique_ptr<Impl> m_impl;
};
