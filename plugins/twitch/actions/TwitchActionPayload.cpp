#include "actions/TwitchActionPayload.h"

#include "common/TwitchLog.h"

#include <QtCore/QJsonArray>

namespace {

QJsonArray stringArray(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}

} // namespace

TwitchActionPayload::TwitchActionPayload(const QString& owner, const QStringList& defaultTitles,
                                         const QStringList& defaultIcons)
    : m_owner(owner)
    , m_defaultTitles(defaultTitles)
    , m_defaultIcons(defaultIcons)
{
}

TwitchActionPayload::~TwitchActionPayload() = default;

QJsonObject TwitchActionPayload::toJson() const
{
    QJsonObject out{{QStringLiteral("version"), version},
                    {QStringLiteral("titlelist"), stringArray(titleList)},
                    {QStringLiteral("iconlist"), stringArray(iconList)},
                    {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)},
                    {QStringLiteral("username"), username}};
    writeMemberKeys(out);
    return out;
}

void TwitchActionPayload::reset()
{
    iconList = m_defaultIcons;
    titleList = m_defaultTitles;
}

void TwitchActionPayload::setV1Payload(const QJsonObject& payload)
{
    const QString signature = QStringLiteral("void %1::PayloadImpl::setV1Payload(const QJsonObject &)").arg(m_owner);
    qCDebug(lcTwitch).noquote() << signature << payload;
    const QJsonArray titles = payload.value(QStringLiteral("titlelist")).toArray();
    qCDebug(lcTwitch).noquote() << signature << titles;
    for (const QJsonValue& v : titles) {
        qCDebug(lcTwitch).noquote() << signature << "Insert title" << v.toString();
        titleList.append(v.toString());
    }
    const QJsonArray icons = payload.value(QStringLiteral("iconlist")).toArray();
    qCDebug(lcTwitch).noquote() << signature << icons;
    for (const QJsonValue& v : icons) {
        qCDebug(lcTwitch).noquote() << signature << "Insert asset" << v.toString();
        iconList.append(v.toString());
    }
    username = payload.value(QStringLiteral("username")).toString();
    readMemberKeys(payload);
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void TwitchActionPayload::setPreset(const QJsonObject& preset)
{
    for (const QJsonValue& v : preset.value(QStringLiteral("titlelist")).toArray())
        titleList.append(v.toString());
    for (const QJsonValue& v : preset.value(QStringLiteral("iconlist")).toArray())
        iconList.append(v.toString());
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void TwitchActionPayload::completeLists()
{
    while (titleList.size() < m_defaultTitles.size())
        titleList.append(m_defaultTitles.at(titleList.size()));
    while (iconList.size() < m_defaultIcons.size())
        iconList.append(m_defaultIcons.at(iconList.size()));
}

bool TwitchActionPayload::setTitle(int row, const QString& title)
{
    if (row < 0 || row >= titleList.size())
        return false;
    titleList[row] = title;
    return true;
}

bool TwitchActionPayload::setIcon(int row, const QString& icon)
{
    if (row < 0 || row >= iconList.size())
        return false;
    iconList[row] = icon;
    return true;
}
