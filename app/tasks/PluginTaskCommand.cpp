#include "tasks/PluginTaskCommand.h"

#include "constants/KxProfileTasks.h"
#include "constants/OrvKxPluginEventType.h"

namespace {

const QString kTask = QStringLiteral("task");
const QString kParam = QStringLiteral("param");

QJsonObject task(const QString& name)
{
    return QJsonObject{{kTask, name}};
}

QJsonObject task(const QString& name, const QJsonObject& param)
{
    return QJsonObject{{kTask, name}, {kParam, param}};
}

QJsonObject placement(const QString& category, const QString& type, const QString& slot, int page, int x, int y,
                      int w, int h, int layout, const QString& packageName, const QString& widgetName,
                      const QString& groupId, const QJsonObject& payload)
{
    return QJsonObject{
        {QStringLiteral("category"), category}, {QStringLiteral("type"), type},
        {QStringLiteral("slot"), slot},         {QStringLiteral("page"), page},
        {QStringLiteral("x"), x},               {QStringLiteral("y"), y},
        {QStringLiteral("w"), w},               {QStringLiteral("h"), h},
        {QStringLiteral("layout"), layout},     {QStringLiteral("packageName"), packageName},
        {QStringLiteral("widgetName"), widgetName}, {QStringLiteral("groupId"), groupId},
        {QStringLiteral("payload"), payload},
    };
}

QJsonObject withId(const QString& id, QJsonObject param = {})
{
    param.insert(QStringLiteral("id"), id);
    return param;
}

QJsonObject newProfile(const QString& source, const QString& title)
{
    return QJsonObject{{QStringLiteral("source"), source},
                       {QStringLiteral("target"), QJsonObject{{QStringLiteral("title"), title}}}};
}

QJsonObject actionEvent(const QString& target, const QJsonObject& event)
{
    return task(KxProfileTasks::kSentEventToPlugin,
                QJsonObject{{OrvKxPluginEventType::kFieldTarget, target}, {OrvKxPluginEventType::kFieldEvent, event}});
}

QJsonObject eventOfType(const QString& type)
{
    return QJsonObject{{OrvKxPluginEventType::kFieldType, type}};
}

} // namespace

using namespace KxProfileTasks;

QJsonObject PluginTaskCommand::queryPluginCategory() { return task(kQueryPluginCategory); }

QJsonObject PluginTaskCommand::createPlugin(const QString& category, const QString& type, const QString& slot,
                                            int page, int x, int y, int w, int h, int layout,
                                            const QString& packageName, const QString& widgetName,
                                            const QString& groupId, const QJsonObject& payload)
{
    return task(kCreatePlugin, withId(QString(), placement(category, type, slot, page, x, y, w, h, layout,
                                                           packageName, widgetName, groupId, payload)));
}

QJsonObject PluginTaskCommand::createMultiActionPlugin(const QString& id, const QString& category, const QString& type,
                                                       const QString& slot, int page, int x, int y, int w, int h,
                                                       int layout, const QString& packageName,
                                                       const QString& widgetName, const QString& groupId,
                                                       const QJsonObject& payload)
{
    QJsonObject param = withId(id, placement(category, type, slot, page, x, y, w, h, layout, packageName, widgetName,
                                             groupId, payload));
    param.insert(QStringLiteral("multiActionMode"), true);
    return task(kCreatePlugin, param);
}

QJsonObject PluginTaskCommand::pastePlugin(const QString& sourceId, const QString& category, const QString& type,
                                           const QString& slot, int page, int x, int y, int w, int h, int layout,
                                           const QString& packageName, const QString& widgetName,
                                           const QString& groupId, const QJsonObject& payload)
{
    QJsonObject param = placement(category, type, slot, page, x, y, w, h, layout, packageName, widgetName, groupId,
                                  payload);
    param.insert(QStringLiteral("source_id"), sourceId);
    return task(kCreatePlugin, param);
}

QJsonObject PluginTaskCommand::updatePlugin(const QString& id, const QString& groupId, const QString& slot, int page,
                                            int x, int y)
{
    return task(kUpdatePluginSlot, QJsonObject{{QStringLiteral("id"), id},
                                               {QStringLiteral("groupId"), groupId},
                                               {QStringLiteral("slot"), slot},
                                               {QStringLiteral("page"), page},
                                               {QStringLiteral("x"), x},
                                               {QStringLiteral("y"), y}});
}

QJsonObject PluginTaskCommand::updatePluginBatch(const QJsonArray& requests)
{
    return task(kUpdatePluginSlotBatch, QJsonObject{{QStringLiteral("requests"), requests}});
}

QJsonObject PluginTaskCommand::deletePlugin(const QString& id) { return task(kDeletePlugin, withId(id)); }
QJsonObject PluginTaskCommand::readPlugin(const QString& id) { return task(kQueryPlugin, withId(id)); }

