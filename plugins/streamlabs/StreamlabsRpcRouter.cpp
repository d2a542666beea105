#include "StreamlabsRpcRouter.h"

#include "StreamlabsApi.h"
#include "StreamlabsLog.h"

using namespace StreamlabsApiPrivate;

StreamlabsRpcRouter::StreamlabsRpcRouter(int counter)
    : m_counter(counter)
{
}

int StreamlabsRpcRouter::nextId(const QString& name)
{
    if (m_counter > kLastRequestId - 1)
        m_counter = 0;
    ++m_counter;
    m_pending.insert(m_counter, name);
    return m_counter;
}

void StreamlabsRpcRouter::resetRequests()
{
    m_counter = 0;
    m_pending.clear();
}

void StreamlabsRpcRouter::setHandler(const QString& key, Handler handler)
{
    m_handlers.insert(key, std::move(handler));
}

bool StreamlabsRpcRouter::isReservedKey(const QString& key)
{
    // Result types: a resource id of that name would reroute every result of
    // the type (or make an event its own handler).
    return key == kTypeEvent || key == kTypeSubscription || key == kTypeHelper;
}

void StreamlabsRpcRouter::dispatch(const QJsonObject& message)
{
    const QString kId = QStringLiteral("id");
    if (!message.contains(kId) || !message.contains(QStringLiteral("result"))) {
        qCCritical(lcStreamlabs) << "unrecognized response" << message;
        const int id = message.value(kId).toInt();
        if (id != 0 && m_pending.contains(id)) {
            const QString name = m_pending.take(id);
            if (m_errorHandler)
                m_errorHandler(name, message);
        }
        return;
    }
    const int id = message.value(kId).toInt();
    if (id != 0 && !m_pending.contains(id)) {
        qCCritical(lcStreamlabs) << "no such id" << id << message;
        return;
    }
    const QString name = id != 0 ? m_pending.take(id) : QString();

    const QJsonValue resultValue = message.value(QStringLiteral("result"));
    if (resultValue.isObject()) {
        const QJsonObject result = resultValue.toObject();
        const QString type = result.value(QStringLiteral("_type")).toString();
        const QString resourceId = result.value(QStringLiteral("resourceId")).toString();
        const auto typed = m_handlers.constFind(type);
        if (!type.isEmpty() && typed != m_handlers.constEnd()) {
            const Handler handler = *typed;
            if (handler)
                handler(result);
            else
                qCCritical(lcStreamlabs) << "[StreamlabsResponse] WTF" << type << result;
            return;
        }
        if (type == kTypeSubscription) {
            const auto stored = m_handlers.constFind(name);
            if (name.isEmpty() || stored == m_handlers.constEnd() || resourceId.isEmpty() || isReservedKey(resourceId)) {
                qCCritical(lcStreamlabs) << "UNABLE set" << name << "to" << resourceId;
                return;
            }
            Handler handler = *stored;
            m_handlers.remove(name);
            m_handlers.insert(resourceId, std::move(handler));
            return;
        }
    }

    const auto named = m_handlers.constFind(name);
    if (name.isEmpty() || named == m_handlers.constEnd())
        return;
    const Handler handler = *named;
    if (handler)
        handler(message);
    else
        qCCritical(lcStreamlabs) << "[StreamlabsResponse] WTF WTF" << name;
}

void StreamlabsRpcRouter::dispatchEvent(const QJsonObject& result)
{
    const QString resourceId = result.value(QStringLiteral("resourceId")).toString();
    const auto found = isReservedKey(resourceId) ? m_handlers.constEnd() : m_handlers.constFind(resourceId);
    if (resourceId.isEmpty() || found == m_handlers.constEnd()) {
        qCDebug(lcStreamlabs) << "TODO: onEventReceived" << resourceId;
        return;
    }
    const Handler handler = *found;
    if (handler)
        handler(result);
    else
        qCCritical(lcStreamlabs) << "WHY no handler" << resourceId << result;
}
