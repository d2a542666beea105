#include "profiles/profileservices/JsonTextSearch.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <vector>

QStringList findTextsWithPrefix(const QJsonValue& value, const QString& prefix)
{
    QStringList found;
    std::vector<QJsonValue> pending{value};
    while (!pending.empty()) {
        const QJsonValue current = std::move(pending.back());
        pending.pop_back();
        if (current.isString()) {
            const QString text = current.toString();
            if (text.startsWith(prefix))
                found.append(text);
        } else if (current.isArray()) {
            const QJsonArray array = current.toArray();
            for (auto it = array.end(); it != array.begin();)
                pending.push_back(*--it);
        } else if (current.isObject()) {
            const QJsonObject object = current.toObject();
            for (auto it = object.end(); it != object.begin();)
                pending.push_back((--it).value());
        }
    }
    return found;
}
