#include "actions/page/PluginPanelOff.h"

#include "actions/ActionsLog.h"
#include "actions/page/PanelWidgets.h"

#include "delegates/KxMixerPluginDelegate.h"

PluginPanelOff::PluginPanelOff(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginPanelOff"), new WidgetIconPanelOff(), new WidgetPropertyPanelOff(),
                             true, parent)
{}

void PluginPanelOff::fillDefaults()
{
    mutableRecord().iconList = QStringList{kDefaultIcon};
    mutableRecord().titleList = QStringList{QStringLiteral("Panel Off")};
}

void PluginPanelOff::readPreset(const QJsonObject& preset)
{
    PayloadImpl& record = mutableRecord();
    record.titleList.clear();
    record.iconList.clear();
    fillDefaults();
    if (preset.contains(QStringLiteral("titlelist")))
        record.titleList = ActionPayload::texts(preset.value(QStringLiteral("titlelist")));
    if (preset.contains(QStringLiteral("iconlist")))
        record.iconList = ActionPayload::texts(preset.value(QStringLiteral("iconlist")));
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        record.displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

int PluginPanelOff::onAppTriggeredEvent(const QJsonObject& event)
{
    PayloadImplActionFrame::onAppTriggeredEvent(event);
    delegate()->turnOffPanel();
    return 0;
}

void PluginPanelOff::onResponse(const QJsonObject& message)
{
    qCDebug(lcActions).noquote() << signature("onResponse") << "Response received" << ActionPayload::compact(message);
}
