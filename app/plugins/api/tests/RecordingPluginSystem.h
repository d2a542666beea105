#pragma once

#include "plugins/api/KxInterfacePluginSystem.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>

// A plug-in system for tests: it keeps instance ids instead of actions, answers
// the way the plug-in system facade does, records every call and can be told
// what to answer (tables of package ids, names and legacy sizes, categories
// whose creation fails, replies of instances to events).
class RecordingPluginSystem : public KxInterfacePluginSystem
{
public:
    RecordingPluginSystem() = default;

    bool init() override;
    void setPluginInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override;
    void queryAllPluginCategory(QJsonObject& catalogue) override;
    void deviceDidConnect(KxDeviceType type) override;
    void createPluginInstance(const QJsonObject& request, QJsonObject& result) override;
    void deletePluginInstance(const QString& id, QJsonObject& result) override;
    void deleteAllPlugins() override;
    void sentEvent(const QJsonObject& event, QJsonObject& result) override;
    QWidget* queryPluginWidget(const QString& id) override;
    QWidget* queryPluginPropertyWidget(const QString& id) override;
    QSize lookupLegacyPluginSize(const QString& category) override;
    QString getWidgetPackageId(const QString& category) override;
    bool isBuiltInPackage(const QString& packageId) override;
    bool isMultiActionWidgetParam(int page) override;
    QPair<QString, QString> queryNames(const QString& id) override;
    void executeTask(const QString& task, const QJsonObject& params, QJsonObject& result) override;

    // What the tests set.
    QJsonObject catalogue;                            // answered by queryAllPluginCategory
    QHash<QString, QString> packageOfCategory;        // getWidgetPackageId
    QSet<QString> builtInPackages;                    // isBuiltInPackage
    QHash<QString, QPair<QString, QString>> names;    // queryNames
    QHash<QString, QSize> legacySizes;                // lookupLegacyPluginSize (else 1 x 1)
    QSet<QString> failingCategories;                  // createPluginInstance answers "error"
    QHash<QString, QJsonObject> replies;              // members an instance writes for sentEvent
    // An instance answers an update-settings event as an action does, with
    // "success" and its "settings": here the preset it was created with, or
    // else the payload.
    bool reportsCreationSettings = false;

    // What the tests read.
    QMap<QString, QString> instances;                 // instance id -> category
    QHash<QString, QJsonObject> createdWith;          // instance id -> its preset, else its payload
    QList<QJsonObject> createRequests;
    QStringList deleteRequests;
    QList<QJsonObject> sentEvents;
    QList<KxDeviceType> connectedModels;
    int deleteAllCount = 0;
    int initCount = 0;
    std::shared_ptr<PluginInfoQueryService> infoService;
};
