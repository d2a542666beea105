/*
 * Holds two sets of constant QStrings: GaEvent for what happened and GaParam for the labels of the
 * values sent along. Each constant is an inline variable, so the whole program shares one object
 * however many source files include the header. QStringLiteral lays the characters down at compile
 * time, so creating or copying a name allocates no heap memory. Identifier and text are spelled
 * alike in every entry here, which lets a search for a reported name find its constant, and a
 * mistyped constant fails to compile where a mistyped literal would quietly become another name.
 */
#pragma once
// The names of the usage analytics events and of their parameters: the one
// vocabulary every sender uses. The texts go to the analytics service exactly
// as written here, including the misspelled ones ("WindwosCloseType",
// "InteractivePrioirty", "ArgeeBeta"); never correct them.
//
// Packages may raise further events under names of their own; those are
// forwarded as they come and are not listed here.

#include "base/GaSizeEventNames.h"

#include <QtCore/QString>

namespace GaEvent {
// Product, account and system state
inline const QString ProductInfo = QStringLiteral("ProductInfo");
inline const QString SystemInfo = QStringLiteral("SystemInfo");
inline const QString DeviceSnActive = QStringLiteral("DeviceSnActive");
inline const QString LoginAccountType = QStringLiteral("LoginAccountType");
inline const QString LogoutEvent = QStringLiteral("LogoutEvent");
inline const QString FwUpdateFail = QStringLiteral("FwUpdateFail");
inline const QString SystemSleep = QStringLiteral("SystemSleep");
inline const QString SystemWakeup = QStringLiteral("SystemWakeup");
// Store
inline const QString StorePackageInstall = QStringLiteral("StorePackageInstall");
// Installing and uninstalling are separate events, not one event with a direction, so code that
// handles one has to name the other as well.
inline const QString StorePackageUninstall = QStringLiteral("StorePackageUninstall");
inline const QString StoreHotkeyProfileImport = QStringLiteral("StoreHotkeyProfileImport");
inline const QString StoreMicProfileImport = QStringLiteral("StoreMicProfileImport");
// Hot keys
inline const QString ChangeHotkeyIcon = QStringLiteral("ChangeHotkeyIcon");
inline const QString OpenHotkeyIconBuilder = QStringLiteral("OpenHotkeyIconBuilder");
inline const QString CreateHotkeyWidgetPos = QStringLiteral("CreateHotkeyWidgetPos");
inline const QString HotkeyProfileCount = QStringLiteral("HotkeyProfileCount");
inline const QString HotkeyWebviewUrl = QStringLiteral("HotkeyWebviewUrl");
inline const QString HotkeyOnFnkey = QStringLiteral("HotkeyOnFnkey");
inline const QString HotkeyTrigger = QStringLiteral("HotkeyTrigger");
// This text is also the beginning of "CreateHotkeyWidgetPos", so names have to be compared whole:
// a prefix test for this event would match both.
inline const QString CreateHotkeyWidget = QStringLiteral("CreateHotkeyWidget");
inline const QString HotkeyProfileCreate = QStringLiteral("HotkeyProfileCreate");
inline const QString HotkeyProfileCopy = QStringLiteral("HotkeyProfileCopy");
inline const QString HotkeyProfileEdit = QStringLiteral("HotkeyProfileEdit");
inline const QString HotkeyProfileRestore = QStringLiteral("HotkeyProfileRestore");
inline const QString HotkeyProfileDelete = QStringLiteral("HotkeyProfileDelete");
inline const QString HotkeyProfileExport = QStringLiteral("HotkeyProfileExport");
// "StoreHotkeyProfileImport" ends with this same text. The two are distinct events, and a search
// by substring or suffix would count a store import here too.
inline const QString HotkeyProfileImport = QStringLiteral("HotkeyProfileImport");
// Audio and microphone
inline const QString OpenRoutingTable = QStringLiteral("OpenRoutingTable");
inline const QString AudioMixerProfileCount = QStringLiteral("AudioMixerProfileCount");
inline const QString AudioMixMode = QStringLiteral("AudioMixMode");
inline const QString ChangeMicIcon = QStringLiteral("ChangeMicIcon");
// An enumeration AudioMixer::MicType exists as well. Keep the GaEvent qualifier, because a file
// that opens both namespaces with using directives makes the bare name ambiguous.
inline const QString MicType = QStringLiteral("MicType");
inline const QString MicGain = QStringLiteral("MicGain");
inline const QString MicProfileUninstall = QStringLiteral("MicProfileUninstall");
inline const QString MicProfileCount = QStringLiteral("MicProfileCount");
// The five effects stand in the order of AudioMixer::MicCoreType, 0 noise gate to 4 reverb, but
// nothing here ties a number to a name. A sender that starts from the number has to map it itself,
// for example 3 to Echo.
inline const QString NoiseGate = QStringLiteral("NoiseGate");
inline const QString Compressor = QStringLiteral("Compressor");
inline const QString Equalizer = QStringLiteral("Equalizer");
inline const QString Echo = QStringLiteral("Echo");
inline const QString Reverb = QStringLiteral("Reverb");
// The gain names repeat the five effects in the same order with "Gain" added. Each is written out
// in full and none is built from its effect's name, so a further effect with a gain needs an entry
// in both runs.
inline const QString NoiseGateGain = QStringLiteral("NoiseGateGain");
inline const QString CompressorGain = QStringLiteral("CompressorGain");
inline const QString EqualizerGain = QStringLiteral("EqualizerGain");
inline const QString EchoGain = QStringLiteral("EchoGain");
inline const QString ReverbGain = QStringLiteral("ReverbGain");
// Panel and application use
inline const QString PanelHomePage = QStringLiteral("PanelHomePage");
inline const QString PanelPageUsage = QStringLiteral("PanelPageUsage");
inline const QString CreateHotkeyFail = QStringLiteral("CreateHotkeyFail");
inline const QString Tooltip = QStringLiteral("Tooltip");
inline const QString EcoSystemInstall = QStringLiteral("EcoSystemInstall");
// Neither this name nor the next carries a unit, so the text alone does not tell a reader of the
// reports how to read the elapsed time.
inline const QString ElapsedTimeAutoLogin = QStringLiteral("ElapsedTimeAutoLogin");
inline const QString ElapsedTimeLogin = QStringLiteral("ElapsedTimeLogin");
// Live-widget layout sizes: the seven come with "base/GaSizeEventNames.h".
// Navigation and settings
inline const QString ChangePagePos = QStringLiteral("ChangePagePos");
inline const QString AppSidebarMenu = QStringLiteral("AppSidebarMenu");
inline const QString SettingsSidebarMenu = QStringLiteral("SettingsSidebarMenu");
inline const QString MessageNotifyReset = QStringLiteral("MessageNotifyReset");
// The identifier carries the misspelling too, so code has to write WindwosCloseType. Renaming only
// the identifier would leave the sent text intact but break the match between the two.
inline const QString WindwosCloseType = QStringLiteral("WindwosCloseType");
inline const QString AudioSampleRate = QStringLiteral("AudioSampleRate");
inline const QString AudioLineOutSource = QStringLiteral("AudioLineOutSource");
inline const QString AudioChatMicSource = QStringLiteral("AudioChatMicSource");
inline const QString AudioHeadphones = QStringLiteral("AudioHeadphones");
// "AudioLineOutSource" begins with this text, so here too only a comparison of the whole name
// tells the two events apart.
inline const QString AudioLineOut = QStringLiteral("AudioLineOut");
inline const QString SocialAccount = QStringLiteral("SocialAccount");
inline const QString SleepAfter = QStringLiteral("SleepAfter");
inline const QString TouchEffects = QStringLiteral("TouchEffects");
inline const QString BackgroundStyle = QStringLiteral("BackgroundStyle");
inline const QString AuraLightsMode = QStringLiteral("AuraLightsMode");
inline const QString AuraLightsColor = QStringLiteral("AuraLightsColor");
inline const QString InteractiveEffects = QStringLiteral("InteractiveEffects");
inline const QString InteractivePrioirty = QStringLiteral("InteractivePrioirty");
// Stream and record each have their own mode and colour event, four names in all, so the name
// itself already says which of the two lights is meant.
inline const QString InteractiveStreamLightMode = QStringLiteral("InteractiveStreamLightMode");
inline const QString InteractiveStreamLightColor = QStringLiteral("InteractiveStreamLightColor");
inline const QString InteractiveRecordLightMode = QStringLiteral("InteractiveRecordLightMode");
inline const QString InteractiveRecordLightColor = QStringLiteral("InteractiveRecordLightColor");
inline const QString BackupRecovery = QStringLiteral("BackupRecovery");
inline const QString GuideSkip = QStringLiteral("GuideSkip");
inline const QString GuidePage = QStringLiteral("GuidePage");
inline const QString FAQ = QStringLiteral("FAQ");
inline const QString ProblemType = QStringLiteral("ProblemType");
inline const QString ArgeeBeta = QStringLiteral("ArgeeBeta");
inline const QString KnobPeakMode = QStringLiteral("KnobPeakMode");
} // namespace GaEvent