QJsonObject PluginTaskCommand::queryWidgetsProfiles() { return task(kQueryProfiles); }
QJsonObject PluginTaskCommand::recentUsedWidgetsProfile() { return task(kQueryRecentUsedHotkeyProfile); }
QJsonObject PluginTaskCommand::queryWidgetsProfileContent(const QString& id) { return task(kQueryProfileContent, withId(id)); }
QJsonObject PluginTaskCommand::queryWidgetsProfilePackages(const QString& id) { return task(kQueryProfilePackages, withId(id)); }

QJsonObject PluginTaskCommand::refreshUnsupportedWidgets(const QString& id, const QString& packageId)
{
    return task(kRefreshUnsupport, withId(id, {{QStringLiteral("packageId"), packageId}}));
}

QJsonObject PluginTaskCommand::createWidgetsProfile(const QString& title)
{
    return task(kCreateWidgetProfile, newProfile(QString(), title));
}

QJsonObject PluginTaskCommand::copyWidgetsProfile(const QString& source, const QString& title)
{
    return task(kCreateWidgetProfile, newProfile(source, title));
}

QJsonObject PluginTaskCommand::deleteWidgetsProfile(const QString& id) { return task(kDeleteWidgetProfile, withId(id)); }

QJsonObject PluginTaskCommand::updateWidgetsProfileTitle(const QString& id, const QString& title)
{
    return task(kUpdateHotkeyProfileTitle, withId(id, {{QStringLiteral("title"), title}}));
}

QJsonObject PluginTaskCommand::switchWidgetsProfile(const QString& id) { return task(kSwitchHotkeyProfile, withId(id)); }
QJsonObject PluginTaskCommand::restoreWidgetsProfile(const QString& id) { return task(kRestoreHotkeyProfileTitle, withId(id)); }

QJsonObject PluginTaskCommand::queryHotkeyGroup(const QString& groupId, const QString& profileId)
{
    return task(kQueryGroupContent, {{QStringLiteral("groupId"), groupId}, {QStringLiteral("profileId"), profileId}});
}

QJsonObject PluginTaskCommand::cloneHotkeyGroup(const QString& source, const QString& groupId,
                                                const QString& profileId, const QJsonObject& payload)
{
    return task(kCloneGroup, {{QStringLiteral("source"), source},
                              {QStringLiteral("groupId"), groupId},
                              {QStringLiteral("profileId"), profileId},
                              {QStringLiteral("payload"), payload}});
}

QJsonObject PluginTaskCommand::deleteHotkeyGroup(const QString& groupId, const QString& profileId)
{
    return task(kDeleteGroup, {{QStringLiteral("groupId"), groupId}, {QStringLiteral("profileId"), profileId}});
}

QJsonObject PluginTaskCommand::queryMixerProfiles() { return task(kQueryMixerProfiles); }
QJsonObject PluginTaskCommand::queryRcentUsedMixerProfile() { return task(kQueryRecentUsedMixerProfile); }
QJsonObject PluginTaskCommand::queryMixerProfileContent(const QString& id) { return task(kQueryMixerProfileContent, withId(id)); }
QJsonObject PluginTaskCommand::queryMixerMode(const QString& id) { return task(kQueryProfileMixerMode, withId(id)); }
QJsonObject PluginTaskCommand::queryMixerOutput(const QString& id) { return task(kQueryProfileMixerOutput, withId(id)); }
QJsonObject PluginTaskCommand::updateRcentUsedMixerProfile(const QString& id) { return task(kUpdateRecentUsedMixerProfile, withId(id)); }
QJsonObject PluginTaskCommand::deleteMixerProfile(const QString& id) { return task(kRemoveMixerProfile, withId(id)); }

QJsonObject PluginTaskCommand::updateMixerProfileTitle(const QString& id, const QString& title)
{
    return task(kUpdateMixerProfileTitle, withId(id, {{QStringLiteral("title"), title}}));
}

QJsonObject PluginTaskCommand::updateMixerProfileMode(const QString& id, int mode)
{
    return task(kUpdateProfileMixerMode, withId(id, {{QStringLiteral("mode"), mode}}));
}

QJsonObject PluginTaskCommand::updateMixerProfileOutput(const QString& id, int output)
{
    return task(kUpdateProfileMixerOutput, withId(id, {{QStringLiteral("output"), output}}));
}

QJsonObject PluginTaskCommand::updateMixerDeckVolume(const QString& id, int deck, int volume)
{
    return task(kUpdateMixerProfileDeckParameters,
                withId(id, {{QStringLiteral("deck"), deck}, {QStringLiteral("volume"), volume}}));
}

QJsonObject PluginTaskCommand::updateMixerDeckMuted(const QString& id, int deck, bool muted)
{
    return task(kUpdateMixerProfileDeckParameters,
                withId(id, {{QStringLiteral("deck"), deck}, {QStringLiteral("muted"), muted}}));
}

QJsonObject PluginTaskCommand::updateMixerDeckMutedAndVolume(const QString& id, int deck, bool muted, int volume)
{
    return task(kUpdateMixerProfileDeckParameters,
                withId(id, {{QStringLiteral("deck"), deck},
                            {QStringLiteral("muted"), muted},
                            {QStringLiteral("volume"), volume}}));
}

