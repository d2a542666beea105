#pragma once

#include "records/KxDeviceType.h"

#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

class PluginInfoQueryService;
class QJsonObject;
class QWidget;

// The plug-in system as the profile service sees it: the one object that
// creates, deletes and addresses placed actions by their instance id, whatever
// provides them (built-in actions, plug-in libraries, widget packages, knob
// actions). The profile service holds it by shared reference. The work
// "Plug-in system facade" implements it; until then tests use the recording
// implementation in tests/.
class KxInterfacePluginSystem : public QObject
{
    Q_OBJECT

public:
    explicit KxInterfacePluginSystem(QObject* parent = nullptr);
    ~KxInterfacePluginSystem() override;

    // Starts the providers once; true also on every later call.
    virtual bool init() = 0;
    // Keeps the service through which the package runtimes look placed actions up.
    virtual void setPluginInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) = 0;
    // Replaces `catalogue` with a copy of the current category catalogue.
    virtual void queryAllPluginCategory(QJsonObject& catalogue) = 0;
    // Builds the category list of the connected model.
    virtual void deviceDidConnect(KxDeviceType type) = 0;
    // Creates the action instance that `request` asks for ("category", "id"
    // optional); writes "id" on success or "error" (a text) into `result`.
    virtual void createPluginInstance(const QJsonObject& request, QJsonObject& result) = 0;
    // Removes one instance; writes "success" and "id" when it removed one.
    virtual void deletePluginInstance(const QString& id, QJsonObject& result) = 0;
    // Removes every instance but the knob actions.
    virtual void deleteAllPlugins() = 0;
    // Hands {"target", "event"} to the instance named by "target", which fills
    // `result`; an unknown target gets "error": "The target is invalid".
    virtual void sentEvent(const QJsonObject& event, QJsonObject& result) = 0;
    // Key-face and property views of an instance (owned by the plug-in system).
    virtual QWidget* queryPluginWidget(const QString& id) = 0;
    virtual QWidget* queryPluginPropertyWidget(const QString& id) = 0;
    // Width and height older versions gave actions of `category`; 1 x 1 when unknown.
    virtual QSize lookupLegacyPluginSize(const QString& category) = 0;
    // Id of the package that offers `category`; empty when none does.
    virtual QString getWidgetPackageId(const QString& category) = 0;
    // True when `packageId` is exactly the id of a built-in package.
    virtual bool isBuiltInPackage(const QString& packageId) = 0;
    // True when `page` marks a step of a multi-action.
    virtual bool isMultiActionWidgetParam(int page) = 0;
    // (package name, action name) of a built-in category or package; two
    // empty texts otherwise.
    virtual QPair<QString, QString> queryNames(const QString& id);
    // Package and service tasks of the plug-in side.
    virtual void executeTask(const QString& task, const QJsonObject& params, QJsonObject& result) = 0;

signals:
    // A message that a placed action sends to the application.
    void eventSent(const QJsonObject& message);
};
