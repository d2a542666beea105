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

#include <memory>

class IKnobController;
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
    // Removes every action of every kind but the knob actions.
    void deleteAllPlugins() override;
    void shutdownBroadcast();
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
    bool isBuiltInPackage(const QString& packageId) override;
    // Hands the task to the libraries whose package names `provider`.
    void executeTask(const QString& provider, const QJsonObject& task, QJsonObject& reply) override;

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
