#include "actions/group/PluginSystemGroup.h"

#include "actions/group/GroupWidgets.h"

#include <QtCore/QJsonArray>

namespace {

void readDisplayView(ActionPayload& record, const QJsonObject& preset)
{
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        record.displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

} // namespace

PluginSystemGroup::PluginSystemGroup(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginSystemGroup"), new WidgetIconSystemGroup(),
                             new WidgetPropertySystemGroup(), false, parent)
{}

void PluginSystemGroup::fillDefaults()
{
    mutableRecord().iconList = QStringList{kDefaultIcon};
    mutableRecord().titleList = QStringList{tr("Group")};
}

void PluginSystemGroup::readPreset(const QJsonObject& preset)
{
    PayloadImpl& record = mutableRecord();
    record.titleList.clear();
    record.iconList.clear();
    fillDefaults();
    if (!preset.value(QStringLiteral("titlelist")).toArray().isEmpty())
        record.titleList = ActionPayload::texts(preset.value(QStringLiteral("titlelist")));
    if (!preset.value(QStringLiteral("iconlist")).toArray().isEmpty())
        record.iconList = ActionPayload::texts(preset.value(QStringLiteral("iconlist")));
    readDisplayView(record, preset);
}

PluginSystemGroupBack::PluginSystemGroupBack(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginSystemGroupBack"), new WidgetIconSystemGroupBack(),
                             new WidgetPropertySystemGroupBack(), false, parent)
{}

void PluginSystemGroupBack::fillDefaults()
{
    mutableRecord().iconList = QStringList{kDefaultIcon};
    mutableRecord().titleList = QStringList{tr("Back")};
}

void PluginSystemGroupBack::readPreset(const QJsonObject& preset)
{
    mutableRecord().setV1Payload(preset);
}
