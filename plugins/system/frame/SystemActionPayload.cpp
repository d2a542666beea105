#include "frame/SystemActionPayload.h"

#include <QtCore/QJsonArray>

void SystemActionPayload::setPayload(const QJsonObject& payload)
{
    if (payload.contains(kVersion))
        setV1Payload(payload);
    else
        setLegacyPayload(payload);
}

void SystemActionPayload::setFirstTitle(const QString& title)
{
    if (titleList.isEmpty())
        titleList.append(title);
    else
        titleList[0] = title;
}

void SystemActionPayload::setFirstIcon(const QString& path)
{
    if (iconList.isEmpty())
        iconList.append(path);
    else
        iconList[0] = path;
}

QString SystemActionPayload::text(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

QStringList SystemActionPayload::texts(const QJsonValue& value)
{
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& v : array)
        out.append(v.toString());
    return out;
}

void SystemActionPayload::resetCommon(const QString& title, const QString& icon)
{
    titleList = QStringList{title};
    iconList = QStringList{icon};
    actionTitle = title;
}

void SystemActionPayload::readFirstEntries(const QJsonObject& object)
{
    const QJsonArray titles = object.value(kTitleList).toArray();
    if (!titles.isEmpty())
        titleList = QStringList{titles.first().toString()};
    const QJsonArray icons = object.value(kIconList).toArray();
    if (!icons.isEmpty())
        iconList = QStringList{icons.first().toString()};
}

void SystemActionPayload::readAllEntries(const QJsonObject& object)
{
    const QStringList titles = texts(object.value(kTitleList));
    if (!titles.isEmpty())
        titleList = titles;
    const QStringList icons = texts(object.value(kIconList));
    if (!icons.isEmpty())
        iconList = icons;
}

void SystemActionPayload::readActionTitle(const QJsonObject& object)
{
    actionTitle = object.contains(kActionTitle) ? text(object, kActionTitle) : firstTitle();
}

void SystemActionPayload::readDisplayView(const QJsonObject& object)
{
    if (object.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(object.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void SystemActionPayload::readLegacyLists(const QJsonObject& object)
{
    titleList = QStringList{text(object, kLegacyTitle)};
    iconList = QStringList{text(object, kLegacyImagePath)};
}

QJsonObject SystemActionPayload::build(const QList<QPair<QString, QJsonValue>>& ownKeys,
                                       const QString& writtenActionTitle) const
{
    // The keys every payload has are filled in a copy of an object made once
    // with them: a value set on a key that is there replaces it in place.
    static const QJsonObject commonKeys{{kVersion, 0},
                                        {kTitleList, QJsonArray()},
                                        {kIconList, QJsonArray()},
                                        {kActionTitle, QString()},
                                        {KxDisplayViewAttribute::pluginPayloadKey, QJsonObject()}};
    QJsonObject payload = commonKeys;
    payload.insert(kVersion, version);
    payload.insert(kTitleList, QJsonArray::fromStringList(titleList));
    payload.insert(kIconList, QJsonArray::fromStringList(iconList));
    for (const auto& [key, value] : ownKeys)
        payload.insert(key, value);
    payload.insert(kActionTitle, writtenActionTitle);
    payload.insert(KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView));
    return payload;
}
