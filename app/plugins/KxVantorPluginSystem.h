#pragma once
// The one object through which the application reaches every provider of
// actions: the built-in action makers and plug-in libraries
// (BuiltInPluginSystem), SDK v1 widget packages (ILegacySdkV1), SDK v2
// packages (IPackageSystem) and, once the ZD44 dealer hands it over, the knob
// actions (IKnobInstanceProvider). The profile service creates, deletes and
// addresses actions through it by instance id; what the actions report comes
// out of its eventSent.
//
// The application makes a new facade after each device opening and holds it
// by shared pointer; it drives it in this order: construct,
// setPluginInfoQueryService (from the profile service's init), init,
// setSoundController, deviceDidConnect. GUI thread only.

#include "plugins/PluginSystemParts.h"
#include "plugins/api/KxInterfacePluginSystem.h"

#include "device/IKnobControllerSink.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

#include <memory>

class IKnobController;
class KxInterfaceRcc;
struct LocalPackageValueObject;
namespace WidgetStore {
struct ItemMajorData;
}
class IMultiActionDelegate;
class ISoundController;

class KxVantorPluginSystem : public KxInterfacePluginSystem, public IKnobControllerSink
{
    Q_OBJECT

public:
    // Makes the parts, each without parent, in the order PluginSystemParts names.
    explicit KxVantorPluginSystem(const PluginSystemParts& parts, QObject* parent = nullptr);
    ~KxVantorPluginSystem() override;

    // The names of the property panels whose icon-folder signals are relayed.
    static const QStringList& relayedPanelNames();

    // --- life ---
    // Starts the package system, the built-in system and the SDK v1 runtime
    // once; true, also on every later call.
    bool init() override;
    void setPluginInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override;
    // The knob controller's knob actions; a later call replaces the earlier one.
    void append(IKnobController* controller) override;
    void setSoundController(ISoundController* controller);
    // The sound control lent by the application object; null when none.
    ISoundController* soundController() const;
    // Removes every action of every kind but the knob actions.
    void deleteAllPlugins() override;
    // The quit: every action and every library's service is told
    // (kApplicationWillQuitEvent), then the package programs are asked to
    // leave.
    void shutdownBroadcast();
    // Whether a package program is still running.
    bool hasRunningPackagePrograms() const;
    // The application's exception path: drops the package system.
    void exceptionHandler();
    void systemSleep();
    void systemWakeUp();

    // --- categories ---
    void queryAllPluginCategory(QJsonObject& out) override;
    void deviceDidConnect(KxDeviceType model) override;
    // deviceDidConnect without the category lock.
    void createKxDeviceSupportPluginCategory(KxDeviceType model);
    QSize lookupLegacyPluginSize(const QString& category) override;

    // --- instances ---
    void createPluginInstance(const QJsonObject& request, QJsonObject& result) override;
    void deletePluginInstance(const QString& id, QJsonObject& result) override;

    // --- routing ---
    void sentEvent(const QJsonObject& event, QJsonObject& reply) override;
    IMultiActionDelegate* queryMultiActionDelegate(const QString& id);
    void leavePluginPropertyWidget(const QString& id);
    bool isMultiActionWidgetParam(int param) override;

    // --- widgets ---
    QWidget* queryPluginWidget(const QString& id) override;
    QWidget* queryPluginPropertyWidget(const QString& id) override;
    QString getWidgetPackageId(const QString& category) override;

    // --- built-in packages and services ---
    // Whether the id is a package node of the category list's "built_in".
    bool isBuiltInPackage(const QString& packageId) override;
    // Hands the task to the libraries whose package names `provider`.
    void executeTask(const QString& provider, const QJsonObject& task, QJsonObject& reply) override;
    void startServices(KxInterfaceRcc* rcc);
    void stopServices();
    // The application's hook that may rewrite the icon folder an SDK v2
    // package asks for; a later call replaces the earlier one.
    void monitorIconFolderChanging(std::function<void(QString&)> callback);
    // The model's supported categories, then the SDK v2 action categories in
    // package order.
    QStringList getSupportCategories() const;
    // (package title, action title) of a built-in package or action; two
    // empty texts otherwise.
    QPair<QString, QString> queryNames(const QString& id) override;
    // The minimum application version a package declares; empty when unknown.
    QString queryKxMinRequirement(const QString& packageId);

    // --- package import, install and uninstall ---
    // Imports a validated package by its kind; `callback` gets this import's
    // result code (200 imported, else the provider's failure code), later or
    // before the call returns. `rcc` goes to a library install.
    void importPackage(const LocalPackageValueObject& package, KxInterfaceRcc* rcc, std::function<void(int)> callback);
    // 201 uninstalled, 500 for a built-in package, else the provider's code.
    void uninstallPackage(const QString& packageId, std::function<void(int)> callback);

    // --- package changes and queries ---
    // Observers get {"task": code[, "payload": value]}; handles start at 1.
    int monitorPackageChanges(std::function<void(QVariant)> callback);
    void ignorePackageChanges(int handle);
    void completePackageChangeTask();                        // 200
    void updatePackageProgress(const QJsonObject& progress); // 202
    void updatePackageStatus(const QJsonObject& status);     // 203
    void updatePackageCancelled(const QJsonObject& cancel);  // 204
    // Replaces the cloud package list with the store's items.
    void syncCloudWidgetItems(const QList<WidgetStore::ItemMajorData>& items);
    // Whether any provider has it; `isBuiltIn` (may be null) is set for an
    // SDK v2 or built-in package.
    bool isPackageExisting(const QString& packageId, bool* isBuiltIn);
    // True when either version is empty or the installed one is lower.
    bool isPackageNeedUpdate(const QString& packageId, const QString& cloudVersion);
    // False only for packages of the built-in package list.
    bool isPackageRemovable(const QString& packageId);
    bool isPackageCompatible(const QString& uuid, const QString& version, const QString& platform,
                             const QStringList& requirements);

    class Impl;

signals:
    void ga(const QString& name, const QJsonObject& params);
    // {"task": "iconFolderChanged", "folder": <path>} or {"task": "buildIcon"}.
    void userEvent(const QJsonObject& event);

public slots:
    // What a built-in or library action emits: relayed as eventSent when its
    // "target" is the sending action's own instance id, dropped otherwise.
    void onEventReceived(const QJsonObject& event);
    // An event from the package side for one instance ("params" → "id").
    void eventReceivedV2(const QJsonObject& event);

private slots:
    // The relay of the property panels' icon-folder signals.
    void onPanelIconFolderChanging(QString& folder);
    void onPanelIconFolderChanged(const QString& folder);
    void onPanelBuildIcon();

private:
    std::unique_ptr<Impl> d;
};
