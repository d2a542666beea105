#pragma once
// The SDK v2 package system as the plug-in system facade uses it: installed
// packages, their widget instances, display and property views, and the
// events between packages and the application. KxPackageSystem implements it
// in the program; EmptyPackageSystem (no packages) and recording fakes serve
// tests.
// GUI thread only.

#include "plugins/api/KxAppInfo.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class PluginInfoQueryService;
class QWebSocket;
class QWidget;

// The face of the SDK v2 package system towards the rest of the application:
// the package server hands it every message that carries "event" and every
// closed connection; the plug-in system drives start-up, widget placement,
// settings and application events through it. The operations keep this
// order. Nothing deletes a package system through this face.
class IPackageSystemUseCases
{
public:
    enum WidgetListType : int
    {
        AllWidgets = 0,
        // Widget types whose manifest says "MultiActionSupported" true.
        MultiActionWidgets = 1,
        // Widget types whose manifest says "MultiActionSupported" false.
        SingleActionWidgets = 2,
    };

    virtual int pendingCount() const = 0;
    virtual void setGatewayPort(int port) = 0;
    virtual void setAppInfo(const KxAppInfo& info) = 0;
    // 200 or 404.
    virtual int launchPackageFromDir(const QString& rootFolder, const QString& packageUuid) = 0;
    virtual int launchPackage(const QString& packageUuid) = 0;
    virtual int terminatePackage(const QString& packageUuid) = 0;
    virtual QJsonArray queryWidgetListJson(WidgetListType type) const = 0;
    virtual bool findSupportedWidget(const QString& widgetUuid) = 0;
    virtual bool isWidgetContained(const QString& id) = 0;
    // Starts every installed package with `port` as its gateway and calls
    // `launched` once they have all registered, or at once when there is
    // nothing to launch. Contract: it calls `launched` and returns within a
    // bound (a package that does not register in time is given up on), so
    // the application's start-up never waits without one.
    virtual void launchExistedPackages(int port, std::function<void()> launched) = 0;
    // Called after a package widget set its settings, with the instance id and
    // {"target": id, "event": {"type": <set settings>, "payload": settings}}.
    virtual void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func) = 0;
    // A message with "event" from a package connection.
    virtual void dispatchEvent(QWebSocket* connection, QJsonObject& message) = 0;
    // True when the connection was one of this system's (it then disposes of it).
    virtual bool lostConnection(QWebSocket* connection) = 0;
    // 0 on success, negative on failure.
    virtual int widgetWillAppear(const QString& id, const QJsonObject& request) = 0;
    virtual void hostDisplayView(const QString& id, QWidget& view) = 0;
    virtual void cleanExistedWidgets() = 0;
    virtual QStringList queryAllPackageContexts() = 0;
    virtual QStringList queryAllWidgetContextsByPackage(const QString& packageUuid) = 0;
    virtual QSize queryWidgetSize(const QString& id) = 0;
    // Empty when unknown.
    virtual QString queryWidgetPackage(const QString& id) = 0;
    // 0 or 1.
    virtual int didSendPackageSettings(const QString& packageUuid, const QJsonObject& settings) = 0;
    // -1 or 0.
    virtual int didSendWidgetSettings(const QString& widgetUuid, const QString& id, const QJsonObject& settings) = 0;
    // 0 on success, negative on failure.
    virtual int widgetWillDisappear(const QString& id) = 0;
    // Owned by the package system; null when there is none.
    virtual QWidget* requestDisplayView(const QString& id) = 0;
    virtual QWidget* requestPropertyView(const QString& id) = 0;
    // 0, or -1 when the event is not for a package widget.
    virtual int notifyAppEvent(const QString& id, const QJsonObject& event) = 0;
    virtual void monitorSendLogEvent(std::function<void(const QString&)> func) = 0;
    // Package uuid, text, log level.
    virtual void monitorProcessLog(std::function<void(const QString&, const QString&, int)> func) = 0;

protected:
    ~IPackageSystemUseCases() = default;
};

class IPackageSystem
{
public:
    virtual ~IPackageSystem() = default;

    // Where the package server delivers package messages.
    virtual IPackageSystemUseCases* useCases() = 0;

    // Kept for every package launched afterwards.
    virtual void setAppInfo(const KxAppInfo& info) = 0;
    // Called after a package widget set its settings, with the instance id and
    // {"target": id, "event": {"type": <set settings>, "payload": settings}}.
    virtual void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func) = 0;
    // Starts every installed package with `port` as its gateway and calls
    // `launched` once they have all registered, or at once when there is
    // nothing to launch. Contract: it calls `launched` and returns within a
    // bound (a package that does not register in time is given up on), so
    // the application's start-up never waits without one.
    virtual void launchExistedPackages(int port, std::function<void()> launched) = 0;
    virtual void monitorIconFolderChanging(std::function<void(QString&)> func) = 0;
    virtual void monitorIconFolderChanged(std::function<void(const QString&)> func) = 0;
    virtual void monitorGaEvent(std::function<void(const QString&, const QJsonObject&)> func) = 0;
    virtual void monitorBuildIcon(std::function<void()> func) = 0;
    virtual void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) = 0;

    // Widget instances.
    // Whether an installed package declares a widget of the category.
    virtual bool findSupportedWidget(const QString& category) = 0;
    // Negative on failure.
    virtual int widgetWillAppear(const QString& id, const QJsonObject& request) = 0;
    virtual void hostDisplayView(const QString& id, QWidget& view) = 0;
    virtual bool isWidgetContained(const QString& id) = 0;
    // Negative on failure.
    virtual int widgetWillDisappear(const QString& id) = 0;
    // True when a display view was hosted for the id (it is told it disappears).
    virtual bool removeDisplayView(const QString& id) = 0;
    virtual QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType type) const = 0;
    virtual QStringList queryAllPackageContexts() = 0;
    virtual QStringList queryAllWidgetContextsByPackage(const QString& package) = 0;
    virtual void cleanExistedWidgets() = 0;

    // Events and views.
    // 0, or -1 when the event is not for a package widget.
    virtual int notifyAppEvent(const QString& id, const QJsonObject& event) = 0;
    // Owned by the package system.
    virtual QWidget* requestPropertyView(const QString& id) = 0;
    virtual void propertyViewWillDisappear(const QString& id) = 0;

    // Life of the runtimes.
    virtual void shutdownBroadcast() = 0;
    // Whether a package program is still running (after shutdownBroadcast:
    // one that has not ended on its own yet).
    virtual bool hasRunningPrograms() const { return false; }
    virtual void systemSleep() = 0;
    virtual void systemWakeUp() = 0;

    // Packages.
    // Non-zero when a package with this UUID is installed.
    virtual int findPackageById(const QString& uuid) = 0;
    // `done` gets 200 on success, else the failure code of the start.
    // `delivered`: the folder is the store's download (not a local file);
    // only a delivered package is trusted with the command server's secret.
    virtual void installPackage(const QString& uuid, const QString& folder, bool delivered,
                                std::function<void(int)> done) = 0;
    // `done` gets 201 on success, 404 when the package could not be removed.
    virtual void uninstallPackage(const QString& uuid, std::function<void(int)> done) = 0;
    // Empty when unknown.
    virtual QString queryPackageVersion(const QString& uuid) = 0;
    virtual QString getKxMinRequiredVersion(const QString& uuid) = 0;
};
