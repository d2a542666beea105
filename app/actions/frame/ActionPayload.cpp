/*
 * Builds and reads the JSON that actions save: build() turns the record into a payload and
 * setSettingsEvent() wraps one for sending, while the static readers take single values out and
 * replace wrong types by empty ones instead of failing.
 */
#include "actions/frame/ActionPayload.h"

#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

QJsonObject ActionPayload::build(const QJsonObject& ownKeys, bool withActionTitle) const
{
    QJsonObject payload{{QStringLiteral("version"), version},
                        {QStringLiteral("titlelist"), QJsonArray::fromStringList(titleList)},
                        {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconList)}};
    // insert() replaces an equal key, so an own key can override the three above, while the
    // display view written last overrides an own key of its name.
    for (auto it = ownKeys.constBegin(); it != ownKeys.constEnd(); ++it)
        payload.insert(it.key(), it.value());
    if (withActionTitle)
        payload.insert(QStringLiteral("actionTitle"), actionTitle);
    payload.insert(KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView));
    return payload;
}

bool ActionPayload::isVersioned(const QJsonObject& payload)
{
    return payload.contains(QStringLiteral("version"));
}

QString ActionPayload::firstText(const QJsonValue& value)
{
    return value.toArray().at(0).toString();
}

QStringList ActionPayload::texts(const QJsonValue& value)
{
    QStringList out;
    const QJsonArray array = value.toArray();
    // An element that is no text becomes "" and is not dropped, so indexes hold: ["a", 5, "b"]
    // gives "a", "", "b".
    for (const QJsonValue& v : array)
        out << v.toString();
    return out;
}

QJsonObject ActionPayload::setSettingsEvent(const QString& target, const QJsonObject& payload,
                                            const QString& appVersion)
{
    using namespace OrvKxPluginEventType;
    const QJsonObject event{
        {kFieldType, kSetSettingsEvent}, {kFieldSDK, kSdkVersion}, {kFieldApp, appVersion}, {kFieldPayload, payload}};
    return QJsonObject{{kFieldEvent, event}, {kFieldTarget, target}};
}

QString ActionPayload::compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

int ActionPayload::number(const QJsonObject& object, const QString& key, int absent)
{
    // toInt() also falls back to 0 for a fraction: 2.5 reads as 0, not 2.
    return object.contains(key) ? object.value(key).toInt(0) : absent;
}
