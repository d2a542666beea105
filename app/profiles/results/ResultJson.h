#pragma once
// Lenient reading of profile task replies, shared by the parsers: a missing key
// or a value of another JSON type reads as an empty text, object or array.

#include "profiles/results/PluginCategoryUtility.h"

#include "constants/ApiKeyWord.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace ResultJson {

inline QString text(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

// The text under `key` through the label translation.
inline QString translated(const QJsonObject& object, const QString& key)
{
    return PluginCategoryUtility::getPluginNameByKey(text(object, key));
}

// The object under "success" of a store reply.
inline QJsonObject successObject(const QJsonObject& reply)
{
    return reply.value(ApiKeyWord::SUCCESS).toObject();
}

// The array under "success" of a store reply.
inline QJsonArray successArray(const QJsonObject& reply)
{
    return reply.value(ApiKeyWord::SUCCESS).toArray();
}

}  // namespace ResultJson
