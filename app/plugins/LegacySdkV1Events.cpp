#include "plugins/LegacySdkV1Events.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"

using namespace OrvKxPluginEventType;

namespace LegacySdkV1Events {

void deliverSettings(const QJsonObject& request, KXPlugin* action)
{
    if (!action)
        return;
    QJsonObject event{{kFieldType, kDidReceiveSettingsEvent}};
    if (request.contains(kFieldPayload))
        event.insert(kFieldPayload, request.value(kFieldPayload).toObject());
    QJsonObject reply;
    action->eventReceived(QJsonObject{{kFieldTarget, action->m_id}, {kFieldEvent, event}}, reply);
}

void deliverWillRemove(KXPlugin* action)
{
    if (!action)
        return;
    QJsonObject reply;
    action->eventReceived(
        QJsonObject{{kFieldTarget, action->m_id}, {kFieldEvent, QJsonObject{{kFieldType, kPluginWillRemoveEvent}}}},
        reply);
}

} // namespace LegacySdkV1Events
