#pragma once
// The runtime of SDK v1 widget packages and partner actions as the plug-in
// system facade uses it. LegacySdkV1 (widgetpackage/) implements it for the
// program; tests of the facade use EmptyLegacySdkV1 or a recording fake.
// GUI thread only.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class ISoundController;
struct LocalPackageValueObject;
class KXPlugin;
class PluginInfoQueryService;

class ILegacySdkV1
{
public:
    virtual ~ILegacySdkV1() = default;

    virtual void initWidgetPackageSystem() = 0;
    virtual void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) = 0;
    virtual void setSoundController(ISoundController* controller) = 0;
    // Sets "Partner" in `list` (removes it when there is no SDK v1 package)
    // and appends the SDK v1 widget categories to `supported`.
    virtual void refreshCategoryList(QJsonObject& list, QStringList& supported) = 0;

    // Widget instances.
    virtual bool contains(const QString& id) = 0;
    virtual bool isSupported(const QString& category) = 0;
    // Sets result "id"; 0 on success.
    virtual int createV1PluginInstance(const QString& id, const QJsonObject& request, QJsonObject& result) = 0;
    virtual void deleteV1PluginInstance(const QString& id) = 0;
    virtual void clean() = 0;
    // {"target": id, "event": {"type": <did receive settings>, "payload": <request's>}} to
    // the new action; nothing for null.
    virtual void notifyWidgetSettings(const QJsonObject& request, KXPlugin* action) = 0;
    // {"target": id, "event": {"type": "orv.will.remove"}} to the action; nothing for null.
    virtual void notifyWidgetWillRemove(KXPlugin* action) = 0;
    virtual void notifyWidgetAction(const QString& id, const QJsonObject& event) = 0;
    virtual void broadcastEvent(const QJsonObject& event) = 0;
    // Not owned by the caller; null when unknown.
    virtual KXPlugin* requestActionPtr(const QString& id) = 0;

    // Packages.
    virtual bool isPackageExisting(const QString& uuid) = 0;
    virtual QString queryPackageVersion(const QString& uuid) = 0;
    virtual QJsonObject queryPackageContent(const QString& uuid) = 0;
    // `done` gets 200 on success, else the runtime's failure code.
    virtual void uninstallPackage(const QString& uuid, std::function<void(int)> done) = 0;
    // Imports an SDK v1 package folder (an installed copy is uninstalled
    // first), appending the package to the cloud list and matching it there,
    // and updating the unsupported-widget list. `done` gets 200 when
    // registered, else the runtime's failure code.
    virtual void importV1Package(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems,
                                 QStringList* unsupportedWidgets, std::function<void(int)> done) = 0;
    // Detaches every widget instance of the package, then calls every
    // observer, in handle order, with {"task": 201, "payload": [their ids]}.
    virtual void pauseV1WidgetsAsUnsupported(const QString& uuid,
                                             const QMap<int, std::function<void(QVariant)>>& observers) = 0;
    // Starts again the package's widgets the runtime still holds, each from
    // its stored payload.
    virtual void resumePartnerWidgets(const QString& uuid) = 0;
    // Attaches again the ids of `unsupportedWidgets` whose stored category
    // belongs to the package, taking each id it handles out of the list.
    virtual void resumeV1UnsupportedWidgets(const QString& uuid, QStringList* unsupportedWidgets) = 0;
    // True for every package.
    virtual bool isPackageCompatible(const QString& uuid, const QString& version, const QString& platform,
                                     const QStringList& requirements) = 0;
};