namespace GaParam {
// System information
inline const QString CPU = QStringLiteral("CPU");
inline const QString Motherboard = QStringLiteral("Motherboard");
inline const QString RAM = QStringLiteral("RAM");
inline const QString GPU = QStringLiteral("GPU");
inline const QString Resolution = QStringLiteral("Resolution");
inline const QString PixelDepth = QStringLiteral("PixelDepth");
inline const QString SystemVersion = QStringLiteral("SystemVersion");
inline const QString KernelVersion = QStringLiteral("KernelVersion");
inline const QString Country = QStringLiteral("Country");
inline const QString SystemLanguage = QStringLiteral("SystemLanguage");
inline const QString Platform = QStringLiteral("Platform");
// Product information
inline const QString SoftwareLanguage = QStringLiteral("SoftwareLanguage");
inline const QString AppVersion = QStringLiteral("AppVersion");
inline const QString DriverVersion = QStringLiteral("DriverVersion");
inline const QString FirmwareVersion = QStringLiteral("FirmwareVersion");
// Written with a capital "SN", unlike the event "DeviceSnActive". QString compares
// case-sensitively by default, so the two spellings are not interchangeable.
inline const QString DeviceSN = QStringLiteral("DeviceSN");
inline const QString DeviceName = QStringLiteral("DeviceName");
// Generic value slots
inline const QString Name = QStringLiteral("Name");
// Such short words clash easily with other identifiers, so they are best used with the GaParam
// qualifier. They say nothing about their subject, which has to come from the event they
// accompany.
inline const QString Result = QStringLiteral("Result");
inline const QString Count = QStringLiteral("Count");
inline const QString Value = QStringLiteral("Value");
} // namespace GaParam
