#pragma once
// The private part of KxVantorPluginSystem, shared by the files that implement
// its operations. The fields keep the order in which the facade was designed.

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/packages/LocalPackageValueObject.h"
#include "plugins/packages/PackageChangeNotifier.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class BuiltInPluginSystem;
class IKnobInstanceProvider;
class ILegacySdkV1;
class IPackageServerAgent;
class IPackageSystem;
class IPluginViewPresenter;
class ISoundController;
class KXPlugin;
class PluginInfoQueryService;

class KxVantorPluginSystem::Impl
{
public:
    explicit Impl(KxVantorPluginSystem* owner);

    // --- start-up ---
    void initPackageSystem();
    // Detaches the package system from the package server.
    void deinitPackageSystem();

    // --- categories ---
    void refreshPluginCategoryList();

    // --- creation ---
    int createV2PluginInstance(const QString& id, const QJsonObject& request, QJsonObject& result);
    // A new action owned by the caller, or null; `placeholderMade` tells
    // whether it left an unsupported placeholder under the id.
    KXPlugin* tryBuiltInPluginInstance(const QString& id, const QJsonObject& request, bool* placeholderMade);
    void tryBuiltInPropertyViewHack(KXPlugin* action, QObject* facade);
    static QJsonObject makePresetPayload(const QJsonObject& request);
    void makeUnsupportWidgetInstance(const QString& id, const QJsonObject& request);
    KXPlugin* makeLegacyPluginInstance(const QString& id, const QJsonObject& request);

    // --- deletion ---
    bool deleteV2PluginInstance(const QString& id, QJsonObject& result);
    // Removes the view pair, or logs that a multi-action step has none.
    void removeV2Views(const QString& id, bool multiActionStep);

    // --- helpers ---
    // Whether the profile marks the instance as a step of a multi-action.
    bool isMultiActionStep(const QString& id) const;
    // Connects, by signature, a panel's three icon-folder signals to the facade.
    void relayPanel(QObject* panel, QObject* facade);
    // The critical lines for an instance-map entry that holds no action.
    void logEntriesWithoutAction(const char* where) const;

    // --- packages (each completion reports to the callback it is given) ---
    // `delivered`: the folder is the store's download.
    void importV2Package(const QString& uuid, const QString& folder, bool delivered, std::function<void(int)> done);
    void installV2Package(const QString& uuid, const QString& folder, bool delivered, std::function<void(int)> done);
    void installDllPackage(const QString& uuid, const QString& folder, KxInterfaceRcc* rcc,
                           std::function<void(int)> done);
    // Takes down the views of an SDK v2 package's widgets before it goes.
    void pauseV2WidgetsAsUnsupported(const QString& packageId);
    // Deletes the instances of a plug-in library package's actions.
    void removeDllWidgets(const QString& packageId);
    // refreshPluginCategoryList under the category lock.
    void refreshCategoryListLocked();

    // --- services ---
    void emitIconFolderChanged(const QString& folder);
    void emitOpenBuildIconUrl();

    KxVantorPluginSystem* facade = nullptr;              // 1, not owned
    bool initialised = false;                            // 2
    QMutex categoryLock;                                 // 3: guards the two category lists
    int deviceModel = 0;                                 // 4: a KxDeviceType
    QMap<QString, KXPlugin*> instances;                  // 5: owned actions, by instance id
    std::unique_ptr<IPackageServerAgent> agent;          // 6
    std::unique_ptr<IPluginViewPresenter> presenter;     // 7
    std::shared_ptr<PluginInfoQueryService> infoService; // 8
    QStringList unsupportedWidgets;                      // 9: each id at most once
    QStringList supportedCategories;                     // 10
    QJsonObject categoryList;                            // 11
    QList<LocalPackageValueObject> cloudItems;           // 12: the widget store's packages
    // (13, the latest import's callback, is gone: each import carries its own.)
    std::function<void(QString&)> iconFolderCallback; // 14
    std::unique_ptr<BuiltInPluginSystem> builtIn;     // 15
    std::unique_ptr<ILegacySdkV1> legacy;             // 16
    PackageChangeNotifier packageChanges;             // 17, 18: handles and observers
    std::unique_ptr<IPackageSystem> packageSystem;    // 19
    IKnobInstanceProvider* knobs = nullptr;           // 20, not owned
    ISoundController* soundController = nullptr;      // 21, not owned
};
