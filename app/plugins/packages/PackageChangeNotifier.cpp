#include "plugins/packages/PackageChangeNotifier.h"

#include <QtCore/QJsonObject>

int PackageChangeNotifier::monitor(Observer observer)
{
    ++m_lastHandle;
    m_observers.insert(m_lastHandle, std::move(observer));
    return m_lastHandle;
}

void PackageChangeNotifier::ignore(int handle)
{
    m_observers.remove(handle);
}

void PackageChangeNotifier::notify(int task, const QJsonValue& payload) const
{
    QJsonObject object{{QStringLiteral("task"), task}};
    if (!payload.isUndefined())
        object.insert(QStringLiteral("payload"), payload);
    const QVariant message(object);
    const QMap<int, Observer> observers = m_observers;
    for (const Observer& observer : observers) {
        if (observer)
            observer(message);
    }
}
