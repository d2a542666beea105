/*
 * Stands in for the plug-in system by keeping tables of instance ids and writing answers into the
 * caller's result object. Creating enters an id in two tables, one for its category and one for
 * its creation settings; deleting and sending events look the id up there, so an event is accepted
 * only for an id that was created and not yet deleted. Create, delete and event calls are logged
 * before they are checked, so a refused call is recorded too.
 */
#include "RecordingPluginSystem.h"

#include <QtCore/QUuid>

bool RecordingPluginSystem::init()
{
    ++initCount;
    return true;
}

void RecordingPluginSystem::setPluginInfoQueryService(std::shared_ptr<PluginInfoQueryService> service)
{
    infoService = std::move(service);
}

void RecordingPluginSystem::queryAllPluginCategory(QJsonObject& out)
{
    out = catalogue;
}

void RecordingPluginSystem::deviceDidConnect(KxDeviceType type)
{
    connectedModels.append(type);
}

void RecordingPluginSystem::createPluginInstance(const QJsonObject& request, QJsonObject& result)
{
    createRequests.append(request);
    const QString category = request.value(QStringLiteral("category")).toString();
    // A failing category gets an error and no id, and no instance is entered, although the request
    // is already in createRequests.
    if (failingCategories.contains(category)) {
        result.insert(QStringLiteral("error"), QStringLiteral("Failed to initialize plugin"));
        return;
    }
    // A request that brings its own id keeps it, and creating the same id again replaces the
    // earlier entry. An empty or absent id gets a fresh UUID.
    QString id = request.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    instances.insert(id, category);
    // The presence of the key decides, not its content: an empty preset is still taken before a
    // filled payload.
    createdWith.insert(id, request.contains(QStringLiteral("preset"))
                               ? request.value(QStringLiteral("preset")).toObject()
                               : request.value(QStringLiteral("payload")).toObject());
    result.insert(QStringLiteral("id"), id);
}

void RecordingPluginSystem::deletePluginInstance(const QString& id, QJsonObject& result)
{
    deleteRequests.append(id);
    createdWith.remove(id);
    // An unknown id leaves the result untouched, so deleting one id twice reports success only the
    // first time.
    if (instances.remove(id) == 0)
        return;
    result.insert(QStringLiteral("success"), true);
    result.insert(QStringLiteral("id"), id);
}

void RecordingPluginSystem::deleteAllPlugins()
{
    ++deleteAllCount;
    instances.clear();
    createdWith.clear();
}

void RecordingPluginSystem::sentEvent(const QJsonObject& event, QJsonObject& result)
{
    sentEvents.append(event);
    const QString target = event.value(QStringLiteral("target")).toString();
    if (!instances.contains(target)) {
        result.insert(QStringLiteral("error"), QStringLiteral("The target is invalid"));
        return;
    }
    if (reportsCreationSettings
        && event.value(QStringLiteral("event")).toObject().value(QStringLiteral("type"))
               == QLatin1String("orv.kx.plugin.event.update.settings")) {
        result.insert(QStringLiteral("success"), true);
        result.insert(QStringLiteral("settings"), createdWith.value(target));
    }
    // Merged last, so a reply set by the test overrides the success or settings members written
    // above.
    const QJsonObject reply = replies.value(target);
    for (auto it = reply.begin(); it != reply.end(); ++it)
        result.insert(it.key(), it.value());
}

QWidget* RecordingPluginSystem::queryPluginWidget(const QString&)
{
    return nullptr;
}

QWidget* RecordingPluginSystem::queryPluginPropertyWidget(const QString&)
{
    return nullptr;
}

QSize RecordingPluginSystem::lookupLegacyPluginSize(const QString& category)
{
    return legacySizes.value(category, QSize(1, 1));
}

QString RecordingPluginSystem::getWidgetPackageId(const QString& category)
{
    return packageOfCategory.value(category);
}

bool RecordingPluginSystem::isBuiltInPackage(const QString& packageId)
{
    return builtInPackages.contains(packageId);
}

bool RecordingPluginSystem::isMultiActionWidgetParam(int page)
{
    return page == -99;
}

QPair<QString, QString> RecordingPluginSystem::queryNames(const QString& id)
{
    return names.value(id);
}

void RecordingPluginSystem::executeTask(const QString&, const QJsonObject&, QJsonObject&) {}