QJsonObject PluginTaskCommand::updateMixerKnobVolume(const QString& id, int deck, int category, int volume)
{
    return task(kUpdateMixerProfileKnobParameters,
                withId(id, {{QStringLiteral("deck"), deck},
                            {QStringLiteral("category"), category},
                            {QStringLiteral("volume"), volume}}));
}

QJsonObject PluginTaskCommand::updateMixerKnobMuted(const QString& id, int deck, int category, bool muted)
{
    return task(kUpdateMixerProfileKnobParameters,
                withId(id, {{QStringLiteral("deck"), deck},
                            {QStringLiteral("category"), category},
                            {QStringLiteral("muted"), muted}}));
}

QJsonObject PluginTaskCommand::updateMixerKnobMonitor(const QString& id, int deck, int category, bool monitor)
{
    return task(kUpdateMixerProfileKnobParameters,
                withId(id, {{QStringLiteral("deck"), deck},
                            {QStringLiteral("category"), category},
                            {QStringLiteral("monitor"), monitor}}));
}

QJsonObject PluginTaskCommand::updateMixerKnobMutedAndVolume(const QString& id, int deck, int category, bool muted,
                                                             int volume)
{
    return task(kUpdateMixerProfileKnobParameters,
                withId(id, {{QStringLiteral("deck"), deck},
                            {QStringLiteral("category"), category},
                            {QStringLiteral("muted"), muted},
                            {QStringLiteral("volume"), volume}}));
}

QJsonObject PluginTaskCommand::setMixerMic48V(const QString& id, bool on)
{
    return task(kUpdateMixerProfileMicParam, withId(id, {{QStringLiteral("48V"), on}}));
}

QJsonObject PluginTaskCommand::setMixerMicGain(const QString& id, int micGain)
{
    return task(kUpdateMixerProfileMicParam, withId(id, {{QStringLiteral("micGain"), micGain}}));
}

QJsonObject PluginTaskCommand::updateMixerProfileMicTypeGain(const QString& id, int micType, int micXLRGain,
                                                             int mic48vGain, int mic63mmGain)
{
    return task(kUpdateMixerProfileMicTypeGain,
                withId(id, {{QStringLiteral("micType"), micType},
                            {QStringLiteral("micXLRGain"), micXLRGain},
                            {QStringLiteral("mic48vGain"), mic48vGain},
                            {QStringLiteral("mic63mmGain"), mic63mmGain}}));
}

QJsonObject PluginTaskCommand::createMixerProfile(const QString& title)
{
    return task(kCreateMixerProfile, newProfile(QString(), title));
}

QJsonObject PluginTaskCommand::copyMixerProfile(const QString& source, const QString& title)
{
    return task(kCreateMixerProfile, newProfile(source, title));
}

QJsonObject PluginTaskCommand::importHotkeyProfile(const QString& path)
{
    return task(kImportHotkeyProfile, {{QStringLiteral("path"), path}});
}

QJsonObject PluginTaskCommand::exportHotkeyProfile(const QString& id, const QString& path)
{
    return task(kExportHotkeyProfile, withId(id, {{QStringLiteral("path"), path}}));
}

QJsonObject PluginTaskCommand::importMixerProfile(const QString& path)
{
    return task(kImportMixerProfile, {{QStringLiteral("path"), path}});
}

QJsonObject PluginTaskCommand::exportMixerProfile(const QString& id, const QString& path)
{
    return task(kExportMixerProfile, withId(id, {{QStringLiteral("path"), path}}));
}

QJsonObject PluginTaskCommand::importDspProfile(const QString& path)
{
    return task(kImportDspProfile, {{QStringLiteral("path"), path}});
}

QJsonObject PluginTaskCommand::exportDspProfile(const QString& id, const QString& path)
{
    return task(kExportDspProfile, withId(id, {{QStringLiteral("path"), path}}));
}

QJsonObject PluginTaskCommand::keyDownEvent(const QString& id) const
{
    return actionEvent(id, eventOfType(OrvKxPluginEventType::kKeyDownEvent));
}

QJsonObject PluginTaskCommand::keyUpEvent(const QString& id) const
{
    return actionEvent(id, eventOfType(OrvKxPluginEventType::kKeyUpEvent));
}

QJsonObject PluginTaskCommand::execPluginTask(const QString& id)
{
    QJsonObject event = eventOfType(OrvKxPluginEventType::kAppTriggeredEvent);
    event.insert(OrvKxPluginEventType::kFieldPayload, QStringLiteral("private_data"));
    return actionEvent(id, event);
}

QJsonObject PluginTaskCommand::deviceDidConnect(const QString& target) const
{
    return actionEvent(target, eventOfType(OrvKxPluginEventType::kDeviceDidConnectEvent));
}

QJsonObject PluginTaskCommand::deviceDidDisconnect(const QString& target) const
{
    return actionEvent(target, eventOfType(OrvKxPluginEventType::kDeviceDidDisconnectEvent));
}

QJsonObject PluginTaskCommand::setLanguageEvent(int language) const
{
    QJsonObject event = eventOfType(OrvKxPluginEventType::kSetLanguageEvent);
    event.insert(QStringLiteral("language"), language);
    return actionEvent(QString(), event);
}
