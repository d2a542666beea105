#pragma once
// Category ids of action kinds, as stored in profiles, declared by the package
// list and each plug-in's CategoryConfig.json, and passed to makeWidget. The ids
// are matched whole, exactly and case-sensitively; several differ from what
// their constant's name suggests and must stay as they are.

#include <QtCore/QString>

namespace OrvPluginCategories {
static const QString kUnsupportPlugin = QStringLiteral("com.orvane.plugin.unsupport");  // 1
static const QString kOrvaneMixerGroup = QStringLiteral("com.orvane.orvaneMixer.group");  // 2
static const QString kOrvaneMixerMuteAudioChannel = QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel");  // 3
static const QString kOrvaneMixerEQ = QStringLiteral("com.orvane.orvaneMixer.EQ");  // 4
static const QString kOrvaneMixerSwitchHotkeyProfile = QStringLiteral("com.orvane.orvaneMixer.switchHotkeyProfile");  // 5
static const QString kOrvaneMixerSwitchMixerProfile = QStringLiteral("com.orvane.orvaneMixer.switchMixerProfile");  // 6
static const QString kOrvaneMixerSwitchDspProfile = QStringLiteral("com.orvane.orvaneMixer.switchDspProfile");  // 7
static const QString kOrvaneMixerSwitchKnobProfile = QStringLiteral("com.orvane.orvaneMixer.switchKnobProfile");  // 8
static const QString kOrvaneMonitor = QStringLiteral("com.orvane.orvaneMixer.monitor");  // 9
static const QString kOrvaneMixSwitch = QStringLiteral("com.orvane.orvaneMixer.mixSwitch");  // 10
static const QString kOrvaneSoundboardPlayer = QStringLiteral("com.orvane.mixer.soundboard.player");  // 11
static const QString kOrvaneSoundboardStop = QStringLiteral("com.orvane.mixer.soundboard.stop");  // 12
static const QString kOrvanePageSwitch = QStringLiteral("com.orvane.mixer.pageswitch");  // 13
static const QString kOrvaneMixerVolume = QStringLiteral("com.orvane.mixer.volume");  // 14
static const QString kOrvaneMixerEffect = QStringLiteral("com.orvane.mixer.effect");  // 15
static const QString kMixerMixerVolumes = QStringLiteral("com.orvane.mixer.mixer.volumes");  // 16
static const QString kSystemDelay = QStringLiteral("com.orvane.system.delay");  // 17
static const QString kSystemOpenUrl = QStringLiteral("com.orvane.system.openurl");  // 18
static const QString kSystemOpenApp = QStringLiteral("com.orvane.system.openapp");  // 19
static const QString kSystemHotkey = QStringLiteral("com.orvane.system.hotkey");  // 20
static const QString kSystemMultimedia = QStringLiteral("com.orvane.system.multimedia");  // 21
static const QString kSystemText = QStringLiteral("com.orvane.system.text");  // 22
static const QString kSystemMultiAction = QStringLiteral("com.orvane.system.multiaction");  // 23
static const QString kSystemWindowsControl = QStringLiteral("com.orvane.system.windowscontrol");  // 24
static const QString kSystemWebView = QStringLiteral("com.orvane.system.webview");  // 25
static const QString kSystemOutput = QStringLiteral("com.orvane.system.output");  // 26
static const QString kSystemInput = QStringLiteral("com.orvane.system.input");  // 27
static const QString kSystemPanelOff = QStringLiteral("com.orvane.system.panel.off");  // 28
static const QString kSystemPageIndicator = QStringLiteral("com.orvane.system.page.indicator");  // 29
static const QString kSystemGroup = QStringLiteral("com.orvane.system.group");  // 30
static const QString kSystemGroupBack = QStringLiteral("com.orvane.system.group.back");  // 31
static const QString kOBSScene = QStringLiteral("com.orvane.obsStudio.scene");  // 32
static const QString kOBSSource = QStringLiteral("com.orvane.obsStudio.source");  // 33
static const QString kOBSMixerAudio = QStringLiteral("com.orvane.obsStudio.mixerAudio");  // 34
static const QString kOBSRecord = QStringLiteral("com.orvane.obsStudio.record");  // 35
static const QString kOBSRecordPauseResume = QStringLiteral("com.orvane.obsStudio.record.pauseresume");  // 36
static const QString kOBSStream = QStringLiteral("com.orvane.obsStudio.stream");  // 37
static const QString kOBSCpuUsage = QStringLiteral("com.orvane.obsStudio.cpuusage");  // 38
static const QString kOBSSourceVolumeUp = QStringLiteral("com.orvane.obsStudio.source.volumeup");  // 39
static const QString kOBSSourceVolumeDown = QStringLiteral("com.orvane.obsStudio.source.volumedown");  // 40
static const QString kOBSSourceVolumeSet = QStringLiteral("com.orvane.obsStudio.source.volumeset");  // 41
static const QString kOBSSourceMonitorSet = QStringLiteral("com.orvane.obsStudio.source.monitorset");  // 42
static const QString kOBSSourceMute = QStringLiteral("com.orvane.obsStudio.source.mute");  // 43
static const QString kOBSSceneCollection = QStringLiteral("com.orvane.obsStudio.scenecollection");  // 44
static const QString kOBSTransition = QStringLiteral("com.orvane.obsStudio.transition");  // 45
static const QString kOBSFilter = QStringLiteral("com.orvane.obsStudio.filter");  // 46
static const QString kOBSProfile = QStringLiteral("com.orvane.obsStudio.profile");  // 47
static const QString kOBSVirtualCamera = QStringLiteral("com.orvane.obsStudio.virtual.camera");  // 48
static const QString kOBSStudioMode = QStringLiteral("com.orvane.obsStudio.studio.mode.toggle");  // 49
static const QString kOBSPreviousScene = QStringLiteral("com.orvane.obsStudio.previous.scene");  // 50
static const QString kOBSDroppedFramesAlarm = QStringLiteral("com.orvane.obsStudio.dropped.frames.alarm");  // 51
static const QString kOBSScenePreview = QStringLiteral("com.orvane.obsStudio.scene.preview");  // 52
static const QString kOBSStudioScenePreview = QStringLiteral("com.orvane.obsStudio.studio.scene.preview");  // 53
static const QString kOBSHotkeyTrigger = QStringLiteral("com.orvane.obsStudio.hotkey.trigger");  // 54
static const QString kOBSPreviewToProgram = QStringLiteral("com.orvane.obsStudio.preview.to.program");  // 55
static const QString kStrimoraScene = QStringLiteral("com.orvane.strimora.scene");  // 56
static const QString kStrimoraScreenshot = QStringLiteral("com.orvane.strimora.screenshot");  // 57
static const QString kStrimoraRecord = QStringLiteral("com.orvane.strimora.record");  // 58
static const QString kStrimoraStream = QStringLiteral("com.orvane.strimora.stream");  // 59
static const QString kYoutubeSubscribe = QStringLiteral("com.orvane.youtube.subscribe");  // 60
static const QString kYoutubeWatching = QStringLiteral("com.orvane.youtube.follower");  // 61
static const QString kYoutubeChatbox = QStringLiteral("com.orvane.youtube.chatbox");  // 62
static const QString kTwitchViewer = QStringLiteral("com.orvane.twitch.viewer");  // 63
static const QString kTwitchFollower = QStringLiteral("com.orvane.twitch.follower");  // 64
static const QString kTwitchChatbox = QStringLiteral("com.orvane.twitch.chatbox");  // 65
static const QString kTwitchChatMessage = QStringLiteral("com.orvane.twitch.chat.message");  // 66
static const QString kTwitchChatClear = QStringLiteral("com.orvane.twitch.chat.clear");  // 67
static const QString kTwitchChatEmote = QStringLiteral("com.orvane.twitch.chat.emote");  // 68
static const QString kTwitchChatFollowers = QStringLiteral("com.orvane.twitch.chat.followers");  // 69
static const QString kTwitchChatSlow = QStringLiteral("com.orvane.twitch.chat.slow");  // 70
static const QString kTwitchChatSub = QStringLiteral("com.orvane.twitch.chat.sub");  // 71
static const QString kTwitchStreamTitle = QStringLiteral("com.orvane.twitch.stream.title");  // 72
static const QString kTwitchStreamMarker = QStringLiteral("com.orvane.twitch.stream.marker");  // 73
static const QString kTwitchStreamClip = QStringLiteral("com.orvane.twitch.stream.clip");  // 74
static const QString kTwitchLastClip = QStringLiteral("com.orvane.twitch.open.last.clip");  // 75
static const QString kSpotifyPlay = QStringLiteral("com.orvane.spotify.play");  // 76
static const QString kSpotifyNext = QStringLiteral("com.orvane.spotify.next");  // 77
static const QString kSpotifyPrevious = QStringLiteral("com.orvane.spotify.previous");  // 78
static const QString kSpotifyVolumeUp = QStringLiteral("com.orvane.spotify.volume.up");  // 79
static const QString kSpotifyVolumeDown = QStringLiteral("com.orvane.spotify.volume.down");  // 80
static const QString kSpotifyShuffle = QStringLiteral("com.orvane.spotify.shuffle");  // 81
static const QString kSpotifyRepeat = QStringLiteral("com.orvane.spotify.repeat");  // 82
static const QString kSpotifyInfo = QStringLiteral("com.orvane.spotify.info");  // 83
static const QString kOptivoFilter = QStringLiteral("com.orvane.optivo.filter");  // 84
static const QString kOptivoEffect = QStringLiteral("com.orvane.optivo.effect");  // 85
static const QString kOptivoSnapshot = QStringLiteral("com.orvane.optivo.snapshot");  // 86
static const QString kOptivoRtxEffect = QStringLiteral("com.orvane.optivo.rtx.effect");  // 87
static const QString kOptivoEptz = QStringLiteral("com.orvane.optivo.eptz");  // 88
static const QString kOptivoImage = QStringLiteral("com.orvane.optivo.image");  // 89
static const QString kOptivoZoom = QStringLiteral("com.orvane.optivo.zoom");  // 90
static const QString kOptivoFocus = QStringLiteral("com.orvane.optivo.focus");  // 91
static const QString kStreamlabsStream = QStringLiteral("com.orvane.slobs.webapp.stream");  // 92
static const QString kStreamlabsRecord = QStringLiteral("com.orvane.slobs.webapp.record");  // 93
static const QString kStreamlabsScene = QStringLiteral("com.orvane.slobs.webapp.scene");  // 94
static const QString kStreamlabsSource = QStringLiteral("com.orvane.slobs.webapp.source");  // 95
static const QString kStreamlabsAudio = QStringLiteral("com.orvane.slobs.webapp.mute");  // 96

inline constexpr int kCategoryCount = 96;
} // namespace OrvPluginCategories
