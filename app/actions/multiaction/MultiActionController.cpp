#include "actions/multiaction/MultiActionController.h"

#include "records/AppEventIds.h"
#include "tasks/PluginTaskCommand.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

enum Position
{
    kCategory = 1,
    kTitle = 2,
    kSlot = 3,
    kPage = 5,
    kX = 6,
    kY = 7,
    kLayout = 10,
    kGroupId = 11,
    kInstanceId = 24,
    kMultiActionFlag = 42,
    kPayload = 43,
};

QJsonObject paramsOf(const QVariant& value)
{
    if (value.canConvert<QJsonObject>())
        return value.toJsonObject();
    return QJsonObject::fromVariantMap(value.toMap());
}

QString text(const QJsonObject& params, const char* key)
{
    return params.value(QLatin1String(key)).toString();
}

// An integral number, else 0.
int integer(const QJsonObject& params, const char* key)
{
    const QJsonValue v = params.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    return d == double(int(d)) ? int(d) : 0;
}

} // namespace

MultiActionController::MultiActionController(QObject* parent)
    : QObject(parent)
{
}

void MultiActionController::insertAction(const QVariant& value)
{
    const QJsonObject params = paramsOf(value);
    const QJsonObject payload = params.value(QStringLiteral("payload")).toObject();
    QVariantList list(kPlacementEntries);
    list[kCategory] = text(params, "category");
    list[kTitle] = text(params, "title");
    list[kSlot] = QStringLiteral("widget");
    list[kPage] = kStepPage;
    list[kX] = integer(params, "index");
    list[kY] = -1;
    list[kLayout] = integer(params, "layout");
    list[kGroupId] = text(params, "pluginId");
    list[kInstanceId] = text(params, "actionId");
    list[kMultiActionFlag] = true;
    if (!payload.isEmpty())
        list[kPayload] = payload;
    emit eventDidDispatch(this, PLUGIN_TASK_CREATE_PLUGIN, list);
}

void MultiActionController::deleteAction(const QVariant& value)
{
    emit eventDidDispatch(this, PLUGIN_TASK_DELETE_PLUGIN, text(paramsOf(value), "actionId"));
}

void MultiActionController::reIndexActions(const QVariant& value)
{
    const QJsonObject params = paramsOf(value);
    const QString pluginId = text(params, "pluginId");
    PluginTaskCommand tasks;
    QJsonArray requests;
    const QJsonArray list = params.value(QStringLiteral("actionList")).toArray();
    for (int i = 0; i < list.size(); ++i)
        requests.append(tasks.updatePlugin(list.at(i).toString(), pluginId, QStringLiteral("widget"), kStepPage, i, -1));
    emit eventDidDispatch(this, PLUGIN_TASK_REINDEX_PLUGINS, tasks.updatePluginBatch(requests));
}

void MultiActionController::executeAction(const QVariant& value)
{
    emit eventDidDispatch(this, PLUGIN_TASK_EXEC_PLUGIN_ACTION, text(paramsOf(value), "actionId"));
}

void MultiActionController::queryProertyView(const QVariant& value)
{
    QVariantList list(kPlacementEntries);
    list[kInstanceId] = text(paramsOf(value), "actionId");
    list[kMultiActionFlag] = true;
    emit eventDidDispatch(this, PLUGIN_TASK_SHOW_PLUGIN_INFO, list);
}
