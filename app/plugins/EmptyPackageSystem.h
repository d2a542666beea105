#pragma once
// Stand-ins for tests: the program makes KxPackageSystem, LegacySdkV1,
// KxWebSocketAgent and PluginViewPresenter (AppPluginParts). They hold no
// package and no instance: every query answers "none", launching calls back
// at once, and installing or removing a package fails.

#include "plugins/api/ILegacySdkV1.h"
#include "plugins/api/IPackageServerAgent.h"
#include "plugins/api/IPackageSystem.h"

class EmptyPackageSystem : public IPackageSystem, public IPackageSystemUseCases
{
public:
    IPackageSystemUseCases* useCases() override { return this; }
    void setAppInfo(const KxAppInfo&) override {}
    void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)>) override {}
    // Nothing to launch: calls back at once.
    void launchExistedPackages(int, std::function<void()> launched) override;
    void monitorIconFolderChanging(std::function<void(QString&)>) override {}
    void monitorIconFolderChanged(std::function<void(const QString&)>) override {}
    void monitorGaEvent(std::function<void(const QString&, const QJsonObject&)>) override {}
    void monitorBuildIcon(std::function<void()>) override {}
    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService>) override {}
    bool findSupportedWidget(const QString&) override { return false; }
    int widgetWillAppear(const QString&, const QJsonObject&) override { return -1; }
    void hostDisplayView(const QString&, QWidget&) override {}
    bool isWidgetContained(const QString&) override { return false; }
    int widgetWillDisappear(const QString&) override { return -1; }
    bool removeDisplayView(const QString&) override { return false; }
    QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType) const override { return {}; }
    QStringList queryAllPackageContexts() override { return {}; }
    QStringList queryAllWidgetContextsByPackage(const QString&) override { return {}; }
    void cleanExistedWidgets() override {}
    int notifyAppEvent(const QString&, const QJsonObject&) override { return -1; }
    QWidget* requestPropertyView(const QString&) override { return nullptr; }
    void propertyViewWillDisappear(const QString&) override {}
    void shutdownBroadcast() override {}
    void systemSleep() override {}
    void systemWakeUp() override {}
    int findPackageById(const QString&) override { return 0; }
    // No package system to install into: 400.
    void installPackage(const QString&, const QString&, bool, std::function<void(int)> done) override;
    // Nothing installed to remove: 404.
    void uninstallPackage(const QString&, std::function<void(int)> done) override;
    QString queryPackageVersion(const QString&) override { return {}; }
    QString getKxMinRequiredVersion(const QString&) override { return {}; }

    // The rest of the package system's face: no package is pending, none
    // launches or stops, messages are dropped and no connection is claimed.
    int pendingCount() const override { return 0; }
    void setGatewayPort(int) override {}
    int launchPackageFromDir(const QString&, const QString&) override { return 404; }
    int launchPackage(const QString&) override { return 404; }
    int terminatePackage(const QString&) override { return 404; }
    void dispatchEvent(QWebSocket*, QJsonObject&) override {}
    bool lostConnection(QWebSocket*) override { return false; }
    QSize queryWidgetSize(const QString&) override { return {}; }
    QString queryWidgetPackage(const QString&) override { return {}; }
    int didSendPackageSettings(const QString&, const QJsonObject&) override { return 0; }
    int didSendWidgetSettings(const QString&, const QString&, const QJsonObject&) override { return -1; }
    QWidget* requestDisplayView(const QString&) override { return nullptr; }
    void monitorSendLogEvent(std::function<void(const QString&)>) override {}
    void monitorProcessLog(std::function<void(const QString&, const QString&, int)>) override {}
};

class EmptyLegacySdkV1 : public ILegacySdkV1
{
public:
    void initWidgetPackageSystem() override {}
    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService>) override {}
    void setSoundController(ISoundController*) override {}
    // No package: removes "Partner", adds no category.
    void refreshCategoryList(QJsonObject& list, QStringList&) override;
    bool contains(const QString&) override { return false; }
    bool isSupported(const QString&) override { return false; }
    int createV1PluginInstance(const QString&, const QJsonObject&, QJsonObject&) override { return -1; }
    void deleteV1PluginInstance(const QString&) override {}
    void clean() override {}
    // These two deliver their events to the action as the runtime would.
    void notifyWidgetSettings(const QJsonObject& request, KXPlugin* action) override;
    void notifyWidgetWillRemove(KXPlugin* action) override;
    void notifyWidgetAction(const QString&, const QJsonObject&) override {}
    void broadcastEvent(const QJsonObject&) override {}
    KXPlugin* requestActionPtr(const QString&) override { return nullptr; }
    bool isPackageExisting(const QString&) override { return false; }
    QString queryPackageVersion(const QString&) override { return {}; }
    QJsonObject queryPackageContent(const QString&) override { return {}; }
    // Nothing installed to remove: 404.
    void uninstallPackage(const QString&, std::function<void(int)> done) override;
    // No runtime to register with: 400.
    void importV1Package(const LocalPackageValueObject&, QList<LocalPackageValueObject>*, QStringList*,
                         std::function<void(int)> done) override;
    // No instance to pause: the observers hear of none.
    void pauseV1WidgetsAsUnsupported(const QString&,
                                     const QMap<int, std::function<void(QVariant)>>& observers) override;
    // Nothing to resume.
    void resumePartnerWidgets(const QString&) override {}
    void resumeV1UnsupportedWidgets(const QString&, QStringList*) override {}
    bool isPackageCompatible(const QString&, const QString&, const QString&, const QStringList&) override
    {
        return true;
    }
};

// No package server: nothing listens, the port is 0. For tests that want no
// server; the program makes KxWebSocketAgent.
class EmptyPackageServerAgent : public IPackageServerAgent
{
public:
    int init() override { return 0; }
    void setupPackageSystem(IPackageSystemUseCases*) override {}
    void setupWidgetPackageSystem(IWidgetPackageSystem*) override {}
    quint16 port() const override { return 0; }
};
