#pragma once
// Builders of the task objects of the profile router's task bus:
// {"task": <name>, "param": {...}}. Each returns a new object and touches
// nothing else; checking the content is the router's business.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

class PluginTaskCommand
{
public:
    PluginTaskCommand() = default;

    // Placed actions.
    QJsonObject queryPluginCategory();
    QJsonObject createPlugin(const QString& category, const QString& type, const QString& slot, int page, int x,
                             int y, int w, int h, int layout, const QString& packageName, const QString& widgetName,
                             const QString& groupId, const QJsonObject& payload);
    QJsonObject createMultiActionPlugin(const QString& id, const QString& category, const QString& type,
                                        const QString& slot, int page, int x, int y, int w, int h, int layout,
                                        const QString& packageName, const QString& widgetName,
                                        const QString& groupId, const QJsonObject& payload);
    QJsonObject pastePlugin(const QString& sourceId, const QString& category, const QString& type,
                            const QString& slot, int page, int x, int y, int w, int h, int layout,
                            const QString& packageName, const QString& widgetName, const QString& groupId,
                            const QJsonObject& payload);
    QJsonObject updatePlugin(const QString& id, const QString& groupId, const QString& slot, int page, int x, int y);
    QJsonObject updatePluginBatch(const QJsonArray& requests);
    QJsonObject deletePlugin(const QString& id);
    QJsonObject readPlugin(const QString& id);

    // Hot-key profiles.
    QJsonObject queryWidgetsProfiles();
    QJsonObject recentUsedWidgetsProfile();
    QJsonObject queryWidgetsProfileContent(const QString& id);
    QJsonObject queryWidgetsProfilePackages(const QString& id);
    QJsonObject refreshUnsupportedWidgets(const QString& id, const QString& packageId);
    QJsonObject createWidgetsProfile(const QString& title);
    QJsonObject copyWidgetsProfile(const QString& source, const QString& title);
    QJsonObject deleteWidgetsProfile(const QString& id);
    QJsonObject updateWidgetsProfileTitle(const QString& id, const QString& title);
    QJsonObject switchWidgetsProfile(const QString& id);
    QJsonObject restoreWidgetsProfile(const QString& id);
    QJsonObject queryHotkeyGroup(const QString& groupId, const QString& profileId);
    QJsonObject cloneHotkeyGroup(const QString& source, const QString& groupId, const QString& profileId,
                                 const QJsonObject& payload);
    QJsonObject deleteHotkeyGroup(const QString& groupId, const QString& profileId);

    // Mixer profiles.
    QJsonObject queryMixerProfiles();
    QJsonObject queryRcentUsedMixerProfile();
    QJsonObject queryMixerProfileContent(const QString& id);
    QJsonObject queryMixerMode(const QString& id);
    QJsonObject queryMixerOutput(const QString& id);
    QJsonObject updateRcentUsedMixerProfile(const QString& id);
    QJsonObject deleteMixerProfile(const QString& id);
    QJsonObject updateMixerProfileTitle(const QString& id, const QString& title);
    QJsonObject updateMixerProfileMode(const QString& id, int mode);
    QJsonObject updateMixerProfileOutput(const QString& id, int output);
    QJsonObject updateMixerDeckVolume(const QString& id, int deck, int volume);
    QJsonObject updateMixerDeckMuted(const QString& id, int deck, bool muted);
    QJsonObject updateMixerDeckMutedAndVolume(const QString& id, int deck, bool muted, int volume);
    QJsonObject updateMixerKnobVolume(const QString& id, int deck, int category, int volume);
    QJsonObject updateMixerKnobMuted(const QString& id, int deck, int category, bool muted);
    QJsonObject updateMixerKnobMonitor(const QString& id, int deck, int category, bool monitor);
    QJsonObject updateMixerKnobMutedAndVolume(const QString& id, int deck, int category, bool muted, int volume);
    QJsonObject setMixerMic48V(const QString& id, bool on);
    QJsonObject setMixerMicGain(const QString& id, int micGain);
    QJsonObject updateMixerProfileMicTypeGain(const QString& id, int micType, int micXLRGain, int mic48vGain,
                                              int mic63mmGain);
    QJsonObject createMixerProfile(const QString& title);
    QJsonObject copyMixerProfile(const QString& source, const QString& title);

    // Profile archives.
    QJsonObject importHotkeyProfile(const QString& path);
    QJsonObject exportHotkeyProfile(const QString& id, const QString& path);
    QJsonObject importMixerProfile(const QString& path);
    QJsonObject exportMixerProfile(const QString& id, const QString& path);
    QJsonObject importDspProfile(const QString& path);
    QJsonObject exportDspProfile(const QString& id, const QString& path);

    // Action events, wrapped in "profile.controller.task.sent.event.to.plugin".
    QJsonObject keyDownEvent(const QString& id) const;
    QJsonObject keyUpEvent(const QString& id) const;
    QJsonObject execPluginTask(const QString& id);
    QJsonObject deviceDidConnect(const QString& target) const;
    QJsonObject deviceDidDisconnect(const QString& target) const;
    QJsonObject setLanguageEvent(int language) const;
};
