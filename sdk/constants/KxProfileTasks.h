#pragma once
// Task names of the profile router's task bus. 46 names carry the prefix
// "profile.controller.task."; the six archive tasks have bare names. Each
// string is compared exactly; several read differently from what the task
// does (the restore task of a hot-key profile restores the whole profile).

#include <QtCore/QString>

namespace KxProfileTasks {
static const QString kExportDspProfile = QStringLiteral("export.dsp.profile");
static const QString kExportHotkeyProfile = QStringLiteral("export.hotkey.profile");
static const QString kExportMixerProfile = QStringLiteral("export.mixer.profile");
static const QString kImportDspProfile = QStringLiteral("import.dsp.profile");
static const QString kImportHotkeyProfile = QStringLiteral("import.hotkey.profile");
static const QString kImportMixerProfile = QStringLiteral("import.mixer.profile");
static const QString kCloneGroup = QStringLiteral("profile.controller.task.clone.group");
static const QString kCreateDsp = QStringLiteral("profile.controller.task.create.dsp");
static const QString kCreateMixerProfile = QStringLiteral("profile.controller.task.create.mixer.profile");
static const QString kCreatePlugin = QStringLiteral("profile.controller.task.create.plugin");
static const QString kCreateWidgetProfile = QStringLiteral("profile.controller.task.create.widget.profile");
static const QString kDeleteGroup = QStringLiteral("profile.controller.task.delete.group");
static const QString kDeletePlugin = QStringLiteral("profile.controller.task.delete.plugin");
static const QString kDeleteWidgetProfile = QStringLiteral("profile.controller.task.delete.widget.profile");
static const QString kQueryDspContent = QStringLiteral("profile.controller.task.query.dsp.content");
static const QString kQueryDspProfiles = QStringLiteral("profile.controller.task.query.dsp.profiles");
static const QString kQueryDspRecent = QStringLiteral("profile.controller.task.query.dsp.recent");
static const QString kQueryGroupContent = QStringLiteral("profile.controller.task.query.group.content");
static const QString kQueryMixerProfileContent = QStringLiteral("profile.controller.task.query.mixer.profile.content");
static const QString kQueryMixerProfiles = QStringLiteral("profile.controller.task.query.mixer.profiles");
static const QString kQueryPlugin = QStringLiteral("profile.controller.task.query.plugin");
static const QString kQueryPluginCategory = QStringLiteral("profile.controller.task.query.plugin.category");
static const QString kQueryProfileContent = QStringLiteral("profile.controller.task.query.profile.content");
static const QString kQueryProfileMixerMode = QStringLiteral("profile.controller.task.query.profile.mixer.mode");
static const QString kQueryProfileMixerOutput = QStringLiteral("profile.controller.task.query.profile.mixer.output");
static const QString kQueryProfilePackages = QStringLiteral("profile.controller.task.query.profile.packages");
static const QString kQueryProfiles = QStringLiteral("profile.controller.task.query.profiles");
static const QString kQueryRecentUsedHotkeyProfile = QStringLiteral("profile.controller.task.query.recent.used.hotkey.profile");
static const QString kQueryRecentUsedMixerProfile = QStringLiteral("profile.controller.task.query.recent.used.mixer.profile");
static const QString kRefreshUnsupport = QStringLiteral("profile.controller.task.refresh.unsupport");
static const QString kRemoveDsp = QStringLiteral("profile.controller.task.remove.dsp");
static const QString kRemoveMixerProfile = QStringLiteral("profile.controller.task.remove.mixer.profile");
static const QString kResetDspEffect = QStringLiteral("profile.controller.task.reset.dsp.effect");
static const QString kRestoreDsp = QStringLiteral("profile.controller.task.restore.dsp");
static const QString kRestoreHotkeyProfileTitle = QStringLiteral("profile.controller.task.restore.hotkey.profile.title");
static const QString kSentEventToPlugin = QStringLiteral("profile.controller.task.sent.event.to.plugin");
static const QString kSetDspIcon = QStringLiteral("profile.controller.task.set.dsp.icon");
static const QString kSwitchDsp = QStringLiteral("profile.controller.task.switch.dsp");
static const QString kSwitchHotkeyProfile = QStringLiteral("profile.controller.task.switch.hotkey.profile");
static const QString kSwitchMixerProfile = QStringLiteral("profile.controller.task.switch.mixer.profile");
static const QString kUpdateDsp = QStringLiteral("profile.controller.task.update.dsp");
static const QString kUpdateHotkeyProfileTitle = QStringLiteral("profile.controller.task.update.hotkey.profile.title");
static const QString kUpdateMixerProfileDeckParameters = QStringLiteral("profile.controller.task.update.mixer.profile.deck.parameters");
static const QString kUpdateMixerProfileKnobParameters = QStringLiteral("profile.controller.task.update.mixer.profile.knob.parameters");
static const QString kUpdateMixerProfileMicParam = QStringLiteral("profile.controller.task.update.mixer.profile.mic.param");
static const QString kUpdateMixerProfileMicTypeGain = QStringLiteral("profile.controller.task.update.mixer.profile.mic.type.gain");
static const QString kUpdateMixerProfileTitle = QStringLiteral("profile.controller.task.update.mixer.profile.title");
static const QString kUpdatePluginSlot = QStringLiteral("profile.controller.task.update.plugin.slot");
static const QString kUpdatePluginSlotBatch = QStringLiteral("profile.controller.task.update.plugin.slot.batch");
static const QString kUpdateProfileMixerMode = QStringLiteral("profile.controller.task.update.profile.mixer.mode");
static const QString kUpdateProfileMixerOutput = QStringLiteral("profile.controller.task.update.profile.mixer.output");
static const QString kUpdateRecentUsedMixerProfile = QStringLiteral("profile.controller.task.update.recent.used.mixer.profile");

inline constexpr int kTaskCount = 52;
} // namespace KxProfileTasks
